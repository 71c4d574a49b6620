// A new name the file system refuses is said to be one; a file that vanished stays "not
// found". On a real exFAT card, where ':' is refused, and as the rule itself.
#include <cerrno>
#include <fstream>
#include <gtest/gtest.h>

#include "cli/cli_process.h"
#include "cli/rename_failure.h"
#include "support/test_mount.h"

namespace {

TEST(CliRefusedName, TellsARefusedNameFromAVanishedFile) {
    const struct {
        int error;
        bool oldNameStillThere;
        bool refused;
    } cases[] = {
        {ENOENT, true, true},   {EINVAL, true, true},   {EILSEQ, true, true},
        {ENOENT, false, false}, {EINVAL, false, false}, {EEXIST, true, false},
        {EACCES, true, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NameRefused(c.error, c.oldNameStillThere), c.refused)
            << c.error << " " << c.oldNameStillThere;
    }
}

TEST(CliRefusedName, AColonOnExfatIsARefusedName) {
    TestMount exfat(MountKind::ExfatFuse);
    if (exfat.Folder().empty()) {
        GTEST_SKIP() << exfat.WhyNot();
    }
    std::ofstream(exfat.Folder() + "a.txt") << "photo";

    const CliResult text =
        RunCli({"rename", "--yes", "--no-protocol", "-p", "x:", "a.txt"}, exfat.Folder());
    const CliResult json =
        RunCli({"rename", "--yes", "--no-protocol", "-j", "-p", "x:", "a.txt"}, exfat.Folder());

    EXPECT_EQ(text.exitCode, 3) << text.out << text.err;
    EXPECT_NE(text.out.find("a.txt  x:a.txt   (Name auf diesem Dateisystem nicht erlaubt)\n"),
              std::string::npos)
        << text.out;
    EXPECT_NE(json.out.find(R"("error":"Name auf diesem Dateisystem nicht erlaubt")"),
              std::string::npos)
        << json.out;
    std::ifstream kept(exfat.Folder() + "a.txt");
    EXPECT_TRUE(kept.good());
}

} // namespace
