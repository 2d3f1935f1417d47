#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantList>

#include "platform/query_rows.h"
#include "purchase/purchase_lines.h"

class Database;

// Proposals from recorded consumption: the sources a proposal is generated for, the four
// generators, and the usage figures shown beside a selected line.

// --- Sources of the generation tree

struct OrderSource {
    QString name;   // the tree item's text
    qint64 id = 0;  // supplier or module ID; 0 for a group, which is known by its name
};

// Root text of the tree for the mode ("按供应商生成采购订单" ...).
QString OrderSourceRootText(OrderSourceKind kind);
// The children of the tree for the mode, in the database's order: suppliers in use,
// reagent groups, custom modules or head-count modules.
RowsRead<OrderSource> OrderSources(Database& db, OrderSourceKind kind);

// --- The generators

enum class ForecastGenerator {
    ZeroStock,         // "生成零库存试剂订单"
    BelowLimit,        // "生成超下限试剂订单"
    ZeroOrBelowLimit,  // "生成零库存及超下限试剂订单"
    AllReagents,       // "生成当前所有试剂"
};

// The purchase cycles of "组合框_采购周期": item texts with their days.
struct PurchaseCycle {
    QString text;
    int days;
};
const QList<PurchaseCycle>& PurchaseCycles();

struct ForecastRequest {
    OrderSourceKind kind = OrderSourceKind::Supplier;  // Supplier, Group or CustomModule
    OrderSource source;                                // the tree's current child
    ForecastGenerator generator = ForecastGenerator::AllReagents;
    int lookBackDays = 730;  // 365 "一年内" or 730 "二年内"
    int cycleDays = 30;
    QDate today;
};

struct PurchaseProposal {
    PurchaseOutcome outcome;  // ok, or why nothing was generated (message to show)
    QList<PurchaseLine> lines;
    double total = 0;
    QString caption;         // for "标签_采购信息"
    QString captionFigures;  // the total (and count) that end the caption, kept in view before the names
    QString failure;         // the lines could not all be read: none is proposed, and why
};

// The generator's refusal when the user lacks right 9; ok when granted.
PurchaseOutcome CheckGeneratorRight(const QString& rights, const QString& userName);

// Runs a generator: candidates (reagents with a movement in the look-back period, limited by
// the source and the generator), then one line per candidate with its forecast quantity,
// newest stock-in price and supplier, stock, amount; the caption with the total.
PurchaseProposal GenerateForecastOrder(Database& db, const ForecastRequest& request);

// The candidate reagents' IDs in the order their lines come.
RowsRead<qint64> ForecastCandidates(Database& db, const ForecastRequest& request);

// The statements a generator runs, one per candidate list, each giving its lines in order.
struct ForecastStatement {
    QString sql;
    QVariantList params;
};
QList<ForecastStatement> ForecastStatements(const ForecastRequest& request);

// --- The arithmetic, apart from the database

// P: the whole part of consumption / span x cycle days, clamped to 0..kLargestAmount before
// it becomes a whole number; 0 when the span is 0 days or there is no stock-out at all.
qint64 PlannedQuantity(double consumption, qint64 spanDays, int cycleDays);

// Q from P and the stock S (tolerance 1e-7): no stock and P < 1 orders 1; stock above P
// orders 0; stock below P orders trunc(P + 1 - S); stock equal to P orders P.
double ForecastQuantity(qint64 planned, double stock);

// --- Usage figures of a selected line ("ShowOrderReagentUsageTips")

struct ReagentUsageTips {
    QString name;          // 标签_订单试剂名称
    QString firstUse;      // 标签_订单试剂起用时间
    QString totalUsed;     // 标签_订单试剂总量
    QString totalMoney;    // 标签_总金额
    QString monthlyUse;    // 标签_月均用量
    QString averagePrice;  // 标签_平均价格
    QString monthlyMoney;  // 标签_月需金额
    QString stock;         // 标签_库存情况
    QString stockTests;    // 标签_库存测试
    QString heading;       // 标签_采购小贴士
    QString failure;       // the figures could not be read: no tip is given
};
ReagentUsageTips OrderReagentUsageTips(Database& db, qint64 reagentId, const QString& reagentName);
