#include "platform/database.h"

#include <QAtomicInt>
#include <QDir>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <sqlite3.h>

#include <cmath>
#include <cstdint>

#include "data/number_text.h"
#include "platform/file_system.h"
#include "platform/system_reason.h"

namespace {

QString NextConnectionName() {
    static QAtomicInt counter;
    return QStringLiteral("reagent-db-%1").arg(counter.fetchAndAddRelaxed(1) + 1);
}

sqlite3* SqliteHandleOf(const QSqlDatabase& db);

// The words of a failure on `db`, as Qt's driver gives them; where the system caused it (a
// full disk, a file that could not be read), its reason takes the place of SQLite's words. The
// driver's own words name only the step it was at ("Unable to fetch row"), in English: they
// stand only where the engine gave no reason.
QString ErrorText(const QSqlError& error, const QSqlDatabase& db) {
    bool numeric = false;
    int code = error.nativeErrorCode().toInt(&numeric);
    sqlite3* sqlite = SqliteHandleOf(db);
    // Qt's driver leaves the code out of some failures (a refused write among them); the
    // connection still holds it while its words are those of the failure.
    if (!numeric && sqlite && QString::fromUtf8(sqlite3_errmsg(sqlite)) == error.databaseText()) {
        code = sqlite3_extended_errcode(sqlite);
        numeric = true;
    }
    const QString engine = numeric && db.driverName() == QLatin1String("QSQLITE")
                               ? SqliteFailureReason(sqlite, code, error.databaseText())
                               : error.databaseText();
    const QString text = engine.trimmed().isEmpty() ? error.driverText().trimmed() : engine.trimmed();
    return text.isEmpty() ? QStringLiteral("数据库出错，原因不明") : text;
}

bool Prepare(QSqlQuery& q, const QSqlDatabase& db, const QString& sql, const QVariantList& params, QString& error) {
    q.setForwardOnly(true);
    if (!q.prepare(sql)) {
        error = ErrorText(q.lastError(), db);
        return false;
    }
    for (const QVariant& p : params) q.addBindValue(p);
    return true;
}

// Rows of SQLite read without Qt's driver in between: a column is converted only when it is
// read, and a text comes as UTF-8, which QString decodes faster than SQLite makes UTF-16. A
// value is what Qt's driver makes of it (integers as qlonglong, reals as double, NULL as a
// null string variant) and a bound value goes in as the driver binds it, so both ways read
// and match alike.

// Whether every value binds here as Qt's driver would bind it; others take the driver's way.
bool BindsDirectly(const QVariantList& params) {
    for (const QVariant& p : params) {
        switch (p.typeId()) {
            case QMetaType::UnknownType:
            case QMetaType::QString:
            case QMetaType::QByteArray:
            case QMetaType::Bool:
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::Double:
                break;
            default:
                return false;
        }
    }
    return true;
}

// Qt's driver binds a null string or byte array as NULL, as it does a null variant.
bool BindsNull(const QVariant& p) {
    if (p.isNull()) return true;
    if (p.typeId() == QMetaType::QString) return static_cast<const QString*>(p.constData())->isNull();
    if (p.typeId() == QMetaType::QByteArray) return static_cast<const QByteArray*>(p.constData())->isNull();
    return false;
}

// What the program was doing, in its own words, and the reason of its failure.
QString SqliteReason(sqlite3* db, const QString& action) {
    return action + QStringLiteral("：") + SqliteFailureReason(db, sqlite3_extended_errcode(db));
}

const QString kCannotExecute = QStringLiteral("不能执行语句");

// One prepared statement, finalized when it goes.
class SqliteStatement {
public:
    SqliteStatement(sqlite3* db, const QString& sql, const QVariantList& params, QString& error) : db_(db) {
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &statement_, nullptr) != SQLITE_OK) {
            error = SqliteReason(db, kCannotExecute);
            return;
        }
        if (!statement_) {  // no statement in the text: nothing to read
            error = kCannotExecute + QStringLiteral("：文本中没有语句");
            return;
        }
        if (sqlite3_bind_parameter_count(statement_) != params.size()) {
            error = QStringLiteral("给出的值与语句中的参数个数不符");
            return;
        }
        for (int i = 0; i < params.size(); ++i) {
            if (!bind(i + 1, params[i])) {
                error = SqliteReason(db, QStringLiteral("不能代入参数"));
                return;
            }
        }
        ready_ = true;
    }
    ~SqliteStatement() { sqlite3_finalize(statement_); }
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    bool ready() const { return ready_; }
    sqlite3_stmt* get() const { return statement_; }

    // The next row: true while there is one; on its end or a failure false, with `error`
    // set on a failure.
    bool step(QString& error) {
        const int rc = sqlite3_step(statement_);
        if (rc == SQLITE_ROW) return true;
        if (rc != SQLITE_DONE) error = SqliteReason(db_, QStringLiteral("不能读取数据行"));
        return false;
    }

private:
    bool bind(int index, const QVariant& p) {
        if (BindsNull(p)) return sqlite3_bind_null(statement_, index) == SQLITE_OK;
        switch (p.typeId()) {
            case QMetaType::QString: {
                const QString& text = *static_cast<const QString*>(p.constData());
                return sqlite3_bind_text16(statement_, index, text.utf16(), int(text.size() * sizeof(QChar)),
                                           SQLITE_TRANSIENT) == SQLITE_OK;
            }
            case QMetaType::QByteArray: {
                const QByteArray& bytes = *static_cast<const QByteArray*>(p.constData());
                return sqlite3_bind_blob(statement_, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT) ==
                       SQLITE_OK;
            }
            case QMetaType::Double:
                return sqlite3_bind_double(statement_, index, p.toDouble()) == SQLITE_OK;
            default:  // the integer types BindsDirectly lets through
                return sqlite3_bind_int64(statement_, index, p.toLongLong()) == SQLITE_OK;
        }
    }

    sqlite3* db_;
    sqlite3_stmt* statement_ = nullptr;
    bool ready_ = false;
};

QString SqliteText(sqlite3_stmt* st, int i) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
    return QString::fromUtf8(text, sqlite3_column_bytes(st, i));
}

// A column (0-based) as Qt's driver gives it.
QVariant SqliteValue(sqlite3_stmt* st, int i) {
    switch (sqlite3_column_type(st, i)) {
        case SQLITE_INTEGER:
            return QVariant(qlonglong(sqlite3_column_int64(st, i)));
        case SQLITE_FLOAT:
            return QVariant(sqlite3_column_double(st, i));
        case SQLITE_TEXT:
            return SqliteText(st, i);
        case SQLITE_BLOB: {
            const auto* bytes = static_cast<const char*>(sqlite3_column_blob(st, i));
            return QByteArray(bytes, sqlite3_column_bytes(st, i));
        }
        default:
            return QVariant(QMetaType::fromType<QString>());
    }
}

// A real as the engine makes a whole number of it: cut toward zero, held within 64 bits.
qint64 RealAsInteger(double value) {
    if (std::isnan(value)) return 0;
    if (value <= double(INT64_MIN)) return INT64_MIN;
    if (value >= double(INT64_MAX)) return INT64_MAX;
    return qint64(value);
}

// The text of a text or blob value; a null string for any other.
QString TextOf(const QVariant& value) {
    switch (value.typeId()) {
        case QMetaType::QString:
            return *static_cast<const QString*>(value.constData());
        case QMetaType::QByteArray:
            return QString::fromUtf8(*static_cast<const QByteArray*>(value.constData()));
        default:
            return {};
    }
}

bool IsTextOrBlob(const QVariant& value) {
    return value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QByteArray;
}

// A column's name as Qt's driver records it.
QString SqliteColumnName(sqlite3_stmt* st, int i) { return QString::fromUtf8(sqlite3_column_name(st, i)).remove(u'"'); }

// sum_as_shown(x): the sum of the amounts x each rounded to the fen as they are shown,
// NULL over no values, as SUM gives it; so a sum the database makes foots with the lines.
struct ShownSum {
    double fen = 0;
    bool any = false;
};

void ShownSumStep(sqlite3_context* context, int, sqlite3_value** values) {
    if (sqlite3_value_type(values[0]) == SQLITE_NULL) return;
    auto* sum = static_cast<ShownSum*>(sqlite3_aggregate_context(context, sizeof(ShownSum)));
    if (!sum) return sqlite3_result_error_nomem(context);
    sum->fen += FenAsShown(sqlite3_value_double(values[0]));
    sum->any = true;
}

void ShownSumFinal(sqlite3_context* context) {
    const auto* sum = static_cast<ShownSum*>(sqlite3_aggregate_context(context, 0));
    if (sum && sum->any)
        sqlite3_result_double(context, sum->fen / 100.0);
    else
        sqlite3_result_null(context);
}

sqlite3* SqliteHandleOf(const QSqlDatabase& db) {
    if (db.driverName() != QLatin1String("QSQLITE") || !db.isOpen()) return nullptr;
    const QVariant v = db.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0) return nullptr;
    return *static_cast<sqlite3* const*>(v.data());
}

// Opens `db`, whose file and options are set, and gives it what every connection of the
// program has: the journal and sync settings and sum_as_shown. The one way a connection
// is opened, the first time and again after the file was replaced or restored.
bool OpenConnection(QSqlDatabase& db, QString& error) {
    const QString file = db.databaseName();
    if (const PathLookup found = LookUpPath(file); found.kind != PathLookup::File) {
        // SQLite would make an empty database where there is none.
        error = found.kind == PathLookup::Unknown
                    ? QStringLiteral("数据库文件〖%1〗不能读取：%2").arg(QDir::toNativeSeparators(file), found.reason)
                    : QStringLiteral("数据库文件〖%1〗不存在").arg(QDir::toNativeSeparators(file));
        return false;
    }
    if (!db.open()) {
        error = ErrorText(db.lastError(), db);
        return false;
    }
    // WAL lets the windows' connections read while one of them writes. It needs
    // shared memory, which network file systems do not offer reliably.
    const bool network = IsOnNetworkFileSystem(file);
    QSqlQuery pragma(db);
    pragma.exec(network ? QStringLiteral("PRAGMA journal_mode=DELETE") : QStringLiteral("PRAGMA journal_mode=WAL"));
    // A booking reported as done must survive a power cut that follows it.
    pragma.exec(QStringLiteral("PRAGMA synchronous=FULL"));
    // A read writes nothing: what a sort or a DISTINCT holds for a moment stays in memory, so that
    // a list is read on a full disk or under a size limit on files as anywhere else.
    pragma.exec(QStringLiteral("PRAGMA temp_store=MEMORY"));
    // A plain probe tells a file that is no database from one that is.
    if (!pragma.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
        error = ErrorText(pragma.lastError(), db);
        db.close();
        return false;
    }
    sqlite3* sqlite = SqliteHandleOf(db);
    if (!sqlite || sqlite3_create_function_v2(sqlite, "sum_as_shown", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                              nullptr, ShownSumStep, ShownSumFinal, nullptr) != SQLITE_OK) {
        error = QStringLiteral("不能为数据库连接加入函数 sum_as_shown");
        db.close();
        return false;
    }
    error.clear();
    return true;
}

}  // namespace

double StoredNumber(const QVariant& value) {
    if (IsTextOrBlob(value)) return StoredTextNumber(TextOf(value));
    return value.toDouble();
}

double StoredPrice(const QVariant& value) { return AmountAsShown(StoredNumber(value)); }

qint64 StoredInteger(const QVariant& value) {
    if (IsTextOrBlob(value)) return StoredTextInteger(TextOf(value));
    if (value.typeId() == QMetaType::Double) return RealAsInteger(value.toDouble());
    return value.toLongLong();
}

QVariant Recordset::value(int column) const {
    if (atEnd() || column < 1 || column > names_.size()) return {};
    return cells_[pos_ * names_.size() + column - 1];
}

QVariant Recordset::value(const QString& name) const {
    for (qsizetype i = 0; i < names_.size(); ++i) {
        if (names_[i].compare(name, Qt::CaseInsensitive) == 0) return value(static_cast<int>(i + 1));
    }
    return {};
}

Database::Database() : name_(NextConnectionName()) {}

Database::~Database() {
    close();
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(name_);
}

bool Database::open(const QString& file) {
    close();
    db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
    db_.setDatabaseName(file);
    db_.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    return OpenConnection(db_, lastError_);
}

bool ReopenConnection(const QString& connectionName) {
    QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    if (!db.isValid()) return false;
    QString error;
    return db.isOpen() || OpenConnection(db, error);
}

bool Database::isOpen() const { return db_.isOpen(); }

void Database::close() {
    while (transactionDepth_ > 0) rollback();
    if (db_.isOpen()) db_.close();
}

bool Database::isSqlite() const { return db_.driverName() == QLatin1String("QSQLITE"); }

sqlite3* Database::sqliteHandle() { return SqliteHandleOf(db_); }

Recordset Database::query(const QString& sql, const QVariantList& params) {
    Recordset rs;
    if (refuseWhenAbandoned()) {
        rs.error_ = lastError_;
        return rs;
    }
    if (sqlite3* sqlite = sqliteHandle(); sqlite && BindsDirectly(params)) {
        SqliteStatement statement(sqlite, sql, params, rs.error_);
        if (statement.ready()) {
            sqlite3_stmt* st = statement.get();
            const int columns = sqlite3_column_count(st);
            for (int i = 0; i < columns; ++i) rs.names_.append(SqliteColumnName(st, i));
            while (statement.step(rs.error_)) {
                for (int i = 0; i < columns; ++i) rs.cells_.append(SqliteValue(st, i));
                ++rs.rowCount_;
            }
        }
        if (!rs.error_.isEmpty()) rs.close();
        lastError_ = rs.error_;
        return rs;
    }
    QSqlQuery q(db_);
    if (!Prepare(q, db_, sql, params, rs.error_) || !q.exec()) {
        if (rs.error_.isEmpty()) rs.error_ = ErrorText(q.lastError(), db_);
        lastError_ = rs.error_;
        return rs;
    }
    const QSqlRecord record = q.record();
    const int columns = record.count();
    for (int i = 0; i < columns; ++i) rs.names_.append(record.fieldName(i));
    while (q.next()) {
        for (int i = 0; i < columns; ++i) rs.cells_.append(q.value(i));
        ++rs.rowCount_;
    }
    if (q.lastError().isValid()) {
        rs.error_ = ErrorText(q.lastError(), db_);
        rs.close();
    }
    lastError_ = rs.error_;
    q.finish();
    return rs;
}

bool Database::eachRow(const QString& sql, const QVariantList& params,
                       const std::function<void(const RowCursor&)>& read) {
    if (refuseWhenAbandoned()) return false;
    if (sqlite3* sqlite = sqliteHandle(); sqlite && BindsDirectly(params)) {
        QString error;
        SqliteStatement statement(sqlite, sql, params, error);
        if (statement.ready()) {
            const RowCursor cursor(statement.get());
            while (statement.step(error)) read(cursor);
        }
        lastError_ = error;
        return lastError_.isEmpty();
    }
    QSqlQuery q(db_);
    QString error;
    if (!Prepare(q, db_, sql, params, error) || !q.exec()) {
        lastError_ = error.isEmpty() ? ErrorText(q.lastError(), db_) : error;
        return false;
    }
    const RowCursor cursor(q);
    while (q.next()) read(cursor);
    lastError_ = q.lastError().isValid() ? ErrorText(q.lastError(), db_) : QString();
    q.finish();
    return lastError_.isEmpty();
}

int RowCursor::typeOf(int column) const {
    if (column < 1 || column > sqlite3_column_count(statement_)) return 0;
    return sqlite3_column_type(statement_, column - 1);
}

int RowCursor::columnCount() const {
    return statement_ ? sqlite3_column_count(statement_) : query_->record().count();
}

QVariant RowCursor::value(int column) const {
    if (!statement_) return query_->value(column - 1);
    return typeOf(column) == 0 ? QVariant() : SqliteValue(statement_, column - 1);
}

QVariant RowCursor::value(const QString& name) const {
    if (!statement_) return query_->value(name);
    const int columns = sqlite3_column_count(statement_);
    for (int i = 0; i < columns; ++i) {
        if (SqliteColumnName(statement_, i).compare(name, Qt::CaseInsensitive) == 0) return value(i + 1);
    }
    return {};
}

// The common types read straight from the statement; the rest convert as a variant does.
QString RowCursor::text(int column) const {
    if (!statement_) return value(column).toString();
    switch (typeOf(column)) {
        case SQLITE_TEXT:
            return SqliteText(statement_, column - 1);
        case SQLITE_NULL:
        case 0:
            return {};
        default:
            return value(column).toString();
    }
}

double RowCursor::number(int column) const {
    if (!statement_) return StoredNumber(value(column));
    switch (typeOf(column)) {
        case SQLITE_INTEGER:
        case SQLITE_FLOAT:
            return sqlite3_column_double(statement_, column - 1);
        case SQLITE_NULL:
        case 0:
            return 0;
        default:
            return StoredNumber(value(column));
    }
}

double RowCursor::price(int column) const { return AmountAsShown(number(column)); }

qint64 RowCursor::integer(int column) const {
    if (!statement_) return StoredInteger(value(column));
    switch (typeOf(column)) {
        case SQLITE_INTEGER:
            return sqlite3_column_int64(statement_, column - 1);
        case SQLITE_FLOAT:
            return RealAsInteger(sqlite3_column_double(statement_, column - 1));
        case SQLITE_NULL:
        case 0:
            return 0;
        default:
            return StoredInteger(value(column));
    }
}

bool Database::execute(const QString& sql, const QVariantList& params) {
    if (refuseWhenAbandoned()) return false;
    QSqlQuery q(db_);
    QString error;
    if (!Prepare(q, db_, sql, params, error) || !q.exec()) {
        lastError_ = error.isEmpty() ? ErrorText(q.lastError(), db_) : error;
        return false;
    }
    lastInsertId_ = q.lastInsertId().toLongLong();
    rowsAffected_ = q.numRowsAffected();
    lastError_.clear();
    q.finish();
    return true;
}

bool Database::canWrite() {
    Transaction probe(*this);
    if (!probe.ok() || !isSqlite()) return probe.ok();
    // Rewriting the header's user version with its own value makes the engine write
    // (and journal) a page, which a read-only file or folder refuses; the unit then
    // rolls back.
    const QVariant version = scalar(QStringLiteral("PRAGMA user_version"));
    return version.isValid() && execute(QStringLiteral("PRAGMA user_version = %1").arg(version.toLongLong()));
}

QString WithDatabaseReason(const QString& message, const Database& db, const QString& otherwise) {
    const QString& reason = db.lastError().isEmpty() ? otherwise : db.lastError();
    if (reason.isEmpty()) return message;
    return message + QStringLiteral("\n原因：") + reason;
}

QVariant Database::scalar(const QString& sql, const QVariantList& params, const QVariant& fallback) {
    Recordset rs = query(sql, params);
    if (!rs.ok() || rs.atEnd() || rs.columnCount() == 0) return fallback;
    const QVariant v = rs.value(1);
    return v.isNull() ? fallback : v;
}

bool Database::refuseWhenAbandoned() {
    if (abandonReason_.isEmpty()) return false;
    lastError_ = QStringLiteral("整组操作已撤销：%1").arg(abandonReason_);
    return true;
}

void Database::abandon(const QString& reason) {
    rollbackSql();
    if (abandonReason_.isEmpty()) abandonReason_ = reason;
}

bool Database::rollbackSql() {
    if (!sqlTransactionOpen_) return true;
    sqlTransactionOpen_ = false;
    if (isSqlite()) {
        QSqlQuery q(db_);
        return q.exec(QStringLiteral("ROLLBACK"));
    }
    return db_.rollback();
}

bool Database::beginTransaction() {
    if (++transactionDepth_ > 1) return !refuseWhenAbandoned();
    bool ok;
    if (isSqlite()) {
        // Take the write lock at once, so that a read-then-write unit never meets a
        // snapshot that another connection has overtaken meanwhile.
        QSqlQuery q(db_);
        ok = q.exec(QStringLiteral("BEGIN IMMEDIATE"));
        if (!ok) lastError_ = ErrorText(q.lastError(), db_);
    } else {
        ok = db_.transaction();
        if (!ok) lastError_ = ErrorText(db_.lastError(), db_);
    }
    if (!ok) {
        abandon(lastError_);
        return false;
    }
    sqlTransactionOpen_ = true;
    return true;
}

bool Database::commit() {
    if (transactionDepth_ == 0) {
        lastError_ = QStringLiteral("没有可提交的整组操作");
        return false;
    }
    --transactionDepth_;
    if (refuseWhenAbandoned()) {
        if (transactionDepth_ == 0) abandonReason_.clear();
        return false;
    }
    if (transactionDepth_ > 0) return true;
    sqlTransactionOpen_ = false;
    bool ok;
    if (isSqlite()) {
        QSqlQuery q(db_);
        ok = q.exec(QStringLiteral("COMMIT"));
        if (!ok) {
            lastError_ = ErrorText(q.lastError(), db_);
            q.exec(QStringLiteral("ROLLBACK"));
        }
    } else {
        ok = db_.commit();
        if (!ok) lastError_ = ErrorText(db_.lastError(), db_);
    }
    return ok;
}

bool Database::rollback() {
    if (transactionDepth_ == 0) return false;
    if (--transactionDepth_ > 0) {
        // The failure's own error stays in lastError for the caller's message.
        abandon(QStringLiteral("其中一步操作已撤销"));
        return true;
    }
    abandonReason_.clear();
    return rollbackSql();
}

Transaction::Transaction(Database& db) : db_(db), ok_(db.beginTransaction()) {}

Transaction::~Transaction() {
    if (!finished_) db_.rollback();
}

bool Transaction::commit() {
    if (finished_) return false;
    finished_ = true;
    return db_.commit();
}
