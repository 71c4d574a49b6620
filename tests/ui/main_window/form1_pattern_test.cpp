// The pattern field driven by mouse and keys: selection to counts, the digit filter of the
// count fields, the one-line preview, the old/new display and the two numbering fields.
#include <QSignalSpy>

#include "engine/numbering.h"
#include "pattern_fixture.h"
#include "platform/name_codec.h"

namespace {

class PatternFieldTest : public PatternFixture {
  protected:
    // A mouse release over the pattern field or a key release in Edit8.
    void Release(bool byMouse) {
        if (byMouse) {
            MouseSelect(0, 0);
        } else {
            Type(form->Edit8, "k");
        }
    }
};

// --- Position update ---------------------------------------------------------------------

TEST_F(PatternFieldTest, MouseSelectionGivesDeleteAndSkipCountInBothDirections) {
    const struct {
        const char* what;
        int from, to;
        const char* deleteCount;
        const char* fromRight;
        const char* fromLeft;
    } cases[] = {
        {"selects 'Feld'", 7, 11, "4", "3", "7"},
        {"selects 'Feld' leftwards", 11, 7, "4", "3", "7"},
        {"clicks just before '.de'", 11, 11, "0", "3", "11"},
        {"clicks before the first character", 0, 0, "0", "14", "0"},
        {"selects the whole text", 0, 14, "14", "0", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(Text(form->Edit1), "MUSTER-Feld.de");
        ASSERT_FALSE(form->CheckBox11->isChecked());
        MouseSelect(c.from, c.to);
        EXPECT_EQ(Text(form->Edit3), c.deleteCount);
        EXPECT_EQ(Text(form->Edit2), c.fromRight);
        Click(form->CheckBox11);
        // The direction alone rewrites nothing; the next release does.
        EXPECT_EQ(Text(form->Edit2), c.fromRight);
        MouseSelect(c.from, c.to);
        EXPECT_EQ(Text(form->Edit3), c.deleteCount);
        EXPECT_EQ(Text(form->Edit2), c.fromLeft);
        Click(form->CheckBox11);
    }
}

TEST_F(PatternFieldTest, ReleaseElsewhereReadsTheSelectionThePatternFieldKept) {
    MouseSelect(7, 11);
    ReplaceAllByTyping(form->Edit2, "9");
    ReplaceAllByTyping(form->Edit3, "8");
    ASSERT_EQ(Text(form->Edit2), "9");

    // The list takes the focus; the pattern field keeps 'Feld' selected.
    ClickListRow(-1);
    EXPECT_EQ(form->Edit1->selectedText().toStdString(), "Feld");
    EXPECT_EQ(Text(form->Edit3), "4");
    EXPECT_EQ(Text(form->Edit2), "3");

    // A keyboard selection counts only at the next mouse release.
    form->Edit1->setFocus();
    form->Edit1->setCursorPosition(0);
    QTest::keyClick(form->Edit1, Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(Text(form->Edit3), "4");
    Click(form->CheckBox1); // enables Edit6, a release source
    QTest::mouseClick(form->Edit6, Qt::LeftButton);
    EXPECT_EQ(Text(form->Edit3), "14");
    EXPECT_EQ(Text(form->Edit2), "0");
}

TEST_F(PatternFieldTest, SelectionTheToolkitDropsElsewhereStillCounts) {
    MouseSelect(7, 11); // 'Feld'
    ClickListRow(-1);   // the list has the focus now

    // What the toolkit may do on its own while the field is not focused, e.g. when the
    // window is activated again after a message box.
    form->Edit1->deselect();
    form->Edit1->setCursorPosition(2);
    ClickListRow(-1);
    EXPECT_EQ(form->Edit1->selectedText().toStdString(), "Feld");
    EXPECT_EQ(Text(form->Edit3), "4");
    EXPECT_EQ(Text(form->Edit2), "3");

    // A click in the field itself is the user's: it sets a caret before the 'l' of 'Feld'.
    QTest::mouseClick(form->Edit1, Qt::LeftButton, {},
                      QPoint(XOf(form->Edit1, 10), form->Edit1->height() / 2));
    EXPECT_EQ(Text(form->Edit3), "0");
    EXPECT_EQ(Text(form->Edit2), "4");
}

TEST_F(PatternFieldTest, OptionFieldsRefreshOnlyWhileTheirOptionsAreOn) {
    MouseSelect(7, 11); // 'Feld': Edit3 "4", Edit2 "3"
    const auto stale = [this] {
        form->Edit3->setText(QStringLiteral("9"));
        form->Edit2->setText(QStringLiteral("8"));
        form->Edit7->setText(QStringLiteral("stale"));
    };
    QLineEdit* const fields[] = {form->Edit6, form->Edit9, form->Edit10};
    // Disabled, they take no mouse release.
    for (QLineEdit* field : fields) {
        SCOPED_TRACE(field->objectName().toStdString() + " off");
        stale();
        QTest::mouseClick(field, Qt::LeftButton);
        EXPECT_EQ(Text(form->Edit3), "9");
        EXPECT_EQ(Text(form->Edit7), "stale");
    }
    Click(form->CheckBox1);
    Click(form->CheckBox5);
    Click(form->CheckBox8);
    for (QLineEdit* field : fields) {
        SCOPED_TRACE(field->objectName().toStdString() + " on");
        ASSERT_TRUE(field->isEnabled());
        stale();
        QTest::mouseClick(field, Qt::LeftButton); // positions from the kept selection
        EXPECT_EQ(Text(form->Edit3), "4");
        EXPECT_EQ(Text(form->Edit2), "3");
        EXPECT_NE(Text(form->Edit7), "stale");
        form->Edit7->setText(QStringLiteral("stale"));
        QTest::keyClick(field, Qt::Key_End); // a key release previews, positions stay
        EXPECT_EQ(Text(form->Edit3), "4");
        EXPECT_NE(Text(form->Edit7), "stale");
    }
}

TEST_F(PatternFieldTest, CharactersOutsideTheBmpAndUndecodableBytesCountAsOne) {
    // a, U+1F600 (two UTF-16 units), b, the stand-in for byte E9, c.de: 8 characters
    form->Edit1->setText(BytesToQString("a\xF0\x9F\x98\x80"
                                        "b\xE9"
                                        "c.de"));
    MouseSelect(1, 5); // the emoji, 'b' and the byte
    EXPECT_EQ(Text(form->Edit3), "3");
    EXPECT_EQ(Text(form->Edit2), "4");
    // The preview keeps the raw byte intact where it is not deleted.
    MouseSelect(5, 5);
    EXPECT_EQ(QStringToBytes(form->Edit7->text()), std::string("a\xF0\x9F\x98\x80"
                                                               "b\xE9"
                                                               "c.de"));
    Click(form->CheckBox11);
    MouseSelect(9, 9); // the end, counted from the left
    EXPECT_EQ(Text(form->Edit2), "8");
}

TEST_F(PatternFieldTest, EmptyPatternFieldGivesZeros) {
    form->Edit1->clear();
    MouseSelect(0, 0);
    EXPECT_EQ(Text(form->Edit3), "0");
    EXPECT_EQ(Text(form->Edit2), "0");
}

// --- Digit filter --------------------------------------------------------------------------

TEST_F(PatternFieldTest, CountFieldsDropTrailingNonDigitsOneAtATime) {
    const struct {
        const char* what;
        void (*act)(QLineEdit*);
        std::vector<std::string> texts; // the text of every change run, in order
        const char* finalText;
        int caret;
    } cases[] = {
        {"a letter replaces the whole text",
         [](QLineEdit* f) { ReplaceAllByTyping(f, "x"); },
         {"x", "", "0"},
         "0",
         0},
        {"the whole text deleted",
         [](QLineEdit* f) {
             f->setFocus();
             QTest::keyClick(f, Qt::Key_A, Qt::ControlModifier);
             QTest::keyClick(f, Qt::Key_Backspace);
         },
         {"", "0"},
         "0",
         1},
        {"pasted with two trailing letters",
         [](QLineEdit* f) { PasteOverAll(f, "12ab"); },
         {"12ab", "12a", "12"},
         "12",
         2},
        {"a letter inside passes", [](QLineEdit* f) { PasteOverAll(f, "1a2"); }, {"1a2"}, "1a2", 3},
        {"a trailing non-BMP character",
         [](QLineEdit* f) { PasteOverAll(f, "7\U0001F600"); },
         {"7\U0001F600", "7"},
         "7",
         1},
    };
    for (QLineEdit* field : {form->Edit2, form->Edit3}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(field->objectName().toStdString() + ": " + c.what);
            field->setText(QStringLiteral("0"));
            // The text each run of the change handler starts from, nested runs included.
            std::vector<std::string> texts;
            form->handlerProbe = [&texts, field](std::string_view handler) {
                if (handler == "Edit2Change" || handler == "Edit3Change") {
                    texts.push_back(field->text().toStdString());
                }
            };
            c.act(field);
            form->handlerProbe = nullptr;
            EXPECT_EQ(texts, c.texts);
            EXPECT_EQ(Text(field), c.finalText);
            EXPECT_EQ(field->cursorPosition(), c.caret);
        }
    }
}

TEST_F(PatternFieldTest, DigitTypedAfterAReplacedZeroStandsInFront) {
    ReplaceAllByTyping(form->Edit2, "a");
    ASSERT_EQ(Text(form->Edit2), "0");
    QTest::keyClicks(form->Edit2, "5");
    EXPECT_EQ(Text(form->Edit2), "50");
}

// --- Quick preview ------------------------------------------------------------------------

TEST_F(PatternFieldTest, PreviewFollowsEveryKeyRelease) {
    MouseSelect(7, 11);
    ASSERT_EQ(Text(form->Edit3), "4");
    ASSERT_EQ(Text(form->Edit2), "3");
    EXPECT_EQ(Text(form->Edit7), "MUSTER-.de"); // the mouse release previews too
    Click(form->CheckBox2);
    ASSERT_TRUE(form->Edit4->isEnabled());

    std::vector<std::string> previews;
    QObject::connect(form->Edit7, &QLineEdit::textChanged,
                     [&previews](const QString& text) { previews.push_back(text.toStdString()); });
    Type(form->Edit4, "Name");
    EXPECT_EQ(previews, (std::vector<std::string>{"MUSTER-N.de", "MUSTER-Na.de", "MUSTER-Nam.de",
                                                  "MUSTER-Name.de"}));
    // Typing in the pattern field, or a click on an option, does not refresh it.
    Click(form->CheckBox7);
    form->Edit1->setFocus();
    QTest::keyClick(form->Edit1, Qt::Key_End);
    QTest::keyClicks(form->Edit1, "x");
    EXPECT_EQ(Text(form->Edit7), "MUSTER-Name.de");
    // A key release in the delete count field does.
    ReplaceAllByTyping(form->Edit3, "0");
    EXPECT_EQ(Text(form->Edit7), "MUSTER-Feld.Namedex");
}

TEST_F(PatternFieldTest, NoWholeNumberStopsThePreviewWithTheGeneralErrorBox) {
    MouseSelect(7, 11);
    const std::string before = Text(form->Edit7);
    // A letter before the last digit passes the digit filter; the key release fails.
    form->Edit3->setFocus();
    form->Edit3->setCursorPosition(0);
    QTest::keyClicks(form->Edit3, "a");
    ASSERT_EQ(Text(form->Edit3), "a4");
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_TRUE(dialogs.boxes[0].generalError);
    EXPECT_EQ(dialogs.boxes[0].text, QString::fromUtf8("'a4' ist kein gültiger Integerwert"));
    EXPECT_EQ(Text(form->Edit7), before);
    // The mouse release overwrites both counts first and cannot fail.
    const auto boxes = dialogs.boxes.size();
    MouseSelect(7, 11);
    EXPECT_EQ(dialogs.boxes.size(), boxes);
    EXPECT_EQ(Text(form->Edit3), "4");
}

TEST_F(PatternFieldTest, NumberingPreviewUsesTheStartNumberAndOnlyKeysResetIt) {
    form->Edit1->setText(QStringLiteral("Urlaub in Rom.jpg"));
    Click(form->CheckBox3);
    Type(form->Edit8, "Rom_");
    Click(form->CheckBox10);
    ASSERT_EQ(Text(form->Edit2), "04");
    form->ComBoBox1->setEditText(QStringLiteral("00"));
    form->Edit11->setText(QStringLiteral("7"));
    ASSERT_EQ(Text(form->Edit11), "7");

    MouseSelect(0, 0); // Edit2 becomes 17: the whole name follows the block
    EXPECT_EQ(Text(form->Edit7), "Rom_007Urlaub in Rom.jpg");
    EXPECT_EQ(Text(form->Edit11), "7");

    ReplaceAllByTyping(form->Edit2, "4");
    Type(form->Edit8, "x"); // key release: number 7, then Edit11 shows "1"
    EXPECT_EQ(Text(form->Edit7), "Rom_x007.jpg");
    EXPECT_EQ(Text(form->Edit11), "1");

    form->Edit11->clear(); // an empty start number previews number 0 and stays empty
    Type(form->Edit8, "y");
    EXPECT_EQ(Text(form->Edit7), "Rom_xy000.jpg");
    EXPECT_EQ(Text(form->Edit11), "");
}

TEST_F(PatternFieldTest, TooFewFillCharactersBeepAndTellWhichReleaseItWas) {
    form->Label5->setText(QStringLiteral("100"));
    Click(form->CheckBox3);
    Click(form->CheckBox10);
    ASSERT_EQ(form->ComBoBox1->currentText().toStdString(), "000"); // one per digit
    dialogs.boxes.clear();
    form->ListBox3->Clear();

    const struct {
        const char* what;
        bool byMouse;
        std::string_view text;
    } cases[] = {
        {"mouse", true,
         "Nummerieren !\n\rBitte mehr Füllzeichen eingeben\n\r die Dateianzahl ist zu gross "},
        {"key", false, "Bitte mehr Füllzeichen eingeben\n\r die Dateianzahl ist zu gross "},
    };
    int expectedBeeps = 0;
    int expectedLines = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        form->ComBoBox1->setEditText(QStringLiteral("00")); // enough for 100 files: silent
        Release(c.byMouse);
        EXPECT_EQ(pacer.beeps, expectedBeeps);
        EXPECT_TRUE(dialogs.boxes.empty());

        form->ComBoBox1->setEditText(QStringLiteral("0"));
        Release(c.byMouse);
        ++expectedBeeps;
        ++expectedLines;
        EXPECT_EQ(pacer.beeps, expectedBeeps);
        ASSERT_EQ(dialogs.boxes.size(), 1u);
        EXPECT_EQ(dialogs.boxes[0].kind, BoxKind::Information);
        EXPECT_EQ(dialogs.boxes[0].buttons, BoxButtons::Ok);
        EXPECT_EQ(dialogs.boxes[0].text, QString::fromUtf8(c.text));
        const std::vector<std::string> lines = ErrorLines();
        ASSERT_EQ(static_cast<int>(lines.size()), expectedLines);
        EXPECT_EQ(lines.back(), "Bitte mehr Füllzeichen eingeben");
        dialogs.boxes.clear();
    }
    // The preview goes on after the box.
    EXPECT_EQ(Text(form->Edit7), "kk01MUSTER-Feld.de");
}

// --- Old/new display ------------------------------------------------------------------------

class NameDisplayTest : public PatternFixture {
  protected:
    NameDisplayTest() {
        // Two files after a TEST: old name, new name.
        form->ListBox1->SetLines({"IMG_0001.jpg", "0001.jpg", "Urlaub.png", "Urlaub.png"});
    }
};

TEST_F(NameDisplayTest, EitherRowOfAPairShowsThePairAndTheClickedIndex) {
    const struct {
        int row;
        const char* oldName;
        const char* newName;
    } cases[] = {
        {0, "IMG_0001.jpg", "0001.jpg"},
        {1, "IMG_0001.jpg", "0001.jpg"},
        {3, "Urlaub.png", "Urlaub.png"},
        {2, "Urlaub.png", "Urlaub.png"},
    };
    MouseSelect(7, 11);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        ClickListRow(c.row);
        EXPECT_EQ(form->Label10->text().toStdString(), c.oldName);
        EXPECT_EQ(form->Label9->text().toStdString(), c.newName);
        EXPECT_EQ(form->Label3->text().toStdString(), std::to_string(c.row));
        // Without ">>" the pattern field and its counts stay.
        EXPECT_EQ(Text(form->Edit1), "MUSTER-Feld.de");
        EXPECT_EQ(Text(form->Edit3), "4");
        EXPECT_EQ(Text(form->Edit2), "3");
    }
}

TEST_F(NameDisplayTest, TransferCopiesTheOldNameAndTheReleaseCountsAnEmptySelection) {
    Click(form->CheckBox9);
    MouseSelect(7, 11);
    ClickListRow(1); // the new-name row
    EXPECT_EQ(Text(form->Edit1), "IMG_0001.jpg");
    EXPECT_EQ(form->Edit1->cursorPosition(), 0);
    EXPECT_EQ(Text(form->Edit3), "0");
    EXPECT_EQ(Text(form->Edit2), "12");
    EXPECT_EQ(Text(form->Edit7), "IMG_0001.jpg");

    Click(form->CheckBox11);
    ClickListRow(2);
    EXPECT_EQ(Text(form->Edit1), "Urlaub.png");
    EXPECT_EQ(Text(form->Edit2), "0");

    // Arrow keys show the pair and copy the name, but do not recompute the counts.
    ReplaceAllByTyping(form->Edit2, "6");
    form->ListBox1->setFocus();
    QTest::keyClick(form->ListBox1, Qt::Key_Up);
    EXPECT_EQ(form->Label3->text().toStdString(), "1");
    EXPECT_EQ(form->Label10->text().toStdString(), "IMG_0001.jpg");
    EXPECT_EQ(Text(form->Edit1), "IMG_0001.jpg");
    EXPECT_EQ(Text(form->Edit2), "6");
}

TEST_F(NameDisplayTest, LabelClickCopiesTheShownNameWithoutRecounting) {
    ClickListRow(0);
    MouseSelect(7, 11);
    QTest::mouseClick(form->Label10, Qt::LeftButton);
    EXPECT_EQ(Text(form->Edit1), "IMG_0001.jpg");
    EXPECT_FALSE(form->Edit1->hasSelectedText());
    EXPECT_EQ(form->Edit1->cursorPosition(), 0);
    EXPECT_EQ(Text(form->Edit3), "4");
    EXPECT_EQ(Text(form->Edit2), "3");

    form->Label10->clear();
    QTest::mouseClick(form->Label10, Qt::LeftButton);
    EXPECT_EQ(Text(form->Edit1), "");
}

TEST_F(NameDisplayTest, NamesAreShownAndCopiedExactly) {
    const std::string odd = "<b>x</b>\xE9.txt"; // markup and a byte that is no UTF-8
    form->ListBox1->SetLines({odd, ""});
    Click(form->CheckBox9);
    ClickListRow(0);
    EXPECT_EQ(form->Label10->textFormat(), Qt::PlainText);
    EXPECT_EQ(QStringToBytes(form->Label10->text()), odd);
    EXPECT_EQ(form->Label9->text(), QString());
    EXPECT_EQ(QStringToBytes(form->Edit1->text()), odd);
    EXPECT_EQ(Text(form->Edit2), "13"); // the byte is one character
}

// "<RLO>gpj.exe" would show as "exe.jpg": the list, the labels and the pattern field show
// the control as a marker, while the rows, the pattern field's name and the label's click
// keep the real name.
TEST_F(NameDisplayTest, CharactersThatReorderTextAreShownAsMarkers) {
    const std::string oldName = "\xE2\x80\xAEgpj.exe"; // U+202E
    const std::string newName = "a\xE2\x81\xA6"
                                "b\xE2\x80\x8F.exe"; // U+2066, U+200F
    form->ListBox1->SetLines({oldName, newName});
    Click(form->CheckBox9);

    ClickListRow(1);

    const QAbstractItemModel* rows = form->ListBox1->model();
    EXPECT_EQ(rows->index(0, 0).data().toString(), QStringLiteral("<U+202E>gpj.exe"));
    EXPECT_EQ(rows->index(1, 0).data().toString(), QStringLiteral("a<U+2066>b<U+200F>.exe"));
    EXPECT_EQ(form->ListBox1->Line(0), oldName);
    EXPECT_EQ(form->Label10->text(), QStringLiteral("<U+202E>gpj.exe"));
    EXPECT_EQ(form->Label9->text(), QStringLiteral("a<U+2066>b<U+200F>.exe"));
    EXPECT_EQ(form->Edit1->text(), QStringLiteral("<U+202E>gpj.exe"));
    EXPECT_EQ(QStringToBytes(form->PatternText()), oldName);
    EXPECT_EQ(Text(form->Edit7), "<U+202E>gpj.exe");

    form->Edit1->clear();
    QTest::mouseClick(form->Label10, Qt::LeftButton);
    EXPECT_EQ(form->Edit1->text(), QStringLiteral("<U+202E>gpj.exe"));
    EXPECT_EQ(QStringToBytes(form->PatternText()), oldName);
}

TEST_F(NameDisplayTest, ClickOnAnEmptyListChangesNothing) {
    ClickListRow(0);
    form->ListBox1->Clear();
    ClickListRow(-1);
    EXPECT_EQ(form->Label10->text().toStdString(), "IMG_0001.jpg");
    EXPECT_EQ(form->Label3->text().toStdString(), "0");
}

// --- Numbering fields ------------------------------------------------------------------------

TEST_F(PatternFieldTest, OverlongFillPatternBecomesSeventeenZeros) {
    Click(form->CheckBox10);
    QLineEdit* pattern = form->ComBoBox1->lineEdit();
    pattern->setFocus();
    QTest::keyClick(pattern, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(pattern, QStringLiteral("1234567890123456789012345"));
    EXPECT_EQ(form->ComBoBox1->currentText().size(), 25);
    QTest::keyClicks(pattern, QStringLiteral("6"));
    EXPECT_EQ(form->ComBoBox1->currentText().toStdString(), "00000000000000000");
}

TEST_F(PatternFieldTest, StartNumberTakesDigitsAndWarnsAboutItsLength) {
    form->ComBoBox1->setEditText(QStringLiteral("00")); // room for 0 characters before a key
    form->ListBox3->SetLines({"old line"});
    const std::vector<std::string> warnings{" Prüfen Sie ob Startwert und Füllzeichen  ",
                                            " für alle Dateinamen reichen !!"};
    form->Edit11->setFocus();
    QTest::keyClick(form->Edit11, Qt::Key_End);

    QTest::keyClick(form->Edit11, Qt::Key_Backspace); // passes, touches nothing else
    EXPECT_EQ(Text(form->Edit11), "");
    EXPECT_EQ(ErrorLines(), std::vector<std::string>{"old line"});

    QTest::keyClicks(form->Edit11, "4"); // the field was empty: no warning
    EXPECT_EQ(Text(form->Edit11), "4");
    EXPECT_TRUE(ErrorLines().empty());

    QTest::keyClicks(form->Edit11, "x"); // swallowed, but still checks
    EXPECT_EQ(Text(form->Edit11), "4");
    EXPECT_EQ(ErrorLines(), warnings);

    QGuiApplication::clipboard()->setText(QStringLiteral("99"));
    QTest::keyClick(form->Edit11, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Text(form->Edit11), "4");
    EXPECT_EQ(ErrorLines(), warnings); // emptied, then the two lines again

    QTest::keyClick(form->Edit11, Qt::Key_Insert, Qt::ShiftModifier); // paste by insert
    EXPECT_EQ(Text(form->Edit11), "4");
    QTest::keyClick(form->Edit11, Qt::Key_Space);
    EXPECT_EQ(Text(form->Edit11), "4");
    EXPECT_EQ(ErrorLines(), warnings);
    QTest::keyClick(form->Edit11, Qt::Key_7);
    EXPECT_EQ(Text(form->Edit11), "47");
}

} // namespace
