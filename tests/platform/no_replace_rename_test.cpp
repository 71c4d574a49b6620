// The no-replace rename's three steps (the kernel's flag, link + unlink, a reserved name)
// through the file-system seam: real files in a temporary folder, with the file system's
// answer to single calls set by the test, as a FUSE mount or a network share answers.
#include <cerrno>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/file_system.h"
#include "platform/paths.h"
#include "support/forwarding_file_system.h"
#include "support/temp_dir.h"

namespace {

// The real file system, logging each single call ("flag a>n", "link a>n", "unlink a",
// "reserve n", "rename a>n", bare names) and answering it with `answer`'s error instead
// where that is not 0.
class Answering : public ForwardingFileSystem {
  public:
    Answering() : ForwardingFileSystem(SystemFileSystem()) {}

    int RenameWithNoReplaceFlag(const FolderHandle& folder, const std::string& from,
                                const std::string& to) override {
        return Call("flag", folder.Join(from), folder.Join(to), [&] {
            return ForwardingFileSystem::RenameWithNoReplaceFlag(folder, from, to);
        });
    }
    int HardLink(const FolderHandle& folder, const std::string& from,
                 const std::string& to) override {
        return Call("link", folder.Join(from), folder.Join(to),
                    [&] { return ForwardingFileSystem::HardLink(folder, from, to); });
    }
    int RemoveFile(const FolderHandle& folder, const std::string& name) override {
        return Call("unlink", folder.Join(name), {},
                    [&] { return ForwardingFileSystem::RemoveFile(folder, name); });
    }
    int CreateEmptyFile(const FolderHandle& folder, const std::string& name,
                        EntryInfo& made) override {
        const int error = Call("reserve", folder.Join(name), {}, [&] {
            return ForwardingFileSystem::CreateEmptyFile(folder, name, made);
        });
        if (afterReserve) {
            afterReserve();
        }
        return error;
    }
    int RenameReplacing(const FolderHandle& folder, const std::string& from,
                        const std::string& to) override {
        return Call("rename", folder.Join(from), folder.Join(to),
                    [&] { return ForwardingFileSystem::RenameReplacing(folder, from, to); });
    }

    // (call, first path, second path or empty) -> the error to answer, or 0 for the real call.
    std::function<int(const std::string&, const std::string&, const std::string&)> answer;
    // Runs after a reservation, as another process could.
    std::function<void()> afterReserve;
    std::vector<std::string> calls;

  private:
    int Call(const std::string& name, const std::string& first, const std::string& second,
             const std::function<int()>& real) {
        calls.push_back(name + " " + BareName(first) +
                        (second.empty() ? "" : ">" + BareName(second)));
        if (answer) {
            if (const int error = answer(name, first, second)) {
                return error;
            }
        }
        return real();
    }
};

// The rename as a run does it: both names in the folder held open.
int RenameIn(Answering& fs, const TempDir& dir, const std::string& from, const std::string& to) {
    const FolderHandle folder(fs, dir.Path());
    return RenameNoReplace(fs, folder, from, to);
}

// Answers `error` to every call of one kind.
auto Refuse(const std::string& call, int error) {
    return [call, error](const std::string& name, const std::string&, const std::string&) {
        return name == call ? error : 0;
    };
}

// Answers two kinds of call.
auto RefuseBoth(const std::string& first, int firstError, const std::string& second,
                int secondError) {
    return [=](const std::string& name, const std::string&, const std::string&) {
        return name == first ? firstError : name == second ? secondError : 0;
    };
}

TEST(NoReplaceRename, EachStepOnlyWhereTheFileSystemRefusesTheOneBefore) {
    using Answer = std::function<int(const std::string&, const std::string&, const std::string&)>;
    struct Case {
        const char* label;
        const char* to; // "b" is another file's name, "n" a free one
        Answer answer;
        int result;
        std::vector<std::string> calls;
        std::set<std::string> namesAfter;
    };
    const std::set<std::string> renamed{"n", "b"};
    const std::set<std::string> unchanged{"a", "b"};
    const Case cases[] = {
        {"the flag works", "n", nullptr, 0, {"flag a>n"}, renamed},
        {"the flag finds the name taken", "b", nullptr, EEXIST, {"flag a>b"}, unchanged},
        {"the flag fails for another reason: that is the answer",
         "n",
         Refuse("flag", EACCES),
         EACCES,
         {"flag a>n"},
         unchanged},
        {"flag refused (FUSE): link + unlink",
         "n",
         Refuse("flag", EINVAL),
         0,
         {"flag a>n", "link a>n", "unlink a"},
         renamed},
        {"flag refused, the name taken: the link finds it",
         "b",
         Refuse("flag", EINVAL),
         EEXIST,
         {"flag a>b", "link a>b"},
         unchanged},
        {"flag refused, the old name cannot go: the new link goes again",
         "n",
         [](const std::string& name, const std::string& first, const std::string&) {
             return name == "flag"                               ? EINVAL
                    : name == "unlink" && BareName(first) == "a" ? EACCES
                                                                 : 0;
         },
         EACCES,
         {"flag a>n", "link a>n", "unlink a", "unlink n"},
         unchanged},
        {"flag refused, the link fails for another reason: that is the answer",
         "n",
         RefuseBoth("flag", ENOSYS, "link", EROFS),
         EROFS,
         {"flag a>n", "link a>n"},
         unchanged},
        {"flag and links refused (exFAT through FUSE): renamed onto a reservation",
         "n",
         RefuseBoth("flag", EINVAL, "link", EPERM),
         0,
         {"flag a>n", "link a>n", "reserve n", "rename a>n"},
         renamed},
        {"flag and links refused, the name taken: the reservation finds it",
         "b",
         RefuseBoth("flag", ENOTSUP, "link", EPERM),
         EEXIST,
         {"flag a>b", "link a>b", "reserve b"},
         unchanged},
        {"flag and links refused, the rename fails: the reservation goes again",
         "n",
         [](const std::string& name, const std::string&, const std::string&) {
             return name == "flag"     ? EINVAL
                    : name == "link"   ? EPERM
                    : name == "rename" ? EACCES
                                       : 0;
         },
         EACCES,
         {"flag a>n", "link a>n", "reserve n", "rename a>n", "unlink n"},
         unchanged},
        {"a file system that never renames onto a file: its own rename does the job",
         "n",
         [](const std::string& name, const std::string&, const std::string& second) {
             if (name == "rename") {
                 struct stat st {};
                 return ::lstat(second.c_str(), &st) == 0 ? EEXIST : 0;
             }
             return name == "flag" ? EINVAL : name == "link" ? EPERM : 0;
         },
         0,
         {"flag a>n", "link a>n", "reserve n", "rename a>n", "unlink n", "rename a>n"},
         renamed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir dir;
        dir.Touch("a", "moved");
        dir.Touch("b", "bystander");
        Answering fs;
        fs.answer = c.answer;
        EXPECT_EQ(RenameIn(fs, dir, "a", c.to), c.result);
        EXPECT_EQ(fs.calls, c.calls);
        EXPECT_EQ(dir.Names(), c.namesAfter);
        EXPECT_EQ(dir.Read("b"), "bystander");
        EXPECT_EQ(dir.Read(c.result == 0 ? c.to : "a"), "moved");
    }
}

// Another process takes the reserved name between the reservation and the rename: its
// file stays, under that name and with its content, and so does ours.
TEST(NoReplaceRename, AReservationSomeoneElseReplacedIsTheirs) {
    TempDir dir;
    dir.Touch("a", "moved");
    dir.Touch("theirs", "their content");
    Answering fs;
    fs.answer = RefuseBoth("flag", EINVAL, "link", EPERM);
    fs.afterReserve = [&] {
        ASSERT_EQ(::rename((dir / "theirs").c_str(), (dir / "n").c_str()), 0);
    };

    EXPECT_EQ(RenameIn(fs, dir, "a", "n"), EEXIST);
    EXPECT_EQ(dir.Names(), (std::set<std::string>{"a", "n"}));
    EXPECT_EQ(dir.Read("a"), "moved");
    EXPECT_EQ(dir.Read("n"), "their content");
    EXPECT_EQ(fs.calls, (std::vector<std::string>{"flag a>n", "link a>n", "reserve n"}));
}

// A dangling link under the new name counts as taken: the reservation neither follows it
// nor creates its target.
TEST(NoReplaceRename, AReservationNeverFollowsALink) {
    TempDir dir;
    dir.Touch("a", "moved");
    ASSERT_EQ(::symlink((dir / "target").c_str(), (dir / "n").c_str()), 0);
    Answering fs;
    fs.answer = RefuseBoth("flag", EINVAL, "link", EPERM);

    EXPECT_EQ(RenameIn(fs, dir, "a", "n"), EEXIST);
    EXPECT_EQ(dir.Names(), (std::set<std::string>{"a", "n"}));
}

// Several files renamed in one run of one folder: a step the file system refused is not
// asked again once the next step has renamed a file; a refusal that might be the file's own
// (its new name was taken, the file is a folder) is asked again for the next file.
TEST(NoReplaceRename, ARunRemembersTheStepsItsFolderRefused) {
    using Answer = std::function<int(const std::string&, const std::string&, const std::string&)>;
    struct Case {
        const char* label;
        Answer answer;
        std::vector<std::string> calls;
    };
    const Answer flagRefused = Refuse("flag", EINVAL);
    const Answer bothRefused = RefuseBoth("flag", ENOSYS, "link", EPERM);
    const Case cases[] = {
        {"the flag works: nothing else is ever asked",
         nullptr,
         {"flag a>na", "flag b>taken", "flag c>nc", "flag d>nd"}},
        {"flag refused: link + unlink from the first renamed file on",
         flagRefused,
         {"flag a>na", "link a>na", "unlink a", "link b>taken", "link c>nc", "unlink c",
          "link d>nd", "unlink d"}},
        {"flag and links refused: straight to the reservation",
         bothRefused,
         {"flag a>na", "link a>na", "reserve na", "rename a>na", "reserve taken", "reserve nc",
          "rename c>nc", "reserve nd", "rename d>nd"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir dir;
        for (const char* name : {"a", "b", "c", "d", "taken"}) {
            dir.Touch(name, name);
        }
        Answering fs;
        fs.answer = c.answer;
        const FolderHandle folder(fs, dir.Path());
        RefusedSteps refused;
        EXPECT_EQ(RenameNoReplace(fs, folder, "a", "na", refused), 0);
        EXPECT_EQ(RenameNoReplace(fs, folder, "b", "taken", refused), EEXIST);
        EXPECT_EQ(RenameNoReplace(fs, folder, "c", "nc", refused), 0);
        EXPECT_EQ(RenameNoReplace(fs, folder, "d", "nd", refused), 0);
        EXPECT_EQ(fs.calls, c.calls);
        EXPECT_EQ(dir.Names(), (std::set<std::string>{"b", "na", "nc", "nd", "taken"}));
        EXPECT_EQ(dir.Read("taken"), "taken");
        EXPECT_EQ(dir.Read("nc"), "c");
    }
}

TEST(NoReplaceRename, ARefusalThatMayBeTheFilesOwnIsAskedAgain) {
    struct Case {
        const char* label;
        int linkAnswer; // 0: the real link
        std::vector<std::string> calls;
    };
    // The first file's new name is taken, the second is a folder (which no file system
    // links); only the third file's rename shows what the file system refuses.
    const Case cases[] = {
        {"links work",
         0,
         {"flag a>taken", "link a>taken", "flag sub>nsub", "link sub>nsub", "reserve nsub",
          "rename sub>nsub", "unlink nsub", "flag c>nc", "link c>nc", "unlink c", "link d>nd",
          "unlink d"}},
        {"links refused",
         EPERM,
         {"flag a>taken", "link a>taken", "reserve taken", "flag sub>nsub", "link sub>nsub",
          "reserve nsub", "rename sub>nsub", "unlink nsub", "flag c>nc", "link c>nc", "reserve nc",
          "rename c>nc", "reserve nd", "rename d>nd"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir dir;
        for (const char* name : {"a", "c", "d", "taken"}) {
            dir.Touch(name, name);
        }
        dir.MakeFolder("sub");
        Answering fs;
        fs.answer = RefuseBoth("flag", EINVAL, "link", c.linkAnswer);
        const FolderHandle folder(fs, dir.Path());
        RefusedSteps refused;
        EXPECT_EQ(RenameNoReplace(fs, folder, "a", "taken", refused), EEXIST);
        EXPECT_NE(RenameNoReplace(fs, folder, "sub", "nsub", refused), 0);
        EXPECT_EQ(RenameNoReplace(fs, folder, "c", "nc", refused), 0);
        EXPECT_EQ(RenameNoReplace(fs, folder, "d", "nd", refused), 0);
        EXPECT_EQ(fs.calls, c.calls);
        EXPECT_EQ(dir.Names(), (std::set<std::string>{"a", "nc", "nd", "sub", "taken"}));
    }
}

TEST(NoReplaceRename, OnlyTheAnswersOfAMissingCallCountAsNotOffered) {
    for (const int error : {EINVAL, ENOSYS, ENOTSUP, EOPNOTSUPP}) {
        EXPECT_TRUE(NotOffered(error)) << error;
    }
    for (const int error : {0, EIO, ENOSPC, EACCES, EPERM, EROFS, EEXIST, EDQUOT}) {
        EXPECT_FALSE(NotOffered(error)) << error;
    }
}

} // namespace
