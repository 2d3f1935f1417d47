/*
 * Tests corrections of single stock movements: the checks made before a correction window opens,
 * loading a line for correction, and saving corrected stock-out, write-off and stock-in lines. The
 * fixture opens a temporary program database with two suppliers and one reagent. Each test books
 * its own stock-in with StockIn and draws on it with TakeOut, passing "2" for a stock-out and "3"
 * for a write-off. A save checks the amount texts first, then writes the movement line, the batch
 * row in 库存表 and a log row in 用户操作信息. When the log insert is made to fail with FailWrites, the
 * tests expect the movement and batch rows unchanged.
 */
#include <gtest/gtest.h>

#include "app/globals.h"
#include "movement_fix_fixture.h"
#include "stockout/movement_corrections.h"
#include "support/temp_program.h"

using namespace movement_test;

namespace {

// A rights string of 33 '1' characters, so that every right the checks look up is granted.
const QString kAll = QString(33, '1');

class MovementCorrectionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        db_ = program_.open();
        supplier_ = AddSupplier(*db_, "瑞祥医疗器械");
        // A second supplier, marked 已停用; the corrections move lines to it, and the save still
        // takes it.
        otherSupplier_ = AddSupplier(*db_, "康泰医药", "已停用");
        reagent_ = AddReagent(*db_, {kReagentName, "GBZAM", "6901234567892", AddManufacturer(*db_, "华康生物")});
    }
    // Builds a correction that changes every stock-in field at once: batch, expiry, place,
    // supplier (to otherSupplier_) and invoice. Only the quantity and price texts vary between
    // tests.
    StockInLineCorrection Correction(qint64 id, const QString& quantity, const QString& price = "20") {
        StockInLineCorrection c;
        c.movementId = id;
        c.reagentName = kReagentName;
        c.userName = "张三";
        c.batch = "B2027";
        c.expiry = QDate(2028, 1, 31);
        c.place = QStringLiteral("常温库房");
        c.supplierId = otherSupplier_;
        c.invoice = "NO:9911";
        c.quantityText = quantity;
        c.priceText = price;
        return c;
    }
    // Reads the quantity stored on the movement line itself, which is separate from the batch
    // row's stock that Stock reads.
    double InQuantity(qint64 id) { return db_->scalar("SELECT 数量 FROM 试剂变动 WHERE 变动ID = ?", {id}).toDouble(); }
    QString Column(const QString& table, const QString& column, const QString& key, qint64 id) {
        return db_->scalar("SELECT " + column + " FROM " + table + " WHERE " + key + " = ?", {id}).toString();
    }

    TempProgram program_;
    std::unique_ptr<Database> db_;
    qint64 supplier_ = 0, otherSupplier_ = 0, reagent_ = 0;
};

// --- Opening a correction

struct OpeningCase {
    MovementKind kind;
    CorrectionTrigger trigger;
    QString rights;
    bool chosen;
    const char* message;  // empty: passes
    int flags;
    const char* title;
};

class OpeningChecks : public MovementCorrectionsTest, public ::testing::WithParamInterface<OpeningCase> {};

TEST_P(OpeningChecks, RunInTheirOrder) {
    const OpeningCase& c = GetParam();
    const qint64 line = StockIn(*db_, reagent_, supplier_, 5);
    qint64 id = 0;
    // Only a chosen case passes a real id; otherwise id stays 0. A stock-in case uses the stock-in
    // line, and the other kinds draw one unit, code "2" for stock-out and "3" for write-off.
    if (c.chosen)
        id = c.kind == MovementKind::StockIn ? line
                                             : TakeOut(*db_, c.kind == MovementKind::StockOut ? "2" : "3", line, 1);
    const MovementOutcome out = CheckCorrectionOpening(*db_, c.kind, c.trigger, c.rights, "张三", id, kReagentName);
    EXPECT_EQ(out.message, QString::fromUtf8(c.message));
    // ok must match an empty message; flags and title are checked only on a refusal.
    EXPECT_EQ(out.ok, out.message.isEmpty());
    if (!out.ok) {
        EXPECT_EQ(out.flags, c.flags);
        EXPECT_EQ(out.title, QString::fromUtf8(c.title));
    }
}

// Each string is 33 characters with a single '0': at index 9 for stock-in, 10 for stock-out and 11
// for write-off corrections, as the refusal messages below show.
const QString kNoIn = QString(9, '0') + "0" + QString(23, '1');
const QString kNoOut = QString(10, '1') + "0" + QString(22, '1');
const QString kNoWriteOff = QString(11, '1') + "0" + QString(21, '1');
constexpr auto kButton = CorrectionTrigger::Button;
constexpr auto kDouble = CorrectionTrigger::DoubleClick;

// The write-off case is refused for lack of the right even though a line is chosen, so the right
// is checked before the selection. With the right granted and nothing chosen the flag is 48,
// except a double-click on stock-in, which gets a different message, flag 64 and a title without a
// colon. The three kinds of refusal also differ in the colon at the end of the title.
INSTANTIATE_TEST_SUITE_P(
    EachKind, OpeningChecks,
    ::testing::Values(OpeningCase{MovementKind::StockIn, kButton, kNoIn, false,
                                  "用户〖张三〗目前没有撤消修改入库的权限，如果要使用本功能请与管理员联系！", 64,
                                  "朔禾软件友情提示："},
                      OpeningCase{MovementKind::StockOut, kButton, kNoOut, false,
                                  "用户〖张三〗目前没有撤消修改出库的权限，如果要使用本功能请与管理员联系！", 64,
                                  "朔禾软件友情提示："},
                      OpeningCase{MovementKind::WriteOff, kDouble, kNoWriteOff, true,
                                  "用户〖张三〗目前没有撤消修改报损的权限，如果要使用本功能请与管理员联系！", 64,
                                  "朔禾软件友情提示："},
                      OpeningCase{MovementKind::StockOut, kButton, kAll, false, "请选择你要修改的试剂出库信息!", 48,
                                  "朔禾软件友情提示:"},
                      OpeningCase{MovementKind::WriteOff, kDouble, kAll, false, "请选择你要修改的试剂报损信息!", 48,
                                  "朔禾软件友情提示:"},
                      OpeningCase{MovementKind::StockIn, kButton, kAll, false, "请选择你要修改的试剂入库信息!", 48,
                                  "朔禾软件友情提示:"},
                      OpeningCase{MovementKind::StockIn, kDouble, kAll, false, "列表中没有可以修改的试剂入库信息!", 64,
                                  "朔禾软件友情提示"},
                      OpeningCase{MovementKind::StockOut, kButton, kAll, true, "", 0, ""},
                      OpeningCase{MovementKind::StockIn, kDouble, kAll, true, "", 0, ""}));

// A stock-in line with any draw on it is refused; deleting only the draw's movement row is enough
// for the same check to pass.
TEST_F(MovementCorrectionsTest, AStockInLineDrawnOnIsRefusedUntilTheDrawIsGone) {
    const qint64 line = StockIn(*db_, reagent_, supplier_, 5);
    const qint64 out = TakeOut(*db_, "2", line, 1);
    const MovementOutcome refused =
        CheckCorrectionOpening(*db_, MovementKind::StockIn, kButton, kAll, "张三", line, kReagentName);
    EXPECT_EQ(refused.message, "〖" + kReagentName + "〗有出库或报损记录,不能进行试剂入库信息修改!");
    EXPECT_EQ(refused.flags, 48);
    EXPECT_EQ(refused.title, kTipTitle);
    db_->execute("DELETE FROM 试剂变动 WHERE 变动ID = ?", {out});
    EXPECT_TRUE(CheckCorrectionOpening(*db_, MovementKind::StockIn, kButton, kAll, "张三", line, kReagentName).ok);
}

// Modes and password-window texts are chosen by movement kind alone.
TEST_F(MovementCorrectionsTest, PasswordTextsAndModes) {
    EXPECT_EQ(CorrectionMode(MovementKind::StockOut), "试剂出库信息修改");
    const CorrectionPasswordTexts in = CorrectionPasswordTextsOf(MovementKind::StockIn);
    EXPECT_EQ(in.title, "试剂入库信息修改身份密码输入窗口");
    EXPECT_EQ(in.wrongPassword, "密码不正确,不能修改试剂入库信息!");
    EXPECT_EQ(CorrectionPasswordTextsOf(MovementKind::WriteOff).title, "试剂报损信息修改身份密码输入窗口");
}

// --- Loading

TEST_F(MovementCorrectionsTest, LoadsTheLineOfItsKindOnly) {
    // 12.5 is the stock-in price. The expected slip number, invoice, expiry and unit are what the
    // StockIn helper books.
    const qint64 line = StockIn(*db_, reagent_, supplier_, 5, 12.5);
    const qint64 off = TakeOut(*db_, "3", line, 2, "检验科", "李四", "试剂过期");
    const auto in = LoadMovementForCorrection(*db_, MovementKind::StockIn, line).value;
    ASSERT_TRUE(in);
    EXPECT_EQ(in->slipNumber, "[入]20260514-001");
    EXPECT_EQ(in->invoice, "NO:77");
    EXPECT_EQ(in->expiry, QDate(2027, 6, 30));
    EXPECT_EQ(in->supplierName, "瑞祥医疗器械");
    EXPECT_EQ(in->unit, "盒");
    const auto wo = LoadMovementForCorrection(*db_, MovementKind::WriteOff, off).value;
    ASSERT_TRUE(wo);
    EXPECT_EQ(wo->reason, "试剂过期");
    EXPECT_EQ(wo->person, "李四");
    EXPECT_DOUBLE_EQ(wo->quantity, 2);
    // Loading also matches the kind: the write-off line asked for as a stock-out gives no value.
    EXPECT_FALSE(LoadMovementForCorrection(*db_, MovementKind::StockOut, off).value);
}

// --- Stock-out and write-off lines

TEST_F(MovementCorrectionsTest, OutLineChangesDepartmentPersonAndReasonOnly) {
    const qint64 line = StockIn(*db_, reagent_, supplier_, 5);
    const qint64 off = TakeOut(*db_, "3", line, 2, "检验科", "李四", "试剂过期");
    // Date, quantity, price and slip number joined into one string, so that one comparison
    // afterwards proves the save left all four alone.
    const QString before = Column("试剂变动", "登记日期 || 数量 || 单价 || 单号", "变动ID", off);
    OutLineCorrection c{MovementKind::WriteOff, off, kReagentName, "张三", "急诊科", "王五", "试剂破损"};
    OutLineValues stored;
    const MovementOutcome done = SaveOutLineCorrection(*db_, c, &stored);
    EXPECT_TRUE(done.ok);
    EXPECT_EQ(done.message, "试剂报损信息修改成功!");
    EXPECT_EQ(done.title, "朔禾软件友情提示");
    EXPECT_EQ(stored.department, "急诊科");
    EXPECT_EQ(stored.person, "王五");
    EXPECT_EQ(stored.reason, "试剂破损");
    EXPECT_EQ(Column("试剂变动", "认领部门 || 认领人 || 报损原因", "变动ID", off), "急诊科王五试剂破损");
    EXPECT_EQ(Column("试剂变动", "登记日期 || 数量 || 单价 || 单号", "变动ID", off), before);
    // Stock was 5 and the write-off took 2; the correction changes no quantity, so 3 remain.
    EXPECT_EQ(Stock(*db_, line), 3.0);
    EXPECT_EQ(db_->scalar("SELECT 操作事项 || 操作类别 FROM 用户操作信息").toString(),
              "修改[" + kReagentName + "]的报损记录试剂报损");
}

TEST_F(MovementCorrectionsTest, AValueNoLongerListedIsKept) {
    const qint64 line = StockIn(*db_, reagent_, supplier_, 5);
    const qint64 out = TakeOut(*db_, "2", line, 1, "旧科室", "离职人员");
    // std::nullopt for the department keeps the stored 旧科室, and stored reports that kept value,
    // not an empty one.
    OutLineCorrection c{MovementKind::StockOut, out, kReagentName, "张三", std::nullopt, "王五", std::nullopt};
    OutLineValues stored;
    const MovementOutcome done = SaveOutLineCorrection(*db_, c, &stored);
    EXPECT_EQ(done.message, "试剂出库信息修改成功!");
    EXPECT_EQ(stored.department, "旧科室");
    EXPECT_EQ(Column("试剂变动", "认领部门 || 认领人", "变动ID", out), "旧科室王五");
}

TEST_F(MovementCorrectionsTest, OutLineFailureChangesNothing) {
    const qint64 line = StockIn(*db_, reagent_, supplier_, 5);
    const qint64 out = TakeOut(*db_, "2", line, 1);
    // A write-off correction aimed at a stock-out line finds no write-off with that id, so the
    // reason given is 这条报损记录已不存在.
    OutLineCorrection wrongKind{MovementKind::WriteOff, out, kReagentName, "张三", "急诊科", "王五", "试剂破损"};
    EXPECT_EQ(SaveOutLineCorrection(*db_, wrongKind, nullptr).message,
              "试剂报损信息修改失败!\n原因：这条报损记录已不存在");
    // From here on every insert into the log table fails. The save therefore fails on its last
    // write, and department and person must stay at what TakeOut booked, 检验科 and 李四.
    FailWrites(*db_, "用户操作信息", "INSERT");
    OutLineCorrection c{MovementKind::StockOut, out, kReagentName, "张三", "急诊科", "王五", std::nullopt};
    const MovementOutcome failed = SaveOutLineCorrection(*db_, c, nullptr);
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(failed.message, "试剂出库信息修改失败!\n原因：forced failure");
    EXPECT_EQ(failed.flags, 64);
    EXPECT_EQ(Column("试剂变动", "认领部门 || 认领人", "变动ID", out), "检验科李四");
}

// --- Stock-in lines

struct AmountCase {
    const char* quantity;
    const char* price;
    const char* message;
};

class StockInBoxChecks : public MovementCorrectionsTest, public ::testing::WithParamInterface<AmountCase> {};

// Each bad amount is refused before anything is written: the line keeps 5 and no log row exists.
TEST_P(StockInBoxChecks, RefuseBeforeAnythingIsWritten) {
    const qint64 line = StockIn(*db_, reagent_, supplier_, 5);
    const AmountCase& a = GetParam();
    const MovementOutcome out = SaveStockInLineCorrection(*db_, Correction(line, a.quantity, a.price), nullptr);
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(out.message, QString::fromUtf8(a.message));
    EXPECT_EQ(out.flags, 64);
    EXPECT_EQ(out.title, kTipTitleAscii);
    EXPECT_EQ(InQuantity(line), 5);
    EXPECT_EQ(Count(*db_, "用户操作信息"), 0);
}

// The quantity is checked before the price, so "-1","-1" reports the quantity. 1e-8 is refused
// with the same not-above-zero message as 0. Empty text or text with trailing letters is not a
// number, and 2e9 is over the 1000000000 ceiling. The price is judged only after the quantity
// passes.
INSTANTIATE_TEST_SUITE_P(QuantityThenPrice, StockInBoxChecks,
                         ::testing::Values(AmountCase{"0", "20", "入库数量不能为小于或等于0"},
                                           AmountCase{"1e-8", "20", "入库数量不能为小于或等于0"},
                                           AmountCase{"-1", "-1", "入库数量不能为小于或等于0"},
                                           AmountCase{"5abc", "20", "入库数量不是有效的数字!"},
                                           AmountCase{"", "20", "入库数量不是有效的数字!"},
                                           AmountCase{"2e9", "20", "入库数量不能大于1000000000!"},
                                           AmountCase{"3", "-1", "入库单价不能为小于或等于0"},
                                           AmountCase{"3", "1.5.2", "入库单价不是有效的数字!"}));

TEST_F(MovementCorrectionsTest, StockInLineAndItsBatchRowTakeTheNewValues) {
    const qint64 line = StockIn(*db_, reagent_, supplier_, 5);
    StockInLineValues stored;
    // The quantity text is trimmed and keeps all nine decimals; with nothing drawn, the batch
    // row's stock becomes the same 7.123456789.
    const MovementOutcome done = SaveStockInLineCorrection(*db_, Correction(line, " 7.123456789 ", "20.5"), &stored);
    EXPECT_TRUE(done.ok);
    EXPECT_EQ(done.message, "试剂入库信息修改成功!");
    EXPECT_EQ(done.title, "朔禾软件友情提示");
    EXPECT_EQ(Column("试剂变动", "批号 || '|' || 有效期 || '|' || 存放地点 || '|' || 发票号 || '|' || 供应商ID",
                     "变动ID", line),
              "B2027|2028-01-31|常温库房|NO:9911|" + QString::number(otherSupplier_));
    // The batch row takes the new batch, expiry, place and supplier, and the price 20.5 as well.
    EXPECT_EQ(
        Column("库存表", "批号 || '|' || 有效期 || '|' || 存放地点 || '|' || 供应商ID || '|' || 单价", "入库ID", line),
        "B2027|2028-01-31|常温库房|" + QString::number(otherSupplier_) + "|20.5");
    EXPECT_DOUBLE_EQ(Stock(*db_, line).value_or(0), 7.123456789);
    EXPECT_DOUBLE_EQ(InQuantity(line), 7.123456789);
    EXPECT_EQ(stored.supplierName, "康泰医药");
    EXPECT_EQ(stored.invoice, "NO:9911");
    EXPECT_DOUBLE_EQ(stored.quantity, 7.123456789);
    EXPECT_EQ(db_->scalar("SELECT 操作事项 || 操作类别 FROM 用户操作信息").toString(),
              "修改[" + kReagentName + "]的入库记录试剂入库");
}

// An unset place and a supplier id of 0 both mean no choice, so the batch row keeps 冰箱A and the
// supplier booked by StockIn.
TEST_F(MovementCorrectionsTest, NoChoiceKeepsTheStoredPlaceAndSupplier) {
    const qint64 line = StockIn(*db_, reagent_, supplier_, 5);
    StockInLineCorrection c = Correction(line, "5");
    c.place.reset();
    c.supplierId = 0;
    ASSERT_TRUE(SaveStockInLineCorrection(*db_, c, nullptr).ok);
    EXPECT_EQ(Column("库存表", "存放地点 || 供应商ID", "入库ID", line), "冰箱A" + QString::number(supplier_));
}

// The draw is made through another connection after the line was booked, and the save must still
// count the 3 drawn.
TEST_F(MovementCorrectionsTest, StockTakenMeanwhileStaysCounted) {
    const qint64 line = StockIn(*db_, reagent_, supplier_, 5);
    // The window opened with no draw on the batch; another workstation then issues 3.
    auto other = program_.open();
    TakeOut(*other, "2", line, 3);

    // 2.5 is below the 3 drawn, so it is refused with the drawn amount in the message and the line
    // stays at 5.
    const MovementOutcome refused = SaveStockInLineCorrection(*db_, Correction(line, "2.5"), nullptr);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.message, "〖" + kReagentName + "〗已有3出库或报损,入库数量不能小于此数量!");
    EXPECT_EQ(InQuantity(line), 5);

    // Each save sets the stock to the new quantity minus the 3 drawn. 6 gives 3. 3 gives 0 and
    // removes the batch row. 4 gives 1 and writes the row again.
    ASSERT_TRUE(SaveStockInLineCorrection(*db_, Correction(line, "6"), nullptr).ok);
    EXPECT_EQ(Stock(*db_, line), 3.0);  // 2 left, 1 more stocked in
    ASSERT_TRUE(SaveStockInLineCorrection(*db_, Correction(line, "3"), nullptr).ok);
    EXPECT_FALSE(Stock(*db_, line));  // everything stocked in has left the batch
    ASSERT_TRUE(SaveStockInLineCorrection(*db_, Correction(line, "4"), nullptr).ok);
    EXPECT_EQ(Stock(*db_, line), 1.0);  // the row comes back with the corrected values
    EXPECT_EQ(Column("库存表", "批号", "入库ID", line), "B2027");
}

TEST_F(MovementCorrectionsTest, StockInFailureChangesNothing) {
    const qint64 line = StockIn(*db_, reagent_, supplier_, 5);
    // line + 1 names no movement, so the save fails with 这条入库记录已不存在 as the reason.
    EXPECT_EQ(SaveStockInLineCorrection(*db_, Correction(line + 1, "4"), nullptr).message,
              "试剂入库信息修改失败!\n原因：这条入库记录已不存在");
    FailWrites(*db_, "用户操作信息", "INSERT");
    const MovementOutcome failed = SaveStockInLineCorrection(*db_, Correction(line, "4"), nullptr);
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(failed.message, "试剂入库信息修改失败!\n原因：forced failure");
    EXPECT_EQ(failed.flags, 64);
    EXPECT_EQ(failed.title, "朔禾软件友情提示");
    // Batch number and quantity as StockIn booked them, joined into one string, unchanged on the
    // movement line and on the batch row.
    EXPECT_EQ(Column("试剂变动", "批号 || 数量", "变动ID", line), "A26125.0");
    EXPECT_EQ(Column("库存表", "批号 || 数量", "入库ID", line), "A26125.0");
}

}  // namespace
