// Checks the fetched updater once more and starts it.
#include "update/updater_handoff.h"

#include <QDebug>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <fstream>
#include <iterator>
#include <optional>

#include "platform/paths.h"
#include "platform/utf8_text.h"
#include "update/check_for_update.h"
#include "update/minisign.h"
#include "update/release_signature.h"
#include "update/update_files.h"

namespace {
std::optional<std::string> ReadSmallFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::string content;
    char buffer[4096];
    // The loop also appends the last, short piece: read then fails, but gcount still gives the
    // piece's length. The next round reads nothing and ends the loop.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        content.append(buffer, static_cast<std::size_t>(in.gcount()));
        // Anything longer than a signature file may be is refused here, before the whole file is
        // held in memory.
        if (content.size() > kMaxSignatureFileBytes) {
            return std::nullopt;
        }
    }
    return content;
}
} // namespace

bool StartVerifiedUpdater(const std::string& programPath, const std::string& publicKey,
                          UpdateFiles& files) {
    // The updater and its signature are looked for next to the program. The signature sits under
    // the updater's name plus the signature suffix.
    const std::string updater = FolderOf(programPath) + kUpdaterName;
    const std::optional<MinisignPublicKey> key = ParseMinisignPublicKey(publicKey);
    const std::optional<std::string> signature = ReadSmallFile(updater + kSignatureSuffix);
    if (!key) {
        qWarning().noquote()
            << "update: no valid public key is built in; the updater is not started";
        return false;
    }
    if (!signature || !files.IsFile(updater)) {
        qWarning().noquote() << "update: the updater or its signature is missing";
        return false;
    }
    std::string comment;
    std::string problem = CheckMinisignSignatureOfFile(*key, *signature, updater, &comment);
    if (problem.empty()) {
        // Only the file name is bound and the version is left open. So an updater signed for any
        // version is accepted as long as the comment names it.
        problem = CheckSignedFor(comment, kUpdaterName, std::nullopt);
    }
    if (!problem.empty()) {
        qWarning().noquote() << "update: the updater is not started:" << Utf8(problem);
        return false;
    }
    // The execute bit is added only after both checks have passed.
    if (files.MakeExecutable(updater) != 0) {
        return false;
    }
    // The program path is passed as the updater's only argument. The result tells whether the
    // process could be started.
    return QProcess::startDetached(QFile::decodeName(updater.c_str()),
                                   {QFile::decodeName(programPath.c_str())});
}
