/*
 * Checks the purchase forecast, from its two pure formulas up to orders built from a temporary
 * database. Parameter tables pin PlannedQuantity and ForecastQuantity. ForecastDb then lays out
 * movements of one reagent and traces the worked example through GenerateForecastOrder,
 * ForecastCandidates, the captions and the line texts. Further cases inspect the query plans of
 * the supplier-mode statements, the generator right, the sources each mode lists and the usage
 * tips of a line.
 */
#include "purchase/purchase_forecast.h"

#include <gtest/gtest.h>

#include "purchase_fixture.h"

namespace purchase_test {
namespace {

// --- The arithmetic

struct QuantityCase {
    // Planned cycle use P, in the form PlannedQuantity returns it.
    qint64 planned;
    // Stock on hand, which may be fractional because batches hold decimal quantities.
    double stock;
    double expected;
};

class ForecastQuantityTable : public ::testing::TestWithParam<QuantityCase> {};

TEST_P(ForecastQuantityTable, OrdersWhatTheCycleNeedsBeyondTheStock) {
    EXPECT_DOUBLE_EQ(ForecastQuantity(GetParam().planned, GetParam().stock), GetParam().expected);
}

// P = 29 as in a 30-day cycle over 120 units used in 121 days. Stock equal to P within 1e-7
// orders P itself (29), stock one unit below it orders 2.
INSTANTIATE_TEST_SUITE_P(Cases, ForecastQuantityTable,
                         ::testing::Values(QuantityCase{29, 0, 30}, QuantityCase{29, 10, 20}, QuantityCase{29, 28.5, 1},
                                           QuantityCase{29, 29, 29}, QuantityCase{29, 28.99999999, 29},
                                           QuantityCase{29, 29.00000001, 29}, QuantityCase{29, 28.9999, 1},
                                           QuantityCase{29, 29.5, 0}, QuantityCase{29, 30, 0}, QuantityCase{29, 28, 2},
                                           QuantityCase{0, 0, 1}, QuantityCase{1, 0, 2}, QuantityCase{0, 2, 0},
                                           QuantityCase{0, 1e-8, 1}));

struct PlannedCase {
    double consumption;
    qint64 span;
    int cycle;
    qint64 expected;
};

class PlannedQuantityTable : public ::testing::TestWithParam<PlannedCase> {};

TEST_P(PlannedQuantityTable, IsTheWholePartOfTheCycleUse) {
    const PlannedCase& c = GetParam();
    EXPECT_EQ(PlannedQuantity(c.consumption, c.span, c.cycle), c.expected);
}

// 120 units used over 121 days, scaled to a 30-day cycle, give 120 / 121 × 30 ≈ 29.75, whose whole
// part is 29. A zero span plans 0 instead of dividing by zero, and 1e300 used in one day over a
// 180-day cycle is capped at 1,000,000,000.
INSTANTIATE_TEST_SUITE_P(Cases, PlannedQuantityTable,
                         ::testing::Values(PlannedCase{120, 121, 30, 29}, PlannedCase{120, 0, 30, 0},
                                           PlannedCase{0, 30, 30, 0}, PlannedCase{30, 30, 30, 30},
                                           PlannedCase{-50, 10, 30, 0},  // returns exceeding issues clamp to 0
                                           PlannedCase{1e300, 1, 180, 1000000000}));

// --- Generating on the database

class ForecastDb : public PurchaseDb {
protected:
    // Default member initialisers run after PurchaseDb's constructor, so db is already open when
    // these suppliers and the reagent are inserted.
    qint64 s1 = AddSupplier(*db, "康泰");
    qint64 s2 = AddSupplier(*db, "瑞祥");
    qint64 a = Reagent("甲试剂");
    const QDate today{2016, 6, 1};

    // 120 units used between the first stock-out (2016-1-1) and the last (2016-5-1), 121 days.
    void SetUpWorkedExample() {
        // The 120 counted are the stock-outs 50 + 40 + 20 plus the flag-3 movement of 10 on
        // 2016-4-1, which lies inside the span. 2016 is a leap year, so 1 January to 1 May is 31 +
        // 29 + 31 + 30 = 121 days.
        Move("1", {2015, 12, 1}, a, 100, 12.5, s1);
        Move("1", {2015, 12, 1}, a, 100, 13, s1);  // the same date: the later row's price counts
        Move("2", {2016, 1, 1}, a, 50, 13, s1);
        Move("3", {2016, 4, 1}, a, 10, 13, s1);
        Move("2", {2016, 3, 1}, a, 40, 13, s1);
        Move("2", {2016, 5, 1}, a, 20, 13, s1);
        Move("3", {2015, 12, 15}, a, 5, 13, s1);  // before the first stock-out: not counted
        Move("3", {2016, 5, 20}, a, 7, 13, s1);   // after the last one: not counted
        Move("3", {2016, 5, 20}, a, 1, 13, s2);   // the newest movement, by ID among its date
    }
    // Builds a 30-day cycle over a 730-day look-back ending on today. Only the Supplier and Group
    // modes get a source here; other kinds keep the default source, and the case fills it in, as
    // the custom-module case does.
    ForecastRequest Request(OrderSourceKind kind, ForecastGenerator generator) const {
        ForecastRequest r;
        r.kind = kind;
        r.generator = generator;
        r.today = today;
        r.cycleDays = 30;
        r.lookBackDays = 730;
        if (kind == OrderSourceKind::Supplier) r.source = {QStringLiteral("康泰"), s1};
        if (kind == OrderSourceKind::Group) r.source = {QStringLiteral("生化试剂"), 0};
        return r;
    }
};

TEST_F(ForecastDb, WorkedExampleGivesTheQuantityForEachStock) {
    SetUpWorkedExample();
    // Each pair is a stock level and the quantity expected for P = 29, matching the
    // ForecastQuantityTable rows. Stock 10, for instance, orders 20, so the amount is 13 × 20 =
    // 260.
    for (const auto& [stock, expected] : {std::pair{0.0, 30.0}, {10.0, 20.0}, {28.5, 1.0}, {29.0, 29.0}, {29.5, 0.0}}) {
        SetStock(a, stock);
        const PurchaseProposal p =
            GenerateForecastOrder(*db, Request(OrderSourceKind::Supplier, ForecastGenerator::AllReagents));
        ASSERT_EQ(p.lines.size(), 1) << stock;
        EXPECT_DOUBLE_EQ(p.lines[0].quantity, expected) << stock;
        EXPECT_DOUBLE_EQ(p.lines[0].price, 13);
        EXPECT_DOUBLE_EQ(p.lines[0].amount, 13 * expected);
    }
}

TEST_F(ForecastDb, SupplierModeCarriesTheChosenSupplierAndGroupModeTheNewestMovements) {
    SetUpWorkedExample();
    SetStock(a, 10);
    const PurchaseProposal bySupplier =
        GenerateForecastOrder(*db, Request(OrderSourceKind::Supplier, ForecastGenerator::AllReagents));
    ASSERT_EQ(bySupplier.lines.size(), 1);
    EXPECT_EQ(bySupplier.lines[0].supplierId, s1);
    EXPECT_EQ(bySupplier.lines[0].supplierName, "康泰");
    // 260.00 is the only line's amount, 20 × 13 at stock 10, and supplier mode names the chosen
    // supplier in the caption.
    EXPECT_EQ(bySupplier.caption, " 在未来〖30〗天内应向〖康泰〗采购如下,共计:260.00");

    const PurchaseProposal byGroup =
        GenerateForecastOrder(*db, Request(OrderSourceKind::Group, ForecastGenerator::AllReagents));
    ASSERT_EQ(byGroup.lines.size(), 1);
    // Group mode takes the supplier of the reagent's newest movement, the s2 row of 2016-5-20, and
    // not the supplier chosen for supplier mode.
    EXPECT_EQ(byGroup.lines[0].supplierId, s2);
    EXPECT_EQ(byGroup.lines[0].supplierName, "瑞祥");
    EXPECT_EQ(byGroup.caption, " 在未来〖30〗天内〖生化试剂〗应采购如下,共计:260.00");
    const QStringList texts = PurchaseLineTexts(byGroup.lines[0]);
    EXPECT_EQ(texts.mid(0, 2), QStringList({"1", "甲试剂"}));
    // Columns 6 to 12 hold stock, quantity, price, unit, amount, reagent ID and supplier ID for
    // this line; column 13 is left blank.
    EXPECT_EQ(texts.mid(6, 7),
              QStringList({"10", "20", "13.00", "盒", "260.00", QString::number(a), QString::number(s2)}));
    EXPECT_EQ(texts[13], "");
}

TEST_F(ForecastDb, ReagentsWithoutStockOutOrOnOneDayPlanNothing) {
    const qint64 onlyIn = Reagent("只入库");
    const qint64 oneDay = Reagent("同日出库");
    Move("1", {2016, 2, 1}, onlyIn, 10, 2, s1);
    Move("1", {2016, 2, 1}, oneDay, 10, 2, s1);
    Move("2", {2016, 3, 1}, oneDay, 4, 2, s1);
    Move("2", {2016, 3, 1}, oneDay, 4, 2, s1);
    // Removing the only-in reagent's batch leaves it with no stock, while the one-day reagent
    // keeps the batch of 10 made by its stock-in.
    SetStock(onlyIn, 0);
    const PurchaseProposal p =
        GenerateForecastOrder(*db, Request(OrderSourceKind::Supplier, ForecastGenerator::AllReagents));
    ASSERT_EQ(p.lines.size(), 2);
    EXPECT_DOUBLE_EQ(p.lines[0].quantity, 1);  // no stock, P = 0
    EXPECT_DOUBLE_EQ(p.lines[1].quantity, 0);  // stock 10, P = 0
}

TEST_F(ForecastDb, CandidatesFollowTheGeneratorAndTheSource) {
    const qint64 zero = Reagent("零库存");
    const qint64 below = Reagent("超下限");
    const qint64 stopped = Reagent("停用", QStringLiteral("生化试剂"), QStringLiteral("0"));
    const qint64 other = Reagent("别组", QStringLiteral("免疫试剂"));
    const qint64 old = Reagent("久未动");
    db->execute("UPDATE 试剂信息表 SET 下限 = 5 WHERE 试剂ID IN (?, ?)", {below, a});
    // Every reagent except old gets an s1 stock-in inside the look-back, which also gives it a
    // batch of 10. Old's 2013 stock-in lies more than 730 days before today, so old never appears.
    for (qint64 r : {a, zero, below, stopped, other}) Move("1", {2016, 1, 10}, r, 10, 1, s1);
    Move("1", {2013, 1, 10}, old, 10, 1, s1);
    SetStock(zero, 0);
    SetStock(below, 3);
    const auto ids = [&](OrderSourceKind kind, ForecastGenerator g) {
        return ForecastCandidates(*db, Request(kind, g));
    };
    EXPECT_EQ(ids(OrderSourceKind::Supplier, ForecastGenerator::AllReagents),
              QList<qint64>({a, zero, below, stopped, other}));
    // Group mode drops the stopped reagent and the one in another group, both of which supplier
    // mode keeps.
    EXPECT_EQ(ids(OrderSourceKind::Group, ForecastGenerator::AllReagents), QList<qint64>({a, zero, below}));
    EXPECT_EQ(ids(OrderSourceKind::Supplier, ForecastGenerator::ZeroStock), QList<qint64>({zero}));
    EXPECT_EQ(ids(OrderSourceKind::Supplier, ForecastGenerator::BelowLimit), QList<qint64>({below}));
    // At stock 1, which is below its limit of 5, a joins the below-limit reagents. The combined
    // generator lists the zero-stock reagent before the below-limit ones.
    SetStock(a, 1);
    EXPECT_EQ(ids(OrderSourceKind::Group, ForecastGenerator::ZeroOrBelowLimit), QList<qint64>({zero, a, below}));

    const qint64 module = Module("日常", "自定义");
    Link(module, other);
    Link(module, stopped);
    ForecastRequest r = Request(OrderSourceKind::CustomModule, ForecastGenerator::AllReagents);
    r.source = {QStringLiteral("日常"), module};
    // Of the two linked reagents, only the one in use is a candidate, even though it belongs to
    // another group.
    EXPECT_EQ(ForecastCandidates(*db, r), QList<qint64>({other}));
}

// The steps of a statement's plan that run once per row of an outer loop.
QStringList StepsRunPerRow(Database& db, const ForecastStatement& statement) {
    QHash<qint64, qint64> parentOf;
    QHash<qint64, QString> detailOf;
    // Recordset columns are 1-based here: 1, 2 and 4 are the id, parent and detail of each SQLite
    // EXPLAIN QUERY PLAN row.
    Recordset plan = db.query("EXPLAIN QUERY PLAN " + statement.sql, statement.params);
    for (plan.moveFirst(); !plan.atEnd(); plan.moveNext()) {
        parentOf[plan.integer(1)] = plan.integer(2);
        detailOf[plan.integer(1)] = plan.text(4);
    }
    QStringList perRow;
    // A step runs once per outer row when any of its ancestors is a correlated subquery. The walk
    // climbs through the parents and stops at parent 0, the plan's root.
    for (auto it = detailOf.cbegin(); it != detailOf.cend(); ++it) {
        for (qint64 up = parentOf.value(it.key()); up != 0; up = parentOf.value(up))
            if (detailOf.value(up).startsWith(QStringLiteral("CORRELATED"))) perRow << it.value();
    }
    return perRow;
}

// Asked once per catalogue reagent, the supplier's movements were walked 5,000 times on a
// large file and the window froze for half a minute.
TEST_F(ForecastDb, SupplierModeReadsTheSuppliersMovementsOnce) {
    for (ForecastGenerator g : {ForecastGenerator::AllReagents, ForecastGenerator::ZeroStock,
                                ForecastGenerator::BelowLimit, ForecastGenerator::ZeroOrBelowLimit}) {
        for (const ForecastStatement& statement : ForecastStatements(Request(OrderSourceKind::Supplier, g))) {
            const QStringList perRow = StepsRunPerRow(*db, statement);
            // A per-row step that filters on the supplier ID would mean the supplier's movements
            // are read again for each outer row.
            EXPECT_FALSE(perRow.join('\n').contains(QStringLiteral("供应商ID=?"))) << perRow.join('\n').toStdString();
        }
    }
}

TEST_F(ForecastDb, GeneratorRightIsPositionNine) {
    // Position nine is index 8 of the 33-character rights string, and a '1' there grants the
    // right.
    EXPECT_TRUE(CheckGeneratorRight(QString(33, '1'), "张三").ok);
    QString rights(33, '1');
    rights[8] = '0';
    const PurchaseOutcome refused = CheckGeneratorRight(rights, "张三");
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.message, "用户〖张三〗目前没有使用本功能的权限，如果要使用本功能请与管理员联系！");
}

TEST_F(ForecastDb, SourcesPerMode) {
    AddSupplier(*db, "停供", "停用");
    Module("入职体检", "按体检");
    const QList<OrderSource> suppliers = OrderSources(*db, OrderSourceKind::Supplier);
    // The stopped supplier is left out, so only s1 and s2 are listed, with 康泰 first.
    ASSERT_EQ(suppliers.size(), 2);
    EXPECT_EQ(suppliers[0].name, "康泰");
    EXPECT_EQ(suppliers[0].id, s1);
    EXPECT_EQ(OrderSources(*db, OrderSourceKind::Group).size(), 1);
    EXPECT_EQ(OrderSources(*db, OrderSourceKind::HeadcountModule).size(), 1);
    EXPECT_TRUE(OrderSources(*db, OrderSourceKind::CustomModule).isEmpty());
}

// --- Usage tips of a line

TEST_F(ForecastDb, UsageTipsOfAMonthOfUse) {
    // With 100 tests per box, a stock of 2.5 gives 250 tests. 60 boxes at 10 cost 600, and 60 used
    // from 1 to 31 March, a 30-day span, shows as 60 a month.
    db->execute("UPDATE 试剂信息表 SET 测试 = 100 WHERE 试剂ID = ?", {a});
    Move("2", {2016, 3, 1}, a, 20, 10, s1);
    Move("2", {2016, 3, 31}, a, 40, 10, s1);
    SetStock(a, 2.5);
    const ReagentUsageTips t = OrderReagentUsageTips(*db, a, "甲试剂");
    EXPECT_EQ(t.name, "试剂名称：甲试剂");
    EXPECT_EQ(t.firstUse, "启用时间：2016年3月1日");
    EXPECT_EQ(t.totalUsed, "使用总量：60盒[含出库与报损]");
    EXPECT_EQ(t.totalMoney, "金额总计：￥600.00");
    EXPECT_EQ(t.monthlyUse, "月均用量：60盒");
    EXPECT_EQ(t.averagePrice, "试剂均价：10/盒");
    EXPECT_EQ(t.monthlyMoney, "月需金额：￥600");
    EXPECT_EQ(t.stock, "库存情况：2.5盒");
    EXPECT_EQ(t.stockTests, "库存测试：250人次");
    EXPECT_EQ(t.heading, "采购小贴士");
}

TEST_F(ForecastDb, UsageTipsWithoutUseOrOnOneDay) {
    const ReagentUsageTips none = OrderReagentUsageTips(*db, a, "甲试剂");
    // With no stock-out, the first use falls back to the date 100-1-1 and the monthly average
    // prints as -1.#IND. A single stock-out gives a zero span, and the average prints as 1.#INF.
    // The cases check these texts exactly as produced.
    EXPECT_EQ(none.firstUse, "启用时间：100年1月1日");
    EXPECT_EQ(none.monthlyUse, "月均用量：-1.#IND盒");
    EXPECT_EQ(none.stock, "库存情况：盒");
    EXPECT_EQ(none.stockTests, "库存测试：0人次");
    Move("2", {2016, 3, 1}, a, 20, 10, s1);
    EXPECT_EQ(OrderReagentUsageTips(*db, a, "甲试剂").monthlyUse, "月均用量：1.#INF盒");
}

}  // namespace
}  // namespace purchase_test
