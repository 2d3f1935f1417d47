#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "platform/query_rows.h"

class Database;

// Stock-in of purchase orders: the orders of kind "1" by year and month, pending or
// stocked in, their lines as the order grid shows them, the edits saved to the order
// lines, the audit, the booking of the lines and its transfer report, and the deletion
// of an order's shown lines.

// The two tabs of the order tree: lines still to be stocked in (转入库 "1") and lines
// stocked in already ("2").
enum class OrderTab { Pending = 0, Stocked = 1 };

// The order grid 高级表格_订单转入库: its columns, titles and stored widths.
namespace OrderCol {
constexpr int Number = 0, Name = 1, PackageSize = 2, Manufacturer = 3, Supplier = 4, Invoice = 5, Batch = 6, Expiry = 7,
              Quantity = 8, Price = 9, Unit = 10, Amount = 11, Place = 12, ReagentId = 13, ManufacturerId = 14,
              SupplierId = 15, LineId = 16, Sequence = 17, Count = 18;
}
inline const QString kOrderGridSection = QStringLiteral("订单转入库表");
inline const QString kOrderGridWidths = QStringLiteral("32,94,77,67,66,66,72,81,42,53,35,67,90,20,20,20,20,20");
QStringList OrderGridHeaders();
// A box's text with every blank removed, as the boxes and fill buttons copy invoice and
// batch into the grid; the audit tests cells the same way.
QString TextWithoutBlanks(const QString& text);
// Whether the user may type into a column; the others are made by the system.
bool IsOrderColumnOpen(int col);

// The outcome of an edit, an audit, a deletion or a booking request.
struct OrderStockInOutcome {
    bool ok = false;
    QString message;  // empty: nothing to show
    int flags = 64;
    QString title;
    int row = 0;  // the grid cell at fault, when there is one
    int col = -1;
    QString field;  // object name of the entry box that takes the focus; empty leaves it alone
};

// --- The order tree

QString OrderTreeRootTitle(OrderTab tab);
// The caption above the order grid after the tree was built.
QString OrderTreeCaption(bool anyOrder);
// The years, the months of a year and the orders of a month that hold lines of kind "1"
// in the tab's state, by the time the order was placed.
RowsRead<int> ListOrderYears(Database& db, OrderTab tab);
RowsRead<int> ListOrderMonths(Database& db, OrderTab tab, int year);
RowsRead<QString> ListOrderNumbers(Database& db, OrderTab tab, int year, int month);

// --- An order's lines

struct OrderStockInLine {
    qint64 lineId = 0;  // 订单明细.ID
    int sequence = 0;   // 序号
    qint64 reagentId = 0;
    QString name;
    QString packageSize;
    QString manufacturer;
    qint64 manufacturerId = 0;
    QString supplier;
    qint64 supplierId = 0;
    QString unit;
    QString invoice;  // the stocked line's; empty for a pending one
    QString batch;
    QDate expiry;
    double quantity = 0;  // 拟采购量
    double price = 0;
    double amount = 0;
    QString place;  // of the reagent's latest stock-in
};

// The lines of one order in the tab's state, in their order. A pending line shows no
// invoice, batch or expiry of its own; with `useLastBatch` every line shows batch and
// expiry of its reagent's latest stock-in (empty when it never was stocked in). Read whole or
// not at all (RowsRead).
RowsRead<OrderStockInLine> ListOrderLinesForStockIn(Database& db, OrderTab tab, const QString& orderNumber,
                                                    bool useLastBatch);
QList<QStringList> OrderGridRows(const QList<OrderStockInLine>& lines);
// "  订单[...]共有N条记录,合计金额：￥1,234.50".
QString OrderSummaryCaption(const QString& orderNumber, int lines, double total);

// The batch and expiry texts of a reagent's latest stock-in, as the grid shows them.
struct LastBatch {
    QString batch;
    QString expiry;
};
LastBatch LastBatchOfReagent(Database& db, qint64 reagentId);

// An expiry as typed or shown: eight digits yyyyMMdd, the date text (2015年5月5日) or
// yyyy-MM-dd, blanks ignored; nothing when it names no bookable calendar date.
std::optional<QDate> ParseExpiryText(const QString& text);

// --- Edits saved at once

// A typed quantity or price of a pending line: refused with a message naming the column
// unless it is a number above zero (a price at least a fen) and at most kLargestAmount; else
// stored and returned in `value`, a price at the fen it is shown at (12.345 as 12.35).
OrderStockInOutcome SaveOrderLineQuantity(Database& db, qint64 lineId, const QString& text, double* value);
OrderStockInOutcome SaveOrderLinePrice(Database& db, qint64 lineId, const QString& text, double* value);

// After two lines changed places in the grid: each gets the 序号 of the place it now
// holds, both in one transaction. Sequences and IDs must be whole numbers.
OrderStockInOutcome SaveSwappedOrderLines(Database& db, const QString& idA, const QString& sequenceA,
                                          const QString& idB, const QString& sequenceB);

// --- Audit and booking

// One grid row as the audit and the booking read it: the cells' texts, the quantity and
// price as the numbers they show.
struct OrderEntryRow {
    QString name;
    QString supplier;
    QString invoice;
    QString batch;
    QString expiry;
    QString quantity;
    QString price;
    QString unit;
    QString place;
    QString reagentId;
    QString manufacturerId;
    QString supplierId;
    QString lineId;
};

// Checks every row in grid order (rows from 1): invoice, batch, expiry, quantity, price,
// place; the first failing cell with its message, or ok with the passing message.
// `headers` are the grid's column titles, named in the message.
OrderStockInOutcome AuditOrderStockInLines(const QList<OrderEntryRow>& rows, const QStringList& headers);
// The same audit, the rows' order lines checked first: a line stocked in already, or gone
// since the order was loaded, is refused with its row, whatever its cells hold.
OrderStockInOutcome AuditOrderStockInLines(Database& db, const QList<OrderEntryRow>& rows, const QStringList& headers);

// The question before a booking.
QString OrderBookingQuestion(const QString& supplier, const QString& slipNumber, int lines, double total);

struct OrderBooking {
    QString userName;
    qint64 userId = 0;
    QDate date;
    QString slipNumber;
    QList<OrderEntryRow> rows;
};

struct OrderBookingResult {
    int booked = 0;
    int failed = 0;
    QString log;             // the lines this booking adds to the transfer log
    QList<bool> bookedRows;  // per row of the request
};

// Books every row on its own: the order line is taken from pending to stocked in (only
// while it still is pending, so that no line is booked twice), its invoice, batch and
// expiry are written back, and its stock-in row, stock batch and usage-log row are
// written, all in one transaction per line. A line that fails leaves nothing behind and
// stays pending.
OrderBookingResult BookOrderLines(Database& db, const OrderBooking& booking, const QDateTime& now);

// The messages after a booking: the count, then the failure warning when a line failed.
QString OrderBookingCountMessage(int booked);
QString OrderBookingFailureMessage(int booked);

// --- Transfer report

struct TransferReport {
    bool written = false;
    QString path;
    QString warning;  // the message when it could not be written
};
// Writes the transfer log into <program folder>/ddzrk/sb (`failed`) or ddzrk/cg, making
// the folder when it is missing; the file is named by the full date-time text of `now`,
// the document number and ".txt" (made a plain file name, the number cut when too long),
// its lines end in "\r\n", and only its owner may read it.
TransferReport WriteTransferReport(const QString& programFolder, const QDateTime& now, const QString& slipNumber,
                                   const QString& logText, bool failed);
// Removes the transfer reports half written there by a program that was killed while it wrote
// them (RemoveLeftStagedFiles).
void RemoveLeftTransferReports(const QString& programFolder);

// --- Deletion

// The question before a deletion.
QString DeleteOrderQuestion(const QString& orderNumber);
// Deletes the shown lines of an order (those of the tab's state) in one transaction: all
// of them or, when any is gone or cannot be deleted, none.
OrderStockInOutcome DeleteOrderLines(Database& db, const QString& orderNumber, OrderTab tab,
                                     const QList<qint64>& lineIds);
