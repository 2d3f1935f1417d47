#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "platform/query_rows.h"

class Database;

// Following saved purchase orders: the tree of orders by kind, year, month (and supplier)
// that the regrouping page picks from, and the registration of the quantities that
// actually arrived, line by line, for one order.

// The two things the order tracking window does, as its opener names them.
inline const QString kShortageRegistrationMode = QStringLiteral("缺货登记");
inline const QString kOrderRegroupingMode = QStringLiteral("订单重组");

// --- The order tree

// Display modes 0 to 4 show the orders of kind "1" to "5"; mode 5 shows every kind.
inline constexpr int kSupplierOrdersMode = 0;
inline constexpr int kAllOrdersMode = 5;
QStringList TrackingDisplayModes();  // the items of 组合框_订单显示方式, mode 0 first
QString TrackingRootText(int mode);

// The years and the months of a year in which orders of the mode were made, ascending.
RowsRead<int> TrackingOrderYears(Database& db, int mode);
RowsRead<int> TrackingOrderMonths(Database& db, int mode, int year);

// The suppliers named by a supplier order line (kind "1") of the month, by ID.
struct TrackingSupplier {
    QString name;
    qint64 id = 0;
};
RowsRead<TrackingSupplier> TrackingOrderSuppliers(Database& db, int year, int month);

// The order numbers of the mode made in the month; with `supplierId` above 0, only the
// orders with a line of that supplier.
RowsRead<QString> TrackingOrderNumbers(Database& db, int mode, int year, int month, qint64 supplierId = 0);

// --- Shortage registration

// Columns of the shortage grid (高级表格_缺货登记), the alert window's order-shortage layout.
inline constexpr int kArrivedColumn = 7;
inline constexpr int kArrivalGapColumn = 8;
inline constexpr int kArrivalPriceColumn = 9;
inline constexpr int kArrivalUnitColumn = 10;
inline constexpr int kArrivalAmountColumn = 11;
inline const QString kShortageGridSection = QStringLiteral("缺货登记表");
inline const QString kShortageGridWidths = QStringLiteral("35,100,60,84,60,55,61,107,108,60,40,60,41");

// One line of an order with what has arrived of it; a line stored without an arrived
// quantity has received nothing.
struct OrderLineArrival {
    qint64 id = 0;
    QString reagentName, specification, manufacturer, supplier, group, unit;
    double planned = 0;
    double arrived = 0;
    double price = 0;
};

// The lines of the order (of whatever kind) in their order.
RowsRead<OrderLineArrival> ListOrderArrivals(Database& db, const QString& orderNumber);

// The grid texts of the lines, numbered from 1. The gap (arrived less planned) shows in
// its shortest form, the price and the amount that arrived with two decimals.
QList<QStringList> ShortageGridRows(const QList<OrderLineArrival>& lines);
QString ArrivalGapText(double arrived, double planned);  // after an edit: two decimals

// A line is shown red whenever it differs from its plan, short or over.
bool ArrivalDiffers(double arrived, double planned);

// " 采购订单[…]共有3记录,订单到货金额为:￥12.50".
QString ShortageCaption(const QString& orderNumber, int lines, double arrivedAmount);

struct ArrivalOutcome {
    bool ok = false;
    QString message;  // empty after a registration: nothing is shown then
    int flags = 48;
    QString title;
    double arrived = 0;  // what the database holds for the line afterwards
    QString failure;     // the line could not be read: nothing is stored, and what it keeps is unknown
};

// Stores the typed arrived quantity of one order line: a whole number of at least 0 and
// at most kLargestAmount, the line's row and its usage-log row in one transaction. On a
// refusal or a failure nothing is stored and `arrived` is the quantity the line keeps; a
// line that cannot be read gives the failure instead.
ArrivalOutcome RegisterArrivedQuantity(Database& db, qint64 lineId, const QString& typed, const QString& userName);
