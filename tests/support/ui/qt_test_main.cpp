// Test main for the window tests: an offscreen application with a fixed locale and test
// paths, so no test touches the user's files or depends on the desktop.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLocale>
#include <QStandardPaths>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("LC_ALL", "C.UTF-8", 1);
    std::setlocale(LC_ALL, "C.UTF-8");
    QLocale::setDefault(QLocale::c());
    QStandardPaths::setTestModeEnabled(true);
    // The settings file is read from a folder of the tests' own, never the user's.
    std::string configHome =
        (std::filesystem::temp_directory_path() / "morvelan-config-XXXXXX").string();
    if (mkdtemp(configHome.data()) != nullptr) {
        setenv("XDG_CONFIG_HOME", configHome.c_str(), 1);
    }
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    std::error_code ignored;
    std::filesystem::remove_all(configHome, ignored);
    return result;
}
