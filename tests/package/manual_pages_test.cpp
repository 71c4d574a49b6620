// The manual pages as man shows them: no German word is split by groff's English hyphenation
// rules at any terminal width, and each page points to the other one.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace {

constexpr int kWaitMs = 30000; // a bound against hanging, not a speed check

struct Page {
    const char* path;      // as the build makes it
    const char* seeAlsoOf; // the other program's page, as SEE ALSO names it
};
const Page kPages[] = {
    {MORVELAN_MANPAGE, "morvelan-cli(1)"},
    {MORVELAN_CLI_MANPAGE, "morvelan(1)"},
};

// The page as man renders it for a terminal `width` columns wide, in plain text.
QString Rendered(const char* path, int width) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    env.insert(QStringLiteral("MANWIDTH"), QString::number(width));
    env.remove(QStringLiteral("MAN_KEEP_FORMATTING"));
    QProcess man;
    man.setProcessEnvironment(env);
    man.start(QStringLiteral("man"), {QStringLiteral("-l"), QString::fromUtf8(path)});
    if (!man.waitForFinished(kWaitMs) || man.exitCode() != 0) {
        ADD_FAILURE() << "man failed on " << path << ": "
                      << man.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(man.readAllStandardOutput());
}

class ManualPages : public testing::Test {
  protected:
    void SetUp() override {
        if (QStandardPaths::findExecutable(QStringLiteral("man")).isEmpty()) {
            GTEST_SKIP() << "man is not installed";
        }
    }
};

// groff marks a break it made inside a word with U+2010; a hyphen the text itself has (as in
// "Dateinamen-Editor") ends its line as a plain '-'.
TEST_F(ManualPages, NoWordIsHyphenatedAtAnyWidth) {
    const QChar hyphenationMark(0x2010);
    for (const Page& page : kPages) {
        for (const int width : {40, 52, 66, 80, 100}) {
            SCOPED_TRACE(std::string(page.path) + " at " + std::to_string(width));
            const QString text = Rendered(page.path, width);
            ASSERT_FALSE(text.isEmpty());
            for (const QString& line : text.split(QLatin1Char('\n'))) {
                EXPECT_FALSE(line.endsWith(hyphenationMark)) << line.toStdString();
            }
        }
    }
}

TEST_F(ManualPages, EachPointsToTheOtherUnderSeeAlso) {
    for (const Page& page : kPages) {
        SCOPED_TRACE(page.path);
        const QString text = Rendered(page.path, 80);
        const qsizetype seeAlso = text.indexOf(QStringLiteral("\nSIEHE AUCH\n"));
        ASSERT_GE(seeAlso, 0);
        // The section ends at the first empty line.
        const QString section = text.mid(seeAlso).section(QStringLiteral("\n\n"), 0, 0);
        EXPECT_TRUE(section.contains(QString::fromUtf8(page.seeAlsoOf))) << section.toStdString();
    }
}

} // namespace
