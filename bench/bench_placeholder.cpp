// Benchmarks of the program's hot paths.
#include <benchmark/benchmark.h>
BENCHMARK_MAIN();
