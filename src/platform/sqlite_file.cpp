#include "platform/sqlite_file.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include <QFile>
#include <QFileInfo>

#include "platform/file_system.h"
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

// The folder of a file that SQLite reaches through it: its descriptor's own name in /proc, which
// the kernel follows to the folder whatever the folder's path.
const char kFolderByDescriptor[] = "/proc/self/fd/";

// The longest name SQLite adds to a database's ("-journal").
constexpr int kLogSuffixBytes = 8;

// SQLite's own system interface, with one difference: a path through kFolderByDescriptor is
// taken as it is given. The system's interface resolves every link of a path to make it whole,
// and that of a descriptor leads back to the long path it is there to avoid.
int KeepFolderByDescriptor(sqlite3_vfs* vfs, const char* path, int size, char* whole) {
    sqlite3_vfs* system = static_cast<sqlite3_vfs*>(vfs->pAppData);
    if (std::strncmp(path, kFolderByDescriptor, sizeof kFolderByDescriptor - 1) != 0)
        return system->xFullPathname(system, path, size, whole);
    if (std::strlen(path) >= size_t(size)) return SQLITE_CANTOPEN;
    std::strcpy(whole, path);
    return SQLITE_OK;
}

int OpenWithSystem(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    sqlite3_vfs* system = static_cast<sqlite3_vfs*>(vfs->pAppData);
    return system->xOpen(system, name, file, flags, outFlags);
}

// The interface of files reached through their folder's descriptor, made once.
const char* FolderByDescriptorVfs() {
    static const char* const name = [] {
        static sqlite3_vfs vfs = *sqlite3_vfs_find(nullptr);
        static sqlite3_vfs* system = sqlite3_vfs_find(nullptr);
        vfs.pNext = nullptr;
        vfs.zName = "reagent-folder-by-descriptor";
        vfs.pAppData = system;
        vfs.xOpen = OpenWithSystem;
        vfs.xFullPathname = KeepFolderByDescriptor;
        return sqlite3_vfs_register(&vfs, 0) == SQLITE_OK ? vfs.zName : nullptr;
    }();
    return name;
}

}  // namespace

SqliteFile::SqliteFile(const QString& path, Mode mode) {
    int flags = SQLITE_OPEN_URI;
    const char* query = "";
    switch (mode) {
        case Mode::ReadWrite:
            flags |= SQLITE_OPEN_READWRITE;
            break;
        case Mode::ReadOnly:
            flags |= SQLITE_OPEN_READONLY;
            query = "?mode=ro";
            break;
        case Mode::Untouched:
            // Immutable: no locks, no -shm, no journal; the file is only read.
            flags |= SQLITE_OPEN_READONLY;
            query = "?mode=ro&immutable=1";
            break;
    }
    // SQLite takes no path longer than its own limit (512 bytes), far below the system's: a file
    // with a longer one (in a backup folder deep in a disk's tree) is reached through its folder,
    // opened for it, under a short name that leads there, the file's own name added.
    QString reached = path;
    const char* vfs = nullptr;
    const QFileInfo file(path);
    if (QFile::encodeName(file.absoluteFilePath()).size() + kLogSuffixBytes > sqlite3_vfs_find(nullptr)->mxPathname) {
        folder_ = ::open(QFile::encodeName(file.absolutePath()).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (folder_ < 0) {
            code_ = extended_ = SQLITE_CANTOPEN;
            error_ = PathFailureReason(file.absolutePath(), errno);
            return;
        }
        vfs = FolderByDescriptorVfs();
        if (vfs)
            reached = QString::fromLatin1(kFolderByDescriptor) + QString::number(folder_) + QLatin1Char('/') +
                      file.fileName();
    }
    const QByteArray uri = FileUri(reached, query);
    if (const int rc = sqlite3_open_v2(uri.constData(), &db_, flags, reached == path ? nullptr : vfs);
        rc != SQLITE_OK) {
        fail(rc);
        sqlite3_close(db_);
        db_ = nullptr;
    }
}

SqliteFile::~SqliteFile() {
    sqlite3_close(db_);
    if (folder_ >= 0) ::close(folder_);
}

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
