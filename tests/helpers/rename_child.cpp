// A real process for the kill tests: renames the files of a folder with the protocol
// written first, or renames them back from the protocol, to be killed part-way. It writes
// one line to stdout when it passes the given point, then waits on stdin, which the parent
// never writes to, so the kill always lands at that very point.
//
//   rename_child rename FOLDER COUNT SIGNAL_AT   file_NNNNN.dat -> renamed_NNNNN.dat
//   rename_child back FOLDER SIGNAL_AT           rename back from FOLDER's protocol
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/rename_run.h"
#include "platform/file_system.h"
#include "platform/pacer.h"
#include "protocol/protocol_file.h"
#include "protocol/rename_back.h"
#include "support/fixed_clock.h"
#include "support/kill_child_names.h"

namespace {

// The run waits for nothing: the child stops at its signal point by itself.
class QuietPacer : public Pacer {
  public:
    void Pause(int) override {}
    void Beep() override {}
    void ProcessEvents() override {}
};

// Tells the parent once the position passes the signal point, and stays there until
// killed; should the parent go away instead, it ends without going on.
class Signal {
  public:
    explicit Signal(int at) : at_(at) {}
    void At(int position) {
        if (!sent_ && position == at_) {
            sent_ = true;
            std::fputs("passed\n", stdout);
            std::fflush(stdout);
            char c;
            while (::read(STDIN_FILENO, &c, 1) != 0) {
            }
            std::_Exit(6);
        }
    }

  private:
    int at_;
    bool sent_ = false;
};

class RenameSignal : public RenameRunObserver {
  public:
    explicit RenameSignal(int at) : signal_(at) {}
    void ProgressPosition(int position) override { signal_.At(position); }

  private:
    Signal signal_;
};

class BackSignal : public RenameBackProgress {
  public:
    explicit BackSignal(int at) : signal_(at) {}
    void SetMaximum(int) override {}
    void SetPosition(int position) override { signal_.At(position); }

  private:
    Signal signal_;
};

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        return 2;
    }
    const std::string mode = argv[1];
    const std::string folder = argv[2];
    FileSystem& fs = SystemFileSystem();
    QuietPacer pacer;
    FixedClock clock;
    if (fs.ChangeFolder(folder) != 0) {
        return 3;
    }
    try {
        if (mode == "rename" && argc == 5) {
            const int count = std::atoi(argv[3]);
            std::vector<std::string> files;
            std::vector<std::string> rows;
            for (int i = 0; i < count; ++i) {
                files.push_back(folder + KillChildOldName(i));
                rows.push_back(KillChildOldName(i));
                rows.push_back(KillChildNewName(i));
            }
            RenameSignal signal(std::atoi(argv[4]));
            WriteRenameProtocol(folder, rows, clock, fs);
            ExecuteRenames(files, rows, {}, fs, pacer, signal);
            return 0;
        }
        if (mode == "back" && argc == 4) {
            BackSignal signal(std::atoi(argv[3]));
            const auto lines = ReadProtocolLines(folder + ProtocolFileName);
            const auto result = RenameBack(lines, folder, fs, pacer, clock, signal);
            return result.protocol == ProtocolOutcome::Renamed ? 0 : 4;
        }
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        return 5;
    }
    return 2;
}
