// The update check's messages and the kinds of box they appear in.
#include "ui/update_prompter.h"

BoxKind UpdateMessageKind(UpdateMessage message) {
    switch (message) {
    case UpdateMessage::AskCheck:
        return BoxKind::Plain;
    case UpdateMessage::UpToDate:
        return BoxKind::Confirmation;
    case UpdateMessage::AskInstall:
    case UpdateMessage::Installed:
    case UpdateMessage::UpdaterFailed:
    case UpdateMessage::UpdaterFetched:
        return BoxKind::Information;
    case UpdateMessage::NoConnection:
    case UpdateMessage::CannotWrite:
    case UpdateMessage::ServerFailed:
    case UpdateMessage::TransferFailed:
        break;
    }
    return BoxKind::Error;
}

bool DialogsUpdatePrompter::Ask(UpdateMessage message, const QString& text) {
    // Only the answer No ends the check; Yes is the default and Escape answers No.
    return dialogs_.Message(UpdateMessageKind(message), text, BoxButtons::YesNo) != Answer::No;
}

void DialogsUpdatePrompter::Tell(UpdateMessage message, const QString& text) {
    dialogs_.Message(UpdateMessageKind(message), text, BoxButtons::Ok);
}
