// The scripted dialogs for window tests.
#include "support/ui/fake_dialogs.h"

#include <QPrinter>

Answer FakeDialogs::Message(BoxKind kind, const QString& text, BoxButtons buttons) {
    // Each box takes the next scripted answer whatever its buttons; without one, Yes/No and
    // Yes/No/Cancel boxes get Yes and all others OK.
    Answer answer = buttons == BoxButtons::YesNo || buttons == BoxButtons::YesNoCancel ? Answer::Yes
                                                                                       : Answer::Ok;
    if (!answers.empty()) {
        answer = answers.front();
        answers.pop_front();
    }
    // The box is recorded before onBox runs, so the callback sees it as the last entry of boxes.
    boxes.push_back({false, kind, BoxCaption(kind), text, buttons, answer});
    if (onBox) {
        onBox(boxes.back());
    }
    return answer;
}

void FakeDialogs::GeneralError(const QString& text) {
    // A general error takes no scripted answer and does not call onBox.
    boxes.push_back(
        {true, BoxKind::Plain, GeneralErrorCaption(), text, BoxButtons::Ok, Answer::Ok});
}

std::optional<std::vector<std::string>> FakeDialogs::OpenFiles(const OpenFilesRequest& request) {
    // The request is recorded even when the dialog is then cancelled; a queued empty answer also
    // cancels.
    openFilesRequests.push_back(request);
    if (openFilesAnswers.empty()) {
        return std::nullopt;
    }
    auto answer = openFilesAnswers.front();
    openFilesAnswers.pop_front();
    return answer;
}

std::optional<FontChoice> FakeDialogs::ChooseFont(QWidget*, const FontChoice& initial) {
    fontRequests.push_back(initial);
    // Every call gets the same answer; it is not used up.
    return fontAnswer;
}

std::optional<QColor> FakeDialogs::ChooseColor(QWidget*, const QColor& initial,
                                               const std::vector<QColor>& customColours) {
    colorRequests.push_back(initial);
    customColourRequests.push_back(customColours);
    return colorAnswer;
}

bool FakeDialogs::SetUpPrinter(QWidget*, QPrinter& printer) {
    ++printRequests;
    if (!printToPdf) {
        return false;
    }
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(*printToPdf);
    if (printChoices) {
        // The user's other choices run after the PDF settings, so they can change them.
        printChoices(printer);
    }
    return true;
}

QString FakeDialogs::PrintJobRefusal(const QPrinter& printer) {
    printJobNames.push_back(printer.docName());
    return printRefusal;
}

// Includes the texts of general error boxes, in the order all boxes were shown.
std::vector<QString> FakeDialogs::Texts() const {
    std::vector<QString> texts;
    for (const Box& box : boxes) {
        texts.push_back(box.text);
    }
    return texts;
}
