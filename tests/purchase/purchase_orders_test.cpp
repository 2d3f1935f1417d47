/*
 * Exercises the purchase-order functions against a database fixture: splitting order numbers,
 * saving an order's lines, listing orders by year and month, loading lines and facts, approving
 * and cancelling, editing quantities and prices, deleting lines or whole orders, and adding a
 * reagent. OrdersDb builds each request from the same supplier, two reagents and a fixed clock, so
 * order numbers and stored times can be compared as exact strings. Most tests first call Save to
 * create a two-line order, then act on the number it returns and read single columns back through
 * Field.
 */
#include "purchase/purchase_orders.h"

#include <gtest/gtest.h>

#include "purchase_fixture.h"

namespace purchase_test {
namespace {

// Each test gets one supplier and two reagents; now is the single timestamp every request uses
// unless a test passes its own.
class OrdersDb : public PurchaseDb {
protected:
    qint64 s1 = AddSupplier(*db, "康泰");
    qint64 a = Reagent("甲试剂");
    qint64 b = Reagent("乙试剂");
    const QDateTime now{QDate(2016, 5, 7), QTime(9, 5, 3)};

    // Builds a line at the fixture's supplier with stock 2.5 and amount quantity × price, so
    // Line(a, 3, 12.5) carries 37.5; callers can then spoil single fields.
    PurchaseLine Line(qint64 reagent, double quantity, double price) const {
        PurchaseLine l;
        l.reagentId = reagent;
        l.supplierId = s1;
        l.supplierName = QStringLiteral("康泰");
        l.stock = 2.5;
        l.quantity = quantity;
        l.price = price;
        l.amount = quantity * price;
        return l;
    }
    // A group-kind request whose source name itself contains brackets, so the number it yields
    // tests the split at the last ']'. An invalid at falls back to now; rights and generationPage
    // are left as SaveOrderRequest sets them.
    SaveOrderRequest Request(const QList<PurchaseLine>& lines, const QString& user = QStringLiteral("张三"),
                             const QDateTime& at = {}) const {
        SaveOrderRequest r;
        r.kind = OrderSourceKind::Group;
        r.sourceName = QStringLiteral("生化[A]组");
        r.rows = PurchaseLineRows(lines);
        r.userName = user;
        r.now = at.isValid() ? at : now;
        return r;
    }
    // Saves the standard two-line order (3 × 12.5 and 2 × 7.25) and reports a failed save as a
    // non-fatal failure, so the caller still receives whatever number the outcome carries.
    QString Save(const QString& user = QStringLiteral("张三"), const QDateTime& at = {}) {
        const SaveOrderOutcome out = SavePurchaseOrder(*db, Request({Line(a, 3, 12.5), Line(b, 2, 7.25)}, user, at));
        EXPECT_TRUE(out.ok) << out.message.toStdString();
        return out.orderNumber;
    }
    // Reads one column of one 订单明细 row by its ID; the column name goes into the SQL text, the ID
    // as a bound value.
    QVariant Field(qint64 lineId, const QString& column) {
        return db->scalar("SELECT " + column + " FROM 订单明细 WHERE ID = ?", {lineId});
    }
};

// Each case gives the number, whether it splits, and the source and time expected; a refused split
// is expected to leave both outputs empty. The second case shows that a ']' inside the source
// stays with it.
TEST(OrderNumbers, SplitAtTheLastBracket) {
    const struct {
        const char* number;
        bool ok;
        const char* source;
        const char* time;
    } cases[] = {
        {"[瑞祥医疗]2026-11-03 08:05:09", true, "瑞祥医疗", "2026-11-03 08:05:09"},
        {"[瑞祥]医疗]2026-11-03 08:05:09", true, "瑞祥]医疗", "2026-11-03 08:05:09"},
        {"[]2026-11-03 08:05:09", true, "", "2026-11-03 08:05:09"},
        {"瑞祥医疗]2026-11-03 08:05:09", false, "", ""},  // no leading "["
        {"no bracket", false, "", ""},
    };
    for (const auto& c : cases) {
        QString source, time;
        EXPECT_EQ(SplitOrderNumber(QString::fromUtf8(c.number), &source, &time), c.ok) << c.number;
        EXPECT_EQ(source, QString::fromUtf8(c.source)) << c.number;
        EXPECT_EQ(time, QString::fromUtf8(c.time)) << c.number;
    }
}

TEST_F(OrdersDb, SaveStoresEveryLineAfterTheLargestSequence) {
    // An older row of another order with sequence 57: the new lines must continue from the largest
    // 序号 in the table, not restart per order.
    db->execute("INSERT INTO 订单明细 (订单号, 序号, 订单类型) VALUES ('[X]旧', 57, '1')");
    const SaveOrderOutcome out = SavePurchaseOrder(*db, Request({Line(a, 3, 12.5), Line(b, 2, 7.25)}));
    ASSERT_TRUE(out.ok) << out.message.toStdString();
    // The number is '[' + source name + ']' + the request time as yyyy-MM-dd HH:mm:ss.
    EXPECT_EQ(out.orderNumber, "[生化[A]组]2016-05-07 09:05:03");
    EXPECT_EQ(out.message,
              "订单号为〖[生化[A]组]2016-05-07 09:05:03〗采购订单保存成功,你可以在采购订单列表中查看详细订单信息！");
    ASSERT_EQ(out.lineIds.size(), 2);
    // Lines get 58 and 59 in request order; the columns below check the kind code '2' for a group
    // source, 到货数量 seeded with the quantity, and 审核 starting at '0'.
    EXPECT_EQ(Field(out.lineIds[0], "序号").toInt(), 58);
    EXPECT_EQ(Field(out.lineIds[1], "序号").toInt(), 59);
    EXPECT_EQ(Field(out.lineIds[1], "订单类型").toString(), "2");
    EXPECT_EQ(Field(out.lineIds[1], "到货数量").toDouble(), 2);
    EXPECT_EQ(Field(out.lineIds[1], "转入库").toString(), "1");
    EXPECT_EQ(Field(out.lineIds[1], "审核").toString(), "0");
    EXPECT_EQ(Field(out.lineIds[0], "下单时间").toString(), "2016-05-07 09:05:03");
    EXPECT_EQ(Field(out.lineIds[0], "库存量").toDouble(), 2.5);
    EXPECT_EQ(db->scalar("SELECT 操作事项 FROM 用户操作信息 WHERE 操作类别 = '采购订单'").toString(),
              "生成采购订单号为:[生化[A]组]2016-05-07 09:05:03");

    QString source, time;
    ASSERT_TRUE(SplitOrderNumber(out.orderNumber, &source, &time));
    EXPECT_EQ(source, "生化[A]组");  // split at the last "]"
    EXPECT_EQ(time, "2016-05-07 09:05:03");
}

TEST_F(OrdersDb, SaveRefusalsWriteNothing) {
    // Each case spoils one part of an otherwise valid one-line request; a supplier name of only
    // whitespace counts as no supplier.
    PurchaseLine noSupplier = Line(a, 3, 12.5);
    noSupplier.supplierName = QStringLiteral(" 　");
    SaveOrderRequest badCell = Request({Line(a, 3, 12.5)});
    // Cells hold text; one that does not parse as a number is refused with the 1-based position of
    // its line and its column caption.
    badCell.rows[0][PurchaseColumn::Quantity] = QStringLiteral("3); DROP TABLE 订单明细; --");
    SaveOrderRequest noRight = Request({Line(a, 3, 12.5)});
    // All 33 rights granted except position 8, which alone is enough for the refusal.
    noRight.rights = QString(33, '1');
    noRight.rights[8] = '0';
    SaveOrderRequest badId = Request({Line(a, 3, 12.5)});
    // A price left in its cell after the edit refused it, as it rounds to 0.00.
    SaveOrderRequest tinyPrice = Request({Line(a, 3, 12.5)});
    tinyPrice.rows[0][PurchaseColumn::Price] = QStringLiteral("0.004");
    badId.rows[0][PurchaseColumn::ReagentId] = QStringLiteral("1 OR 1=1");
    const struct {
        SaveOrderRequest request;
        const char* message;
    } cases[] = {
        {noRight, "用户〖张三〗目前没有使用本功能的权限"},
        {Request({}), "目前还没有可保存的试剂采购订单信息！"},
        {Request({noSupplier}), "系统检测到订单列表中有试剂未关联供应商"},
        {Request({Line(a, 3, 0)}), "检验测到采购数量为0的试剂信息，请检查采购数量！"},
        {tinyPrice, "检验测到采购数量为0的试剂信息，请检查采购数量！"},
        {Request({Line(a, 0, 2)}), "检验测到采购数量为0的试剂信息，请检查采购数量！"},
        {badCell, "第1条试剂的〖拟购〗不是有效的数字"},
        {badId, "第1条试剂的〖试剂ID〗不是有效的数字"},
    };
    // Messages are compared by prefix, so the expected texts can leave out whatever follows.
    for (const auto& c : cases) {
        const SaveOrderOutcome out = SavePurchaseOrder(*db, c.request);
        EXPECT_FALSE(out.ok) << c.message;
        EXPECT_TRUE(out.message.startsWith(QString::fromUtf8(c.message))) << out.message.toStdString();
    }
    // None of the refusals may have written a row.
    EXPECT_EQ(Count(*db, "订单明细"), 0);

    // On the order list the supplier check does not apply.
    SaveOrderRequest listPage = Request({noSupplier});
    listPage.generationPage = false;
    EXPECT_TRUE(SavePurchaseOrder(*db, listPage).ok);
}

TEST_F(OrdersDb, OrderNumberInUseIsRefused) {
    Save();
    // The same source and the same fixed time give the number of the order already saved, which
    // must be refused without adding a third row.
    const SaveOrderOutcome again = SavePurchaseOrder(*db, Request({Line(a, 1, 1)}));
    EXPECT_FALSE(again.ok);
    EXPECT_TRUE(again.message.contains("已被使用"));
    EXPECT_EQ(Count(*db, "订单明细"), 2);
}

TEST_F(OrdersDb, TreeListsYearsMonthsAndOrdersOfTheKind) {
    // May 2016, June 2016 and May 2015; June is then switched to kind '1', so kind '2' has years
    // 2015 and 2016 but only month 5 in 2016.
    const QString may = Save("张三", now);
    const QString june = Save("张三", now.addMonths(1));
    Save("张三", now.addYears(-1));
    db->execute("UPDATE 订单明细 SET 订单类型 = '1' WHERE 订单号 = ?", {june});
    EXPECT_EQ(OrderYears(*db, "2"), QList<int>({2015, 2016}));
    EXPECT_EQ(OrderMonths(*db, "2", 2016), QList<int>({5}));
    EXPECT_EQ(OrderMonths(*db, "1", 2016), QList<int>({6}));
    EXPECT_EQ(OrderNumbers(*db, "2", 2016, 5), QStringList({may}));
    EXPECT_TRUE(OrderNumbers(*db, "2", 2016, 6).isEmpty());
    EXPECT_EQ(OrderTreeRootText("2"), "按试剂组别生成的订单");
}

TEST_F(OrdersDb, LoadingGivesLinesBySequenceAndTheFacts) {
    const QString number = Save();
    const QList<PurchaseLine> before = LoadOrderLines(*db, number, "2");
    ASSERT_EQ(before.size(), 2);
    ASSERT_TRUE(SwapOrderLineSequences(*db, before[0].lineId, before[1].lineId).ok);
    const QList<PurchaseLine> lines = LoadOrderLines(*db, number, "2");
    ASSERT_EQ(lines.size(), 2);
    // After the swap the second reagent loads first, numbered 1 for display, while its sequence
    // becomes the first line's old one; its amount 14.5 is 2 × 7.25.
    EXPECT_EQ(lines[0].reagentName, "乙试剂");
    EXPECT_EQ(lines[0].number, 1);
    EXPECT_EQ(lines[0].supplierName, "康泰");
    EXPECT_DOUBLE_EQ(lines[0].amount, 14.5);
    EXPECT_EQ(lines[0].sequence, before[0].sequence);
    // Loading filters by kind as well as number.
    EXPECT_TRUE(LoadOrderLines(*db, number, "1").isEmpty());

    const OrderFacts facts = LoadOrderFacts(*db, number);
    EXPECT_EQ(facts.creatorLabel, "下单人员:张三");
    // The time label spells out the stored time without zero padding.
    EXPECT_EQ(facts.timeLabel, "订单时间:2016年5月7日9时5分3秒");
    EXPECT_EQ(facts.approverLabel, "审核状态:未审核");
    EXPECT_EQ(facts.approvalTimeLabel, "");
}

// One approval scenario: who approves, who then tries to cancel, and whether the cancel should
// succeed.
struct ApprovalCase {
    const char* approver;
    const char* canceller;
    bool cancelled;
};

class ApprovalByUser : public OrdersDb, public ::testing::WithParamInterface<ApprovalCase> {};

// Anyone approves; only "管理员" or the creator (张三) cancels.
TEST_P(ApprovalByUser, CancelIsForTheCreatorOrTheAdministrator) {
    const ApprovalCase& c = GetParam();
    const QString number = Save("张三");
    const PurchaseOutcome approved = ApproveOrder(*db, number, "2", c.approver, now);
    ASSERT_TRUE(approved.ok) << approved.message.toStdString();
    EXPECT_EQ(approved.message, "订单[" + number + "]审核成功,审核后的订单不能修改订单信息!");
    const OrderFacts facts = LoadOrderFacts(*db, number);
    EXPECT_EQ(facts.approverLabel, QString("审核人:") + c.approver);
    EXPECT_EQ(facts.approvalTimeLabel, "审核时间:2016年5月7日9时5分3秒");
    // A second approval of an approved order must fail.
    EXPECT_FALSE(ApproveOrder(*db, number, "2", c.approver, now).ok);

    const PurchaseOutcome cancel = CancelOrderApproval(*db, number, "2", c.canceller);
    EXPECT_EQ(cancel.ok, c.cancelled) << cancel.message.toStdString();
    if (c.cancelled) {
        // 审核人 names who cancelled; 审核时间 still holds the approval's time.
        EXPECT_EQ(db->scalar("SELECT count(*) FROM 订单明细 WHERE 审核 = '0' AND 审核人 = ? AND 审核时间 = ?",
                             {QString(c.canceller), "2016-05-07 09:05:03"})
                      .toInt(),
                  2);
        const OrderFacts cancelled = LoadOrderFacts(*db, number);
        EXPECT_EQ(cancelled.approverLabel, "审核状态:未审核");
        EXPECT_EQ(cancelled.approvalTimeLabel, "");
    } else {
        EXPECT_EQ(cancel.message, "订单〖" + number + "〗由[ 张三 ]生成,只有[ 管理员 ]或者[ 本人 ]才能取消审核!");
        EXPECT_TRUE(IsOrderApproved(*db, number).value);
    }
}

// Cancellers: a user other than the creator fails, the administrator and the creator succeed, and
// the creator having approved does not let another user cancel.
INSTANTIATE_TEST_SUITE_P(Users, ApprovalByUser,
                         ::testing::Values(ApprovalCase{"李四", "李四", false}, ApprovalCase{"李四", "管理员", true},
                                           ApprovalCase{"李四", "张三", true}, ApprovalCase{"张三", "王五", false}));

TEST_F(OrdersDb, CancelRefusesAnOrderNotApproved) {
    const QString number = Save();
    EXPECT_EQ(CancelOrderApproval(*db, number, "2", "张三").message,
              "订单[" + number + "]为未审核订单,不能执行取消审核操作!");
    // Approving a number with no lines fails.
    EXPECT_FALSE(ApproveOrder(*db, "[无]2016-01-01 00:00:00", "2", "张三", now).ok);
}

TEST_F(OrdersDb, QuantityAndPriceEditsAreStoredAtOnce) {
    const QString number = Save();
    const qint64 line = LoadOrderLines(*db, number, "2")[0].lineId;
    db->execute("UPDATE 订单明细 SET 到货数量 = 1 WHERE ID = ?", {line});
    // Text with surrounding spaces is accepted as a quantity.
    const LineEditOutcome quantity = SetOrderLineQuantity(*db, line, " 4 ");
    ASSERT_TRUE(quantity.ok);
    EXPECT_EQ(Field(line, "拟采购量").toDouble(), 4);
    EXPECT_EQ(Field(line, "到货数量").toDouble(), 4);  // a registered shortage is cleared
    const LineEditOutcome price = SetOrderLinePrice(*db, line, "8.125");
    ASSERT_TRUE(price.ok);
    // 8.125 is stored and returned rounded to two places.
    EXPECT_EQ(price.text, "8.13");
    EXPECT_DOUBLE_EQ(Field(line, "单价").toDouble(), 8.13);
    EXPECT_TRUE(SetOrderLineQuantity(*db, line, "-2").ok);  // a negative quantity is taken

    // Empty, zero, non-numeric, exponent and two-number texts are refused by both setters.
    for (const char* bad : {"", "0", "abc", "1e10", "3 4"}) {
        EXPECT_FALSE(SetOrderLineQuantity(*db, line, bad).ok) << bad;
        EXPECT_FALSE(SetOrderLinePrice(*db, line, bad).ok) << bad;
    }
    EXPECT_EQ(SetOrderLineQuantity(*db, line, "0").message, "采购数量不能为零或空，请重新输入！");
    // 0.001 rounds to zero and is refused, leaving the earlier 8.13 stored.
    EXPECT_EQ(SetOrderLinePrice(*db, line, "0.001").message, "试剂单价不能为零或空，请重新输入！");
    EXPECT_DOUBLE_EQ(Field(line, "单价").toDouble(), 8.13);
    EXPECT_TRUE(SetOrderLinePrice(*db, 0, "5").ok);  // a proposal line: only checked
}

TEST_F(OrdersDb, DeletingLinesFollowsApprovalAndCreator) {
    const QString number = Save("张三");
    const qint64 line = LoadOrderLines(*db, number, "2")[0].lineId;
    // Before approval only the creator and the administrator may delete lines.
    EXPECT_TRUE(CheckOrderLineDeletion(*db, number, "张三").ok);
    EXPECT_TRUE(CheckOrderLineDeletion(*db, number, "管理员").ok);
    EXPECT_EQ(CheckOrderLineDeletion(*db, number, "李四").message,
              "订单〖" + number + "〗由[ 张三 ]生成,只有[ 管理员 ]或者[ 本人 ]才能删除订单试剂信息!");
    ApproveOrder(*db, number, "2", "李四", now);
    EXPECT_FALSE(CheckOrderLineDeletion(*db, number, "张三").ok);
    EXPECT_FALSE(DeleteOrderLine(*db, number, line, "甲试剂").ok);  // the deletion itself keeps approved lines
    EXPECT_EQ(Count(*db, "订单明细"), 2);
    CancelOrderApproval(*db, number, "2", "张三");

    const PurchaseOutcome deleted = DeleteOrderLine(*db, number, line, "甲试剂");
    EXPECT_TRUE(deleted.ok);
    EXPECT_EQ(deleted.message, "试剂名称为[甲试剂]的试剂信息删除成功！");
    EXPECT_EQ(Count(*db, "订单明细"), 1);
    // Deleting the same line again fails, and only one deletion is logged.
    EXPECT_FALSE(DeleteOrderLine(*db, number, line, "甲试剂").ok);
    EXPECT_EQ(Count(*db, "用户操作信息 WHERE 操作事项 LIKE '删除采购订单%'"), 1);
}

TEST_F(OrdersDb, WholeOrderDeletionTakesNumberAndKind) {
    const QString number = Save("张三");
    // A second row under the same number but kind '5' must survive, since deletion matches number
    // and kind together.
    db->execute("INSERT INTO 订单明细 (订单号, 订单类型, 下单人员) VALUES (?, '5', '张三')", {number});
    EXPECT_FALSE(CheckOrderDeletion(*db, number, "李四").ok);
    EXPECT_TRUE(CheckOrderDeletion(*db, number, "管理员").ok);
    ApproveOrder(*db, number, "2", "李四", now);  // approval does not protect the whole order
    const PurchaseOutcome deleted = DeleteOrder(*db, number, "2");
    EXPECT_TRUE(deleted.ok);
    EXPECT_EQ(deleted.message, "定单号为〖" + number + "〗采购定单删除成功的！");
    EXPECT_EQ(Count(*db, "订单明细"), 1);
    EXPECT_FALSE(DeleteOrder(*db, number, "2").ok);
}

TEST_F(OrdersDb, AddingAReagentStoresItsLineInTheOrder) {
    const QString number = Save("张三");
    const qint64 c = Reagent("丙试剂");
    // After this movement of the new reagent, the added line is expected to carry its price, its
    // stock of 6 and the fixture's supplier.
    Move("1", {2016, 1, 1}, c, 6, 9.5, s1);
    EXPECT_FALSE(CheckAddToOrder(*db, number, "2", "李四").ok);
    // Kind '5' orders refuse additions whoever asks.
    EXPECT_TRUE(CheckAddToOrder(*db, number, "5", "张三").message.startsWith("重组订单不能添加试剂"));

    const AddLineOutcome added = AddReagentToOrder(*db, number, "2", c, "管理员", now);
    ASSERT_TRUE(added.ok) << added.message.toStdString();
    EXPECT_GT(added.line.lineId, 0);
    // Sequence 3 follows the order's two lines; quantity 1 at 9.5 gives the amount 9.5.
    EXPECT_EQ(added.line.sequence, 3);
    EXPECT_DOUBLE_EQ(added.line.amount, 9.5);
    EXPECT_EQ(Field(added.line.lineId, "下单时间").toString(), "2016-05-07 09:05:03");
    EXPECT_EQ(Field(added.line.lineId, "到货数量").toDouble(), 1);
    EXPECT_EQ(Field(added.line.lineId, "库存量").toDouble(), 6);
    EXPECT_EQ(Field(added.line.lineId, "供应商ID").toLongLong(), s1);
    EXPECT_EQ(LoadOrderLines(*db, number, "2").size(), 3);

    const qint64 never = Reagent("未入库");
    // A reagent with no movement is refused, the message naming it, and the outcome's line keeps
    // ID 0.
    const AddLineOutcome refused = AddReagentToOrder(*db, number, "2", never, "张三", now);
    EXPECT_FALSE(refused.ok);
    EXPECT_TRUE(refused.message.contains("未入库"));
    EXPECT_EQ(refused.line.lineId, 0);
    ApproveOrder(*db, number, "2", "张三", now);
    // Once approved the order takes no more lines, leaving three rows.
    EXPECT_FALSE(AddReagentToOrder(*db, number, "2", c, "张三", now).ok);
    EXPECT_EQ(Count(*db, "订单明细"), 3);
}

// A newest price an earlier release stored with a fraction of a fen goes into the order at the
// fen it is shown at.
TEST_F(OrdersDb, AnAddedLineTakesTheNewestPriceAtTheFen) {
    const QString number = Save("张三");
    Move("1", {2016, 1, 1}, a, 6, 12.345, s1);
    const AddLineOutcome added = AddReagentToOrder(*db, number, "2", a, "张三", now);
    ASSERT_TRUE(added.ok) << added.message.toStdString();
    // 12.345 is stored as 12.35, and with quantity 1 the amount text shows the same figure.
    EXPECT_EQ(Field(added.line.lineId, "单价").toDouble(), 12.35);
    EXPECT_EQ(PurchaseLineTexts(added.line)[PurchaseColumn::Amount], "12.35");
}

TEST_F(OrdersDb, ReagentLineTakesTheNewestMovementsSupplier) {
    const qint64 s2 = AddSupplier(*db, "瑞祥");
    Move("1", {2016, 1, 1}, a, 6, 9.5, s1);
    Move("2", {2016, 2, 1}, a, 1, 9.5, s1);
    // The two later movements share a date, so the later row decides the supplier.
    Move("3", {2016, 2, 1}, a, 1, 9.5, s2);  // same date, later row
    const PurchaseLine line = ReagentPurchaseLine(*db, a).value;
    EXPECT_EQ(line.supplierId, s2);
    EXPECT_EQ(line.supplierName, "瑞祥");
    EXPECT_DOUBLE_EQ(line.price, 9.5);
    EXPECT_DOUBLE_EQ(line.quantity, 1);
}

}  // namespace
}  // namespace purchase_test
