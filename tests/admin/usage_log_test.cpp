/*
 * Checks the usage-log queries and deletions against a fresh temporary program database in each
 * test. Fill writes four rows. The administrator sees them all, ordered by time, while any other
 * user name narrows categories, users and rows to that user's own. Each deletion afterwards writes
 * its own row into the 软件设置 category, and a read or deletion that fails gives no partial result.
 */
#include <gtest/gtest.h>

#include "admin/usage_log.h"
#include "app/globals.h"
#include "data/usage_log.h"
#include "platform/database.h"
#include "support/broken_reads.h"
#include "support/temp_program.h"

namespace {

// Three users' rows in two categories, out of time order.
void Fill(Database& db) {
    // Written out of time order on purpose: by time the 试剂入库 items run 入库1 (08:00), 入库2 (09:00),
    // 入库3 (the next day), so a query that kept insertion order would fail the later checks.
    WriteUsageLog(db, "pc", "张三", "2016-05-07 09:00:00", "试剂入库", "入库2");
    WriteUsageLog(db, "pc", "李四", "2016-05-07 08:00:00", "试剂入库", "入库1");
    WriteUsageLog(db, "pc", "张三", "2016-05-06 08:00:00", "登陆退出", "登陆管理系统");
    WriteUsageLog(db, "pc", "管理员", "2016-05-08 08:00:00", "试剂入库", "入库3");
}

// Reduces rows to their item texts so that a whole result list can be compared in one expectation.
QStringList Items(const QList<UsageLogRow>& rows) {
    QStringList out;
    for (const UsageLogRow& r : rows) out.append(r.item);
    return out;
}

}  // namespace

TEST(UsageLogView, AdministratorSeesEveryoneInTimeOrder) {
    TempProgram program;
    auto db = program.open();
    Fill(*db);
    EXPECT_EQ(UsageLogCategories(*db, "管理员"), QStringList({"登陆退出", "试剂入库"}));
    // Three distinct users wrote 试剂入库 rows: 张三, 李四 and 管理员.
    EXPECT_EQ(UsageLogUsers(*db, "试剂入库", "管理员").size(), 3);
    EXPECT_EQ(Items(UsageLogRows(*db, "试剂入库", "", "管理员")), QStringList({"入库1", "入库2", "入库3"}));
    EXPECT_EQ(Items(UsageLogRows(*db, "试剂入库", "李四", "管理员")), QStringList({"入库1"}));
}

TEST(UsageLogView, OtherUsersSeeOnlyTheirOwnRows) {
    TempProgram program;
    auto db = program.open();
    Fill(*db);
    EXPECT_EQ(UsageLogCategories(*db, "李四"), QStringList({"试剂入库"}));
    EXPECT_EQ(UsageLogUsers(*db, "试剂入库", "李四"), QStringList({"李四"}));
    EXPECT_EQ(Items(UsageLogRows(*db, "试剂入库", "", "李四")), QStringList({"入库1"}));
    // The 张三 filter does not widen what 李四 sees, so the result is still only 入库1.
    EXPECT_EQ(Items(UsageLogRows(*db, "试剂入库", "张三", "李四")), QStringList({"入库1"}));
    EXPECT_TRUE(UsageLogCategories(*db, "王五").isEmpty());
}

TEST(UsageLogView, DeletionsLogThemselvesAfterwards) {
    TempProgram program;
    auto db = program.open();
    Fill(*db);
    CurrentUserName = "管理员";
    const QList<UsageLogRow> rows = UsageLogRows(*db, "试剂入库", "", "管理员");
    // rows[0] is 入库1, the earliest by time.
    ASSERT_TRUE(DeleteUsageLogRow(*db, rows[0].id, rows[0].item));
    // The log row for the deletion names the deleted item's text in its message.
    EXPECT_EQ(Items(UsageLogRows(*db, "软件设置", "", "管理员")), QStringList({"将日志名为[入库1]的操作信息删除"}));

    ASSERT_TRUE(DeleteUsageLogUserRows(*db, "试剂入库", "张三"));
    // 入库1 was deleted above and 入库2 belonged to 张三, so only 入库3 remains.
    EXPECT_EQ(Items(UsageLogRows(*db, "试剂入库", "", "管理员")), QStringList({"入库3"}));
    EXPECT_EQ(UsageLogRows(*db, "登陆退出", "", "管理员").size(), 1);  // other categories keep their rows

    // Deleting the settings category leaves exactly the row that records it.
    ASSERT_TRUE(DeleteUsageLogCategory(*db, "软件设置"));
    // Exactly one row survives because the category is cleared before the deletion is logged into
    // it.
    EXPECT_EQ(Items(UsageLogRows(*db, "软件设置", "", "管理员")),
              QStringList({"将操作类别为[软件设置]的操作信息删除"}));
}

// A log that cannot be read whole lists nothing but says why, instead of the rows read so far.
TEST(UsageLogView, ALogThatCannotBeReadListsNothingButWhy) {
    TempProgram program;
    auto db = program.open();
    Fill(*db);
    // Reads fail only at the 入库3 row, which each of the three queries below has to touch.
    BreakReadsOf(*db, "用户操作信息", "操作事项 = '入库3'");
    const std::pair<const char*, std::function<QString()>> cases[] = {
        {"categories",
         [&] {
             const RowsRead<QString> r = UsageLogCategories(*db, "管理员");
             // A partial list gives an empty string here, so it fails startsWith just as a missing
             // reason would.
             return r.isEmpty() ? r.failure : QString();
         }},
        {"users",
         [&] {
             const RowsRead<QString> r = UsageLogUsers(*db, "试剂入库", "管理员");
             return r.isEmpty() ? r.failure : QString();
         }},
        {"rows",
         [&] {
             const RowsRead<UsageLogRow> r = UsageLogRows(*db, "试剂入库", "", "管理员");
             return r.isEmpty() ? r.failure : QString();
         }},
    };
    for (const auto& [what, failure] : cases)
        EXPECT_TRUE(failure().startsWith("数据读取失败，请重新查询！\n原因：")) << what;
}

TEST(UsageLogView, AFailedDeletionChangesNothing) {
    TempProgram program;
    auto db = program.open();
    Fill(*db);
    ASSERT_TRUE(
        db->execute("CREATE TRIGGER refuse BEFORE DELETE ON 用户操作信息 BEGIN SELECT RAISE(ABORT, 'locked'); END"));
    EXPECT_FALSE(DeleteUsageLogCategory(*db, "试剂入库"));
    // Still four rows: neither the deletion nor a log row for it went through.
    EXPECT_EQ(db->scalar("SELECT count(*) FROM 用户操作信息").toInt(), 4);
}

TEST(UsageLogView, DeletingARowThatIsGoneFailsAndLogsNothing) {
    TempProgram program;
    auto db = program.open();
    Fill(*db);
    const UsageLogRow row = UsageLogRows(*db, "登陆退出", "", "管理员").value(0);
    auto other = program.open();  // another window deleted it meanwhile
    ASSERT_TRUE(other->execute("DELETE FROM 用户操作信息 WHERE ID = ?", {row.id}));
    EXPECT_FALSE(DeleteUsageLogRow(*db, row.id, row.item));
    // Three rows, not four: the failed deletion wrote no log row.
    EXPECT_EQ(db->scalar("SELECT count(*) FROM 用户操作信息").toInt(), 3);
}
