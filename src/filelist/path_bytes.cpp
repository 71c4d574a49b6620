// Recovering the bytes of paths that came back from a Qt dialog.
#include "filelist/path_bytes.h"

#include <QFile>
#include <algorithm>
#include <dirent.h>
#include <map>
#include <set>
#include <sys/stat.h>
#include <utility>

namespace {

// What Qt's decoding puts where bytes are not valid in the locale's encoding; those bytes cannot
// be encoded back.
constexpr char16_t kReplacementCharacter = 0xFFFD;

// Entries of one folder: Qt's decoding of each name and the name's bytes, in byte order.
using Listing = std::vector<std::pair<QString, std::string>>;

// An unreadable folder gives an empty listing, so every component looked up in it falls back to
// Qt's own encoding.
Listing ListFolder(const std::string& folder) {
    Listing entries;
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        return entries;
    }
    while (const dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name != "." && name != "..") {
            entries.emplace_back(
                QFile::decodeName(QByteArray(name.data(), static_cast<qsizetype>(name.size()))),
                name);
        }
    }
    ::closedir(dir);
    // Byte order decides which of several alike-decoding entries is handed out first.
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.second < b.second; });
    return entries;
}

// stat follows links, so a link to a folder counts as a folder here.
bool IsFolder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

class Recoverer {
  public:
    std::string Recover(const QString& path) {
        // Skipping empty parts collapses doubled slashes, and the leading slash is put back by
        // hand just below.
        const QStringList parts = path.split(u'/', Qt::SkipEmptyParts);
        std::string bytes = path.startsWith(u'/') ? "/" : "";
        for (qsizetype i = 0; i < parts.size(); ++i) {
            // Only the last component is matched against taken_; the others must be folders and
            // may be shared by many paths.
            const bool last = i + 1 == parts.size();
            const std::string name =
                last ? LastComponent(bytes, parts[i]) : FolderComponent(bytes, parts[i]);
            bytes += name;
            if (!last) {
                bytes.push_back('/');
            }
        }
        taken_.insert(bytes);
        return bytes;
    }

  private:
    // Only a component with a replacement character can have lost bytes; any other one
    // encodes back exactly.
    static bool MayBeGarbled(const QString& component) {
        return component.contains(QChar(kReplacementCharacter));
    }

    // Each folder is read once per batch; the cache lives as long as this Recoverer, one call of
    // PathBytesFromQt.
    const Listing& EntriesOf(const std::string& folder) {
        auto it = listings_.find(folder);
        if (it == listings_.end()) {
            it = listings_.emplace(folder, ListFolder(folder)).first;
        }
        return it->second;
    }

    std::string FolderComponent(const std::string& folder, const QString& component) {
        if (MayBeGarbled(component)) {
            for (const auto& [decoded, name] : EntriesOf(folder)) {
                // The first alike-decoding entry that is a folder wins; files with the same shown
                // name are passed over.
                if (decoded == component && IsFolder(folder + name)) {
                    return name;
                }
            }
        }
        return QFile::encodeName(component).toStdString();
    }

    std::string LastComponent(const std::string& folder, const QString& component) {
        if (MayBeGarbled(component)) {
            for (const auto& [decoded, name] : EntriesOf(folder)) {
                // When every alike entry is already taken, the loop ends and the name falls back
                // to Qt's encoding.
                if (decoded == component && !taken_.contains(folder + name)) {
                    return name;
                }
            }
        }
        return QFile::encodeName(component).toStdString();
    }

    std::map<std::string, Listing> listings_;
    std::set<std::string> taken_;
};

} // namespace

// A fresh Recoverer per call, so taken names and cached listings never carry over from one dialog
// result to the next.
std::vector<std::string> PathBytesFromQt(const QStringList& paths) {
    Recoverer recoverer;
    std::vector<std::string> out;
    out.reserve(static_cast<std::size_t>(paths.size()));
    for (const QString& path : paths) {
        out.push_back(recoverer.Recover(path));
    }
    return out;
}
