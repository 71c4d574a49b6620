// morvelan-cli on shares where every call is a round trip: the project's FUSE pass-through
// in the manner of a CIFS, an NFS and an exFAT/MTP share, and a real SFTP share through sshfs.
// What counts there is how many operations a file costs, so the tests count them (the share's
// own counts, or strace's) and never time anything. Skipped with the reason where FUSE cannot
// be mounted.
#include <cctype>
#include <chrono>
#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "support/share_mount.h"
#include "support/temp_dir.h"
#include "support/test_mount.h"

namespace {

constexpr const char* kProtocolName = "Morvelan.KQ";

// The files of a fresh folder: IMG_1.JPG ... with their number as content.
std::set<std::string> MakeFiles(const std::string& folder, int count) {
    std::set<std::string> names;
    for (int i = 1; i <= count; ++i) {
        const std::string name = "IMG_" + std::to_string(i) + ".JPG";
        std::ofstream(folder + name) << i;
        names.insert(name);
    }
    return names;
}

std::set<std::string> WithPrefix(const std::set<std::string>& names, const std::string& prefix) {
    std::set<std::string> renamed;
    for (const std::string& name : names) {
        renamed.insert(prefix + name);
    }
    return renamed;
}

// The names in the folder but the protocol and its copies.
std::set<std::string> FileNames(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.find(kProtocolName) == std::string::npos) {
            names.insert(name);
        }
    }
    return names;
}

// The names once the share has closed what the program left open: sshfs keeps a file that
// loses its name while open (the protocol, moved to its copy while it is held) under a hidden
// name until the close reaches it, a moment after the program ends. A hidden name that stays
// is a file left behind, and the comparison shows it.
std::set<std::string> SettledFileNames(const std::string& folder) {
    constexpr int kLooks = 50;
    constexpr auto kPause = std::chrono::milliseconds(100);
    std::set<std::string> names = FileNames(folder);
    for (int look = 1;
         look < kLooks && !names.empty() && names.begin()->starts_with(".fuse_hidden"); ++look) {
        std::this_thread::sleep_for(kPause);
        names = FileNames(folder);
    }
    return names;
}

// Runs morvelan-cli; empty when it succeeded, else why not.
std::string Cli(const std::vector<std::string>& args, const std::string& output) {
    std::vector<std::string> command = {MORVELAN_CLI};
    command.insert(command.end(), args.begin(), args.end());
    return RunForReason(command, output);
}

// How often a step of the no-replace rename is served in one run: once for the run, and
// once for each file.
struct Served {
    ShareOp op;
    std::uint64_t perRun;
    std::uint64_t perFile;
};

struct ShareCase {
    ShareKind kind;
    std::vector<Served> rename;
    std::vector<Served> back; // the closing move of the protocol to its copy counts per run
};

// The steps a share refuses are asked once in a run, not once a file; the ones it takes are
// the only ones a file costs. Every file system operation that names a file is counted.
TEST(SlowShare, ARunAsksARefusedStepOnceAndEachFileCostsOnlyTheStepThatWorks) {
    using enum ShareOp;
    const ShareCase cases[] = {
        {ShareKind::Cifs,
         {{RenameFlag, 0, 1}, {Link, 0, 0}, {Unlink, 0, 0}, {Rename, 0, 0}, {Create, 1, 0}},
         {{RenameFlag, 1, 1}, {Link, 0, 0}, {Unlink, 0, 0}, {Rename, 0, 0}, {Create, 0, 0}}},
        {ShareKind::Nfs,
         {{RenameFlag, 1, 0}, {Link, 0, 1}, {Unlink, 0, 1}, {Rename, 0, 0}, {Create, 1, 0}},
         {{RenameFlag, 2, 0}, {Link, 1, 1}, {Unlink, 1, 1}, {Rename, 0, 0}, {Create, 0, 0}}},
        {ShareKind::Exfat,
         {{RenameFlag, 1, 0}, {Link, 1, 0}, {Unlink, 0, 0}, {Rename, 0, 1}, {Create, 1, 1}},
         {{RenameFlag, 2, 0}, {Link, 2, 0}, {Unlink, 0, 0}, {Rename, 1, 1}, {Create, 1, 1}}},
    };
    constexpr int kFiles = 12;
    const auto expect = [](const ShareMount& share, const std::vector<Served>& served) {
        for (const Served& s : served) {
            EXPECT_EQ(share.Count(s.op), s.perRun + s.perFile * kFiles) << ShareOpName(s.op);
        }
    };
    for (const ShareCase& c : cases) {
        SCOPED_TRACE(ShareKindName(c.kind));
        ShareMount share(c.kind);
        if (share.Folder().empty()) {
            GTEST_SKIP() << share.WhyNot();
        }
        const std::set<std::string> names = MakeFiles(share.Source(), kFiles);
        TempDir out;

        share.ResetCounts();
        ASSERT_EQ(Cli({"rename", "--yes", "--prefix", "X_", "--all", share.Folder()}, out / "o"),
                  "");
        EXPECT_EQ(FileNames(share.Source()), WithPrefix(names, "X_"));
        expect(share, c.rename);

        share.ResetCounts();
        ASSERT_EQ(Cli({"back", "--yes", share.Folder()}, out / "o"), "");
        EXPECT_EQ(FileNames(share.Source()), names);
        expect(share, c.back);
    }
}

// The cheapest rename that never replaces a file on the share: the kernel's flag where the
// share takes it, else a link and an unlink. Both names in `folder`.
void CheapestRename(ShareKind kind, const std::string& folder, const std::string& from,
                    const std::string& to) {
    const std::string a = folder + from;
    const std::string b = folder + to;
    if (kind == ShareKind::Cifs) {
        ASSERT_EQ(::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_NOREPLACE), 0);
    } else {
        ASSERT_EQ(::link(a.c_str(), b.c_str()), 0);
        ASSERT_EQ(::unlink(a.c_str()), 0);
    }
}

// A loop over the folder's names, in the way a plain program does it: one listing, then the
// cheapest rename of every name (from `from` + rest to `to` + rest).
void RenameLoop(ShareKind kind, const std::string& folder, const std::string& from,
                const std::string& to) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    for (const std::string& name : names) {
        if (name.starts_with(from) && name != kProtocolName) {
            CheapestRename(kind, folder, name, to + name.substr(from.size()));
        }
    }
}

std::uint64_t Total(const ShareCounts& counts) {
    std::uint64_t total = 0;
    for (const std::uint64_t count : counts) {
        total += count;
    }
    return total;
}

// What a job costs the share per file, all operations together: the difference between a
// folder of many files and one of few, over the difference in files. `prepare` runs first,
// uncounted, on the folder behind the share.
double OperationsPerFile(ShareKind kind, const std::function<void(const std::string&)>& prepare,
                         const std::function<void(const std::string&)>& job) {
    constexpr int kFew = 5;
    constexpr int kMany = 15;
    std::uint64_t totals[2] = {};
    for (const int files : {kFew, kMany}) {
        ShareMount share(kind);
        if (share.Folder().empty()) {
            ADD_FAILURE() << share.WhyNot();
            return 0;
        }
        MakeFiles(share.Source(), files);
        prepare(share.Source());
        share.ResetCounts();
        job(share.Folder());
        totals[files == kMany] = Total(share.Counts());
    }
    return static_cast<double>(totals[1] - totals[0]) / (kMany - kFew);
}

// Per file, the rename back costs the share what a plain loop of the cheapest no-replace
// renames costs, look-ups included: nothing asked twice, nothing refused asked again. A rename
// costs that and its dry run's checks, nothing more.
TEST(SlowShare, PerFileARunCostsWhatAPlainLoopOfTheCheapestRenameCosts) {
    {
        ShareMount probe(ShareKind::Nfs);
        if (probe.Folder().empty()) {
            GTEST_SKIP() << probe.WhyNot();
        }
    }
    TempDir out;
    const auto none = [](const std::string&) {};
    const auto cli = [&](std::vector<std::string> args) {
        return [&out, args](const std::string& folder) {
            std::vector<std::string> withFolder = args;
            withFolder.push_back(folder);
            ASSERT_EQ(Cli(withFolder, out / "o"), "");
        };
    };
    const auto renamed = cli({"rename", "--yes", "--prefix", "X_", "--all"});
    for (const ShareKind kind : {ShareKind::Cifs, ShareKind::Nfs}) {
        SCOPED_TRACE(ShareKindName(kind));
        const auto loop = [kind](const std::string& from, const std::string& to) {
            return [=](const std::string& folder) { RenameLoop(kind, folder, from, to); };
        };
        const double loopThere = OperationsPerFile(kind, none, loop("", "X_"));
        const double loopBack = OperationsPerFile(kind, renamed, loop("X_", ""));
        const double dryRun =
            OperationsPerFile(kind, none, cli({"test", "--prefix", "X_", "--all"}));
        EXPECT_EQ(OperationsPerFile(kind, renamed, cli({"back", "--yes"})), loopBack);
        EXPECT_LE(OperationsPerFile(kind, none, renamed), loopThere + dryRun);
    }
}

// strace -c's table: the number of calls of each system call the program made.
std::map<std::string, int> CallsCounted(const std::string& table) {
    std::map<std::string, int> calls;
    std::istringstream lines(table);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::vector<std::string> word;
        for (std::string w; words >> w;) {
            word.push_back(w);
        }
        // % time, seconds, usecs/call, calls, [errors,] syscall
        if (word.size() >= 5 && std::isdigit(static_cast<unsigned char>(word[3][0]))) {
            calls[word.back()] = std::stoi(word[3]);
        }
    }
    return calls;
}

// The system calls that give a file a name or take one away.
constexpr const char* kNameCalls = "trace=renameat2,renameat,rename,linkat,link,unlinkat,unlink";

// A real SFTP share through sshfs refuses the no-replace flag and takes links: a rename and
// its way back ask the flag once for their files, and link and unlink each file once.
TEST(SlowShare, OnAnSftpShareTheFlagIsAskedOncePerRun) {
    SftpMount share(0);
    if (share.Folder().empty()) {
        GTEST_SKIP() << share.WhyNot();
    }
    constexpr int kFiles = 10;
    const std::set<std::string> names = MakeFiles(share.Source(), kFiles);
    TempDir out;
    const auto traced = [&](const std::vector<std::string>& args) {
        // A leak check cannot run in a traced process (it traces the process itself), so a
        // sanitizer build leaves it out here.
        std::vector<std::string> command = {"env",         "ASAN_OPTIONS=detect_leaks=0",
                                            "strace",      "-f",
                                            "-c",          "-e",
                                            kNameCalls,    "-o",
                                            out / "calls", MORVELAN_CLI};
        command.insert(command.end(), args.begin(), args.end());
        EXPECT_EQ(RunForReason(command, out / "o"), "");
        std::ifstream in(out / "calls");
        std::stringstream table;
        table << in.rdbuf();
        return CallsCounted(table.str());
    };

    std::map<std::string, int> calls =
        traced({"rename", "--yes", "--prefix", "X_", "--all", share.Folder()});
    EXPECT_EQ(FileNames(share.Source()), WithPrefix(names, "X_"));
    EXPECT_EQ(calls["renameat2"], 1);
    EXPECT_EQ(calls["linkat"], kFiles);
    EXPECT_EQ(calls["unlinkat"], kFiles);

    calls = traced({"back", "--yes", share.Folder()});
    EXPECT_EQ(SettledFileNames(share.Source()), names);
    // One more of each for the protocol's move to its copy.
    EXPECT_EQ(calls["renameat2"], 2);
    EXPECT_EQ(calls["linkat"], kFiles + 1);
    EXPECT_EQ(calls["unlinkat"], kFiles + 1);
}

} // namespace
