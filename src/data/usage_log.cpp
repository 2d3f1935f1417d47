/*
 * Writes one usage-log row through the caller's connection; the short overload supplies this host,
 * CurrentUserName and the current time.
 */
#include "data/usage_log.h"

#include <QSysInfo>

#include "app/globals.h"
#include "data/date_text.h"
#include "platform/database.h"

QString HostName() { return QSysInfo::machineHostName(); }

bool WriteUsageLog(Database& db, const QString& computer, const QString& user, const QString& time,
                   const QString& category, const QString& item) {
    // Values bind in column order, so the item comes before the category, unlike the parameter
    // order.
    return db.execute(
        "INSERT INTO 用户操作信息 (计算机名, 用户名, 操作时间, 操作事项, 操作类别) VALUES (?, ?, ?, ?, ?)",
        {computer, user, time, item, category});
}

bool WriteUsageLog(Database& db, const QString& category, const QString& item) {
    return WriteUsageLog(db, HostName(), CurrentUserName, FormatDateTimeText(), category, item);
}
