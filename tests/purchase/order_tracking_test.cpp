#include "purchase/order_tracking.h"

#include <gtest/gtest.h>

#include "data/number_text.h"
#include "order_fixture.h"
#include "platform/database.h"
#include "purchase/order_regrouping.h"
#include "status/alerts.h"
#include "support/temp_program.h"

namespace {

using namespace purchase_test;

class OrderTrackingTest : public ::testing::Test {
protected:
    TempProgram program;
    std::unique_ptr<Database> db = program.open();
    OrderFixture f = FillOrderFixture(*db);

    double StoredArrival(qint64 line) {
        return db->scalar("SELECT 到货数量 FROM 订单明细 WHERE ID = ?", {line}).toDouble();
    }
    int LogRows() { return db->scalar("SELECT count(*) FROM 用户操作信息").toInt(); }
};

TEST_F(OrderTrackingTest, TreeListsYearsMonthsSuppliersAndOrdersOfTheMode) {
    EXPECT_EQ(TrackingOrderYears(*db, kSupplierOrdersMode), QList<int>({2016}));
    EXPECT_EQ(TrackingOrderYears(*db, 4), QList<int>({2017}));
    EXPECT_EQ(TrackingOrderYears(*db, kAllOrdersMode), QList<int>({2016, 2017}));
    EXPECT_EQ(TrackingOrderMonths(*db, kSupplierOrdersMode, 2016), QList<int>({5}));
    EXPECT_EQ(TrackingOrderMonths(*db, kAllOrdersMode, 2016), QList<int>({5, 6}));
    EXPECT_TRUE(TrackingOrderMonths(*db, kAllOrdersMode, 2015).isEmpty());

    // An order with lines of two suppliers sits under each of them.
    const QList<TrackingSupplier> suppliers = TrackingOrderSuppliers(*db, 2016, 5);
    ASSERT_EQ(suppliers.size(), 2);
    EXPECT_EQ(suppliers[0].name, "瑞祥医疗");
    EXPECT_EQ(suppliers[0].id, f.supplierA);
    EXPECT_EQ(TrackingOrderNumbers(*db, kSupplierOrdersMode, 2016, 5, f.supplierA), QStringList({kOrderA}));
    EXPECT_EQ(TrackingOrderNumbers(*db, kSupplierOrdersMode, 2016, 5, f.supplierB), QStringList({kOrderB, kOrderA}));
    // The supplier grouping counts supplier orders only; the group order of June names no month of them.
    EXPECT_TRUE(TrackingOrderSuppliers(*db, 2016, 6).isEmpty());
    EXPECT_EQ(TrackingOrderNumbers(*db, 1, 2016, 6), QStringList({kGroupOrder}));
    EXPECT_EQ(TrackingOrderNumbers(*db, kAllOrdersMode, 2016, 5), QStringList({kOrderB, kOrderA}));
    EXPECT_EQ(TrackingDisplayModes().size(), 6);
    EXPECT_EQ(TrackingRootText(kAllOrdersMode), "所有订单");
}

TEST_F(OrderTrackingTest, ShortageGridShowsArrivalsGapsAndAmounts) {
    const QList<OrderLineArrival> lines = ListOrderArrivals(*db, kOrderA);
    const QList<QStringList> rows = ShortageGridRows(lines);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0], QStringList({"1", "甲", "2×50ml", "美康", "瑞祥医疗", "生化试剂", "5", "5", "0", "2.50", "盒",
                                    "12.50", QString::number(f.lineJia)}));
    EXPECT_FALSE(ArrivalDiffers(lines[0].arrived, lines[0].planned));
    // A line stored without an arrived quantity has received nothing and is short by all of it.
    EXPECT_EQ(rows[2].mid(6, 6), QStringList({"4", "0", "-4", "1.00", "桶", "0.00"}));
    EXPECT_TRUE(ArrivalDiffers(lines[2].arrived, lines[2].planned));
    EXPECT_EQ(ShortageCaption(kOrderA, 3, 112.5), " 采购订单[" + kOrderA + "]共有3记录,订单到货金额为:￥112.50");
    EXPECT_TRUE(ListOrderArrivals(*db, "[无此订单]2016-01-01 00:00:00").isEmpty());
}

// A price an earlier release stored with a fraction of a fen reads at the fen the grids show
// wherever the order's lines are listed: regrouping's pending lines, the shortage registration
// and the start-up alert of a short order, each amount from the price shown (34 x 12.35).
TEST_F(OrderTrackingTest, AStoredPriceIsReadAtTheFenItIsShownAt) {
    db->execute("UPDATE 订单明细 SET 单价 = 12.345, 拟采购量 = 40, 到货数量 = 34 WHERE ID = ?", {f.lineJia});
    const QList<RegroupLine> pending = ListOrderForRegrouping(*db, kAllOrdersMode, kOrderA, 0);
    ASSERT_EQ(pending.size(), 3);
    EXPECT_EQ(PendingGridRow(1, pending[0]).mid(7, 4), QStringList({"40", "12.35", "盒", "494.00"}));
    const QList<QStringList> shortage = ShortageGridRows(ListOrderArrivals(*db, kOrderA));
    EXPECT_EQ(shortage[0].mid(9, 3), QStringList({"12.35", "盒", "419.90"}));
    const ShortageList alert = ListShortageLines(*db, kOrderA);
    ASSERT_FALSE(alert.rows.isEmpty());
    EXPECT_EQ(alert.rows[0].mid(9, 3), QStringList({"12.35", "盒", "419.90"}));
}

struct ArrivalCase {
    const char* typed;
    bool stored;
    double arrived;       // what the line holds afterwards
    const char* message;  // part of the refusal
};

class ArrivalTest : public OrderTrackingTest, public ::testing::WithParamInterface<ArrivalCase> {};

TEST_P(ArrivalTest, StoresWholeQuantitiesOfZeroOrMoreAndLogsWhatWasStored) {
    const ArrivalCase& c = GetParam();
    const int logs = LogRows();
    const ArrivalOutcome outcome = RegisterArrivedQuantity(*db, f.lineJia, QString::fromUtf8(c.typed), "张三");
    EXPECT_EQ(outcome.ok, c.stored);
    EXPECT_EQ(outcome.arrived, c.arrived);
    EXPECT_EQ(StoredArrival(f.lineJia), c.arrived);
    EXPECT_TRUE(outcome.message.contains(QString::fromUtf8(c.message))) << outcome.message.toStdString();
    EXPECT_EQ(LogRows(), logs + (c.stored ? 1 : 0));
    if (c.stored) {
        Recordset log = db->query("SELECT 用户名, 操作类别, 操作事项 FROM 用户操作信息 ORDER BY ID DESC");
        EXPECT_EQ(log.text(1), "张三");
        EXPECT_EQ(log.text(2), "采购订单");
        EXPECT_EQ(log.text(3), "缺货登记:[甲]到货数量为：" + NumberText(c.arrived) + "盒");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Typed, ArrivalTest,
    ::testing::Values(ArrivalCase{"3", true, 3, ""}, ArrivalCase{"7", true, 7, ""}, ArrivalCase{" 0 ", true, 0, ""},
                      ArrivalCase{"4.0", true, 4, ""}, ArrivalCase{"2.5", false, 5, "不小于0的整数"},
                      ArrivalCase{"-1", false, 5, "不小于0的整数"}, ArrivalCase{"3箱", false, 5, "不小于0的整数"},
                      ArrivalCase{"", false, 5, "不小于0的整数"}, ArrivalCase{"2e9", false, 5, "不能大于"}));

TEST_F(OrderTrackingTest, FailedOrMissingLineStoresAndLogsNothing) {
    ArrivalOutcome outcome = RegisterArrivedQuantity(*db, 99999, "3", "张三");
    EXPECT_FALSE(outcome.ok);
    EXPECT_FALSE(outcome.message.isEmpty());

    const int logs = LogRows();
    auto readOnly = program.openReadOnly();
    outcome = RegisterArrivedQuantity(*readOnly, f.lineYi, "2", "张三");
    EXPECT_FALSE(outcome.ok);
    EXPECT_TRUE(outcome.message.startsWith("到货数量保存失败"));
    EXPECT_EQ(outcome.arrived, 1);
    EXPECT_EQ(StoredArrival(f.lineYi), 1);
    EXPECT_EQ(LogRows(), logs);

    // The line changes under the write (deleted meanwhile, as far as the write can tell): no row is changed.
    db->execute("CREATE TRIGGER 无变化 BEFORE UPDATE ON 订单明细 BEGIN SELECT RAISE(IGNORE); END");
    outcome = RegisterArrivedQuantity(*db, f.lineYi, "2", "张三");
    EXPECT_FALSE(outcome.ok);
    EXPECT_TRUE(outcome.message.startsWith("到货数量保存失败"));
    EXPECT_EQ(StoredArrival(f.lineYi), 1);
    EXPECT_EQ(LogRows(), logs);
}

}  // namespace
