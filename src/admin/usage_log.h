#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "platform/query_rows.h"

class Database;

// What the usage-log window shows and deletes. The administrator sees every
// user's rows; any other user sees only his own.

struct UsageLogRow {
    qint64 id = 0;
    QString computer;
    QString user;
    QString time;  // stored form, "2016-05-07 08:03:09"
    QString item;
};

bool IsAdministrator(const QString& user);

// Categories with rows visible to `viewer`, in category order.
RowsRead<QString> UsageLogCategories(Database& db, const QString& viewer);

// Users with rows in a category, visible to `viewer`.
RowsRead<QString> UsageLogUsers(Database& db, const QString& category, const QString& viewer);

// Rows of a category in time order; `user` non-empty limits them to that user.
RowsRead<UsageLogRow> UsageLogRows(Database& db, const QString& category, const QString& user, const QString& viewer);

// Deletions write their own log row (category "软件设置") in the same transaction,
// after the deletion. They return false, with nothing changed, on failure; a row
// that is no longer there is a failure.
bool DeleteUsageLogRow(Database& db, qint64 id, const QString& item);
bool DeleteUsageLogCategory(Database& db, const QString& category);
bool DeleteUsageLogUserRows(Database& db, const QString& category, const QString& user);
