/*
 * Brings an older database up to the current schema through steps that each look at what the
 * connection already holds (its tables and each table's columns) and change only what is missing,
 * with the schema as the model for every new column and table. AddColumn is the path most column
 * steps share: it works out which fills still have rows to write, then runs the ALTER and the
 * UPDATEs in one transaction. Each step appends result lines and message boxes to the object, and
 * failure_ keeps the first database error. UpgradeOneClick chains the steps in an order set by the
 * release.
 */
#include "admin/database_upgrade.h"

#include <QMap>
#include <QSqlRecord>

#include "admin/rights.h"
#include "app/globals.h"
#include "data/schema.h"
#include "platform/database.h"
#include "platform/password_hash.h"

namespace {

enum class Added { Present, Now, Failed };

// The prefix of a column's result lines; Head("厂商", "停用") gives "[厂商]表--[停用]", and a line ends
// with the outcome, such as "赋值成功".
QString Head(const QString& table, const QString& column) { return "[" + table + "]表--[" + column + "]"; }

// The rows of a column that a fill may write: those still without a value.
QString Empty(const QString& column) { return " WHERE (" + column + " IS NULL OR " + column + " = '')"; }

}  // namespace

void DatabaseUpgrade::clear() {
    lines_.clear();
    messages_.clear();
    failure_.clear();
}

// Later failures never overwrite the first, so failure() names the cause of the earliest failed
// step; it reads the connection's last error, so it is called right after a step has failed.
void DatabaseUpgrade::NoteFailure() {
    if (failure_.isEmpty()) failure_ = db_.lastError();
}

// The flags pass through unchanged (64 after success, 16 after failure in the calls here);
// asciiTitle only picks which of the two titles the box gets.
void DatabaseUpgrade::Message(const QString& text, int flags, bool asciiTitle) {
    messages_.append({text, flags, asciiTitle ? kTipTitleAscii : kTipTitle});
}

// The condition stays empty, so the fill writes every row of the column that holds NULL or ''.
DatabaseUpgrade::ColumnFill DatabaseUpgrade::Fill(const QString& table, const QString& column, const QString& value,
                                                  const QString& failEnd) {
    return {value,
            {},
            Head(table, column) + QStringLiteral("赋值成功"),
            Head(table, column) + QStringLiteral("赋值失败") + failEnd};
}

// For the 订单类型 fill of "2" the query asks whether any row matches "WHERE (订单类型 IS NULL OR 订单类型 =
// '') AND 供应商ID = 0".
bool DatabaseUpgrade::HasRowsToFill(const QString& table, const QString& column, const ColumnFill& fill) {
    // A count that cannot be read lets the fill try, so that its line tells why it failed.
    return db_.scalar("SELECT EXISTS (SELECT 1 FROM " + table + Empty(column) + fill.condition + ")", {}, true)
        .toBool();
}

// A column missing from the table makes every fill due, since no row holds a value yet; a present
// column makes due only the fills that still have empty rows.
void DatabaseUpgrade::AddColumn(const QString& table, const QString& column, const QList<ColumnFill>& fills) {
    const QSqlRecord present = db_.handle().record(table);
    const bool exists = present.contains(column);
    QList<const ColumnFill*> due;
    for (const ColumnFill& fill : fills)
        if (!exists || HasRowsToFill(table, column, fill)) due.append(&fill);
    if (exists) {
        Line(Head(table, column) + QStringLiteral("已存在，无需升级"));
        if (due.isEmpty()) return;
    }
    // done starts as whether the transaction began, and each later statement runs only while done
    // is true, so the first failure skips the rest and the commit.
    bool done = false;
    {
        Transaction tx(db_);
        done = tx.ok();
        if (!exists) {
            // The column's type and default come from the schema's entry of that name in the
            // table's definition.
            const TableDef* def = FindSchemaTable(table);
            const ColumnDef* col = nullptr;
            for (const ColumnDef& c : def->columns)
                if (c.name == column) col = &c;
            // Without the table itself the ALTER fails, and the line says so.
            done = done && !present.isEmpty() &&
                   db_.execute("ALTER TABLE " + table + " ADD COLUMN " + ColumnDefinitionSql(*col, db_.isSqlite()));
        }
        for (const ColumnFill* fill : due)
            done = done && db_.execute("UPDATE " + table + " SET " + column + " = ?" + Empty(column) + fill->condition,
                                       {fill->value});
        done = done && tx.commit();
    }
    if (!done) NoteFailure();
    // Each due fill gets its own line, but all of them report the one outcome of the shared
    // transaction.
    if (!exists) Line(Head(table, column) + (done ? QStringLiteral("添加成功") : QStringLiteral("添加失败")));
    for (const ColumnFill* fill : due) Line(done ? fill->success : fill->failure);
}

void DatabaseUpgrade::UpgradeReagentCertificates() {
    for (const char* column : {"注册证", "登记表", "证书效期"}) AddColumn("试剂信息表", QString::fromUtf8(column));
}

void DatabaseUpgrade::UpgradeBarcodeOutputColumn() {
    AddColumn("试剂信息表", "条码输出", {Fill("试剂信息表", "条码输出", "1")});
}

void DatabaseUpgrade::UpgradeReagentTestsColumn() { AddColumn("试剂信息表", "测试"); }

void DatabaseUpgrade::UpgradeSupplierColumns() {
    AddColumn("供应商", "停用", {Fill("供应商", "停用", "使用中", " ")});
    for (const char* column : {"组织机构", "法人营业执照", "税务登记", "器械许可", "序号"})
        AddColumn("供应商", QString::fromUtf8(column));
}

void DatabaseUpgrade::UpgradeMerchantCertificates() {
    // lines_ is one string, so before is a character offset, and the search finds "失败" only in
    // text this step appended.
    const qsizetype before = lines_.size();
    UpgradeSupplierColumns();
    const bool failed = lines_.indexOf(QStringLiteral("失败"), before) >= 0;
    Message(failed ? QStringLiteral("供应商证照信息升级失败,请重试!") : QStringLiteral("供应商证照信息升级成功!"), 64,
            true);
    // The manufacturers' columns run whatever the suppliers' outcome was and have no say in the
    // message.
    ManufacturerCertificateColumns();
}

void DatabaseUpgrade::ManufacturerCertificateColumns() {
    for (const char* column : {"组织机构", "法人营业执照", "生产许可证", "经营许可证"})
        AddColumn("厂商", QString::fromUtf8(column));
}

void DatabaseUpgrade::UpgradeManufacturerStatusColumn() { AddColumn("厂商", "停用", {Fill("厂商", "停用", "使用中")}); }

void DatabaseUpgrade::UpgradeCertificateDateColumns() {
    for (const char* column : {"组织效期", "营业效期", "生许效期", "经许效期"})
        AddColumn("厂商", QString::fromUtf8(column));
    for (const char* column : {"组织效期", "法人效期", "税务效期", "经许效期"})
        AddColumn("供应商", QString::fromUtf8(column));
}

void DatabaseUpgrade::UpgradeBaseFieldOrderColumn() {
    const QString table = QStringLiteral("试剂基础设置");
    const QString head = Head(table, QStringLiteral("序号"));
    const bool exists = db_.handle().record(table).contains(QStringLiteral("序号"));
    if (exists) {
        Line(head + QStringLiteral("已存在，无需升级"));
        // A present column with no row lacking a number leaves nothing to do.
        if (!db_.scalar("SELECT EXISTS (SELECT 1 FROM 试剂基础设置 WHERE 序号 IS NULL)", {}, true).toBool()) return;
    }
    // The column and its numbering are one unit: a failure leaves the table as it was,
    // so that the step can simply be run again.
    bool done = false;
    {
        Transaction tx(db_);
        const TableDef* def = FindSchemaTable(table);
        done = tx.ok() && (exists || db_.execute("ALTER TABLE 试剂基础设置 ADD COLUMN " +
                                                 ColumnDefinitionSql(def->columns.at(3), db_.isSqlite())));
        // Categories count among themselves, and each category's items among themselves;
        // rows without a number follow the numbered ones of their category.
        QMap<QString, qint64> counts;
        // counts maps each FID to its highest number so far; a FID that is not yet in the map
        // starts at 0 through operator[], so its first unnumbered row gets 1.
        Recordset last = db_.query("SELECT FID, max(序号) FROM 试剂基础设置 GROUP BY FID");
        done = done && last.ok();
        for (last.moveFirst(); done && !last.atEnd(); last.moveNext()) counts[last.text(1)] = last.integer(2);
        Recordset rs =
            db_.query("SELECT 试剂基础设置ID, FID FROM 试剂基础设置 WHERE 序号 IS NULL ORDER BY FID, 试剂基础设置ID");
        done = done && rs.ok();
        for (rs.moveFirst(); done && !rs.atEnd(); rs.moveNext()) {
            // Example: a FID whose highest number is 3 gives its two unnumbered rows 4 and 5, in
            // the order of their IDs.
            const qint64 n = ++counts[rs.text(2)];
            done = db_.execute("UPDATE 试剂基础设置 SET 序号 = ? WHERE 试剂基础设置ID = ?", {n, rs.integer(1)});
        }
        done = done && tx.commit();
    }
    // The failure lines and message come out whether the ALTER or the numbering failed, since both
    // share the transaction.
    if (!done) {
        NoteFailure();
        if (!exists) Line(head + QStringLiteral("升级失败"));
        Line(head + QStringLiteral("赋值失败"));
        Message(QStringLiteral("数据库基础设置数据表升级失败！"), 16, true);
        return;
    }
    if (!exists) Line(head + QStringLiteral("升级成功"));
    Line(head + QStringLiteral("赋值成功"));
    Message(QStringLiteral("数据库基础设置数据表升级成功！"), 64, false);
}

void DatabaseUpgrade::CreateTable(const QString& table, const QString& caption) {
    const QString head = "[" + table + "]表--";
    // A table that exists is left as it is; its columns are not compared with the schema.
    if (db_.handle().tables().contains(table)) {
        Line(head + QStringLiteral("已存在无需要创建！"));
        Message(caption + QStringLiteral("已存在无需创建！"), 16, true);
        return;
    }
    if (!db_.execute(CreateTableSql(*FindSchemaTable(table), db_.isSqlite()))) {
        NoteFailure();
        Line(head + QStringLiteral("创建升级失败！"));
        Message(caption + QStringLiteral("创建失败！"), 16, true);
        return;
    }
    EnsureSchemaIndexes(db_);  // the new table's indexes; the others exist or cannot be made
    Line(head + QStringLiteral("创建升级成功！"));
    Message(caption + QStringLiteral("创建成功！"), 64, false);
}

void DatabaseUpgrade::CreateUsageLogTable() { CreateTable("用户操作信息", "用户操作信息"); }
void DatabaseUpgrade::CreateOrderLineTable() { CreateTable("订单明细", "订单明细表"); }
void DatabaseUpgrade::CreateModuleLinkTable() { CreateTable("关联", "关联表"); }
void DatabaseUpgrade::CreatePurchaseModuleTable() { CreateTable("模块名称", "模块名称表"); }

void DatabaseUpgrade::GrantAdministratorAllRights() {
    // The granted rights are kRightsLength characters, all '1'; the step counts as done only when
    // exactly one row changed, so a database without the row ID 1 reports failure.
    const bool granted =
        db_.execute("UPDATE 用户名称及权限 SET 权限 = ? WHERE ID = 1", {QString(kRightsLength, '1')}) &&
        db_.rowsAffected() == 1;
    if (!granted) NoteFailure();
    Line(granted ? QStringLiteral("[管理员权限]升级成功！") : QStringLiteral("[管理员权限]升级失败！"));
}

void DatabaseUpgrade::UpgradeOrderColumns() {
    AddColumn("订单明细", "审核", {Fill("订单明细", "审核", "0")});
    for (const char* column : {"审核人", "审核时间", "到货数量"}) AddColumn("订单明细", QString::fromUtf8(column));
    // Orders made by group have no supplier; the lines have always named the table 模块名称.
    const QString head = Head(QStringLiteral("模块名称"), QStringLiteral("订单类型"));
    const QString fail = head + QStringLiteral("赋值失败 ");
    // Rows with 供应商ID = 0 get "2" and rows with a positive 供应商ID get "1"; each fill is counted and
    // written on its own condition.
    AddColumn("订单明细", "订单类型",
              {{"2", " AND 供应商ID = 0", head + QStringLiteral("按组别采购赋值成功"), fail},
               {"1", " AND 供应商ID > 0", head + QStringLiteral("按非组别采购赋值成功"), fail}});
}

void DatabaseUpgrade::UpgradeModuleColumns() {
    AddColumn("模块名称", "模块类型", {Fill("模块名称", "模块类型", "按体检", " ")});
    AddColumn("模块名称", "生成人员", {Fill("模块名称", "生成人员", kAdministratorName, " ")});
}

void DatabaseUpgrade::UpgradeOrderAndModuleColumns() {
    UpgradeOrderColumns();
    UpgradeModuleColumns();
}

void DatabaseUpgrade::UpgradeOneClick(OlderRelease release) {
    // Each table's columns are added in the schema's order, so that an upgraded table
    // reads like a new one.
    if (release == OlderRelease::UpTo32) {
        UpgradeSupplierColumns();
        UpgradeManufacturerStatusColumn();
        UpgradeBaseFieldOrderColumn();
    }
    UpgradeReagentTestsColumn();
    CreateOrderLineTable();
    CreateModuleLinkTable();
    CreatePurchaseModuleTable();
    GrantAdministratorAllRights();
    if (release == OlderRelease::Of33) {
        UpgradeSupplierColumns();
        UpgradeManufacturerStatusColumn();
        UpgradeBaseFieldOrderColumn();
    }
    UpgradeBarcodeOutputColumn();
    UpgradeReagentCertificates();
    ManufacturerCertificateColumns();
    UpgradeCertificateDateColumns();
    CreateUsageLogTable();
    UpgradeOrderColumns();
    UpgradeModuleColumns();
}

// A fresh upgrade object whose lines, messages and failure are dropped when it goes out of scope.
void EnsureReagentTestsColumn(Database& db) { DatabaseUpgrade(db).UpgradeReagentTestsColumn(); }

bool VerifyAdministratorPassword(Database& db, const QString& typed) {
    Recordset rs = db.query("SELECT 密码 FROM 用户名称及权限 WHERE 用户 = ?", {kAdministratorName});
    // False when the query fails or no user has the administrator's name; otherwise the stored
    // hash decides.
    return rs.ok() && !rs.atEnd() && VerifyPassword(rs.text(1), typed);
}
