// Fuzz target: any protocol content, read by the protocol reader and renamed back in a
// fake folder. The lines must be exactly the file's lines; every rename must stay inside
// the folder, never replace a file and never give a file a heading text; no file may be
// lost or doubled; every pair is either renamed or listed as failed.
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/pacer.h"
#include "protocol/protocol_file.h"
#include "protocol/rename_back.h"
#include "support/forwarding_file_system.h"

namespace {

// The folder's files as names with an identity; the protocol itself lives on disk, so
// writing and syncing it go to the real file system.
class FakeFolder : public ForwardingFileSystem {
  public:
    explicit FakeFolder(std::string folder)
        : ForwardingFileSystem(NoFileSystem()), folder_(std::move(folder)) {}

    int OpenFolder(const std::string&) override { return kFakeFd; }
    void CloseFolder(int) override {}
    int Inspect(const FolderHandle& folder, const std::string& name, bool,
                EntryInfo& info) override {
        const auto found = files.find(folder.Join(name));
        if (found == files.end()) {
            return ENOENT;
        }
        info = EntryInfo{1, static_cast<ino_t>(found->second), S_IFREG, 0, 1};
        return 0;
    }
    // The folder lists exactly its names: letter case counts here, as on most disks.
    int ListNames(const FolderHandle& folder, const std::string& name,
                  std::vector<std::string>& names) override {
        if (folder.Join(name) != folder_) {
            return ENOENT;
        }
        names.clear();
        for (const auto& [path, id] : files) {
            names.push_back(path.substr(folder_.size()));
        }
        return 0;
    }
    int RenameWithNoReplaceFlag(const FolderHandle& folder, const std::string& fromName,
                                const std::string& toName) override {
        const std::string from = folder.Join(fromName);
        const std::string to = folder.Join(toName);
        if (from == folder_ + ProtocolFileName) {
            return 0; // moving the protocol aside
        }
        ++renames;
        const std::string bareFrom = Bare(from);
        const std::string bareTo = Bare(to);
        if (!IsBareFileName(bareFrom) || !IsBareFileName(bareTo) || IsHeadingLine(bareFrom) ||
            IsHeadingLine(bareTo)) {
            std::abort(); // outside the folder, or a heading made a file name
        }
        if (files.count(to) != 0) {
            return EEXIST;
        }
        const auto found = files.find(from);
        if (found == files.end()) {
            return ENOENT;
        }
        const int id = found->second;
        files.erase(found);
        files[to] = id;
        done.emplace_back(from, to);
        return 0;
    }
    int RemoveFile(const FolderHandle& folder, const std::string& name) override {
        return files.erase(folder.Join(name)) ? 0 : ENOENT;
    }
    int ChangeFolder(const std::string&) override { return 0; }
    std::string CurrentFolder() override { return folder_; }
    int SyncFolder(const FolderHandle&, const std::string&) override { return 0; }
    ssize_t WriteSome(int fd, const void* data, std::size_t size) override {
        return SystemFileSystem().WriteSome(fd, data, size);
    }
    int SyncFile(int fd) override { return SystemFileSystem().SyncFile(fd); }

    std::map<std::string, int> files;
    int renames = 0;                                       // tried
    std::vector<std::pair<std::string, std::string>> done; // in their order

  private:
    static constexpr int kFakeFd = 1000; // no descriptor of the process: nothing is closed

    std::string Bare(const std::string& path) const {
        if (path.compare(0, folder_.size(), folder_) != 0) {
            std::abort(); // not in the folder at all
        }
        return path.substr(folder_.size());
    }
    std::string folder_;
};

class Quiet : public Pacer, public Clock, public RenameBackProgress {
  public:
    void Pause(int) override {}
    void Beep() override {}
    void ProcessEvents() override {}
    std::string ShortDate() override { return "14.12.2025"; }
    std::string LongTime() override { return "09:05:03"; }
    void SetMaximum(int) override {}
    void SetPosition(int) override {}
};

// The lines of a text: split at LF, one CR before it dropped, a last line without LF kept.
std::vector<std::string> ExpectedLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            lines.push_back(line);
            line.clear();
        } else {
            line.push_back(text[i]);
        }
    }
    if (!line.empty()) {
        lines.push_back(line);
    }
    return lines;
}

// The folder of the protocol, made once under $TMPDIR (scripts/fuzz.sh points it at a
// scratch folder in memory, since every input syncs the protocol).
const std::string& Folder() {
    static const std::string folder = [] {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = base != nullptr && *base != '\0' ? base : "/tmp";
        pattern += "/morvelan-fuzz-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        return pattern + "/";
    }();
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string content(reinterpret_cast<const char*>(data), size);
    const std::string folder = Folder();
    const std::string path = folder + ProtocolFileName;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0 || ::write(fd, content.data(), content.size()) != static_cast<ssize_t>(size) ||
        ::close(fd) != 0) {
        std::abort();
    }

    const std::vector<std::string> lines = ReadProtocolLines(path);
    if (lines != ExpectedLines(content)) {
        std::abort();
    }

    // Some of the named files exist, so renames both succeed and collide.
    FakeFolder fs(folder);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i % 3 != 2 && IsBareFileName(lines[i])) {
            fs.files.emplace(folder + lines[i], static_cast<int>(i));
        }
    }
    const std::size_t before = fs.files.size();
    Quiet quiet;
    const RenameBackResult result = RenameBack(lines, folder, fs, quiet, quiet, quiet);

    if (fs.files.size() != before) {
        std::abort(); // a file lost or doubled
    }
    // The pairs in the order they are worked (last first): each is either renamed (the
    // next rename done), or listed (the next two failure lines: its new name, then its
    // old one), or names one file twice that is simply kept; nothing is left over.
    std::size_t nextRename = 0;
    std::size_t nextFailure = 0;
    for (std::size_t j = lines.size() - lines.size() % 2; j >= 2; j -= 2) {
        const std::string& current = lines[j - 1];
        const std::string& earlier = lines[j - 2];
        if (nextRename < fs.done.size() &&
            fs.done[nextRename] == std::make_pair(folder + current, folder + earlier)) {
            ++nextRename;
        } else if (nextFailure + 1 < result.failures.size() &&
                   result.failures[nextFailure] == current &&
                   result.failures[nextFailure + 1] == earlier) {
            nextFailure += 2;
        } else if (current != earlier) {
            std::abort(); // neither renamed nor listed
        }
    }
    if (nextRename != fs.done.size() || nextFailure != result.failures.size()) {
        std::abort(); // a rename or a failure line that belongs to no pair
    }
    if (result.protocol != ProtocolOutcome::Renamed) {
        std::abort(); // the protocol is a plain file here and can always be closed
    }
    return 0;
}
