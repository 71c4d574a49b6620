// On an exFAT card (through FUSE), a name's length is what the card counts: UTF-16 units, so
// names of many umlauts that would be too long in bytes pass TEST and are renamed, and only a
// name beyond 255 units is reported, in the card's unit.
#include <cstdio>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

#include "engine/rename_run.h"
#include "engine/test_run.h"
#include "platform/file_system.h"
#include "support/recording_pacer.h"
#include "support/test_mount.h"

namespace {

std::string Repeated(const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

TEST(NameLengthOnCard, UmlautNamesFitAnExfatCardAndRenameThere) {
    TestMount mount(MountKind::ExfatFuse);
    if (mount.Folder().empty()) {
        GTEST_SKIP() << "cannot mount here: " << mount.WhyNot();
    }
    const std::string folder = mount.Folder();
    const std::string umlaut = "\xC3\xA4";
    const std::vector<std::string> names = {
        Repeated(umlaut, 125) + ".JPG", // with the prefix 262 bytes, 137 units
        Repeated(umlaut, 140) + ".JPG", // 292 bytes, 152 units
        std::string(248, 'a') + ".JPG", // 260 bytes and units
    };
    std::vector<std::string> files;
    std::vector<std::string> rows;
    for (const std::string& name : names) {
        files.push_back(folder);
        files.back() += name;
        std::FILE* file = std::fopen(files.back().c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fclose(file);
        rows.push_back(name);
        rows.emplace_back();
    }
    TRenameOptions options;
    options.PrefixEnabled = true;
    options.PrefixText = std::u32string(U"2025-06-");
    FileSystem& fs = SystemFileSystem();
    TestRunObserver quiet;

    const TestRunResult plan = PlanTestRun(options, files, rows, U"3", folder, fs, quiet);

    EXPECT_EQ(plan.ErrorLines,
              (std::vector<std::string>{names[2], "  Name zu lang (max. 255 Zeichen) "}));
    RecordingPacer pacer;
    RenameRunObserver none;
    const RenameRunResult done =
        ExecuteRenames(files, plan.Rows, plan.Excluded, folder, fs, pacer, none);
    EXPECT_EQ(done.Renamed, 2);
    EXPECT_EQ(done.Failures, 1);
    const std::set<std::string> expected = {"2025-06-" + names[0], "2025-06-" + names[1], names[2]};
    EXPECT_EQ(NamesIn(folder), expected);
}

} // namespace
