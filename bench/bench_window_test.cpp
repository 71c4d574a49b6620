// TEST in the shown main window against the engine's test run on the same names, for 1,000
// and 100,000 empty files in a real folder (on tmpfs, /dev/shm, where there is one), on the
// offscreen platform, with the window's event rounds during the run as the program does them.
// The two take turns; prints the medians of wall-clock and processor time and the window's
// time as a multiple of the engine's (processor time is the steadier figure on a busy
// machine).
#include <QApplication>
#include <QStandardPaths>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "app/qt_pacer.h"
#include "engine/test_run.h"
#include "filelist/kq_open_dialog.h"
#include "offscreen_window.h"
#include "platform/file_system.h"
#include "platform/name_codec.h"
#include "support/fixed_clock.h"
#include "support/temp_dir.h"
#include "support/ui/fake_dialogs.h"
#include "ui/main_window/list_box.h"
#include "ui/main_window/main_window.h"

namespace {

constexpr const char* kTmpfs = "/dev/shm";

struct Size {
    int files;
    int rounds;
};
constexpr Size kSizes[] = {{1000, 21}, {100000, 5}};

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Cost {
    double wallMs;
    double cpuMs;
};

double CpuMilliseconds() {
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

Cost CostOf(const auto& work) {
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = CpuMilliseconds();
    work();
    return {
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count(),
        CpuMilliseconds() - cpuStart};
}

void Compare(const Size& size) {
    TempDir folder;
    std::vector<std::string> paths;
    paths.reserve(static_cast<std::size_t>(size.files));
    for (int i = 0; i < size.files; ++i) {
        paths.push_back(folder.Touch("Urlaub-2025-S\xC3\xBC"
                                     "dtirol-" +
                                     std::to_string(i) + ".jpg"));
    }

    FakeDialogs dialogs;
    dialogs.openFilesAnswers.push_back(paths);
    QtPacer pacer; // the window's event rounds during the run, as in the program
    FixedClock clock;
    KQOpenDialog openDialog;
    TForm1 form(TForm1Services{dialogs, pacer, clock, SystemFileSystem(), openDialog});
    form.show();
    form.Button1->click();            // Load: the folder becomes current
    form.CheckBox3->setChecked(true); // every file gets a new name, none of them exists yet
    form.Edit8->setText(QStringLiteral("X_"));
    QApplication::processEvents();

    const TRenameOptions options = form.ReadRenameOptions();
    const std::vector<std::string> rows = form.ListBox1->model()->Lines();
    const std::u32string fileCount = FromQString(form.Label5->text());
    std::vector<double> engineWall;
    std::vector<double> engineCpu;
    std::vector<double> windowWall;
    std::vector<double> windowCpu;
    std::size_t errorLines = 0;
    for (int round = 0; round < size.rounds; ++round) {
        TestRunObserver quiet;
        const Cost engine = CostOf([&] {
            const TestRunResult plan = PlanTestRun(options, openDialog.SelectedFiles, rows,
                                                   fileCount, SystemFileSystem(), quiet);
            errorLines += plan.ErrorLines.size();
        });
        const Cost window = CostOf([&] {
            form.Button3->click();
            QApplication::processEvents(); // what the click left to paint
            errorLines += static_cast<std::size_t>(form.ListBox3->Count());
        });
        engineWall.push_back(engine.wallMs);
        engineCpu.push_back(engine.cpuMs);
        windowWall.push_back(window.wallMs);
        windowCpu.push_back(window.cpuMs);
    }
    std::printf("TEST, %6d files, medians of %d taken in turn:\n", size.files, size.rounds);
    std::printf("  wall:      engine %8.2f ms, window %8.2f ms: window / engine %.2f\n",
                Median(engineWall), Median(windowWall), Median(windowWall) / Median(engineWall));
    std::printf("  processor: engine %8.2f ms, window %8.2f ms: window / engine %.2f\n",
                Median(engineCpu), Median(windowCpu), Median(windowCpu) / Median(engineCpu));
    std::printf("  (%zu error lines in all, status \"%s\")\n", errorLines,
                form.Label7->text().toUtf8().constData());
}

} // namespace

int main(int argc, char** argv) {
    TempDir config;
    PrepareOffscreenWindow(config);
    struct stat tmpfs {};
    if (::stat(kTmpfs, &tmpfs) == 0 && S_ISDIR(tmpfs.st_mode)) {
        ::setenv("TMPDIR", kTmpfs, 1); // the files' folder goes there
    }
    QApplication app(argc, argv);
    const std::string savedFolder = SystemFileSystem().CurrentFolder();
    for (const Size& size : kSizes) {
        Compare(size);
        SystemFileSystem().ChangeFolder(savedFolder);
    }
    return 0;
}
