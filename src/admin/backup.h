#pragma once

#include <QDateTime>
#include <QString>

#include "data/database_check.h"
#include "platform/progress_report.h"

class Database;

// Backups of the database file: consistent copies taken by SQLite itself while the
// program runs, created readable and writable by their owner only (they hold the
// users' password hashes and the laboratory's data).

// "4.2版" + user + "于" + the full date-time text + "备份.bak", made a plain file name
// (FileNameFromData): the user name gives way when the name would be too long.
QString BackupFileName(const QString& user, const QDateTime& at);

// The folder the program's backups go to.
struct BackupFolder {
    QString path;
    bool chosen = false;  // named in qkpz.ini; otherwise the default folder
    QString problem;      // why the folder cannot be used; empty when it can

    bool usable() const { return problem.isEmpty(); }
};

// The folder chosen in the settings window (qkpz.ini 数据备份目录/路径); the default
// folder only while no folder has been chosen. The default folder is made when it is
// missing; a chosen folder that is missing (its disk not attached) is reported as such,
// never made again on the local disk nor exchanged for another. A path that is a file, or
// that runs through one, or that lies behind a folder the user may not enter, is told
// apart from a missing folder. The one place where the button, the exit and the start
// learn whether and why the folder is unusable.
BackupFolder BackupFolderInUse();

// The line under a failed backup's message: the folder and the reason; or, where an entry
// at the backup's own name stood in the way (BackupDatabase's `inTheWay`), that entry.
QString BackupFailureLine(const QString& folder, const QString& reason, const QString& inTheWay = {});
// The line under a successful backup's message: the folder the file went to.
QString BackupDoneLine(const QString& file);

// Copies the database behind `db` into `target` as one snapshot, also while other
// connections write. The copy is built under a temporary name beside the target
// (StagedFile) and moved into place complete and on the disk, replacing a file of that name
// only then; half-made copies that an earlier backup left in that folder (of the program's
// backup names, and of `target`'s) are removed first.
// `error` says why a copy failed, in the users' words where the reason is the folder's.
// A folder standing at the target's name or at its copy's refuses the backup before it
// is copied; `inTheWay` then names that folder.
bool BackupDatabase(Database& db, const QString& target, QString* error = nullptr, QString* inTheWay = nullptr);

// A backup of the program's own: BackupDatabase, and on success the time of the last
// backup (qkpz.ini 数据备份目录/最后备份时间) := the full date-time text of now.
bool BackupAndRecordTime(Database& db, const QString& target, QString* error = nullptr, QString* inTheWay = nullptr);

struct BackupOutcome {
    bool ok = false;
    QString file;  // the backup made
    QString line;  // the line under the message: where the file went, or which folder failed and why
};

// A backup of the program's own into the backup folder in use (BackupFolderInUse),
// named after `user` and now, with the time of the last backup recorded.
BackupOutcome BackupIntoFolderInUse(Database& db, const QString& user);

// Removes the half-made backups (the temporary copy of a name BackupFileName can give, or
// that name + ".part" as earlier releases made it, exactly) that a backup killed while
// copying left in `folder`; other names stay, whatever their case.
void RemoveStaleBackupParts(const QString& folder);

// Removes what a restore or a first start killed half-way left beside the database
// file: the staged copy of a backup with its log files, a half-made safety copy and a
// half-built new database. Only files with these names of the program's own are touched.
void RemoveStaleRestoreFiles(const QString& databaseFile);

// Closes every connection of the program, so that the database file can be replaced;
// returns the names of those that were open. Runs on the thread of the connections.
QStringList CloseDatabaseConnections();
void ReopenDatabaseConnections(const QStringList& names);

// A restore in its steps, each of which may run on a worker thread, so that the windows
// keep repainting. Whatever the restore left beside the database is removed when it
// ends without installing.
class DatabaseRestore {
public:
    DatabaseRestore(const QString& backup, const QString& databaseFile);
    ~DatabaseRestore();
    DatabaseRestore(const DatabaseRestore&) = delete;
    DatabaseRestore& operator=(const DatabaseRestore&) = delete;

    // Copies the chosen file byte for byte beside the database (with the log or journal
    // beside it, if any), makes the copy one self-contained file and checks it: this
    // program's tables, columns and administrator, then the pages as `integrity` asks.
    // A backup of an older release is upgraded on the copy (all steps of the upgrade
    // window) and then checked as any other. The chosen file is only read: nothing is
    // written into it or beside it. True when the copy passed; otherwise check() says
    // what is wrong with the file or that the report asked to stop, or error() why the
    // copy could not be made, its log folded into it or its upgrade completed (which file
    // could not be read or written, and the system's reason): a backup is called damaged
    // only where SQLite finds it so, never for a disk that is full.
    bool stage(IntegrityCheck integrity, const ProgressReport& progress = {});
    // Copies the current database aside (the safety copy), into the database's folder;
    // false with error(), which says whether the database could not be read or the folder
    // not written, and why.
    bool makeSafetyCopy(const ProgressReport& progress = {});
    // Moves the checked copy over the database in one step and empties 运行信息 of the
    // restored file; the program's connections must have been closed first. On failure
    // the database stays as it was, and error() names the file that could not be replaced.
    bool install();

    const DatabaseCheck& check() const { return check_; }
    // Whether the backup was an older release's, upgraded on the copy.
    bool upgraded() const { return upgraded_; }
    const QString& error() const { return error_; }
    const QString& safetyCopy() const { return safetyCopy_; }

private:
    void removeStaged();

    QString backup_;
    QString databaseFile_;
    QString part_;    // the byte copy while it is made and checked
    QString staged_;  // the checked copy, ready to be moved over the database
    QString safetyCopy_;
    DatabaseCheck check_;
    QString error_;
    bool installed_ = false;
    bool upgraded_ = false;
};

// Why a chosen backup, or the log beside it, cannot be used: it may not be read, for the
// system's `reason`.
QString UnreadableBackupText(const QString& file, const QString& reason);

struct RestoreOutcome {
    bool ok = false;
    QString error;        // why the database was not replaced
    DatabaseCheck check;  // what is wrong with the backup
    QString safetyCopy;   // the copy of the database as it was before the restore
    bool upgraded = false;  // the backup was an older release's and was upgraded
};

// All steps of a restore at once, with the full integrity check, on the thread of the
// program's connections; they are opened again when the restore fails.
RestoreOutcome RestoreDatabase(const QString& backup, const QString& databaseFile);
