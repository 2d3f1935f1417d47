/*
 * Returns false for empty text, a failed query or a missing user row, and otherwise verifies the
 * typed text against the stored password column.
 */
#include "admin/login_password.h"

#include "platform/database.h"
#include "platform/password_hash.h"

bool CheckLoginPassword(Database& db, qint64 userId, const QString& typed) {
    if (typed.isEmpty()) return false;
    Recordset rs = db.query("SELECT 密码 FROM 用户名称及权限 WHERE ID = ?", {userId});
    return rs.ok() && !rs.atEnd() && VerifyPassword(rs.text(1), typed);
}
