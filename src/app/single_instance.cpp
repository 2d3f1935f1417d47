#include "app/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>

#include "platform/file_system.h"

namespace {

// A file opened anew may be one that a copy ending meanwhile has just removed; the lock on
// it would then guard nothing, and the file is opened again.
constexpr int kOpenTries = 10;

bool SameFile(int fd, const QByteArray& path) {
    struct stat held {};
    struct stat there {};
    return ::fstat(fd, &held) == 0 && ::stat(path.constData(), &there) == 0 && held.st_dev == there.st_dev &&
           held.st_ino == there.st_ino;
}

}  // namespace

SingleInstance::SingleInstance(const QString& folder, QObject* parent) : QObject(parent) {
    const QString absolute = QDir(folder).absolutePath();
    lockFile_ = QDir(absolute).filePath(QStringLiteral(".reagent-stock.lock"));
    const QByteArray hash = QCryptographicHash::hash(absolute.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    serverName_ = QStringLiteral("reagent-stock-") + QString::fromLatin1(hash);
}

SingleInstance::~SingleInstance() { release(); }

void SingleInstance::release() {
    if (server_) server_->close();
    if (fd_ < 0) return;
    // Removed while still locked: a copy that opened it meanwhile finds, once it holds the
    // lock, that the file is no longer the one at that name, and makes a new one.
    ::unlink(QFile::encodeName(lockFile_).constData());
    ::close(std::exchange(fd_, -1));
}

SingleInstance::Lock SingleInstance::acquire() {
    const QByteArray path = QFile::encodeName(lockFile_);
    for (int tries = 0; tries < kOpenTries; ++tries) {
        bool made = true;
        int fd = ::open(path.constData(), O_RDONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
        if (fd < 0 && errno == EEXIST) {
            made = false;
            fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
            if (fd < 0 && errno == ENOENT) continue;  // removed by a copy that has just ended
        }
        if (fd < 0) return refuse(errno);
        if (struct stat st{}; ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
            ::close(fd);
            return refuse(EISDIR);
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(fd);
            if (error == EWOULDBLOCK) {
                QLocalSocket socket;
                socket.connectToServer(serverName_);
                if (socket.waitForConnected(500)) {
                    socket.write("show");
                    socket.waitForBytesWritten(500);
                }
                return Lock::HeldByAnotherCopy;
            }
            if (made) ::unlink(path.constData());
            return refuse(error);
        }
        if (SameFile(fd, path)) {
            fd_ = fd;
            listen();
            return Lock::Taken;
        }
        ::close(fd);
    }
    return refuse(EAGAIN);
}

SingleInstance::Lock SingleInstance::refuse(int error) {
    reason_ = PathFailureReason(lockFile_, error);
    return Lock::Refused;
}

void SingleInstance::listen() {
    server_ = new QLocalServer(this);
    QLocalServer::removeServer(serverName_);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    server_->listen(serverName_);
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            emit activationRequested();
        }
    });
}

QString LockRefusedText(const SingleInstance& instance) {
    return QStringLiteral("运行锁文件〖") + QDir::toNativeSeparators(instance.lockFile()) +
           QStringLiteral("〗不能使用：") + instance.reason() + QStringLiteral("。\n软件将退出。");
}
