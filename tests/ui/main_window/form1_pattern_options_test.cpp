// The option check boxes clicked with the mouse: fields switched and coloured, contradicting
// options unchecked through nested handler runs, numbering set up, the warning, capitals in
// the two case fields, and the direction banner.
#include <QElapsedTimer>

#include "pattern_fixture.h"

namespace {

const QColor kLightGreen(74, 255, 120);
const QColor kGreen(0, 128, 0);
const QColor kSilver(192, 192, 192);

const char* const kWarning =
    "      Suchwort ersetzen und \n\r      Zeichen ab Cursor  einfügen   \n\r"
    "      oder   löschen                \n\r kann unbeabsichtigte Namen ergeben ! ";

class OptionsTest : public PatternFixture {
  protected:
    QColor ToolTipYellow() const { return QApplication::palette().color(QPalette::ToolTipBase); }

    int Warnings() const {
        int count = 0;
        for (const auto& box : dialogs.boxes) {
            if (!box.generalError && box.text == QString::fromUtf8(kWarning)) {
                EXPECT_EQ(box.kind, BoxKind::Plain);
                EXPECT_EQ(box.buttons, BoxButtons::Ok);
                ++count;
            }
        }
        return count;
    }

    static int Count(const std::vector<std::string>& handlers, const char* name) {
        return static_cast<int>(std::count(handlers.begin(), handlers.end(), name));
    }
};

TEST_F(OptionsTest, EachOptionSwitchesAndColoursItsField) {
    struct Row {
        const char* option;
        QCheckBox* box;
        QLineEdit* field;
    };
    const Row rows[] = {
        {"insert", form->CheckBox2, form->Edit4},
        {"prefix", form->CheckBox3, form->Edit8},
        {"keyword", form->CheckBox1, form->Edit6},
        {"search word", form->CheckBox5, form->Edit9},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.option);
        ASSERT_FALSE(r.field->isEnabled());
        Click(r.box);
        EXPECT_TRUE(r.field->isEnabled());
        EXPECT_EQ(Background(r.field), kLightGreen);
        Type(r.field, "abc");
        Click(r.box);
        EXPECT_FALSE(r.field->isEnabled());
        EXPECT_EQ(Background(r.field), kSilver);
        EXPECT_EQ(Text(r.field), "");
    }
    // The replacement needs the search word: a click springs back while it is off.
    Click(form->CheckBox8);
    EXPECT_FALSE(form->CheckBox8->isChecked());
    EXPECT_FALSE(form->Edit10->isEnabled());
    EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(OptionsTest, ReplacingWithDeleteWarnsOnceAndGoesWithTheSearchWord) {
    ASSERT_TRUE(form->CheckBox7->isChecked());
    Click(form->CheckBox5);
    EXPECT_EQ(Background(form->Edit10), kGreen);
    EXPECT_FALSE(form->Edit10->isEnabled());
    Click(form->CheckBox8);
    EXPECT_EQ(Warnings(), 1);
    EXPECT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_TRUE(form->Edit10->isEnabled());
    EXPECT_EQ(Background(form->Edit10), kLightGreen);

    // Every later click on one of the six boxes warns again while both stay on.
    Click(form->CheckBox3);
    EXPECT_EQ(Warnings(), 2);
    // The delete box has a handler of its own, which never warns.
    Click(form->CheckBox7);
    Click(form->CheckBox3);
    EXPECT_EQ(Warnings(), 2); // replacing alone is harmless
    Click(form->CheckBox2);
    EXPECT_EQ(Warnings(), 3); // with insert it is not
    Click(form->CheckBox2);
    Click(form->CheckBox7);
    EXPECT_EQ(Warnings(), 3);

    Type(form->Edit9, "such");
    Type(form->Edit10, "ersatz");
    const auto& handlers = RecordHandlers();
    Click(form->CheckBox5);
    EXPECT_FALSE(form->CheckBox8->isChecked());
    EXPECT_FALSE(form->Edit9->isEnabled());
    EXPECT_FALSE(form->Edit10->isEnabled());
    EXPECT_EQ(Text(form->Edit9), "");
    EXPECT_EQ(Text(form->Edit10), "");
    EXPECT_EQ(Background(form->Edit10), kSilver);
    EXPECT_EQ(Count(handlers, "CheckBox2Click"), 2); // the click and the nested uncheck
    EXPECT_EQ(Warnings(), 3);
}

TEST_F(OptionsTest, NumberingUnchecksTheFourItExcludesWithoutAWarning) {
    Click(form->CheckBox2);
    Click(form->CheckBox1);
    Click(form->CheckBox5);
    Click(form->CheckBox8);
    Type(form->Edit4, "ins");
    Type(form->Edit6, "key");
    Type(form->Edit9, "such");
    Type(form->Edit10, "ersatz");
    form->Label5->setText(QStringLiteral("150"));
    form->Edit2->setText(QStringLiteral("3"));
    dialogs.boxes.clear();

    const auto& handlers = RecordHandlers();
    Click(form->CheckBox10);
    for (QCheckBox* box : {form->CheckBox7, form->CheckBox2, form->CheckBox1, form->CheckBox8}) {
        SCOPED_TRACE(box->objectName().toStdString());
        EXPECT_FALSE(box->isChecked());
    }
    EXPECT_TRUE(dialogs.boxes.empty());
    // Each unchecked box ran its handler, nested: the delete box its own.
    EXPECT_EQ(Count(handlers, "CheckBox7Click"), 1);
    EXPECT_EQ(Count(handlers, "CheckBox2Click"), 4);
    EXPECT_EQ(handlers.front(), "CheckBox2Click");
    EXPECT_EQ(handlers[1], "CheckBox7Click");

    for (QLineEdit* field : {form->Edit4, form->Edit6, form->Edit10}) {
        SCOPED_TRACE(field->objectName().toStdString());
        EXPECT_EQ(Text(field), "");
        EXPECT_FALSE(field->isEnabled());
        EXPECT_EQ(Background(field), kSilver);
    }
    EXPECT_EQ(Text(form->Edit9), "such"); // the search word may stay with numbering
    EXPECT_EQ(Background(form->Edit9), kLightGreen);
    EXPECT_EQ(Background(form->Edit8), kGreen);
    EXPECT_EQ(Background(form->Edit3), kSilver);
    EXPECT_TRUE(form->Edit3->isEnabled());
    EXPECT_TRUE(form->ComBoBox1->isEnabled());
    EXPECT_EQ(Background(form->ComBoBox1), kLightGreen);
    EXPECT_EQ(Background(form->Edit11), kLightGreen);
    EXPECT_EQ(Text(form->Edit2), "04");
    EXPECT_EQ(form->ComBoBox1->currentText().toStdString(), "000");

    // While numbering is on, a click on any of the four springs back.
    for (QCheckBox* box : {form->CheckBox7, form->CheckBox2, form->CheckBox1, form->CheckBox8}) {
        SCOPED_TRACE(box->objectName().toStdString());
        form->ComBoBox1->setEditText(QStringLiteral("XX"));
        Click(box);
        EXPECT_FALSE(box->isChecked());
        // The shared handler ran again and reset the fill pattern; the delete box did not.
        EXPECT_EQ(form->ComBoBox1->currentText().toStdString(),
                  box == form->CheckBox7 ? "XX" : "000");
    }
    EXPECT_TRUE(dialogs.boxes.empty());

    // Switching numbering off restores none of them and keeps Edit2 and the pattern.
    form->Edit2->setText(QStringLiteral("7"));
    Click(form->CheckBox10);
    EXPECT_FALSE(form->CheckBox7->isChecked());
    EXPECT_FALSE(form->ComBoBox1->isEnabled());
    EXPECT_EQ(Background(form->ComBoBox1), kSilver);
    EXPECT_EQ(Background(form->Edit11), kSilver);
    EXPECT_TRUE(form->Edit11->isEnabled());
    EXPECT_EQ(Background(form->Edit10), kGreen); // search word on, numbering off
    EXPECT_EQ(Text(form->Edit2), "7");
    EXPECT_EQ(form->ComBoBox1->currentText().toStdString(), "000");
}

TEST_F(OptionsTest, NumberingKeepsALargerSkipCountAndZeroFilesGiveOneZero) {
    form->Edit2->setText(QStringLiteral("12"));
    Click(form->CheckBox10);
    EXPECT_EQ(Text(form->Edit2), "12");
    EXPECT_EQ(form->ComBoBox1->currentText().toStdString(), "0");
    EXPECT_EQ(Background(form->Edit9), kGreen);   // search word off during numbering
    EXPECT_EQ(Background(form->Edit10), kSilver); // numbering on
}

TEST_F(OptionsTest, SkipCountThatIsNoNumberStopsTheNumberingSetUp) {
    form->Edit2->setText(QStringLiteral("1a2"));
    Click(form->CheckBox10);
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_TRUE(dialogs.boxes[0].generalError);
    EXPECT_EQ(dialogs.boxes[0].text, QString::fromUtf8("'1a2' ist kein gültiger Integerwert"));
    // Coloured before the failure; the fill pattern and the corrections did not happen.
    EXPECT_EQ(Background(form->Edit9), kGreen);
    EXPECT_EQ(Background(form->Edit8), kGreen);
    EXPECT_EQ(form->ComBoBox1->currentText().toStdString(), "00");
    EXPECT_EQ(Text(form->Edit2), "1a2");
    EXPECT_FALSE(form->CheckBox7->isChecked()); // step 1 ran in full
}

TEST_F(OptionsTest, NestedRunsFailingAlikeShowOneErrorBox) {
    Click(form->CheckBox2);
    Click(form->CheckBox1);
    form->Edit2->setText(QStringLiteral("1a2"));
    dialogs.boxes.clear();
    // Numbering unchecks both; each nested run fails at the numbering set-up as well.
    Click(form->CheckBox10);
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_TRUE(dialogs.boxes[0].generalError);
    EXPECT_EQ(dialogs.boxes[0].text, QString::fromUtf8("'1a2' ist kein gültiger Integerwert"));
    EXPECT_FALSE(form->CheckBox2->isChecked());
    EXPECT_FALSE(form->CheckBox1->isChecked());
    EXPECT_TRUE(form->isEnabled());
}

TEST_F(OptionsTest, DeleteBoxColoursTheDeleteCount) {
    EXPECT_EQ(Background(form->Edit3), ToolTipYellow());
    Click(form->CheckBox7);
    EXPECT_EQ(Background(form->Edit3), kSilver);
    EXPECT_TRUE(form->Edit3->isEnabled());
    Click(form->CheckBox7);
    EXPECT_EQ(Background(form->Edit3), ToolTipYellow());

    auto& handlers = RecordHandlers();
    Click(form->CheckBox10);
    handlers.clear();
    Click(form->CheckBox7);
    EXPECT_FALSE(form->CheckBox7->isChecked());
    EXPECT_EQ(handlers, (std::vector<std::string>{"CheckBox7Click", "CheckBox7Click"}));
    EXPECT_EQ(Background(form->Edit3), kSilver);
}

TEST_F(OptionsTest, CaseBoxesMakeTheirFieldsTakeCapitals) {
    const struct {
        const char* what;
        QCheckBox* option;
        QCheckBox* caseBox;
        QLineEdit* field;
    } cases[] = {
        {"keyword", form->CheckBox1, form->CheckBox4, form->Edit6},
        {"search word", form->CheckBox5, form->CheckBox6, form->Edit9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Click(c.option);
        TypeText(c.field, "äb");
        Click(c.caseBox);
        EXPECT_EQ(Text(c.field), "ÄB"); // the present text, umlauts included
        TypeText(c.field, "cdö");
        EXPECT_EQ(Text(c.field), "ÄBCDÖ");
        PasteOverAll(c.field, "straße");
        EXPECT_EQ(Text(c.field), "STRAßE"); // one character for one
        EXPECT_TRUE(c.field->isEnabled());
        EXPECT_EQ(Background(c.field), kLightGreen);

        Click(c.caseBox);
        EXPECT_EQ(Text(c.field), "");
        Type(c.field, "klein");
        EXPECT_EQ(Text(c.field), "klein");
    }
}

TEST_F(OptionsTest, CapitalsReachThePreview) {
    Click(form->CheckBox1);
    Click(form->CheckBox4);
    MouseSelect(7, 11);
    Type(form->Edit6, "feld");
    EXPECT_EQ(Text(form->Edit6), "FELD");
    EXPECT_EQ(Text(form->Edit7), "MUSTER-.de"); // the keyword matches without case
}

TEST_F(OptionsTest, DirectionBannerShowsUntilTheFirstClicksCountdownEnds) {
    Click(form->CheckBox11);
    EXPECT_TRUE(form->Panel2->isVisible());
    EXPECT_EQ(form->Panel2->text().toStdString(), ">>> Überspingen von links");
    EXPECT_EQ(form->Label4->text().toStdString(), ">Überspring links");
    ASSERT_TRUE(form->Timer1->isActive());
    EXPECT_EQ(form->Timer1->interval(), 3000);

    // Let the countdown move on a few milliseconds, then click again.
    const int first = form->Timer1->remainingTime();
    QElapsedTimer spin;
    spin.start();
    while (form->Timer1->remainingTime() > first - 5 && spin.elapsed() < 1000) {
        QCoreApplication::processEvents();
    }
    const int beforeSecond = form->Timer1->remainingTime();
    Click(form->CheckBox11);
    EXPECT_EQ(form->Panel2->text().toStdString(), "Überspingen von rechts <<<");
    EXPECT_EQ(form->Label4->text().toStdString(), "Überspring rechts <");
    EXPECT_TRUE(form->Panel2->isVisible());
    ASSERT_TRUE(form->Timer1->isActive());
    EXPECT_LE(form->Timer1->remainingTime(), beforeSecond); // not started afresh

    // Neither click rewrote the skip count or the preview.
    EXPECT_EQ(Text(form->Edit2), "0");
    EXPECT_EQ(Text(form->Edit7), "TESTMUSTER");

    form->Timer1Timer();
    EXPECT_FALSE(form->Panel2->isVisible());
    EXPECT_FALSE(form->Timer1->isActive());
}

} // namespace
