// A settings write cut short: a child process writes one key and is killed after the new
// content is on disk under the temporary name and before that name replaces the file.
#pragma once

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/profile_file.h"

class KilledBeforeTheRename : public FileReplaceSteps {
  public:
    int Sync(int) override {
        ::raise(SIGKILL);
        return 0;
    }
};

// Writes Size=9 in section "Section" of the file at path, and dies doing it.
inline void KilledProfileWrite(const std::string& path) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        KilledBeforeTheRename steps;
        WriteProfileString(path, "Section", "Size", "9", steps);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
}
