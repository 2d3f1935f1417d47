/*
 * Checks the stock-in query and undo functions against a temporary database: the lines of one
 * document with their joined names and foot total, the year, month and leaf levels of the history
 * tree under each organisation, the checks and transaction of undoing a stock-in, and the login
 * password comparison. Each test starts from the fixture's fresh program, with one manufacturer,
 * two suppliers and one reagent. It books its movements through In and Out, which write rows
 * straight into 试剂变动 and, for stock-ins, 库存表 as well. Results are read back by movement id, leaf
 * text or row count, so booking order decides the expected order of ids.
 */
#include <gtest/gtest.h>

#include "admin/login_password.h"
#include "app/globals.h"
#include "data/number_text.h"
#include "platform/password_hash.h"
#include "stock_in_fixture.h"
#include "stockin/stock_in_documents.h"
#include "support/temp_program.h"

using namespace stockin_test;

namespace {

// Fixture whose helpers book movements for its one reagent and maker, so each test states only the
// document, date, supplier and the fields it is about.
class StockInDocumentsTest : public ::testing::Test {
protected:
    // CurrentUserName is set because a successful undo writes it into 用户操作信息, where the undo test
    // reads it back.
    void SetUp() override {
        db_ = program_.open();
        CurrentUserName = QStringLiteral("张三");
        maker_ = AddManufacturer(*db_, "华康生物");
        supplierA_ = AddSupplier(*db_, "瑞祥医疗器械");
        supplierB_ = AddSupplier(*db_, "康泰医药");
        reagent_ = AddReagent(*db_, {"谷丙转氨酶测定试剂盒", "GBZAM", "6901234567892", maker_});
    }
    // Books a stock-in line. MovementRow keeps kind "1", so AddMovement also writes the matching
    // 库存表 row keyed by the new movement id, which is returned.
    qint64 In(const QString& slip, const QDate& date, qint64 supplier, const QString& invoice = "NO:1",
              const QString& place = "冰箱A", double quantity = 1, double price = 1) {
        MovementRow m;
        m.slip = slip;
        m.date = date;
        m.reagent = reagent_;
        m.supplier = supplier;
        m.invoice = invoice;
        m.place = place;
        m.quantity = quantity;
        m.price = price;
        m.manufacturer = maker_;
        return AddMovement(*db_, m);
    }
    // Books a movement against an earlier stock-in line. batch is that line's movement id, stored
    // as 入库ID, and kind "2" or "3" gives a stock-out or a write-off. Neither kind gets a 库存表 row.
    qint64 Out(qint64 batch, const QString& kind = "2") {
        MovementRow m;
        m.kind = kind;
        m.slip = "[出]20260601-001";
        m.date = QDate(2026, 6, 1);
        m.reagent = reagent_;
        m.batchOf = batch;
        return AddMovement(*db_, m);
    }
    static QStringList Texts(const QList<StockInTreeLeaf>& leaves) {
        QStringList texts;
        for (const StockInTreeLeaf& l : leaves) texts.append(l.text);
        return texts;
    }
    static QList<qint64> Ids(const QList<StockInLine>& lines) {
        QList<qint64> ids;
        for (const StockInLine& l : lines) ids.append(l.movementId);
        return ids;
    }

    // Members are destroyed in reverse order, so db_ closes before the temporary program behind it
    // goes.
    TempProgram program_;
    std::unique_ptr<Database> db_;
    qint64 maker_ = 0, supplierA_ = 0, supplierB_ = 0, reagent_ = 0;
};

TEST_F(StockInDocumentsTest, DocumentLinesCarryTheJoinedNamesAndTheirAmounts) {
    const qint64 first = In("[入]20260514-001", QDate(2026, 5, 14), supplierA_, "NO:77", "冰箱A", 3, 0.333);
    const qint64 second = In("[入]20260514-001", QDate(2026, 5, 14), supplierB_, "NO:77", "冰箱B", 2, 10);
    In("[入]20260514-002", QDate(2026, 5, 14), supplierA_);
    const QList<StockInLine> lines = ListStockInSlipLines(*db_, "[入]20260514-001");
    // Two lines on slip -001 and one on -002: only the first two come back, in booking order.
    ASSERT_EQ(Ids(lines), (QList<qint64>{first, second}));
    const StockInLine& l = lines[0];
    EXPECT_EQ(l.date, QDate(2026, 5, 14));
    EXPECT_EQ(l.reagentName, "谷丙转氨酶测定试剂盒");
    EXPECT_EQ(l.packageSize, "2×50ml");
    EXPECT_EQ(l.unit, "盒");
    EXPECT_EQ(l.group, "生化试剂");
    EXPECT_EQ(l.approval, "国械注准20203400001");
    EXPECT_EQ(l.manufacturer, "华康生物");
    // The operator name comes from operator id 1, which AddMovement writes on every movement;
    // package, approval, batch and expiry come from the fixture's fixed literals.
    EXPECT_EQ(l.operatorName, "管理员");
    EXPECT_EQ(l.supplier, "瑞祥医疗器械");
    EXPECT_EQ(l.invoice, "NO:77");
    EXPECT_EQ(l.batch, "B1");
    EXPECT_EQ(l.expiry, QDate(2030, 1, 1));
    // The stored amount is the unrounded product, 3 × 0.333 = 0.999, while the total adds the
    // shown texts 1.00 and 20.00, giving 21.0 rather than 20.999.
    EXPECT_DOUBLE_EQ(l.amount, 0.999);
    EXPECT_EQ(lines[1].supplier, "康泰医药");
    // The total adds the amounts as the grid shows them: 1.00 + 20.00.
    EXPECT_DOUBLE_EQ(StockInLinesTotal(lines), 21.0);
    // A slip with no lines gives an empty list, not an error.
    EXPECT_TRUE(ListStockInSlipLines(*db_, "[入]20260514-009").isEmpty());
}

TEST_F(StockInDocumentsTest, TheTotalFootsTheAmountColumnAsShown) {
    // Each case tests one rounding of the shown amount: 100 × 2.675 = 267.5; 3 × 0.333 = 0.999
    // shows as 1.00; 7 × 1.005 = 7.035 shows as 7.04; 1e9 keeps all its digits; 0.5 × 0.01 = 0.005
    // shows as 0.01.
    const struct { double quantity, price; } cases[] = {{100, 2.675}, {3, 0.333}, {7, 1.005}, {1, 1e9}, {0.5, 0.01}};
    for (const auto& c : cases)
        In("[入]20260514-001", QDate(2026, 5, 14), supplierA_, "NO:1", "冰箱A", c.quantity, c.price);
    const QList<StockInLine> lines = ListStockInSlipLines(*db_, "[入]20260514-001");
    QString column;
    // footed is the column added up as shown, the reference the total must match to the cent.
    double footed = 0;
    for (const StockInLine& l : lines) {
        column += TwoDecimalText(l.amount) + " ";
        footed += TwoDecimalText(l.amount).toDouble();
    }
    EXPECT_EQ(column, "267.50 1.00 7.04 1000000000.00 0.01 ");
    EXPECT_EQ(MoneyText(StockInLinesTotal(lines)), MoneyText(footed));
    // 267.50 + 1.00 + 7.04 + 1000000000.00 + 0.01 = 1000000275.55, grouped in thousands by
    // MoneyText.
    EXPECT_EQ(MoneyText(StockInLinesTotal(lines)), "1,000,000,275.55");
}

TEST_F(StockInDocumentsTest, TreeLevelsHoldOnlyStockIns) {
    In("[入]20241103-001", QDate(2024, 11, 3), supplierA_);
    In("[入]20260105-001", QDate(2026, 1, 5), supplierA_, "NO:5", "冰箱B");
    const qint64 may = In("[入]20260514-002", QDate(2026, 5, 14), supplierB_, "NO:9", "冰箱A");
    In("[入]20260514-001", QDate(2026, 5, 14), supplierA_, "NO:8", "冰箱A");
    In("[入]20260520-001", QDate(2026, 5, 20), supplierA_, "NO:8", "冰箱C");
    Out(may);  // stock-outs and write-offs make no years or months of their own
    MovementRow writeOff;
    writeOff.kind = "3";
    writeOff.date = QDate(2025, 7, 1);
    writeOff.reagent = reagent_;
    AddMovement(*db_, writeOff);

    // The write-off dated 2025 adds no year, and the stock-out adds nothing, so only 2024 and 2026
    // are listed.
    EXPECT_EQ(ListStockInYears(*db_), (QList<int>{2024, 2026}));
    EXPECT_EQ(ListStockInMonths(*db_, 2026), (QList<int>{1, 5}));
    EXPECT_EQ(ListStockInMonths(*db_, 2024), (QList<int>{11}));
    // A year holding only a write-off has no stock-in months.
    EXPECT_TRUE(ListStockInMonths(*db_, 2025).isEmpty());

    // Document leaves come in slip order. Supplier leaves carry the supplier id in value. The two
    // NO:8 lines give a single invoice leaf, and 冰箱B, January's place, is absent from May.
    EXPECT_EQ(Texts(ListStockInTreeLeaves(*db_, ByDocument, 2026, 5)),
              (QStringList{"[入]20260514-001", "[入]20260514-002", "[入]20260520-001"}));
    const QList<StockInTreeLeaf> suppliers = ListStockInTreeLeaves(*db_, BySupplier, 2026, 5);
    EXPECT_EQ(Texts(suppliers), (QStringList{"瑞祥医疗器械", "康泰医药"}));
    EXPECT_EQ(suppliers[1].value, supplierB_);
    EXPECT_EQ(Texts(ListStockInTreeLeaves(*db_, ByInvoice, 2026, 5)), (QStringList{"NO:8", "NO:9"}));
    EXPECT_EQ(Texts(ListStockInTreeLeaves(*db_, ByPlace, 2026, 5)), (QStringList{"冰箱A", "冰箱C"}));
    // A month with no lines gives an empty leaf list.
    EXPECT_EQ(Texts(ListStockInTreeLeaves(*db_, ByDocument, 2026, 12)), QStringList());

    // The year holds four stock-in lines, January's and May's three; the stock-out is not counted.
    EXPECT_EQ(ListStockInLinesOfYear(*db_, 2026).size(), 4);
    EXPECT_EQ(ListStockInLinesOfMonth(*db_, 2026, 5).size(), 3);
    EXPECT_EQ(StockInTreeTitle(BySupplier), "按供应商组织查询");
}

TEST_F(StockInDocumentsTest, TreeQueriesReachTheEdgesOfTheDateRange) {
    // The first and last bookable days, and a line of year 9999 stored before dates were bounded.
    In("[入]19000101-001", QDate(1900, 1, 1), supplierA_, "NO:1");
    In("[入]20991231-001", QDate(2099, 12, 31), supplierA_, "NO:2");
    In("[入]99991231-001", QDate(9999, 12, 31), supplierB_, "NO:3");
    // A date kept in an older text form is stepped over, once.
    db_->execute("UPDATE 试剂变动 SET 登记日期 = '2025年5月7日' WHERE 变动ID = ?",
                 {In("[入]20250507-001", QDate(2025, 5, 7), supplierA_, "NO:4")});

    // 2025 comes from the line whose 登记日期 now holds the text form; the other years are the three
    // boundary dates.
    EXPECT_EQ(ListStockInYears(*db_), (QList<int>{1900, 2025, 2099, 9999}));
    const struct {
        int year, month;
        const char* document;
    } edges[] = {{1900, 1, "[入]19000101-001"}, {2099, 12, "[入]20991231-001"}, {9999, 12, "[入]99991231-001"}};
    // For each boundary year, every tree query finds exactly the one line of that year. The
    // invoice leaf is built from that line's own invoice, with value 0.
    for (const auto& e : edges) {
        EXPECT_EQ(ListStockInMonths(*db_, e.year), QList<int>{e.month}) << e.year;
        EXPECT_EQ(ListStockInLinesOfYear(*db_, e.year).size(), 1) << e.year;
        EXPECT_EQ(ListStockInLinesOfMonth(*db_, e.year, e.month).size(), 1) << e.year;
        EXPECT_EQ(Texts(ListStockInTreeLeaves(*db_, ByDocument, e.year, e.month)), QStringList{e.document}) << e.year;
        EXPECT_EQ(ListStockInLinesOfLeaf(*db_, ByInvoice, {ListStockInLinesOfYear(*db_, e.year)[0].invoice, 0}, e.year,
                                         e.month)
                      .size(),
                  1)
            << e.year;
    }
    // A year with no lines yields an empty month list.
    EXPECT_TRUE(ListStockInMonths(*db_, 2100).isEmpty());
}

TEST_F(StockInDocumentsTest, LeafLinesFollowTheOrganisation) {
    // One document whose lines were dated in two months.
    const qint64 may = In("[入]20260531-001", QDate(2026, 5, 31), supplierA_, "NO:1", "冰箱A");
    const qint64 june = In("[入]20260531-001", QDate(2026, 6, 1), supplierB_, "NO:1", "冰箱A");
    const qint64 other = In("[入]20260502-001", QDate(2026, 5, 2), supplierB_, "NO:2", "冰箱B");

    // A document leaf lists both lines of the document, the one dated in June too. The supplier,
    // invoice and place leaves keep to the lines dated in the asked month: supplier B's June line
    // is absent from May, and June's place leaf holds only the June line.
    EXPECT_EQ(Ids(ListStockInLinesOfLeaf(*db_, ByDocument, {"[入]20260531-001", 0}, 2026, 5)),
              (QList<qint64>{may, june}));
    EXPECT_EQ(Ids(ListStockInLinesOfLeaf(*db_, BySupplier, {"康泰医药", supplierB_}, 2026, 5)), (QList<qint64>{other}));
    EXPECT_EQ(Ids(ListStockInLinesOfLeaf(*db_, ByInvoice, {"NO:1", 0}, 2026, 5)), (QList<qint64>{may}));
    EXPECT_EQ(Ids(ListStockInLinesOfLeaf(*db_, ByPlace, {"冰箱A", 0}, 2026, 6)), (QList<qint64>{june}));
}

TEST_F(StockInDocumentsTest, UndoIsRefusedWhileAStockOutOrWriteOffNamesTheBatch) {
    // Each pass clears both tables, so it starts from a single stock-in line with nothing
    // referring to it.
    for (const char* kind : {"2", "3"}) {
        db_->execute("DELETE FROM 试剂变动");
        db_->execute("DELETE FROM 库存表");
        const qint64 line = In("[入]20260514-001", QDate(2026, 5, 14), supplierA_);
        // The count is false before the stock-out or write-off and true once it names the line's
        // batch.
        EXPECT_FALSE(CountMovementsOfStockIn(*db_, line).value) << kind;
        Out(line, kind);
        EXPECT_TRUE(CountMovementsOfStockIn(*db_, line).value) << kind;
        // A rights string of 33 '1's, one row and the line chosen pass the earlier checks, so the
        // refusal comes from the movement count.
        const StockInOutcome check = CheckStockInUndo(*db_, QString(33, '1'), "张三", 1, line, "谷丙转氨酶测定试剂盒");
        EXPECT_FALSE(check.ok) << kind;
        EXPECT_EQ(check.message, "〖谷丙转氨酶测定试剂盒〗已有出库或报损记录，不能进行撤消入库操作！") << kind;
        EXPECT_EQ(check.flags, 48) << kind;
        // The undo itself counts again inside its transaction and refuses as well.
        const StockInOutcome undo = UndoStockIn(*db_, line, "谷丙转氨酶测定试剂盒");
        EXPECT_FALSE(undo.ok) << kind;
        EXPECT_EQ(undo.message, check.message) << kind;
        // The refused undo removed neither the movements nor the stock row, and logged nothing.
        EXPECT_EQ(Count(*db_, "试剂变动"), 2) << kind;
        EXPECT_EQ(Count(*db_, "库存表"), 1) << kind;
        EXPECT_EQ(Count(*db_, "用户操作信息"), 0) << kind;
    }
}

TEST_F(StockInDocumentsTest, UndoRemovesTheLineAndItsBatchOnly) {
    const qint64 a = In("[入]20260514-001", QDate(2026, 5, 14), supplierA_);
    const qint64 b = In("[入]20260514-001", QDate(2026, 5, 14), supplierA_);
    const qint64 c = In("[入]20260514-001", QDate(2026, 5, 14), supplierA_);
    const StockInOutcome out = UndoStockIn(*db_, b, "谷丙转氨酶测定试剂盒");
    ASSERT_TRUE(out.ok);
    EXPECT_EQ(out.message, "试剂名称为〖谷丙转氨酶测定试剂盒〗的入库记录已成功撤消！");
    EXPECT_EQ(out.title, kTipTitle);
    // Only b goes: a and c remain in booking order, and 库存表 loses only b's row.
    EXPECT_EQ(Ids(ListStockInSlipLines(*db_, "[入]20260514-001")), (QList<qint64>{a, c}));
    EXPECT_EQ(db_->scalar("SELECT count(*) FROM 库存表 WHERE 入库ID = ?", {b}).toInt(), 0);
    EXPECT_EQ(Count(*db_, "库存表"), 2);
    Recordset log = db_->query("SELECT 用户名, 操作类别, 操作事项 FROM 用户操作信息");
    EXPECT_EQ(log.text(1), "张三");
    EXPECT_EQ(log.text(2), "试剂入库");
    EXPECT_EQ(log.text(3), "撤消[谷丙转氨酶测定试剂盒]的入库记录");

    // A line already gone fails and writes nothing.
    const StockInOutcome again = UndoStockIn(*db_, b, "谷丙转氨酶测定试剂盒");
    EXPECT_FALSE(again.ok);
    EXPECT_EQ(again.message, "试剂名称为〖谷丙转氨酶测定试剂盒〗的入库记录撤消失败！\n原因：这条入库记录已不存在");
    EXPECT_EQ(again.flags, 64);
    EXPECT_EQ(Count(*db_, "用户操作信息"), 1);
}

// The checks run in a fixed order. Each call fails an earlier check while also failing a later
// one, so the message shows which check comes first: rights, then a row count of zero, then a
// current line of zero. Only a full set passes.
TEST_F(StockInDocumentsTest, UndoChecksRunInTheirOrder) {
    const qint64 line = In("[入]20260514-001", QDate(2026, 5, 14), supplierA_);
    // A '0' at index 9 of the 33-character rights string removes the undo right.
    const QString noUndo = QString(9, '1') + "0" + QString(23, '1');
    StockInOutcome out = CheckStockInUndo(*db_, noUndo, "张三", 0, 0, "");
    EXPECT_EQ(out.message, "用户〖张三〗目前没有撤消入库的权限，如果要使用本功能请与管理员联系！");
    EXPECT_EQ(out.title, kTipTitle);
    out = CheckStockInUndo(*db_, QString(33, '1'), "张三", 0, 0, "");
    EXPECT_EQ(out.message, "目前没有可撤消的试剂入库记录!");
    EXPECT_EQ(out.title, kTipTitleAscii);
    out = CheckStockInUndo(*db_, QString(33, '1'), "张三", 2, 0, "");
    EXPECT_EQ(out.message, "请选择你要撤消入库的试剂记录!");
    EXPECT_EQ(out.flags, 64);
    // With rights, rows and a line, the check passes even with the reagent name "x".
    EXPECT_TRUE(CheckStockInUndo(*db_, QString(33, '1'), "张三", 2, line, "x").ok);
}

TEST_F(StockInDocumentsTest, LoginPasswordIsCheckedAgainstTheStoredHash) {
    // The stored hash of "s3cret" matches only that exact text: a case change fails, and user id 2
    // has no row.
    db_->execute("UPDATE 用户名称及权限 SET 密码 = ? WHERE ID = 1", {HashPassword("s3cret")});
    EXPECT_TRUE(CheckLoginPassword(*db_, 1, "s3cret"));
    EXPECT_FALSE(CheckLoginPassword(*db_, 1, "S3cret"));
    EXPECT_FALSE(CheckLoginPassword(*db_, 2, "s3cret"));  // no such user
    db_->execute("UPDATE 用户名称及权限 SET 密码 = '' WHERE ID = 1");
    // An empty stored password with empty input is still refused.
    EXPECT_FALSE(CheckLoginPassword(*db_, 1, ""));  // an empty password never matches
}

}  // namespace
