#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QString>

#include <algorithm>

// A folder whose path is exactly `bytes` bytes long, made below `base` one folder at a time
// (names of Chinese characters, at most 200 bytes each), so that it may lie beyond the longest
// path the system takes whole. Removed, with what it holds, when the object goes.
class DeepFolder {
public:
    DeepFolder(const QString& base, int bytes) : path_(base) {
        int fd = ::open(QFile::encodeName(base).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        for (int left = bytes - int(QFile::encodeName(base).size()); left > 0 && fd >= 0;) {
            int size = std::min(200, left - 1);
            if (left - (size + 1) == 1) --size;  // a last name of no bytes would be none
            QByteArray name = QString(size / 3, QChar(0x6DF1)).toUtf8() + QByteArray(size % 3, 'a');
            if (first_.isEmpty()) first_ = name;
            const int next = ::mkdirat(fd, name.constData(), 0700) == 0
                                 ? ::openat(fd, name.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC)
                                 : -1;
            ::close(fd);
            fd = next;
            path_ += QLatin1Char('/') + QFile::decodeName(name);
            left -= size + 1;
        }
        made_ = fd >= 0;
        if (fd >= 0) ::close(fd);
    }
    ~DeepFolder() {
        if (first_.isEmpty()) return;
        const int base = ::open(QFile::encodeName(path_.left(path_.indexOf(QFile::decodeName(first_)) - 1)).constData(),
                                O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        RemoveTree(base, first_.constData());
        ::close(base);
    }
    DeepFolder(const DeepFolder&) = delete;
    DeepFolder& operator=(const DeepFolder&) = delete;

    bool made() const { return made_; }
    const QString& path() const { return path_; }

private:
    static void RemoveTree(int parent, const char* name) {
        const int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (DIR* dir = fd >= 0 ? ::fdopendir(fd) : nullptr) {
            while (const dirent* entry = ::readdir(dir)) {
                const QByteArray inside(entry->d_name);
                if (inside == "." || inside == "..") continue;
                if (entry->d_type == DT_DIR)
                    RemoveTree(fd, entry->d_name);
                else
                    ::unlinkat(fd, entry->d_name, 0);
            }
            ::closedir(dir);
        }
        ::unlinkat(parent, name, AT_REMOVEDIR);
    }

    QString path_;
    QByteArray first_;
    bool made_ = false;
};
