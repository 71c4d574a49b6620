// TEST, Rename and the rename back on file systems a desktop user meets, each mounted by
// the test itself: an exFAT card through FUSE (no no-replace flag, no hard links, letter
// case ignored), a FUSE pass-through mount (no flag) and tmpfs (everything). Names and
// contents come back byte for byte, and a bystander whose name a run targets keeps its
// content.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/rename_run.h"
#include "engine/test_run.h"
#include "platform/file_system.h"
#include "platform/name_codec.h"
#include "protocol/protocol_file.h"
#include "protocol/rename_back.h"
#include "support/fixed_clock.h"
#include "support/recording_pacer.h"
#include "support/test_mount.h"

namespace {

constexpr int kFiles = 1000;
constexpr int kBlocked = 7; // the file whose new name the bystander bears

class NoProgress : public RenameBackProgress {
  public:
    void SetMaximum(int) override {}
    void SetPosition(int) override {}
};

std::string PhotoName(int i) {
    char name[32];
    std::snprintf(name, sizeof name, "IMG_%04d.jpg", i);
    return name;
}

class RealMount : public ::testing::TestWithParam<MountKind> {
  protected:
    void SetUp() override {
        mount_ = std::make_unique<TestMount>(GetParam());
        if (mount_->Folder().empty()) {
            GTEST_SKIP() << "cannot mount here: " << mount_->WhyNot();
        }
        folder = mount_->Folder();
        ASSERT_EQ(fs.ChangeFolder(folder), 0);
    }
    void TearDown() override {
        fs.ChangeFolder(previous_); // the mount is busy while it is the current folder
        mount_.reset();
    }

    void Touch(const std::string& name, const std::string& content) const {
        std::FILE* file = std::fopen((folder + name).c_str(), "wb");
        ASSERT_NE(file, nullptr) << name;
        std::fputs(content.c_str(), file);
        std::fclose(file);
    }
    std::string Read(const std::string& name) const {
        std::string content;
        if (std::FILE* file = std::fopen((folder + name).c_str(), "rb")) {
            char buffer[256];
            for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) {
                content.append(buffer, got);
            }
            std::fclose(file);
        }
        return content;
    }
    std::set<std::string> Names() const { return NamesIn(folder); }

    // TEST, then Rename with the protocol written first, as the window does them.
    TestRunResult TestAndRename(const TRenameOptions& options,
                                const std::vector<std::string>& names, RenameRunResult& done) {
        std::vector<std::string> files;
        std::vector<std::string> rows;
        for (const std::string& name : names) {
            files.push_back(folder + name);
            rows.push_back(name);
            rows.emplace_back();
        }
        TestRunObserver quiet;
        TestRunResult plan =
            PlanTestRun(options, files, rows, DecodeName(std::to_string(names.size())), fs, quiet);
        WriteRenameProtocol(folder, ProtocolRows(plan.Rows, plan.Excluded), clock, fs);
        RenameRunObserver none;
        done = ExecuteRenames(files, plan.Rows, plan.Excluded, fs, pacer, none);
        return plan;
    }

    RenameBackResult Back() {
        NoProgress progress;
        return RenameBack(ReadProtocolLines(folder + ProtocolFileName), folder, fs, pacer, clock,
                          progress);
    }

    FileSystem& fs = SystemFileSystem();
    std::string folder;
    FixedClock clock;
    RecordingPacer pacer;

  private:
    std::unique_ptr<TestMount> mount_;
    std::string previous_ = SystemFileSystem().CurrentFolder();
};

TEST_P(RealMount, AThousandFilesGetAPrefixAndTheirNamesBack) {
    std::vector<std::string> names;
    std::set<std::string> before;
    for (int i = 0; i < kFiles; ++i) {
        names.push_back(PhotoName(i));
        Touch(names.back(), "photo " + std::to_string(i));
        before.insert(names.back());
    }
    const std::string bystander = "X_" + PhotoName(kBlocked);
    Touch(bystander, "bystander");
    before.insert(bystander);
    TRenameOptions options;
    options.PrefixEnabled = true;
    options.PrefixText = U"X_";

    RenameRunResult done;
    const TestRunResult plan = TestAndRename(options, names, done);

    ASSERT_EQ(plan.ErrorLines.size(), 2u);
    EXPECT_EQ(plan.ErrorLines[0], bystander);
    EXPECT_EQ(plan.ErrorLines[1], kNameExistsMessage);
    EXPECT_EQ(done.ErrorLines, std::vector<std::string>{PhotoName(kBlocked) + "  " + bystander +
                                                        "   (Datei existiert bereits)"});
    EXPECT_EQ(Read(bystander), "bystander");
    std::set<std::string> renamed = {ProtocolFileName, bystander, PhotoName(kBlocked)};
    for (int i = 0; i < kFiles; ++i) {
        if (i != kBlocked) {
            renamed.insert("X_" + PhotoName(i));
            EXPECT_EQ(Read("X_" + PhotoName(i)), "photo " + std::to_string(i));
        }
    }
    EXPECT_EQ(Names(), renamed);

    const RenameBackResult back = Back();

    EXPECT_EQ(back.protocol, ProtocolOutcome::Renamed);
    before.insert(back.copyName);
    EXPECT_EQ(Names(), before);
    for (int i = 0; i < kFiles; ++i) {
        EXPECT_EQ(Read(PhotoName(i)), "photo " + std::to_string(i));
    }
    EXPECT_EQ(Read(bystander), "bystander");
    // The blocked pair is the one that could not be given back: its new name is the
    // bystander's, which stays where it is.
    EXPECT_NE(std::find(back.failures.begin(), back.failures.end(), bystander),
              back.failures.end());
}

// A new spelling of the same name: where letter case is ignored the name finds the file
// itself, which is no clash for TEST, and the rename and the way back go through a fresh
// name. Elsewhere it is an ordinary new name.
TEST_P(RealMount, ACaseOnlyRespellingAndBack) {
    Touch("foto.JPG", "photo");
    Touch("bild.jpg", "other");
    TRenameOptions options; // "f" out, "F" in front
    options.DeleteCount = U"1";
    options.SkipFromLeft = true;
    options.PrefixEnabled = true;
    options.PrefixText = U"F";

    RenameRunResult done;
    const TestRunResult plan = TestAndRename(options, {"foto.JPG"}, done);

    ASSERT_EQ(plan.Rows, (std::vector<std::string>{"foto.JPG", "Foto.JPG"}));
    EXPECT_TRUE(plan.ErrorLines.empty()) << plan.ErrorLines.front();
    EXPECT_EQ(done.Failures, 0);
    EXPECT_EQ(Names(), (std::set<std::string>{"Foto.JPG", "bild.jpg", ProtocolFileName}));
    EXPECT_EQ(Read("Foto.JPG"), "photo");

    const RenameBackResult back = Back();

    EXPECT_TRUE(back.failures.size() == 2u) << back.failures.size(); // the heading pair
    EXPECT_EQ(Names(), (std::set<std::string>{"foto.JPG", "bild.jpg", back.copyName}));
    EXPECT_EQ(Read("foto.JPG"), "photo");
    EXPECT_EQ(Read("bild.jpg"), "other");
}

INSTANTIATE_TEST_SUITE_P(FileSystems, RealMount,
                         ::testing::Values(MountKind::ExfatFuse, MountKind::Bindfs,
                                           MountKind::Tmpfs),
                         [](const ::testing::TestParamInfo<MountKind>& info) {
                             std::string name = MountKindName(info.param);
                             std::erase_if(name, [](char c) {
                                 return !std::isalnum(static_cast<unsigned char>(c));
                             });
                             return name;
                         });

} // namespace
