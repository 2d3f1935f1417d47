/*
 * Reads booked stock-in lines for the query tree and grid, and undoes single stock-ins. Every line
 * list is kLineSelect plus a condition and an order, mapped column by column into StockInLine by
 * ReadLine. The tree runs through years and months to leaves for each mode, and
 * ListStockInLinesOfNode picks year, month or leaf lines by the node's level. Grid rows and
 * captions are texts made from those lines. An undo is checked by CheckStockInUndo; UndoStockIn
 * then repeats the drawn-on count inside its transaction before deleting.
 */
#include "stockin/stock_in_documents.h"

#include "admin/rights.h"
#include "app/globals.h"
#include "data/date_text.h"
#include "data/number_text.h"
#include "data/usage_log.h"
#include "platform/database.h"
#include "platform/query_rows.h"
#include "stockout/movement_documents.h"

namespace {

// One query per list, every name joined; the callers add the condition.
const QString kLineSelect = QStringLiteral(
    "SELECT v.变动ID, v.登记日期, r.试剂名称, r.规格, v.批号, v.有效期, m.名称, v.数量, v.单价, r.单位, "
    "(v.数量 * v.单价) AS 金额, v.存放地点, u.用户, r.组别, s.名称, r.批准文号, v.单号, v.发票号, v.厂家ID "
    "FROM 试剂变动 v "
    "LEFT JOIN 试剂信息表 r ON r.试剂ID = v.试剂ID "
    "LEFT JOIN 厂商 m ON m.厂商ID = v.厂家ID "
    "LEFT JOIN 用户名称及权限 u ON u.ID = v.操作者ID "
    "LEFT JOIN 供应商 s ON s.供应商ID = v.供应商ID "
    "WHERE ");
// Lists by date use the date index in its own order.
const QString kByDate = QStringLiteral(" ORDER BY v.登记日期, v.变动ID");
const QString kLogCategory = QStringLiteral("试剂入库");

// Reads by position, 1 to 19, in kLineSelect's column order, so a column added or moved there must
// move here too. The amount is the query's quantity times price.
StockInLine ReadLine(const RowCursor& rs) {
    StockInLine l;
    l.movementId = rs.integer(1);
    l.date = StoredDate(rs.value(2));
    l.reagentName = rs.text(3);
    l.packageSize = rs.text(4);
    l.batch = rs.text(5);
    l.expiry = StoredDate(rs.value(6));
    l.manufacturer = rs.text(7);
    l.quantity = rs.number(8);
    l.price = rs.number(9);
    l.unit = rs.text(10);
    l.amount = rs.number(11);
    l.place = rs.text(12);
    l.operatorName = rs.text(13);
    l.group = rs.text(14);
    l.supplier = rs.text(15);
    l.approval = rs.text(16);
    l.slipNumber = rs.text(17);
    l.invoice = rs.text(18);
    l.manufacturerId = rs.integer(19);
    return l;
}

// Without an order given, a list comes by date, then by movement ID.
RowsRead<StockInLine> Lines(Database& db, const QString& condition, const QVariantList& params,
                            const QString& order = kByDate) {
    return QueryRows<StockInLine>(db, kLineSelect + condition + order, params, ReadLine);
}

// Stock-in rows only, within a stored-date range whose bounds come from MovementYearRange or
// MovementMonthRange. A leaf condition placed before it binds its own value first.
const QString kRange = "v.变动标志 = '1' AND " + StoredDateCondition(QStringLiteral("v.登记日期"));

// Takes a title because the undo refusals use both kTipTitle and kTipTitleAscii.
StockInOutcome Refusal(const QString& message, int flags, const QString& title) {
    StockInOutcome out;
    out.message = message;
    out.flags = flags;
    out.title = title;
    return out;
}

StockInOutcome Passed() {
    StockInOutcome out;
    out.ok = true;
    return out;
}

QString BatchInUseText(const QString& name) { return "〖" + name + "〗已有出库或报损记录，不能进行撤消入库操作！"; }

}  // namespace

// No date range applies, so all of a document's lines come back even when they span months.
RowsRead<StockInLine> ListStockInSlipLines(Database& db, const QString& slipNumber) {
    // A document is found by its number's index; its lines come in booking order. (Ordered by
    // date, the planner would walk the kind-and-date index over every stock-in instead.)
    return Lines(db, QStringLiteral("v.单号 = ? AND +v.变动标志 = '1'"), {slipNumber},
                 QStringLiteral(" ORDER BY v.变动ID"));
}

RowsRead<StockInLine> ListStockInLinesOfYear(Database& db, int year) {
    return Lines(db, kRange, MovementYearRange(year));
}

RowsRead<StockInLine> ListStockInLinesOfMonth(Database& db, int year, int month) {
    return Lines(db, kRange, MovementMonthRange(year, month));
}

// Any mode other than the three named ones falls to the document-number title.
QString StockInTreeTitle(int mode) {
    switch (mode) {
        case BySupplier:
            return QStringLiteral("按供应商组织查询");
        case ByInvoice:
            return QStringLiteral("按发票号组织查询");
        case ByPlace:
            return QStringLiteral("按存放地点组织查询");
        default:
            return QStringLiteral("按入库单号组织查询");
    }
}

RowsRead<int> ListStockInYears(Database& db) { return ListMovementYears(db, MovementKind::StockIn); }

RowsRead<int> ListStockInMonths(Database& db, int year) { return ListMovementMonths(db, MovementKind::StockIn, year); }

RowsRead<StockInTreeLeaf> ListStockInTreeLeaves(Database& db, int mode, int year, int month) {
    const QVariantList range = MovementMonthRange(year, month);
    QString sql;
    // Each mode lists the distinct values its lines carry in the month: suppliers by ID with their
    // names, and invoices, places or document numbers by GROUP BY.
    switch (mode) {
        case BySupplier:
            sql =
                "SELECT 供应商ID, 名称 FROM 供应商 WHERE 供应商ID IN (SELECT v.供应商ID FROM 试剂变动 v "
                "WHERE " +
                kRange + ") ORDER BY 供应商ID";
            break;
        case ByInvoice:
            sql = "SELECT v.发票号 FROM 试剂变动 v WHERE " + kRange + " GROUP BY v.发票号";
            break;
        case ByPlace:
            sql = "SELECT v.存放地点 FROM 试剂变动 v WHERE " + kRange + " GROUP BY v.存放地点";
            break;
        default:
            sql = "SELECT v.单号 FROM 试剂变动 v WHERE " + kRange + " GROUP BY v.单号";
            break;
    }
    return QueryRows<StockInTreeLeaf>(db, sql, range, [mode](const RowCursor& rs) {
        // Only supplier leaves carry a value, the supplier ID from column 1 with the name as text.
        // Other leaves carry their text and 0, and ListStockInLinesOfLeaf binds whichever one the
        // mode uses.
        return mode == BySupplier ? StockInTreeLeaf{rs.text(2), rs.integer(1)} : StockInTreeLeaf{rs.text(1), 0};
    });
}

RowsRead<StockInLine> ListStockInLinesOfLeaf(Database& db, int mode, const StockInTreeLeaf& leaf, int year, int month) {
    const QVariantList range = MovementMonthRange(year, month);
    switch (mode) {
        case BySupplier:
            // The leaf's value comes before the range because its placeholder precedes kRange.
            return Lines(db, "v.供应商ID = ? AND " + kRange, QVariantList{leaf.value} + range);
        case ByInvoice:
            return Lines(db, "v.发票号 = ? AND " + kRange, QVariantList{leaf.text} + range);
        case ByPlace:
            return Lines(db, "v.存放地点 = ? AND " + kRange, QVariantList{leaf.text} + range);
        default:
            // A document leaf ignores year and month and lists the whole document, even lines
            // booked in another month.
            return ListStockInSlipLines(db, leaf.text);
    }
}

RowsRead<StockInLine> ListStockInLinesOfNode(Database& db, int mode, int level, const StockInTreeLeaf& leaf, int year,
                                             int month) {
    // Level 4 is a leaf, 3 a month and 2 a year; any other level returns {} without querying.
    if (level == 4) return ListStockInLinesOfLeaf(db, mode, leaf, year, month);
    if (level == 3) return ListStockInLinesOfMonth(db, year, month);
    if (level == 2) return ListStockInLinesOfYear(db, year);
    return {};
}

QStringList StockInSlipHeaders() {
    // Twenty headers, in the order StockInGridRows fills each row. 序号 is the row's position
    // counted from 1, and the last two are the maker and movement IDs.
    return {"序号",   "入库日期", "试剂名称", "试剂规格", "批  号",   "有 效 期", "生产厂家",
            "数 量",  "单 价",    "单 位",    "金 额",    "存放地点", "操作者",   "组 别",
            "供应商", "批准文号", "入库单号", "发票号码", "厂家ID",   "变动ID"};
}

QList<QStringList> StockInGridRows(const QList<StockInLine>& lines) {
    QList<QStringList> texts;
    texts.reserve(lines.size());
    for (int i = 0; i < lines.size(); ++i) {
        const StockInLine& l = lines[i];
        // Invalid dates show as empty cells. Price and amount always get two decimals, while
        // quantity takes NumberText's form.
        texts.append({QString::number(i + 1),
                      l.date.isValid() ? DateText(l.date) : QString(),
                      l.reagentName,
                      l.packageSize,
                      l.batch,
                      l.expiry.isValid() ? DateText(l.expiry) : QString(),
                      l.manufacturer,
                      NumberText(l.quantity),
                      TwoDecimalText(l.price),
                      l.unit,
                      TwoDecimalText(l.amount),
                      l.place,
                      l.operatorName,
                      l.group,
                      l.supplier,
                      l.approval,
                      l.slipNumber,
                      l.invoice,
                      QString::number(l.manufacturerId),
                      QString::number(l.movementId)});
    }
    return texts;
}

QString StockInNodeCaption(int mode, int level, int year, int month, const QString& leafText,
                           const QList<StockInLine>& lines) {
    const QString yearText = QString::number(year) + "年";
    switch (level) {
        case 4: {
            static const char* const kinds[] = {"月入库单号〖", "月供应商〖", "月发票号〖", "月存放地点〖"};
            // The mode is clamped to 0–3 before the array is indexed, so an out-of-range mode
            // never reads past it.
            return yearText + QString::number(month) + QString::fromUtf8(kinds[qBound(0, mode, 3)]) + leafText + "〗" +
                   StockInNodeFigures(level, lines);
        }
        case 3:
            return yearText + QString::number(month) + "月" + StockInNodeFigures(level, lines);
        case 2:
            return yearText + StockInNodeFigures(level, lines);
        default:
            return QStringLiteral(" 请选择入库查询条件");
    }
}

QString StockInNodeFigures(int level, const QList<StockInLine>& lines) {
    if (level < 2) return {};
    // Leaf captions use a shorter count wording than year and month captions; the total comes from
    // StockInLinesTotal over the same lines.
    return "共有" + QString::number(lines.size()) +
           (level == 4 ? "条试剂信息,金额总计：￥" : "条试剂入库信息,金额总计：￥") +
           MoneyText(StockInLinesTotal(lines));
}

double StockInLinesTotal(const QList<StockInLine>& lines) {
    QList<double> amounts;
    amounts.reserve(lines.size());
    for (const StockInLine& l : lines) amounts.append(l.amount);
    return SumAsShown(amounts);
}

ValueRead<bool> CountMovementsOfStockIn(Database& db, qint64 movementId) {
    // Counts movements whose 入库ID points at this stock-in; any count of one or more reads as drawn
    // on. A read failure comes back in failure, so callers test ok() first.
    const ValueRead<QVariant> count =
        QueryValue(db, "SELECT count(入库ID) FROM 试剂变动 WHERE 入库ID = ?", {movementId}, 0);
    return {count.value.toDouble() > 1e-7, count.failure};
}

StockInOutcome CheckStockInUndo(Database& db, const QString& rights, const QString& userName, int dataRows,
                                qint64 movementId, const QString& reagentName) {
    // Right 10 is tested first. Next, an empty grid or no selected row is refused under
    // kTipTitleAscii, and only then is the database asked: a failed read refuses with flag 16, a
    // drawn-on batch with 48.
    if (!RightGranted(rights, 10, RightTest::RefusedOnZero))
        return Refusal(RightsRefusalText(userName, RightsRefusalEnding(QStringLiteral("撤消入库"))), 64, kTipTitle);
    if (dataRows < 1) return Refusal(QStringLiteral("目前没有可撤消的试剂入库记录!"), 64, kTipTitleAscii);
    if (movementId <= 0) return Refusal(QStringLiteral("请选择你要撤消入库的试剂记录!"), 64, kTipTitleAscii);
    const ValueRead<bool> drawnOn = CountMovementsOfStockIn(db, movementId);
    if (!drawnOn.ok()) return Refusal(drawnOn.failure, 16, kTipTitle);
    if (drawnOn.value) return Refusal(BatchInUseText(reagentName), 48, kTipTitle);
    return Passed();
}

StockInOutcome UndoStockIn(Database& db, qint64 movementId, const QString& reagentName) {
    // `otherwise` goes to WithDatabaseReason; only the zero-rows case below passes one.
    const auto failed = [&](const QString& otherwise = {}) {
        return Refusal(WithDatabaseReason("试剂名称为〖" + reagentName + "〗的入库记录撤消失败！", db, otherwise), 64,
                       kTipTitle);
    };
    Transaction tx(db);
    if (!tx.ok()) return failed();
    // Another workstation may have taken goods from the batch since the checks ran; a count
    // that cannot be read stops the undo as well.
    const ValueRead<bool> drawnOn = CountMovementsOfStockIn(db, movementId);
    if (!drawnOn.ok()) return failed();
    if (drawnOn.value) return Refusal(BatchInUseText(reagentName), 48, kTipTitle);
    // The 变动标志 test limits the delete to stock-in rows, so the ID of any other kind of movement
    // deletes nothing and fails just below.
    if (!db.execute("DELETE FROM 试剂变动 WHERE 变动ID = ? AND 变动标志 = '1'", {movementId})) return failed();
    // Undone elsewhere since the grid was filled.
    if (db.rowsAffected() != 1) return failed(QStringLiteral("这条入库记录已不存在"));
    // The stock batch is deleted by the ID it was written under, then the usage log is written,
    // then the commit runs, each step only if the one before succeeded.
    const bool done = db.execute("DELETE FROM 库存表 WHERE 入库ID = ?", {movementId}) &&
                      WriteUsageLog(db, kLogCategory, "撤消[" + reagentName + "]的入库记录") && tx.commit();
    if (!done) return failed();
    // Refusal only builds the outcome; ok is set afterwards, so the success message keeps flag 64
    // and kTipTitle.
    StockInOutcome out = Refusal("试剂名称为〖" + reagentName + "〗的入库记录已成功撤消！", 64, kTipTitle);
    out.ok = true;
    return out;
}
