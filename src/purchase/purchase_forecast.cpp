/*
 * Builds purchase proposals from each reagent's movement history, and serves the generator
 * window's lists, right check and per-reagent tips. A ForecastRequest becomes one or two reagent
 * conditions (GeneratorConditions, SourceCondition), each condition becomes one statement
 * (ForecastLinesSql), and GenerateForecastOrder reads each statement's rows into numbered lines.
 * Each line's quantity comes from PlannedQuantity then ForecastQuantity. ForecastCandidates runs
 * the same conditions but returns only reagent IDs. OrderReagentUsageTips works alone, turning one
 * reagent's non-stock-in movements and stock into display texts.
 */
#include "purchase/purchase_forecast.h"

#include <QVariantList>
#include <algorithm>
#include <cmath>

#include "admin/rights.h"
#include "app/globals.h"
#include "data/date_text.h"
#include "data/number_text.h"
#include "platform/database.h"
#include "platform/query_rows.h"
#include "purchase/purchase_figures.h"

namespace {

constexpr double kTolerance = 1e-7;

// The reagents a generator takes, as a condition on 试剂信息表 r with its bound values.
struct ReagentCondition {
    QString sql;
    QVariantList params;
};

// The `?` marks are filled in the order the parts are appended, so `c.params` must be pushed in
// that same order.
ReagentCondition SourceCondition(const ForecastRequest& request, bool zeroStock) {
    ReagentCondition c;
    QStringList parts;
    // Supplier mode's all-reagents list keeps stopped reagents that moved with the supplier.
    const bool supplierAll =
        request.kind == OrderSourceKind::Supplier && request.generator == ForecastGenerator::AllReagents;
    if (!supplierAll) parts << QStringLiteral("r.停用 = '1'");
    if (request.kind == OrderSourceKind::Group) {
        parts << QStringLiteral("r.组别 = ?");
        c.params << request.source.name;
    } else if (request.kind == OrderSourceKind::CustomModule) {
        parts << QStringLiteral("r.试剂ID IN (SELECT 试剂ID FROM 关联 WHERE 模块ID = ?)");
        c.params << request.source.id;
    }
    if (request.generator != ForecastGenerator::AllReagents) {
        // A reagent without stock rows has no summed stock, so it is never below its limit.
        parts << (zeroStock ? QStringLiteral("NOT EXISTS (SELECT 1 FROM 库存表 k WHERE k.试剂ID = r.试剂ID)")
                            : QStringLiteral("(SELECT sum(k.数量) FROM 库存表 k WHERE k.试剂ID = r.试剂ID) < r.下限"));
    }
    // The look-back window runs from `lookBackDays` before `today` up to `today`, both ends
    // included by BETWEEN.
    const QDate from = request.today.addDays(-request.lookBackDays);
    if (request.kind == OrderSourceKind::Supplier) {
        // The supplier's movements are read once: asked per reagent, every reagent of the
        // catalogue would walk all of them, half a minute on a large file.
        parts << QStringLiteral(
            "r.试剂ID IN (SELECT m.试剂ID FROM 试剂变动 m WHERE m.供应商ID = ? AND m.登记日期 BETWEEN ? AND ?)");
        c.params << request.source.id;
    } else {
        parts << QStringLiteral(
            "EXISTS (SELECT 1 FROM 试剂变动 m WHERE m.试剂ID = r.试剂ID AND m.登记日期 BETWEEN ? AND ?)");
    }
    // The dates go last because the movement clause is always the last part, and its date marks
    // come after the supplier mark.
    c.params << IsoDate(from) << IsoDate(request.today);
    c.sql = parts.join(QStringLiteral(" AND "));
    return c;
}

// The candidate lists of a generator, in the order their lines come.
QList<ReagentCondition> GeneratorConditions(const ForecastRequest& request) {
    switch (request.generator) {
        case ForecastGenerator::ZeroStock:
            return {SourceCondition(request, true)};
        case ForecastGenerator::BelowLimit:
            return {SourceCondition(request, false)};
        case ForecastGenerator::ZeroOrBelowLimit:
            // The two lists cannot overlap: a reagent with no stock rows has a NULL sum, which
            // fails the below-limit test, so the zero-stock lines come first and no reagent
            // repeats.
            return {SourceCondition(request, true), SourceCondition(request, false)};
        case ForecastGenerator::AllReagents:
            break;
    }
    // AllReagents adds no stock clause, so `zeroStock` is ignored here; a value outside the switch
    // also ends up here.
    return {SourceCondition(request, false)};
}

// One row per candidate: catalogue texts, the first and last stock-out, the stock-outs and
// write-offs between them, the stock, the newest stock-in price and the newest supplier.
QString ForecastLinesSql(const QString& condition, bool withSupplier) {
    // Column positions are fixed: 1–6 catalogue, 7 first stock-out, 8 last stock-out, 9
    // consumption, 10 stock, 11 price, 12–13 supplier. `NULL, NULL` keeps 12–13 in place when the
    // supplier is not read. Consumption counts stock-outs and write-offs only between the first
    // and last stock-out date; total() gives 0 instead of NULL when none match.
    return "SELECT " + kReagentLineColumns +
           ", d.首次, d.末次, "
           "(SELECT total(c.数量) FROM 试剂变动 c WHERE c.变动标志 IN ('2', '3') AND c.试剂ID = r.试剂ID "
           "AND c.登记日期 BETWEEN d.首次 AND d.末次), "
           "(SELECT total(k.数量) FROM 库存表 k WHERE k.试剂ID = r.试剂ID), " +
           kNewestStockInPriceSql + ", " + (withSupplier ? "g.供应商ID, g.名称" : "NULL, NULL") +
           " FROM (SELECT r.试剂ID, "
           "(SELECT min(o.登记日期) FROM 试剂变动 o WHERE o.试剂ID = r.试剂ID AND o.变动标志 = '2') AS 首次, "
           "(SELECT max(o.登记日期) FROM 试剂变动 o WHERE o.试剂ID = r.试剂ID AND o.变动标志 = '2') AS 末次" +
           (withSupplier ? ", " + NewestSupplierIdSql() + " AS 新供应商" : QString()) + " FROM 试剂信息表 r WHERE " +
           condition + ") AS d JOIN 试剂信息表 r ON r.试剂ID = d.试剂ID LEFT JOIN 厂商 f ON f.厂商ID = r.厂商ID" +
           (withSupplier ? " LEFT JOIN 供应商 g ON g.供应商ID = d.新供应商" : QString()) + " ORDER BY r.试剂ID";
}

// Kept separate so the proposal can carry the total text alone in `captionFigures` as well as
// inside the full caption.
QString ForecastCaptionFigures(double total) { return "共计:" + MoneyText(total); }

QString ForecastCaption(const ForecastRequest& request, double total) {
    const QString days = QString::number(request.cycleDays);
    if (request.kind == OrderSourceKind::Supplier)
        return " 在未来〖" + days + "〗天内应向〖" + request.source.name + "〗采购如下," +
               ForecastCaptionFigures(total);
    return " 在未来〖" + days + "〗天内〖" + request.source.name + "〗应采购如下," + ForecastCaptionFigures(total);
}

// "-1.#IND" for 0 / 0 and "1.#INF" for a division by zero, as the tips pane's help explains.
// A proposal whose lines could not all be read: none of them, no total, and the failure.
PurchaseProposal UnreadProposal(const Database& db) {
    PurchaseProposal proposal;
    proposal.failure = ReadFailureMessage(db);
    return proposal;
}

// Tips whose figures could not be read: none of them, and the failure.
ReagentUsageTips UnreadTips(const QString& failure) {
    ReagentUsageTips tips;
    tips.failure = failure;
    return tips;
}

// Negative infinity is given its own "-1.#INF" text; finite values use the ordinary number text.
QString TipNumberText(double value) {
    if (std::isnan(value)) return QStringLiteral("-1.#IND");
    if (std::isinf(value)) return value > 0 ? QStringLiteral("1.#INF") : QStringLiteral("-1.#INF");
    return NumberText(value);
}

}  // namespace

QString OrderSourceRootText(OrderSourceKind kind) {
    switch (kind) {
        case OrderSourceKind::Supplier:
            return QStringLiteral("按供应商生成采购订单");
        case OrderSourceKind::Group:
            return QStringLiteral("按科室组别生成采购订单");
        case OrderSourceKind::CustomModule:
            return QStringLiteral("按自定义模块生成订单");
        case OrderSourceKind::HeadcountModule:
            break;
    }
    // HeadcountModule, and any value the switch does not list, gets this text.
    return QStringLiteral("按体检人数生成订单");
}

RowsRead<OrderSource> OrderSources(Database& db, OrderSourceKind kind) {
    QString sql;
    QVariantList params;
    switch (kind) {
        case OrderSourceKind::Supplier:
            sql = QStringLiteral("SELECT 名称, 供应商ID FROM 供应商 WHERE 停用 = '使用中'");
            break;
        case OrderSourceKind::Group:
            // Groups have no ID of their own, so each is listed with 0 and picked out later by its
            // name.
            sql = QStringLiteral("SELECT 组别, 0 FROM 试剂信息表 GROUP BY 组别");
            break;
        case OrderSourceKind::CustomModule:
        case OrderSourceKind::HeadcountModule:
            sql = QStringLiteral("SELECT 名称, ID FROM 模块名称 WHERE 模块类型 = ?");
            params = {kind == OrderSourceKind::CustomModule ? QStringLiteral("自定义") : QStringLiteral("按体检")};
            break;
    }
    return QueryRows<OrderSource>(db, sql, params, [](const RowCursor& rs) {
        return OrderSource{rs.text(1), rs.integer(2)};
    });
}

// Built once on first call; the returned reference stays valid for the program's life.
const QList<PurchaseCycle>& PurchaseCycles() {
    static const QList<PurchaseCycle> cycles = {
        {QStringLiteral("半个月采购一次(15天)"), 15},   {QStringLiteral("一个月采购一次(30天)"), 30},
        {QStringLiteral("二个月采购一次(60天)"), 60},   {QStringLiteral("三个月采购一次(90天)"), 90},
        {QStringLiteral("四个月采购一次(120天)"), 120}, {QStringLiteral("半年采购一次(180天)"), 180},
    };
    return cycles;
}

PurchaseOutcome CheckGeneratorRight(const QString& rights, const QString& userName) {
    PurchaseOutcome out;
    // Only `ok` is set when the right is granted; message, flags and title are filled only for a
    // refusal.
    out.ok = RightGranted(rights, 9, RightTest::RefusedOnZero);
    if (!out.ok) {
        out.message = RightsRefusalText(userName, RightsRefusalEnding(QStringLiteral("使用本功能")));
        out.flags = 64;
        out.title = kTipTitle;
    }
    return out;
}

// IDs from each condition come in ascending order and are appended one list after the other. The
// first failed query is returned as it is, dropping IDs already read.
RowsRead<qint64> ForecastCandidates(Database& db, const ForecastRequest& request) {
    RowsRead<qint64> ids;
    for (const ReagentCondition& c : GeneratorConditions(request)) {
        const RowsRead<qint64> part =
            QueryRows<qint64>(db, "SELECT r.试剂ID FROM 试剂信息表 r WHERE " + c.sql + " ORDER BY r.试剂ID", c.params,
                              [](const RowCursor& rs) { return rs.integer(1); });
        if (!part.ok()) return part;
        ids.rows += part.rows;
    }
    return ids;
}

// Rate of use over the span, scaled to one cycle. Example: 7 used over 20 days with a 30-day cycle
// gives 10.5, which becomes 10. A span of 0 (one stock-out day, or no dates) gives 0. Negative use
// clamps to 0, and WholePart lets 2.9999999999999 count as 3.
qint64 PlannedQuantity(double consumption, qint64 spanDays, int cycleDays) {
    if (spanDays <= 0) return 0;
    const double planned = consumption / double(spanDays) * cycleDays;
    if (!std::isfinite(planned)) return 0;
    return qint64(WholePart(std::clamp(planned, 0.0, kLargestAmount)));
}

// Examples: planned 10 with stock 4 orders trunc(10 + 1 − 4) = 7; stock 3.5 orders trunc(7.5) = 7;
// stock 12 orders 0. An empty stock with planned 0 still orders 1, and with planned 5 orders 6.
double ForecastQuantity(qint64 planned, double stock) {
    const double p = double(planned);
    if (std::fabs(stock) <= kTolerance && p < 1) return 1;
    if (p - stock < -kTolerance) return 0;
    if (p - stock > kTolerance) return std::clamp(std::trunc(p + 1 - stock), 0.0, kLargestAmount);
    // Stock that just covers the cycle orders a whole cycle's use again.
    return p;
}

QList<ForecastStatement> ForecastStatements(const ForecastRequest& request) {
    QList<ForecastStatement> out;
    for (const ReagentCondition& c : GeneratorConditions(request))
        out.append({ForecastLinesSql(c.sql, request.kind != OrderSourceKind::Supplier), c.params});
    return out;
}

PurchaseProposal GenerateForecastOrder(Database& db, const ForecastRequest& request) {
    PurchaseProposal proposal;
    const bool single =
        request.generator == ForecastGenerator::ZeroStock || request.generator == ForecastGenerator::ZeroOrBelowLimit;
    const bool supplierMode = request.kind == OrderSourceKind::Supplier;
    for (const ForecastStatement& statement : ForecastStatements(request)) {
        Recordset rs = db.query(statement.sql, statement.params);
        // A failed statement discards every line already read, including those of an earlier
        // statement.
        if (!rs.ok()) return UnreadProposal(db);
        for (rs.moveFirst(); !rs.atEnd(); rs.moveNext()) {
            PurchaseLine line;
            // Numbering runs on across both statements of ZeroOrBelowLimit, starting at 1.
            line.number = int(proposal.lines.size()) + 1;
            ReadReagentLineColumns(rs, &line);
            const QDate first = StoredDate(rs.value(7));
            const QDate last = StoredDate(rs.value(8));
            // Missing stock-out dates give a span of 0, so the planned use is 0. Such a line then
            // orders 1 if its stock is about zero and nothing if stock remains.
            const qint64 span = first.isValid() && last.isValid() ? first.daysTo(last) : 0;
            const float consumption = float(rs.number(9));
            line.stockSingle = single;
            line.stock = single ? double(float(rs.number(10))) : rs.number(10);
            line.price = rs.price(11);
            if (supplierMode) {
                line.supplierId = request.source.id;
                line.supplierName = request.source.name;
            } else {
                line.supplierId = rs.integer(12);
                line.supplierName = rs.text(13);
            }
            line.quantity = ForecastQuantity(PlannedQuantity(consumption, span, request.cycleDays), line.stock);
            line.amount = line.price * line.quantity;
            proposal.lines.append(line);
        }
    }
    // `outcome.ok` is set only here, once every statement has been read.
    proposal.outcome.ok = true;
    proposal.total = PurchaseLinesTotal(proposal.lines);
    proposal.caption = ForecastCaption(request, proposal.total);
    proposal.captionFigures = ForecastCaptionFigures(proposal.total);
    return proposal;
}

ReagentUsageTips OrderReagentUsageTips(Database& db, qint64 reagentId, const QString& reagentName) {
    ReagentUsageTips tips;
    Recordset use = db.query(
        QStringLiteral("SELECT min(登记日期), max(登记日期), total(数量), sum_as_shown(数量 * 单价) FROM 试剂变动 "
                       "WHERE 试剂ID = ? AND 变动标志 <> '1'"),
        {reagentId});
    // Stock-in movements are left out, so these figures cover stock-outs and write-offs.
    if (!use.ok()) return UnreadTips(ReadFailureMessage(db));
    // No use at all reads as the earliest date of the date type.
    const QDate noDate(100, 1, 1);
    QDate first = StoredDate(use.value(1)), last = StoredDate(use.value(2));
    if (!first.isValid()) first = noDate;
    if (!last.isValid()) last = noDate;
    const double used = use.number(3), money = use.number(4);
    Recordset reagent = db.query(QStringLiteral("SELECT 单位, 测试 FROM 试剂信息表 WHERE 试剂ID = ?"), {reagentId});
    if (!reagent.ok()) return UnreadTips(ReadFailureMessage(db));
    const QString unit = reagent.text(1);
    const qint64 tests = reagent.integer(2);
    const ValueRead<QVariant> stocked =
        QueryValue(db, QStringLiteral("SELECT sum(数量) FROM 库存表 WHERE 试剂ID = ?"), {reagentId}, QVariant());
    if (!stocked.ok()) return UnreadTips(stocked.failure);
    const QVariant& stock = stocked.value;
    // With no use, both dates are `noDate` and `days` is 0. `average` becomes 0/0, which shows as
    // "-1.#IND"; use recorded on a single day gives a division by zero, which shows as "1.#INF".
    // Example: 60 used over 180 days gives 60 / 180 × 30 = 10 a month.
    const double days = double(first.daysTo(last));
    const double average = used / days * 30;
    // With nothing used this is also 0/0, so both the average price and the monthly money show
    // "-1.#IND".
    const double averagePrice = money / used;

    tips.name = "试剂名称：" + reagentName;
    tips.firstUse = "启用时间：" + DateText(first);
    tips.totalUsed = "使用总量：" + NumberText(used) + unit + "[含出库与报损]";
    tips.totalMoney = "金额总计：￥" + MoneyText(money);
    tips.monthlyUse = "月均用量：" + TipNumberText(RoundHalfAway(average, 1)) + unit;
    tips.averagePrice = "试剂均价：" + TipNumberText(RoundHalfAway(averagePrice, 2)) + "/" + unit;
    tips.monthlyMoney = "月需金额：￥" + TipNumberText(RoundHalfAway(averagePrice * used / days * 30, 2));
    // A reagent without stock rows shows an empty figure here. The next line still reads the NULL
    // as 0, so its test count shows 0.
    tips.stock = "库存情况：" + (stock.isNull() ? QString() : NumberText(stock.toDouble())) + unit;
    tips.stockTests = "库存测试：" + NumberText(stock.toDouble() * double(tests)) + "人次";
    tips.heading = QStringLiteral("采购小贴士");
    return tips;
}
