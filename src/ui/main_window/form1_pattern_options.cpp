// The option check boxes: each switches its entry field on and off and colours it, options
// that contradict each other are unchecked, numbering is set up, the two case boxes make
// their fields take capitals, and the direction box flashes a banner over the pattern field.
#include <QApplication>
#include <QPalette>
#include <QValidator>

#include "engine/option_interlocks.h"
#include "engine/rename_options.h"
#include "platform/name_codec.h"
#include "platform/utf8_text.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/main_window_look.h"
#include "ui/shared/colours.h"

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

void SetShade(QWidget* field, FieldShade shade) {
    switch (shade) {
    case FieldShade::Silver:
        SetFieldBackground(field, kSilver);
        break;
    case FieldShade::LightGreen:
        SetFieldBackground(field, kLightGreen);
        break;
    case FieldShade::Green:
        SetFieldBackground(field, kGreen);
        break;
    }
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
    const OptionInterlocks interlocks = OptionInterlocksFor(ReadRenameOptions());
    // Options the others exclude go off first; each box runs its own handler at once, nested.
    const std::pair<QCheckBox*, bool> excluded[] = {
        {CheckBox7, interlocks.Options.DeleteEnabled},
        {CheckBox8, interlocks.Options.ReplaceEnabled},
        {CheckBox2, interlocks.Options.InsertEnabled},
        {CheckBox1, interlocks.Options.KeywordEnabled},
    };
    for (const auto& [box, stays] : excluded) {
        if (!stays) {
            box->setChecked(false);
        }
    }

    const std::pair<QLineEdit*, const OptionFieldLook&> fields[] = {
        {Edit4, interlocks.InsertText},   {Edit8, interlocks.PrefixText},
        {Edit6, interlocks.Keyword},      {Edit9, interlocks.SearchWord},
        {Edit10, interlocks.Replacement},
    };
    for (const auto& [field, look] : fields) {
        SetShade(field, look.Shade);
        field->setEnabled(look.Enabled);
        if (look.Cleared) {
            field->clear();
        }
    }
    SetShade(ComBoBox1, interlocks.FillPattern.Shade);
    ComBoBox1->setEnabled(interlocks.FillPattern.Enabled);
    SetShade(Edit11, interlocks.StartNumberShade);

    // Numbering keeps the extension and takes one fill character per digit of the count.
    if (interlocks.SetUpNumbering) {
        if (StrToInt(FromQString(Edit2->text())) < kNumberingMinimumSkip) {
            Edit2->setText(Utf8(kNumberingSkipText));
        }
        ComBoBox1->setEditText(QString());
        const std::size_t digits = FromQString(Label5->text()).size();
        for (std::size_t i = 0; i < digits; ++i) {
            ComBoBox1->setEditText(ComBoBox1->currentText() + Utf8(kFillCharacter));
        }
    }
    if (interlocks.WarnReplaceWithInsertOrDelete) {
        dialogs.Message(BoxKind::Plain, Utf8(kReplaceWithInsertOrDeleteWarning), BoxButtons::Ok);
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
    SetFieldBackground(Edit3, CheckBox7->isChecked() ? ToolTipYellow() : kSilver);
}

void TForm1::CheckBox11Click() {
    // A running countdown goes on: the banner goes 3 s after the first of several clicks.
    if (!Timer1->isActive()) {
        Timer1->start();
    }
    const bool fromLeft = CheckBox11->isChecked();
    Panel2->setText(Utf8(fromLeft ? kBannerFromLeft : kBannerFromRight));
    Panel2->show();
    Panel2->raise();
    Label4->setText(Utf8(fromLeft ? kDirectionFromLeft : kDirectionFromRight));
}

void TForm1::Timer1Timer() {
    Panel2->hide();
    Timer1->stop();
}
