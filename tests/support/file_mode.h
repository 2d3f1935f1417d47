#pragma once

#include <sys/stat.h>

#include <QFile>
#include <QString>

// The permission bits of a file or folder (0600, 0755, ...); -1 when it does not exist.
inline int ModeOf(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return -1;
    return static_cast<int>(st.st_mode & 07777);
}

// Sets the process's file-creation mask for a scope, so that a test of rights sees what
// a writer itself asks for and not what the mask of the test's environment takes away.
class ScopedFileMask {
public:
    explicit ScopedFileMask(mode_t mask) : previous_(::umask(mask)) {}
    ~ScopedFileMask() { ::umask(previous_); }
    ScopedFileMask(const ScopedFileMask&) = delete;
    ScopedFileMask& operator=(const ScopedFileMask&) = delete;

private:
    mode_t previous_;
};
