// Loading many names: a folder's files in the dialog's order, the listing step alone, then
// into the name list's rows, then into a list box shown on screen, then the whole Load of the
// main window (offscreen platform), and the first TEST in the window on what was loaded.
// Prints the times; asserts nothing.
#include <QApplication>
#include <QStandardPaths>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "filelist/folder_listing.h"
#include "filelist/kq_open_dialog.h"
#include "filelist/line_list_model.h"
#include "filelist/load_names.h"
#include "offscreen_window.h"
#include "platform/file_system.h"
#include "protocol/protocol_file.h"
#include "support/fixed_clock.h"
#include "support/recording_pacer.h"
#include "support/temp_dir.h"
#include "timing.h"
#include "ui/dialogs/dialogs.h"
#include "ui/main_window/list_box.h"
#include "ui/main_window/main_window.h"

namespace {

// Full paths of `count` files of one folder, with a few names of other lengths and an
// umlaut among them, so the sample search has something to do.
std::vector<std::string> MakePaths(int count,
                                   const std::string& folder = "/home/nutzer/Bilder/Sommer 2025/") {
    std::vector<std::string> paths;
    paths.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        std::string name = "Urlaub-S\xC3\xBC"
                           "dtirol-" +
                           std::to_string(i) + ".jpg";
        if (i % 1000 == 999) {
            name = "IMG" + std::to_string(i) + ".JPG";
        }
        paths.push_back(folder + name);
    }
    paths.push_back(folder + std::string(ProtocolFileName));
    return paths;
}

// Every file of a folder in the dialog's order, as --all of the command line loads them: the
// folder read and its names sorted. The files are made in their order (tmpfs lists them
// newest first), in a shuffled order, or shuffled with an umlaut in every name.
void BM_FilesOfFolder(benchmark::State& state) {
    enum Made { InOrder, Shuffled, ShuffledWithUmlauts };
    const auto made = static_cast<Made>(state.range(1));
    std::vector<std::string> names;
    for (int i = 0; i < state.range(0); ++i) {
        names.push_back((made == ShuffledWithUmlauts ? "S\xC3\xBC"
                                                       "d_"
                                                     : "file_") +
                        Counter(i) + ".dat");
    }
    if (made != InOrder) {
        std::shuffle(names.begin(), names.end(), std::mt19937(1));
    }
    const TempDir dir(::access("/dev/shm", W_OK) == 0
                          ? std::string("/dev/shm")
                          : std::filesystem::temp_directory_path().string());
    for (const std::string& name : names) {
        dir.Touch(name);
    }
    for (auto _ : state) {
        auto files = FilesOfFolder(dir.Path());
        benchmark::DoNotOptimize(files);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_ListNames(benchmark::State& state) {
    const std::vector<std::string> paths = MakePaths(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        NameListing listing = ListNames(paths, ProtocolFileName);
        benchmark::DoNotOptimize(listing);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_ListNamesIntoModel(benchmark::State& state) {
    const std::vector<std::string> paths = MakePaths(static_cast<int>(state.range(0)));
    LineListModel model;
    for (auto _ : state) {
        NameListing listing = ListNames(paths, ProtocolFileName);
        model.SetLines(std::move(listing.Rows));
        benchmark::DoNotOptimize(model.Count());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The list box as the window shows it: rows replaced, then laid out and painted.
void BM_ListNamesIntoShownListBox(benchmark::State& state) {
    const std::vector<std::string> paths = MakePaths(static_cast<int>(state.range(0)));
    TListBox box;
    box.resize(400, 300);
    box.SetHorizontalExtent(1000);
    box.show();
    QApplication::processEvents();
    for (auto _ : state) {
        box.Clear();
        NameListing listing = ListNames(paths, ProtocolFileName);
        box.SetLines(std::move(listing.Rows));
        box.repaint();
        QApplication::processEvents();
        benchmark::DoNotOptimize(box.Count());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The open dialog answers with the prepared paths at once; every box is answered OK.
class ScriptedDialogs : public Dialogs {
  public:
    std::vector<std::string> paths;
    Answer Message(BoxKind, const QString&, BoxButtons) override { return Answer::Ok; }
    void GeneralError(const QString&) override {}
    std::optional<std::vector<std::string>> OpenFiles(const OpenFilesRequest&) override {
        return paths;
    }
    std::optional<FontChoice> ChooseFont(QWidget*, const FontChoice&) override {
        return std::nullopt;
    }
    std::optional<QColor> ChooseColor(QWidget*, const QColor&,
                                      const std::vector<QColor>&) override {
        return std::nullopt;
    }
    bool SetUpPrinter(QWidget*, QPrinter&) override { return false; }
    QString PrintJobRefusal(const QPrinter&) override { return {}; }
};

// Times `click` on the shown main window whose open dialog answers with `count` paths;
// `prepare` runs once before the timing. The current folder is given back afterwards.
template <class Prepare, class Click>
void TimeClicksInMainWindow(benchmark::State& state, Prepare prepare, Click click) {
    const std::string savedFolder = SystemFileSystem().CurrentFolder();
    {
        TempDir folder; // the chosen files' folder becomes current; the files need not exist
        ScriptedDialogs dialogs;
        dialogs.paths = MakePaths(static_cast<int>(state.range(0)), folder.Path());
        RecordingPacer pacer;
        FixedClock clock;
        KQOpenDialog openDialog;
        TForm1 form(TForm1Services{dialogs, pacer, clock, SystemFileSystem(), openDialog});
        form.show();
        prepare(form);
        QApplication::processEvents();
        for (auto _ : state) {
            click(form);
            form.repaint();
            QApplication::processEvents();
        }
        state.SetItemsProcessed(state.iterations() * state.range(0));
    }
    SystemFileSystem().ChangeFolder(savedFolder);
}

// A click on Load in the shown main window: reset, dialog, listing, sample, count, painting.
void BM_LoadInMainWindow(benchmark::State& state) {
    TimeClicksInMainWindow(
        state, [](TForm1&) {},
        [](TForm1& form) {
            form.Button1->click();
            benchmark::DoNotOptimize(form.ListBox1->Count());
        });
}

// TEST in the shown main window on loaded names: the options are read, every new name is
// computed and checked, the rows, error lines and status are written and painted.
void BM_TestInMainWindow(benchmark::State& state) {
    TimeClicksInMainWindow(
        state,
        [](TForm1& form) {
            form.Button1->click();
            form.Edit2->setText(QStringLiteral("8")); // delete the four characters before "-n.jpg"
            form.Edit3->setText(QStringLiteral("4"));
        },
        [](TForm1& form) {
            form.Button3->click();
            benchmark::DoNotOptimize(form.ListBox3->Count());
        });
}

BENCHMARK(BM_FilesOfFolder)
    ->Args({100000, 0})
    ->Args({100000, 1})
    ->Args({100000, 2})
    ->Unit(benchmark::kMillisecond);
// The first pass over 100,000 names also grows the heap; it is not what a Load costs.
BENCHMARK(BM_ListNames)->Arg(1000)->Arg(100000)->MinWarmUpTime(0.5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListNamesIntoModel)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListNamesIntoShownListBox)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadInMainWindow)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TestInMainWindow)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    TempDir config;
    PrepareOffscreenWindow(config);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
