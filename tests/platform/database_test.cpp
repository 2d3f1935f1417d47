#include <gtest/gtest.h>

#include "platform/database.h"
#include "platform/query_rows.h"
#include "support/broken_reads.h"
#include "support/temp_program.h"

TEST(Database, ReadsRowsByNameAndNumberWithNullsAsEmpty) {
    TempProgram program;
    auto db = program.open();
    ASSERT_TRUE(db->execute("INSERT INTO 试剂变动 (变动标志, 单号, 数量, 单价) VALUES (?, ?, ?, ?)",
                            {"2", "[出]20261214-001", 2.5, 10.25}));
    Recordset rs = db->query("SELECT * FROM 试剂变动");
    ASSERT_TRUE(rs.ok());
    rs.moveFirst();
    ASSERT_FALSE(rs.atEnd());
    EXPECT_EQ(rs.text("单号"), "[出]20261214-001");
    EXPECT_EQ(rs.text("发票号"), "");     // NULL reads as empty text
    EXPECT_DOUBLE_EQ(rs.number(9), 2.5);  // by 1-based number
    EXPECT_DOUBLE_EQ(rs.number("单价"), 10.25);
    EXPECT_EQ(rs.number("入库ID"), 0);
    rs.moveNext();
    EXPECT_TRUE(rs.atEnd());
}

TEST(Database, QuotesInValuesAreData) {
    TempProgram program;
    auto db = program.open();
    const QString name = "O'Brien's \"试剂\"; DROP TABLE 试剂信息表; --";
    ASSERT_TRUE(db->execute("INSERT INTO 试剂信息表 (试剂名称) VALUES (?)", {name}));
    EXPECT_EQ(db->scalar("SELECT count(*) FROM 试剂信息表 WHERE 试剂名称 = ?", {name}).toInt(), 1);
    EXPECT_EQ(db->scalar("SELECT count(*) FROM 试剂信息表 WHERE 试剂名称 LIKE ?", {"%'Brien%"}).toInt(), 1);
}

TEST(Database, NewKeysComeFromTheInsertAndAreNeverReused) {
    TempProgram program;
    auto db = program.open();
    ASSERT_TRUE(db->execute("INSERT INTO 运行信息 (内容) VALUES ('a')"));
    const qint64 first = db->lastInsertId();
    ASSERT_TRUE(db->execute("DELETE FROM 运行信息 WHERE ID = ?", {first}));
    ASSERT_TRUE(db->execute("INSERT INTO 运行信息 (内容) VALUES ('b')"));
    EXPECT_GT(db->lastInsertId(), first);
}

TEST(Database, TransactionsCommitOrRollBackAsAUnit) {
    TempProgram program;
    auto db = program.open();
    {
        Transaction tx(*db);
        ASSERT_TRUE(db->execute("INSERT INTO 运行信息 (内容) VALUES ('lost')"));
        // no commit: rolled back on scope exit
    }
    EXPECT_EQ(db->scalar("SELECT count(*) FROM 运行信息").toInt(), 0);
    {
        Transaction outer(*db);
        ASSERT_TRUE(db->execute("INSERT INTO 运行信息 (内容) VALUES ('kept')"));
        {
            Transaction inner(*db);  // joins the outer unit
            ASSERT_TRUE(db->execute("INSERT INTO 运行信息 (内容) VALUES ('kept too')"));
            ASSERT_TRUE(inner.commit());
        }
        ASSERT_TRUE(outer.commit());
    }
    EXPECT_EQ(db->scalar("SELECT count(*) FROM 运行信息").toInt(), 2);
}

TEST(Database, AnInnerRollbackAbandonsTheWholeOuterUnit) {
    TempProgram program;
    auto db = program.open();
    {
        Transaction outer(*db);
        ASSERT_TRUE(db->execute("INSERT INTO 运行信息 (内容) VALUES ('before')"));
        { Transaction inner(*db); }  // rolled back
        EXPECT_FALSE(db->execute("INSERT INTO 运行信息 (内容) VALUES ('after')"));
        EXPECT_TRUE(db->lastError().contains("abandoned")) << db->lastError().toStdString();
        EXPECT_FALSE(db->query("SELECT count(*) FROM 运行信息").ok());
        Transaction later(*db);
        EXPECT_FALSE(later.ok());
        EXPECT_FALSE(later.commit());
        EXPECT_FALSE(outer.commit());
    }
    // Nothing of the unit stays, and the connection works again once it has ended.
    EXPECT_EQ(db->scalar("SELECT count(*) FROM 运行信息").toInt(), 0);
    ASSERT_TRUE(db->execute("INSERT INTO 运行信息 (内容) VALUES ('next')"));
    EXPECT_EQ(db->scalar("SELECT count(*) FROM 运行信息").toInt(), 1);
}

TEST(Database, AUnitThatCouldNotBeginRunsNothing) {
    TempProgram program;
    auto holder = program.open();
    auto db = program.open();
    ASSERT_TRUE(db->execute("PRAGMA busy_timeout = 0"));
    {
        auto lock = std::make_unique<Transaction>(*holder);  // another window writes
        ASSERT_TRUE(lock->ok());
        Transaction tx(*db);
        EXPECT_FALSE(tx.ok());
        lock.reset();  // the lock is free again, but this unit never began
        EXPECT_FALSE(db->execute("INSERT INTO 运行信息 (内容) VALUES ('stray')"));
        EXPECT_TRUE(db->lastError().contains("locked")) << db->lastError().toStdString();
        EXPECT_FALSE(tx.commit());
    }
    EXPECT_EQ(db->scalar("SELECT count(*) FROM 运行信息").toInt(), 0);
    Transaction again(*db);
    EXPECT_TRUE(again.ok());
}

TEST(Database, AFileThatCannotBeWrittenIsToldApart) {
    TempProgram program;
    EXPECT_TRUE(program.open()->canWrite());
    auto db = program.openReadOnly();
    EXPECT_FALSE(db->canWrite());
    EXPECT_FALSE(db->lastError().isEmpty());
    EXPECT_EQ(db->scalar("SELECT count(*) FROM 用户名称及权限").toInt(), 1);  // it still reads

    // A failed save's message carries the reason; one after a success carries none.
    EXPECT_FALSE(db->execute("INSERT INTO 运行信息 (内容) VALUES ('x')"));
    const QString reason = db->lastError();
    EXPECT_EQ(WithDatabaseReason("保存失败！", *db), "保存失败！\n原因：" + reason);
    ASSERT_TRUE(db->query("SELECT 1").ok());
    EXPECT_EQ(WithDatabaseReason("保存失败！", *db), "保存失败！");
}

TEST(Database, EveryConnectionSyncsEachCommitToDisk) {
    TempProgram program;
    auto db = program.open();
    EXPECT_EQ(db->scalar("PRAGMA synchronous").toInt(), 2);  // FULL
}

TEST(Database, ConnectionsOnOneFileDoNotBlockEachOther) {
    TempProgram program;
    auto a = program.open();
    auto b = program.open();
    ASSERT_TRUE(a->execute("INSERT INTO 运行信息 (内容) VALUES ('x')"));
    Recordset open = b->query("SELECT * FROM 运行信息");  // read fully, holds no lock
    ASSERT_TRUE(a->execute("INSERT INTO 运行信息 (内容) VALUES ('y')"));
    Transaction tx(*b);
    ASSERT_TRUE(tx.ok());
    ASSERT_TRUE(b->execute("INSERT INTO 运行信息 (内容) VALUES ('z')"));
    ASSERT_TRUE(tx.commit());
    EXPECT_EQ(a->scalar("SELECT count(*) FROM 运行信息").toInt(), 3);
    EXPECT_EQ(open.rowCount(), 1);
}

TEST(Database, ErrorsAreReportedNotThrown) {
    TempProgram program;
    auto db = program.open();
    EXPECT_FALSE(db->execute("INSERT INTO 没有的表 VALUES (1)"));
    EXPECT_FALSE(db->lastError().isEmpty());
    Recordset rs = db->query("SELECT nope FROM 运行信息");
    EXPECT_FALSE(rs.ok());
    EXPECT_TRUE(rs.atEnd());
    Database missing;
    EXPECT_FALSE(missing.open(program.path("date/none.mdb")));
}

// A list read row by row that stops at its third row gives none of the two before, and the
// database's reason; a whole read gives every row.
TEST(Database, AListReadThatStopsEarlyGivesNoRowButItsFailure) {
    TempProgram program;
    auto db = program.open();
    for (const char* text : {"a", "b", "c", "d"})
        ASSERT_TRUE(db->execute("INSERT INTO 运行信息 (内容) VALUES (?)", {QString::fromLatin1(text)}));
    const auto read = [](const RowCursor& row) { return row.text(1); };
    const RowsRead<QString> whole = QueryRows<QString>(*db, "SELECT 内容 FROM 运行信息 ORDER BY ID", {}, read);
    EXPECT_TRUE(whole.ok());
    EXPECT_EQ(whole.rows, QStringList({"a", "b", "c", "d"}));

    BreakReadsOf(*db, "运行信息", "内容 = 'c'");
    int seen = 0;
    EXPECT_FALSE(db->eachRow("SELECT 内容 FROM 运行信息 ORDER BY ID", {}, [&](const RowCursor&) { ++seen; }));
    EXPECT_EQ(seen, 2) << "the fixture stops the read after two rows";
    const RowsRead<QString> broken = QueryRows<QString>(*db, "SELECT 内容 FROM 运行信息 ORDER BY ID", {}, read);
    EXPECT_FALSE(broken.ok());
    EXPECT_TRUE(broken.rows.isEmpty());
    EXPECT_TRUE(broken.failure.startsWith("数据读取失败，请重新查询！\n原因：")) << broken.failure.toStdString();
}
