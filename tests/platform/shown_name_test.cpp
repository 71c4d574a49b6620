// Names as shown: every bidirectional control appears as a visible marker, everything else
// (bytes that are not UTF-8 included) is shown as it is.
#include "platform/shown_name.h"

#include <gtest/gtest.h>

#include "platform/name_codec.h"

namespace {

TEST(ShownName, BidiControlsBecomeMarkersAndNothingElseChanges) {
    struct Case {
        const char* label;
        std::string bytes;
        QString shown;
    };
    const Case cases[] = {
        {"plain name", "Urlaub.jpg", QStringLiteral("Urlaub.jpg")},
        {"right-to-left override", "\xE2\x80\xAEtxt.exe", QStringLiteral("<U+202E>txt.exe")},
        {"every embedding, override and pop",
         "\xE2\x80\xAA\xE2\x80\xAB\xE2\x80\xAC\xE2\x80\xAD\xE2\x80\xAE",
         QStringLiteral("<U+202A><U+202B><U+202C><U+202D><U+202E>")},
        {"every isolate",
         "a\xE2\x81\xA6"
         "b\xE2\x81\xA7"
         "c\xE2\x81\xA8"
         "d\xE2\x81\xA9",
         QStringLiteral("a<U+2066>b<U+2067>c<U+2068>d<U+2069>")},
        {"marks", "\xE2\x80\x8E\xE2\x80\x8F\xD8\x9C", QStringLiteral("<U+200E><U+200F><U+061C>")},
        {"neighbours that reorder nothing", "\xE2\x80\x8D\xE2\x80\xAF\xE2\x81\xA5\xE2\x81\xAA",
         QString::fromUtf8("\xE2\x80\x8D\xE2\x80\xAF\xE2\x81\xA5\xE2\x81\xAA")},
        {"Hebrew letters stay", "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D.txt",
         QString::fromUtf8("\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D.txt")},
        {"an emoji stays", "\xF0\x9F\x98\x80\xE2\x80\xAE",
         QString::fromUtf8("\xF0\x9F\x98\x80") + QStringLiteral("<U+202E>")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(ShownName(c.bytes), c.shown);
        EXPECT_EQ(ToQString(ShownText(DecodeName(c.bytes))), c.shown);
    }
}

// Bytes that are not UTF-8 keep their stand-ins, so the shown text is the name as before.
TEST(ShownName, UndecodableBytesAreShownAsBefore) {
    const std::string bytes = "caf\xE9\xE2\x80\xAE\xFF";
    const QString shown = ShownName(bytes);
    EXPECT_EQ(shown,
              BytesToQString("caf\xE9") + QStringLiteral("<U+202E>") + BytesToQString("\xFF"));
    EXPECT_EQ(QStringToBytes(shown), "caf\xE9<U+202E>\xFF");
}

} // namespace
