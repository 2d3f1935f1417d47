#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include "platform/query_rows.h"
#include "stockin/stock_in.h"

class Database;

// Stock-in documents: their lines, the history tree by year, month and document (or
// supplier, invoice, storage place), and the undo of one booked line.

struct StockInLine {
    qint64 movementId = 0;  // 变动ID
    QDate date;             // 登记日期
    QString reagentName;
    QString packageSize;
    QString batch;
    QDate expiry;
    QString manufacturer;
    double quantity = 0;
    double price = 0;
    QString unit;
    double amount = 0;  // 数量 x 单价, as the query computes it
    QString place;
    QString operatorName;
    QString group;
    QString supplier;
    QString approval;
    QString slipNumber;
    QString invoice;  // as stored, with its "NO:"
    qint64 manufacturerId = 0;
};

// The lines of one document, in booking order. Each list of lines is read whole or not at
// all (RowsRead).
RowsRead<StockInLine> ListStockInSlipLines(Database& db, const QString& slipNumber);
// All stock-in lines of a year, or of one month of it.
RowsRead<StockInLine> ListStockInLinesOfYear(Database& db, int year);
RowsRead<StockInLine> ListStockInLinesOfMonth(Database& db, int year, int month);

// How the history tree groups a month's stock-ins (the organisation combo's index).
enum StockInTreeMode { ByDocument = 0, BySupplier = 1, ByInvoice = 2, ByPlace = 3 };

// The root node's title of a mode.
QString StockInTreeTitle(int mode);

// The years and the months of a year that hold stock-in rows, ascending.
RowsRead<int> ListStockInYears(Database& db);
RowsRead<int> ListStockInMonths(Database& db, int year);

struct StockInTreeLeaf {
    QString text;
    qint64 value = 0;  // the supplier's ID in supplier mode
};

// The leaves under a month: its documents, suppliers, invoices or storage places.
RowsRead<StockInTreeLeaf> ListStockInTreeLeaves(Database& db, int mode, int year, int month);

// The lines under a leaf: the whole document in document mode (whatever its month),
// else that supplier's, invoice's or place's lines of the month.
RowsRead<StockInLine> ListStockInLinesOfLeaf(Database& db, int mode, const StockInTreeLeaf& leaf, int year, int month);

// The document grid's column titles, and its rows for the lines, numbered from 1.
QStringList StockInSlipHeaders();
QList<QStringList> StockInGridRows(const QList<StockInLine>& lines);

// The caption after a history-tree node was chosen (level 2 a year, 3 a month, 4 a leaf
// with its text); the root's prompt at level 1 or below.
QString StockInNodeCaption(int mode, int level, int year, int month, const QString& leafText,
                           const QList<StockInLine>& lines);
// The count and total that end such a caption, kept in view before the names in it: "共有N条
// 试剂信息,金额总计：￥T" for a leaf's or a document's lines (level 4), with "试剂入库信息" for
// a year's or a month's; empty for the root's prompt.
QString StockInNodeFigures(int level, const QList<StockInLine>& lines);

// The lines under a history-tree node: a leaf's (level 4), a month's (3) or a year's (2).
RowsRead<StockInLine> ListStockInLinesOfNode(Database& db, int mode, int level, const StockInTreeLeaf& leaf, int year,
                                             int month);

// The total of a list: the sum of the amounts as the grid shows them, so that the amount
// column foots to the caption's total.
double StockInLinesTotal(const QList<StockInLine>& lines);

// Whether any stock-out or write-off line names the stock-in line as its batch.
ValueRead<bool> CountMovementsOfStockIn(Database& db, qint64 movementId);

// The undo's checks before its confirmation question, in order: the right, a data row
// in the list, a current row, no stock-out or write-off from the batch.
StockInOutcome CheckStockInUndo(Database& db, const QString& rights, const QString& userName, int dataRows,
                                qint64 movementId, const QString& reagentName);

// Removes one stock-in line and its batch and writes the log row, in one transaction that
// counts the stock-outs and write-offs of the batch again first.
StockInOutcome UndoStockIn(Database& db, qint64 movementId, const QString& reagentName);
