// What the update check says to the user, in its own words.
#pragma once

#include <QString>

enum class UpdateMessage {
    AskCheck,       // M1: question, Yes/No
    NoConnection,   // M2: error
    UpToDate,       // M3: confirmation, OK
    AskInstall,     // M4: information, Yes/No
    CannotWrite,    // M5: error
    ServerFailed,   // M6: error
    Installed,      // M7: information
    UpdaterFailed,  // M8: information
    UpdaterFetched, // M9: information
    TransferFailed, // M10: error
    NotConfigured,  // this copy has no update server or no key: information
    WriteFailed,    // the fetched file could not be written: the system's error text
};

// The fixed text of a message; AskInstall is built by AskInstallText.
QString UpdateMessageText(UpdateMessage message);
// The text of a failed write of a fetched file, for the system's error number.
QString WriteFailedText(int errorNumber);
// The question whether to install: the running version and the whole version file.
QString AskInstallText(const QString& runningVersion, const QString& versionFile);
