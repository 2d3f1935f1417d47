/*
 * The password is asked for only while AskPasswordBeforeEdit is set, and a correct answer clears
 * it, so every later call in the run returns true without asking.
 */
#include "admin/password_reask.h"

#include "admin/login_password.h"
#include "app/globals.h"
#include "platform/message_box.h"

bool AskLoginPasswordAgain(Database& db, const QString& title, const QString& refusal, const QString& refusalTitle,
                           QWidget* parent) {
    if (!AskPasswordBeforeEdit) return true;
    QString typed;
    if (!AskInput(QStringLiteral("请输入你的登陆密码:"), title, typed, true, parent)) return false;
    // A user id text that is not a number converts to 0.
    if (!CheckLoginPassword(db, CurrentUserId.toLongLong(), typed)) {
        ShowMessage(refusal, refusalTitle, 48, parent);
        return false;
    }
    AskPasswordBeforeEdit = false;
    return true;
}
