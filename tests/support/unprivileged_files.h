// Root passes every permission check; a file-system user id without privileges lets a
// test see folders and files as an ordinary user would, for as long as this object lives.
#pragma once

#include <sys/fsuid.h>
#include <sys/types.h>

class UnprivilegedFiles {
  public:
    UnprivilegedFiles() : previous_(::setfsuid(kNobody)) {}
    ~UnprivilegedFiles() { ::setfsuid(previous_); }
    UnprivilegedFiles(const UnprivilegedFiles&) = delete;
    UnprivilegedFiles& operator=(const UnprivilegedFiles&) = delete;
    // setfsuid(-1) changes nothing and tells the current id.
    bool Active() const { return ::setfsuid(static_cast<uid_t>(-1)) != 0; }

  private:
    static constexpr uid_t kNobody = 65534;
    int previous_;
};
