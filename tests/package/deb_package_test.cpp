// The Debian package as a user gets it: unpacked into a folder, its program starts, a second
// start ends at once with code 0, and its help item opens the manual unpacked beside it.
// Runs when MORVELAN_DEB names a built package (scripts/ci-package.sh); skipped otherwise.
#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "support/instance_lock_probe.h"
#include "support/ui/eventually.h"
#include "support/ui/form_fixture.h"
#include "support/ui/url_catcher.h"

namespace {

constexpr int kGenerousWaitMs = 20000; // a bound against hanging, not a speed check

class DebPackageTest : public FormFixture {
  protected:
    // Without a package, both tests are skipped here. dpkg-deb -x only extracts the files, without
    // installing, into a temporary folder, and bin points at its usr/bin.
    void SetUp() override {
        const QByteArray deb = qgetenv("MORVELAN_DEB");
        if (deb.isEmpty()) {
            GTEST_SKIP() << "MORVELAN_DEB names no package";
        }
        ASSERT_TRUE(unpacked.isValid());
        QProcess extract;
        extract.start(QStringLiteral("dpkg-deb"),
                      {QStringLiteral("-x"), QString::fromLocal8Bit(deb), unpacked.path()});
        ASSERT_TRUE(extract.waitForFinished(kGenerousWaitMs));
        // dpkg-deb's error output is attached to the failure message.
        ASSERT_EQ(extract.exitCode(), 0) << extract.readAllStandardError().toStdString();
        bin = unpacked.path() + QStringLiteral("/usr/bin");
    }

    // Lives as long as the fixture, so the extracted tree exists for the whole test body and is
    // removed afterwards.
    QTemporaryDir unpacked;
    QString bin;
};

TEST_F(DebPackageTest, UnpackedProgramStartsOnceAndASecondStartEndsAtOnce) {
    const QString program = bin + QStringLiteral("/morvelan");
    ASSERT_TRUE(QFileInfo(program).isExecutable());
    QTemporaryDir runtime;
    QTemporaryDir config;
    // Qt expects XDG_RUNTIME_DIR to be accessible by its owner only. The fresh runtime and config
    // folders keep the lock and settings apart from the user's real ones.
    QFile::setPermissions(runtime.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_RUNTIME_DIR", runtime.path());
    env.insert("XDG_CONFIG_HOME", config.path());

    QProcess first;
    first.setProcessEnvironment(env);
    first.start(program, {});
    ASSERT_TRUE(first.waitForStarted(kGenerousWaitMs));
    // The second start waits until the first holds the instance lock in the runtime folder, so the
    // two cannot race for it.
    ASSERT_EVENTUALLY_WITHIN(InstanceLockHeld(runtime.path()), kGenerousWaitMs);
    EXPECT_EQ(first.state(), QProcess::Running);

    QProcess second;
    second.setProcessEnvironment(env);
    second.start(program, {});
    ASSERT_TRUE(second.waitForFinished(kGenerousWaitMs));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    // The first instance must still be running after the second has ended with code 0.
    EXPECT_EQ(first.state(), QProcess::Running);

    // The first instance would otherwise outlive the test, so it is killed and reaped here.
    first.kill();
    first.waitForFinished(kGenerousWaitMs);
}

TEST_F(DebPackageTest, HelpOfTheUnpackedProgramOpensTheUnpackedManual) {
    // With programFolder set to the unpacked usr/bin, the help action is expected to find the
    // manual under the sibling usr/share/doc tree, as the expected path below shows.
    form->programFolder = bin;
    UrlCatcher catcher;
    // Catches file URLs instead of opening them, and is unset right after the trigger so no later
    // test is affected.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    form->HilfefrSelvokari1->trigger();
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));

    const QString manual =
        unpacked.path() + QStringLiteral("/usr/share/doc/morvelan/handbuch/index.html");
    ASSERT_TRUE(QFileInfo(manual).isFile());
    ASSERT_EQ(catcher.urls.size(), 1u);
    EXPECT_EQ(catcher.urls[0].toLocalFile(), manual);
    // No message box may appear, so finding and opening the manual raised no error.
    EXPECT_TRUE(dialogs.boxes.empty());
}

} // namespace
