/*
 * Builds and runs the stock query lists: batch lists over 库存表 joined to each batch's reagent, and
 * reagent lists over 试剂信息表 for zero stock and the two limit checks. A StockSelection picks a
 * ListQuery (condition, parameters, order and join) through BatchQuery or ReagentQuery.
 * StockListStatement, CountStockList and CountExpiryBatches then assemble that ListQuery into
 * listing or counting statements, so a count and its list share one condition. RunStockList checks
 * the query right, reads the rows, turns them into cells and words the caption through WordingOf.
 * The report checks at the end gate printing and exporting on a separate right and on whether the
 * grid holds data.
 */
#include "status/stock_lists.h"

#include <algorithm>

#include "admin/rights.h"
#include "data/date_text.h"
#include "data/number_text.h"
#include "platform/database.h"
#include "platform/query_rows.h"

namespace {

// RunStockList looks this right up in RightsTable at index kStockQueryRight - 1, so the table is
// read with 1-based right numbers.
constexpr int kStockQueryRight = 16;

// Batches with their reagent; the merchants' names joined on their keys (at most one
// row each, so the joins never change a count).
const QString kBatchFrom = QStringLiteral(" FROM 库存表 k JOIN 试剂信息表 r ON r.试剂ID = k.试剂ID");
const QString kBatchSelect = QStringLiteral(
    "SELECT k.入库ID, k.试剂ID, r.试剂名称, r.规格, k.批号, k.有效期, m.名称, r.组别, k.数量, k.单价, r.单位, "
    "k.存放地点, r.批准文号, s.名称");
// The LEFT joins keep a batch whose manufacturer or supplier key matches nothing.
const QString kBatchNames =
    QStringLiteral(" LEFT JOIN 厂商 m ON m.厂商ID = r.厂商ID LEFT JOIN 供应商 s ON s.供应商ID = k.供应商ID");

// A reagent's stock: the sum over its batches; reagents without batches take no part.
const QString kSummedStock =
    QStringLiteral(" JOIN (SELECT 试剂ID, SUM(数量) AS 新数量 FROM 库存表 GROUP BY 试剂ID) b ON b.试剂ID = r.试剂ID");

struct ListQuery {
    // join defaults to empty; batch queries never set it, because kBatchFrom already joins r.
    ListQuery(const QString& where, const QVariantList& params, const QString& order, const QString& join = QString())
        : where(where), params(params), order(order), join(join) {}
    QString where;  // conditions after WHERE
    QVariantList params;
    QString order;  // ORDER BY list
    QString join;   // reagent lists: what joins 试剂信息表 r before the WHERE
};

// today and reminderDays matter only for the two expiry kinds. Group and Place bind s.text,
// Reagent and Supplier bind s.value, and All, like any kind without its own case, lists every
// batch in pinyin, expiry and ID order.
ListQuery BatchQuery(const StockSelection& s, const QDate& today, int reminderDays) {
    const QString byPinyin = QStringLiteral("r.拼音代码, k.有效期, k.入库ID");
    const QString byName = QStringLiteral("r.试剂名称, k.入库ID");
    switch (s.kind) {
        case StockListKind::NearExpiry: {
            const ExpiryCondition c = NearExpiryCondition(QStringLiteral("k.有效期"), today, reminderDays);
            return {c.sql, c.params, byPinyin};
        }
        case StockListKind::Expired: {
            const ExpiryCondition c = ExpiredCondition(QStringLiteral("k.有效期"), today);
            return {c.sql, c.params, QStringLiteral("k.入库ID")};
        }
        case StockListKind::Reagent:
            return {QStringLiteral("k.试剂ID = ?"), {s.value}, QStringLiteral("k.入库ID")};
        case StockListKind::Group:
            return {QStringLiteral("r.组别 = ?"), {s.text}, byName};
        case StockListKind::Place:
            return {QStringLiteral("k.存放地点 = ?"), {s.text}, byName};
        case StockListKind::Supplier:
            return {QStringLiteral("k.供应商ID = ?"), {s.value}, byName};
        case StockListKind::Manufacturer:  // the reagent keeps its manufacturer's ID as text
            return {QStringLiteral("r.厂商ID = ?"), {QString::number(s.value)}, byName};
        default:
            return {QStringLiteral("1 = 1"), {}, byPinyin};
    }
}

// The reagent lists, on 试剂信息表 r.
ListQuery ReagentQuery(StockListKind kind) {
    // Every reagent list is ordered by 试剂ID.
    const QString byId = QStringLiteral("r.试剂ID");
    switch (kind) {
        // The limit checks compare a reagent's summed stock through kSummedStock, unlike the
        // overview's limit figures, which compare single batches. A reagent without batches has no
        // b row, so it appears in neither limit list.
        case StockListKind::BelowLowerLimit:
            return {QStringLiteral("b.新数量 < r.下限"), {}, byId, kSummedStock};
        case StockListKind::AboveUpperLimit:
            return {QStringLiteral("b.新数量 > r.上限"), {}, byId, kSummedStock};
        default:  // zero stock: an in-use reagent without any batch
            return {QStringLiteral("NOT EXISTS (SELECT 1 FROM 库存表 k WHERE k.试剂ID = r.试剂ID) AND r.停用 = '1'"),
                    {},
                    byId};
    }
}

// A NULL column becomes empty text instead of 0.
QString OptionalNumber(const QVariant& value) { return value.isNull() ? QString() : NumberText(StoredNumber(value)); }

// What each list is called, how its caption reads and how it is coloured.
struct ListWording {
    QString condition;
    QString captionHead;  // before the count
    QString captionTail;  // after the count (reagent lists) or before the total (batch lists)
    // Chooses MoneyText (when true) or TwoDecimalText for the batch total in the caption.
    bool separators = true;
    StockListTint tint = StockListTint::ByExpiry;
};

// Reagent lists' tails end the caption after the count, with no total. Kinds that carry a name put
// s.text into both the condition and the caption. The final return gives empty wording for any
// kind that no case names.
ListWording WordingOf(const StockSelection& s) {
    const QString amount = QStringLiteral("条库存记录,合计金额：￥");
    const QString t = s.text;
    switch (s.kind) {
        case StockListKind::All:
            return {"全部库存试剂", "  〖全部库存〗试剂共有", amount};
        case StockListKind::ZeroStock:
            return {"零库存试剂", "  〖零库存试剂〗共有", "条库存记录。", true, StockListTint::None};
        case StockListKind::NearExpiry:
            return {"将过期试剂", "  〖将要过期〗的试剂共有", amount, true, StockListTint::AllBlue};
        case StockListKind::Expired:
            return {"已过期试剂", "  〖已经过期〗的试剂共有", amount, true, StockListTint::AllRed};
        case StockListKind::BelowLowerLimit:
            return {"超下限试剂", "  〖低于库存下限的试剂〗共有", "条库存记录。", true, StockListTint::AllRed};
        case StockListKind::AboveUpperLimit:
            return {"超上限试剂", "  〖高于库存上限的试剂〗共有", "条库存记录.", true, StockListTint::AllRed};
        case StockListKind::Reagent:
            return {"〖试剂名称〗" + t, "  〖" + t + "〗共有", amount};
        case StockListKind::Group:
            return {"〖试剂组别〗" + t, "  〖" + t + "〗试剂共有", amount, false};
        case StockListKind::Place:
            return {"〖存放地点〗" + t, "  〖" + t + "〗还有", amount, false};
        case StockListKind::Supplier:
            return {"〖供应商〗" + t, "  由〖" + t + "〗供应的试剂共有", amount};
        case StockListKind::Manufacturer:
            return {"〖生产厂家〗" + t, "  由〖" + t + "〗生产的试剂共有", amount, false};
    }
    return {};
}

}  // namespace

// Batch lists have fourteen headers, one for each cell StockBatchCells makes. Reagent lists have
// eight, and the last one matches StockReagentCells' choice: the lower limit, the upper limit, or
// the approval number for zero stock.
QStringList StockListHeaders(StockListKind kind) {
    if (!IsReagentList(kind))
        return {"序号", "试剂名称", "规格", "批  号", "有效期",   "生产厂家", "组别",
                "数量", "单价",     "单位", "金额",   "存放地点", "批准文号", "供应商"};
    if (kind == StockListKind::ZeroStock)
        return {"序号", "试剂名称", "试剂规格", "生产厂家", "数量", "单位", "组别", "批准文号"};
    return {"序号",     "试剂名称", "试剂规格", "生产厂家",
            "库存数量", "单位",     "组别",     kind == StockListKind::BelowLowerLimit ? "报警下限值" : "报警上限值"};
}

bool IsReagentList(StockListKind kind) {
    return kind == StockListKind::ZeroStock || kind == StockListKind::BelowLowerLimit ||
           kind == StockListKind::AboveUpperLimit;
}

StockSql StockListStatement(const StockSelection& selection, const QDate& today, int reminderDays) {
    if (IsReagentList(selection.kind)) {
        const ListQuery q = ReagentQuery(selection.kind);
        // Zero stock selects NULL as its stock, since there is no batch to sum; ListStockReagents
        // shows "0" instead of reading it.
        const QString stock =
            selection.kind == StockListKind::ZeroStock ? QStringLiteral("NULL") : QStringLiteral("b.新数量");
        // The limits come last, in columns 9 and 10, for every reagent list, whichever of them the
        // cells end up using.
        return {"SELECT r.试剂ID, r.试剂名称, r.规格, m.名称, " + stock +
                    ", r.单位, r.组别, r.批准文号, r.下限, r.上限 FROM 试剂信息表 r" + q.join +
                    " LEFT JOIN 厂商 m ON m.厂商ID = r.厂商ID WHERE " + q.where + " ORDER BY " + q.order,
                q.params};
    }
    const ListQuery q = BatchQuery(selection, today, reminderDays);
    return {kBatchSelect + kBatchFrom + kBatchNames + " WHERE " + q.where + " ORDER BY " + q.order, q.params};
}

RowsRead<StockBatchRow> ListStockBatches(Database& db, const StockSelection& selection, const QDate& today,
                                         int reminderDays) {
    const StockSql statement = StockListStatement(selection, today, reminderDays);
    return QueryRows<StockBatchRow>(db, statement.sql, statement.params, [](const RowCursor& rs) {
        StockBatchRow r;
        // Positions follow kBatchSelect: 1 is k.入库ID and 2 is k.试剂ID.
        r.stockId = rs.integer(1);
        r.reagentId = rs.integer(2);
        r.reagentName = rs.text(3);
        r.packageSize = rs.text(4);
        r.batch = rs.text(5);
        r.expiry = StoredDate(rs.value(6));
        r.manufacturer = rs.text(7);
        r.group = rs.text(8);
        r.quantity = rs.number(9);
        r.price = rs.number(10);
        r.unit = rs.text(11);
        r.place = rs.text(12);
        r.approval = rs.text(13);
        r.supplier = rs.text(14);
        return r;
    });
}

RowsRead<StockReagentRow> ListStockReagents(Database& db, StockListKind kind) {
    const bool zero = kind == StockListKind::ZeroStock;
    // ReagentQuery takes no date or window, so a null QDate and 0 are passed and go unused.
    const StockSql statement = StockListStatement({kind}, QDate(), 0);
    return QueryRows<StockReagentRow>(db, statement.sql, statement.params, [zero](const RowCursor& rs) {
        StockReagentRow r;
        r.reagentId = rs.integer(1);
        r.name = rs.text(2);
        r.packageSize = rs.text(3);
        r.manufacturer = rs.text(4);
        // Zero stock always shows "0", whatever the selected NULL column holds.
        r.stock = zero ? QStringLiteral("0") : OptionalNumber(rs.value(5));
        r.unit = rs.text(6);
        r.group = rs.text(7);
        r.approval = rs.text(8);
        r.lowerLimit = OptionalNumber(rs.value(9));
        r.upperLimit = OptionalNumber(rs.value(10));
        return r;
    });
}

// A count uses the same condition and join as its list, but without the merchant LEFT joins and
// the ORDER BY; the one-row-per-key rule means leaving those joins out cannot change the number.
ValueRead<int> CountStockList(Database& db, const StockSelection& selection, const QDate& today, int reminderDays) {
    QString sql;
    QVariantList params;
    if (IsReagentList(selection.kind)) {
        const ListQuery q = ReagentQuery(selection.kind);
        sql = "SELECT count(*) FROM 试剂信息表 r" + q.join + " WHERE " + q.where;
        params = q.params;
    } else {
        const ListQuery q = BatchQuery(selection, today, reminderDays);
        sql = "SELECT count(*)" + kBatchFrom + " WHERE " + q.where;
        params = q.params;
    }
    const ValueRead<QVariant> count = QueryValue(db, sql, params, 0);
    // The failure travels next to the count, and callers such as CountOverviewWarnings check it
    // before using the number.
    return {count.value.toInt(), count.failure};
}

// Counts over 库存表 alone, without kBatchFrom's reagent join, so batches whose reagent the catalogue
// lacks are counted too, matching the overview's expiry figures. This is meant for Expired and
// NearExpiry, whose conditions touch nothing but k.有效期.
ValueRead<int> CountExpiryBatches(Database& db, StockListKind kind, const QDate& today, int reminderDays) {
    const ListQuery q = BatchQuery(StockSelection(kind), today, reminderDays);  // on k.有效期 alone
    const ValueRead<QVariant> count = QueryValue(db, "SELECT count(*) FROM 库存表 k WHERE " + q.where, q.params, 0);
    return {count.value.toInt(), count.failure};
}

const QList<StockCategory>& StockCategories() {
    // Built once on first use; the list order is the order in which the categories are offered.
    static const QList<StockCategory> categories = {
        {QStringLiteral("按试剂名称查询"), StockListKind::Reagent},
        {QStringLiteral("按试剂组别查询"), StockListKind::Group},
        {QStringLiteral("按存放地点查询"), StockListKind::Place},
        {QStringLiteral("按供应商查询"), StockListKind::Supplier},
        {QStringLiteral("按生产厂家查询"), StockListKind::Manufacturer},
    };
    return categories;
}

// Each child is a caption and a key. Place rows carry 0 as their key, since a place is selected by
// its text. Reagent children include only reagents with at least one batch, and any kind outside
// the five categories gives an empty result.
RowsRead<StockTreeChild> ListStockTreeChildren(Database& db, StockListKind category) {
    QString sql;
    switch (category) {
        case StockListKind::Reagent:
            sql = QStringLiteral(
                "SELECT 试剂名称, 试剂ID FROM 试剂信息表 WHERE 试剂ID IN (SELECT 试剂ID FROM 库存表) "
                "ORDER BY 试剂名称, 试剂ID");
            break;
        case StockListKind::Group:
            sql =
                QStringLiteral("SELECT 内容, 试剂基础设置ID FROM 试剂基础设置 WHERE FID = '3' ORDER BY 试剂基础设置ID");
            break;
        case StockListKind::Place:
            sql = QStringLiteral("SELECT 存放地点, 0 FROM 库存表 GROUP BY 存放地点");
            break;
        case StockListKind::Supplier:
            sql = QStringLiteral("SELECT 名称, 供应商ID FROM 供应商 ORDER BY 拼音代码, 供应商ID");
            break;
        case StockListKind::Manufacturer:
            sql = QStringLiteral("SELECT 名称, 厂商ID FROM 厂商 ORDER BY 拼音代码, 厂商ID");
            break;
        default:
            return {};
    }
    return QueryRows<StockTreeChild>(db, sql, {}, [](const RowCursor& rs) {
        return StockTreeChild{rs.text(1), rs.integer(2)};
    });
}

QStringList StockBatchCells(const StockBatchRow& r, int number) {
    return {QString::number(number),
            r.reagentName,
            r.packageSize,
            r.batch,
            r.expiry.isValid() ? DateText(r.expiry) : QString(),
            r.manufacturer,
            r.group,
            NumberText(r.quantity),
            TwoDecimalText(r.price),
            r.unit,
            TwoDecimalText(StockBatchAmount(r)),
            r.place,
            r.approval,
            r.supplier};
}

QStringList StockReagentCells(const StockReagentRow& r, int number, StockListKind kind) {
    // The limit lists end with the matching limit, and any other kind ends with the approval
    // number, matching StockListHeaders.
    const QString last = kind == StockListKind::BelowLowerLimit   ? r.lowerLimit
                         : kind == StockListKind::AboveUpperLimit ? r.upperLimit
                                                                  : r.approval;
    return {QString::number(number), r.name, r.packageSize, r.manufacturer, r.stock, r.unit, r.group, last};
}

// An unrounded product; StockBatchCells and the caption format it when shown.
double StockBatchAmount(const StockBatchRow& row) { return row.price * row.quantity; }

double StockBatchTotal(const QList<StockBatchRow>& rows) {
    // The amounts are collected in row order and summed in one call to SumAsShown.
    QList<double> amounts;
    amounts.reserve(rows.size());
    for (const StockBatchRow& r : rows) amounts.append(StockBatchAmount(r));
    return SumAsShown(amounts);
}

// A refused right returns ok false with only a message and a title. A failed read returns ok true
// with failure set, the wording and headers filled in, and no rows.
StockListOutcome RunStockList(Database& db, const StockSelection& selection, const StockListContext& context) {
    StockListOutcome out;
    const bool reagentList = IsReagentList(selection.kind);
    if (!RightGranted(context.rights, kStockQueryRight, RightsTable().at(kStockQueryRight - 1).test)) {
        // The refusal names 库存查询 only for the two limit lists; every other list, zero stock
        // included, says 使用本功能.
        const bool limitList = reagentList && selection.kind != StockListKind::ZeroStock;
        out.message = RightsRefusalText(
            context.userName,
            RightsRefusalEnding(limitList ? QStringLiteral("库存查询") : QStringLiteral("使用本功能")));
        out.title = QStringLiteral("朔禾软件友情提示：");
        return out;
    }
    const ListWording wording = WordingOf(selection);
    out.ok = true;
    out.condition = wording.condition;
    out.mode = reagentList ? kReagentListMode : kBatchListMode;
    out.tint = wording.tint;
    out.headers = StockListHeaders(selection.kind);
    if (reagentList) {
        const RowsRead<StockReagentRow> reagents = ListStockReagents(db, selection.kind);
        if (!reagents.ok()) {
            out.failure = reagents.failure;
            return out;
        }
        out.rows.reserve(reagents.size());
        // Row numbers start at 1.
        for (int i = 0; i < reagents.size(); ++i)
            out.rows.append(StockReagentCells(reagents[i], i + 1, selection.kind));
        // For example, three zero-stock reagents give "3条库存记录。", with no amount.
        out.captionFigures = QString::number(reagents.size()) + wording.captionTail;
        out.caption = wording.captionHead + out.captionFigures;
        return out;
    }
    const RowsRead<StockBatchRow> batches = ListStockBatches(db, selection, context.today, context.reminderDays);
    if (!batches.ok()) {
        out.failure = batches.failure;
        return out;
    }
    out.rows.reserve(batches.size());
    out.expiries.reserve(batches.size());
    out.amounts.reserve(batches.size());
    for (int i = 0; i < batches.size(); ++i) {
        out.rows.append(StockBatchCells(batches[i], i + 1));
        out.expiries.append(batches[i].expiry);
        out.amounts.append(StockBatchAmount(batches[i]));
    }
    const double total = StockBatchTotal(batches);
    // Group, Place and Manufacturer lists set separators to false and show the total through
    // TwoDecimalText.
    out.captionFigures = QString::number(batches.size()) + wording.captionTail +
                         (wording.separators ? MoneyText(total) : TwoDecimalText(total));
    out.caption = wording.captionHead + out.captionFigures;
    return out;
}

namespace {

constexpr int kReportRight = 26;

StockReportCheck CheckStockReport(const QString& rights, const QString& userName, int gridRows, const QString& what,
                                  const QString& emptyMessage, int emptyFlags, const QString& emptyTitle) {
    // The right is checked before the grid, so a user without it is refused even when the grid is
    // empty.
    if (!RightGranted(rights, kReportRight, RightTest::RefusedOnZero))
        return {false, RightsRefusalText(userName, RightsRefusalEnding(what)), 64,
                QStringLiteral("朔禾软件友情提示：")};
    // A grid with fewer than two rows counts as empty; the flag and title values are passed
    // through unchanged.
    if (gridRows < 2) return {false, emptyMessage, emptyFlags, emptyTitle};
    // When both tests pass, the default-built check is returned.
    return {};
}

}  // namespace

// Printing and exporting differ only in their wording, flags and title.
StockReportCheck CheckStockReportPrint(const QString& rights, const QString& userName, int gridRows) {
    return CheckStockReport(rights, userName, gridRows, QStringLiteral("打印库存报表"),
                            QStringLiteral("目前还没有可打印的试剂库存报表信息！"), 48,
                            QStringLiteral("朔禾软件友情提示："));
}

StockReportCheck CheckStockReportExport(const QString& rights, const QString& userName, int gridRows) {
    return CheckStockReport(rights, userName, gridRows, QStringLiteral("导出查询报表"),
                            QStringLiteral("表格中没有可导出的库存查询数据!"), 64, QStringLiteral("朔禾软件友情提示:"));
}
