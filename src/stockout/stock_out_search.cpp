/*
 * Builds the batch lists of the stock-out and write-off pages. Each query puts a WHERE and ORDER
 * BY after a shared select list, or uses its own select with the same column order. ReadBatch then
 * turns every row into a StockBatch by column position. StockBatchCells turns a batch into grid
 * texts in StockCol order. SearchStockBatches and IsStockSearch classify the text the same way, so
 * they agree on whether a query runs.
 */
#include "stockout/stock_out_search.h"

#include "data/date_text.h"
#include "data/like_pattern.h"
#include "data/number_text.h"
#include "platform/database.h"
#include "platform/query_rows.h"
#include "stockout/expiry_rules.h"

namespace {

// Batches with their reagent and manufacturer, in the column order StockBatches reads.
const QString kStockSelect = QStringLiteral(
    "SELECT k.入库ID, k.试剂ID, r.试剂名称, r.拼音代码, r.条形码, r.规格, k.批号, k.有效期, m.名称, k.数量, "
    "k.单价, r.单位, k.存放地点, r.批准文号, k.供应商ID, r.厂商ID, k.数量, 0 "
    "FROM 库存表 k JOIN 试剂信息表 r ON r.试剂ID = k.试剂ID LEFT JOIN 厂商 m ON m.厂商ID = r.厂商ID ");

// Positions follow the select list counted from 1. Both kStockSelect and the slip query must keep
// this 18-column order. In kStockSelect, column 17 repeats k.数量 and column 18 is the constant 0,
// so plain stock has stockedIn equal to stock and drawnOn false.
StockBatch ReadBatch(const RowCursor& rs) {
    StockBatch b;
    b.stockInId = rs.integer(1);
    b.reagentId = rs.integer(2);
    b.name = rs.text(3);
    b.pinyin = rs.text(4);
    b.barcode = rs.text(5);
    b.packageSize = rs.text(6);
    b.batch = rs.text(7);
    b.expiry = StoredDate(rs.value(8));
    b.manufacturerName = rs.text(9);
    b.stock = rs.number(10);
    b.price = rs.number(11);
    b.unit = rs.text(12);
    b.place = rs.text(13);
    b.approval = rs.text(14);
    b.supplierId = rs.integer(15);
    // The manufacturer id is read as text and passed through LeadingInteger. StockBatchCells shows
    // it only when it is above 0.
    b.manufacturerId = LeadingInteger(rs.text(16));
    b.stockedIn = rs.number(17);
    // Column 18 is the number of movement lines booked against the batch. Any count above 0 marks
    // it as drawn on.
    b.drawnOn = rs.integer(18) > 0;
    return b;
}

RowsRead<StockBatch> StockBatches(Database& db, const QString& sql, const QVariantList& params) {
    return QueryRows<StockBatch>(db, sql, params, ReadBatch);
}

}  // namespace

QStringList StockGridHeaders() {
    return {"序号", "拼音代码", "试剂名称", "条形码",   "规格",     "批  号", "有效期", "生产厂家", "库存",
            "单价", "单位",     "金额",     "存放地点", "批准文号", "试剂ID", "入库ID", "供应商ID", "厂商ID"};
}

QStringList StockBatchCells(const StockBatch& b, int number, bool batchMode) {
    // Batch mode prices the quantity stocked in; other modes price what is left. For example, 10
    // stocked in at 2.5 with 4 left shows "￥" plus NumberText(25) in batch mode, and
    // TwoDecimalText(10) otherwise.
    const QString amount =
        batchMode ? QStringLiteral("￥") + NumberText(b.stockedIn * b.price) : TwoDecimalText(b.stock * b.price);
    // The order matches StockGridHeaders and StockCol. An invalid expiry and a manufacturer id of
    // 0 both show as blank cells.
    return {QString::number(number),
            b.pinyin,
            b.name,
            b.barcode,
            b.packageSize,
            b.batch,
            b.expiry.isValid() ? DateText(b.expiry) : QString(),
            b.manufacturerName,
            NumberText(b.stock),
            NumberText(b.price),
            b.unit,
            amount,
            b.place,
            b.approval,
            QString::number(b.reagentId),
            QString::number(b.stockInId),
            QString::number(b.supplierId),
            b.manufacturerId > 0 ? QString::number(b.manufacturerId) : QString()};
}

namespace {

// The searched column of the kind; empty for a kind that searches nothing.
QString SearchedColumn(StockInSearchKind kind) {
    switch (kind) {
        case StockInSearchKind::Name:
            return QStringLiteral("r.试剂名称");
        case StockInSearchKind::Barcode:
            return QStringLiteral("r.条形码");
        case StockInSearchKind::Pinyin:
            return QStringLiteral("r.拼音代码");
        // Every other kind yields an empty column, which both IsStockSearch and SearchStockBatches
        // read as "run no query".
        default:
            return {};
    }
}

}  // namespace

bool IsStockSearch(const QString& typed) { return !SearchedColumn(ClassifyStockInSearch(typed, false)).isEmpty(); }

StockSearchResult SearchStockBatches(Database& db, const QString& typed) {
    StockSearchResult result;
    result.kind = ClassifyStockInSearch(typed, false);
    const QString column = SearchedColumn(result.kind);
    // The result keeps the classified kind but stays unqueried with no rows.
    if (column.isEmpty()) return result;
    // Blanks are stripped and the text is wrapped by LikeContains before it is bound as the
    // parameter. Ordering by name, then expiry, then id puts each reagent's earliest-expiring
    // batch first.
    RowsRead<StockBatch> found = StockBatches(
        db, kStockSelect + "WHERE " + column + " LIKE ?" + kLikeEscape + " ORDER BY r.试剂名称, k.有效期, k.入库ID",
        {LikeContains(RemoveSearchBlanks(typed))});
    result.rows = std::move(found.rows);
    result.failure = found.failure;
    // This is set even when the read failed; callers tell failure apart by `failure`.
    result.queried = true;
    return result;
}

RowsRead<StockBatch> ListExpiredStock(Database& db, const QDate& today) {
    const ExpiryCondition c = ExpiredCondition(QStringLiteral("k.有效期"), today);
    // The expiry condition brings its own SQL and parameters from expiry_rules.
    return StockBatches(db, kStockSelect + "WHERE " + c.sql + " ORDER BY k.入库ID", c.params);
}

RowsRead<StockBatch> ListNearExpiryStock(Database& db, const QDate& today, int days) {
    const ExpiryCondition c = NearExpiryCondition(QStringLiteral("k.有效期"), today, days);
    return StockBatches(db, kStockSelect + "WHERE " + c.sql + " ORDER BY k.入库ID", c.params);
}

RowsRead<QString> ListStockInSlipNumbers(Database& db) {
    // 变动标志 '1' selects stock-in lines. DISTINCT collapses the several lines of one slip into a
    // single number.
    return QueryRows<QString>(db, "SELECT DISTINCT 单号 FROM 试剂变动 WHERE 变动标志 = '1' ORDER BY 单号 DESC", {},
                              [](const RowCursor& rs) { return rs.text(1); });
}

RowsRead<StockBatch> ListStockInSlipBatches(Database& db, const QString& slipNumber) {
    // The subquery gathers the movement lines whose 入库ID points at a line of this slip, counting
    // and totalling them per line. The slip number is bound twice, once there and once in the
    // outer WHERE. For example, a line of 20 with two write-offs of 3 and 5 gives stock 12,
    // stockedIn 20 and drawnOn true. Lines with no match fall to 0 through coalesce.
    return StockBatches(
        db,
        "SELECT v.变动ID, v.试剂ID, r.试剂名称, r.拼音代码, r.条形码, r.规格, v.批号, v.有效期, m.名称, "
        "v.数量 - coalesce(u.taken, 0), v.单价, r.单位, v.存放地点, r.批准文号, v.供应商ID, r.厂商ID, v.数量, "
        "coalesce(u.lines, 0) "
        "FROM 试剂变动 v JOIN 试剂信息表 r ON r.试剂ID = v.试剂ID LEFT JOIN 厂商 m ON m.厂商ID = r.厂商ID "
        "LEFT JOIN (SELECT 入库ID, count(*) AS lines, total(数量) AS taken FROM 试剂变动 "
        "WHERE 入库ID IN (SELECT 变动ID FROM 试剂变动 WHERE 单号 = ?) GROUP BY 入库ID) u ON u.入库ID = v.变动ID "
        "WHERE v.单号 = ? AND v.变动标志 = '1' ORDER BY v.变动ID",
        {slipNumber, slipNumber});
}

ValueRead<QDate> StockInDateOf(Database& db, qint64 stockInId) {
    const ValueRead<QVariant> date = QueryValue(db, "SELECT 登记日期 FROM 试剂变动 WHERE 变动ID = ?", {stockInId});
    // StoredDate converts whatever value was read, and the read failure is passed through
    // unchanged.
    return {StoredDate(date.value), date.failure};
}
