// Dialogs for window tests: records every box and dialog and answers from a script.
#pragma once

#include <QString>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ui/dialogs/dialogs.h"

class FakeDialogs : public Dialogs {
  public:
    // One message box or general error box as the window asked for it.
    struct Box {
        bool generalError = false;
        BoxKind kind = BoxKind::Plain;
        QString caption;
        QString text; // exactly as passed
        BoxButtons buttons = BoxButtons::Ok;
        Answer answer = Answer::Ok;
    };

    Answer Message(BoxKind kind, const QString& text, BoxButtons buttons) override;
    void GeneralError(const QString& text) override;
    std::optional<std::vector<std::string>> OpenFiles(const OpenFilesRequest& request) override;
    std::optional<FontChoice> ChooseFont(QWidget* parent, const FontChoice& initial) override;
    std::optional<QColor> ChooseColor(QWidget* parent, const QColor& initial,
                                      const std::vector<QColor>& customColours) override;
    bool SetUpPrinter(QWidget* parent, QPrinter& printer) override;
    QString PrintJobRefusal(const QPrinter& printer) override;

    // The texts of the boxes shown so far, in order.
    std::vector<QString> Texts() const;

    std::vector<Box> boxes;
    // Scripted answers, taken in order; when empty: Yes for Yes/No boxes, OK otherwise.
    std::deque<Answer> answers;
    // Runs while a message box is up, e.g. to look at the window behind it.
    std::function<void(const Box&)> onBox;

    std::vector<OpenFilesRequest> openFilesRequests;
    // Scripted results of the open dialog; when empty the dialog is cancelled.
    std::deque<std::optional<std::vector<std::string>>> openFilesAnswers;

    std::vector<FontChoice> fontRequests;
    std::optional<FontChoice> fontAnswer; // nothing: cancelled
    std::vector<QColor> colorRequests;
    std::vector<std::vector<QColor>> customColourRequests;
    std::optional<QColor> colorAnswer; // nothing: cancelled
    int printRequests = 0;
    // Set: the print dialog is confirmed and the printer writes a PDF file to this path.
    std::optional<QString> printToPdf;
    // Runs on the printer when the dialog is confirmed: what else the user chose there.
    std::function<void(QPrinter&)> printChoices;
    // Set: the print system refuses every job with this reason.
    QString printRefusal;
    // The name each job had when it was asked about.
    std::vector<QString> printJobNames;
};
