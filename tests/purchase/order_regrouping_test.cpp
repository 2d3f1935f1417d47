/*
 * Checks regrouping of saved purchase orders: listing an order's lines for a mode, the grid texts
 * and caption they give, and saving chosen rows as one new order. Each test gets a fresh program
 * database filled by FillOrderFixture. Saves go through SaveRegroupedOrder and are checked by
 * counting and reading back 订单明细 and 用户操作信息. A refused save must leave both tables untouched.
 */
#include "purchase/order_regrouping.h"

#include <gtest/gtest.h>

#include "order_fixture.h"
#include "platform/database.h"
#include "purchase/order_tracking.h"
#include "support/temp_program.h"

namespace {

using namespace purchase_test;

// A fixed time, so the new order number is known in advance and a second save at the same time
// collides with the first.
const QDateTime kNow(QDate(2026, 12, 14), QTime(9, 5, 3));

class OrderRegroupingTest : public ::testing::Test {
protected:
    // Members are built in declaration order: the program first, then the database it opens, then
    // the fixture rows written into that database.
    TempProgram program;
    std::unique_ptr<Database> db = program.open();
    OrderFixture f = FillOrderFixture(*db);

    int Count(const QString& sql, const QVariantList& params = {}) { return db->scalar(sql, params).toInt(); }
    // Rows one and three name the same reagent and supplier; a save still writes all three as
    // separate lines.
    QList<RegroupedRow> ThreeRows() {
        return {{f.jia, f.supplierA, 5, "5", "2.50"},
                {f.yi, f.supplierB, 1, "4", "100.00"},
                {f.jia, f.supplierA, 5, "5", "2.50"}};
    }
};

TEST_F(OrderRegroupingTest, ListsTheChosenOrdersLinesOfTheModeInLineOrder) {
    // Under a supplier only that supplier's lines; in the all-orders mode every line.
    QList<RegroupLine> lines = ListOrderForRegrouping(*db, kSupplierOrdersMode, kOrderA, f.supplierA);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].lineId, f.lineJia);
    EXPECT_EQ(lines[1].lineId, f.lineBing);
    EXPECT_EQ(ListOrderForRegrouping(*db, kAllOrdersMode, kOrderA, 0).size(), 3);
    // A mode shows the lines of its own kind only.
    EXPECT_TRUE(ListOrderForRegrouping(*db, 1, kOrderA, 0).isEmpty());
    EXPECT_EQ(ListOrderForRegrouping(*db, 1, kGroupOrder, 0).size(), 1);

    // The amount cell is planned × price, 5 × 2.50 = 12.50; the last four cells are the reagent,
    // supplier and line ids and the 序号.
    EXPECT_EQ(PendingGridRow(1, lines[0]),
              QStringList({"1", "甲", "2×50ml", "美康", "瑞祥医疗", "生化试剂", "1", "5", "2.50", "盒", "12.50",
                           QString::number(f.jia), QString::number(f.supplierA), QString::number(f.lineJia), "10"}));
    EXPECT_EQ(PendingOrderCaption(kOrderA, 2), " 订单[" + kOrderA + "]共有2条试剂记录；双击试剂加入到订单重组表中！");
    EXPECT_EQ(RegroupedAmountText("4", "2.50"), "10.00");
    // A quantity text that does not parse gives an empty amount rather than zero.
    EXPECT_EQ(RegroupedAmountText("4x", "2.50"), "");
}

TEST_F(OrderRegroupingTest, SaveWritesOneNewOrderOfKindFiveAfterTheLargestSequence) {
    QList<RegroupedRow> rows = ThreeRows();
    // Spaces around the quantity are accepted, and this row is stored with 拟采购量 4.
    rows[1].quantityText = " 4 ";
    const int sourceLines = Count("SELECT count(*) FROM 订单明细");
    const RegroupOutcome outcome = SaveRegroupedOrder(*db, rows, "张三", kNow);
    ASSERT_TRUE(outcome.ok) << outcome.message.toStdString();
    const QString number = "[重组]2026-12-14 09:05:03";
    EXPECT_EQ(outcome.orderNumber, number);
    EXPECT_EQ(outcome.message, "重组订单〖" + number + "〗保存成功,你可以在采购订单列表中查看详细订单信息！");
    EXPECT_EQ(Count("SELECT count(*) FROM 订单明细"), sourceLines + 3);

    Recordset rs = db->query("SELECT * FROM 订单明细 WHERE 订单号 = ? ORDER BY 序号", {number});
    const QList<qint64> reagents = {f.jia, f.yi, f.jia};
    for (int i = 0; i < 3; ++i, rs.moveNext()) {
        ASSERT_FALSE(rs.atEnd());
        // The largest 序号 in the fixture is 57, from kRegroupedOrder, so the three new lines take
        // 58, 59 and 60 in row order.
        EXPECT_EQ(rs.integer("序号"), 58 + i);
        EXPECT_EQ(rs.integer("试剂ID"), reagents[i]);
        EXPECT_EQ(rs.text("订单类型"), "5");
        EXPECT_EQ(rs.text("审核"), "0");
        EXPECT_EQ(rs.text("转入库"), "1");
        EXPECT_EQ(rs.text("下单人员"), "张三");
        EXPECT_EQ(rs.text("下单时间"), "2026-12-14 09:05:03");
        EXPECT_TRUE(rs.value("到货数量").isNull());
    }
    EXPECT_EQ(db->scalar("SELECT 拟采购量 FROM 订单明细 WHERE 订单号 = ? AND 序号 = 59", {number}).toDouble(), 4);
    EXPECT_EQ(db->scalar("SELECT 单价 FROM 订单明细 WHERE 订单号 = ? AND 序号 = 59", {number}).toDouble(), 100);
    EXPECT_EQ(Count("SELECT count(*) FROM 用户操作信息 WHERE 操作类别 = '采购订单' AND 操作事项 = ?",
                    {"生成重组订单号为:" + number}),
              1);
    // The sources keep their lines as they were.
    EXPECT_EQ(Count("SELECT count(*) FROM 订单明细 WHERE 订单号 = ?", {kOrderA}), 3);

    // A second save within the same second would join the first order: refused.
    const RegroupOutcome again = SaveRegroupedOrder(*db, rows, "张三", kNow);
    // The order number repeats because kNow is the same, and the refusal adds no lines.
    EXPECT_FALSE(again.ok);
    EXPECT_TRUE(again.message.contains("已经存在"));
    EXPECT_EQ(Count("SELECT count(*) FROM 订单明细"), sourceLines + 3);
}

// One refused row: the texts put into that row of ThreeRows, an optional supplier override, and
// the column and message text the refusal must report.
struct RefusalCase {
    int row;  // 1 to 3
    const char* quantity;
    const char* price;
    qint64 supplier;  // -1 keeps the row's
    int column;
    const char* message;
};

class RegroupRefusalTest : public OrderRegroupingTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(RegroupRefusalTest, RefusesTheWholeSaveAndNamesTheRow) {
    const RefusalCase& c = GetParam();
    QList<RegroupedRow> rows = ThreeRows();
    RegroupedRow& r = rows[c.row - 1];
    r.quantityText = QString::fromUtf8(c.quantity);
    r.priceText = QString::fromUtf8(c.price);
    if (c.supplier >= 0) r.supplierId = c.supplier;
    const int lines = Count("SELECT count(*) FROM 订单明细");
    const int logs = Count("SELECT count(*) FROM 用户操作信息");
    const RegroupOutcome outcome = SaveRegroupedOrder(*db, rows, "张三", kNow);
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.flags, 16);
    EXPECT_EQ(outcome.row, c.row);
    EXPECT_EQ(outcome.column, c.column);
    EXPECT_TRUE(outcome.message.contains(QString::fromUtf8(c.message))) << outcome.message.toStdString();
    // A refusal in any row writes none of the rows and no log entry.
    EXPECT_EQ(Count("SELECT count(*) FROM 订单明细"), lines);
    EXPECT_EQ(Count("SELECT count(*) FROM 用户操作信息"), logs);
}

// Zero and negative quantities share the zero message, while an empty quantity or one with
// trailing text is named as not a valid number. For -0.004 the fen rounding comes before the sign
// check.
INSTANTIATE_TEST_SUITE_P(
    Rows, RegroupRefusalTest,
    ::testing::Values(
        RefusalCase{2, "0", "2.50", -1, kRegroupQuantityColumn, "检验测到采购数量为0的试剂信息"},
        RefusalCase{2, "", "2.50", -1, kRegroupQuantityColumn, "第2行的[拟购]不是有效的数字"},
        RefusalCase{3, "4; DROP TABLE 订单明细", "2.50", -1, kRegroupQuantityColumn, "不是有效的数字"},
        RefusalCase{1, "-2", "2.50", -1, kRegroupQuantityColumn, "检验测到采购数量为0的试剂信息"},
        // A refused price is named as the price, not as the quantity.
        RefusalCase{1, "2", "0.00", -1, kRegroupPriceColumn, "检验测到单价为0的试剂信息，请检查单价！"},
        // A price is judged in fen, as on the purchase page: 0.004 is none.
        RefusalCase{3, "2", "0.004", -1, kRegroupPriceColumn, "检验测到单价为0的试剂信息，请检查单价！"},
        // A price below zero is named as such, not as a zero no one typed.
        RefusalCase{1, "2", "-3", -1, kRegroupPriceColumn, "重组订单第1行的[单价]不能小于零，请检查单价！"},
        RefusalCase{1, "2", "-0.004", -1, kRegroupPriceColumn, "检验测到单价为0的试剂信息"},
        RefusalCase{2, "2", "", -1, kRegroupPriceColumn, "第2行的[单价]不是有效的数字，请检查单价！"},
        RefusalCase{3, "2", "1e10", -1, kRegroupPriceColumn, "第3行的[单价]不能大于1000000000，请检查单价！"},
        RefusalCase{2, "2", "3", 0, kRegroupSupplierIdColumn, "没有关联供应商"}));

// A typed price, the value stored for it, and the price and amount texts shown when the order is
// read back with a quantity of 34.
struct FenCase {
    const char* typed;
    double stored;
    const char* price;  // as loaded
    const char* amount;
};

class RegroupFenTest : public OrderRegroupingTest, public ::testing::WithParamInterface<FenCase> {};

// A typed price is stored to the fen, so that the order loaded shows 金额 = 拟购 × 单价 as shown.
TEST_P(RegroupFenTest, StoresThePriceToTheFen) {
    const FenCase& c = GetParam();
    const QString typed = QString::fromUtf8(c.typed);
    // The amount uses the price at the fen: 34 × 12.345 would be 419.73, but 34 × 12.35 = 419.90;
    // likewise 34 × 0.01 = 0.34, where 0.005 would give 0.17.
    EXPECT_EQ(RegroupedAmountText("34", typed), QString::fromUtf8(c.amount));
    const RegroupOutcome outcome = SaveRegroupedOrder(*db, {{f.jia, f.supplierA, 5, "34", typed}}, "张三", kNow);
    ASSERT_TRUE(outcome.ok) << outcome.message.toStdString();
    EXPECT_EQ(db->scalar("SELECT 单价 FROM 订单明细 WHERE 订单号 = ?", {outcome.orderNumber}).toDouble(), c.stored);
    const QList<RegroupLine> lines = ListOrderForRegrouping(*db, kAllOrdersMode, outcome.orderNumber, 0);
    ASSERT_EQ(lines.size(), 1);
    const QStringList row = PendingGridRow(1, lines[0]);
    EXPECT_EQ(row[kRegroupQuantityColumn], "34");
    EXPECT_EQ(row[kRegroupPriceColumn], QString::fromUtf8(c.price));
    EXPECT_EQ(row[kRegroupAmountColumn], QString::fromUtf8(c.amount));
}

// Both three-decimal prices sit exactly on half a fen and are stored rounded up; 2.5 keeps its
// value and shows as 2.50.
INSTANTIATE_TEST_SUITE_P(Prices, RegroupFenTest,
                         ::testing::Values(FenCase{"0.005", 0.01, "0.01", "0.34"},
                                           FenCase{"12.345", 12.35, "12.35", "419.90"},
                                           FenCase{"2.5", 2.5, "2.50", "85.00"}));

TEST_F(OrderRegroupingTest, EmptyOrFailedSaveWritesNothing) {
    RegroupOutcome outcome = SaveRegroupedOrder(*db, {}, "张三", kNow);
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.message, "重组订单表格中没有可保存的试剂信息，请双击上表添加试剂信息！");

    const int lines = Count("SELECT count(*) FROM 订单明细");
    // A read-only handle on the same program makes the insert fail; the count is then taken
    // through the writable db to show nothing was kept.
    auto readOnly = program.openReadOnly();
    outcome = SaveRegroupedOrder(*readOnly, ThreeRows(), "张三", kNow);
    EXPECT_FALSE(outcome.ok);
    EXPECT_TRUE(outcome.message.startsWith("重组订单保存失败"));
    EXPECT_EQ(Count("SELECT count(*) FROM 订单明细"), lines);
}

}  // namespace
