#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cmath>

#include "platform/database.h"
#include "platform/query_rows.h"
#include "platform/sqlite_file.h"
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

// Rows are read and values bound on SQLite without Qt's driver in between; what a read
// gives must be what the driver gives for every kind of value and every accessor, so a
// table of bound values goes in and each column is read both ways.
TEST(Database, ReadsAndBindsAsQtsDriverDoes) {
    TempProgram program;
    auto db = program.open();
    ASSERT_TRUE(db->execute("CREATE TABLE kinds (n INTEGER, v)"));
    const QVariantList values = {
        QVariant(),                            // NULL
        QString(),                             // a null string binds as NULL
        QString(""),                           // an empty string stays text
        QStringLiteral("报警下限值 12.5"),     // text
        QStringLiteral(" 42 "),                // text that reads as a number
        QStringLiteral("1e400"),               // text past a double
        42,                                    // int
        true,                                  // bool
        qint64(9007199254740993),              // past a double's exact integers
        -0.125,                                // real
        1e300,                                 // real
        8.128608897096e-12,                    // real
        QByteArray("\x01\x00\xff", 3),         // blob
        QVariant(QMetaType::fromType<int>()),  // a null int
    };
    for (int i = 0; i < values.size(); ++i)
        ASSERT_TRUE(db->execute("INSERT INTO kinds VALUES (?, ?)", {i, values[i]})) << i;

    QSqlQuery driver(db->handle());
    ASSERT_TRUE(driver.exec("SELECT n, v, typeof(v) AS kind FROM kinds ORDER BY n"));
    QList<QVariantList> expected;
    while (driver.next()) expected.append({driver.value(0), driver.value(1), driver.value(2)});
    driver.finish();
    ASSERT_EQ(expected.size(), values.size());
    EXPECT_EQ(expected[1][2].toString(), "null");
    EXPECT_EQ(expected[2][2].toString(), "text");

    int row = 0;
    ASSERT_TRUE(db->eachRow("SELECT n, v, typeof(v) AS kind FROM kinds ORDER BY n", {}, [&](const RowCursor& rs) {
        const QVariant& want = expected[row][1];
        const QString kind = expected[row][2].toString();
        SCOPED_TRACE(QString("row %1 (%2)").arg(row).arg(kind).toStdString());
        EXPECT_EQ(rs.value(2), want);
        EXPECT_EQ(rs.value(2).typeId(), want.typeId());
        EXPECT_EQ(rs.value(2).isNull(), want.isNull());
        EXPECT_EQ(rs.text(2), want.toString());
        EXPECT_EQ(rs.text(2).isNull(), want.toString().isNull());
        const double number = rs.number(2);
        if (std::isnan(want.toDouble()))
            EXPECT_TRUE(std::isnan(number));
        else
            EXPECT_EQ(number, want.toDouble());
        EXPECT_EQ(rs.integer(2), want.toLongLong());
        EXPECT_EQ(rs.value("V"), want);  // by name, as the driver: case apart
        EXPECT_EQ(rs.text("kind"), kind);
        EXPECT_FALSE(rs.value(4).isValid());  // past the last column
        EXPECT_FALSE(rs.value("none").isValid());
        ++row;
    }));
    EXPECT_EQ(row, values.size());

    Recordset rs = db->query("SELECT n, v AS \"value\" FROM kinds ORDER BY n");
    ASSERT_TRUE(rs.ok());
    EXPECT_EQ(rs.columnNames(), QStringList({"n", "value"}));
    row = 0;
    for (rs.moveFirst(); !rs.atEnd(); rs.moveNext(), ++row) {
        EXPECT_EQ(rs.value(2), expected[row][1]) << row;
        EXPECT_EQ(rs.value(2).typeId(), expected[row][1].typeId()) << row;
    }

    // Values bound to a read match as the driver binds them: a null string is NULL.
    EXPECT_EQ(db->scalar("SELECT count(*) FROM kinds WHERE v IS ?", {QString()}).toInt(), 3);
    EXPECT_EQ(db->scalar("SELECT count(*) FROM kinds WHERE v = ?", {QString("")}).toInt(), 1);
    EXPECT_EQ(db->scalar("SELECT n FROM kinds WHERE v = ?", {qint64(9007199254740993)}).toInt(), 8);
    EXPECT_EQ(db->scalar("SELECT n FROM kinds WHERE v = ?", {-0.125}).toInt(), 9);
    EXPECT_EQ(db->scalar("SELECT n FROM kinds WHERE v = ?", {QByteArray("\x01\x00\xff", 3)}).toInt(), 12);
    EXPECT_EQ(db->scalar("SELECT n FROM kinds WHERE v = ?", {QDate(2026, 12, 14)}, -1).toInt(), -1);
    EXPECT_EQ(db->scalar("SELECT ?", {QDate(2026, 12, 14)}).toString(), "2026-12-14");  // the driver's way
    EXPECT_FALSE(db->eachRow("SELECT ? + ?", {1}, [](const RowCursor&) {}));
    EXPECT_TRUE(db->lastError().contains("mismatch")) << db->lastError().toStdString();
}

// Another process's connection to a database in write-ahead-log mode, which keeps the
// shared-memory file in use until it is told to go (or is killed, as by a crash).
class OtherProcessConnection {
public:
    explicit OtherProcessConnection(const QString& file) {
        int ready[2];
        if (::pipe(ready) != 0 || ::pipe(go_) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            sqlite3* db = nullptr;
            const bool open = sqlite3_open(QFile::encodeName(file).constData(), &db) == SQLITE_OK &&
                              sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0; "
                                               "CREATE TABLE t (a); INSERT INTO t VALUES (1)",
                                           nullptr, nullptr, nullptr) == SQLITE_OK;
            const char answer = open ? '1' : '0';
            if (::write(ready[1], &answer, 1) != 1) ::_exit(1);
            char wait;
            if (::read(go_[0], &wait, 1) < 0) ::_exit(1);
            sqlite3_close(db);
            ::_exit(0);
        }
        char answer = '0';
        opened_ = pid_ > 0 && ::read(ready[0], &answer, 1) == 1 && answer == '1';
        ::close(ready[0]);
        ::close(ready[1]);
    }
    ~OtherProcessConnection() { end(SIGTERM); }
    bool opened() const { return opened_; }
    // Ends the process at once, leaving its files as a crash does.
    void kill() { end(SIGKILL); }

private:
    void end(int signal) {
        if (pid_ <= 0) return;
        ::kill(pid_, signal);
        ::waitpid(pid_, nullptr, 0);
        pid_ = 0;
        ::close(go_[0]);
        ::close(go_[1]);
    }
    int go_[2] = {-1, -1};
    pid_t pid_ = 0;
    bool opened_ = false;
};

TEST(SqliteFile, ASharedMemoryFileGoesOnlyWhenNoConnectionUsesIt) {
    QTemporaryDir dir;
    const QString file = dir.filePath("other.db");
    OtherProcessConnection other(file);
    ASSERT_TRUE(other.opened());
    ASSERT_TRUE(QFileInfo::exists(file + "-shm"));
    EXPECT_FALSE(RemoveUnusedSharedMemoryFile(file));
    EXPECT_TRUE(QFileInfo::exists(file + "-shm"));

    other.kill();
    ASSERT_TRUE(QFileInfo::exists(file + "-shm"));
    EXPECT_TRUE(RemoveUnusedSharedMemoryFile(file));
    EXPECT_FALSE(QFileInfo::exists(file + "-shm"));
    EXPECT_TRUE(QFileInfo::exists(file + "-wal"));  // the log and its rows stay
    SqliteFile reader(file, SqliteFile::Mode::ReadWrite);
    QStringList rows;
    EXPECT_TRUE(reader.column("SELECT a FROM t", rows));
    EXPECT_EQ(rows, QStringList({"1"}));
}
