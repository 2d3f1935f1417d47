#pragma once

#include <QDateTime>
#include <QString>

class Database;

// Backups of the database file: consistent copies taken by SQLite itself while the
// program runs, created readable and writable by their owner only (they hold the
// users' password hashes and the laboratory's data).

// "4.2版" + user + "于" + the full date-time text + "备份.bak", made a plain file name
// (FileNameFromData): the user name gives way when the name would be too long.
QString BackupFileName(const QString& user, const QDateTime& at);

// The backup folder of qkpz.ini, or the default folder when the key is empty or its
// folder can be neither made nor written. The folder returned exists; empty text only
// when not even the default folder can be made.
QString UsableBackupFolder();

// Copies the database behind `db` into `target` as one snapshot, also while other
// connections write. The copy is built under a temporary name beside the target and
// moved into place complete, replacing a file of that name.
bool BackupDatabase(Database& db, const QString& target, QString* error = nullptr);

// A backup of the program's own: BackupDatabase, and on success the time of the last
// backup (qkpz.ini 数据备份目录/最后备份时间) := the full date-time text of now.
bool BackupAndRecordTime(Database& db, const QString& target, QString* error = nullptr);

// What stands in the way of restoring a file.
enum class BackupCheck {
    Ok,
    NotOurs,  // unreadable, no SQLite database, or one without this program's tables
    Damaged,  // an SQLite database of this program that fails the integrity check
};

// Checks a chosen file: the SQLite header, the integrity check and this program's tables.
// The file is opened read-only and left as it was.
BackupCheck CheckBackupFile(const QString& file);

struct RestoreOutcome {
    bool ok = false;
    QString error;       // why the database was not replaced
    QString safetyCopy;  // the copy of the database as it was before the restore
};

// Replaces `databaseFile` with a checked backup: the backup is copied beside the
// database, the current database is copied aside (the safety copy), every connection
// of the program is closed and the copy is renamed over the database in one step; the
// table 运行信息 of the restored file is emptied. On failure the database stays as it
// was and the closed connections are opened again.
RestoreOutcome RestoreDatabase(const QString& backup, const QString& databaseFile);
