#include "platform/sqlite_file.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>

#include "platform/system_reason.h"

namespace {

// SQLite's unix locks of the shared-memory file: SQLITE_SHM_NLOCK bytes from byte 120,
// then the dead-man switch, which every connection holds shared while it maps the file.
constexpr off_t kDeadManSwitch = (22 + SQLITE_SHM_NLOCK) * 4 + SQLITE_SHM_NLOCK;

// The path as an SQLite URI: every byte but the plainest escaped, so that no character
// of a file name ("?", "#", "%") is taken for a part of the URI.
QByteArray FileUri(const QString& path, const char* query) {
    QByteArray uri("file:");
    for (const char c : QFile::encodeName(path)) {
        const auto b = static_cast<unsigned char>(c);
        if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || b == '/' || b == '.' ||
            b == '-' || b == '_')
            uri.append(c);
        else
            uri.append('%').append(QByteArray::number(b, 16).rightJustified(2, '0'));
    }
    return uri.append(query);
}

}  // namespace

SqliteFile::SqliteFile(const QString& path, Mode mode) {
    int flags = SQLITE_OPEN_URI;
    QByteArray uri;
    switch (mode) {
        case Mode::ReadWrite:
            flags |= SQLITE_OPEN_READWRITE;
            uri = FileUri(path, "");
            break;
        case Mode::ReadOnly:
            flags |= SQLITE_OPEN_READONLY;
            uri = FileUri(path, "?mode=ro");
            break;
        case Mode::Untouched:
            // Immutable: no locks, no -shm, no journal; the file is only read.
            flags |= SQLITE_OPEN_READONLY;
            uri = FileUri(path, "?mode=ro&immutable=1");
            break;
    }
    if (const int rc = sqlite3_open_v2(uri.constData(), &db_, flags, nullptr); rc != SQLITE_OK) {
        fail(rc);
        sqlite3_close(db_);
        db_ = nullptr;
    }
}

SqliteFile::~SqliteFile() { sqlite3_close(db_); }

void SqliteFile::fail(int rc) {
    // A step's result carries the primary code alone; the connection keeps the extended one.
    extended_ = db_ && (sqlite3_errcode(db_) & 0xFF) == (rc & 0xFF) ? sqlite3_extended_errcode(db_) : rc;
    code_ = rc & 0xFF;
    error_ = SqliteFailureReason(db_, extended_);
}

bool SqliteFile::column(const char* sql, QStringList& out, const QStringList& params) {
    if (!db_) return false;
    sqlite3_stmt* stmt = nullptr;
    if (const int rc = sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr); rc != SQLITE_OK) {
        fail(rc);
        return false;
    }
    for (int i = 0; i < params.size(); ++i) {
        const QByteArray value = params[i].toUtf8();
        sqlite3_bind_text(stmt, i + 1, value.constData(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    }
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
        out.append(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))));
    if (rc != SQLITE_DONE) fail(rc);
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE;
}

bool SqliteFile::execute(const char* sql) {
    if (!db_) return false;
    const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) fail(rc);
    return rc == SQLITE_OK;
}

void SqliteFile::interrupt() {
    if (db_) sqlite3_interrupt(db_);
}

bool RemoveUnusedSharedMemoryFile(const QString& database) {
    const QByteArray path = QFile::encodeName(database + QStringLiteral("-shm"));
    const int fd = ::open(path.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = kDeadManSwitch;
    lock.l_len = 1;
    // Removed while the lock is held: a connection that opens the file meanwhile finds
    // the lock taken and is refused as busy; its next try makes a new file.
    const bool unused = ::fcntl(fd, F_SETLK, &lock) == 0 && ::unlink(path.constData()) == 0;
    ::close(fd);
    return unused;
}

void PrepareDatabaseFileRights(const QString& database) {
    const struct {
        QString path;
        mode_t owner;  // the owner's rights it must have
    } parts[] = {{database, 0}, {database + "-wal", S_IRUSR | S_IWUSR}, {database + "-shm", S_IRUSR | S_IWUSR}};
    for (const auto& part : parts) {
        const QByteArray path = QFile::encodeName(part.path);
        struct stat st {};
        // SQLite follows no link to a log file, and neither does this; the database's name may be one.
        const int found = part.owner == 0 ? ::stat(path.constData(), &st) : ::lstat(path.constData(), &st);
        if (found != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) continue;
        const mode_t mode = (st.st_mode & S_IRWXU) | part.owner;
        // Set by name: opening a file to change it would take a write right it may lack.
        if (mode != (st.st_mode & 07777)) ::chmod(path.constData(), mode);
    }
}
