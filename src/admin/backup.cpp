#include "admin/backup.h"

#include <sqlite3.h>

#include <cerrno>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <functional>

#include "admin/database_upgrade.h"
#include "app/login.h"
#include "data/date_text.h"
#include "platform/database.h"
#include "platform/file_system.h"
#include "platform/ini_file.h"
#include "platform/sqlite_file.h"
#include "platform/system_reason.h"

namespace {

constexpr int kBusyRetries = 200;    // 50 ms each: ten seconds for a writer to finish
constexpr int kPagesPerStep = 4096;  // a copy that reports its progress does so every 4096 pages
constexpr qint64 kCopyChunk = 4 << 20;
const QString kPart = QStringLiteral(".part");
// The log files SQLite keeps beside a database.
const QStringList kLogSuffixes = {QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")};

bool Fail(QString* error, const QString& text) {
    if (error) *error = text;
    return false;
}

// What each step of a restore could not do, naming the file or folder it concerns (%1)
// before the system's or SQLite's reason (%2).
const QString kCannotReadBackup = QStringLiteral("备份文件〖%1〗不能读取：%2");
const QString kCannotCopyBackup = QStringLiteral("不能把备份复制到〖%1〗：%2");
const QString kCannotReadDatabase = QStringLiteral("数据库文件〖%1〗不能读取：%2");
const QString kCannotWriteSafetyCopy = QStringLiteral("不能在文件夹〖%1〗中写入恢复前数据的副本：%2");
const QString kCannotReplaceDatabase = QStringLiteral("恢复的数据不能替换文件〖%1〗：%2");
const QString kCannotUpgradeCopy = QStringLiteral("旧版本的备份不能在副本〖%1〗上升级：%2");

QString StepText(const QString& words, const QString& path, const QString& reason) {
    return words.arg(QDir::toNativeSeparators(path), reason);
}

bool StepFailed(QString* error, const QString& words, const QString& path, const QString& reason) {
    return Fail(error, StepText(words, path, reason));
}

void RemoveWithLogs(const QString& file) {
    QFile::remove(file);
    for (const QString& suffix : kLogSuffixes) QFile::remove(file + suffix);
}

// Removes the half-made copies in `folder` of files whose names `isOwn` takes: those a
// StagedFile leaves and no running copy of the program is writing (RemoveLeftStagedFiles), and
// the name + ".part" of earlier releases; only names the program itself gives, case and all.
// `pattern` picks the candidates.
void RemoveHalfMade(const QString& folder, const QString& pattern, const std::function<bool(const QString&)>& isOwn) {
    RemoveLeftStagedFiles(folder, pattern, isOwn);
    const QDir dir(folder, pattern + "*" + kPart, QDir::Name, QDir::Files | QDir::Hidden | QDir::CaseSensitive);
    for (const QString& name : dir.entryList())
        if (isOwn(name.chopped(kPart.size()))) RemoveUnlessHeld(dir.filePath(name));
}

// Copies the database open on `source` page by page into a new file at `target`, as
// one read transaction of the source, so the copy is one consistent state. With a
// progress report the pages go over in steps, the report asked between them; the read
// transaction then spans the steps, so that writers elsewhere do not restart the copy.
bool CopyDatabase(sqlite3* source, const QString& target, QString* error, const ProgressReport& progress = {}) {
    StagedFile copy(target);
    if (!copy.open()) return Fail(error, copy.reason());
    int rc;
    QString text;
    bool stopped = false;
    {
        SqliteFile dest(copy.temporaryPath(), SqliteFile::Mode::ReadWrite);
        rc = dest.handle() ? SQLITE_OK : SQLITE_CANTOPEN;
        text = dest.error();
        if (dest.handle()) {
            // A half-made copy is thrown away, so it needs no journal and no syncs of its
            // own; the finished file is synced once before it is moved into place.
            dest.execute("PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF");
            const bool held = progress && sqlite3_exec(source, "BEGIN; SELECT count(*) FROM sqlite_master", nullptr,
                                                       nullptr, nullptr) == SQLITE_OK;
            sqlite3_backup* backup = sqlite3_backup_init(dest.handle(), "main", source, "main");
            if (!backup) {
                rc = sqlite3_errcode(dest.handle());
            } else {
                const int pages = held ? kPagesPerStep : -1;
                for (int tries = 0; tries < kBusyRetries;) {
                    rc = sqlite3_backup_step(backup, pages);
                    if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
                        ++tries;
                        sqlite3_sleep(50);
                    } else if (rc != SQLITE_OK) {
                        break;
                    }
                    const int total = sqlite3_backup_pagecount(backup);
                    if (progress && !progress(total - sqlite3_backup_remaining(backup), total)) {
                        stopped = true;
                        break;
                    }
                }
                const int finished = sqlite3_backup_finish(backup);
                rc = rc == SQLITE_DONE ? finished : rc;
            }
            if (held) sqlite3_exec(source, "COMMIT", nullptr, nullptr, nullptr);
            // A copy of a database in write-ahead-log mode is marked so too; a backup is one
            // self-contained file, whatever opens it later.
            if (rc == SQLITE_OK && !stopped && !dest.execute("PRAGMA journal_mode=DELETE")) rc = dest.errorCode();
            if (rc != SQLITE_OK) text = SqliteFailureReason(dest.handle(), rc);
        }
    }
    if (stopped || rc != SQLITE_OK) return Fail(error, stopped ? QStringLiteral("已取消") : text);
    return copy.install() || Fail(error, copy.reason());
}

// Copies the backup file `from` byte for byte into a new owner-only file `to`, adding to
// `done` as it goes; false when the report asks to stop (`stopped`) or a read or write
// fails, which `error` tells apart.
bool CopyBytes(const QString& from, const QString& to, qint64& done, qint64 total, const ProgressReport& progress,
               bool& stopped, QString* error) {
    SystemFile in;
    if (!in.openToRead(from)) return StepFailed(error, kCannotReadBackup, from, in.reason());
    SystemFile out;
    if (!out.openToWrite(to)) return StepFailed(error, kCannotCopyBackup, to, out.reason());
    QByteArray chunk(kCopyChunk, Qt::Uninitialized);
    for (qint64 got; (got = in.read(chunk.data(), chunk.size())) != 0;) {
        if (got < 0) return StepFailed(error, kCannotReadBackup, from, in.reason());
        if (!out.write(QByteArrayView(chunk.constData(), got)))
            return StepFailed(error, kCannotCopyBackup, to, out.reason());
        done += got;
        if (progress && !progress(done, total)) {
            stopped = true;
            return false;
        }
    }
    return out.close() || StepFailed(error, kCannotCopyBackup, to, out.reason());
}

const QString kSafetyCopyPrefix = QStringLiteral("恢复前的数据_");

QString SafetyCopyPath(const QString& databaseFile) {
    const QFileInfo info(databaseFile);
    return info.dir().filePath(kSafetyCopyPrefix +
                               QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss")) + ".mdb");
}

// Whether `name` is a name SafetyCopyPath gives: its stamp is digits only.
bool IsSafetyCopyName(const QString& name) {
    static const QRegularExpression form(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(kSafetyCopyPrefix) + QStringLiteral("[0-9]{8}_[0-9]{6}\\.mdb")));
    return form.match(name).hasMatch();
}

// Whether `name` is a name BackupFileName gives: "4.2版" + a user + "于" + a full date-time
// text + "备份.bak", where the user and the time read from it make this very name again. So a
// number with a leading zero, a part the text leaves out ("8时0分"), a character the name
// never holds or a user too long for the name is not the program's.
bool IsBackupName(const QString& name) {
    // The date-time text holds no "于": the last one ends the user.
    static const QRegularExpression form(QRegularExpression::anchoredPattern(
        QStringLiteral("4\\.2版(.*)于([0-9]{1,4})年([0-9]{1,2})月([0-9]{1,2})日"
                       "(?:([0-9]{1,2})时(?:([0-9]{1,2})分(?:([0-9]{1,2})秒)?)?)?备份\\.bak")));
    const QRegularExpressionMatch parts = form.match(name);
    if (!parts.hasMatch()) return false;
    const auto number = [&](int part) { return parts.captured(part).toInt(); };
    // In UTC, where every date has every time of day.
    const QDateTime at(QDate(number(2), number(3), number(4)), QTime(number(5), number(6), number(7)), Qt::UTC);
    return at.isValid() && BackupFileName(parts.captured(1), at) == name;
}

// Reading a database once takes in its log; the journal mode makes it one file.
struct Folding {
    int code = SQLITE_OK;  // SQLite's primary result code
    QString reason;        // why it failed: SQLite's or the system's words

    bool ok() const { return code == SQLITE_OK; }
    // Only SQLite's own finding of a damaged file says so; a disk that is full or cannot
    // be read or written is the system's reason, not the backup's fault.
    bool damaged() const { return code == SQLITE_CORRUPT || code == SQLITE_NOTADB; }
};

Folding FoldIntoOneFile(const QString& file) {
    SqliteFile copy(file, SqliteFile::Mode::ReadWrite);
    if (copy.execute("SELECT count(*) FROM sqlite_master; PRAGMA journal_mode=DELETE")) return {};
    return {copy.errorCode(), copy.error()};
}

// Runs every step of the upgrade on `file`, through a connection of this thread's own.
// Empty when every step ran; otherwise why the first step that failed did.
QString UpgradeToCurrentSchema(const QString& file) {
    Database db;
    if (!db.open(file)) return db.lastError();
    DatabaseUpgrade upgrade(db);
    upgrade.UpgradeOneClick(OlderRelease::UpTo32);
    return upgrade.failure();
}

}  // namespace

QString BackupFileName(const QString& user, const QDateTime& at) {
    // The copy is built beside it under a name kStagedNameExtraBytes longer (StagedFile), which
    // must hold this one whole, so that the copy a killed backup leaves is known as the
    // program's; and SQLite keeps its journal or log beside the copy it writes (+ "-journal",
    // "-wal"): those names must fit too.
    const int room = kMaxFileNameBytes - kStagedNameExtraBytes - static_cast<int>(qstrlen("-journal"));
    return FileNameFromData(QStringLiteral("4.2版"), user,
                            QStringLiteral("于") + FullDateTimeText(at) + QStringLiteral("备份.bak"), room);
}

BackupFolder BackupFolderInUse() {
    const QString configured = ReadIni(QStringLiteral("数据备份目录"), QStringLiteral("路径")).trimmed();
    BackupFolder folder{configured.isEmpty() ? DefaultBackupFolder() : QFileInfo(configured).absoluteFilePath(),
                        !configured.isEmpty(),
                        {}};
    const PathLookup found = LookUpPath(folder.path);
    if (found.kind == PathLookup::Folder) return folder;
    if (found.kind == PathLookup::Unknown) {
        // Behind a folder the user may not enter, or a path longer than the system takes: the
        // folder may well be there, and is never taken for a missing one.
        folder.problem = found.reason;
    } else if (found.kind != PathLookup::Missing) {
        folder.problem = QStringLiteral("不是文件夹");
    } else if (const QString through = PathThroughFileReason(folder.path); !through.isEmpty()) {
        folder.problem = through;
    } else if (QDir::cleanPath(folder.path) == QDir::cleanPath(DefaultBackupFolder())) {
        MakeOwnerOnlyFolder(folder.path, &folder.problem);
    } else {
        // A chosen folder that has gone most often lay on a disk that is not attached now
        // (an external disk, a share): a copy made in a folder of that name on the local
        // disk would be a backup nobody looks for. Only the program's own default folder is made.
        folder.problem = QStringLiteral("文件夹不存在，请接上存放它的磁盘，或重新设置数据备份目录");
    }
    return folder;
}

QString BackupFailureLine(const QString& folder, const QString& reason, const QString& inTheWay) {
    if (!inTheWay.isEmpty())
        return QStringLiteral("备份文件〖") + QDir::toNativeSeparators(inTheWay) + QStringLiteral("〗不能写入：") +
               reason;
    return QStringLiteral("备份文件夹〖") + QDir::toNativeSeparators(folder) + QStringLiteral("〗不能使用：") + reason;
}

QString BackupDoneLine(const QString& file) {
    return QStringLiteral("备份文件已存入文件夹〖") + QDir::toNativeSeparators(QFileInfo(file).absolutePath()) +
           QStringLiteral("〗。");
}

bool BackupDatabase(Database& db, const QString& target, QString* error, QString* inTheWay) {
    sqlite3* source = db.sqliteHandle();
    if (!source) return Fail(error, QStringLiteral("数据库没有打开，不能备份"));
    // A folder at the backup's name would refuse the copy only after it was made; the line
    // then names that folder, not the folder the backup goes to.
    if (LookUpPath(target).kind == PathLookup::Folder) {
        if (inTheWay) *inTheWay = target;
        return Fail(error, SystemReason(EISDIR));
    }
    const QFileInfo file(target);
    RemoveStaleBackupParts(file.absolutePath());
    // So is the half-made copy of this very name (a file the user picked at exit), as it was
    // when copies were made under the name + ".part" and the next backup replaced them.
    RemoveHalfMade(file.absolutePath(), QString(), [name = file.fileName()](const QString& n) { return n == name; });
    return CopyDatabase(source, target, error);
}

bool BackupAndRecordTime(Database& db, const QString& target, QString* error, QString* inTheWay) {
    if (!BackupDatabase(db, target, error, inTheWay)) return false;
    WriteIni(QStringLiteral("数据备份目录"), QStringLiteral("最后备份时间"),
             FullDateTimeText(QDateTime::currentDateTime()));
    return true;
}

BackupOutcome BackupIntoFolderInUse(Database& db, const QString& user) {
    const BackupFolder folder = BackupFolderInUse();
    BackupOutcome out;
    out.file = QDir(folder.path).filePath(BackupFileName(user, QDateTime::currentDateTime()));
    QString reason = folder.problem;
    QString inTheWay;
    out.ok = folder.usable() && BackupAndRecordTime(db, out.file, &reason, &inTheWay);
    out.line = out.ok ? BackupDoneLine(out.file) : BackupFailureLine(folder.path, reason, inTheWay);
    return out;
}

QStringList CloseDatabaseConnections() {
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

void ReopenDatabaseConnections(const QStringList& names) {
    for (const QString& name : names) ReopenConnection(name);
}

void RemoveStaleBackupParts(const QString& folder) {
    RemoveHalfMade(folder, QStringLiteral("4.2版*备份.bak"), IsBackupName);
}

void RemoveStaleRestoreFiles(const QString& databaseFile) {
    for (const char* suffix : {".restore", ".restore.part", ".new"}) RemoveWithLogs(databaseFile + suffix);
    RemoveHalfMade(QFileInfo(databaseFile).absolutePath(), kSafetyCopyPrefix + "????????_??????.mdb", IsSafetyCopyName);
}

DatabaseRestore::DatabaseRestore(const QString& backup, const QString& databaseFile)
    : backup_(backup),
      databaseFile_(databaseFile),
      part_(databaseFile + QStringLiteral(".restore") + kPart),
      staged_(databaseFile + QStringLiteral(".restore")) {}

DatabaseRestore::~DatabaseRestore() {
    if (!installed_) removeStaged();
}

void DatabaseRestore::removeStaged() {
    RemoveWithLogs(part_);
    QFile::remove(staged_);
    if (!safetyCopy_.isEmpty()) QFile::remove(safetyCopy_);
    safetyCopy_.clear();
}

bool DatabaseRestore::stage(IntegrityCheck integrity, const ProgressReport& progress) {
    RemoveStaleRestoreFiles(databaseFile_);
    check_ = CheckDatabaseHeader(backup_);
    error_.clear();
    upgraded_ = false;
    if (!check_.ok()) return false;

    // The file and the log files beside it, byte for byte: SQLite never opens the chosen
    // file, so nothing appears beside it, and a log's last transactions still count.
    QStringList from{backup_};
    QStringList to{part_};
    qint64 total = QFileInfo(backup_).size();
    for (const QString& suffix : {QStringLiteral("-wal"), QStringLiteral("-journal")}) {
        if (!QFileInfo::exists(backup_ + suffix)) continue;
        from.append(backup_ + suffix);
        to.append(part_ + suffix);
        total += QFileInfo(backup_ + suffix).size();
    }
    qint64 done = 0;
    bool stopped = false;
    for (int i = 0; i < from.size(); ++i) {
        if (CopyBytes(from[i], to[i], done, total, progress, stopped, &error_)) continue;
        check_.cancelled = stopped;
        if (stopped) error_.clear();
        removeStaged();
        return false;
    }
    Folding folding = FoldIntoOneFile(part_);
    check_ = CheckDatabaseFile(part_, integrity, progress);
    if (check_.problem == DatabaseProblem::OlderSchema && folding.ok()) {
        // An older release's backup is brought to the current schema here, on the copy, so
        // that the database it replaces is one the program can use at once.
        const QString failure = UpgradeToCurrentSchema(part_);
        upgraded_ = true;
        folding = FoldIntoOneFile(part_);
        check_ = CheckDatabaseFile(part_, integrity, progress);
        // What the upgrade could not add for want of room (say) is no fault of the backup's.
        if (check_.problem == DatabaseProblem::OlderSchema && !failure.isEmpty()) {
            StepFailed(&error_, kCannotUpgradeCopy, part_, failure);
            check_ = {};
        }
    }
    // The copy was made here, and the system fails to read it through here (no room for its
    // log's index, say): the disk beside the database is at fault, never the backup.
    if ((check_.problem == DatabaseProblem::Unreadable || check_.problem == DatabaseProblem::Unopenable) &&
        error_.isEmpty()) {
        StepFailed(&error_, kCannotCopyBackup, part_, check_.detail);
        check_ = {};
    }
    const bool fit = check_.ok() || check_.problem == DatabaseProblem::OlderSchema;
    if (fit && error_.isEmpty() && !folding.ok()) {
        if (folding.damaged()) {
            check_ = {DatabaseProblem::Damaged, folding.reason, false};
        } else {
            StepFailed(&error_, kCannotCopyBackup, part_, folding.reason);
            check_ = {};
        }
    }
    QString moving;
    if (check_.ok() && error_.isEmpty() && !MoveFile(part_, staged_, &moving))
        StepFailed(&error_, kCannotCopyBackup, staged_, moving);
    if (!check_.ok() || !error_.isEmpty()) {
        removeStaged();
        return false;
    }
    return true;
}

bool DatabaseRestore::makeSafetyCopy(const ProgressReport& progress) {
    error_.clear();
    safetyCopy_ = SafetyCopyPath(databaseFile_);
    SqliteFile source(databaseFile_, SqliteFile::Mode::ReadOnly);
    if (!source.handle()) return StepFailed(&error_, kCannotReadDatabase, databaseFile_, source.error());
    QString reason;
    if (CopyDatabase(source.handle(), safetyCopy_, &reason, progress)) return true;
    StepFailed(&error_, kCannotWriteSafetyCopy, QFileInfo(safetyCopy_).absolutePath(), reason);
    safetyCopy_.clear();
    return false;
}

bool DatabaseRestore::install() {
    error_.clear();
    if (!QFileInfo::exists(staged_))
        return Fail(&error_, QStringLiteral("检查过的备份副本〖") + QDir::toNativeSeparators(staged_) +
                                 QStringLiteral("〗已不存在"));
    // With every connection closed the write-ahead log has been folded into the old
    // file, which the safety copy holds; a leftover log must not meet the new file.
    QFile::remove(databaseFile_ + QStringLiteral("-wal"));
    QFile::remove(databaseFile_ + QStringLiteral("-shm"));
    if (QString reason; !MoveFile(staged_, databaseFile_, &reason)) {
        // Moved, but its folder could not be synced: the restored data stand in place, and the
        // safety copy alone holds the data they replaced.
        installed_ = !QFileInfo::exists(staged_);
        return StepFailed(&error_, kCannotReplaceDatabase, databaseFile_, reason);
    }
    installed_ = true;
    SqliteFile restored(databaseFile_, SqliteFile::Mode::ReadWrite);
    restored.execute("DELETE FROM 运行信息");
    return true;
}

QString UnreadableBackupText(const QString& file, const QString& reason) {
    return StepText(kCannotReadBackup, file, reason);
}

RestoreOutcome RestoreDatabase(const QString& backup, const QString& databaseFile) {
    RestoreOutcome out;
    DatabaseRestore restore(backup, databaseFile);
    out.ok = restore.stage(IntegrityCheck::Full) && restore.makeSafetyCopy();
    if (out.ok) {
        const QStringList closed = CloseDatabaseConnections();
        out.ok = restore.install();
        if (!out.ok) ReopenDatabaseConnections(closed);
    }
    out.check = restore.check();
    out.error = restore.error();
    out.safetyCopy = restore.safetyCopy();
    out.upgraded = restore.upgraded();
    return out;
}
