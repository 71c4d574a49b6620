// The option check boxes: each switches its entry field on and off and colours it, options
// that contradict each other are unchecked, numbering is set up, the two case boxes make
// their fields take capitals, and the direction box flashes a banner over the pattern field.
#include <QApplication>
#include <QPalette>
#include <QValidator>

#include "engine/rename_options.h"
#include "platform/name_codec.h"
#include "ui/colours.h"
#include "ui/main_window.h"

namespace {

const char* const kReplaceWithInsertOrDeleteWarning =
    "      Suchwort ersetzen und \n\r      Zeichen ab Cursor  einfügen   \n\r"
    "      oder   löschen                \n\r kann unbeabsichtigte Namen ergeben ! ";

// Numbering keeps the extension by default: a smaller skip count is raised to this.
constexpr int kNumberingMinimumSkip = 4;
const char* const kNumberingSkipText = "04";
const char* const kFillCharacter = "0";

const char* const kBannerFromLeft = ">>> Überspingen von links";
const char* const kBannerFromRight = "Überspingen von rechts <<<";
const char* const kDirectionFromLeft = ">Überspring links";
const char* const kDirectionFromRight = "Überspring rechts <";

void SetBackground(QWidget* field, const QColor& colour) {
    SetFieldBackground(field, colour);
}

// Letters typed or pasted into a field become capitals, character by character.
class UpperCaseEntry : public QValidator {
  public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override {
        input = ToQString(UpperSimple(FromQString(input)));
        return Acceptable;
    }
};

void SetUpperCaseEntry(QLineEdit* field, bool upperCase) {
    if (upperCase) {
        if (field->validator() == nullptr) {
            field->setValidator(new UpperCaseEntry(field));
        }
        field->setText(ToQString(UpperSimple(FromQString(field->text()))));
    } else {
        const QValidator* old = field->validator();
        field->setValidator(nullptr);
        delete old;
        field->clear();
    }
}

} // namespace

void TForm1::CheckBox2Click() {
    // 1. Numbering excludes delete, replace, insert and keyword.
    if (CheckBox10->isChecked()) {
        SetBackground(ComBoBox1, kLightGreen);
        ComBoBox1->setEnabled(true);
        CheckBox7->setChecked(false);
        CheckBox8->setChecked(false);
        CheckBox2->setChecked(false);
        CheckBox1->setChecked(false);
        SetBackground(Edit11, kLightGreen);
    } else {
        SetBackground(ComBoBox1, kSilver);
        ComBoBox1->setEnabled(false);
        SetBackground(Edit11, kSilver);
        SetBackground(Edit8, kSilver);
    }
    // 2. Keyword.
    if (CheckBox1->isChecked()) {
        SetBackground(Edit6, kLightGreen);
        Edit6->setEnabled(true);
    } else {
        Edit6->setEnabled(false);
        SetBackground(Edit6, kSilver);
        Edit6->clear();
    }
    // 3. Insert.
    if (CheckBox2->isChecked()) {
        SetBackground(Edit4, kLightGreen);
        Edit4->setEnabled(true);
    } else {
        SetBackground(Edit4, kSilver);
        Edit4->setEnabled(false);
        Edit4->clear();
    }
    // 4. Prefix.
    if (CheckBox3->isChecked()) {
        SetBackground(Edit8, kLightGreen);
        Edit8->setEnabled(true);
    } else {
        SetBackground(Edit8, kSilver);
        Edit8->clear();
        Edit8->setEnabled(false);
    }
    // 5. Search word; without it there is nothing to replace.
    if (CheckBox5->isChecked()) {
        SetBackground(Edit9, kLightGreen);
        Edit9->setEnabled(true);
        SetBackground(Edit10, kGreen);
    } else {
        SetBackground(Edit9, kSilver);
        Edit9->setEnabled(false);
        Edit10->setEnabled(false);
        CheckBox8->setChecked(false);
        Edit9->clear();
    }
    // 6. Replacement.
    if (CheckBox8->isChecked()) {
        SetBackground(Edit10, kLightGreen);
        Edit10->setEnabled(true);
    } else {
        Edit10->setEnabled(false);
        SetBackground(Edit10, kSilver);
        Edit10->clear();
    }
    // 7. Numbering set-up: keep the extension, one fill character per digit of the count.
    if (CheckBox10->isChecked()) {
        SetBackground(Edit9, kGreen);
        SetBackground(Edit8, kGreen);
        if (StrToInt(FromQString(Edit2->text())) < kNumberingMinimumSkip) {
            Edit2->setText(QString::fromUtf8(kNumberingSkipText));
        }
        ComBoBox1->setEditText(QString());
        const std::size_t digits = FromQString(Label5->text()).size();
        for (std::size_t i = 0; i < digits; ++i) {
            ComBoBox1->setEditText(ComBoBox1->currentText() + QString::fromUtf8(kFillCharacter));
        }
    }
    // 8. Colour corrections.
    if (CheckBox5->isChecked()) {
        SetBackground(Edit9, kLightGreen);
    }
    if (CheckBox5->isChecked()) {
        SetBackground(Edit10, kGreen);
    }
    if (CheckBox10->isChecked()) {
        SetBackground(Edit10, kSilver);
    }
    if (CheckBox8->isChecked()) {
        SetBackground(Edit10, kLightGreen);
    }
    if (CheckBox3->isChecked()) {
        SetBackground(Edit8, kLightGreen);
    }
    // 9. Replacing the search word together with insert or delete is risky.
    if (CheckBox8->isChecked() && (CheckBox2->isChecked() || CheckBox7->isChecked())) {
        dialogs.Message(BoxKind::Plain, QString::fromUtf8(kReplaceWithInsertOrDeleteWarning),
                        BoxButtons::Ok);
    }
}

void TForm1::CheckBox4Click() {
    SetUpperCaseEntry(Edit6, CheckBox4->isChecked());
}

void TForm1::CheckBox6Click() {
    SetUpperCaseEntry(Edit9, CheckBox6->isChecked());
}

void TForm1::CheckBox7Click() {
    if (CheckBox10->isChecked()) {
        CheckBox7->setChecked(false);
    }
    SetBackground(Edit3, CheckBox7->isChecked() ? ToolTipYellow() : kSilver);
}

void TForm1::CheckBox11Click() {
    // A running countdown goes on: the banner goes 3 s after the first of several clicks.
    if (!Timer1->isActive()) {
        Timer1->start();
    }
    const bool fromLeft = CheckBox11->isChecked();
    Panel2->setText(QString::fromUtf8(fromLeft ? kBannerFromLeft : kBannerFromRight));
    Panel2->show();
    Panel2->raise();
    Label4->setText(QString::fromUtf8(fromLeft ? kDirectionFromLeft : kDirectionFromRight));
}

void TForm1::Timer1Timer() {
    Panel2->hide();
    Timer1->stop();
}
