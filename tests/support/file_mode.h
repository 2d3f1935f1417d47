#pragma once

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QFile>
#include <QString>
#include <algorithm>
#include <iterator>
#include <optional>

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

// Gives `path` the permission bits `mode` for a scope, and its own bits back after it, so
// that the temporary folders of a test that shut a file or folder can still be removed.
class ScopedMode {
public:
    ScopedMode(const QString& path, mode_t mode) : path_(QFile::encodeName(path)), previous_(ModeOf(path)) {
        ::chmod(path_.constData(), mode);
    }
    ~ScopedMode() {
        if (previous_ >= 0) ::chmod(path_.constData(), static_cast<mode_t>(previous_));
    }
    ScopedMode(const ScopedMode&) = delete;
    ScopedMode& operator=(const ScopedMode&) = delete;

private:
    QByteArray path_;
    int previous_;
};

// Makes the permission bits of files and folders bind the calling thread for a scope as
// they bind an ordinary account, also when the tests run as root: root reads, writes and
// enters past them only through two capabilities, which are taken out of the thread's
// effective set meanwhile (threads it starts meanwhile inherit that) and put back after.
// So a file of mode 000 is refused with the system's own "permission denied", as it is to
// a user who may not read another account's file. Checks made through access() (such as
// QFileInfo::exists) are still judged with root's full rights, so a case must not hinge on
// them. binds() is false where the capabilities could not be taken away.
class PermissionsBind {
public:
    PermissionsBind() {
        if (::syscall(SYS_capget, &header_, saved_) != 0) return;
        __user_cap_data_struct plain[_LINUX_CAPABILITY_U32S_3];
        std::copy(std::begin(saved_), std::end(saved_), std::begin(plain));
        plain[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        binds_ = ::syscall(SYS_capset, &header_, plain) == 0;
    }
    ~PermissionsBind() {
        if (binds_) ::syscall(SYS_capset, &header_, saved_);
    }
    PermissionsBind(const PermissionsBind&) = delete;
    PermissionsBind& operator=(const PermissionsBind&) = delete;

    bool binds() const { return binds_; }
    static constexpr const char* kCannot =
        "the permission bits cannot be made to bind this process (its capabilities cannot be lowered)";

private:
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[_LINUX_CAPABILITY_U32S_3]{};
    bool binds_ = false;
};

// A scope in which this process acts as the ordinary account `user` (and its group of the same
// number): the files it makes are that account's, and the permission bits bind it as they bind
// that account, in libraries too, some of which act otherwise for root (SQLite gives the log
// files it makes beside a database to the database's owner). Needs the rights of root; acting()
// is false without them.
class ActingAsAccount {
public:
    explicit ActingAsAccount(uid_t user) {
        if (::geteuid() != 0) return;
        acting_ = ::setegid(user) == 0 && ::seteuid(user) == 0;
        if (!acting_) {
            [[maybe_unused]] const int group = ::setegid(0);
        }
    }
    ~ActingAsAccount() {
        if (!acting_) return;
        [[maybe_unused]] const int user = ::seteuid(0);
        [[maybe_unused]] const int group = ::setegid(0);
    }
    ActingAsAccount(const ActingAsAccount&) = delete;
    ActingAsAccount& operator=(const ActingAsAccount&) = delete;

    bool acting() const { return acting_; }

private:
    bool acting_ = false;
};

// A file of another account in a folder every account may write in (mode 1777, as /tmp is),
// and a scope in which this process acts as a second ordinary account there: the permission
// bits and the folder's sticky bit bind it as they bind such an account. The file is
// everyone's to read and write (0666), so a writer that empties it before it finds out that
// it may not make it its own destroys it. Needs the rights of root, to give the file away
// and to act as another account; ready() is false without them. `parent` must lie in a
// folder others may enter.
class OtherAccountsFile {
public:
    static constexpr uid_t kOwner = 40001;  // the file's account
    static constexpr uid_t kUser = 40002;   // the account this process acts as

    OtherAccountsFile(const QString& parent, const QString& name, const QByteArray& bytes)
        : open_(parent, 0755), folder_(parent + "/shared"), path_(folder_ + "/" + name) {
        if (::geteuid() != 0 || ::mkdir(QFile::encodeName(folder_).constData(), 0777) != 0 ||
            ::chmod(QFile::encodeName(folder_).constData(), 01777) != 0)
            return;
        QFile file(path_);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) return;
        file.close();
        const QByteArray encoded = QFile::encodeName(path_);
        if (::chown(encoded.constData(), kOwner, kOwner) != 0 || ::chmod(encoded.constData(), 0666) != 0) return;
        user_.emplace(kUser);
    }
    OtherAccountsFile(const OtherAccountsFile&) = delete;
    OtherAccountsFile& operator=(const OtherAccountsFile&) = delete;

    bool ready() const { return user_ && user_->acting(); }
    const QString& folder() const { return folder_; }
    const QString& path() const { return path_; }

    static constexpr const char* kCannot =
        "another account's file needs the rights of root (to give it away and to act as another account)";

private:
    ScopedMode open_;
    QString folder_;
    QString path_;
    std::optional<ActingAsAccount> user_;
};
