// The standard output that cannot be written: the command says so on standard error and ends
// with its own exit code, as the tools of the system do, and what it renamed stays renamed.
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>

#include "engine/protocol_name.h"
#include "support/temp_dir.h"

namespace {

struct ShellRun {
    int exitCode;
    std::string err;
};

// Runs the command line with its standard output on /dev/full (a disk that is full).
ShellRun IntoAFullDisk(const TempDir& dir, const std::string& args) {
    const std::string errFile = dir / "stderr.txt";
    const std::string command = "cd '" + dir.Path() + "' && '" + std::string(MORVELAN_CLI) + "' " +
                                args + " >/dev/full 2>'" + errFile + "'";
    const int status = std::system(command.c_str());
    ShellRun run{WIFEXITED(status) ? WEXITSTATUS(status) : -1, dir.Read("stderr.txt")};
    std::remove(errFile.c_str());
    return run;
}

TEST(CliOutput, AnOutputThatCannotBeWrittenEndsWithItsOwnCodeAndSaysWhy) {
    const struct {
        const char* args;
        bool renames;
    } cases[] = {
        {"--help", false},
        {"--version", false},
        {"test --prefix X_ a.txt", false},
        {"rename --yes --prefix X_ a.txt", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        TempDir dir;
        dir.Touch("a.txt", "content");

        const ShellRun run = IntoAFullDisk(dir, c.args);

        EXPECT_EQ(run.exitCode, 5);
        EXPECT_EQ(run.err, "morvelan-cli: Die Ausgabe konnte nicht geschrieben werden: Zu wenig "
                           "Speicherplatz\n");
        if (c.renames) {
            EXPECT_EQ(dir.Read("X_a.txt"), "content");
            EXPECT_TRUE(dir.Has(ProtocolFileName));
        } else {
            EXPECT_EQ(dir.Read("a.txt"), "content");
        }
    }
}

} // namespace
