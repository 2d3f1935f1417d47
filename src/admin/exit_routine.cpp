/*
 * Offers a data backup when the program exits. ExitWithBackupPrompt branches on onClient. On a
 * client, ExitOnClient asks Yes, No or Cancel, lets the user name a .bak file and backs up into
 * it. On the host, Yes calls BackupDatabaseOnHost, which backs up into the backup folder in use.
 * Each successful backup shows its result line and writes a usage-log row; a return of true lets
 * the program go on to close.
 */
#include "admin/exit_routine.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include "admin/backup.h"
#include "admin/file_choosers.h"
#include "admin/wait_cursor.h"
#include "app/globals.h"
#include "data/usage_log.h"
#include "platform/message_box.h"

namespace {

// The Yes, No and Cancel explanation appended to both the client question and the host question.
const QString kChoices = QStringLiteral(
    "\r\n\r\n  选择〖 是 〗系统将数据备份后退出；\r\n\r\n  选择〖 否 〗系统将直接退出软件；\r\n\r\n  选择〖 取消 "
    "〗系统返回主界面。");
const QString kBackedUp = QStringLiteral("软件数据已备份成功!当需要时可以用〖数据恢复〗功能进行恢复!");
constexpr int kYesNoCancelQuestion = Mb::YesNoCancel | Mb::IconQuestion;

// A fresh file name built from the logged-in user and the current time.
QString NewBackupName() { return BackupFileName(CurrentUserName, QDateTime::currentDateTime()); }

bool ExitOnClient(Database& db, QWidget* parent) {
    const int answer = ShowMessage(
        QStringLiteral("检测到《") + kProgramTitle +
            QStringLiteral("》在客户端运行，请将数据备份到移动硬盘或U盘，或者登陆软件主机进行数据备份！") + kChoices,
        QStringLiteral("软件备份提示"), kYesNoCancelQuestion, parent);
    // Cancel returns to the main window, and No exits without a backup.
    if (answer == Mb::IdCancel) return false;
    if (answer == Mb::IdNo) return true;
    const QString file = FileDialogs().saveFile(parent, QStringLiteral("软件数据备份"),
                                                QDir(BackupFolderInUse().path).filePath(NewBackupName()),
                                                QStringLiteral("备份数据 (*.bak)"));
    // An empty name means the save dialog was cancelled; the program then stays open after the
    // warning.
    if (file.isEmpty()) {
        ShowMessage(QStringLiteral("你已终止了软件数据的移动硬盘备份,强烈建议在主机服务器中备份软件数据!"),
                    QStringLiteral("朔禾软件数据备份提示:"), 48, parent);
        return false;
    }
    bool backedUp;
    QString reason;
    QString inTheWay;
    {
        // The wait cursor lives only for the backup itself, so it is gone before any message box
        // appears.
        WaitCursor wait;
        backedUp = BackupAndRecordTime(db, file, &reason, &inTheWay);
    }
    if (!backedUp) {
        ShowMessage(QStringLiteral("软件数据备份失败,强烈建议在主机服务器中备份软件数据!\n") +
                        BackupFailureLine(QFileInfo(file).absolutePath(), reason, inTheWay),
                    kTipTitleAscii, 64, parent);
        // A failed backup also keeps the program open, so the user can back up again on the host.
        return false;
    }
    ShowMessage(kBackedUp + "\n" + BackupDoneLine(file), kTipTitleAscii, 64, parent);
    WriteUsageLog(db, QStringLiteral("软件设置"), QStringLiteral("客户端备份软件数据"));
    return true;
}

}  // namespace

void BackupDatabaseOnHost(Database& db, QWidget* parent) {
    BackupOutcome out;
    {
        WaitCursor wait;
        out = BackupIntoFolderInUse(db, CurrentUserName);
    }
    if (!out.ok) {
        ShowMessage(QStringLiteral("软件数据备份失败!\n") + out.line, kTipTitleAscii, 64, parent);
        return;
    }
    ShowMessage(kBackedUp + "\n" + out.line, kTipTitleAscii, 64, parent);
    WriteUsageLog(db, QStringLiteral("软件设置"), QStringLiteral("主机端备份软件数据"));
}

bool ExitWithBackupPrompt(Database& db, bool onClient, QWidget* parent) {
    if (onClient) return ExitOnClient(db, parent);
    const int answer = ShowMessage(QStringLiteral("退出试剂管理系统之前是否将软件数据进行备份？") + kChoices,
                                   QStringLiteral("数据备份友情提示:"), kYesNoCancelQuestion, parent);
    if (answer == Mb::IdCancel) return false;
    // On the host both Yes and No exit. BackupDatabaseOnHost returns nothing, so a failed backup
    // does not stop the exit.
    if (answer == Mb::IdYes) BackupDatabaseOnHost(db, parent);
    return true;
}
