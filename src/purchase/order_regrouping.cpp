/*
 * Checks and saves regrouped orders, and builds the texts for the pending and regrouped grids.
 * ListOrderForRegrouping reads a source order's lines, and PendingGridRow turns each line into
 * grid texts. RegroupedAmountText recomputes an edited row's amount. SaveRegroupedOrder runs every
 * row through CheckRows and CheckAmount, then writes the rows inside one transaction through
 * WriteRegroupedLines. Every refusal or failure comes back as a RegroupOutcome with a message,
 * message flags and, for a faulty cell, its 1-based row and its column.
 */
#include "purchase/order_regrouping.h"

#include <optional>

#include "app/globals.h"
#include "data/date_text.h"
#include "data/number_text.h"
#include "data/usage_log.h"
#include "platform/database.h"
#include "purchase/order_tracking.h"
#include "purchase/purchase_figures.h"

namespace {

// The 订单类型 value stored on every line of a regrouped order, and the kind a display mode of 4
// filters on.
const QString kRegroupedKind = QStringLiteral("5");
const QString kZeroQuantityMessage = QStringLiteral("检验测到采购数量为0的试剂信息，请检查采购数量！");
const QString kZeroPriceMessage = QStringLiteral("检验测到单价为0的试剂信息，请检查单价！");

// Row 0 and column -1 mean there is no cell to point at, and orderNumber stays empty on every
// refusal.
RegroupOutcome Refuse(const QString& message, int flags, int row = 0, int column = -1) {
    return {false, message, flags, kTipTitle, row, column, {}};
}

// A typed quantity or price of a regrouped row: a number as a whole, above zero and at
// most kLargestAmount; a price also at least a fen. The refusal names the row and the
// column, and asks to check the figure it is about.
std::optional<RegroupOutcome> CheckAmount(const QString& text, int row, int column, double* value) {
    const bool price = column == kRegroupPriceColumn;
    const QString check = price ? QStringLiteral("，请检查单价！") : QStringLiteral("，请检查采购数量！");
    // PendingOrderHeaders()[column] names the column in the message, so column must be a valid
    // header index; only the quantity and price columns are passed here.
    const QString what = "重组订单第" + QString::number(row) + "行的[" + PendingOrderHeaders()[column] + "]";
    switch (ParseAmount(text, value)) {
        case AmountText::NotANumber:
            return Refuse(what + "不是有效的数字" + check, 16, row, column);
        case AmountText::TooLarge:
            // A too-large text is refused as too large only when it reads as a positive number.
            // Otherwise it falls through, with whatever value was last parsed, to the zero and
            // sign checks below.
            if (ParseNumber(text, value) && *value > 0)
                return Refuse(what + "不能大于" + NumberText(kLargestAmount) + check, 16, row, column);
            break;
        case AmountText::Ok:
            break;
    }
    if (!price) {
        // Any quantity at or below 1e-7, negative ones included, gets the zero-quantity message
        // rather than a sign message.
        if (*value <= 1e-7) return Refuse(kZeroQuantityMessage, 16, row, column);
        return std::nullopt;
    }
    // Zero and negative prices get different messages; where zero ends is decided by PriceFaultOf.
    switch (PriceFaultOf(*value)) {
        case FigureFault::Zero:
            return Refuse(kZeroPriceMessage, 16, row, column);
        case FigureFault::BelowZero:
            return Refuse(what + "不能小于零" + check, 16, row, column);
        case FigureFault::None:
            break;
    }
    return std::nullopt;
}

// The parsed figures of one row; CheckRows fills these at the same index as their RegroupedRow.
struct CheckedRow {
    double quantity = 0;
    double price = 0;
};

// Checks rows in grid order and stops at the first fault, with messages numbered from 1 to match
// the grid's data rows. Within a row, the quantity is checked first, then the price, then the
// reagent and supplier IDs.
std::optional<RegroupOutcome> CheckRows(const QList<RegroupedRow>& rows, QList<CheckedRow>* checked) {
    for (int i = 0; i < rows.size(); ++i) {
        const RegroupedRow& r = rows[i];
        CheckedRow c;
        if (auto refusal = CheckAmount(r.quantityText, i + 1, kRegroupQuantityColumn, &c.quantity)) return refusal;
        if (auto refusal = CheckAmount(r.priceText, i + 1, kRegroupPriceColumn, &c.price)) return refusal;
        // A price is kept to the fen, as the purchase grid keeps it.
        c.price = RoundHalfAway(c.price, 2);
        // A row with no supplier, or with no reagent, is refused, and the cursor is pointed at the
        // 供ID cell in either case.
        if (r.supplierId <= 0 || r.reagentId <= 0) {
            return Refuse(
                "重组订单第" + QString::number(i + 1) + "行的试剂没有关联供应商，不能保存订单，请删除该行试剂记录！",
                16, i + 1, kRegroupSupplierIdColumn);
        }
        checked->append(c);
    }
    return std::nullopt;
}

bool WriteRegroupedLines(Database& db, const QList<RegroupedRow>& rows, const QList<CheckedRow>& checked,
                         const QString& number, const QString& time, const QString& userName) {
    // On an empty table the maximum is NULL, which converts to 0, so the first line then gets
    // sequence 1.
    const ValueRead<QVariant> largest = QueryValue(db, QStringLiteral("SELECT max(序号) FROM 订单明细"), {}, 0);
    if (!largest.ok()) return false;
    const qint64 base = largest.value.toLongLong();
    for (int i = 0; i < rows.size(); ++i) {
        const RegroupedRow& r = rows[i];
        // Every line shares the order's time, number and user. The stock comes from the source
        // line, and 转入库, 审核 and 订单类型 take the same fixed values on every line.
        if (!db.execute(QStringLiteral("INSERT INTO 订单明细 (下单时间, 供应商ID, 下单人员, 试剂ID, 库存量, 拟采购量, "
                                       "单价, 转入库, 序号, 订单号, 审核, 订单类型) "
                                       "VALUES (?, ?, ?, ?, ?, ?, ?, '1', ?, ?, '0', ?)"),
                        {time, r.supplierId, userName, r.reagentId, r.stock, checked[i].quantity, checked[i].price,
                         base + i + 1, number, kRegroupedKind})) {
            // A failed insert returns before the log row is written, so SaveRegroupedOrder never
            // reaches its commit.
            return false;
        }
    }
    // The usage-log row is written inside the same transaction as the lines, so it is committed
    // only with them.
    return WriteUsageLog(db, HostName(), userName, time, QStringLiteral("采购订单"), "生成重组订单号为:" + number);
}

}  // namespace

// Column constants index into this list. The 13th entry ("ID") holds the source line's ID and the
// 14th holds its sequence; the regrouped grid stops before both.
QStringList PendingOrderHeaders() {
    return {"序号", "试剂名称", "试剂规格", "生产厂家", "供应商", "组  别", "库存", "拟购",
            "单价", "单位",     "金额",     "试剂ID",   "供ID",   "ID",     "序号"};
}

// Mode 0 narrows to the chosen supplier, and modes 1 to 4 narrow to kind mode + 1, so mode 2 reads
// kind "3". Mode 5, or any mode outside 0 to 4, adds no condition.
RowsRead<RegroupLine> ListOrderForRegrouping(Database& db, int mode, const QString& orderNumber, qint64 supplierId) {
    QVariantList params = {orderNumber};
    QString condition;
    if (mode == kSupplierOrdersMode) {
        condition = QStringLiteral(" AND o.供应商ID = ?");
        params.append(supplierId);
    } else if (mode > kSupplierOrdersMode && mode < kAllOrdersMode) {
        condition = QStringLiteral(" AND o.订单类型 = ?");
        params.append(QString::number(mode + 1));
    }
    // The LEFT JOINs keep lines whose reagent, manufacturer or supplier row is gone. Their names
    // then read empty, and the supplier ID is taken from the supplier table rather than from the
    // line. o.ID breaks ties between equal sequences.
    return QueryRows<RegroupLine>(
        db,
        "SELECT r.试剂名称, r.规格, m.名称, s.名称, r.组别, r.单位, o.库存量, o.拟采购量, o.单价, o.试剂ID, "
        "s.供应商ID, o.ID, o.序号 FROM 订单明细 o LEFT JOIN 试剂信息表 r ON r.试剂ID = o.试剂ID "
        "LEFT JOIN 厂商 m ON m.厂商ID = r.厂商ID LEFT JOIN 供应商 s ON s.供应商ID = o.供应商ID "
        "WHERE o.订单号 = ?" +
            condition + " ORDER BY o.序号, o.ID",
        params, [](const RowCursor& rs) {
            return RegroupLine{rs.text(1),     rs.text(2),     rs.text(3),    rs.text(4),  rs.text(5),
                               rs.text(6),     rs.number(7),   rs.number(8),  rs.price(9), rs.integer(10),
                               rs.integer(11), rs.integer(12), rs.integer(13)};
        });
}

// The amount is price times planned quantity, so price 2.5 and planned 4 show "10.00". A supplier
// ID of 0 or less shows as an empty cell.
QStringList PendingGridRow(int number, const RegroupLine& l) {
    return {QString::number(number),
            l.reagentName,
            l.specification,
            l.manufacturer,
            l.supplierName,
            l.group,
            NumberText(l.stock),
            NumberText(l.planned),
            TwoDecimalText(l.price),
            l.unit,
            TwoDecimalText(l.price * l.planned),
            QString::number(l.reagentId),
            l.supplierId > 0 ? QString::number(l.supplierId) : QString(),
            QString::number(l.lineId),
            QString::number(l.sequence)};
}

QString PendingOrderCaption(const QString& orderNumber, int lines) {
    return " 订单[" + orderNumber + "]共有" + QString::number(lines) + "条试剂记录；双击试剂加入到订单重组表中！";
}

// The price is rounded to the fen before multiplying, as it is on save: quantity "3" and price
// "1.234" give 1.23 × 3, shown as "3.69". A text that is not Ok, too large included, gives an
// empty amount.
QString RegroupedAmountText(const QString& quantityText, const QString& priceText) {
    double quantity = 0, price = 0;
    if (ParseAmount(quantityText, &quantity) != AmountText::Ok || ParseAmount(priceText, &price) != AmountText::Ok)
        return {};
    return TwoDecimalText(quantity * RoundHalfAway(price, 2));
}

// Two saves whose times format alike produce the same number, which is why the save looks for it
// first.
QString RegroupedOrderNumber(const QDateTime& now) { return "[重组]" + FormatDateTimeText(now); }

RegroupOutcome SaveRegroupedOrder(Database& db, const QList<RegroupedRow>& rows, const QString& userName,
                                  const QDateTime& now) {
    if (rows.isEmpty())
        return Refuse(QStringLiteral("重组订单表格中没有可保存的试剂信息，请双击上表添加试剂信息！"), 64);
    QList<CheckedRow> checked;
    if (auto refusal = CheckRows(rows, &checked)) return *refusal;

    // The order time and the number are both taken from the same now, so the number carries the
    // stored 下单时间 text.
    const QString time = FormatDateTimeText(now);
    const QString number = RegroupedOrderNumber(now);
    bool stored = false;
    bool numberUsed = false;
    {
        Transaction tx(db);
        const ValueRead<QVariant> used =
            tx.ok() ? QueryValue(db, QStringLiteral("SELECT count(*) FROM 订单明细 WHERE 订单号 = ?"), {number}, 0)
                    : ValueRead<QVariant>();
        // A number counts as used only when the count was actually read and is above 0.
        numberUsed = tx.ok() && used.ok() && used.value.toLongLong() > 0;
        stored = tx.ok() && used.ok() && !numberUsed &&
                 WriteRegroupedLines(db, rows, checked, number, time, userName) && tx.commit();
    }
    // This test comes before the stored test because stored is also false when the number is
    // taken; the order of the two tests picks the message.
    if (numberUsed) return Refuse("订单号〖" + number + "〗已经存在，请稍候再保存重组订单！", 48);
    if (!stored) return Refuse(WithDatabaseReason(QStringLiteral("重组订单保存失败，请重新保存！"), db), 16);
    RegroupOutcome outcome{
        true,  "重组订单〖" + number + "〗保存成功,你可以在采购订单列表中查看详细订单信息！", 64, kTipTitle, 0, -1,
        number};
    return outcome;
}
