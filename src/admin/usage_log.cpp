/*
 * Answers the usage-log window's queries on the 用户操作信息 table and carries out its deletions. The
 * three readers choose their SQL through IsAdministrator: the administrator's queries cover every
 * user, while anyone else's are limited to his own 用户名. The three deletions share DeleteAndLog,
 * which deletes and writes a log row of its own in one transaction.
 */
#include "admin/usage_log.h"

#include "app/globals.h"
#include "data/usage_log.h"
#include "platform/database.h"
#include "platform/query_rows.h"

namespace {

// RowCursor columns count from 1, so text(1) is the single selected column.
RowsRead<QString> FirstColumn(Database& db, const QString& sql, const QVariantList& params = {}) {
    return QueryRows<QString>(db, sql, params, [](const RowCursor& rs) { return rs.text(1); });
}

enum class Rows { One, Any };

// Deletes, checks the row count, logs and commits, in that order; any failed step returns before
// commit. With Rows::One, a deletion that touched no row fails, for example an ID already deleted
// elsewhere.
bool DeleteAndLog(Database& db, const QString& sql, const QVariantList& params, const QString& logItem, Rows rows) {
    Transaction tx(db);
    if (!tx.ok() || !db.execute(sql, params)) return false;
    if (rows == Rows::One && !db.changedOneRow()) return false;
    if (!WriteUsageLog(db, QStringLiteral("软件设置"), logItem)) return false;
    return tx.commit();
}

}  // namespace

bool IsAdministrator(const QString& user) { return user == kAdministratorName; }

RowsRead<QString> UsageLogCategories(Database& db, const QString& viewer) {
    if (IsAdministrator(viewer))
        return FirstColumn(db, "SELECT 操作类别 FROM 用户操作信息 GROUP BY 操作类别 ORDER BY 操作类别");
    return FirstColumn(db, "SELECT 操作类别 FROM 用户操作信息 WHERE 用户名 = ? GROUP BY 操作类别 ORDER BY 操作类别",
                       {viewer});
}

RowsRead<QString> UsageLogUsers(Database& db, const QString& category, const QString& viewer) {
    if (IsAdministrator(viewer))
        return FirstColumn(db, "SELECT 用户名 FROM 用户操作信息 WHERE 操作类别 = ? GROUP BY 用户名 ORDER BY 用户名",
                           {category});
    return FirstColumn(db, "SELECT 用户名 FROM 用户操作信息 WHERE 操作类别 = ? AND 用户名 = ? GROUP BY 用户名",
                       {category, viewer});
}

RowsRead<UsageLogRow> UsageLogRows(Database& db, const QString& category, const QString& user, const QString& viewer) {
    // Anyone but the administrator sees only his own rows, whatever was chosen.
    const QString only = IsAdministrator(viewer) ? user : viewer;
    QString sql = "SELECT ID, 计算机名, 用户名, 操作时间, 操作事项 FROM 用户操作信息 WHERE 操作类别 = ?";
    QVariantList params{category};
    if (!only.isEmpty()) {
        sql += " AND 用户名 = ?";
        params.append(only);
    }
    sql += " ORDER BY 操作时间, ID";
    return QueryRows<UsageLogRow>(db, sql, params, [](const RowCursor& rs) {
        return UsageLogRow{rs.integer(1), rs.text(2), rs.text(3), rs.text(4), rs.text(5)};
    });
}

bool DeleteUsageLogRow(Database& db, qint64 id, const QString& item) {
    return DeleteAndLog(db, "DELETE FROM 用户操作信息 WHERE ID = ?", {id}, "将日志名为[" + item + "]的操作信息删除",
                        Rows::One);
}

bool DeleteUsageLogCategory(Database& db, const QString& category) {
    return DeleteAndLog(db, "DELETE FROM 用户操作信息 WHERE 操作类别 = ?", {category},
                        "将操作类别为[" + category + "]的操作信息删除", Rows::Any);
}

bool DeleteUsageLogUserRows(Database& db, const QString& category, const QString& user) {
    return DeleteAndLog(db, "DELETE FROM 用户操作信息 WHERE 用户名 = ? AND 操作类别 = ?", {user, category},
                        "将操作用户为[" + user + "]的操作信息删除", Rows::Any);
}
