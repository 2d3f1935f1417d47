#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <functional>

class QSqlQuery;
struct sqlite3;
struct sqlite3_stmt;

// A stored value read as a number, as the database engine reads it in its sums and casts:
// a text (or blob) by its leading number (StoredTextNumber), so that "12abc" reads 12 and
// "nan" or "inf" read 0, never NaN or Inf; NULL as 0.
double StoredNumber(const QVariant& value);
// A stored price read at the fen it is shown at: its number, as StoredNumber reads it, to two
// decimals half away from zero (AmountAsShown). Earlier releases stored prices such as 12.345,
// which every grid shows as 12.35: read so, the price multiplied into an amount, booked or
// carried into a new order is the one shown.
double StoredPrice(const QVariant& value);
// A stored value read as a whole number, as the engine reads it: a text by the whole
// number it begins with (StoredTextInteger), a real cut toward zero and held within 64
// bits; NULL as 0.
qint64 StoredInteger(const QVariant& value);

// The rows of one query, read in full when the query runs, so that no statement is
// left open while the same or another connection writes. Walk it with
// MoveFirst / AtEnd / Read / MoveNext; columns are read by name or 1-based number.
// A query that fails holds no row, not even those read before the failure.
class Recordset {
public:
    Recordset() = default;

    bool ok() const { return error_.isEmpty(); }
    const QString& error() const { return error_; }

    void moveFirst() { pos_ = 0; }
    void moveLast() { pos_ = rowCount_ == 0 ? 0 : rowCount_ - 1; }
    void moveNext() {
        if (pos_ < rowCount_) ++pos_;
    }
    bool atEnd() const { return pos_ >= rowCount_; }

    int rowCount() const { return static_cast<int>(rowCount_); }
    int columnCount() const { return static_cast<int>(names_.size()); }
    const QStringList& columnNames() const { return names_; }

    // The value of the current row; a null variant past the end or for an unknown column.
    QVariant value(int column) const;
    QVariant value(const QString& name) const;

    // Text of a column; NULL reads as empty text.
    QString text(int column) const { return value(column).toString(); }
    QString text(const QString& name) const { return value(name).toString(); }

    // Number of a column, as StoredNumber and StoredInteger read it.
    double number(int column) const { return StoredNumber(value(column)); }
    double number(const QString& name) const { return StoredNumber(value(name)); }
    qint64 integer(int column) const { return StoredInteger(value(column)); }
    qint64 integer(const QString& name) const { return StoredInteger(value(name)); }
    // A price column, as StoredPrice reads it.
    double price(int column) const { return StoredPrice(value(column)); }

    void close() {
        cells_.clear();
        rowCount_ = 0;
        pos_ = 0;
    }

private:
    friend class Database;
    QStringList names_;
    QVariantList cells_;  // row after row, one allocation for the whole result
    qsizetype rowCount_ = 0;
    qsizetype pos_ = 0;
    QString error_;
};

// The row a stepping statement stands on (see Database::eachRow), read with the accessors
// of Recordset. Valid only inside the reader it is handed to. On SQLite a column is read
// only when asked for, straight from the statement.
class RowCursor {
public:
    QVariant value(int column) const;  // 1-based; a null variant for an unknown column
    QVariant value(const QString& name) const;
    QString text(int column) const;
    QString text(const QString& name) const { return value(name).toString(); }
    // As StoredNumber and StoredInteger read the column.
    double number(int column) const;
    double number(const QString& name) const { return StoredNumber(value(name)); }
    qint64 integer(int column) const;
    qint64 integer(const QString& name) const { return StoredInteger(value(name)); }
    double price(int column) const;  // as StoredPrice reads the column
    int columnCount() const;

private:
    friend class Database;
    explicit RowCursor(QSqlQuery& query) : query_(&query) {}
    explicit RowCursor(sqlite3_stmt* statement) : statement_(statement) {}
    int typeOf(int column) const;  // the SQLite type of a column in range, else 0
    QSqlQuery* query_ = nullptr;
    sqlite3_stmt* statement_ = nullptr;
};

// One connection to the database file. Every window opens its own, with a name of
// its own, and keeps it while it lives. Values always travel as bound parameters
// ("?" placeholders); table and column names stay fixed text. Every connection offers
// the aggregate sum_as_shown(amount): the sum of the amounts each rounded to the fen as
// the grids show them (AmountAsShown), NULL over no rows.
class Database {
public:
    Database();
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens an SQLite file (the embedded default). The file must exist.
    bool open(const QString& file);
    bool isOpen() const;
    void close();

    Recordset query(const QString& sql, const QVariantList& params = {});
    // Steps through the rows of a query, handing each to `read` as the statement reaches it,
    // so that a long result is turned into what the caller keeps without a full copy first.
    // The statement stays open while `read` runs: `read` must not write to the database.
    // False (lastError says why) when the query fails; rows read before a failure were read.
    bool eachRow(const QString& sql, const QVariantList& params, const std::function<void(const RowCursor&)>& read);
    bool execute(const QString& sql, const QVariantList& params = {});

    // The key of the row inserted by the last successful execute.
    qint64 lastInsertId() const { return lastInsertId_; }
    // Rows changed by the last successful execute.
    int rowsAffected() const { return rowsAffected_; }
    // Why the last statement failed; empty after one that succeeded.
    const QString& lastError() const { return lastError_; }

    // Whether saves can succeed: a read-only file opens and reads, but every write
    // on it fails. Takes the write lock and releases it again, writing nothing;
    // lastError says why not.
    bool canWrite();

    // A value of the first column of the first row, or `fallback` when there is none.
    QVariant scalar(const QString& sql, const QVariantList& params = {}, const QVariant& fallback = {});

    // Units of work nest: an inner unit joins the outer one. Every beginTransaction,
    // whether it succeeded or not, is ended by exactly one commit or rollback. A
    // unit that could not begin, or an inner unit that rolled back, abandons the
    // whole outer unit: its writes are undone at once, every statement fails until
    // the outermost unit ends, and every commit of it returns false.
    bool beginTransaction();
    bool commit();
    bool rollback();
    bool inTransaction() const { return transactionDepth_ > 0; }

    QSqlDatabase& handle() { return db_; }
    const QString& connectionName() const { return name_; }
    bool isSqlite() const;
    // The SQLite handle under the open connection, or null for another engine.
    sqlite3* sqliteHandle();

private:
    QString name_;
    QSqlDatabase db_;
    qint64 lastInsertId_ = 0;
    int rowsAffected_ = 0;
    QString lastError_;
    int transactionDepth_ = 0;
    bool sqlTransactionOpen_ = false;
    QString abandonReason_;

    bool refuseWhenAbandoned();
    void abandon(const QString& reason);
    bool rollbackSql();
};

// Opens again the connection of that name, closed while its file was replaced, exactly
// as Database::open opens one; true when it is open.
bool ReopenConnection(const QString& connectionName);

// A save's failure message with the database's reason for it, when there is one; else with
// `otherwise`, the reason the caller knows where the database met no failure (the row it was to
// change is no longer there), when given.
QString WithDatabaseReason(const QString& message, const Database& db, const QString& otherwise = {});

// Runs a unit of work in one transaction: commits when `commit()` is called,
// rolls back when it goes out of scope without. Nested units join the outer one;
// when an inner unit fails, or this one could not begin, nothing of the outermost
// unit is stored and no later statement of it runs.
class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    bool ok() const { return ok_; }
    bool commit();

private:
    Database& db_;
    bool ok_ = false;
    bool finished_ = false;
};
