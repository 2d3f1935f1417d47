/*
 * Reads the order tree's levels and an order's lines from 订单明细, and stores arrived quantities. A
 * display mode picks an order kind through KindOf and KindCondition: modes 0 to 4 map to kinds "1"
 * to "5", and other modes apply no filter. Years and months come from substrings of the stored
 * 下单时间 text inside a date range; suppliers and order numbers come from a single month's range.
 * RegisterArrivedQuantity re-reads the line and checks the typed figure, then updates the line and
 * writes a usage-log row in one transaction, reporting through an ArrivalOutcome.
 */
#include "purchase/order_tracking.h"

#include <cmath>

#include "app/globals.h"
#include "data/date_text.h"
#include "data/number_text.h"
#include "data/usage_log.h"
#include "platform/database.h"
#include "platform/query_rows.h"

namespace {

// The usage-log category of every arrival registration.
const QString kOrderLogCategory = QStringLiteral("采购订单");

// The order kind a display mode shows ("1" to "5"); empty for every kind.
QString KindOf(int mode) { return mode >= 0 && mode < kAllOrdersMode ? QString::number(mode + 1) : QString(); }

// The kind condition of a mode, appending its value to `params`.
QString KindCondition(int mode, QVariantList& params) {
    // The kind is appended after whatever the caller has already put in params, so a caller must
    // add this condition at the same point in its SQL where that parameter belongs.
    const QString kind = KindOf(mode);
    if (kind.isEmpty()) return {};
    params.append(kind);
    return QStringLiteral(" AND 订单类型 = ?");
}

// The numbers of one substring of 下单时间 (the year or the month) among the lines of the
// mode whose time lies in [from, before), ascending.
RowsRead<int> TimeParts(Database& db, int mode, int start, int length, const StoredDateRange& range) {
    // The parameters follow the order of the placeholders: from, before, then the kind if there is
    // one.
    QVariantList params = {range.from, range.before};
    // With 1 and 4 the part is the first four characters of 下单时间; with 6 and 2 it is the sixth and
    // seventh. GROUP BY makes each part appear once.
    const QString sql = QStringLiteral(
                            "SELECT substr(下单时间, %1, %2) AS part FROM 订单明细 "
                            "WHERE 下单时间 >= ? AND 下单时间 < ?")
                            .arg(start)
                            .arg(length) +
                        KindCondition(mode, params) + " GROUP BY part ORDER BY part";
    RowsRead<int> parts;
    if (!db.eachRow(sql, params, [&](const RowCursor& rs) {
            bool ok = false;
            // A part that does not read as a whole number is dropped; "07" reads as 7.
            const int part = rs.text(1).toInt(&ok);
            if (ok) parts.rows.append(part);
        }))
        return {{}, ReadFailureMessage(db)};
    return parts;
}

}  // namespace

// --- The order tree

QStringList TrackingDisplayModes() {
    return {QStringLiteral("供应商订单"),       QStringLiteral("组别订单"),   QStringLiteral("自定义模块订单"),
            QStringLiteral("体检人数模块订单"), QStringLiteral("重组后订单"), QStringLiteral("所有订单")};
}

QString TrackingRootText(int mode) {
    static const QStringList roots = {QStringLiteral("按供应商生成的订单"),     QStringLiteral("按试剂组别生成的订单"),
                                      QStringLiteral("按自定义模块生成的订单"), QStringLiteral("按体检模块生成的订单"),
                                      QStringLiteral("按订单重组后生成的订单"), QStringLiteral("所有订单")};
    // A mode outside 0 to 5 gets an empty root text.
    return mode >= 0 && mode < roots.size() ? roots[mode] : QString();
}

RowsRead<int> TrackingOrderYears(Database& db, int mode) {
    // The range runs from the start of year 0 to the end of 9999, so only the kind limits which
    // years appear.
    return TimeParts(db, mode, 1, 4, {StoredYearRange(0).from, StoredYearRange(9999).before});
}

RowsRead<int> TrackingOrderMonths(Database& db, int mode, int year) {
    return TimeParts(db, mode, 6, 2, StoredYearRange(year));
}

// Only lines of kind "1" name suppliers here, whatever the display mode, and the IN subquery lists
// each supplier once.
RowsRead<TrackingSupplier> TrackingOrderSuppliers(Database& db, int year, int month) {
    const StoredDateRange range = StoredMonthRange(year, month);
    return QueryRows<TrackingSupplier>(
        db,
        QStringLiteral("SELECT 名称, 供应商ID FROM 供应商 WHERE 供应商ID IN (SELECT 供应商ID "
                       "FROM 订单明细 WHERE 下单时间 >= ? AND 下单时间 < ? "
                       "AND 订单类型 = '1') ORDER BY 供应商ID"),
        {range.from, range.before}, [](const RowCursor& rs) {
            return TrackingSupplier{rs.text(1), rs.integer(2)};
        });
}

// A supplierId of 0 or less adds no supplier filter. The parameters go range, kind, then supplier,
// in the same order as their placeholders.
RowsRead<QString> TrackingOrderNumbers(Database& db, int mode, int year, int month, qint64 supplierId) {
    const StoredDateRange range = StoredMonthRange(year, month);
    QVariantList params = {range.from, range.before};
    QString sql = "SELECT 订单号 FROM 订单明细 WHERE 下单时间 >= ? AND 下单时间 < ?" + KindCondition(mode, params);
    if (supplierId > 0) {
        sql += QStringLiteral(" AND 供应商ID = ?");
        params.append(supplierId);
    }
    return QueryRows<QString>(db, sql + " GROUP BY 订单号 ORDER BY 订单号", params,
                              [](const RowCursor& rs) { return rs.text(1); });
}

// --- Shortage registration

RowsRead<OrderLineArrival> ListOrderArrivals(Database& db, const QString& orderNumber) {
    // No kind filter is applied, so any order number lists its lines, and the LEFT JOINs keep
    // lines whose reagent or supplier row is gone.
    return QueryRows<OrderLineArrival>(
        db,
        QStringLiteral("SELECT o.ID, r.试剂名称, r.规格, m.名称, s.名称, r.组别, r.单位, o.拟采购量, o.到货数量, "
                       "o.单价 FROM 订单明细 o LEFT JOIN 试剂信息表 r ON r.试剂ID = o.试剂ID "
                       "LEFT JOIN 厂商 m ON m.厂商ID = r.厂商ID LEFT JOIN 供应商 s ON s.供应商ID = o.供应商ID "
                       "WHERE o.订单号 = ? ORDER BY o.序号, o.ID"),
        {orderNumber}, [](const RowCursor& rs) {
            return OrderLineArrival{rs.integer(1), rs.text(2), rs.text(3),   rs.text(4),   rs.text(5),
                                    rs.text(6),    rs.text(7), rs.number(8), rs.number(9), rs.price(10)};
        });
}

// A shortfall is negative: arrived 8 against planned 10 gives "-2.00".
QString ArrivalGapText(double arrived, double planned) { return TwoDecimalText(arrived - planned); }

// Differences of 1e-7 or less count as equal, so rounding noise does not turn a row red.
bool ArrivalDiffers(double arrived, double planned) { return std::abs(arrived - planned) > 1e-7; }

QList<QStringList> ShortageGridRows(const QList<OrderLineArrival>& lines) {
    QList<QStringList> rows;
    rows.reserve(lines.size());
    for (const OrderLineArrival& l : lines) {
        // Each row's number is taken before the row is appended, giving 1, 2, 3 and so on. The gap
        // uses NumberText, unlike ArrivalGapText, and the ID goes in the last column.
        rows.append({QString::number(rows.size() + 1), l.reagentName, l.specification, l.manufacturer, l.supplier,
                     l.group, NumberText(l.planned), NumberText(l.arrived), NumberText(l.arrived - l.planned),
                     TwoDecimalText(l.price), l.unit, TwoDecimalText(l.price * l.arrived), QString::number(l.id)});
    }
    return rows;
}

QString ShortageCaption(const QString& orderNumber, int lines, double arrivedAmount) {
    return " 采购订单[" + orderNumber + "]共有" + QString::number(lines) + "记录,订单到货金额为:￥" +
           TwoDecimalText(arrivedAmount);
}

// The line is read again rather than taken from the grid, so every outcome reports what the
// database holds now.
ArrivalOutcome RegisterArrivedQuantity(Database& db, qint64 lineId, const QString& typed, const QString& userName) {
    Recordset line = db.query(QStringLiteral("SELECT o.到货数量, r.试剂名称, r.单位 FROM 订单明细 o "
                                             "LEFT JOIN 试剂信息表 r ON r.试剂ID = o.试剂ID WHERE o.ID = ?"),
                              {lineId});
    ArrivalOutcome outcome;
    outcome.title = kTipTitle;
    // A failed read sets only the failure text; message stays empty and ok stays false.
    if (!line.ok()) {
        outcome.failure = ReadFailureMessage(db);
        return outcome;
    }
    // A line that is gone is refused with arrived left at 0.
    if (line.atEnd()) {
        outcome.message = QStringLiteral("订单中已没有这条试剂记录，到货数量未能保存！");
        return outcome;
    }
    // arrived is set before any check, so every refusal below reports the quantity the line keeps.
    outcome.arrived = line.number(1);
    double value = 0;
    const AmountText read = ParseAmount(typed, &value);
    // The whole-number refusal comes before the too-large one: "2.5" and "-1" get this message,
    // and a too-large whole number gets the next.
    if (read == AmountText::NotANumber || value < 0 || value != std::floor(value)) {
        outcome.message = QStringLiteral("到货数量必须是不小于0的整数,请重新输入!");
        return outcome;
    }
    if (read == AmountText::TooLarge) {
        outcome.message = "到货数量不能大于" + NumberText(kLargestAmount) + ",请重新输入!";
        return outcome;
    }
    // A typed "-0" parses to -0.0, which passes the value < 0 test; it is turned into 0 here so it
    // is neither stored nor shown as "-0".
    value = value == 0 ? 0 : value;  // no "-0"
    const QString item = "缺货登记:[" + line.text(2) + "]到货数量为：" + NumberText(value) + line.text(3);
    bool stored = false;
    {
        Transaction tx(db);
        // changedOneRow stops the chain when the line vanished after the read. In that case no log
        // row is written and nothing is committed.
        stored = tx.ok() &&
                 db.execute(QStringLiteral("UPDATE 订单明细 SET 到货数量 = ? WHERE ID = ?"), {value, lineId}) &&
                 db.changedOneRow() &&
                 WriteUsageLog(db, HostName(), userName, FormatDateTimeText(), kOrderLogCategory, item) && tx.commit();
    }
    if (!stored) {
        outcome.message = WithDatabaseReason(QStringLiteral("到货数量保存失败，请重新输入！"), db);
        return outcome;
    }
    outcome.ok = true;
    // On success, arrived is the stored value, with the -0 case already turned into 0.
    outcome.arrived = value;
    return outcome;
}
