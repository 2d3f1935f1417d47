/*
 * Checks that WriteUsageLog stores one row in 用户操作信息 with each value uncut in its own column. It
 * also checks that the two-value form takes the user from CurrentUserName and the computer from
 * HostName(), and that it writes inside the caller's open transaction.
 */
#include <gtest/gtest.h>

#include "app/globals.h"
#include "data/usage_log.h"
#include "platform/database.h"
#include "support/temp_program.h"

TEST(UsageLog, WritesOneRowWithEachValueInItsColumn) {
    TempProgram program;
    auto db = program.open();
    const QString longHost(80, 'h');
    const QString longItem(400, QChar(0x8BD5));
    ASSERT_TRUE(WriteUsageLog(*db, longHost, "张三", "2016-05-07 08:03:09", "试剂入库", longItem));
    Recordset rs = db->query("SELECT * FROM 用户操作信息");
    ASSERT_EQ(rs.rowCount(), 1);
    EXPECT_EQ(rs.text("计算机名"), longHost);  // nothing is cut
    EXPECT_EQ(rs.text("用户名"), "张三");
    EXPECT_EQ(rs.text(4), "2016-05-07 08:03:09");
    EXPECT_EQ(rs.text("操作类别"), "试剂入库");
    EXPECT_EQ(rs.text("操作事项"), longItem);
}

TEST(UsageLog, JoinsTheCallersTransaction) {
    TempProgram program;
    auto db = program.open();
    // The two-value form reads this global for the user name.
    CurrentUserName = "管理员";
    {
        Transaction tx(*db);
        ASSERT_TRUE(WriteUsageLog(*db, "登陆退出", "登陆管理系统"));
    }
    // The transaction ended without a commit, so the log row went with it.
    EXPECT_EQ(db->scalar("SELECT count(*) FROM 用户操作信息").toInt(), 0);
    ASSERT_TRUE(WriteUsageLog(*db, "登陆退出", "登陆管理系统"));
    EXPECT_EQ(db->scalar("SELECT 用户名 FROM 用户操作信息").toString(), "管理员");
    EXPECT_EQ(db->scalar("SELECT 计算机名 FROM 用户操作信息").toString(), HostName());
}
