#pragma once

#include <sys/mount.h>
#include <sys/resource.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <csignal>

// Lets no file of the process grow beyond `bytes` for a scope: a write past that point
// comes up short and the next one fails with the system's "file too large" (EFBIG), as a
// write onto a disk that fills up does with "no space left" (ENOSPC). Needs no rights of
// root; the limit holds for every thread of the process.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) : previousSignal_(std::signal(SIGXFSZ, SIG_IGN)) {
        ::getrlimit(RLIMIT_FSIZE, &previous_);
        const rlimit limit{bytes, previous_.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousSignal_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit previous_{};
    void (*previousSignal_)(int);
};

// A file system of its own, `bytes` large, in a temporary folder, so that a write there
// meets a disk that is full. Mounting needs the rights of root (CI runs so); mounted() is
// false where it cannot be made.
class SmallDisk {
public:
    // `files`, when given, is how many files and folders it can hold, itself included.
    explicit SmallDisk(qint64 bytes, int files = 0) {
        QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0700";
        if (files > 0) options += ",nr_inodes=" + QByteArray::number(files);
        mounted_ = dir_.isValid() &&
                   ::mount("tmpfs", QFile::encodeName(dir_.path()).constData(), "tmpfs", 0, options.constData()) == 0;
    }
    ~SmallDisk() {
        if (mounted_) ::umount2(QFile::encodeName(dir_.path()).constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return mounted_; }
    QString path(const QString& relative) const { return dir_.filePath(relative); }

    // Takes up the room that is left with the file `name`, so that the next write that needs
    // more room fails as on a full disk.
    void fill(const QString& name = QStringLiteral("filler")) const {
        QFile filler(dir_.filePath(name));
        if (!filler.open(QIODevice::WriteOnly)) return;
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
    }

    static constexpr const char* kCannot = "no file system of its own can be mounted here (it needs root's rights)";

private:
    QTemporaryDir dir_;
    bool mounted_ = false;
};

// Mounts `folder` over itself read-only for a scope, as a disk mounted for reading only: every
// write in it is refused with the system's "只读文件系统" (EROFS), also to root. Needs the rights
// of root; mounted() is false where it cannot be made.
class ReadOnlyMount {
public:
    explicit ReadOnlyMount(const QString& folder) : path_(QFile::encodeName(folder)) {
        if (::mount(path_.constData(), path_.constData(), nullptr, MS_BIND, nullptr) != 0) return;
        bound_ = true;
        mounted_ = ::mount(nullptr, path_.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
    }
    ~ReadOnlyMount() {
        if (bound_) ::umount2(path_.constData(), MNT_DETACH);
    }
    ReadOnlyMount(const ReadOnlyMount&) = delete;
    ReadOnlyMount& operator=(const ReadOnlyMount&) = delete;

    bool mounted() const { return mounted_; }

    static constexpr const char* kCannot = "no folder can be mounted read-only here (it needs root's rights)";

private:
    QByteArray path_;
    bool bound_ = false;
    bool mounted_ = false;
};
