// The test run's computing on 100,000 loaded names, with the folder kept in memory (a set of
// names: no system call, so the time to ask the file system is NOT in these figures; for that
// see bench_window_test, which runs on a real folder), and the duplicate scan against the
// plain all-pairs comparison on the same names. Prints seconds; run with --full to time the
// all-pairs scan on all names instead of extrapolating from 10,000 and 20,000.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unordered_set>
#include <vector>

#include "engine/all_pairs_duplicate_scan.h"
#include "engine/duplicate_scan.h"
#include "engine/test_run.h"
#include "platform/file_system.h"
#include "support/forwarding_file_system.h"
#include "timing.h"

namespace {

constexpr int kFiles = 100000;
constexpr int kSecondCameraEvery = 20; // every 20th photo comes from a second camera
const std::string kFolder = "/fotos/";

// A folder known only by its names, kept in memory; the run asks nothing else.
class NameSetFolder : public ForwardingFileSystem {
  public:
    NameSetFolder() : ForwardingFileSystem(NoFileSystem()) {}
    std::unordered_set<std::string> names;
    int Inspect(const FolderHandle& folder, const std::string& name, bool,
                EntryInfo& info) override {
        if (names.count(folder.Path() == kFolder ? name : std::string()) == 0) {
            return ENOENT;
        }
        info = EntryInfo{1, std::hash<std::string>()(name), S_IFREG, 0, 1};
        return 0;
    }
    std::string CurrentFolder() override { return kFolder; }
};

std::vector<std::string> FirstFiles(const std::vector<std::string>& rows, int files) {
    return {rows.begin(), rows.begin() + 2 * files};
}

} // namespace

int main(int argc, char** argv) {
    const bool full = argc > 1 && std::strcmp(argv[1], "--full") == 0;

    // Photos of two cameras, "IMG_000123_A.jpg"; the second camera's counter runs in step
    // with the first, so deleting the camera letter makes 5 % of the new names collide.
    NameSetFolder folder;
    std::vector<std::string> files;
    std::vector<std::string> rows;
    for (int i = 0; i < kFiles; ++i) {
        const bool second = i > 0 && i % kSecondCameraEvery == 0;
        const std::string name =
            "IMG_" + Counter(second ? i - 1 : i) + (second ? "_B" : "_A") + ".jpg";
        folder.names.insert(name);
        files.push_back(kFolder + name);
        rows.push_back(name);
        rows.emplace_back();
    }
    TRenameOptions options; // delete the two characters before ".jpg"
    options.SkipCount = U"4";
    options.DeleteCount = U"2";

    TestRunObserver quiet;
    TestRunResult plan;
    const double planSeconds =
        SecondsOf([&] { plan = PlanTestRun(options, files, rows, U"100000", folder, quiet); });
    std::vector<std::string> grouped;
    const double groupedSeconds = SecondsOf([&] { grouped = ScanDuplicates(plan.Rows); });
    std::printf("test run without system calls (in-memory folder), %d names: %.3f s (%zu error "
                "lines), of which the duplicate scan %.3f s\n",
                kFiles, planSeconds, plan.ErrorLines.size(), groupedSeconds);

    double allPairsSeconds = 0;
    if (full) {
        std::vector<std::string> reference;
        allPairsSeconds = SecondsOf([&] { reference = AllPairsDuplicateScan(plan.Rows); });
        std::printf("all-pairs scan, %d names: %.1f s (same report: %s)\n", kFiles, allPairsSeconds,
                    reference == grouped ? "yes" : "NO");
    } else {
        double last = 0;
        int lastFiles = 0;
        for (int part : {10000, 20000}) {
            const auto subset = FirstFiles(plan.Rows, part);
            std::vector<std::string> reference;
            last = SecondsOf([&] { reference = AllPairsDuplicateScan(subset); });
            lastFiles = part;
            std::printf("all-pairs scan, %d names: %.2f s (same report as grouped: %s)\n", part,
                        last, reference == ScanDuplicates(subset) ? "yes" : "NO");
        }
        const double scale = static_cast<double>(kFiles) / lastFiles;
        allPairsSeconds = last * scale * scale;
        std::printf("all-pairs scan, %d names: %.0f s (extrapolated, square of the count from "
                    "%d)\n",
                    kFiles, allPairsSeconds, lastFiles);
    }
    std::printf("duplicate scan ratio all-pairs / grouped: %.0f\n",
                allPairsSeconds / groupedSeconds);
    std::printf("test run ratio with all-pairs / with grouped scan: %.0f\n",
                (planSeconds - groupedSeconds + allPairsSeconds) / planSeconds);
    return 0;
}
