// One running instance per user: an exclusive lock on a file in the user's runtime folder.
// The kernel frees the lock when the process ends, however it ends.
#pragma once

#include <string>

class InstanceLock {
  public:
    enum class State {
        Acquired,    // this process is the running instance
        HeldByOther, // another process holds the lock
        Unavailable, // the lock file could not be opened; the program runs unguarded
    };

    // Tries once, without waiting, to take the lock on this file.
    explicit InstanceLock(const std::string& path);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    State GetState() const { return state_; }

    // Gives the lock up before the process ends, so that a new start is not refused while
    // this one is still shutting down. Does nothing when the lock was not taken.
    void Release();

  private:
    int fd_ = -1;
    State state_ = State::Unavailable;
};

// The lock file for a name: in $XDG_RUNTIME_DIR, else in a private folder
// /tmp/morvelan-<uid>/ (created with mode 0700; refused when it is not our own private
// folder). Empty when no safe folder is available.
std::string InstanceLockPath(const std::string& name);
