// The pattern field and its companions: the mouse selection becomes the delete and skip
// counts, the two count fields stay numeric, the one-line preview follows every key and
// mouse release, and a click in the name list shows the old/new pair below it.
#include <QCoreApplication>
#include <QFocusEvent>
#include <QString>
#include <algorithm>
#include <string>
#include <utility>

#include "engine/build_new_name.h"
#include "engine/numbering.h"
#include "engine/pattern_rules.h"
#include "platform/name_codec.h"
#include "platform/pacer.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/name_label.h"
#include "ui/shared/shown_text_field.h"
#include "ui/shared/ui_text.h"

namespace {

// Keeps the pattern field's selection as the user made it. The toolkit drops or changes a
// line edit's selection on its own (when the focus leaves it, when windows are activated
// again after a message box), while the position update must read the selection the user
// last made in the field, wherever the next mouse release happens. So the keeper remembers
// the selection after every mouse or key event the field handles and after every text the
// program writes (which leaves an empty selection at the caret), shows it again when the
// focus leaves, and is what the position update reads.
class SelectionKeeper : public QObject {
  public:
    static constexpr const char* kName = "Edit1SelectionKeeper";

    explicit SelectionKeeper(QLineEdit* field) : QObject(field), field_(field) {
        setObjectName(QString::fromLatin1(kName));
        field->installEventFilter(this);
        QObject::connect(field, &QLineEdit::textChanged, this, [this] {
            if (!redelivering_) {
                Remember(); // written by the program
            }
        });
        Remember();
    }

    // The kept selection as [start, end) in UTF-16 units of the field's present text.
    std::pair<int, int> Selection() const {
        const int length = static_cast<int>(field_->text().size());
        const int start = std::clamp(start_, 0, length);
        const int end = std::clamp(end_, start, length);
        return {start, end};
    }

    // Shows the kept selection again if the field lost it.
    void Restore() {
        const auto [start, end] = Selection();
        const int liveStart =
            field_->hasSelectedText() ? field_->selectionStart() : field_->cursorPosition();
        const int liveEnd = field_->hasSelectedText() ? field_->selectionEnd() : liveStart;
        if (liveStart == start && liveEnd == end) {
            return;
        }
        if (start == end) {
            field_->setCursorPosition(start);
        } else if (caretAtStart_) {
            field_->setSelection(end, start - end);
        } else {
            field_->setSelection(start, end - start);
        }
    }

    void Remember() {
        if (field_->hasSelectedText()) {
            start_ = field_->selectionStart();
            end_ = field_->selectionEnd();
            caretAtStart_ = field_->cursorPosition() == start_;
        } else {
            start_ = end_ = field_->cursorPosition();
            caretAtStart_ = false;
        }
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != field_ || redelivering_ || !Watched(event->type())) {
            return false;
        }
        // Let the field handle the event first, then look at what it did.
        redelivering_ = true;
        QCoreApplication::sendEvent(field_, event);
        redelivering_ = false;
        if (event->type() == QEvent::FocusOut) {
            Restore();
        } else {
            Remember();
        }
        return true;
    }

  private:
    static bool Watched(QEvent::Type type) {
        switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::KeyPress:
        case QEvent::FocusOut:
            return true;
        default:
            return false;
        }
    }

    QLineEdit* field_;
    bool redelivering_ = false;
    int start_ = 0;
    int end_ = 0;
    bool caretAtStart_ = false;
};

SelectionKeeper& KeeperOf(const TForm1& form) {
    return *static_cast<SelectionKeeper*>(
        form.Edit1->findChild<QObject*>(QString::fromLatin1(SelectionKeeper::kName)));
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
    f.Name = FromQString(form.PatternText());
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
            WriteField(form.Edit11, Utf8(kEmptyStartNumberReplacement));
        }
        if (plan.TooFewFillCharacters) {
            form.pacer.Beep();
            const std::string_view text = trigger == PreviewTrigger::MouseRelease
                                              ? kTooFewFillCharactersMouseInfo
                                              : kTooFewFillCharactersKeyInfo;
            form.dialogs.Message(BoxKind::Information, Utf8(text), BoxButtons::Ok);
            form.ListBox3->Add(std::string(kMoreFillCharactersLine));
        }
    }
    WriteField(form.Edit7, ShownText(ToQString(BuildNewName(plan.Inputs, fields.Name))));
}

} // namespace

void TForm1::SetUpPatternField() {
    // The field shows a name's bidirectional controls as markers; the selection and the
    // preview work on the name itself.
    new ShownTextField(Edit1);
    new SelectionKeeper(Edit1);
}

QString TForm1::PatternText() const {
    return ShownTextField::Of(Edit1)->RealText();
}

void TForm1::WritePatternField(const QString& text) {
    ShownTextField::Of(Edit1)->SetRealText(text);
    Edit1->setCursorPosition(0);
    KeeperOf(*this).Remember();
}

void TForm1::Edit1MouseUp() {
    const QString text = PatternText();
    SelectionKeeper& keeper = KeeperOf(*this);
    if (Edit1->hasFocus()) {
        keeper.Remember(); // released over the field itself: its selection is the user's
    } else {
        keeper.Restore();
    }
    const auto [shownStart, shownEnd] = keeper.Selection();
    const auto [start, end] = ShownTextField::Of(Edit1)->RealSelection(shownStart, shownEnd);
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
    WritePatternField(NameInLabel(Label10));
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
    ShowNameInLabel(Label9, newName);
    ShowNameInLabel(Label10, oldName);
    Label3->setText(QString::number(row));
    if (CheckBox9->isChecked()) {
        WritePatternField(oldName);
    }
}
