// The update check, step by step. Every file fetched is accepted only with a good
// signature from the maker's key that names it and the version the (signed) version file
// announces; every transfer is bounded in size and time, and so are all transfers of one
// check together; the running program's path is never left empty.
#include "update/check_for_update.h"

#include <QByteArray>
#include <QDebug>
#include <QUrl>
#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/pacer.h"
#include "platform/paths.h"
#include "platform/utf8_text.h"
#include "update/http_session.h"
#include "update/minisign.h"
#include "update/release_signature.h"
#include "update/update_files.h"

namespace {
const char* const kVersionFileSuffix = "version";
constexpr qint64 kMaxVersionFileBytes = 1024 * 1024;
constexpr int kSettleMs = 1000;
const char* const kNotPutInPlace = "cannot put the new program in place:";
const char* const kHttpScheme = "http";
const char* const kHttpsScheme = "https";

HttpSession* g_running = nullptr;
bool g_checking = false;

enum class Check { Authentic, NotAuthentic, Aborted };
enum class Placement { Installed, NotMovedAside, Failed };

class RunningCheck {
  public:
    explicit RunningCheck(HttpSession& session) {
        g_checking = true;
        g_running = &session;
    }
    ~RunningCheck() {
        g_checking = false;
        g_running = nullptr;
    }
    RunningCheck(const RunningCheck&) = delete;
    RunningCheck& operator=(const RunningCheck&) = delete;
};

void Log(const char* what, const QString& detail) {
    qWarning().noquote() << "update:" << what << detail;
}

class Run {
  public:
    Run(const UpdateTarget& target, UpdatePrompter& prompter, UpdateFiles& files, Pacer& pacer,
        int& updateFlag)
        : target_(target), prompter_(prompter), files_(files), pacer_(pacer),
          updateFlag_(updateFlag), fetched_(target.programPath + kFetchedSuffix),
          previous_(target.programPath + kPreviousSuffix),
          updater_(FolderOf(target.programPath) + kUpdaterName), session_(target.transfer),
          key_(ParseMinisignPublicKey(target.publicKey)) {}

    void Go() {
        if (!UpdateConfigured(target_.baseUrl, target_.publicKey)) {
            Tell(UpdateMessage::NotConfigured);
            return;
        }
        if (!prompter_.Ask(UpdateMessage::AskCheck, UpdateMessageText(UpdateMessage::AskCheck))) {
            return;
        }
        QByteArray body;
        const QString versionName = target_.programInternalName + kVersionFileSuffix;
        const FetchResult version =
            session_.GetBytes(Address(versionName), body, kMaxVersionFileBytes);
        if (!Reached(version, "version file")) {
            return;
        }
        // The version text counts only with a signature for it.
        const std::string_view versionBytes(body.constData(),
                                            static_cast<std::size_t>(body.size()));
        announced_ = AnnouncedVersion(versionBytes);
        const Check signedVersion = Authenticate(versionName, [&](std::string_view signature) {
            std::string comment;
            std::string problem = CheckMinisignSignature(*key_, signature, versionBytes, &comment);
            return problem.empty() ? CheckSignedFor(comment, versionName.toStdString(), announced_)
                                   : problem;
        });
        if (signedVersion == Check::Aborted) {
            return;
        }
        if (signedVersion == Check::NotAuthentic) {
            NotReceived();
            return;
        }
        const QString versionFile = QString::fromUtf8(body);
        if (!IsNewerVersion(announced_, target_.runningVersion)) {
            Tell(UpdateMessage::UpToDate);
            updateFlag_ = 0;
            return;
        }
        if (files_.IsFile(fetched_)) {
            files_.Remove(fetched_);
        }
        if (!prompter_.Ask(UpdateMessage::AskInstall,
                           AskInstallText(target_.runningVersion, versionFile))) {
            return;
        }
        if (!Download(target_.updateProgramName, fetched_, UpdateMessage::CannotWrite,
                      UpdateMessage::ServerFailed)) {
            return;
        }
        pacer_.Pause(kSettleMs);
        pacer_.ProcessEvents();
        if (session_.Aborted()) {
            return;
        }
        const Check program = AuthenticateFile(target_.updateProgramName, fetched_, std::nullopt);
        if (program == Check::Aborted) {
            return;
        }
        if (program == Check::NotAuthentic) {
            files_.Remove(fetched_);
            NotReceived();
            return;
        }
        if (files_.IsFile(previous_)) {
            files_.Remove(previous_);
        }
        pacer_.ProcessEvents();
        switch (PutInPlace()) {
        case Placement::Installed:
            Tell(UpdateMessage::Installed);
            if (files_.IsFile(previous_)) {
                files_.Remove(previous_);
            }
            updateFlag_ = 0;
            return;
        case Placement::Failed:
            files_.Remove(fetched_);
            NotReceived();
            return;
        case Placement::NotMovedAside:
            break;
        }
        FetchUpdater();
    }

  private:
    QUrl Address(const QString& name) const { return QUrl(target_.baseUrl + name); }

    void Tell(UpdateMessage message) { prompter_.Tell(message, UpdateMessageText(message)); }

    void NotReceived() {
        updateFlag_ = 0;
        Tell(UpdateMessage::TransferFailed);
    }

    // False when the request failed (the user is told, unless the check was stopped).
    bool Reached(const FetchResult& result, const char* what) {
        if (result.Ok()) {
            return true;
        }
        Log(what, result.detail);
        if (result.outcome != FetchResult::Outcome::Aborted) {
            Tell(UpdateMessage::NoConnection);
        }
        return false;
    }

    // Fetches a file of the server into `path`. On failure the user sees `cannotCreate` or
    // `failed`, and what was written stays, unless the answer was refused as too long: then
    // nothing of it is kept.
    bool Download(const QString& name, const std::string& path, UpdateMessage cannotCreate,
                  UpdateMessage failed) {
        const int fd = files_.Create(path);
        if (fd < 0) {
            Log("cannot create", Utf8(path));
            Tell(cannotCreate);
            return false;
        }
        int writeError = 0;
        const FetchResult result = session_.Get(
            Address(name),
            [&](const char* data, qint64 size) {
                writeError = files_.Write(fd, data, static_cast<std::size_t>(size));
                return writeError == 0;
            },
            target_.maxProgramBytes);
        const int closeError = files_.SyncAndClose(fd);
        if (result.Ok() && closeError == 0) {
            return true;
        }
        if (result.outcome == FetchResult::Outcome::Aborted) {
            return false;
        }
        if (result.tooLarge) {
            files_.Remove(path);
        }
        // A full disk is ours to report, not the server's.
        const int localError = writeError != 0 ? writeError : closeError;
        if (localError != 0) {
            Log("cannot write",
                Utf8(path) + QStringLiteral(": ") + QString::fromLocal8Bit(strerror(localError)));
            prompter_.Tell(UpdateMessage::WriteFailed, WriteFailedText(localError));
            return false;
        }
        Log("cannot fetch", name + QStringLiteral(": ") + result.detail);
        Tell(failed);
        return false;
    }

    // Fetches the signature of the server's file `name` and hands it to `check`, which
    // returns what is wrong with it or an empty text.
    template <class CheckSignature> Check Authenticate(const QString& name, CheckSignature check) {
        QByteArray signature;
        const FetchResult result = session_.GetBytes(Address(name + kSignatureSuffix), signature,
                                                     static_cast<qint64>(kMaxSignatureFileBytes));
        if (result.outcome == FetchResult::Outcome::Aborted) {
            return Check::Aborted;
        }
        if (!result.Ok()) {
            Log("cannot fetch the signature of", name + QStringLiteral(": ") + result.detail);
            return Check::NotAuthentic;
        }
        signature_ = signature.toStdString();
        if (const std::string problem = check(signature_); !problem.empty()) {
            Log("signature refused for", name + QStringLiteral(": ") + Utf8(problem));
            return Check::NotAuthentic;
        }
        return Check::Authentic;
    }

    // Checks the local copy `path` of the server's file `name`: its signature must name it
    // and the announced version. A good signature is kept at `keepAt` when one is given.
    Check AuthenticateFile(const QString& name, const std::string& path,
                           const std::optional<std::string>& keepAt) {
        if (!files_.IsFile(path)) {
            Log("missing after the transfer:", Utf8(path));
            return Check::NotAuthentic;
        }
        const Check check = Authenticate(name, [&](std::string_view signature) {
            std::string comment;
            std::string problem = CheckMinisignSignatureOfFile(*key_, signature, path, &comment);
            return problem.empty() ? CheckSignedFor(comment, name.toStdString(), announced_)
                                   : problem;
        });
        if (check != Check::Authentic || !keepAt) {
            return check;
        }
        if (files_.WriteWhole(*keepAt, signature_) != 0) {
            Log("cannot keep the signature at", Utf8(*keepAt));
            return Check::NotAuthentic;
        }
        return Check::Authentic;
    }

    // The fetched program takes the running program's name. It is on the disk, with the
    // old program's permissions, before anything is renamed, so that a power cut cannot
    // leave an empty program under the name. The path is never without a file: the old file
    // gets its second name first, then the new one replaces it in one step. Where hard links
    // are refused, the old file is renamed aside instead, and taken back when the new one
    // cannot take its place.
    Placement PutInPlace() {
        const std::string& program = target_.programPath;
        int prepared = files_.TakeMode(fetched_, program);
        if (prepared == 0) {
            prepared = files_.SyncFile(fetched_);
        }
        if (prepared != 0) {
            Log("cannot prepare the new program:", QString::fromLocal8Bit(strerror(prepared)));
            return Placement::Failed;
        }
        if (files_.HardLink(program, previous_) == 0) {
            if (const int err = files_.RenameOver(fetched_, program); err != 0) {
                Log(kNotPutInPlace, QString::fromLocal8Bit(strerror(err)));
                files_.Remove(previous_);
                return Placement::Failed;
            }
        } else {
            if (files_.RenameNoReplace(program, previous_) != 0) {
                return Placement::NotMovedAside;
            }
            if (const int err = files_.RenameNoReplace(fetched_, program); err != 0) {
                Log(kNotPutInPlace, QString::fromLocal8Bit(strerror(err)));
                files_.RenameNoReplace(previous_, program);
                return Placement::Failed;
            }
        }
        files_.SyncFolder(FolderOf(program));
        return Placement::Installed;
    }

    void FetchUpdater() {
        const QString name = Utf8(kUpdaterName);
        if (!Download(name, updater_, UpdateMessage::UpdaterFailed, UpdateMessage::UpdaterFailed)) {
            return;
        }
        const std::string kept = updater_ + kSignatureSuffix;
        const Check check = AuthenticateFile(name, updater_, kept);
        if (check == Check::Aborted) {
            return;
        }
        if (check == Check::Authentic) {
            updateFlag_ = kStartUpdaterAtClose;
            Tell(UpdateMessage::UpdaterFetched);
            return;
        }
        files_.Remove(updater_);
        files_.Remove(kept);
        NotReceived();
    }

    const UpdateTarget& target_;
    UpdatePrompter& prompter_;
    UpdateFiles& files_;
    Pacer& pacer_;
    int& updateFlag_;
    const std::string fetched_;
    const std::string previous_;
    const std::string updater_;
    HttpSession session_;
    RunningCheck running_{session_};
    const std::optional<MinisignPublicKey> key_;
    std::string announced_; // the version the signed version file announces
    std::string signature_; // the signature fetched last
};
} // namespace

bool UpdateConfigured(const QString& baseUrl, const std::string& publicKey) {
    const QUrl url(baseUrl, QUrl::StrictMode);
    const bool httpAddress =
        url.isValid() && !url.host().isEmpty() &&
        (url.scheme() == QLatin1String(kHttpScheme) || url.scheme() == QLatin1String(kHttpsScheme));
    return httpAddress && ParseMinisignPublicKey(publicKey).has_value();
}

namespace {

constexpr std::size_t kMostVersionNumbers = 4;
constexpr std::size_t kMostVersionDigits = 9;

// The numbers of a version such as "2.2.1.1", or none when it is not one.
std::optional<std::vector<unsigned long>> VersionNumbers(std::string_view text) {
    std::vector<unsigned long> numbers;
    std::size_t start = 0;
    for (;;) {
        const std::size_t dot = std::min(text.find('.', start), text.size());
        const std::string_view part = text.substr(start, dot - start);
        if (part.empty() || part.size() > kMostVersionDigits ||
            !std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
            numbers.size() == kMostVersionNumbers) {
            return std::nullopt;
        }
        numbers.push_back(std::stoul(std::string(part)));
        if (dot == text.size()) {
            break;
        }
        start = dot + 1;
    }
    numbers.resize(kMostVersionNumbers, 0);
    return numbers;
}

} // namespace

bool IsNewerVersion(std::string_view announced, const QString& runningVersion) {
    const auto offered = VersionNumbers(announced);
    const auto running = VersionNumbers(runningVersion.toStdString());
    return offered && running && *offered > *running;
}

void RunUpdateCheck(const UpdateTarget& target, UpdatePrompter& prompter, UpdateFiles& files,
                    Pacer& pacer, int& updateFlag) {
    if (g_checking) {
        return;
    }
    Run(target, prompter, files, pacer, updateFlag).Go();
}

bool UpdateCheckRunning() {
    return g_checking;
}

void AbortUpdateCheck() {
    if (g_running != nullptr) {
        g_running->Abort();
    }
}
