// What the benchmarks share: a stopwatch and the photo counter in their file names.
#pragma once

#include <chrono>
#include <string>

// The seconds `work` takes.
double SecondsOf(const auto& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// n with leading zeros to six digits, as a camera counts.
inline std::string Counter(int n) {
    std::string digits = std::to_string(n);
    return std::string(6 - digits.size(), '0') + digits;
}
