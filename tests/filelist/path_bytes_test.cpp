// Recovering the real bytes of paths that Qt handed back as text.
#include "filelist/path_bytes.h"

#include <QFile>
#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace {

// What a Qt dialog gives back for a byte path.
QString AsQtShowsIt(const std::string& bytes) {
    // Two different byte paths can decode to the same QString here, which the second test asserts,
    // so the bytes cannot be recovered from the text alone.
    return QFile::decodeName(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

// Covers ASCII, valid UTF-8, Latin-1 bytes, a name that truly contains U+FFFD, and a Latin-1 file
// inside a Latin-1 folder. Each entry exists on disk, because the path is matched against real
// entries.
TEST(PathBytesTest, EveryPathComesBackAsTheBytesOfItsEntry) {
    TempDir dir;
    const std::string folder = dir.MakeFolder("Gr\xF6\xDF"
                                              "e"); // Latin-1 bytes
    const std::string plain = dir.Touch("plain.txt");
    const std::string umlaut = dir.Touch("\xC3\xA4pfel.txt"); // valid UTF-8
    const std::string latin1 = dir.Touch("f\xFCr.txt");
    const std::string literalReplacement = dir.Touch("x\xEF\xBF\xBD.txt"); // a real U+FFFD
    const std::string inOddFolder = folder + "d\xE9j\xE0.jpg";
    // This creates the file behind inOddFolder; the line that built inOddFolder only joined its
    // path.
    dir.Touch("Gr\xF6\xDF"
              "e/d\xE9j\xE0.jpg");

    const std::vector<std::string> paths = {plain, umlaut, latin1, literalReplacement, inOddFolder};
    QStringList shown;
    for (const std::string& p : paths) {
        shown << AsQtShowsIt(p);
    }
    EXPECT_EQ(PathBytesFromQt(shown), paths);
}

// Two entries that decode alike must each come back once. Their order between the two is not
// fixed, so the test compares sets.
TEST(PathBytesTest, EntriesThatQtShowsAlikeAreHandedOutOneEach) {
    TempDir dir;
    const std::string a = dir.Touch("n\xE4.txt");
    const std::string b = dir.Touch("n\xF6.txt");
    ASSERT_EQ(AsQtShowsIt(a), AsQtShowsIt(b));

    const std::vector<std::string> both = PathBytesFromQt({AsQtShowsIt(a), AsQtShowsIt(b)});
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ((std::set<std::string>{both[0], both[1]}), (std::set<std::string>{a, b}));
}

// When no entry matches, the expected result is the UTF-8 encoding of the text, as the UTF-8 bytes
// in the expectation show.
TEST(PathBytesTest, APathWithoutEntryIsEncodedAsQtWould) {
    TempDir dir;
    const QString missing = AsQtShowsIt(dir.Path()) + QStringLiteral("weg-\u00e4.txt");
    EXPECT_EQ(PathBytesFromQt({missing}),
              std::vector<std::string>{dir.Path() + "weg-\xC3\xA4.txt"});
}

} // namespace
