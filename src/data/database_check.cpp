#include "data/database_check.h"

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <QFileInfo>
#include <QSet>
#include <QStringList>

#include "app/globals.h"
#include "data/schema.h"
#include "platform/file_system.h"
#include "platform/sqlite_file.h"

namespace {

const QByteArray kSqliteHeader("SQLite format 3\0", 16);

DatabaseCheck Problem(DatabaseProblem problem, const QString& detail = {}) { return {problem, detail, false}; }

QString Names(const QStringList& names) { return names.join(QStringLiteral("、")); }

// What a failed read of the file means. Only SQLite's own finding says that the file is no
// database or a damaged one; any other failure (a disk error, no room for the log's index
// beside it) is the system's, and says nothing of the file: it cannot be read now, for that
// reason. An index of the log that cannot be made or grow is a write refused, not a read.
DatabaseCheck ReadFailure(const SqliteFile& db) {
    if (db.extendedErrorCode() == SQLITE_IOERR_SHMOPEN || db.extendedErrorCode() == SQLITE_IOERR_SHMSIZE)
        return Problem(DatabaseProblem::Unopenable, db.error());
    switch (db.errorCode()) {
        case SQLITE_NOTADB:
            return Problem(DatabaseProblem::NotADatabase, db.error());
        case SQLITE_CORRUPT:
            return Problem(DatabaseProblem::Damaged, db.error());
        default:
            return Problem(DatabaseProblem::Unreadable, db.error());
    }
}

// The columns of one table against the schema: what differs, and what an older release
// lacks. False when the table's columns cannot be read.
bool CompareColumns(SqliteFile& db, const TableDef& table, QStringList& differ, QStringList& older) {
    QStringList present;
    if (!db.column("SELECT name FROM pragma_table_info(?)", present, {table.name})) return false;
    QSet<QString> unknown(present.begin(), present.end());
    QStringList missing;
    QStringList lacking;
    for (const ColumnDef& column : table.columns) {
        if (unknown.remove(column.name)) continue;
        (AddedByUpgrade(table.name, column.name) ? lacking : missing).append(column.name);
    }
    if (!missing.isEmpty() || !unknown.isEmpty()) {
        QString text = table.name + QStringLiteral("（");
        if (!missing.isEmpty()) text += QStringLiteral("缺少") + Names(missing);
        if (!unknown.isEmpty()) {
            QStringList extra = unknown.values();
            extra.sort();
            text += (missing.isEmpty() ? QString() : QStringLiteral("，")) + QStringLiteral("多出") + Names(extra);
        }
        differ.append(text + QStringLiteral("）"));
    }
    if (!lacking.isEmpty()) older.append(table.name + QStringLiteral("（") + Names(lacking) + QStringLiteral("）"));
    return true;
}

}  // namespace

DatabaseCheck CheckDatabaseHeader(const QString& file) {
    const PathLookup found = LookUpPath(file);
    if (found.kind == PathLookup::Missing) return Problem(DatabaseProblem::Missing);
    // A file behind a folder the user may not enter may well be there: it cannot be read.
    if (found.kind == PathLookup::Unknown) return Problem(DatabaseProblem::Unreadable, found.reason);
    SystemFile f;
    if (!f.openToRead(file)) return Problem(DatabaseProblem::Unreadable, f.reason());
    QByteArray header(kSqliteHeader.size(), Qt::Uninitialized);
    const qint64 read = f.read(header.data(), header.size());
    if (read < 0) return Problem(DatabaseProblem::Unreadable, f.reason());
    header.truncate(read);
    if (header.isEmpty()) return Problem(DatabaseProblem::NotADatabase, QStringLiteral("空文件"));
    if (header != kSqliteHeader) return Problem(DatabaseProblem::NotADatabase);
    return {};
}

namespace {

// The tables, columns and administrator of the database open on `db`, then its pages as
// `integrity` asks.
DatabaseCheck CheckContents(SqliteFile& db, IntegrityCheck integrity, const ProgressReport& progress) {
    QStringList tableNames;
    if (!db.column("SELECT name FROM sqlite_master WHERE type = 'table'", tableNames)) return ReadFailure(db);

    const QSet<QString> present(tableNames.begin(), tableNames.end());
    QStringList missingTables;
    QStringList differ;
    QStringList older;
    for (const TableDef& table : SchemaTables()) {
        if (!present.contains(table.name))
            (AddedByUpgrade(table.name) ? older : missingTables).append(table.name);
        else if (!CompareColumns(db, table, differ, older))
            return ReadFailure(db);
    }
    if (!missingTables.isEmpty()) return Problem(DatabaseProblem::TablesMissing, Names(missingTables));
    if (!differ.isEmpty()) return Problem(DatabaseProblem::ColumnsDiffer, Names(differ));

    QStringList administrators;
    if (!db.column("SELECT count(*) FROM 用户名称及权限 WHERE 用户 = ?", administrators, {kAdministratorName}))
        return ReadFailure(db);
    if (administrators.value(0).toInt() < 1) return Problem(DatabaseProblem::NoAdministrator);
    if (!older.isEmpty()) return Problem(DatabaseProblem::OlderSchema, Names(older));

    if (integrity == IntegrityCheck::None) return {};
    // Asked once before the check starts, so that a stop meant for it is heard even where
    // the check ends before the watcher first asks.
    if (progress && !progress(0, 0)) return {DatabaseProblem::None, {}, true};
    // The check is one long step of the engine: a watcher asks the report meanwhile and
    // stops the check when it says so.
    std::atomic<bool> running = true;
    std::atomic<bool> stopped = false;
    std::thread watcher;
    if (progress) {
        watcher = std::thread([&] {
            while (running) {
                if (!progress(0, 0)) {
                    stopped = true;
                    db.interrupt();
                    return;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
    }
    QStringList result;
    const bool ran =
        db.column(integrity == IntegrityCheck::Full ? "PRAGMA integrity_check" : "PRAGMA quick_check", result);
    running = false;
    if (watcher.joinable()) watcher.join();
    if (stopped) return {DatabaseProblem::None, {}, true};
    if (!ran) return ReadFailure(db);
    if (result != QStringList{QStringLiteral("ok")}) return Problem(DatabaseProblem::Damaged, result.value(0));
    return {};
}

}  // namespace

DatabaseCheck CheckDatabaseFile(const QString& file, IntegrityCheck integrity, const ProgressReport& progress) {
    if (DatabaseCheck header = CheckDatabaseHeader(file); !header.ok()) return header;
    // A log left beside the file holds part of its data; only SQLite's usual read-only
    // access reads it, so that access is used then and only then. That access makes the
    // shared-memory file beside the log, which goes again with the check.
    const bool log = QFileInfo(file + QStringLiteral("-wal")).size() > 0;
    const bool sharedMemoryBefore = QFileInfo::exists(file + QStringLiteral("-shm"));
    DatabaseCheck result;
    {
        SqliteFile db(file, log ? SqliteFile::Mode::ReadOnly : SqliteFile::Mode::Untouched);
        result = db.handle() ? CheckContents(db, integrity, progress) : ReadFailure(db);
    }
    if (log && !sharedMemoryBefore) RemoveUnusedSharedMemoryFile(file);
    return result;
}

QString DatabaseProblemText(const QString& file, const DatabaseCheck& check) {
    const QString head = QStringLiteral("数据库文件〖") + file + QStringLiteral("〗");
    QString what;
    switch (check.problem) {
        case DatabaseProblem::None:
            return {};
        case DatabaseProblem::OlderSchema:
            return head + QStringLiteral("是本软件旧版本的数据库，缺少：") + check.detail +
                   QStringLiteral("。\n请由管理员在〖数据库升级〗窗口中完成升级后再使用。");
        case DatabaseProblem::Missing:
            return head + QStringLiteral("不存在。\n软件将退出。");
        case DatabaseProblem::Unreadable:
            return head + QStringLiteral("不能读取：") + check.detail +
                   QStringLiteral("。\n软件将退出，该文件没有被改动。");
        case DatabaseProblem::Unopenable:
            return head + QStringLiteral("打不开：") + check.detail +
                   QStringLiteral("。\n软件将退出，该文件没有被改动。");
        case DatabaseProblem::NotADatabase:
            what = QStringLiteral("不是数据库文件");
            break;
        case DatabaseProblem::TablesMissing:
            what = QStringLiteral("缺少本软件的数据表：") + check.detail;
            break;
        case DatabaseProblem::ColumnsDiffer:
            what = QStringLiteral("数据表的字段与本软件不符：") + check.detail;
            break;
        case DatabaseProblem::NoAdministrator:
            what = QStringLiteral("没有用户〖") + kAdministratorName + QStringLiteral("〗，任何人都不能登陆");
            break;
        case DatabaseProblem::Damaged:
            what = QStringLiteral("数据已损坏");
            break;
    }
    const bool engineWords =
        check.problem == DatabaseProblem::NotADatabase || check.problem == DatabaseProblem::Damaged;
    if (engineWords && !check.detail.isEmpty()) what += QStringLiteral("（") + check.detail + QStringLiteral("）");
    return head + QStringLiteral("不是本软件可以使用的数据库：") + what +
           QStringLiteral("。\n软件将退出，该文件没有被改动。");
}
