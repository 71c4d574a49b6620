// The update check: asks the maker's server for the current version, fetches the new
// program on the user's consent, checks its signature and puts it in place of the running
// program's file; where that file cannot be moved aside, it fetches the updater instead,
// which the main window starts at its close.
#pragma once

#include <QString>
#include <string>
#include <string_view>

#include "update/http_session.h"
#include "update/update_messages.h"

class Pacer;
class UpdateFiles;

// The value of the update flag that makes the main window start the updater at its close.
inline constexpr int kStartUpdaterAtClose = 1010;
// The updater's name on the server and in the program's folder.
inline constexpr const char* kUpdaterName = "Updater.exe";
// The largest program or updater we fetch: many times what the program needs, and a bound on
// what a wrong or hostile server can put on the disk.
inline constexpr qint64 kMaxProgramBytes = qint64{32} * 1024 * 1024;
// Suffixes: the signature beside each file, the fetched program, the previous program.
inline constexpr const char* kSignatureSuffix = ".minisig";
inline constexpr const char* kFetchedSuffix = "upd";
inline constexpr const char* kPreviousSuffix = "Bac";

// What the check works with.
struct UpdateTarget {
    QString baseUrl;             // the server's update folder, ending in '/'
    std::string programPath;     // the running program's full path (bytes)
    QString programInternalName; // names the version file: this + "version"
    QString updateProgramName;   // the program's name on the server
    QString runningVersion;      // the version text the about box shows
    std::string publicKey;       // base64 line of the maker's minisign public key
    TransferLimits transfer{};   // how long each transfer and all of them together may take
    qint64 maxProgramBytes = kMaxProgramBytes;
};

// Shows the check's message boxes.
class UpdatePrompter {
  public:
    virtual ~UpdatePrompter() = default;
    // A question (AskCheck, AskInstall): true to go on, false for the answer No.
    virtual bool Ask(UpdateMessage message, const QString& text) = 0;
    virtual void Tell(UpdateMessage message, const QString& text) = 0;
};

// True when this copy was built with an update server (an http or https address with a
// host) and a valid key; without them the check says so at once and asks no server.
bool UpdateConfigured(const QString& baseUrl, const std::string& publicKey);

// Runs the whole check. `updateFlag` is the main window's flag. Returns at once when a
// check is already running (a second click while the first waits for the server).
void RunUpdateCheck(const UpdateTarget& target, UpdatePrompter& prompter, UpdateFiles& files,
                    Pacer& pacer, int& updateFlag);

// True while a check runs.
bool UpdateCheckRunning();
// Stops the transfer of a running check (the program is closing): the check ends without
// a further message, and what was written so far stays.
void AbortUpdateCheck();

// True when the version the version file announces (its first line) is newer than the
// running one: both are one to four numbers joined by '.', compared number by number (a
// missing number counts as 0). An older, equal or malformed version is never offered, so that
// nobody on the way to the server can bring back an older signed release.
bool IsNewerVersion(std::string_view announced, const QString& runningVersion);
