#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include "stockin/stock_in_search.h"

class Database;

// The stock lists of the stock-out and write-off pages: the search by name, pinyin code
// or barcode over the stocked batches, the expired and near-expiry lists, and the lines
// of one stock-in document with what is left of each (batch mode).

// One stocked batch as its grid row shows it.
struct StockBatch {
    qint64 stockInId = 0;  // 入库ID: the batch's stock-in line
    qint64 reagentId = 0;
    QString name;
    QString pinyin;
    QString barcode;
    QString packageSize;
    QString batch;
    QDate expiry;
    QString manufacturerName;  // empty when the reagent names no manufacturer
    double stock = 0;          // what is left of the batch
    double price = 0;
    QString unit;
    QString place;
    QString approval;
    qint64 supplierId = 0;
    qint64 manufacturerId = 0;  // 0 when the reagent names none
    // Batch mode: the stock-in quantity, and whether stock-outs or write-offs drew on the line.
    double stockedIn = 0;
    bool drawnOn = false;
};

// Columns of the stock search grids 高级表格_出库检索 and 高级表格_报损检索.
namespace StockCol {
constexpr int Number = 0, Pinyin = 1, Name = 2, Barcode = 3, PackageSize = 4, Batch = 5, Expiry = 6, Manufacturer = 7,
              Stock = 8, Price = 9, Unit = 10, Amount = 11, Place = 12, Approval = 13, ReagentId = 14, StockInId = 15,
              SupplierId = 16, ManufacturerId = 17, Count = 18;
}

QStringList StockGridHeaders();
inline const QString kStockGridWidths = QStringLiteral("34,65,118,65,68,97,100,60,46,51,36,63,87,91,0,0,0,0");

// The grid texts of a batch in row `number`. Batch-mode lines show their amount as "￥"
// and the stock-in quantity times the price.
QStringList StockBatchCells(const StockBatch& batch, int number, bool batchMode);

struct StockSearchResult {
    StockInSearchKind kind = StockInSearchKind::NoQuery;
    bool queried = false;
    QList<StockBatch> rows;  // by name, then expiry: a reagent's earliest batch first
    QString failure;         // a read that failed or stopped early: no row, and why
};

// The typed search over the stocked batches: a non-ASCII first character searches names,
// letters search pinyin codes, a digit searches barcodes only once 13 characters stand
// (blanks removed; full-width letters and digits decide the kind like their ASCII forms).
// An empty text and any other first character run nothing.
StockSearchResult SearchStockBatches(Database& db, const QString& typed);
// Whether SearchStockBatches runs a query for the text.
bool IsStockSearch(const QString& typed);

// Every batch whose expiry lies before today, and every batch expiring within `days` days.
RowsRead<StockBatch> ListExpiredStock(Database& db, const QDate& today);
RowsRead<StockBatch> ListNearExpiryStock(Database& db, const QDate& today, int days);

// Every stock-in document number, newest first.
RowsRead<QString> ListStockInSlipNumbers(Database& db);

// The lines of a stock-in document; `stock` is the line's quantity less every stock-out
// and write-off booked on it.
RowsRead<StockBatch> ListStockInSlipBatches(Database& db, const QString& slipNumber);

// The date of a batch's stock-in line; invalid when the line is gone; the failure when it
// cannot be read.
ValueRead<QDate> StockInDateOf(Database& db, qint64 stockInId);
