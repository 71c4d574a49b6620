// The duplicate scan's cost per file at 10,000, 100,000 and 1,000,000 files: a scan whose
// work grows with the number of files costs the same per file at every size. One sample scans
// a million files in all (the smaller lists again and again); it is timed in processor time,
// so other programs on the machine do not count. The sizes take turns; the median of the
// samples is printed with its ratio to the smallest size.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "engine/duplicate_scan.h"

namespace {

constexpr int kSizes[] = {10000, 100000, 1000000};
constexpr int kFilesPerSample = 1000000;
constexpr int kRounds = 7;
constexpr int kCollideEvery = 20; // every 20th new name equals the one before (in other case)

// Rows as the test run leaves them: old name, new name. The new names are as long as usual
// photo names and 5 % of them collide in pairs.
std::vector<std::string> MakeRows(int files) {
    std::vector<std::string> rows;
    rows.reserve(2 * static_cast<std::size_t>(files));
    for (int i = 0; i < files; ++i) {
        const bool collide = i > 0 && i % kCollideEvery == 0;
        std::string digits = std::to_string(collide ? i - 1 : i);
        digits.insert(0, 7 - digits.size(), '0');
        rows.push_back("Urlaub-2025-" + digits + "_A.jpg");
        rows.push_back((collide ? "URLAUB-2025-" : "Urlaub-2025-") + digits + ".jpg");
    }
    return rows;
}

double ProcessorSeconds() {
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main() {
    std::vector<std::vector<std::string>> rowsBySize;
    for (int files : kSizes) {
        rowsBySize.push_back(MakeRows(files));
    }
    std::vector<std::vector<double>> nsPerFile(std::size(kSizes));
    std::size_t lines = 0;
    for (int round = 0; round < kRounds; ++round) {
        for (std::size_t s = 0; s < std::size(kSizes); ++s) {
            const auto& rows = rowsBySize[s];
            const int files = kSizes[s];
            int lastPosition = 0;
            std::vector<std::string> report;
            const double start = ProcessorSeconds();
            for (int scanned = 0; scanned < kFilesPerSample; scanned += files) {
                report = ScanDuplicates(rows, [&lastPosition](int p) { lastPosition = p; });
            }
            const double seconds = ProcessorSeconds() - start;
            nsPerFile[s].push_back(seconds * 1e9 / kFilesPerSample);
            lines += report.size() + static_cast<std::size_t>(lastPosition > 0);
        }
    }
    const double smallest = Median(nsPerFile[0]);
    for (std::size_t s = 0; s < std::size(kSizes); ++s) {
        const double median = Median(nsPerFile[s]);
        std::printf("duplicate scan, %7d files: %6.1f ns per file (processor time, median of %d), "
                    "%.2fx the %d-file cost\n",
                    kSizes[s], median, kRounds, median / smallest, kSizes[0]);
    }
    std::printf("(%zu report lines in all)\n", lines);
    return 0;
}
