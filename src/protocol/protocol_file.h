// The protocol file kept in the folder of the loaded files: its name, the rename block
// written before each Rename run renames anything, the rename-back block, and reading its
// lines. Literals are UTF-8, names are raw bytes, every line ends with CR LF.
// Only a plain file is ever a protocol: a symbolic link, FIFO, device, socket or folder
// under its name is neither followed, read nor written.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

#include "engine/protocol_lines.h"
#include "engine/protocol_name.h"
#include "platform/failure.h"
#include "platform/file_system.h"

class Clock;

// Something other than a plain file holds the protocol's name; the text names the path.
class ProtocolNotAFile : public Failure {
  public:
    explicit ProtocolNotAFile(const std::string& path);
    const std::string& Path() const { return path_; }

  private:
    std::string path_;
};

// Folder of the first loaded file (with its '/'; empty before any load) + the name.
std::string ProtocolPath(const std::string& selectedPath);

// "°°°  Protokoll  >  > > > > >>> ERSTELLT AM " + short date + " UHRZEIT " + long time
std::string ProtocolHeading(Clock& clock);

// The block a rename run wrote: where the protocol ended after the run's last write to it,
// so that names the run finds it needs on the way can join the block later.
struct RunBlock {
    std::string path;
    off_t end = 0;
    // The rows joined to the block after it was written, in their order.
    std::vector<std::string> joined;
};

// Appends heading, signature line and every row (old, new, old, new, ...), creating the
// file when missing. The block is on disk when this returns (and so is a new file's entry
// in the folder); on any failure the file is cut back to what it held before, a file this
// call created is removed again, and IoError or ProtocolNotAFile is thrown.
RunBlock WriteRenameProtocol(const std::string& folder, const std::vector<std::string>& rows,
                             Clock& clock, FileSystem& fs = SystemFileSystem());

// Appends further rows to the run's block, all or nothing like WriteRenameProtocol and on
// disk when this returns. Only while the block still ends the protocol: when the other
// program wrote to it since, nothing is appended and IoError(EBUSY) is thrown (the rows
// would land in the other program's block). Throws IoError or ProtocolNotAFile.
void JoinRunBlock(RunBlock& block, const std::vector<std::string>& rows,
                  FileSystem& fs = SystemFileSystem());

// Records in the run's block that a file goes from `oldName` over `passage` to `newName`:
// the pairs old → passage and passage → new, joined to the block. Returns 0, or the error
// number when they could not be recorded (EIO for a protocol that is no plain file).
int JoinPassage(RunBlock& block, const std::string& oldName, const std::string& passage,
                const std::string& newName, FileSystem& fs = SystemFileSystem());

// Appends the two lines of a rename-back block (heading, rename-back line) to the file,
// which must exist, all or nothing like WriteRenameProtocol. Throws IoError or
// ProtocolNotAFile.
void AppendRenameBackBlock(const std::string& protocolPath, Clock& clock,
                           FileSystem& fs = SystemFileSystem());

// Every line of the file, without its line end, bytes as they are. Throws IoError or
// ProtocolNotAFile.
std::vector<std::string> ReadProtocolLines(const std::string& protocolPath);

// An existing protocol held open and locked against the other program that works with the
// same folder's protocol (the window and the command line both take this lock, flock(2), for
// every append and rewrite), until this goes. The lock is taken on the file the name leads to
// once it is held, so nobody writes into a protocol that was replaced or moved aside while
// they waited. Where the file system offers no locks, the protocol is opened all the same.
// Throws IoError (ENOENT: there is no protocol) or ProtocolNotAFile.
class ProtocolLock {
  public:
    explicit ProtocolLock(const std::string& protocolPath);
    ~ProtocolLock();
    ProtocolLock(const ProtocolLock&) = delete;
    ProtocolLock& operator=(const ProtocolLock&) = delete;

    // Open for reading and appending (only for reading where the file may not be written).
    int Fd() const { return fd_; }
    // Why the protocol cannot be written (EACCES), or 0.
    int WriteRefusal() const { return writeRefusal_; }

  private:
    std::string path_;
    int fd_ = -1;
    int writeRefusal_ = 0;
};

// The lines of the locked protocol, as ReadProtocolLines gives them.
std::vector<std::string> ReadProtocolLines(const ProtocolLock& protocol);
// AppendRenameBackBlock on the locked protocol.
void AppendRenameBackBlock(const ProtocolLock& protocol, Clock& clock,
                           FileSystem& fs = SystemFileSystem());

// True when the folder's protocol is there and no longer holds exactly the lines `shown`
// (the other program wrote to it since they were read).
bool ProtocolChangedSince(const std::string& protocolPath, const std::vector<std::string>& shown,
                          FileSystem& fs = SystemFileSystem());

// Throws ProtocolNotAFile when an entry other than a plain file has this path; a missing
// entry and a plain file pass.
void RefuseProtocolThatIsNoFile(const std::string& protocolPath);
