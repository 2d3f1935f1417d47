/*
 * Checks and stores corrections to recorded movement lines in 试剂变动. CheckCorrectionOpening decides
 * whether the correction window may open. It checks the user's right for the kind, that a line is
 * chosen, and, for stock-in lines, whether anything has been drawn on them.
 * LoadMovementForCorrection fills the window. Each save runs in one Transaction: it updates the
 * line, re-reads what was stored, writes the usage log, commits, and only then hands the stored
 * values back. A stock-in save also rewrites the line's batch row in 库存表, so stock follows the
 * changed quantity.
 */
#include "stockout/movement_corrections.h"

#include <QVariant>
#include <algorithm>
#include <cmath>

#include "admin/rights.h"
#include "app/globals.h"
#include "data/date_text.h"
#include "data/number_text.h"
#include "data/usage_log.h"
#include "platform/database.h"
#include "platform/query_rows.h"
#include "stockin/stock_in_documents.h"

namespace {

// Tolerance for comparing doubles. A quantity or price at or below it counts as zero, and
// shortfalls within it are ignored.
constexpr double kZero = 1e-7;

// The position of the right to undo or correct a line of that kind.
int RightPositionOf(MovementKind kind) {
    switch (kind) {
        case MovementKind::StockIn:
            return 10;
        case MovementKind::WriteOff:
            return 12;
        default:
            return 11;
    }
}

// A text is bound as text even when empty (a null one would store NULL).
QVariant Text(const QString& text) { return text.isNull() ? QVariant(QStringLiteral("")) : QVariant(text); }

// No choice binds NULL, which keeps the stored value through COALESCE.
QVariant Choice(const std::optional<QString>& text) { return text ? Text(*text) : QVariant(); }

// Takes a refusal's message, flags and title and sets ok, so Show displays the success text and
// still lets the caller go on.
MovementOutcome Done(const QString& message) {
    MovementOutcome out = MovementRefusal(message, 64, kCorrectionTitle);
    out.ok = true;
    return out;
}

// One amount box: a number above zero and within the largest amount.
// The window stays as it is: the focus does not move.
MovementOutcome CheckAmount(const QString& text, const QString& what, double* value) {
    switch (ParseAmount(text, value)) {
        case AmountText::NotANumber:
            return MovementRefusal(what + "不是有效的数字!", 64, kTipTitleAscii);
        case AmountText::TooLarge:
            return MovementRefusal(what + "不能大于" + NumberText(kLargestAmount) + "!", 64, kTipTitleAscii);
        case AmountText::Ok:
            break;
    }
    if (*value <= kZero) return MovementRefusal(what + "不能为小于或等于0", 64, kTipTitleAscii);
    return MovementPassed();
}

// Sets the batch row of stock-in line `id` to `remaining`, every other column taken from
// the (corrected) stock-in line; a remainder of zero leaves the batch without a row.
bool RewriteBatchRow(Database& db, qint64 id, double remaining) {
    // Deleting first leaves at most the one row inserted below for the line, however often this
    // runs.
    if (!db.execute("DELETE FROM 库存表 WHERE 入库ID = ?", {id})) return false;
    if (std::abs(remaining) <= kZero) return true;
    // The INSERT copies from the line as it now stands, so it must follow the line's UPDATE. If
    // the line is gone or has another flag, nothing is inserted and the rowsAffected check fails
    // the rewrite.
    return db.execute(
               "INSERT INTO 库存表 (入库ID, 试剂ID, 批号, 有效期, 数量, 单价, 存放地点, 供应商ID) "
               "SELECT 变动ID, 试剂ID, 批号, 有效期, ?, 单价, 存放地点, 供应商ID FROM 试剂变动 "
               "WHERE 变动ID = ? AND 变动标志 = '1'",
               {remaining, id}) &&
           db.rowsAffected() == 1;
}

// Column 1 is the ID and column 2 the shown text, in the order each query selects them.
RowsRead<LookupItem> Items(Database& db, const QString& sql, const QVariantList& params = {}) {
    return QueryRows<LookupItem>(db, sql, params, [](const RowCursor& rs) {
        return LookupItem{rs.text(2), rs.integer(1)};
    });
}

}  // namespace

const QStringList& WriteOffReasons() {
    static const QStringList reasons = {QStringLiteral("试剂过期"), QStringLiteral("试剂破损"),
                                        QStringLiteral("试剂变质"), QStringLiteral("其它原因")};
    return reasons;
}

QString CorrectionMode(MovementKind kind) { return "试剂" + MovementWord(kind) + "信息修改"; }

CorrectionPasswordTexts CorrectionPasswordTextsOf(MovementKind kind) {
    return {"试剂" + MovementWord(kind) + "信息修改身份密码输入窗口",
            "密码不正确,不能修改试剂" + MovementWord(kind) + "信息!"};
}

MovementOutcome CheckCorrectionOpening(Database& db, MovementKind kind, CorrectionTrigger trigger,
                                       const QString& rights, const QString& userName, qint64 movementId,
                                       const QString& reagentName) {
    const RightPosition& right = RightsTable().at(RightPositionOf(kind) - 1);
    if (!RightGranted(rights, right.position, right.test))
        return MovementRefusal(RightsRefusalText(userName, RightsRefusalEnding(right.caption)), 64, kTipTitle);
    // With no line chosen, a double click on the stock-in grid gets its own message; every other
    // case asks for a choice.
    if (movementId <= 0) {
        if (kind == MovementKind::StockIn && trigger == CorrectionTrigger::DoubleClick)
            return MovementRefusal(QStringLiteral("列表中没有可以修改的试剂入库信息!"), 64, kCorrectionTitle);
        return MovementRefusal("请选择你要修改的试剂" + MovementWord(kind) + "信息!", 48, kTipTitleAscii);
    }
    // Stock-out and write-off lines need no further check; only stock-in lines are checked for
    // draws.
    if (kind != MovementKind::StockIn) return MovementPassed();
    const ValueRead<bool> drawnOn = CountMovementsOfStockIn(db, movementId);
    // A failed read also refuses the opening, showing its failure text.
    if (!drawnOn.ok()) return MovementRefusal(drawnOn.failure, 16, kTipTitle);
    if (drawnOn.value)
        return MovementRefusal("〖" + reagentName + "〗有出库或报损记录,不能进行试剂入库信息修改!", 48, kTipTitle);
    return MovementPassed();
}

RowsRead<LookupItem> ListSupplierItems(Database& db) {
    return Items(db, "SELECT 供应商ID, 名称 FROM 供应商 ORDER BY 供应商ID");
}

RowsRead<LookupItem> ListBaseFieldItems(Database& db, int category) {
    // The category is bound as its decimal text, so 3 binds "3".
    return Items(db, "SELECT 试剂基础设置ID, 内容 FROM 试剂基础设置 WHERE FID = ? ORDER BY 试剂基础设置ID",
                 {QString::number(category)});
}

ValueRead<std::optional<MovementForCorrection>> LoadMovementForCorrection(Database& db, MovementKind kind,
                                                                          qint64 movementId) {
    // Filtering by the kind's 变动标志 makes an ID of another kind read as missing.
    Recordset rs = db.query(
        "SELECT v.单号, v.登记日期, v.数量, v.单价, v.认领部门, v.认领人, v.报损原因, v.发票号, v.批号, v.有效期, "
        "v.存放地点, v.供应商ID, r.试剂名称, r.单位, s.名称 FROM 试剂变动 v "
        "LEFT JOIN 试剂信息表 r ON r.试剂ID = v.试剂ID LEFT JOIN 供应商 s ON s.供应商ID = v.供应商ID "
        "WHERE v.变动ID = ? AND v.变动标志 = ?",
        {movementId, MovementFlag(kind)});
    if (!rs.ok()) return {std::nullopt, ReadFailureMessage(db)};
    // No row gives an empty optional with no failure text, unlike a failed read, which carries
    // one.
    if (rs.atEnd()) return {};
    MovementForCorrection m;
    m.kind = kind;
    m.slipNumber = rs.text(1);
    m.date = StoredDate(rs.value(2));
    m.quantity = rs.number(3);
    m.price = rs.number(4);
    m.department = rs.text(5);
    m.person = rs.text(6);
    m.reason = rs.text(7);
    m.invoice = rs.text(8);
    m.batch = rs.text(9);
    m.expiry = StoredDate(rs.value(10));
    m.place = rs.text(11);
    m.supplierId = rs.integer(12);
    m.reagentName = rs.text(13);
    m.unit = rs.text(14);
    m.supplierName = rs.text(15);
    return {m, {}};
}

MovementOutcome SaveOutLineCorrection(Database& db, const OutLineCorrection& c, OutLineValues* stored) {
    const QString what = "试剂" + MovementWord(c.kind) + "信息修改";
    const auto failed = [&](const QString& otherwise = {}) {
        return MovementFailure(db, what + "失败!", kCorrectionTitle, otherwise);
    };
    const bool writeOff = c.kind == MovementKind::WriteOff;
    Transaction tx(db);
    if (!tx.ok()) return failed();
    // A NULL from Choice keeps the stored column through COALESCE. The reason placeholder exists
    // only for write-offs, so params must be appended below in the same order.
    const QString sql =
        QStringLiteral("UPDATE 试剂变动 SET 认领部门 = COALESCE(?, 认领部门), 认领人 = COALESCE(?, 认领人)") +
        (writeOff ? ", 报损原因 = COALESCE(?, 报损原因)" : "") + " WHERE 变动ID = ? AND 变动标志 = ?";
    QVariantList params{Choice(c.department), Choice(c.person)};
    if (writeOff) params.append(Choice(c.reason));
    params << c.movementId << MovementFlag(c.kind);
    if (!db.execute(sql, params)) return failed();
    // Zero rows means the line was removed or its flag changed since the window opened, and that
    // case gets its own reason.
    if (db.rowsAffected() != 1) return failed(LineGoneReason(MovementWord(c.kind)));
    // Re-read inside the transaction, so the values handed back are what was stored.
    Recordset rs = db.query("SELECT 认领部门, 认领人, 报损原因 FROM 试剂变动 WHERE 变动ID = ?", {c.movementId});
    const OutLineValues values{rs.text(1), rs.text(2), rs.text(3)};
    // The log entry belongs to the same transaction. Any failure here returns before the commit,
    // and stored is set only after the commit succeeds.
    if (!rs.ok() || rs.atEnd() ||
        !WriteUsageLog(db, HostName(), c.userName, FormatDateTimeText(), "试剂" + MovementWord(c.kind),
                       "修改[" + c.reagentName + "]的" + MovementWord(c.kind) + "记录") ||
        !tx.commit())
        return failed();
    if (stored) *stored = values;
    return Done(what + "成功!");
}

// Checks quantity, then price, then expiry, and returns the first failure.
MovementOutcome CheckStockInLineCorrection(const StockInLineCorrection& c) {
    double quantity = 0, price = 0;
    if (MovementOutcome q = CheckAmount(c.quantityText, QStringLiteral("入库数量"), &quantity); !q.ok) return q;
    if (MovementOutcome p = CheckAmount(c.priceText, QStringLiteral("入库单价"), &price); !p.ok) return p;
    if (!IsBookableDate(c.expiry))
        return MovementRefusal(QStringLiteral("有效期必须在1900年1月1日至2099年12月31日之间!"), 64, kTipTitleAscii);
    return MovementPassed();
}

MovementOutcome SaveStockInLineCorrection(Database& db, const StockInLineCorrection& c, StockInLineValues* stored) {
    // The save repeats the check itself, so the ParseAmount results below are already known to be
    // valid.
    if (MovementOutcome check = CheckStockInLineCorrection(c); !check.ok) return check;
    double quantity = 0, price = 0;
    ParseAmount(c.quantityText, &quantity);
    ParseAmount(c.priceText, &price);
    const auto failed = [&](const QString& otherwise = {}) {
        return MovementFailure(db, QStringLiteral("试剂入库信息修改失败!"), kCorrectionTitle, otherwise);
    };
    Transaction tx(db);
    if (!tx.ok()) return failed();
    // The old quantity is read inside the transaction, so changes made since the window loaded are
    // counted.
    Recordset line = db.query("SELECT 数量 FROM 试剂变动 WHERE 变动ID = ? AND 变动标志 = '1'", {c.movementId});
    if (!line.ok() || line.atEnd()) return failed(LineGoneReason(MovementWord(MovementKind::StockIn)));
    const double oldQuantity = line.number(1);
    // What has left the batch, and what it holds now: stock-outs booked elsewhere since the
    // window opened stay counted, and the batch never goes below zero. Either figure unread
    // would rewrite the batch's stock wrongly: the correction stops.
    const ValueRead<QVariant> taken = QueryValue(
        db, "SELECT total(数量) FROM 试剂变动 WHERE 入库ID = ? AND 变动标志 IN ('2', '3')", {c.movementId}, 0);
    const ValueRead<QVariant> stocked =
        taken.ok() ? QueryValue(db, "SELECT 数量 FROM 库存表 WHERE 入库ID = ?", {c.movementId}, 0) : taken;
    if (!stocked.ok()) return failed();
    const double stock = StoredNumber(stocked.value);
    // Example: a line of 10 with 4 left in stock has 6 taken. Correcting it to 8 gives remaining 4
    // + (8 − 10) = 2 and least max(6, 10 − 4) = 6, so the correction is stored. Correcting it to 5
    // gives remaining −1, and it is refused, naming 6.
    const double remaining = stock + (quantity - oldQuantity);
    const double least = std::max(StoredNumber(taken.value), oldQuantity - stock);
    if (quantity < least - kZero || remaining < -kZero)
        return MovementRefusal(
            "〖" + c.reagentName + "〗已有" + NumberText(least) + "出库或报损,入库数量不能小于此数量!", 64,
            kTipTitleAscii);
    // Batch and invoice are always overwritten, as empty text rather than NULL. Place, and a
    // supplier ID of 0 or less, bind NULL and so keep the stored value.
    const bool written = db.execute(
                             "UPDATE 试剂变动 SET 批号 = ?, 有效期 = ?, 存放地点 = COALESCE(?, 存放地点), 发票号 = ?, "
                             "供应商ID = COALESCE(?, 供应商ID), 数量 = ?, 单价 = ? WHERE 变动ID = ? AND 变动标志 = '1'",
                             {Text(c.batch), IsoDate(c.expiry), Choice(c.place), Text(c.invoice),
                              c.supplierId > 0 ? QVariant(c.supplierId) : QVariant(), quantity, price, c.movementId}) &&
                         db.rowsAffected() == 1 && RewriteBatchRow(db, c.movementId, remaining);
    if (!written) return failed();
    Recordset rs = db.query(
        "SELECT v.批号, v.有效期, v.数量, v.单价, v.存放地点, s.名称, v.发票号 FROM 试剂变动 v "
        "LEFT JOIN 供应商 s ON s.供应商ID = v.供应商ID WHERE v.变动ID = ?",
        {c.movementId});
    const StockInLineValues values{
        rs.text(1), StoredDate(rs.value(2)), rs.number(3), rs.number(4), rs.text(5), rs.text(6), rs.text(7)};
    if (!rs.ok() || rs.atEnd() ||
        !WriteUsageLog(db, HostName(), c.userName, FormatDateTimeText(), QStringLiteral("试剂入库"),
                       "修改[" + c.reagentName + "]的入库记录") ||
        !tx.commit())
        return failed();
    if (stored) *stored = values;
    return Done(QStringLiteral("试剂入库信息修改成功!"));
}
