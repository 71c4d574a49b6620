// The pattern field and its companions: the mouse selection becomes the delete and skip
// counts, the two count fields stay numeric, the one-line preview follows every key and
// mouse release, and a click in the name list shows the old/new pair below it.
#include <QCoreApplication>
#include <QFocusEvent>
#include <QString>
#include <string>

#include "engine/build_new_name.h"
#include "engine/numbering.h"
#include "engine/pattern_rules.h"
#include "platform/name_codec.h"
#include "platform/pacer.h"
#include "ui/main_window.h"

namespace {

// Keeps the pattern field's selection when the focus leaves it: the position update reads
// the selection at the next mouse release, wherever that release happens.
class SelectionKeeper : public QObject {
  public:
    explicit SelectionKeeper(QLineEdit* field) : QObject(field), field_(field) {
        field->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != field_ || event->type() != QEvent::FocusOut || redelivering_) {
            return false;
        }
        const int start = field_->selectionStart();
        const int length = field_->selectionLength();
        const bool caretAtStart = field_->cursorPosition() == start;
        redelivering_ = true;
        QCoreApplication::sendEvent(field_, event);
        redelivering_ = false;
        if (start >= 0 && length > 0 &&
            (field_->selectionStart() != start || field_->selectionLength() != length)) {
            if (caretAtStart) {
                field_->setSelection(start + length, -length);
            } else {
                field_->setSelection(start, length);
            }
        }
        return true;
    }

  private:
    QLineEdit* field_;
    bool redelivering_ = false;
};

// Writes the pattern field; the selection is then empty at the start of the text.
void SetPatternText(TForm1& form, const QString& text) {
    form.Edit1->setText(text);
    form.Edit1->setCursorPosition(0);
}

// The digit filter of the two count fields. Writing the shortened text runs the filter
// again, nested, before the caret is placed.
void FilterDigits(QLineEdit* field) {
    const DigitFilterStep step = NextDigitFilterStep(FromQString(field->text()));
    if (step.What == DigitFilterStep::Action::Keep) {
        return;
    }
    field->setText(ToQString(step.NewText));
    const QString now = field->text();
    field->setCursorPosition(static_cast<int>(Utf16PositionOf(now, step.Caret)));
}

enum class PreviewTrigger { MouseRelease, KeyRelease };

PreviewFields ReadPreviewFields(const TForm1& form) {
    PreviewFields f;
    static_cast<TRenameOptions&>(f) = form.ReadRenameOptions();
    f.Name = FromQString(form.Edit1->text());
    f.FileCountText = FromQString(form.Label5->text());
    return f;
}

// The one-line preview of the sample name in Edit7. A count field that holds no whole
// number ends it with the general error box; Edit7 then keeps its text.
void QuickPreview(TForm1& form, PreviewTrigger trigger) {
    const PreviewFields fields = ReadPreviewFields(form);
    const PreviewPlan plan = PlanQuickPreview(fields);
    if (fields.NumberingEnabled) {
        if (trigger == PreviewTrigger::KeyRelease && plan.StartNumberWasEntered) {
            form.Edit11->setText(QString::fromUtf8(kEmptyStartNumberReplacement));
        }
        if (plan.TooFewFillCharacters) {
            form.pacer.Beep();
            const std::string_view text = trigger == PreviewTrigger::MouseRelease
                                              ? kTooFewFillCharactersMouseInfo
                                              : kTooFewFillCharactersKeyInfo;
            form.dialogs.Message(BoxKind::Information, QString::fromUtf8(text), BoxButtons::Ok);
            form.ListBox3->Add(std::string(kMoreFillCharactersLine));
        }
    }
    form.Edit7->setText(ToQString(BuildNewName(plan.Inputs, fields.Name)));
}

} // namespace

void TForm1::SetUpPatternField() {
    new SelectionKeeper(Edit1);
    // Names are shown as they are, never read as markup.
    for (QLabel* label : {Label3, Label9, static_cast<QLabel*>(Label10)}) {
        label->setTextFormat(Qt::PlainText);
    }
}

void TForm1::Edit1MouseUp() {
    const QString text = Edit1->text();
    int start = Edit1->cursorPosition();
    int end = start;
    if (Edit1->hasSelectedText()) {
        start = Edit1->selectionStart();
        end = Edit1->selectionEnd();
    }
    const std::size_t selectionStart = CharactersBefore(text, start);
    const PatternCounts counts =
        CountsFromSelection(CharactersBefore(text, text.size()), selectionStart,
                            CharactersBefore(text, end) - selectionStart, CheckBox11->isChecked());
    Edit3->setText(QString::number(counts.DeleteCount));
    Edit2->setText(QString::number(counts.SkipCount));
    QuickPreview(*this, PreviewTrigger::MouseRelease);
}

void TForm1::Edit4KeyUP() {
    QuickPreview(*this, PreviewTrigger::KeyRelease);
}

void TForm1::Edit2Change() {
    FilterDigits(Edit2);
}

void TForm1::Edit3Change() {
    FilterDigits(Edit3);
}

void TForm1::Label10Click() {
    SetPatternText(*this, Label10->text());
}

void TForm1::ComBoBox1Change() {
    if (const auto replacement = FillPatternAfterChange(FromQString(ComBoBox1->currentText()))) {
        ComBoBox1->setEditText(ToQString(*replacement));
    }
}

bool TForm1::Edit11KeyPress(char32_t key) {
    const StartNumberKeyOutcome outcome = StartNumberKeyPress(
        key, FromQString(Edit11->text()), FromQString(ComBoBox1->currentText()));
    if (outcome.ClearErrors) {
        ListBox3->Clear();
    }
    if (outcome.AddWarnings) {
        ListBox3->Add(std::string(kStartNumberWarningLine1));
        ListBox3->Add(std::string(kStartNumberWarningLine2));
    }
    return outcome.Enter;
}

void TForm1::ListBox1DblClick() {
    // The first selected row; the list allows one.
    int row = -1;
    for (const QModelIndex& index : ListBox1->selectionModel()->selectedIndexes()) {
        if (row < 0 || index.row() < row) {
            row = index.row();
        }
    }
    if (row < 0 || row >= ListBox1->Count()) {
        return;
    }
    const bool newNameRow = row % 2 == 1;
    const int oldRow = newNameRow ? row - 1 : row;
    const int newRow = oldRow + 1;
    const QString oldName = BytesToQString(ListBox1->Line(oldRow));
    const QString newName =
        newRow < ListBox1->Count() ? BytesToQString(ListBox1->Line(newRow)) : QString();
    Label9->setText(newName);
    Label10->setText(oldName);
    Label3->setText(QString::number(row));
    if (CheckBox9->isChecked()) {
        SetPatternText(*this, oldName);
    }
}
