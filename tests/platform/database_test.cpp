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
#include "support/disk_space.h"
#include "support/file_mode.h"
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
        EXPECT_EQ(db->lastError(), "整组操作已撤销：其中一步操作已撤销");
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

// The reasons say in the program's own words what failed, in Chinese, and give SQLite's
// reason as SQLite gives it.
TEST(Database, ErrorsAreReportedNotThrown) {
    TempProgram program;
    auto db = program.open();
    EXPECT_FALSE(db->execute("INSERT INTO 没有的表 VALUES (1)"));
    EXPECT_TRUE(db->lastError().contains("no such table: 没有的表")) << db->lastError().toStdString();
    const struct {
        QString sql;
        QVariantList params;
        QString reason;
    } reads[] = {
        {"SELECT nope FROM 运行信息", {}, "不能执行语句：no such column: nope"},
        {"  ", {}, "不能执行语句：文本中没有语句"},
        {"SELECT ? + ?", {1}, "给出的值与语句中的参数个数不符"},
    };
    for (const auto& read : reads) {
        Recordset rs = db->query(read.sql, read.params);
        EXPECT_FALSE(rs.ok()) << read.sql.toStdString();
        EXPECT_TRUE(rs.atEnd()) << read.sql.toStdString();
        EXPECT_EQ(rs.error(), read.reason) << read.sql.toStdString();
        EXPECT_EQ(db->lastError(), read.reason) << read.sql.toStdString();
    }
    Database missing;
    EXPECT_FALSE(missing.open(program.path("date/none.mdb")));
    EXPECT_EQ(missing.lastError(), "数据库文件〖" + program.path("date/none.mdb") + "〗不存在");
}

// A write past the size limit of the session (ulimit -f) says "文件太大" and names the file that
// reached it: the log (in write-ahead mode), or the database file itself (with a rollback
// journal, as on a network disk), which the message names already. It does so whether the write
// came in one statement or row by row as bookings come. The database is read all the while.
TEST(Database, AWritePastTheFileSizeLimitNamesTheFileThatReachedIt) {
    const struct {
        const char* journal;
        bool rowByRow;
    } cases[] = {{"WAL", false}, {"WAL", true}, {"DELETE", false}, {"DELETE", true}};
    for (const auto& c : cases) {
        TempProgram program;
        auto db = program.open();
        ASSERT_TRUE(db->execute(QStringLiteral("PRAGMA journal_mode=%1").arg(c.journal)));
        const QString expected = c.journal == QStringLiteral("WAL")
                                     ? "日志文件〖" + program.databasePath() + "-wal〗不能写入：文件太大"
                                     : QStringLiteral("文件太大");
        // The log may grow no larger than the database is, and the database no larger.
        const FileSizeLimit room(QFileInfo(program.databasePath()).size());
        bool written = true;
        if (c.rowByRow) {
            for (int i = 0; i < 1000 && written; ++i)
                written = db->execute("INSERT INTO 运行信息 (内容) VALUES (?)", {QString(3000, QChar('x'))});
        } else {
            written = db->execute(
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 4000) "
                "INSERT INTO 运行信息 (内容) SELECT printf('%.500d', i) FROM n");
        }
        EXPECT_FALSE(written) << c.journal << c.rowByRow;
        EXPECT_TRUE(db->lastError().startsWith(expected))
            << c.journal << c.rowByRow << " " << db->lastError().toStdString();
        EXPECT_TRUE(db->query("SELECT count(*) FROM 用户名称及权限").ok()) << c.journal << c.rowByRow;
    }
}

// A read writes no file of its own: a list sorted from more rows than the engine's cache holds
// is read in full under the size limit of the session (ulimit -f) too, where the sort's
// temporary file would meet the limit, and the read failed naming the log as the file that
// reached it.
TEST(Database, AReadSortingManyRowsNeedsNoRoomOnDisk) {
    TempProgram program;
    auto db = program.open();
    ASSERT_TRUE(db->execute(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40000) "
        "INSERT INTO 运行信息 (内容) SELECT printf('%.200d', i) FROM n"));
    const FileSizeLimit full(1);
    const Recordset rs = db->query("SELECT DISTINCT 内容 FROM 运行信息 ORDER BY 内容 DESC");
    EXPECT_TRUE(rs.ok()) << rs.error().toStdString();
    EXPECT_EQ(rs.rowCount(), 40000);
}

// Where the system stopped SQLite (a database that may not be reached), the reason is the
// system's in the users' words, as every file step gives it.
TEST(Database, AFailureTheSystemCausedGivesTheSystemsReason) {
    TempProgram program;
    const QString date = program.path("date");
    const ScopedMode shut(date, 0600);
    const PermissionsBind plain;
    if (!plain.binds()) GTEST_SKIP() << PermissionsBind::kCannot;
    Database locked;
    EXPECT_FALSE(locked.open(program.databasePath()));
    EXPECT_EQ(locked.lastError(),
              "数据库文件〖" + program.databasePath() + "〗不能读取：没有进入文件夹〖" + date + "〗的权限");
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

// A query that a damaged file stops part-way holds none of the rows it read before the
// damage, whichever way it is read, so that no caller shows a part for the whole.
TEST(Database, AQueryThatFailsPartWayHoldsNoRow) {
    TempProgram program;
    {
        auto db = program.open();
        ASSERT_TRUE(db->execute(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) "
            "INSERT INTO 运行信息 (内容) SELECT printf('%.500d', i) FROM n"));
    }
    {
        QFile file(program.databasePath());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        const qint64 size = file.size();
        file.seek(size / 2);
        file.write(QByteArray(static_cast<int>(size - size / 2), '\x5a'));  // the later pages overwritten
    }
    auto db = program.open();
    ASSERT_TRUE(db->isOpen());
    const struct {
        const char* way;
        QString sql;
        QVariantList params;
    } ways[] = {
        {"own reader", "SELECT ID, 内容 FROM 运行信息 ORDER BY ID", {}},
        {"driver", "SELECT ID, 内容 FROM 运行信息 WHERE ? IS NOT NULL ORDER BY ID", {QDate(2026, 12, 14)}},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        int seen = 0;
        EXPECT_FALSE(db->eachRow(way.sql, way.params, [&](const RowCursor&) { ++seen; }));
        EXPECT_GT(seen, 0) << "the damage must lie past the first rows";
        Recordset rs = db->query(way.sql, way.params);
        EXPECT_FALSE(rs.ok());
        EXPECT_TRUE(rs.error().contains("malformed")) << rs.error().toStdString();
        EXPECT_EQ(rs.rowCount(), 0);
        rs.moveFirst();
        EXPECT_TRUE(rs.atEnd());
        EXPECT_FALSE(rs.value(1).isValid());
    }
}

// Rows are read and values bound on SQLite without Qt's driver in between; what a read
// gives must be what the driver gives for every kind of value and every accessor, so a
// table of bound values goes in and each column is read both ways. A value read as a
// number is what the engine makes of it, so that a sum made here foots with the sum a
// query makes: text by its leading number, never NaN or Inf.
TEST(Database, ReadsAndBindsAsQtsDriverDoes) {
    TempProgram program;
    auto db = program.open();
    ASSERT_TRUE(db->execute("CREATE TABLE kinds (n INTEGER, v)"));
    const QVariantList values = {
        QVariant(),                              // NULL
        QString(),                               // a null string binds as NULL
        QString(""),                             // an empty string stays text
        QStringLiteral("报警下限值 12.5"),       // text
        QStringLiteral(" 42 "),                  // text that reads as a number
        QStringLiteral("1e400"),                 // text past a double: 0, where the engine sums Inf
        42,                                      // int
        true,                                    // bool
        qint64(9007199254740993),                // past a double's exact integers
        -0.125,                                  // real
        1e300,                                   // real past a 64-bit integer
        8.128608897096e-12,                      // real
        QByteArray("\x01\x00\xff", 3),           // blob
        QVariant(QMetaType::fromType<int>()),    // a null int
        QStringLiteral("nan"),                   // texts the engine reads as 0 ...
        QStringLiteral("inf"),                   //
        QStringLiteral("-inf"),                  //
        QStringLiteral("\u3000" "5"),            // ... an ideographic space is no blank to it
        QStringLiteral("12abc"),                 // ... or by the number they begin with
        QStringLiteral("\t-12.75e1 元"),         //
        QStringLiteral("1e3"),                   // a whole number of 1, a number of 1000
        QStringLiteral("9007199254740993"),      // exact as a whole number
        QStringLiteral("-9223372036854775809"),  // beyond 64 bits: the end of the range
        QByteArray("7.5kg"),                     // a blob reads as its text
        2.75,                                    // a real cut toward zero as a whole number
    };
    for (int i = 0; i < values.size(); ++i)
        ASSERT_TRUE(db->execute("INSERT INTO kinds VALUES (?, ?)", {i, values[i]})) << i;

    // The value as the driver reads it, and the number and whole number the engine makes of
    // it: its sum over the row and its cast.
    const QString select = QStringLiteral(
        "SELECT n, v, typeof(v) AS kind, (SELECT total(k.v) FROM kinds k WHERE k.n = kinds.n) AS summed, "
        "CAST(v AS INTEGER) AS whole FROM kinds");
    struct Expected {
        QVariant value;
        QString kind;
        double number;
        qint64 integer;
    };
    QList<Expected> expected;
    QSqlQuery driver(db->handle());
    ASSERT_TRUE(driver.exec(select + " ORDER BY n"));
    while (driver.next()) {
        const double summed = driver.value(3).toDouble();
        expected.append({driver.value(1), driver.value(2).toString(), std::isfinite(summed) ? summed : 0,
                         driver.value(4).toLongLong()});
    }
    driver.finish();
    ASSERT_EQ(expected.size(), values.size());
    EXPECT_EQ(expected[1].kind, "null");
    EXPECT_EQ(expected[2].kind, "text");
    const struct {
        int row;
        double number;
        qint64 integer;
    } named[] = {
        {14, 0, 0},       {15, 0, 0},    {16, 0, 0},
        {17, 0, 0},       {18, 12, 12},  {19, -127.5, -12},
        {20, 1000, 1},    {21, 9007199254740992.0, 9007199254740993},
        {10, 1e300, INT64_MAX},          {22, -9223372036854775808.0, INT64_MIN},
        {23, 7.5, 7},     {24, 2.75, 2}, {5, 0, 1},
    };
    for (const auto& n : named) {
        SCOPED_TRACE(n.row);
        EXPECT_EQ(expected[n.row].number, n.number);
        EXPECT_EQ(expected[n.row].integer, n.integer);
    }

    // Every accessor of a row as the driver's value and the engine's numbers.
    const auto check = [&](const auto& rs, int row) {
        const Expected& want = expected[row];
        SCOPED_TRACE(QString("row %1 (%2)").arg(row).arg(want.kind).toStdString());
        EXPECT_EQ(rs.value(2), want.value);
        EXPECT_EQ(rs.value(2).typeId(), want.value.typeId());
        EXPECT_EQ(rs.value(2).isNull(), want.value.isNull());
        EXPECT_EQ(rs.text(2), want.value.toString());
        EXPECT_EQ(rs.text(2).isNull(), want.value.toString().isNull());
        EXPECT_EQ(rs.number(2), want.number);
        EXPECT_EQ(rs.number("v"), want.number);
        EXPECT_EQ(rs.integer(2), want.integer);
        EXPECT_EQ(rs.integer("v"), want.integer);
        EXPECT_EQ(rs.value("V"), want.value);  // by name, as the driver: case apart
        EXPECT_EQ(rs.text("kind"), want.kind);
        EXPECT_FALSE(rs.value(6).isValid());  // past the last column
        EXPECT_FALSE(rs.value("none").isValid());
    };
    // Through the program's own reader, and through the driver where a value binds only
    // there (a date).
    const struct {
        const char* way;
        QString sql;
        QVariantList params;
    } ways[] = {
        {"own reader", select + " ORDER BY n", {}},
        {"driver", select + " WHERE ? IS NOT NULL ORDER BY n", {QDate(2026, 12, 14)}},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        int row = 0;
        ASSERT_TRUE(db->eachRow(way.sql, way.params, [&](const RowCursor& rs) { check(rs, row++); }));
        EXPECT_EQ(row, values.size());
        Recordset rs = db->query(way.sql, way.params);
        ASSERT_TRUE(rs.ok());
        EXPECT_EQ(rs.rowCount(), values.size());
        for (row = 0, rs.moveFirst(); !rs.atEnd(); rs.moveNext(), ++row) check(rs, row);
    }

    Recordset named_columns = db->query("SELECT n, v AS \"value\" FROM kinds ORDER BY n");
    ASSERT_TRUE(named_columns.ok());
    EXPECT_EQ(named_columns.columnNames(), QStringList({"n", "value"}));

    // Values bound to a read match as the driver binds them: a null string is NULL.
    EXPECT_EQ(db->scalar("SELECT count(*) FROM kinds WHERE v IS ?", {QString()}).toInt(), 3);
    EXPECT_EQ(db->scalar("SELECT count(*) FROM kinds WHERE v = ?", {QString("")}).toInt(), 1);
    EXPECT_EQ(db->scalar("SELECT n FROM kinds WHERE v = ?", {qint64(9007199254740993)}).toInt(), 8);
    EXPECT_EQ(db->scalar("SELECT n FROM kinds WHERE v = ?", {-0.125}).toInt(), 9);
    EXPECT_EQ(db->scalar("SELECT n FROM kinds WHERE v = ?", {QByteArray("\x01\x00\xff", 3)}).toInt(), 12);
    EXPECT_EQ(db->scalar("SELECT n FROM kinds WHERE v = ?", {QDate(2026, 12, 14)}, -1).toInt(), -1);
    EXPECT_EQ(db->scalar("SELECT ?", {QDate(2026, 12, 14)}).toString(), "2026-12-14");  // the driver's way
    EXPECT_FALSE(db->eachRow("SELECT ? + ?", {1}, [](const RowCursor&) {}));
    EXPECT_EQ(db->lastError(), "给出的值与语句中的参数个数不符");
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
