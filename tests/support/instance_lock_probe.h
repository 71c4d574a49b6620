// Tells whether some process holds the program's single-instance lock in a runtime folder.
#pragma once

#include <sys/file.h>

#include <QString>
#include <fcntl.h>
#include <unistd.h>

inline bool InstanceLockHeld(const QString& runtimeFolder) {
    const QByteArray path = (runtimeFolder + "/Morvelan.exe").toLocal8Bit();
    const int fd = open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool held = flock(fd, LOCK_EX | LOCK_NB) != 0;
    close(fd);
    return held;
}
