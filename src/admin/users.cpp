/*
 * Applies the rules for reading, adding, changing and deleting rows of the 用户名称及权限 table, and for
 * a user changing their own password. Each operation returns a UserOutcome carrying its message,
 * message-box flags, title and the object name of the box at fault, which the windows show and
 * focus without further logic. Checks run first and return the first refusal. Writes then run as a
 * chain that stops at the first failing step. In add, modify and delete, the statement and its
 * usage-log row share one Transaction that commits last. Passwords are stored through HashPassword
 * and compared with VerifyPassword.
 */
#include "admin/users.h"

#include "admin/rights.h"
#include "app/globals.h"
#include "data/usage_log.h"
#include "platform/database.h"
#include "platform/query_rows.h"
#include "platform/password_hash.h"

namespace {

// missingInput stays false, so a refusal built here ends add mode in the user window.
UserOutcome Refuse(const QString& message, int flags, const QString& title, const QString& field = {}) {
    return {false, message, flags, title, field, false};
}

// missingInput set to true tells the user window to stay in add mode so the empty box can be
// filled.
UserOutcome Missing(const QString& message, const QString& field) {
    return {false, message, 48, kTipTitleAscii, field, true};
}

UserOutcome Done(const QString& message, const QString& title) { return {true, message, 64, title, {}}; }

// Counts other rows with this name, skipping ID exceptId. AddUser passes 0, while ModifyUser
// passes the user's own ID so that keeping one's own name is no clash: renaming user 5 to the name
// it already has counts 0 rows.
ValueRead<int> UsersNamed(Database& db, const QString& name, qint64 exceptId) {
    const ValueRead<QVariant> count =
        QueryValue(db, "SELECT count(*) FROM 用户名称及权限 WHERE 用户 = ? AND ID <> ?", {name, exceptId}, 0);
    return {count.value.toInt(), count.failure};
}

const QString kNameBox = QStringLiteral("编辑框_用户名称");
const QString kPasswordBox = QStringLiteral("编辑框_用户密码");

}  // namespace

RowsRead<UserRow> ListUsers(Database& db) {
    // Columns are read by their position in the select list, 1 to 3.
    return QueryRows<UserRow>(db, "SELECT ID, 用户, 权限 FROM 用户名称及权限", {}, [](const RowCursor& rs) {
        return UserRow{rs.integer(1), rs.text(2), rs.text(3)};
    });
}

ValueRead<std::optional<UserRow>> ReadUser(Database& db, qint64 id) {
    Recordset rs = db.query("SELECT ID, 用户, 权限 FROM 用户名称及权限 WHERE ID = ?", {id});
    // A failed query gives the failure text with no value; an empty result gives neither, which
    // callers treat as no such user.
    if (!rs.ok()) return {std::nullopt, ReadFailureMessage(db)};
    if (rs.atEnd()) return {};
    return {UserRow{rs.integer(1), rs.text(2), rs.text(3)}, {}};
}

QString PadUserRights(Database& db, qint64 id) {
    const std::optional<UserRow> user = ReadUser(db, id).value;
    if (!user) return {};
    const QString padded = PadRights(user->rights);
    // The string is written back only when padding changed it, so a string that is already full
    // costs no write.
    if (padded != user->rights) db.execute("UPDATE 用户名称及权限 SET 权限 = ? WHERE ID = ?", {padded, id});
    return padded;
}

UserOutcome AddUser(Database& db, const QString& name, const QString& password, const QString& rights) {
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) return Missing(QStringLiteral("请输入用户名称!"), kNameBox);
    // The password is checked without trimming, so a password made only of blanks is accepted.
    if (password.isEmpty()) return Missing(QStringLiteral("请输入登陆密码!"), kPasswordBox);
    const ValueRead<int> named = UsersNamed(db, trimmed, 0);
    if (!named.ok()) return Refuse(named.failure, 16, kTipTitle, kNameBox);
    if (named.value > 0) return Refuse("用户列表中已有用户名为〖" + trimmed + "〗的用户！", 64, kTipTitle, kNameBox);
    Transaction tx(db);
    // Each step runs only if the one before it succeeded, and commit comes last, so a failed
    // insert or log write never commits.
    const bool stored = tx.ok() &&
                        db.execute("INSERT INTO 用户名称及权限 (用户, 密码, 权限) VALUES (?, ?, ?)",
                                   {trimmed, HashPassword(password), rights}) &&
                        WriteUsageLog(db, QStringLiteral("软件设置"), "新增用户[" + trimmed + "]") && tx.commit();
    if (!stored) return Refuse(WithDatabaseReason("用户〖" + trimmed + "〗添加失败!", db), 64, kTipTitleAscii);
    return Done("用户〖" + trimmed + "〗添加成功，请牢记你的登陆密码！", kTipTitleAscii);
}

UserOutcome ModifyUser(Database& db, qint64 id, const QString& name, const QString& password, const QString& rights) {
    const bool administrator = id == kAdministratorId;
    // The administrator's name is fixed whatever was typed, so an empty name box cannot refuse the
    // change.
    const QString trimmed = administrator ? kAdministratorName : name.trimmed();
    if (trimmed.isEmpty()) return Missing(QStringLiteral("请输入用户名称!"), kNameBox);
    const ValueRead<int> named = UsersNamed(db, trimmed, id);
    if (!named.ok()) return Refuse(named.failure, 16, kTipTitle, kNameBox);
    if (named.value > 0)
        return Refuse("用户列表中已有用户名为〖" + trimmed + "〗的用户,请重新填写用户名称！", 64, kTipTitle, kNameBox);
    // A row that has vanished or cannot be read is refused before any write.
    if (!ReadUser(db, id).value)
        return Refuse(WithDatabaseReason("用户〖" + trimmed + "〗的信息修改失败！", db), 64, kTipTitle);

    QString sql = QStringLiteral("UPDATE 用户名称及权限 SET 用户 = ?, 权限 = ?");
    // With a password, the statement becomes UPDATE 用户名称及权限 SET 用户 = ?, 权限 = ?, 密码 = ? WHERE ID =
    // ?, with name, rights, hash and ID in that order. The administrator always gets a string of
    // kRightsLength ones.
    QVariantList params{trimmed, administrator ? QString(kRightsLength, '1') : rights};
    if (!password.isEmpty()) {
        sql += QStringLiteral(", 密码 = ?");
        params.append(HashPassword(password));
    }
    sql += QStringLiteral(" WHERE ID = ?");
    params.append(id);

    Transaction tx(db);
    bool stored = tx.ok() && db.execute(sql, params);
    // A change to the administrator writes no log row.
    if (stored && !administrator) stored = WriteUsageLog(db, QStringLiteral("软件设置"), "修改用户[" + trimmed + "]");
    stored = stored && tx.commit();
    if (administrator) {
        if (!stored) return Refuse(WithDatabaseReason(QStringLiteral("管理员登陆密码修改失败！"), db), 64, kTipTitle);
        return Done(QStringLiteral("你已成功修改管理员的登陆密码！请牢记你的登陆密码！"), kTipTitle);
    }
    if (!stored) return Refuse(WithDatabaseReason("用户〖" + trimmed + "〗的信息修改失败！", db), 64, kTipTitle);
    return Done("用户〖" + trimmed + "〗的信息修改成功，请牢记你的登陆密码！", kTipTitle);
}

UserOutcome CheckUserDeletion(Database& db, qint64 id, const QString& name, qint64 currentUserId) {
    // The movement count is checked before the administrator and current-user tests, so a user
    // with movements gets the in-use message first.
    const ValueRead<QVariant> movements = QueryValue(db, "SELECT count(*) FROM 试剂变动 WHERE 操作者ID = ?", {id}, 0);
    if (!movements.ok()) return Refuse(movements.failure, 16, kTipTitle);
    if (movements.value.toInt() > 0)
        return Refuse("用户〖" + name + "〗已被使用不能对其进行删除操作？", 49, kTipTitleAscii);
    if (id == kAdministratorId) return Refuse(QStringLiteral("不能对管理员用户进行删除操作！"), 48, kTipTitle);
    if (id == currentUserId) return Refuse("用户〖" + name + "〗正在使用本软件，不能对其进行删除操作！", 48, kTipTitle);
    // Success carries no message, and the window goes on to its confirmation question.
    return {true, {}, 0, {}, {}, false};
}

UserOutcome DeleteUser(Database& db, qint64 id, const QString& name) {
    Transaction tx(db);
    // changedOneRow turns a delete that removed no row, such as for a user already gone, into a
    // failure.
    const bool deleted = tx.ok() && db.execute("DELETE FROM 用户名称及权限 WHERE ID = ?", {id}) &&
                         db.changedOneRow() &&
                         WriteUsageLog(db, QStringLiteral("软件设置"), "删除用户[" + name + "]") && tx.commit();
    if (!deleted) return Refuse(WithDatabaseReason("〖" + name + "〗删除失败!", db), 64, kTipTitleAscii);
    return Done("〖" + name + "〗删除成功!", kTipTitleAscii);
}

UserOutcome ChangeOwnPassword(Database& db, qint64 userId, const QString& oldPassword, const QString& newPassword,
                              const QString& confirmation) {
    Recordset rs = db.query("SELECT 密码 FROM 用户名称及权限 WHERE ID = ?", {userId});
    if (!rs.ok()) return Refuse(ReadFailureMessage(db), 16, kTipTitle);
    // Blanks typed around the old password do not count; a password that was set with blanks
    // of its own (the new password is stored as typed) still matches as typed.
    const QString trimmed = oldPassword.trimmed();
    // An unknown user ID leaves the cursor at its end, so it is refused as a wrong old password.
    const bool matches = !rs.atEnd() && (VerifyPassword(rs.text("密码"), trimmed) ||
                                         (trimmed != oldPassword && VerifyPassword(rs.text("密码"), oldPassword)));
    if (!matches)
        return Refuse(QStringLiteral("你所输入的原密码不正确,不能进行密码修改操作!"), 64, kTipTitleAscii,
                      QStringLiteral("编辑框_原密码"));
    // The new password and its confirmation must match exactly, blanks included.
    if (newPassword != confirmation)
        return Refuse(QStringLiteral("新密码和确认密码不一样,不能进行密码修改操作!"), 64, kTipTitleAscii,
                      QStringLiteral("编辑框_新密码确认"));
    // This write is a single statement with no transaction and no log row; a change that touched
    // no row counts as a failure.
    if (!db.execute("UPDATE 用户名称及权限 SET 密码 = ? WHERE ID = ?", {HashPassword(newPassword), userId}) ||
        !db.changedOneRow())
        return Refuse(WithDatabaseReason(QStringLiteral("密码修改失败!"), db), 64, kTipTitleAscii);
    return Done(QStringLiteral("密码修改成功!"), kTipTitleAscii);
}
