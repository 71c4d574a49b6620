// The built program as a real process: a second start while one runs ends at once with
// code 0 and no output; once the first is gone, a new start runs.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include "support/instance_lock_probe.h"
#include "support/ui/eventually.h"

namespace {

const char* const kProgram = MORVELAN_PROGRAM;
constexpr int kGenerousWaitMs = 10000; // a bound against hanging, not a speed check

class SingleInstanceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(runtime.isValid());
        QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ExeOwner);
    }

    void Start(QProcess& process, const QStringList& arguments = {}) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("XDG_RUNTIME_DIR", runtime.path());
        process.setProcessEnvironment(env);
        process.start(QString::fromUtf8(kProgram), arguments);
        ASSERT_TRUE(process.waitForStarted(kGenerousWaitMs));
    }

    // True while some process holds the lock file.
    bool LockHeld() const { return InstanceLockHeld(runtime.path()); }

    void Stop(QProcess& process) {
        process.kill();
        process.waitForFinished(kGenerousWaitMs);
    }

    QTemporaryDir runtime;
};

TEST_F(SingleInstanceTest, SecondStartEndsSilentlyAndANewStartRunsOnceTheFirstIsGone) {
    QProcess first;
    Start(first);
    ASSERT_EVENTUALLY_WITHIN(LockHeld(), kGenerousWaitMs);

    QProcess second;
    Start(second);
    ASSERT_TRUE(second.waitForFinished(kGenerousWaitMs));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(second.readAllStandardOutput().isEmpty());
    EXPECT_TRUE(second.readAllStandardError().isEmpty());
    EXPECT_EQ(first.state(), QProcess::Running);

    Stop(first);
    EXPECT_FALSE(LockHeld());

    QProcess third;
    Start(third);
    ASSERT_EVENTUALLY_WITHIN(LockHeld(), kGenerousWaitMs);
    // It stays up as the running instance instead of ending like a second start.
    EXPECT_FALSE(third.waitForFinished(500));
    EXPECT_EQ(third.state(), QProcess::Running);
    Stop(third);
}

// The program takes no arguments: not even the toolkit's own options change what it does.
TEST_F(SingleInstanceTest, ArgumentsAreIgnored) {
    QProcess program;
    Start(program, {"-platform", "no-such-platform", "datei.txt"});
    ASSERT_EVENTUALLY_WITHIN(LockHeld() || program.state() != QProcess::Running, kGenerousWaitMs);
    EXPECT_EQ(program.state(), QProcess::Running);
    EXPECT_TRUE(LockHeld());
    Stop(program);
}

} // namespace
