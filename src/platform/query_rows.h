#pragma once

#include <QList>
#include <QString>
#include <QVariantList>

#include "platform/database.h"

// The rows of a query, each made into a T by `read` as the statement reaches it; `read` is
// given the RowCursor standing on that row.
template <typename T, typename Read>
QList<T> QueryRows(Database& db, const QString& sql, const QVariantList& params, Read read) {
    QList<T> rows;
    db.eachRow(sql, params, [&](const RowCursor& row) { rows.append(read(row)); });
    return rows;
}
