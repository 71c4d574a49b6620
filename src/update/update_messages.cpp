// The texts of the update check's message boxes, exactly as the user sees them.
#include "update/update_messages.h"

#include "platform/failure.h"
#include "platform/utf8_text.h"

namespace {
// The texts are kept as they stand, with their spacing and CR LF line breaks, since these are part
// of what the user sees. Each one is passed to Utf8 before it is returned.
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
const char* const kNotConfigured =
    "Dieses Programm ist nicht für Online-Updates eingerichtet.\r\n\r\nNeue Versionen "
    "bekommen Sie dort, wo Sie es installiert haben,\r\nz. B. über die Paketverwaltung.";
const char* const kLineBreak = "\r\n";
} // namespace

QString UpdateMessageText(UpdateMessage message) {
    // Each fixed message maps to one constant. The two messages with variable parts are built by
    // their own functions, with neutral arguments.
    switch (message) {
    case UpdateMessage::AskCheck:
        return Utf8(kAskCheck);
    case UpdateMessage::NoConnection:
        return Utf8(kNoConnection);
    case UpdateMessage::UpToDate:
        return Utf8(kUpToDate);
    case UpdateMessage::AskInstall:
        // Without versions, the question still shows its fixed lines, with the version parts left
        // empty.
        return AskInstallText(QString(), QString());
    case UpdateMessage::CannotWrite:
        return Utf8(kCannotWrite);
    case UpdateMessage::ServerFailed:
        return Utf8(kServerFailed);
    case UpdateMessage::Installed:
        return Utf8(kInstalled);
    case UpdateMessage::UpdaterFailed:
        return Utf8(kUpdaterFailed);
    case UpdateMessage::UpdaterFetched:
        return Utf8(kUpdaterFetched);
    case UpdateMessage::NotConfigured:
        return Utf8(kNotConfigured);
    case UpdateMessage::WriteFailed:
        // Built from error number 0, since no particular error is known here.
        return WriteFailedText(0);
    case UpdateMessage::TransferFailed:
        // TransferFailed falls through to the return below. That return also answers any value
        // outside the enum, so the function always ends with a text.
        break;
    }
    return Utf8(kTransferFailed);
}

QString WriteFailedText(int errorNumber) {
    return Utf8(IoErrorText(errorNumber));
}

QString AskInstallText(const QString& runningVersion, const QString& versionFile) {
    const QString lineBreak = Utf8(kLineBreak);
    // The layout is the running-version line, the other-version line, the version file's whole
    // text and then the question, joined by CR LF. For example, version "2.1" and version file
    // "2.2" give four lines.
    return Utf8(kRunningVersion) + runningVersion + lineBreak + Utf8(kOtherVersion) + lineBreak +
           versionFile + lineBreak + Utf8(kInstallQuestion);
}
