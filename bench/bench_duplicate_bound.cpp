// One selection that gives 20,000 files the same new name: the test run's report stays
// bounded. Prints the time, the number of error lines, the closing line and the peak
// memory of the process.
#include <chrono>
#include <cstdio>
#include <string>
#include <sys/resource.h>
#include <vector>

#include "engine/test_run.h"
#include "platform/file_system.h"
#include "support/forwarding_file_system.h"

namespace {

constexpr int kFiles = 20000;
const std::string kFolder = "/fotos/";

// A folder in which no new name exists yet.
class EmptyFolder : public ForwardingFileSystem {
  public:
    EmptyFolder() : ForwardingFileSystem(NoFileSystem()) {}
    std::string CurrentFolder() override { return kFolder; }
};

long PeakKiB() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

int main() {
    std::vector<std::string> files;
    std::vector<std::string> rows;
    for (int i = 0; i < kFiles; ++i) {
        const std::string digits = std::to_string(i);
        const std::string name = "IMG_" + std::string(5 - digits.size(), '0') + digits + ".jpg";
        files.push_back(kFolder + name);
        rows.push_back(name);
        rows.emplace_back();
    }
    const long before = PeakKiB();

    TRenameOptions options; // the counter selected: every new name is "IMG_.jpg"
    options.SkipCount = U"4";
    options.DeleteCount = U"5";
    EmptyFolder folder;
    TestRunObserver quiet;
    const auto start = std::chrono::steady_clock::now();
    const TestRunResult plan =
        PlanTestRun(options, files, rows, std::u32string(U"20000"), folder, quiet);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    const unsigned long long k = kFiles;
    std::printf("test run, %d equal new names: %.3f s, %zu error lines (all pairs: %llu)\n", kFiles,
                seconds, plan.ErrorLines.size(), (k - 1) * (k - 1));
    std::printf("first line: %s\n", plan.ErrorLines.front().c_str());
    std::printf("last line:  %s\n", plan.ErrorLines.back().c_str());
    std::printf("peak memory: %.1f MiB (%.1f MiB before the run)\n", PeakKiB() / 1024.0,
                before / 1024.0);
    return 0;
}
