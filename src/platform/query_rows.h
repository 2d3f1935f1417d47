#pragma once

#include <QList>
#include <QString>
#include <QVariantList>

#include "platform/database.h"

// What a read of a list gives: every row of the query, or, when the query failed or stopped
// early, no row at all and the message that says so, so that no list is ever shown as whole
// when it is not. Readable as the list it holds (a shared copy of it where a QList is wanted);
// a window shows the failure besides.
template <typename T>
struct RowsRead {
    QList<T> rows;
    QString failure;  // empty when every row was read

    bool ok() const { return failure.isEmpty(); }
    operator QList<T>() const { return rows; }

    auto begin() const { return rows.cbegin(); }
    auto end() const { return rows.cend(); }
    qsizetype size() const { return rows.size(); }
    bool isEmpty() const { return rows.isEmpty(); }
    const T& operator[](qsizetype i) const { return rows[i]; }
    const T& first() const { return rows.first(); }
    const T& last() const { return rows.last(); }
    T value(qsizetype i) const { return rows.value(i); }
};

// The failure of a read, with the database's reason.
inline QString ReadFailureMessage(const Database& db) {
    return WithDatabaseReason(QStringLiteral("数据读取失败，请重新查询！"), db);
}

// What a read of one value gives (a count, a sum, a stored figure): the value, or, when the
// query failed, the type's empty value and the message that says so, so that a figure that
// could not be read is never taken for 0 or for "none".
template <typename T>
struct ValueRead {
    T value{};
    QString failure;  // empty when the value was read

    bool ok() const { return failure.isEmpty(); }
};

// The first column of the first row of a query, `fallback` when there is no row or the value
// is NULL (as Database::scalar gives it), or the failure of the read.
inline ValueRead<QVariant> QueryValue(Database& db, const QString& sql, const QVariantList& params = {},
                                      const QVariant& fallback = {}) {
    ValueRead<QVariant> result{db.scalar(sql, params, fallback), {}};
    // A query leaves lastError empty exactly when it succeeded.
    if (!db.lastError().isEmpty()) result = {QVariant(), ReadFailureMessage(db)};
    return result;
}

// The rows of a query, each made into a T by `read` as the statement reaches it; `read` is
// given the RowCursor standing on that row.
template <typename T, typename Read>
RowsRead<T> QueryRows(Database& db, const QString& sql, const QVariantList& params, Read read) {
    RowsRead<T> result;
    if (!db.eachRow(sql, params, [&](const RowCursor& row) { result.rows.append(read(row)); })) {
        result.rows.clear();
        result.failure = ReadFailureMessage(db);
    }
    return result;
}

// One item of a pick list: the text shown and the key it stands for.
struct KeyedText {
    QString text;
    qint64 key = 0;
};

// The items of a pick list whose query gives each item's key first and its text second.
inline RowsRead<KeyedText> QueryKeyedTexts(Database& db, const QString& sql, const QVariantList& params = {}) {
    return QueryRows<KeyedText>(db, sql, params, [](const RowCursor& row) {
        return KeyedText{row.text(2), row.integer(1)};
    });
}
