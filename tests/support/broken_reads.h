#pragma once

#include <QString>
#include <QStringList>

#include "platform/database.h"

// Makes reads of `table` on this connection fail at the first row that meets `failingRow`
// (an SQL condition on the table's columns; every row when it is empty), so that a list
// stops early as it would on a damaged file. With `column`, the row fails only where a
// statement reads that column of it, so a statement that filters the row out first goes on.
// A view in the connection's temporary schema stands in for the table, and its condition
// overflows on that row; other connections still read the table.
inline void BreakReadsOf(Database& db, const QString& table, const QString& failingRow = QString(),
                         const QString& column = QString()) {
    const QString failing = failingRow.isEmpty() ? QStringLiteral("1") : "(" + failingRow + ")";
    const QString overflow = "abs(-9223372036854775807 - " + failing + ")";
    if (column.isEmpty()) {
        db.execute("CREATE TEMP VIEW " + table + " AS SELECT * FROM main." + table + " WHERE " + overflow + " > 0");
        return;
    }
    QStringList columns;
    Recordset rs = db.query("PRAGMA main.table_info(" + table + ")");
    for (rs.moveFirst(); !rs.atEnd(); rs.moveNext()) {
        const QString name = rs.text("name");
        columns.append(
            name == column ? "CASE WHEN " + failing + " THEN " + overflow + " ELSE " + name + " END AS " + name : name);
    }
    db.execute("CREATE TEMP VIEW " + table + " AS SELECT " + columns.join(", ") + " FROM main." + table);
}

// Undoes BreakReadsOf: reads of `table` on this connection reach the table again.
inline void MendReadsOf(Database& db, const QString& table) { db.execute("DROP VIEW IF EXISTS temp." + table); }
