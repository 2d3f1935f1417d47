/*
 * Tests the upgrade of an older database file to the current schema. The fixture builds the file
 * from the current schema tables, leaving out whole tables or single columns named by an
 * OlderSchema. It seeds a few rows only into the tables that exist, and confirms that the startup
 * check reports the file as older. Each test then runs one or more DatabaseUpgrade steps and
 * compares the log lines and messages they produce. It checks the resulting columns and filled
 * values, and most tests rerun the same step to show that a second run changes no row or
 * definition and reports only what is already present.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QMap>
#include <QSet>
#include <QTemporaryDir>

#include "admin/database_upgrade.h"
#include "data/database_check.h"
#include "data/schema.h"
#include "platform/database.h"
#include "support/temp_program.h"

namespace {

// What an older release's database lacks.
struct OlderSchema {
    // Tables named here are not created at all; columns are removed by name from the schema's
    // column list of the table they are keyed by.
    QSet<QString> tables;                // missing tables
    QMap<QString, QStringList> columns;  // missing columns per table
};

// Release32 lacks all ten supplier columns, while Release33 lacks only mid(6), the last four, so
// the first six already hold data there.
const QStringList kSupplierCertificates = {"停用", "组织机构", "法人营业执照", "税务登记", "器械许可",
                                           "序号", "组织效期", "法人效期",     "税务效期", "经许效期"};
// Release33 lacks mid(1), every column but the first, and the merchant test lacks mid(1, 4), the
// four columns from the second on.
const QStringList kManufacturerCertificates = {"停用",     "组织机构", "法人营业执照", "生产许可证", "经营许可证",
                                               "组织效期", "营业效期", "生许效期",     "经许效期"};
const QStringList kReagentLater = {"测试", "条码输出", "注册证", "登记表", "证书效期"};

OlderSchema Release32() {
    // Four whole tables are missing, plus column sets of four tables, so nearly every upgrade step
    // has something to add.
    return {{"订单明细", "关联", "模块名称", "用户操作信息"},
            {{"供应商", kSupplierCertificates},
             {"厂商", kManufacturerCertificates},
             {"试剂基础设置", {"序号"}},
             {"试剂信息表", kReagentLater}}};
}

OlderSchema Release33() {
    // Compared with Release32, the suppliers keep their first six certificate columns, the
    // manufacturers keep 停用, and 试剂基础设置 is complete.
    return {{"订单明细", "关联", "模块名称", "用户操作信息"},
            {{"供应商", kSupplierCertificates.mid(6)},
             {"厂商", kManufacturerCertificates.mid(1)},
             {"试剂信息表", kReagentLater}}};
}

// Orders and modules before their approval and kind columns.
OlderSchema Release38() {
    // No table is missing, only order and module columns, yet the non-empty column map still makes
    // Build expect an older-schema report.
    return {
        {},
        {{"订单明细", {"审核", "审核人", "审核时间", "到货数量", "订单类型"}}, {"模块名称", {"模块类型", "生成人员"}}}};
}

// Column names in declaration order (cid), so a comparison also checks where added columns landed;
// a missing table yields an empty list.
QStringList ColumnsOf(Database& db, const QString& table) {
    QStringList names;
    Recordset rs = db.query("SELECT name FROM pragma_table_info(?) ORDER BY cid", {table});
    // Recordset columns are numbered from 1, here and throughout the file.
    for (rs.moveFirst(); !rs.atEnd(); rs.moveNext()) names.append(rs.text(1));
    return names;
}

// Every table's definition and rows, to tell whether a run changed anything.
QString Dump(Database& db) {
    QString out;
    // Column 1 is the object name and column 2 its SQL; views and triggers appear too, so creating
    // or dropping one also changes the dump.
    Recordset tables = db.query("SELECT name, sql FROM sqlite_master ORDER BY name");
    for (tables.moveFirst(); !tables.atEnd(); tables.moveNext()) {
        out += tables.text(2) + "\n";
        // Only tables have rows to dump; ordering by the first column keeps the text stable
        // between two calls.
        if (!tables.text(2).startsWith("CREATE TABLE")) continue;
        Recordset rows = db.query("SELECT * FROM " + tables.text(1) + " ORDER BY 1");
        for (rows.moveFirst(); !rows.atEnd(); rows.moveNext()) {
            for (int c = 1; c <= rows.columnCount(); ++c) out += rows.text(c) + "|";
            out += "\n";
        }
    }
    return out;
}

// Matches the form of lines(): each entry ends in CRLF, e.g. {"a", "b"} gives "a\r\nb\r\n", so
// contains() with a list checks consecutive whole lines.
QString Lines(const QStringList& lines) { return lines.join("\r\n") + "\r\n"; }

class UpgradeTest : public ::testing::Test {
protected:
    // A database of an older release with a few rows in the tables it has.
    void Build(const OlderSchema& older) {
        // The empty file must exist before open; open then creates every table into it.
        WriteFile();
        ASSERT_TRUE(db_.open(file_));
        for (const TableDef& table : SchemaTables()) {
            if (older.tables.contains(table.name)) continue;
            TableDef kept{table.name, {}};
            for (const ColumnDef& c : table.columns)
                if (!older.columns.value(table.name).contains(c.name)) kept.columns.append(c);
            ASSERT_TRUE(db_.execute(CreateTableSql(kept, true))) << db_.lastError().toStdString();
        }
        Insert("INSERT INTO 用户名称及权限 (ID, 用户, 密码, 权限) VALUES (1, '管理员', '', '1111')");
        Insert("INSERT INTO 供应商 (名称) VALUES ('甲公司'), ('乙公司')");
        Insert("INSERT INTO 厂商 (名称) VALUES ('丙厂')");
        // Insert drops statements for tables the older release lacks, so the same seed works for
        // every release.
        Insert("INSERT INTO 试剂信息表 (试剂名称) VALUES ('葡萄糖')");
        // Categories 1 and 2 with items, inserted out of category order.
        Insert(
            "INSERT INTO 试剂基础设置 (试剂基础设置ID, FID, 内容) VALUES (1, '0', '领取部门'), (2, '0', '领取人员'), "
            "(3, '1', '生化室'), (4, '2', '张三'), (5, '1', '免疫室'), (6, '1', '急诊')");
        // The start advises the upgrade.
        const bool lacking = !older.tables.isEmpty() || !older.columns.isEmpty();
        EXPECT_EQ(CheckDatabaseFile(file_).problem, lacking ? DatabaseProblem::OlderSchema : DatabaseProblem::None);
    }
    void Insert(const QString& sql, const QVariantList& params = {}) {
        // The third space-separated word of "INSERT INTO 厂商 (名称) ..." is 厂商; a statement for an
        // absent table is skipped without failing.
        if (!db_.handle().tables().contains(sql.section(' ', 2, 2))) return;
        ASSERT_TRUE(db_.execute(sql, params)) << db_.lastError().toStdString();
    }
    void WriteFile() {
        file_ = dir_.filePath("older.mdb");
        QFile f(file_);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // Exact order is required, so a step that adds columns must add them in schema order.
    void ExpectCurrentSchema() {
        for (const TableDef& table : SchemaTables()) {
            QStringList expected;
            for (const ColumnDef& c : table.columns) expected.append(c.name);
            EXPECT_EQ(ColumnsOf(db_, table.name), expected) << table.name.toStdString();
        }
        EXPECT_TRUE(CheckDatabaseFile(file_).ok());
    }
    // Runs `step` once more: every line reports what is present, and nothing changes.
    template <typename Step>
    void ExpectSecondRunChangesNothing(Step step) {
        // Snapshot of definitions and rows before the rerun.
        const QString before = Dump(db_);
        DatabaseUpgrade again(db_);
        step(again);
        EXPECT_EQ(Dump(db_), before);
        // The administrator's rights are written again, to the same value.
        const QString lines = QString(again.lines()).remove("[管理员权限]升级成功！\r\n");
        EXPECT_FALSE(lines.contains("成功")) << lines.toStdString();
        EXPECT_FALSE(lines.contains("失败")) << lines.toStdString();
    }

    QTemporaryDir dir_;
    QString file_;
    Database db_;
};

}  // namespace

TEST_F(UpgradeTest, OneClickFromRelease32ReachesTheCurrentSchema) {
    Build(Release32());
    DatabaseUpgrade up(db_);
    up.UpgradeOneClick(OlderRelease::UpTo32);
    // The whole log is compared, so the order of steps inside UpgradeOneClick is fixed by this
    // list.
    EXPECT_EQ(up.lines(), Lines({
                              "[供应商]表--[停用]添加成功",
                              "[供应商]表--[停用]赋值成功",
                              "[供应商]表--[组织机构]添加成功",
                              "[供应商]表--[法人营业执照]添加成功",
                              "[供应商]表--[税务登记]添加成功",
                              "[供应商]表--[器械许可]添加成功",
                              "[供应商]表--[序号]添加成功",
                              "[厂商]表--[停用]添加成功",
                              "[厂商]表--[停用]赋值成功",
                              "[试剂基础设置]表--[序号]升级成功",
                              "[试剂基础设置]表--[序号]赋值成功",
                              "[试剂信息表]表--[测试]添加成功",
                              "[订单明细]表--创建升级成功！",
                              "[关联]表--创建升级成功！",
                              "[模块名称]表--创建升级成功！",
                              "[管理员权限]升级成功！",
                              "[试剂信息表]表--[条码输出]添加成功",
                              "[试剂信息表]表--[条码输出]赋值成功",
                              "[试剂信息表]表--[注册证]添加成功",
                              "[试剂信息表]表--[登记表]添加成功",
                              "[试剂信息表]表--[证书效期]添加成功",
                              "[厂商]表--[组织机构]添加成功",
                              "[厂商]表--[法人营业执照]添加成功",
                              "[厂商]表--[生产许可证]添加成功",
                              "[厂商]表--[经营许可证]添加成功",
                              "[厂商]表--[组织效期]添加成功",
                              "[厂商]表--[营业效期]添加成功",
                              "[厂商]表--[生许效期]添加成功",
                              "[厂商]表--[经许效期]添加成功",
                              "[供应商]表--[组织效期]添加成功",
                              "[供应商]表--[法人效期]添加成功",
                              "[供应商]表--[税务效期]添加成功",
                              "[供应商]表--[经许效期]添加成功",
                              "[用户操作信息]表--创建升级成功！",
                              "[订单明细]表--[审核]已存在，无需升级",
                              "[订单明细]表--[审核人]已存在，无需升级",
                              "[订单明细]表--[审核时间]已存在，无需升级",
                              "[订单明细]表--[到货数量]已存在，无需升级",
                              "[订单明细]表--[订单类型]已存在，无需升级",
                              "[模块名称]表--[模块类型]已存在，无需升级",
                              "[模块名称]表--[生成人员]已存在，无需升级",
                          }));
    QStringList messages;
    // Text and flags are joined as "text/flags" so one comparison covers both.
    for (const UpgradeMessage& m : up.messages()) messages.append(m.text + "/" + QString::number(m.flags));
    EXPECT_EQ(messages, QStringList({"数据库基础设置数据表升级成功！/64", "订单明细表创建成功！/64",
                                     "关联表创建成功！/64", "模块名称表创建成功！/64", "用户操作信息创建成功！/64"}));
    ExpectCurrentSchema();

    // The seeded rights '1111' become a string of 33 ones.
    EXPECT_EQ(db_.scalar("SELECT 权限 FROM 用户名称及权限 WHERE ID = 1").toString(), QString(33, '1'));
    Recordset merchants = db_.query("SELECT 停用 FROM 供应商 UNION ALL SELECT 停用 FROM 厂商");
    // Every supplier and manufacturer row, three in all, is set to 使用中.
    for (merchants.moveFirst(); !merchants.atEnd(); merchants.moveNext()) EXPECT_EQ(merchants.text(1), "使用中");
    EXPECT_EQ(db_.scalar("SELECT 条码输出 FROM 试剂信息表").toString(), "1");
    // Numbered within each category, in table order.
    Recordset order = db_.query("SELECT 序号 FROM 试剂基础设置 ORDER BY 试剂基础设置ID");
    QList<int> numbers;
    for (order.moveFirst(); !order.atEnd(); order.moveNext()) numbers.append(order.integer(1));
    // IDs 1 and 2 are categories and get 1 and 2; category 1 holds IDs 3, 5 and 6, which get 1, 2
    // and 3; ID 4, alone in category 2, gets 1.
    EXPECT_EQ(numbers, QList<int>({1, 2, 1, 1, 2, 3}));

    ExpectSecondRunChangesNothing([](DatabaseUpgrade& up) { up.UpgradeOneClick(OlderRelease::UpTo32); });
}

TEST_F(UpgradeTest, OneClickFromRelease33KeepsTheSuppliersCertificates) {
    Build(Release33());
    // Values in columns that Release33 already has must survive the upgrade untouched.
    ASSERT_TRUE(db_.execute("UPDATE 供应商 SET 组织机构 = '/证照/甲.jpg', 序号 = '7' WHERE 名称 = '甲公司'"));
    DatabaseUpgrade up(db_);
    up.UpgradeOneClick(OlderRelease::Of33);
    // Only the start and a few consecutive runs are checked, and no failure anywhere.
    EXPECT_TRUE(up.lines().startsWith(Lines({"[试剂信息表]表--[测试]添加成功", "[订单明细]表--创建升级成功！"})));
    EXPECT_TRUE(up.lines().contains(Lines({"[管理员权限]升级成功！", "[供应商]表--[停用]已存在，无需升级"})));
    EXPECT_TRUE(up.lines().contains(Lines({"[厂商]表--[组织机构]添加成功"})));
    EXPECT_FALSE(up.lines().contains("失败"));
    ExpectCurrentSchema();
    Recordset kept = db_.query("SELECT 组织机构, 序号 FROM 供应商 WHERE 名称 = '甲公司'");
    EXPECT_EQ(kept.text(1), "/证照/甲.jpg");
    EXPECT_EQ(kept.text(2), "7");

    ExpectSecondRunChangesNothing([](DatabaseUpgrade& up) { up.UpgradeOneClick(OlderRelease::Of33); });
}

TEST_F(UpgradeTest, OrderColumnsFillOnlyTheLinesAndModulesThatExist) {
    Build(Release38());
    // 供应商ID values 0, positive and negative are meant to give three different order kinds.
    Insert("INSERT INTO 订单明细 (ID, 供应商ID) VALUES (1, 0), (2, 3), (3, -1)");
    Insert("INSERT INTO 模块名称 (名称) VALUES ('体检套餐')");
    DatabaseUpgrade up(db_);
    up.UpgradeOrderAndModuleColumns();
    EXPECT_EQ(up.lines(), Lines({
                              "[订单明细]表--[审核]添加成功",
                              "[订单明细]表--[审核]赋值成功",
                              "[订单明细]表--[审核人]添加成功",
                              "[订单明细]表--[审核时间]添加成功",
                              "[订单明细]表--[到货数量]添加成功",
                              "[订单明细]表--[订单类型]添加成功",
                              "[模块名称]表--[订单类型]按组别采购赋值成功",
                              "[模块名称]表--[订单类型]按非组别采购赋值成功",
                              "[模块名称]表--[模块类型]添加成功",
                              "[模块名称]表--[模块类型]赋值成功",
                              "[模块名称]表--[生成人员]添加成功",
                              "[模块名称]表--[生成人员]赋值成功",
                          }));
    Recordset lines = db_.query("SELECT 审核, coalesce(订单类型, '-') FROM 订单明细 ORDER BY ID");
    QStringList values;
    for (lines.moveFirst(); !lines.atEnd(); lines.moveNext()) values.append(lines.text(1) + lines.text(2));
    // 审核 becomes 0 on every line; 订单类型 becomes 2 for supplier 0, 1 for supplier 3, and stays NULL
    // (shown as "-") for supplier -1.
    EXPECT_EQ(values, QStringList({"02", "01", "0-"}));
    Recordset module = db_.query("SELECT 模块类型, 生成人员 FROM 模块名称");
    // The single module row is filled with 按体检 and 管理员.
    EXPECT_EQ(module.text(1), "按体检");
    EXPECT_EQ(module.text(2), "管理员");

    ExpectSecondRunChangesNothing([](DatabaseUpgrade& up) { up.UpgradeOrderAndModuleColumns(); });
}

TEST_F(UpgradeTest, AFillThatFailsKeepsItsColumnOutAndTheNextRunDoesBoth) {
    Build(Release38());
    Insert("INSERT INTO 订单明细 (ID, 供应商ID) VALUES (1, 0), (2, 3)");
    // A file another program holds locked: every change of an order line fails, once.
    ASSERT_TRUE(db_.execute(
        "CREATE TRIGGER locked BEFORE UPDATE ON 订单明细 BEGIN SELECT RAISE(ABORT, 'database is locked'); END"));
    DatabaseUpgrade first(db_);
    first.UpgradeOrderAndModuleColumns();
    // The two columns whose fill updates order lines report failure, and the module fills of 订单类型
    // fail as well; those failure lines end in a space and are compared with it.
    EXPECT_EQ(first.lines(), Lines({
                                 "[订单明细]表--[审核]添加失败",
                                 "[订单明细]表--[审核]赋值失败",
                                 "[订单明细]表--[审核人]添加成功",
                                 "[订单明细]表--[审核时间]添加成功",
                                 "[订单明细]表--[到货数量]添加成功",
                                 "[订单明细]表--[订单类型]添加失败",
                                 "[模块名称]表--[订单类型]赋值失败 ",
                                 "[模块名称]表--[订单类型]赋值失败 ",
                                 "[模块名称]表--[模块类型]添加成功",
                                 "[模块名称]表--[模块类型]赋值成功",
                                 "[模块名称]表--[生成人员]添加成功",
                                 "[模块名称]表--[生成人员]赋值成功",
                             }));
    // After the first 14 columns only the three columns without a failed fill are present, so 审核
    // and 订单类型 were kept out.
    EXPECT_EQ(ColumnsOf(db_, "订单明细").mid(14), QStringList({"审核人", "审核时间", "到货数量"}));

    ASSERT_TRUE(db_.execute("DROP TRIGGER locked"));
    DatabaseUpgrade second(db_);
    second.UpgradeOrderAndModuleColumns();
    // The rerun adds only the two columns kept out before and reports the rest as present.
    EXPECT_EQ(second.lines(), Lines({
                                  "[订单明细]表--[审核]添加成功",
                                  "[订单明细]表--[审核]赋值成功",
                                  "[订单明细]表--[审核人]已存在，无需升级",
                                  "[订单明细]表--[审核时间]已存在，无需升级",
                                  "[订单明细]表--[到货数量]已存在，无需升级",
                                  "[订单明细]表--[订单类型]添加成功",
                                  "[模块名称]表--[订单类型]按组别采购赋值成功",
                                  "[模块名称]表--[订单类型]按非组别采购赋值成功",
                                  "[模块名称]表--[模块类型]已存在，无需升级",
                                  "[模块名称]表--[生成人员]已存在，无需升级",
                              }));
    // Concatenation gives 审核 followed by 订单类型 for each order line.
    Recordset lines = db_.query("SELECT 审核 || 订单类型 FROM 订单明细 ORDER BY ID");
    EXPECT_EQ(lines.text(1), "02");
    lines.moveNext();
    EXPECT_EQ(lines.text(1), "01");
}

// A file whose columns an earlier run added while their fills failed: the columns are
// there and the rows hold no value.
TEST_F(UpgradeTest, ARunFillsTheRowsAnEarlierRunLeftEmpty) {
    // Build({}) means every column already exists; the updates below blank some values to stand
    // for fills that never ran.
    Build({});
    Insert("INSERT INTO 订单明细 (ID, 供应商ID) VALUES (1, 0), (2, 3), (3, -1)");
    Insert("INSERT INTO 模块名称 (名称) VALUES ('体检套餐')");
    ASSERT_TRUE(db_.execute("UPDATE 供应商 SET 停用 = '' WHERE 名称 = '乙公司'"));
    ASSERT_TRUE(db_.execute("UPDATE 厂商 SET 停用 = ''"));
    ASSERT_TRUE(db_.execute("UPDATE 试剂信息表 SET 条码输出 = ''"));
    // With 免疫室 (ID 5) set to 4, category 1's unnumbered IDs 3 and 6 follow it as 5 and 6, and ID 4
    // alone in category 2 gets 1.
    ASSERT_TRUE(db_.execute("UPDATE 试剂基础设置 SET 序号 = 4 WHERE 试剂基础设置ID = 5"));  // 免疫室 numbered
    DatabaseUpgrade up(db_);
    up.UpgradeOneClick(OlderRelease::UpTo32);
    // Each group must appear as consecutive lines: a column reported present is still filled when
    // its rows are empty.
    for (const QStringList& pair : QList<QStringList>{
             {"[供应商]表--[停用]已存在，无需升级", "[供应商]表--[停用]赋值成功"},
             {"[厂商]表--[停用]已存在，无需升级", "[厂商]表--[停用]赋值成功"},
             {"[试剂基础设置]表--[序号]已存在，无需升级", "[试剂基础设置]表--[序号]赋值成功"},
             {"[试剂信息表]表--[条码输出]已存在，无需升级", "[试剂信息表]表--[条码输出]赋值成功"},
             {"[订单明细]表--[审核]已存在，无需升级", "[订单明细]表--[审核]赋值成功"},
             {"[订单明细]表--[订单类型]已存在，无需升级", "[模块名称]表--[订单类型]按组别采购赋值成功",
              "[模块名称]表--[订单类型]按非组别采购赋值成功"},
             {"[模块名称]表--[模块类型]已存在，无需升级", "[模块名称]表--[模块类型]赋值成功",
              "[模块名称]表--[生成人员]已存在，无需升级", "[模块名称]表--[生成人员]赋值成功"},
         })
        EXPECT_TRUE(up.lines().contains(Lines(pair))) << pair.join(" ").toStdString();
    EXPECT_FALSE(up.lines().contains("失败"));

    const struct {
        const char* sql;
        QStringList values;
    } cases[] = {
        {"SELECT 停用 FROM 供应商 UNION ALL SELECT 停用 FROM 厂商", {"使用中", "使用中", "使用中"}},
        {"SELECT 条码输出 FROM 试剂信息表", {"1"}},
        {"SELECT 审核 || '/' || coalesce(订单类型, '-') FROM 订单明细 ORDER BY ID", {"0/2", "0/1", "0/-"}},
        {"SELECT 模块类型 || '/' || 生成人员 FROM 模块名称", {"按体检/管理员"}},
        // Rows without a number follow the numbered ones of their category, in table order.
        {"SELECT 序号 FROM 试剂基础设置 ORDER BY 试剂基础设置ID", {"1", "2", "5", "1", "4", "6"}},
    };
    // Each query's values, in row order, must equal the expected list.
    for (const auto& c : cases) {
        QStringList values;
        Recordset rs = db_.query(c.sql);
        for (rs.moveFirst(); !rs.atEnd(); rs.moveNext()) values.append(rs.text(1));
        EXPECT_EQ(values, c.values) << c.sql;
    }
    ExpectSecondRunChangesNothing([](DatabaseUpgrade& up) { up.UpgradeOneClick(OlderRelease::UpTo32); });
}

TEST_F(UpgradeTest, TheReagentEditorsColumnIsAddedSilentlyOnce) {
    // Only 试剂信息表 lacks 测试; this function writes no lines, so only the schema and the dump are
    // checked.
    Build({{}, {{"试剂信息表", {"测试"}}}});
    EnsureReagentTestsColumn(db_);
    EXPECT_TRUE(ColumnsOf(db_, "试剂信息表").contains("测试"));
    const QString before = Dump(db_);
    // A second call must leave every definition and row as it was.
    EnsureReagentTestsColumn(db_);
    EXPECT_EQ(Dump(db_), before);
}

TEST_F(UpgradeTest, MerchantCertificatesAddWhatIsMissingAndDropNothing) {
    // Suppliers are complete; manufacturers lack 组织机构, 法人营业执照, 生产许可证 and 经营许可证.
    Build({{}, {{"厂商", kManufacturerCertificates.mid(1, 4)}}});
    ASSERT_TRUE(db_.execute("UPDATE 供应商 SET 组织机构 = '/证照/甲.jpg', 器械许可 = '/证照/许可.jpg'"));
    DatabaseUpgrade up(db_);
    up.UpgradeMerchantCertificates();
    EXPECT_EQ(up.lines(), Lines({
                              "[供应商]表--[停用]已存在，无需升级",
                              "[供应商]表--[组织机构]已存在，无需升级",
                              "[供应商]表--[法人营业执照]已存在，无需升级",
                              "[供应商]表--[税务登记]已存在，无需升级",
                              "[供应商]表--[器械许可]已存在，无需升级",
                              "[供应商]表--[序号]已存在，无需升级",
                              "[厂商]表--[组织机构]添加成功",
                              "[厂商]表--[法人营业执照]添加成功",
                              "[厂商]表--[生产许可证]添加成功",
                              "[厂商]表--[经营许可证]添加成功",
                          }));
    // One message for the whole step, whatever was added.
    ASSERT_EQ(up.messages().size(), 1);
    EXPECT_EQ(up.messages()[0].text, "供应商证照信息升级成功!");
    // The update had no WHERE, so both supplier rows hold the values and must still hold them.
    EXPECT_EQ(db_.scalar("SELECT count(*) FROM 供应商 WHERE 组织机构 = '/证照/甲.jpg' AND 器械许可 = '/证照/许可.jpg'")
                  .toInt(),
              2);
    ExpectSecondRunChangesNothing([](DatabaseUpgrade& up) { up.UpgradeMerchantCertificates(); });
}

TEST_F(UpgradeTest, FailuresAreReportedAsFailures) {
    // A view where a table belongs: the creation fails and says so. A missing table's
    // columns cannot be added.
    Build({{"关联", "模块名称"}, {}});
    // A view occupies the name, so creating the table fails; 模块名称 is missing, so adding its
    // columns fails too.
    ASSERT_TRUE(db_.execute("CREATE VIEW 关联 AS SELECT 1 AS ID"));
    DatabaseUpgrade up(db_);
    up.CreateModuleLinkTable();
    up.UpgradeOrderAndModuleColumns();
    EXPECT_TRUE(up.lines().startsWith(Lines({"[关联]表--创建升级失败！"})));
    EXPECT_TRUE(up.lines().endsWith(Lines({"[模块名称]表--[模块类型]添加失败", "[模块名称]表--[模块类型]赋值失败 ",
                                           "[模块名称]表--[生成人员]添加失败", "[模块名称]表--[生成人员]赋值失败 "})));
    ASSERT_FALSE(up.messages().isEmpty());
    EXPECT_EQ(up.messages()[0].text, "关联表创建失败！");
    // Failure messages are expected to carry flags 16, the creations in the Release32 test carry
    // 64.
    EXPECT_EQ(up.messages()[0].flags, 16);

    DatabaseUpgrade rights(db_);
    // With no user rows left, granting the rights is expected to report failure.
    ASSERT_TRUE(db_.execute("DELETE FROM 用户名称及权限"));
    rights.GrantAdministratorAllRights();
    EXPECT_EQ(rights.lines(), Lines({"[管理员权限]升级失败！"}));
}

TEST_F(UpgradeTest, ExistingTablesAreReportedWithTheirMessage) {
    // The current schema already has the usage log table, so creation is only reported.
    Build({});
    DatabaseUpgrade up(db_);
    up.CreateUsageLogTable();
    EXPECT_EQ(up.lines(), Lines({"[用户操作信息]表--已存在无需要创建！"}));
    ASSERT_EQ(up.messages().size(), 1);
    // The message text differs from the log line: 无需创建 versus 无需要创建.
    EXPECT_EQ(up.messages()[0].text, "用户操作信息已存在无需创建！");
    EXPECT_EQ(up.messages()[0].flags, 16);
    EXPECT_EQ(up.messages()[0].title, "朔禾软件友情提示:");
}

TEST(UpgradeAccess, OnlyTheAdministratorsPasswordOpensTheWindow) {
    TempProgram program;
    auto db = program.open();
    // Only the exact string "3917" passes; an empty string, the same digits with one more, and
    // another number are all refused.
    EXPECT_TRUE(VerifyAdministratorPassword(*db, "3917"));
    for (const char* wrong : {"", "39170", "508216934"}) EXPECT_FALSE(VerifyAdministratorPassword(*db, wrong)) << wrong;
}
