// The desktop matches the program's windows to its menu entry: the entry's StartupWMClass is
// the class the running program gives its X11 window, and the entry's name is the app id the
// program gives itself (Wayland's app id is the desktop file name).
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "app/program_identity.h"

namespace {

const char* const kProgram = MORVELAN_PROGRAM;
const char* const kDesktopEntry = MORVELAN_DESKTOP_ENTRY;
constexpr int kGenerousWaitMs = 60000; // a bound against hanging, not a speed check

// The value of one key of the desktop entry's main group.
QString EntryValue(const QString& key) {
    QFile entry(QString::fromUtf8(kDesktopEntry));
    if (!entry.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return {};
    }
    const QString prefix = key + QLatin1Char('=');
    for (const QString& line : QString::fromUtf8(entry.readAll()).split(QLatin1Char('\n'))) {
        if (line.startsWith(prefix)) {
            return line.mid(prefix.size());
        }
    }
    return {};
}

TEST(WindowMatchingTest, AppIdIsTheDesktopEntrysName) {
    const QString savedName = QGuiApplication::applicationName();
    const QString savedEntry = QGuiApplication::desktopFileName();
    SetProgramIdentity();
    const QString appId = QGuiApplication::desktopFileName();
    const QString applicationName = QGuiApplication::applicationName();
    QGuiApplication::setApplicationName(savedName);
    QGuiApplication::setDesktopFileName(savedEntry);

    EXPECT_EQ((appId + QStringLiteral(".desktop")).toStdString(),
              QFileInfo(kDesktopEntry).fileName().toStdString());
    // Qt names the X11 window class after the application.
    EXPECT_EQ(applicationName.toStdString(),
              EntryValue(QStringLiteral("StartupWMClass")).toStdString());
}

// The real program on a virtual X11 screen: the class of its main window, as a window
// manager reads it, is the entry's StartupWMClass, letter case included.
TEST(WindowMatchingTest, X11WindowClassIsTheEntrysStartupWMClass) {
    for (const char* tool : {"Xvfb", "xdotool", "xprop"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
            GTEST_SKIP() << tool << " is not installed";
        }
    }
    const QString wanted = EntryValue(QStringLiteral("StartupWMClass"));
    ASSERT_FALSE(wanted.isEmpty()) << "the desktop entry names no StartupWMClass";

    QTemporaryDir runtime;
    QTemporaryDir config;
    QFile::setPermissions(runtime.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("XDG_RUNTIME_DIR", runtime.path());
    env.insert("XDG_CONFIG_HOME", config.path());
    // Under AddressSanitizer the display's keyboard library copies length-bounded names with
    // strndup, which the strict string checks take for an overflow; they stay off for the
    // program on a real display.
    if (env.contains("ASAN_OPTIONS")) {
        env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS")
                                       .replace(QStringLiteral("strict_string_checks=1"),
                                                QStringLiteral("strict_string_checks=0")));
    }
    // Starts a virtual screen, which picks a free display itself and names it only once it
    // takes connections (so no other test's screen and no slow start can come between),
    // then the program; waits for its main window and prints that window's WM_CLASS.
    const QString script = QStringLiteral(R"sh(
        Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$2" 2>/dev/null & server=$!
        for attempt in $(seq 600); do
          [ -s "$2" ] && break
          kill -0 "$server" 2>/dev/null || break
          sleep 0.1
        done
        if [ ! -s "$2" ]; then
          echo "no virtual screen started"
          kill "$server" 2>/dev/null
          exit 0
        fi
        export DISPLAY=":$(cat "$2")"
        "$1" & program=$!
        window=""
        for attempt in $(seq 200); do
          window=$(xdotool search --onlyvisible --name Dateinamen-Editor 2>/dev/null | head -n 1)
          [ -n "$window" ] && break
          sleep 0.1
        done
        [ -n "$window" ] && xprop -id "$window" WM_CLASS
        kill "$program"
        wait "$program" 2>/dev/null
        kill "$server"
        wait "$server" 2>/dev/null
        true)sh");
    QProcess run;
    run.setProcessEnvironment(env);
    run.start(QStringLiteral("sh"),
              {QStringLiteral("-c"), script, QStringLiteral("sh"), QString::fromUtf8(kProgram),
               runtime.filePath(QStringLiteral("display"))});
    ASSERT_TRUE(run.waitForFinished(kGenerousWaitMs));
    const QString printed = QString::fromUtf8(run.readAllStandardOutput());
    if (printed.startsWith(QStringLiteral("no virtual screen started"))) {
        GTEST_SKIP() << "Xvfb could not start here: " << run.readAllStandardError().toStdString();
    }
    // WM_CLASS(STRING) = "instance", "class"
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral(R"re(WM_CLASS\(STRING\) = "([^"]*)", "([^"]*)")re"))
            .match(printed);
    ASSERT_TRUE(match.hasMatch()) << printed.toStdString()
                                  << run.readAllStandardError().toStdString();
    EXPECT_EQ(match.captured(2).toStdString(), wanted.toStdString());
}

} // namespace
