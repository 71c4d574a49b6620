// A whole Rename on a real folder: plan, renames, protocol block; then a second run in the
// same folder that loads the protocol file too.
#include <cerrno>
#include <gtest/gtest.h>

#include "engine/rename_run.h"
#include "engine/test_run.h"
#include "platform/file_system.h"
#include "protocol/protocol_file.h"
#include "protocol/rename_back.h"
#include "support/fixed_clock.h"
#include "support/forwarding_file_system.h"
#include "support/recording_pacer.h"
#include "support/temp_dir.h"

namespace {

// Each test runs with the temporary folder as the current folder, and its real file system is
// shared with the tests through fs.
class RenameWithProtocol : public ::testing::Test {
  protected:
    void SetUp() override {
        previous_ = fs.CurrentFolder();
        // ASSERT stops the test if the change fails, so no rename can reach the folder the run
        // started in.
        ASSERT_EQ(fs.ChangeFolder(dir.Path()), 0);
    }
    // Puts back the folder recorded in SetUp, so later tests start where they began.
    void TearDown() override { fs.ChangeFolder(previous_); }

    // Loads the bare names, runs the plan and the renames, and writes the protocol.
    TestRunResult RenameAll(const TRenameOptions& options, const std::vector<std::string>& names,
                            Clock& clock) {
        // Each name gives the plan two rows, the name and an empty one; {"a.jpg"} gives rows
        // {"a.jpg", ""} and files {dir/"a.jpg"}.
        std::vector<std::string> files;
        std::vector<std::string> rows;
        for (const std::string& name : names) {
            files.push_back(dir / name);
            rows.push_back(name);
            rows.emplace_back();
        }
        TestRunObserver quiet;
        TestRunResult plan = PlanTestRun(options, files, rows, U"3", fs, quiet);
        RecordingPacer pacer;
        RenameRunObserver none;
        const RenameRunResult done =
            ExecuteRenames(files, plan.Rows, plan.Excluded, fs, pacer, none);
        // Rename errors are added after the plan's errors, so one result carries both stages.
        plan.ErrorLines.insert(plan.ErrorLines.end(), done.ErrorLines.begin(),
                               done.ErrorLines.end());
        // The protocol goes into the folder of the first file, and only the rows the plan left in
        // (ProtocolRows with plan.Excluded) are written.
        WriteRenameProtocol(FolderOf(files.front()), ProtocolRows(plan.Rows, plan.Excluded), clock);
        return plan;
    }

    static std::string FolderOf(const std::string& path) {
        // The trailing slash is kept: "/tmp/d/a.jpg" gives "/tmp/d/". With no slash, rfind yields
        // npos, npos + 1 wraps to 0, and the result is empty.
        return path.substr(0, path.rfind('/') + 1);
    }

    FileSystem& fs = SystemFileSystem();
    TempDir dir;

  private:
    std::string previous_;
};

TEST_F(RenameWithProtocol, RunsAreRecordedPairByPairAndAppended) {
    dir.Touch("IMG_1.jpg");
    dir.Touch("caf\xE9.jpg");
    // The target of IMG_1.jpg already exists with its own content, so that rename must fail rather
    // than replace it.
    dir.Touch("X_IMG_1.jpg", "already there");
    TRenameOptions options;
    options.PrefixEnabled = true;
    options.PrefixText = U"X_";
    FixedClock firstClock;
    RenameAll(options, {"IMG_1.jpg", "caf\xE9.jpg"}, firstClock);

    // IMG_1.jpg keeps its name and X_IMG_1.jpg is untouched, while the other file gets its prefix.
    EXPECT_EQ(dir.Names(),
              (std::set<std::string>{"IMG_1.jpg", "X_caf\xE9.jpg", "X_IMG_1.jpg", "Morvelan.KQ"}));
    const std::string firstBlock = dir.Read("Morvelan.KQ");
    const auto firstLines = ReadProtocolLines(dir / "Morvelan.KQ");
    // Two heading lines, then two lines for each of the two pairs: 2 + 2 × 2 = 6.
    ASSERT_EQ(firstLines.size(), 2u + 2u * 2u);
    // The failed pair is recorded like the renamed one, bytes as they are.
    EXPECT_EQ(
        std::vector<std::string>(firstLines.begin() + 2, firstLines.end()),
        (std::vector<std::string>{"IMG_1.jpg", "X_IMG_1.jpg", "caf\xE9.jpg", "X_caf\xE9.jpg"}));

    // The second run loads the protocol as well; it keeps its name and its pair.
    options.PrefixText = U"Y_";
    // A different time gives the second block a heading distinct from the first.
    FixedClock secondClock("15.12.2025", "10:00:00");
    // The protocol file itself is one of the names, yet it is written back under the same name.
    RenameAll(options, {"Morvelan.KQ", "X_caf\xE9.jpg"}, secondClock);

    const std::string all = dir.Read("Morvelan.KQ");
    // The first block must stand unchanged at the front: the second run appends.
    ASSERT_EQ(all.compare(0, firstBlock.size(), firstBlock), 0);
    EXPECT_EQ(all.substr(firstBlock.size()),
              ProtocolHeading(secondClock) + "\r\n" + firstLines[1] +
                  "\r\nMorvelan.KQ\r\nMorvelan.KQ\r\nX_caf\xE9.jpg\r\nY_X_caf\xE9.jpg\r\n");
    EXPECT_TRUE(dir.Has("Y_X_caf\xE9.jpg"));
}

// A name containing CR LF would break the line-per-name layout, so its pair must stay out of the
// block.
TEST_F(RenameWithProtocol, NameWithALineBreakIsLeftOutOfTheBlock) {
    dir.Touch("a.jpg");
    dir.Touch("b\r\nc.jpg");
    TRenameOptions options;
    options.PrefixEnabled = true;
    options.PrefixText = U"n_";
    FixedClock clock;
    const TestRunResult plan = RenameAll(options, {"a.jpg", "b\r\nc.jpg"}, clock);

    // The run counts as faulty even though the other file is renamed.
    EXPECT_TRUE(plan.Faulty());
    EXPECT_EQ(dir.Names(), (std::set<std::string>{"n_a.jpg", "b\r\nc.jpg", "Morvelan.KQ"}));
    const auto lines = ReadProtocolLines(dir / "Morvelan.KQ");
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 2, lines.end()),
              (std::vector<std::string>{"a.jpg", "n_a.jpg"}));
}

// The file system handed in sees every call of TEST, Rename and the rename back, each naming
// the entry meant, and what it answers counts.
TEST_F(RenameWithProtocol, TheFileSystemHandedInSeesEveryCallOfTheRunAndTheWayBack) {
    // Logs each look-up, listing and no-replace rename with the full path, then forwards it to the
    // system file system. Renames to refusedTarget are answered EACCES without reaching the disk.
    class PathLog : public ForwardingFileSystem {
      public:
        PathLog() : ForwardingFileSystem(SystemFileSystem()) {}
        int Inspect(const FolderHandle& folder, const std::string& name, bool followLinks,
                    EntryInfo& info) override {
            calls.push_back("look " + folder.Join(name));
            return ForwardingFileSystem::Inspect(folder, name, followLinks, info);
        }
        int ListNames(const FolderHandle& folder, const std::string& name,
                      std::vector<std::string>& names) override {
            calls.push_back("list " + folder.Join(name));
            return ForwardingFileSystem::ListNames(folder, name, names);
        }
        int RenameWithNoReplaceFlag(const FolderHandle& folder, const std::string& from,
                                    const std::string& to) override {
            calls.push_back("rename " + folder.Join(from) + " " + folder.Join(to));
            return folder.Join(to) == refusedTarget
                       ? EACCES
                       : ForwardingFileSystem::RenameWithNoReplaceFlag(folder, from, to);
        }
        std::vector<std::string> calls;
        std::string refusedTarget;
    } log;
    const std::string folder = fs.CurrentFolder();
    log.refusedTarget = folder + "Xb.txt";
    dir.Touch("a.txt", "A");
    dir.Touch("b.txt", "B");
    // Xc.txt already exists, so the plan reports c.txt's new name as present in the folder.
    dir.Touch("Xc.txt");
    dir.Touch("c.txt");
    TRenameOptions options;
    options.PrefixEnabled = true;
    options.PrefixText = U"X";
    const std::vector<std::string> files = {folder + "a.txt", folder + "b.txt", folder + "c.txt"};
    TestRunObserver quiet;
    const TestRunResult plan =
        PlanTestRun(options, files, {"a.txt", "", "b.txt", "", "c.txt", ""}, U"3", log, quiet);
    // Only c.txt's clash shows in the plan; the refusal of Xb.txt comes from the rename itself.
    EXPECT_EQ(plan.ErrorLines, (std::vector<std::string>{"Xc.txt", "  Existiert im Verzeichnis "}));

    RecordingPacer pacer;
    RenameRunObserver none;
    // The renames go through log: a.txt succeeds, b.txt is refused by the log, and c.txt fails
    // against the existing Xc.txt, giving 1 and 2.
    const RenameRunResult done = ExecuteRenames(files, plan.Rows, plan.Excluded, log, pacer, none);
    EXPECT_EQ(done.Renamed, 1);
    EXPECT_EQ(done.Failures, 2);

    // A protocol holding only the a.txt pair is written by hand, so the way back touches only
    // Xa.txt.
    const std::vector<std::string> lines = {"a.txt", "Xa.txt"};
    FixedClock clock;
    WriteRenameProtocol(folder, lines, clock);
    class NoProgress : public RenameBackProgress {
        void SetMaximum(int) override {}
        void SetPosition(int) override {}
    } progress;
    std::vector<std::string> failures;
    // True with no failures means every pair in lines was renamed back.
    EXPECT_TRUE(WalkRenameBack(lines, folder, log, pacer, progress, failures));
    EXPECT_TRUE(failures.empty());

    // TEST reads the folder once instead of looking up each new name.
    EXPECT_EQ(log.calls, (std::vector<std::string>{
                             "list " + folder,
                             "rename " + folder + "a.txt " + folder + "Xa.txt",
                             "rename " + folder + "b.txt " + folder + "Xb.txt",
                             "rename " + folder + "c.txt " + folder + "Xc.txt",
                             "rename " + folder + "Xa.txt " + folder + "a.txt",
                         }));
    // After the way back, every original file has its name again, and Xc.txt and the protocol
    // remain.
    EXPECT_EQ(dir.Names(),
              (std::set<std::string>{"a.txt", "b.txt", "c.txt", "Xc.txt", "Morvelan.KQ"}));
    // The content shows that a.txt is the same file that went through both renames.
    EXPECT_EQ(dir.Read("a.txt"), "A");
}

} // namespace
