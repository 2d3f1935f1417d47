/*
 * Start-up and login helpers that all work on a connection the caller has already opened. They
 * list the users for the login list, copy the control row's settings into globals, build the
 * warning for a database file that cannot be written, check a password and set the current-user
 * globals, and tidy what an interrupted run left behind. The globals set here are read later by
 * the main window and its pages.
 */
#include "app/login.h"

#include <QDir>
#include <QFileInfo>

#include "admin/backup.h"
#include "app/globals.h"
#include "data/control_info.h"
#include "data/usage_log.h"
#include "platform/database.h"
#include "platform/file_system.h"
#include "platform/ini_file.h"
#include "platform/password_hash.h"
#include "platform/program_folder.h"
#include "platform/query_rows.h"
#include "stockin/barcode_labels.h"
#include "stockin/order_stock_in.h"

RowsRead<LoginUser> ListLoginUsers(Database& db) {
    return QueryRows<LoginUser>(db, "SELECT ID, 用户 FROM 用户名称及权限", {}, [](const RowCursor& rs) {
        // The cursor's indexes follow the SELECT's column order starting at 1, so 1 is ID and 2 is
        // 用户.
        return LoginUser{rs.integer(1), rs.text(2)};
    });
}

QString LoadControlInfoGlobals(Database& db) {
    QString failure;
    const ControlInfoRecord info = ReadControlInfo(db, &failure);
    // The three globals are assigned whatever ReadControlInfo returned even when failure is set,
    // so a failed read still replaces any values loaded earlier.
    ExpiryReminderDays = ReminderDaysFromText(info.TXTS);
    UnitName = info.DWMC;
    ReportTitlePrefix = info.YJDM;
    return failure;
}

QString DatabaseWriteWarning(Database& db, const QString& file) {
    if (db.canWrite()) return {};
    return WithDatabaseReason(
        "数据库文件〖" + QDir::toNativeSeparators(file) + "〗不能写入，所做的登记和修改都无法保存！", db);
}

bool TryLogin(Database& db, qint64 userId, const QString& password, QString* failure) {
    Recordset rs = db.query("SELECT 密码, 用户, ID, 权限 FROM 用户名称及权限 WHERE ID = ?", {userId});
    // Only a failed query fills failure. A missing row leaves it untouched, so the caller sees the
    // same empty failure as for a wrong password.
    if (!rs.ok() && failure) *failure = ReadFailureMessage(db);
    if (!rs.ok() || rs.atEnd()) return false;
    if (!VerifyPassword(rs.text(1), password)) return false;
    // The current-user globals change only after the password has matched, so a failed attempt
    // keeps the previous values.
    CurrentUserName = rs.text(2);
    CurrentUserId = QString::number(rs.integer(3));
    CurrentUserRights = rs.text(4);
    WriteUsageLog(db, QStringLiteral("登陆退出"), QStringLiteral("登陆管理系统"));
    return true;
}

QString DefaultBackupFolder() { return QDir::home().filePath(QStringLiteral("试剂管理系统数据_备份")); }

void PrepareStartupSettings() {
    const BackupFolder folder = BackupFolderInUse();  // makes the default folder, never a chosen one
    // Leftover backup parts are removed only from a folder that is usable.
    if (folder.usable()) RemoveStaleBackupParts(folder.path);
    RemoveStaleRestoreFiles(DatabaseFilePath());
    // What a run killed while it wrote left half written in the program's own folders.
    const QFileInfo ini(IniFilePath());
    RemoveLeftStagedFiles(ini.absolutePath(), ini.fileName(),
                          [&ini](const QString& name) { return name == ini.fileName(); });
    RemoveLeftLabelPdfs();
    RemoveLeftTransferReports(ProgramFolder());
    // A missing or non-numeric count reads as 0 through toInt, so the first run writes 1.
    const int runs = ReadIni(QStringLiteral("运行次数"), QStringLiteral("次数")).toInt();
    WriteIni(QStringLiteral("运行次数"), QStringLiteral("次数"), QString::number(runs + 1));
}
