// Fields that show bidirectional controls as markers: positions between the shown and the
// real text, and edits of the shown text carried over into the real one.
#include <QLineEdit>
#include <gtest/gtest.h>

#include "ui/shared/shown_text_field.h"

namespace {

const QChar kRlo(0x202E);
// "ab" + RLO + "cd": shown as "ab<U+202E>cd", the marker at shown units 2 to 10.
QString Real() {
    return QStringLiteral("ab") + kRlo + QStringLiteral("cd");
}

TEST(ShownTextMap, MapsPositionsAroundAMarker) {
    const ShownTextMap map(Real());
    ASSERT_EQ(map.Shown(), QStringLiteral("ab<U+202E>cd"));
    const struct {
        int shown;
        int before;
        int after;
    } cases[] = {{0, 0, 0}, {2, 2, 2}, {3, 2, 3}, {9, 2, 3}, {10, 3, 3}, {11, 4, 4}, {12, 5, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(map.RealPositionBefore(c.shown), c.before);
        EXPECT_EQ(map.RealPositionAfter(c.shown), c.after);
    }
    EXPECT_EQ(map.ShownPosition(3), 10);
    EXPECT_EQ(map.ShownPosition(5), 12);
}

TEST(ShownTextMap, EditsOfTheShownTextReachTheRealText) {
    const ShownTextMap map(Real());
    const struct {
        const char* what;
        QString edited;
        QString real;
        int caret;
    } cases[] = {
        {"typed at the end", QStringLiteral("ab<U+202E>cdX"), Real() + QLatin1Char('X'), 6},
        {"typed before the marker", QStringLiteral("aXb<U+202E>cd"),
         QStringLiteral("aXb") + kRlo + QStringLiteral("cd"), 2},
        {"the last character of the marker deleted", QStringLiteral("ab<U+202Ecd"),
         QStringLiteral("abcd"), 2},
        {"typed inside the marker", QStringLiteral("ab<U+2X02E>cd"),
         QStringLiteral("ab") + kRlo + QStringLiteral("Xcd"), 4},
        {"the marker text typed by hand stays text", QStringLiteral("ab<U+202E>cd<U+202E>"),
         Real() + QStringLiteral("<U+202E>"), 13},
        {"a control pasted", QStringLiteral("ab<U+202E>c") + QChar(0x2066) + QStringLiteral("d"),
         QStringLiteral("ab") + kRlo + QStringLiteral("c") + QChar(0x2066) + QStringLiteral("d"),
         5},
        {"everything replaced", QStringLiteral("neu"), QStringLiteral("neu"), 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto [real, caret] = map.RealAfterEdit(c.edited);
        EXPECT_EQ(real, c.real);
        EXPECT_EQ(caret, c.caret);
    }
}

TEST(ShownTextField, ShowsMarkersAndKeepsTheRealTextThroughTypingAndWrites) {
    QLineEdit field;
    auto* keeper = new ShownTextField(&field);
    keeper->SetRealText(Real());
    EXPECT_EQ(field.text(), QStringLiteral("ab<U+202E>cd"));
    EXPECT_EQ(keeper->RealText(), Real());

    // Backspace right behind the marker takes the whole control; the field shows the rest.
    field.setCursorPosition(10);
    field.backspace();
    EXPECT_EQ(keeper->RealText(), QStringLiteral("abcd"));
    EXPECT_EQ(field.text(), QStringLiteral("abcd"));
    EXPECT_EQ(field.cursorPosition(), 2);

    // A text written by the program is taken as it is, its controls shown.
    field.setText(QStringLiteral("x") + kRlo);
    EXPECT_EQ(keeper->RealText(), QStringLiteral("x") + kRlo);
    EXPECT_EQ(field.text(), QStringLiteral("x<U+202E>"));

    // A selection over part of a marker stands for the whole control.
    keeper->SetRealText(Real());
    EXPECT_EQ(keeper->RealSelection(4, 11), std::make_pair(2, 4));
    EXPECT_EQ(ShownTextField::Of(&field), keeper);
}

} // namespace
