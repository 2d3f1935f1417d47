#include "admin/backup.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlDatabase>
#include <filesystem>
#include <system_error>

#include "app/login.h"
#include "data/date_text.h"
#include "data/schema.h"
#include "platform/database.h"
#include "platform/file_system.h"
#include "platform/ini_file.h"

namespace {

constexpr int kBusyRetries = 200;  // 50 ms each: ten seconds for a writer to finish

bool Fail(QString* error, const QString& text) {
    if (error) *error = text;
    return false;
}

// An SQLite handle closed when it goes out of scope.
class SqliteFile {
public:
    SqliteFile(const QString& path, int flags) {
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db_, flags, nullptr) != SQLITE_OK) {
            error_ = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QStringLiteral("out of memory");
            sqlite3_close(db_);
            db_ = nullptr;
        }
    }
    ~SqliteFile() { sqlite3_close(db_); }
    SqliteFile(const SqliteFile&) = delete;
    SqliteFile& operator=(const SqliteFile&) = delete;

    sqlite3* handle() const { return db_; }
    const QString& error() const { return error_; }

    // The first column of every row of a query; false when the query fails.
    bool column(const char* sql, QStringList& out) const {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr) != SQLITE_OK) return false;
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
            out.append(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))));
        sqlite3_finalize(stmt);
        return rc == SQLITE_DONE;
    }

private:
    sqlite3* db_ = nullptr;
    QString error_;
};

bool SyncFile(const QString& path, QString* error) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
    if (fd >= 0) ::close(fd);
    return synced ? true : Fail(error, QStringLiteral("cannot sync ") + path);
}

bool MoveInto(const QString& from, const QString& to, QString* error) {
    std::error_code ec;
    std::filesystem::rename(QFile::encodeName(from).toStdString(), QFile::encodeName(to).toStdString(), ec);
    return ec ? Fail(error, QString::fromStdString(ec.message())) : true;
}

// Copies the database open on `source` page by page into a new file at `target`, as
// one read transaction of the source, so the copy is one consistent state.
bool CopyDatabase(sqlite3* source, const QString& target, QString* error) {
    const QString part = target + QStringLiteral(".part");
    QFile::remove(part);
    {
        QFile file(part);
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, kOwnerOnly)) return Fail(error, file.errorString());
    }
    int rc;
    QString text;
    {
        SqliteFile dest(part, SQLITE_OPEN_READWRITE);
        rc = dest.handle() ? SQLITE_OK : SQLITE_CANTOPEN;
        text = dest.error();
        if (dest.handle()) {
            // A half-made copy is thrown away, so it needs no journal and no syncs of its
            // own; the finished file is synced once before it is moved into place.
            sqlite3_exec(dest.handle(), "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
            sqlite3_backup* backup = sqlite3_backup_init(dest.handle(), "main", source, "main");
            if (!backup) {
                rc = sqlite3_errcode(dest.handle());
            } else {
                for (int tries = 0; tries < kBusyRetries; ++tries) {
                    rc = sqlite3_backup_step(backup, -1);
                    if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED) break;
                    sqlite3_sleep(50);
                }
                const int finished = sqlite3_backup_finish(backup);
                rc = rc == SQLITE_DONE ? finished : rc;
            }
            // A copy of a database in write-ahead-log mode is marked so too; a backup is one
            // self-contained file, whatever opens it later.
            if (rc == SQLITE_OK)
                rc = sqlite3_exec(dest.handle(), "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
            if (rc != SQLITE_OK) text = QString::fromUtf8(sqlite3_errstr(rc));
        }
    }
    if (rc != SQLITE_OK || !SyncFile(part, &text) || !MoveInto(part, target, &text)) {
        QFile::remove(part);
        return Fail(error, text);
    }
    return true;
}

bool CopyDatabaseFile(const QString& file, const QString& target, QString* error) {
    SqliteFile source(file, SQLITE_OPEN_READONLY);
    if (!source.handle()) return Fail(error, source.error());
    return CopyDatabase(source.handle(), target, error);
}

bool HasSqliteHeader(const QString& file) {
    QFile f(file);
    static const QByteArray kHeader("SQLite format 3\0", 16);
    return f.open(QIODevice::ReadOnly) && f.read(16) == kHeader;
}

bool HasProgramTables(const SqliteFile& db) {
    QStringList names;
    if (!db.column("SELECT name FROM sqlite_master WHERE type = 'table'", names)) return false;
    const QSet<QString> present(names.begin(), names.end());
    for (const TableDef& table : SchemaTables())
        if (!present.contains(table.name)) return false;
    return true;
}

// Closes every connection of the program, so that the file can be replaced;
// returns the names of those that were open.
QStringList CloseAllConnections() {
    QStringList closed;
    for (const QString& name : QSqlDatabase::connectionNames()) {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (db.isOpen()) {
            db.close();
            closed.append(name);
        }
    }
    return closed;
}

void ReopenConnections(const QStringList& names) {
    for (const QString& name : names) QSqlDatabase::database(name, true);
}

QString SafetyCopyPath(const QString& databaseFile) {
    const QFileInfo info(databaseFile);
    return info.dir().filePath(QStringLiteral("恢复前的数据_") +
                               QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss")) + ".mdb");
}

}  // namespace

QString BackupFileName(const QString& user, const QDateTime& at) {
    // The copy is built under this name + ".part" (CopyDatabase), and SQLite keeps its
    // journal or log beside a file it writes (+ "-journal", "-wal"): those names must fit too.
    const int room = kMaxFileNameBytes - static_cast<int>(qstrlen(".part-journal"));
    return FileNameFromData(QStringLiteral("4.2版"), user,
                            QStringLiteral("于") + FullDateTimeText(at) + QStringLiteral("备份.bak"), room);
}

QString UsableBackupFolder() {
    const QString configured = ReadIni(QStringLiteral("数据备份目录"), QStringLiteral("路径")).trimmed();
    if (!configured.isEmpty() && QDir().mkpath(configured) && QFileInfo(configured).isWritable())
        return QFileInfo(configured).absoluteFilePath();
    const QString fallback = DefaultBackupFolder();
    return QDir().mkpath(fallback) ? fallback : QString();
}

bool BackupDatabase(Database& db, const QString& target, QString* error) {
    sqlite3* source = db.sqliteHandle();
    if (!source) return Fail(error, QStringLiteral("the connection is not an open SQLite database"));
    return CopyDatabase(source, target, error);
}

bool BackupAndRecordTime(Database& db, const QString& target, QString* error) {
    if (!BackupDatabase(db, target, error)) return false;
    WriteIni(QStringLiteral("数据备份目录"), QStringLiteral("最后备份时间"),
             FullDateTimeText(QDateTime::currentDateTime()));
    return true;
}

BackupCheck CheckBackupFile(const QString& file) {
    if (!HasSqliteHeader(file)) return BackupCheck::NotOurs;
    SqliteFile db(file, SQLITE_OPEN_READONLY);
    if (!db.handle()) return BackupCheck::NotOurs;
    QStringList result;
    if (!db.column("PRAGMA integrity_check", result)) return BackupCheck::Damaged;
    if (result != QStringList{QStringLiteral("ok")}) return BackupCheck::Damaged;
    return HasProgramTables(db) ? BackupCheck::Ok : BackupCheck::NotOurs;
}

RestoreOutcome RestoreDatabase(const QString& backup, const QString& databaseFile) {
    RestoreOutcome out;
    const QString incoming = databaseFile + QStringLiteral(".restore");
    if (!CopyDatabaseFile(backup, incoming, &out.error)) return out;
    {
        SqliteFile copy(incoming, SQLITE_OPEN_READONLY);
        if (!copy.handle() || !HasProgramTables(copy)) {
            QFile::remove(incoming);
            out.error = QStringLiteral("the copied backup lacks the program's tables");
            return out;
        }
    }
    out.safetyCopy = SafetyCopyPath(databaseFile);
    if (!CopyDatabaseFile(databaseFile, out.safetyCopy, &out.error)) {
        QFile::remove(incoming);
        out.safetyCopy.clear();
        return out;
    }

    const QStringList closed = CloseAllConnections();
    // With every connection closed the write-ahead log has been folded into the old
    // file, which the safety copy holds; a leftover log must not meet the new file.
    QFile::remove(databaseFile + QStringLiteral("-wal"));
    QFile::remove(databaseFile + QStringLiteral("-shm"));
    if (!MoveInto(incoming, databaseFile, &out.error)) {
        QFile::remove(incoming);
        ReopenConnections(closed);
        return out;
    }
    Database restored;
    if (restored.open(databaseFile)) restored.execute(QStringLiteral("DELETE FROM 运行信息"));
    out.ok = true;
    return out;
}
