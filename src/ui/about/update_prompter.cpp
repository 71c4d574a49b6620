// The update check's messages and the kinds of box they appear in.
#include "ui/about/update_prompter.h"

BoxKind UpdateMessageKind(UpdateMessage message) {
    switch (message) {
    case UpdateMessage::AskCheck:
        return BoxKind::Plain;
    case UpdateMessage::UpToDate:
        return BoxKind::Confirmation;
    case UpdateMessage::AskInstall:
    case UpdateMessage::Installed:
    case UpdateMessage::NotConfigured:
    case UpdateMessage::UpdaterFailed:
    case UpdateMessage::UpdaterFetched:
        return BoxKind::Information;
    case UpdateMessage::NoConnection:
    case UpdateMessage::CannotWrite:
    case UpdateMessage::ServerFailed:
    case UpdateMessage::TransferFailed:
    case UpdateMessage::WriteFailed:
        break;
    }
    return BoxKind::Error;
}

bool DialogsUpdatePrompter::Ask(UpdateMessage message, const QString& text) {
    // Only the answer No ends the check; Yes is the default and Escape answers No.
    return dialogs_.Message(UpdateMessageKind(message), text, BoxButtons::YesNo) != Answer::No;
}

void DialogsUpdatePrompter::Tell(UpdateMessage message, const QString& text) {
    // A failed write is an I/O failure of ours and appears as such.
    if (message == UpdateMessage::WriteFailed) {
        dialogs_.GeneralError(text);
        return;
    }
    dialogs_.Message(UpdateMessageKind(message), text, BoxButtons::Ok);
}
