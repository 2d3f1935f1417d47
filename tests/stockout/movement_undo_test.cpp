/*
 * Tests undoing stock-out and write-off lines at two levels. A parameterized suite feeds
 * CheckMovementUndo rights, grid rows and a current line, and confirms that its refusals come in a
 * fixed order. Fixture tests run UndoMovement against a temporary database and then inspect the
 * batch stock, the movement row, any re-created stock row and the operation log. A second
 * connection to the same program shows that the stored figures, not what a grid still shows,
 * decide the result. Forced write failures show that every write of an undo is rolled back
 * together.
 */
#include <gtest/gtest.h>

#include "app/globals.h"
#include "movement_fix_fixture.h"
#include "stockout/movement_undo.h"
#include "support/temp_program.h"

using namespace movement_test;

namespace {

// Thirty-three '1' characters grant every right position; the cases below clear one position to
// deny a single right.
const QString kAll = QString(33, '1');

class MovementUndoTest : public ::testing::Test {
protected:
    // Each test gets a fresh database holding one supplier and one reagent with its manufacturer,
    // which the tests stock in against.
    void SetUp() override {
        db_ = program_.open();
        supplier_ = AddSupplier(*db_, "瑞祥医疗器械");
        reagent_ = AddReagent(*db_, {kReagentName, "GBZAM", "6901234567892", AddManufacturer(*db_, "华康生物")});
    }
    QString LastLog(const QString& column) {
        // Reads a column of the newest log row, taken by the highest ID; the column name is pasted
        // into the SQL, so only fixed names are passed.
        return db_->scalar("SELECT " + column + " FROM 用户操作信息 ORDER BY ID DESC LIMIT 1").toString();
    }

    TempProgram program_;
    std::unique_ptr<Database> db_;
    qint64 supplier_ = 0, reagent_ = 0;
};

// One call to CheckMovementUndo: its inputs, plus the expected message and title (a title is
// checked only on refusal).
struct UndoCheckCase {
    MovementKind kind;
    QString rights;
    int dataRows;
    qint64 movementId;
    const char* message;  // empty: passes
    const char* title;
};

class UndoChecks : public ::testing::TestWithParam<UndoCheckCase> {};

TEST_P(UndoChecks, RunInTheirOrder) {
    const UndoCheckCase& c = GetParam();
    // The arguments are the kind, the rights string, the user name, the number of data rows in the
    // grid and the current line's ID (0 means no line is chosen).
    const MovementOutcome out = CheckMovementUndo(c.kind, c.rights, "张三", c.dataRows, c.movementId);
    EXPECT_EQ(out.ok, QString::fromUtf8(c.message).isEmpty());
    EXPECT_EQ(out.message, QString::fromUtf8(c.message));
    if (!out.ok) {
        // Every refusal carries flag 64.
        EXPECT_EQ(out.flags, 64);
        EXPECT_EQ(out.title, QString::fromUtf8(c.title));
    }
}

// These clear index 10 for stock-out undo and index 11 for write-off undo; rights refusals use a
// title ending in a full-width colon, grid refusals one ending in an ASCII colon.
const QString kNoOutUndo = QString(10, '1') + "0" + QString(22, '1');
const QString kNoWriteOffUndo = QString(11, '1') + "0" + QString(21, '1');

INSTANTIATE_TEST_SUITE_P(
    Both, UndoChecks,
    ::testing::Values(
        // The right comes before everything else, even with an empty grid.
        UndoCheckCase{MovementKind::StockOut, kNoOutUndo, 0, 0,
                      "用户〖张三〗目前没有撤消出库的权限，如果要使用本功能请与管理员联系！", "朔禾软件友情提示："},
        UndoCheckCase{MovementKind::WriteOff, kNoWriteOffUndo, 0, 0,
                      "用户〖张三〗目前没有使用本功能的权限，如果要使用本功能请与管理员联系！", "朔禾软件友情提示："},
        // A rights string too short to hold the position grants nothing.
        UndoCheckCase{MovementKind::WriteOff, QString(11, '1'), 3, 7,
                      "用户〖张三〗目前没有使用本功能的权限，如果要使用本功能请与管理员联系！", "朔禾软件友情提示："},
        // A grid with only its title row refuses before looking for a current line.
        UndoCheckCase{MovementKind::StockOut, kAll, 0, 0, "出库列表中没有可撤消出库的试剂!!", "朔禾软件友情提示:"},
        UndoCheckCase{MovementKind::WriteOff, kAll, 0, 0, "报损列表中没有可撤消报损的试剂!!", "朔禾软件友情提示:"},
        UndoCheckCase{MovementKind::StockOut, kAll, 2, 0, "请选择你要撤消出库的试剂!", "朔禾软件友情提示:"},
        UndoCheckCase{MovementKind::WriteOff, kAll, 2, 0, "请选择你要撤消报损的试剂!", "朔禾软件友情提示:"},
        UndoCheckCase{MovementKind::WriteOff, kAll, 2, 5, "", ""}));

// Five stocked, two taken out leaves 3; the undo puts both back (5), deletes the line and writes
// exactly one log row.
TEST_F(MovementUndoTest, StockOutGoesBackToTheBatchAndTheLineIsDeleted) {
    const qint64 batch = StockIn(*db_, reagent_, supplier_, 5);
    const qint64 out = TakeOut(*db_, "2", batch, 2);
    ASSERT_EQ(Stock(*db_, batch), 3.0);

    const MovementOutcome done = UndoMovement(*db_, MovementKind::StockOut, out, kReagentName, "张三");
    EXPECT_TRUE(done.ok);
    EXPECT_EQ(done.message, "试剂名称为〖" + kReagentName + "〗的出库记录已成功撤消！");
    EXPECT_EQ(done.title, kTipTitle);
    EXPECT_EQ(Stock(*db_, batch), 5.0);
    EXPECT_FALSE(MovementExists(*db_, out));
    EXPECT_EQ(Count(*db_, "用户操作信息"), 1);
    EXPECT_EQ(LastLog("操作类别"), "试剂出库");
    EXPECT_EQ(LastLog("操作事项"), "撤消[" + kReagentName + "]的出库记录");
    EXPECT_EQ(LastLog("用户名"), "张三");
}

// Taking the whole 2.5 removes the batch's stock row, so the undo must rebuild it from the
// stock-in line: batch number, expiry, full-precision price, and the stock-in's place (the
// write-off line has none).
TEST_F(MovementUndoTest, WriteOffOfTheWholeBatchRecreatesItsRowFromTheStockIn) {
    const qint64 batch = StockIn(*db_, reagent_, supplier_, 2.5, 12.345678, "冰箱B");
    const qint64 off = TakeOut(*db_, "3", batch, 2.5, "检验科", "李四", "试剂破损");
    ASSERT_FALSE(Stock(*db_, batch));

    ASSERT_TRUE(UndoMovement(*db_, MovementKind::WriteOff, off, kReagentName, "张三").ok);
    Recordset row =
        db_->query("SELECT 试剂ID, 批号, 有效期, 数量, 单价, 存放地点, 供应商ID FROM 库存表 WHERE 入库ID = ?", {batch});
    ASSERT_FALSE(row.atEnd());
    EXPECT_EQ(row.integer(1), reagent_);
    EXPECT_EQ(row.text(2), "A2612");
    EXPECT_EQ(row.text(3), "2027-06-30");
    EXPECT_DOUBLE_EQ(row.number(4), 2.5);
    EXPECT_DOUBLE_EQ(row.number(5), 12.345678);  // full precision, not six digits
    EXPECT_EQ(row.text(6), "冰箱B");             // the write-off line carries no place
    EXPECT_EQ(row.integer(7), supplier_);
    EXPECT_EQ(LastLog("操作类别"), "试剂报损");
    // A write-off log names the quantity and unit, unlike the stock-out log.
    EXPECT_EQ(LastLog("操作事项"), "撤消[" + kReagentName + "]2.5盒");
}

// 10 in, 4 out leaves 6; the other connection takes 1 (5) and undoes the 4 (9). The repeated undo
// finds the line gone, so stock stays 9 and only the other connection's log row exists.
TEST_F(MovementUndoTest, TheStoredFiguresCountNotTheGrids) {
    const qint64 batch = StockIn(*db_, reagent_, supplier_, 10);
    const qint64 out = TakeOut(*db_, "2", batch, 4);
    // Another workstation books from the batch and then undoes the same line first.
    auto other = program_.open();
    TakeOut(*other, "2", batch, 1);
    ASSERT_TRUE(UndoMovement(*other, MovementKind::StockOut, out, kReagentName, "王五").ok);
    EXPECT_EQ(Stock(*db_, batch), 9.0);

    // The grid here still shows the line: undoing it again must not create stock.
    const MovementOutcome again = UndoMovement(*db_, MovementKind::StockOut, out, kReagentName, "张三");
    EXPECT_FALSE(again.ok);
    EXPECT_EQ(again.message, "试剂名称为〖" + kReagentName + "〗的出库记录撤消失败！\n原因：这条出库记录已不存在");
    EXPECT_EQ(Stock(*db_, batch), 9.0);
    EXPECT_EQ(Count(*db_, "用户操作信息"), 1);
}

// Neither a stock-in line (the batch ID) nor a write-off line is undone as a stock-out; both stay,
// and stock stays 5 − 1 = 4.
TEST_F(MovementUndoTest, OnlyALineOfItsOwnKindIsUndone) {
    const qint64 batch = StockIn(*db_, reagent_, supplier_, 5);
    const qint64 off = TakeOut(*db_, "3", batch, 1);
    EXPECT_FALSE(UndoMovement(*db_, MovementKind::StockOut, batch, kReagentName, "张三").ok);
    EXPECT_FALSE(UndoMovement(*db_, MovementKind::StockOut, off, kReagentName, "张三").ok);
    EXPECT_TRUE(MovementExists(*db_, batch));
    EXPECT_TRUE(MovementExists(*db_, off));
    EXPECT_EQ(Stock(*db_, batch), 4.0);
}

TEST_F(MovementUndoTest, ABatchWhoseStockInIsGoneIsNotMadeUp) {
    const qint64 batch = StockIn(*db_, reagent_, supplier_, 2);
    const qint64 off = TakeOut(*db_, "3", batch, 2);
    // Deleting the stock-in line leaves the whole-batch write-off with nothing to rebuild the
    // stock row from.
    db_->execute("DELETE FROM 试剂变动 WHERE 变动ID = ?", {batch});
    const MovementOutcome failed = UndoMovement(*db_, MovementKind::WriteOff, off, kReagentName, "张三");
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(failed.message, "试剂名称为〖" + kReagentName + "〗的报损记录撤消失败！\n原因：对应的入库记录已不存在");
    EXPECT_TRUE(MovementExists(*db_, off));
    EXPECT_EQ(Count(*db_, "库存表"), 0);
}

// Names the table and event that FailWrites makes fail; taking all 5 makes the undo insert the
// stock row instead of updating it.
struct ForcedFailure {
    const char* table;
    const char* event;
    double taken;  // the whole batch makes the undo re-create its row
};

class UndoRollsBack : public MovementUndoTest, public ::testing::WithParamInterface<ForcedFailure> {};

TEST_P(UndoRollsBack, WhenAnyWriteFails) {
    const ForcedFailure& f = GetParam();
    const qint64 batch = StockIn(*db_, reagent_, supplier_, 5);
    const qint64 out = TakeOut(*db_, "2", batch, f.taken);
    // Stock is held as an optional, so the comparison also holds when the row is absent.
    const std::optional<double> before = Stock(*db_, batch);
    FailWrites(*db_, f.table, f.event);

    const MovementOutcome failed = UndoMovement(*db_, MovementKind::StockOut, out, kReagentName, "张三");
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(failed.message, "试剂名称为〖" + kReagentName + "〗的出库记录撤消失败！\n原因：forced failure");
    EXPECT_EQ(failed.flags, 64);
    EXPECT_TRUE(MovementExists(*db_, out));
    EXPECT_EQ(Stock(*db_, batch), before);
    EXPECT_EQ(Count(*db_, "用户操作信息"), 0);
}

// One case for each write the undo can make: delete the line, update or insert the stock row, and
// insert the log row.
INSTANTIATE_TEST_SUITE_P(EachWrite, UndoRollsBack,
                         ::testing::Values(ForcedFailure{"试剂变动", "DELETE", 2}, ForcedFailure{"库存表", "UPDATE", 2},
                                           ForcedFailure{"库存表", "INSERT", 5},
                                           ForcedFailure{"用户操作信息", "INSERT", 2}));

}  // namespace
