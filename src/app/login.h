#pragma once

#include <QList>
#include <QString>

#include "platform/query_rows.h"

struct LoginUser {
    qint64 id = 0;
    QString name;
};

// The users of the login list, in the order the database returns them; none, with the
// failure, when they cannot be read.
RowsRead<LoginUser> ListLoginUsers(Database& db);

// Reads the control row into ExpiryReminderDays, UnitName and ReportTitlePrefix. Gives
// the read failure, empty when the row was read (or is missing and the defaults apply).
QString LoadControlInfoGlobals(Database& db);

// The warning shown once at start when the database file cannot be written, naming
// the file and the reason: it opens and reads, but every save would fail. Empty when
// it can be written.
QString DatabaseWriteWarning(Database& db, const QString& file);

// Checks the password of the chosen user. On success sets CurrentUserName,
// CurrentUserId and CurrentUserRights and writes the login's usage-log row.
// A user that no longer exists, or no user at all, fails like a wrong password; a
// user row that cannot be read fails with the read failure in `failure`.
bool TryLogin(Database& db, qint64 userId, const QString& password, QString* failure = nullptr);

// The backup folder used while qkpz.ini names none: "试剂管理系统数据_备份" in the home folder.
QString DefaultBackupFolder();

// Start-up housekeeping: makes sure the default backup folder exists while it is the one
// in use (a chosen folder that is missing is left missing), removes the half-made files
// that a backup or restore killed half-way left, and counts the run.
void PrepareStartupSettings();
