#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include "platform/query_rows.h"

class Database;

// Regrouping: lines taken from saved orders are gathered and saved as a new order of
// kind "5" whose number begins with "[重组]". The source orders stay as they are.

// Columns of the pending grid (高级表格_待重组订单, 15 columns) and of the regrouped grid
// (高级表格_重组后订单, the first 13).
inline constexpr int kRegroupStockColumn = 6;
inline constexpr int kRegroupQuantityColumn = 7;
inline constexpr int kRegroupPriceColumn = 8;
inline constexpr int kRegroupAmountColumn = 10;
inline constexpr int kRegroupReagentIdColumn = 11;
inline constexpr int kRegroupSupplierIdColumn = 12;
inline constexpr int kRegroupedColumns = 13;
QStringList PendingOrderHeaders();  // 15 titles; the regrouped grid takes the first 13
inline const QString kPendingGridSection = QStringLiteral("待重组订单表");
inline const QString kPendingGridWidths = QStringLiteral("43,110,75,87,90,50,51,55,51,53,70,40,40,40,40");
inline const QString kRegroupedGridSection = QStringLiteral("重组后订单表");
inline const QString kRegroupedGridWidths = QStringLiteral("43,110,75,87,90,50,51,55,51,53,70,40,40");

// One line of a saved order as regrouping shows it.
struct RegroupLine {
    QString reagentName, specification, manufacturer, supplierName, group, unit;
    double stock = 0;  // the stock when the source order was made
    double planned = 0;
    double price = 0;
    qint64 reagentId = 0;
    qint64 supplierId = 0;  // 0 when the supplier no longer exists
    qint64 lineId = 0;
    qint64 sequence = 0;
};

// The lines of an order chosen in the tree of display mode `mode`, in their order. In the
// supplier mode only the lines of `supplierId`; in modes 1 to 4 only lines of the mode's
// kind; in the all-orders mode every line.
RowsRead<RegroupLine> ListOrderForRegrouping(Database& db, int mode, const QString& orderNumber, qint64 supplierId);

// The pending grid's texts of a line numbered `number`; the regrouped grid's are the
// first kRegroupedColumns of them.
QStringList PendingGridRow(int number, const RegroupLine& line);
// " 订单[…]共有3条试剂记录；双击试剂加入到订单重组表中！".
QString PendingOrderCaption(const QString& orderNumber, int lines);

// The amount cell of a regrouped row after its quantity or price changed: the quantity
// times the price to the fen, with two decimals; empty while either is no amount.
QString RegroupedAmountText(const QString& quantityText, const QString& priceText);

// One row of the regrouped grid to save: what came from the source line, with the quantity
// and price as they are typed now.
struct RegroupedRow {
    qint64 reagentId = 0;
    qint64 supplierId = 0;
    double stock = 0;
    QString quantityText;
    QString priceText;
};

struct RegroupOutcome {
    bool ok = false;
    QString message;
    int flags = 64;
    QString title;
    int row = 0;  // the regrouped row at fault (from 1), 0 for none
    int column = -1;
    QString orderNumber;  // the new order after a save
};

// "[重组]" + the order time text of `now`.
QString RegroupedOrderNumber(const QDateTime& now);

// Checks the rows in grid order (quantity, then price: each a number as a whole, above zero
// and at most kLargestAmount, the price at least a fen; a supplier for every row), refuses an
// order number already in use, then writes one order line per row (the price to the fen,
// sequence following the largest in the table, not approved, not taken into stock, no arrived
// quantity) and the usage-log row in one transaction. The success message follows the commit.
RegroupOutcome SaveRegroupedOrder(Database& db, const QList<RegroupedRow>& rows, const QString& userName,
                                  const QDateTime& now);
