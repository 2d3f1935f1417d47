#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include "platform/query_rows.h"
#include "stockout/expiry_rules.h"

class Database;

// The current stock under the system's stock conditions: every batch in 库存表, the
// near-expiry and expired batches, the in-use reagents without stock, the reagents below
// their lower or above their upper limit, and the batches of one reagent, group, storage
// place, supplier or manufacturer. The alert window and the overview count with the same
// functions the stock query lists with, so their figures agree.

// A piece of SQL with its bound values in order.
struct StockSql {
    QString sql;
    QVariantList params;
};

// --- The lists

enum class StockListKind {
    All,
    ZeroStock,
    NearExpiry,
    Expired,
    BelowLowerLimit,
    AboveUpperLimit,
    Reagent,  // the detailed lists: one item chosen in the tree
    Group,
    Place,
    Supplier,
    Manufacturer,
};

// Whether the kind lists reagents (zero stock, the two limit lists) rather than batches.
bool IsReagentList(StockListKind kind);

// One list to run: its kind and, for the detailed lists, the chosen item's text and value
// (the reagent's, supplier's or manufacturer's ID; groups and places go by their text).
struct StockSelection {
    StockSelection(StockListKind kind = StockListKind::All, const QString& text = QString(), qint64 value = 0)
        : kind(kind), text(text), value(value) {}
    StockListKind kind;
    QString text;
    qint64 value;
};

// One stocked batch (a 库存表 row) with its reagent's and merchants' names.
struct StockBatchRow {
    qint64 stockId = 0;  // 入库ID
    qint64 reagentId = 0;
    QString reagentName;
    QString packageSize;  // 规格
    QString batch;
    QDate expiry;
    QString manufacturer;  // empty when the reagent names none that exists
    QString group;
    double quantity = 0;
    double price = 0;
    QString unit;
    QString place;
    QString approval;  // 批准文号
    QString supplier;  // empty when the batch names none that exists
};

// One reagent of a reagent list; `stock` and the limits are absent (empty) where the list
// has none, and the zero-stock list's stock reads 0.
struct StockReagentRow {
    qint64 reagentId = 0;
    QString name;
    QString packageSize;
    QString manufacturer;
    QString stock;  // the summed stock as number text
    QString unit;
    QString group;
    QString approval;
    QString lowerLimit;
    QString upperLimit;
};

// The batches of a batch list, in the list's order. `today` and `reminderDays` serve the
// expiry lists.
RowsRead<StockBatchRow> ListStockBatches(Database& db, const StockSelection& selection, const QDate& today,
                                         int reminderDays);
// The reagents of a reagent list, in the list's order.
RowsRead<StockReagentRow> ListStockReagents(Database& db, StockListKind kind);

// The statement a list runs; what the lists above read, for timing it bare.
StockSql StockListStatement(const StockSelection& selection, const QDate& today, int reminderDays);

// How many rows the list holds, counted with the list's own condition.
ValueRead<int> CountStockList(Database& db, const StockSelection& selection, const QDate& today, int reminderDays);

// How many rows of 库存表 are expired (`kind` Expired) or near their expiry (NearExpiry),
// counted on 库存表 alone, as the stock values add them up: a batch whose reagent has gone
// from the catalogue counts, though the lists, which show its reagent, leave it out.
ValueRead<int> CountExpiryBatches(Database& db, StockListKind kind, const QDate& today, int reminderDays);

// --- The detailed tree

// The five categories of the detailed page, in order; each lists its own kind.
struct StockCategory {
    QString text;
    StockListKind kind;
};
const QList<StockCategory>& StockCategories();

struct StockTreeChild {
    QString text;
    qint64 value = 0;  // 0 for storage places
};
// The items under a category: reagents with stock rows (by name), every group, the places
// holding stock, every supplier and manufacturer (by pinyin code), stopped ones included.
RowsRead<StockTreeChild> ListStockTreeChildren(Database& db, StockListKind category);

// --- The list as the stock query shows it

inline const QString kBatchListMode = QStringLiteral("非零库存模式");
inline const QString kReagentListMode = QStringLiteral("零库存模式");

enum class StockListTint { ByExpiry, AllBlue, AllRed, None };

// Who asks, and when.
struct StockListContext {
    QString rights;
    QString userName;
    QDate today;
    int reminderDays = 0;
};

struct StockListOutcome {
    bool ok = false;
    QString message;  // the refusal; empty when ok
    int flags = 64;
    QString title;
    QString condition;  // what the list shows, for the report and the workbook
    QString mode;       // kBatchListMode or kReagentListMode
    QString caption;
    QString captionFigures;  // the count (and total) that end the caption, kept in view before the names
    StockListTint tint = StockListTint::None;
    QStringList headers;
    QList<QStringList> rows;  // the cells of each data row, the row number first
    QList<QDate> expiries;    // batch lists: each row's expiry date, for the tints
    QList<double> amounts;    // batch lists: each row's 金额 as a number, kept beside its text
    QString failure;          // a read that failed or stopped early: no row, no caption, and why
};

// Runs one list: the right 库存查询 first (every list, so no list shows stock to a user
// without it), then the query, the cells, the total and the caption; a list that cannot be
// read whole is ok with its layout, no row and its failure.
StockListOutcome RunStockList(Database& db, const StockSelection& selection, const StockListContext& context);

// The column titles of a list's grid: 14 for the batch lists, 8 for the reagent lists.
QStringList StockListHeaders(StockListKind kind);

// The cells of a batch row and of a reagent row of a `kind` list, numbered `number`. The
// reagent row's last column is what its title names: the approval number in the zero-stock
// list, the limit passed in the two limit lists.
QStringList StockBatchCells(const StockBatchRow& row, int number);
QStringList StockReagentCells(const StockReagentRow& row, int number, StockListKind kind);

// The batch grid's 金额 column: each batch's quantity times its unit price.
inline constexpr int kStockAmountColumn = 10;
double StockBatchAmount(const StockBatchRow& row);

// The batch list's total: the amounts rounded to the cent as the grid shows them, summed,
// so that the column foots.
double StockBatchTotal(const QList<StockBatchRow>& rows);

// --- The stock report drawn from the list on display

// The print's and the export's checks in order: the right to print and export query
// reports, then a grid that holds a data row (`gridRows` counts the title row).
struct StockReportCheck {
    bool ok = true;
    QString message;
    int flags = 64;
    QString title;
};
StockReportCheck CheckStockReportPrint(const QString& rights, const QString& userName, int gridRows);
StockReportCheck CheckStockReportExport(const QString& rights, const QString& userName, int gridRows);
