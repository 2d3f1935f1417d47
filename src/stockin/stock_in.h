#pragma once

#include "data/number_text.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include "platform/query_rows.h"

class Database;

// Stock-in bookings: document numbers, the defaults a reagent brings along, and the
// booking of one line with its checks.

// Object names of the stock-in pane's controls that an outcome names as the one at fault.
inline const QString kStockInDateBox = QStringLiteral("日期框_入库时间");
inline const QString kStockInSupplierBox = QStringLiteral("组合框_供应商");
inline const QString kStockInInvoiceBox = QStringLiteral("编辑框_发票号");
inline const QString kStockInSearchBox = QStringLiteral("编辑框_试剂名称拼音");
inline const QString kStockInBatchBox = QStringLiteral("编辑框_试剂批号");
inline const QString kStockInExpiryBox = QStringLiteral("日期框_有效期");
inline const QString kStockInPlaceBox = QStringLiteral("组合框_存放地点");
inline const QString kStockInQuantityBox = QStringLiteral("编辑框_数量");
inline const QString kStockInPriceBox = QStringLiteral("编辑框_单价");

// The result of a booking, an undo or one of their checks.
struct StockInOutcome {
    bool ok = false;
    QString message;  // empty: nothing to show
    int flags = 64;   // message-box flags
    QString title;
    QString field;          // object name of the control at fault; empty leaves the focus alone
    bool dropList = false;  // the control at fault is a combo box whose list drops down
    qint64 movementId = 0;  // the new stock-in row after a booking
};

// --- Document numbers ("[入]" + yyyyMMdd + "-" + a sequence of at least three digits)

QString StockInSlipPrefix(const QDate& date);  // "[入]20261214-"
QString StockInSlipNumber(const QDate& date, int sequence);

// Splits a number at its last "-": the head up to and including it and the sequence
// after it. False when no "-" is followed by digits only.
bool SplitSlipNumber(const QString& number, QString* head, int* sequence);

// What the "新单号" buttons give when the numbers cannot be read: the failure as an error
// under `title`, the number unchanged.
template <typename Outcome>
Outcome SlipNumbersUnread(const QString& failure, const QString& title) {
    Outcome out;
    out.message = failure;
    out.flags = 16;
    out.title = title;
    return out;
}

// The default number of a date: the highest stock-in document of that date continues
// (further lines join it); "-001" when the date has none.
QString DefaultStockInSlipNumber(Database& db, const QDate& date);

// Whether any stock-in row carries `number`.
ValueRead<bool> StockInSlipNumberUsed(Database& db, const QString& number);

// The "新单号" button. A number that no stock-in row carries stays, with the suggestion
// (64, no title). Otherwise the result is the next number after it that no stock-in row
// uses; a number not ending in "-digits" starts over from the date's "-001". When the
// numbers cannot be read the number stays, with the failure.
StockInOutcome NextStockInSlipNumber(Database& db, const QString& current, const QDate& date, QString* next);

// --- Defaults of the entry pane

// Today's date digits, then the supplier's position in the list (from 1), then "01".
QString MakeDefaultInvoiceNumber(const QDate& today, int supplierPosition);

// What a reagent's newest stock-in (by date, then by ID) left: price, place, batch, expiry.
struct StockInDefaults {
    bool found = false;
    double price = 0;
    QString place;
    QString batch;
    QDate expiry;
};
StockInDefaults LatestStockInDefaults(Database& db, qint64 reagentId);

// The list item a remembered place chooses: the item equal to it, else the first that
// begins with it (both ignoring letter case); -1 for an empty place or no match.
int MatchStoragePlace(const QStringList& items, const QString& place);

// The amount panel's text: "￥" and quantity x price with two decimals and thousands
// separators ("￥1,234.50"). A blank box counts as 0; a box whose text is no amount the
// booking would take (not a number, or beyond kLargestAmount) leaves the text empty.
QString StockInAmountText(const QString& quantityText, const QString& priceText);

// --- The booking

struct StockInEntry {
    QString rights;    // the user's rights string
    QString userName;  // for the refusal and the usage log
    qint64 userId = 0;

    QDate date;
    QString slipNumber;
    bool supplierChosen = false;
    qint64 supplierId = 0;
    QString invoice;       // as typed, stored after "NO:"
    qint64 reagentId = 0;  // the reagent taken over from the search list; 0 when none is
    qint64 manufacturerId = 0;
    QString reagentName;  // the name box
    QString batch;
    bool batchRequired = false;
    QDate expiry;
    bool expiryLimited = false;
    QString unit;
    bool placeChosen = false;
    QString place;  // the chosen item's text
    QString quantityText;
    QString priceText;
};

// The checks in their order; the first failing one, or ok. `now` is the moment the
// expiry check measures from. Both dates must be bookable; quantity and price must each be
// a number as a whole, above zero and at most kLargestAmount.
StockInOutcome CheckStockIn(const StockInEntry& entry, const QDateTime& now);

// Checks, then writes the stock-in row, its stock batch and the usage-log row in one
// transaction. On success the outcome carries the new row's ID and the success message.
StockInOutcome BookStockIn(Database& db, const StockInEntry& entry, const QDateTime& now);

// What every booked line leaves, whichever window booked it: the stock-in row, its stock
// batch (whose 入库ID is that row's key) and the usage-log row with `logItem`. Checks
// nothing, so the caller checks the entry first and runs this inside its own transaction.
// Returns the new row's key, or 0 when a statement failed.
qint64 WriteStockInRows(Database& db, const StockInEntry& entry, const QDateTime& now, const QString& logItem);
