// The texts of the update check's message boxes, exactly as the user sees them.
#include "update/update_messages.h"

namespace {
const char* const kAskCheck =
    "Möchten Sie überprüfen,  ob es eine neue  Programmversion verfügbar ist.";
const char* const kNoConnection = "Keine Verbindung möglich";
const char* const kUpToDate =
    "Sie haben die neuste Version.\r\n\r\n Besuchen Sie doch mal Farnwicks";
const char* const kRunningVersion = "Aktuelle = ";
const char* const kOtherVersion = "Eine andere Version ist verfügbar";
const char* const kInstallQuestion = "Möchten Sie die Neue installieren?";
const char* const kCannotWrite = "Datenträger  schreibgeschützt oder voll ?";
const char* const kServerFailed =
    "Server\r\n\r\nes ist ein Fehler aufgetreten\r\n\r\nUPDATE ABGEBROCHEN";
const char* const kInstalled =
    "Eine neue Version wurde installiert\r\n\r\nStarten Sie das Programm neu ";
const char* const kUpdaterFailed = " Updater fehler ";
const char* const kUpdaterFetched =
    "-- Update übertragen  --  \r\n\r\nZur Instalation muss \r\ndas "
    "Programm beendet  werden.\r\n\r\n";
const char* const kTransferFailed =
    "Fehler beim Datentransver \r\n\r\n\r\n Bitte wiederholen Sie das Update";
const char* const kLineBreak = "\r\n";
} // namespace

QString UpdateMessageText(UpdateMessage message) {
    switch (message) {
    case UpdateMessage::AskCheck:
        return QString::fromUtf8(kAskCheck);
    case UpdateMessage::NoConnection:
        return QString::fromUtf8(kNoConnection);
    case UpdateMessage::UpToDate:
        return QString::fromUtf8(kUpToDate);
    case UpdateMessage::AskInstall:
        return AskInstallText(QString(), QString());
    case UpdateMessage::CannotWrite:
        return QString::fromUtf8(kCannotWrite);
    case UpdateMessage::ServerFailed:
        return QString::fromUtf8(kServerFailed);
    case UpdateMessage::Installed:
        return QString::fromUtf8(kInstalled);
    case UpdateMessage::UpdaterFailed:
        return QString::fromUtf8(kUpdaterFailed);
    case UpdateMessage::UpdaterFetched:
        return QString::fromUtf8(kUpdaterFetched);
    case UpdateMessage::TransferFailed:
        break;
    }
    return QString::fromUtf8(kTransferFailed);
}

QString AskInstallText(const QString& runningVersion, const QString& versionFile) {
    const QString lineBreak = QString::fromUtf8(kLineBreak);
    return QString::fromUtf8(kRunningVersion) + runningVersion + lineBreak +
           QString::fromUtf8(kOtherVersion) + lineBreak + versionFile + lineBreak +
           QString::fromUtf8(kInstallQuestion);
}
