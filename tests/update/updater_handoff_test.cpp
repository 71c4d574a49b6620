// The hand-off at close: the updater is started with the program's path only while it
// still matches the signature kept beside it.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <sys/stat.h>

#include "support/temp_dir.h"
#include "support/update/minisign_signer.h"
#include "support/update/recording_updater.h"
#include "update/update_files.h"
#include "update/updater_handoff.h"

namespace {
// A signature for the updater, as the publishing script makes it.
std::string SignUpdater(const TestSigningKey& key, const std::string& content) {
    // The flag is true here; the "legacy signature" case signs with false and must be refused. The
    // trusted comment names Updater.exe, the updater's own file name.
    return key.Sign(content, true, ReleaseComment("Updater.exe", "2.2.1.2"));
}

// Waits until the started updater has written its record (or ten seconds have passed).
bool WaitFor(const TempDir& dir, const std::string& name) {
    // The updater is a separate process that writes its record on its own schedule, so this polls
    // every 20 ms. The final Has check also counts a record that appears just as the deadline
    // passes.
    const QDeadlineTimer deadline(10000);
    while (!dir.Has(name) && !deadline.hasExpired()) {
        QThread::msleep(20);
    }
    return dir.Has(name);
}
} // namespace

TEST(UpdaterHandoff, StartsTheVerifiedUpdaterWithTheProgramPath) {
    TempDir dir;
    const TestSigningKey key;
    // The program path contains a space, and the record must hold it unchanged, so it has to reach
    // the updater as a single argument.
    const std::string program = dir.Touch("Mein Programm", "program");
    dir.Touch("Updater.exe", kRecordingUpdater);
    dir.Touch("Updater.exe.minisig", SignUpdater(key, kRecordingUpdater));
    UpdateFiles files;

    EXPECT_TRUE(StartVerifiedUpdater(program, key.PublicKeyLine(), files));
    ASSERT_TRUE(WaitFor(dir, "started"));
    EXPECT_EQ(dir.Read("started"), program + "\n");
    // Every refusal case below checks that Updater.exe stays non-executable, so the execute
    // permission is given only after the signature has checked out.
    EXPECT_TRUE(Executable(dir / "Updater.exe"));
}

TEST(UpdaterHandoff, StartsNothingThatDoesNotVerify) {
    const TestSigningKey key;
    const TestSigningKey stranger;
    struct Case {
        const char* name;
        std::string updater;
        std::string signature; // empty: none kept
        std::string publicKey;
    };
    std::string changed = kRecordingUpdater;
    // Changing one byte after signing the original content stands for a file replaced between
    // signing and start.
    changed[3] = 'X';
    // Each case breaks one requirement: matching content, a kept signature, the built-in key, a
    // non-empty key, the signed file name, or the non-legacy signature form.
    const std::vector<Case> cases = {
        {"changed after the check", changed, SignUpdater(key, kRecordingUpdater),
         key.PublicKeyLine()},
        {"no kept signature", kRecordingUpdater, "", key.PublicKeyLine()},
        {"another key", kRecordingUpdater, SignUpdater(stranger, kRecordingUpdater),
         key.PublicKeyLine()},
        {"no key built in", kRecordingUpdater, SignUpdater(key, kRecordingUpdater), ""},
        {"signed as another file", kRecordingUpdater,
         key.Sign(kRecordingUpdater, true, ReleaseComment("Selvokari.exe", "2.2.1.2")),
         key.PublicKeyLine()},
        {"legacy signature", kRecordingUpdater,
         key.Sign(kRecordingUpdater, false, ReleaseComment("Updater.exe", "2.2.1.2")),
         key.PublicKeyLine()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh directory per case keeps a file left by one case from affecting the next.
        TempDir dir;
        const std::string program = dir.Touch("morvelan", "program");
        dir.Touch("Updater.exe", c.updater);
        // An empty signature in a case means no .minisig file is written at all.
        if (!c.signature.empty()) {
            dir.Touch("Updater.exe.minisig", c.signature);
        }
        UpdateFiles files;
        EXPECT_FALSE(StartVerifiedUpdater(program, c.publicKey, files));
        EXPECT_FALSE(Executable(dir / "Updater.exe"));
    }
}
