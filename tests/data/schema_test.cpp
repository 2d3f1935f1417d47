/*
 * Opens a fresh database through TempProgram and checks the schema it builds: every table present,
 * columns at the positions that positional readers use, the seed rows, and the file and directory
 * modes that EnsureDatabaseFile sets. The control-info tests check the defaults when its row is
 * missing and how reminder days are parsed. They also check that a write inside an abandoned
 * transaction unit fails and leaves the stored row unchanged.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "data/control_info.h"
#include "data/schema.h"
#include "platform/database.h"
#include "platform/password_hash.h"
#include "support/file_mode.h"
#include "support/temp_program.h"

namespace {

QStringList ColumnsOf(Database& db, const QString& table) {
    QStringList names;
    Recordset rs = db.query("SELECT name FROM pragma_table_info(?) ORDER BY cid", {table});
    for (rs.moveFirst(); !rs.atEnd(); rs.moveNext()) names.append(rs.text(1));
    return names;
}

}  // namespace

TEST(Schema, NewDatabaseHasEveryTableWithColumnsInTheirBindingOrder) {
    TempProgram program;
    auto db = program.open();
    const QStringList tables = {"试剂信息表",   "试剂变动",       "库存表",   "供应商", "厂商",
                                "订单明细",     "用户名称及权限", "模块名称", "关联",   "用户操作信息",
                                "试剂基础设置", "KZXX",           "运行信息"};
    for (const QString& t : tables) EXPECT_FALSE(ColumnsOf(*db, t).isEmpty()) << t.toStdString();

    // Positions that readers of "select *" take by number.
    struct Probe {
        QString table;
        int position;
        QString column;
    };
    // Positions count from 1, so position p is the list's index p - 1.
    const Probe probes[] = {
        {"试剂信息表", 1, "试剂ID"},     {"试剂信息表", 9, "条形码"},     {"试剂信息表", 10, "停用"},
        {"试剂信息表", 14, "条码输出"},  {"试剂信息表", 17, "证书效期"},  {"试剂变动", 6, "试剂ID"},
        {"试剂变动", 13, "供应商ID"},    {"试剂变动", 15, "存放地点"},    {"试剂变动", 18, "入库ID"},
        {"库存表", 5, "数量"},           {"库存表", 6, "单价"},           {"供应商", 12, "停用"},
        {"供应商", 16, "器械许可"},      {"供应商", 21, "经许效期"},      {"厂商", 15, "生产许可证"},
        {"厂商", 20, "经许效期"},        {"订单明细", 19, "订单类型"},    {"用户名称及权限", 4, "权限"},
        {"用户操作信息", 4, "操作时间"}, {"用户操作信息", 6, "操作事项"}, {"试剂基础设置", 4, "序号"},
    };
    for (const Probe& p : probes) {
        const QStringList columns = ColumnsOf(*db, p.table);
        // Stops the case before indexing past the end when a table has fewer columns.
        ASSERT_GE(columns.size(), p.position) << p.table.toStdString();
        EXPECT_EQ(columns[p.position - 1], p.column) << p.table.toStdString() << " #" << p.position;
    }
}

TEST(Schema, StockJoinedWithReagentsGivesQuantityAndPriceFifthAndSixth) {
    TempProgram program;
    auto db = program.open();
    ASSERT_TRUE(db->execute("INSERT INTO 试剂信息表 (试剂名称) VALUES ('葡萄糖')"));
    const qint64 reagent = db->lastInsertId();
    // Values go in column order with no column list, placing quantity 12.5 fifth and price 3.25
    // sixth. The join selects the stock table's columns first, so they keep those positions.
    ASSERT_TRUE(
        db->execute("INSERT INTO 库存表 VALUES (7, ?, 'B1', '2027-01-31', 12.5, 3.25, '冷藏柜', 1)", {reagent}));
    Recordset rs = db->query(
        "SELECT 库存表.*, 试剂信息表.试剂名称 FROM 库存表, 试剂信息表 WHERE 库存表.试剂ID = 试剂信息表.试剂ID");
    ASSERT_FALSE(rs.atEnd());
    EXPECT_DOUBLE_EQ(rs.number(5), 12.5);
    EXPECT_DOUBLE_EQ(rs.number(6), 3.25);
}

TEST(Schema, NewDatabaseHoldsItsSeedRows) {
    TempProgram program;
    auto db = program.open();
    Recordset admin = db->query("SELECT ID, 用户, 密码, 权限 FROM 用户名称及权限");
    // There is exactly one seeded user: ID 1, whose stored password is checked through
    // VerifyPassword rather than compared as text, with 33 permission characters that are each
    // '1'.
    ASSERT_EQ(admin.rowCount(), 1);
    EXPECT_EQ(admin.integer(1), 1);
    EXPECT_EQ(admin.text(2), "管理员");
    EXPECT_TRUE(VerifyPassword(admin.text(3), "3917"));
    EXPECT_EQ(admin.text(4), QString(33, '1'));

    // There are five seeded categories with IDs 1 to 5, each with FID "0".
    Recordset categories = db->query("SELECT 试剂基础设置ID, FID FROM 试剂基础设置 ORDER BY 试剂基础设置ID");
    ASSERT_EQ(categories.rowCount(), 5);
    for (int id = 1; !categories.atEnd(); categories.moveNext(), ++id) {
        EXPECT_EQ(categories.integer(1), id);
        EXPECT_EQ(categories.text(2), "0");
    }

    const ControlInfoRecord info = ReadControlInfo(*db);
    EXPECT_EQ(info.TXTS, "30");
    EXPECT_EQ(info.JSCK, "加载窗口");
    EXPECT_EQ(info.YJDM, "检验科");
    // stored enciphered, not as plain text
    EXPECT_NE(db->scalar("SELECT JSCK FROM KZXX WHERE ID = 1").toString(), "加载窗口");

    // Every data table starts empty.
    for (const char* t : {"试剂信息表", "试剂变动", "库存表", "供应商", "厂商", "订单明细", "用户操作信息"})
        EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM ") + QString::fromUtf8(t)).toInt(), 0) << t;
}

TEST(Schema, EnsureDatabaseFileCreatesOnceAndCompletely) {
    // A 022 mask would leave group and others able to read a new file, so the narrow modes checked
    // below come from EnsureDatabaseFile itself.
    const ScopedFileMask loose(022);
    TempProgram program(false);
    const QString path = program.path("date/qksjk.mdb");
    QString error;
    ASSERT_TRUE(EnsureDatabaseFile(path, &error)) << error.toStdString();
    // No side file with the .new suffix is left behind.
    EXPECT_FALSE(QFile::exists(path + ".new"));
    // It holds the password hashes: readable and writable by its owner only.
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
    EXPECT_EQ(QFile::permissions(path) & others, QFile::Permissions());
    EXPECT_TRUE(QFile::permissions(path).testFlags(QFile::ReadOwner | QFile::WriteOwner));
    EXPECT_EQ(ModeOf(program.path("date")), 0700);
    {
        Database db;
        ASSERT_TRUE(db.open(path));
        ASSERT_TRUE(db.execute("INSERT INTO 运行信息 (内容) VALUES ('kept')"));
    }
    ASSERT_TRUE(EnsureDatabaseFile(path, &error));  // an existing file is left as it is
    Database db;
    ASSERT_TRUE(db.open(path));
    EXPECT_EQ(db.scalar("SELECT count(*) FROM 运行信息").toInt(), 1);
}

TEST(ControlInfo, MissingRowAndReminderDays) {
    TempProgram program;
    auto db = program.open();
    ASSERT_TRUE(db->execute("DELETE FROM KZXX"));
    const ControlInfoRecord info = ReadControlInfo(*db);
    EXPECT_EQ(info.TXTS, "");
    EXPECT_EQ(info.DWMC, "");
    // With no row the fields read empty, except JSCK, which gets a value different from the seeded
    // one.
    EXPECT_EQ(info.JSCK, "不加载窗口");

    // Fractions are cut, not rounded, surrounding spaces are ignored, and empty or non-numeric
    // text gives 0.
    const std::pair<QString, int> days[] = {{"30", 30}, {"15.9", 15}, {"", 0}, {"abc", 0}, {" 7 ", 7}};
    for (const auto& [text, expected] : days) EXPECT_EQ(ReminderDaysFromText(text), expected) << text.toStdString();
}

TEST(ControlInfo, AWriteInsideAnAbandonedUnitLeavesTheRow) {
    TempProgram program;
    auto db = program.open();
    ControlInfoRecord changed = NewDatabaseControlInfo();
    changed.TXTS = "45";
    {
        // The inner unit ends without a commit, so the write that follows inside the outer unit is
        // refused and the row still holds the seeded 30. Outside any unit the same write succeeds.
        Transaction outer(*db);
        { Transaction failed(*db); }
        EXPECT_FALSE(WriteControlInfo(*db, changed));
    }
    EXPECT_EQ(ReadControlInfo(*db).TXTS, "30");
    ASSERT_TRUE(WriteControlInfo(*db, changed));
    EXPECT_EQ(ReadControlInfo(*db).TXTS, "45");
}
