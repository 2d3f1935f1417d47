#pragma once

#include <QList>
#include <QString>
#include <QVariantList>

#include "platform/database.h"

// The rows of a query, each made into a T by `read`, which is given the recordset standing
// on that row.
template <typename T, typename Read>
QList<T> QueryRows(Database& db, const QString& sql, const QVariantList& params, Read read) {
    QList<T> rows;
    Recordset rs = db.query(sql, params);
    rows.reserve(rs.rowCount());
    for (rs.moveFirst(); !rs.atEnd(); rs.moveNext()) rows.append(read(rs));
    return rows;
}
