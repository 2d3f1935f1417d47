#include "data/schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include "data/control_info.h"
#include "platform/built_in_settings.h"
#include "platform/database.h"
#include "platform/file_system.h"
#include "platform/password_hash.h"

namespace {

using K = ColumnKind;

QList<ColumnDef> Texts(const QStringList& names) {
    QList<ColumnDef> out;
    for (const QString& n : names) out.append({n, K::Text, {}});
    return out;
}

const QStringList kMerchantContact = {"名称",   "拼音代码", "地址",     "电话", "传真",
                                      "联系人", "邮政编码", "电子邮件", "主页", "全称"};

QList<TableDef> BuildTables() {
    return {
        {"试剂信息表",
         QList<ColumnDef>{{"试剂ID", K::Counter, {}}} +
             Texts({"试剂名称", "拼音代码", "规格", "单位", "组别", "厂商ID", "批准文号", "条形码", "停用"}) +
             QList<ColumnDef>{{"下限", K::Real, {}},
                              {"上限", K::Real, {}},
                              {"测试", K::Integer, {}},
                              {"条码输出", K::Text, "1"},
                              {"注册证", K::Text, {}},
                              {"登记表", K::Text, {}},
                              {"证书效期", K::Date, {}}}},
        {"试剂变动",
         {{"变动ID", K::Counter, {}},
          {"变动标志", K::Text, {}},
          {"单号", K::Text, {}},
          {"发票号", K::Text, {}},
          {"登记日期", K::Date, {}},
          {"试剂ID", K::Integer, {}},
          {"批号", K::Text, {}},
          {"有效期", K::Date, {}},
          {"数量", K::Real, {}},
          {"单价", K::Real, {}},
          {"认领部门", K::Text, {}},
          {"认领人", K::Text, {}},
          {"供应商ID", K::Integer, {}},
          {"操作者ID", K::Integer, {}},
          {"存放地点", K::Text, {}},
          {"厂家ID", K::Integer, {}},
          {"报损原因", K::Text, {}},
          {"入库ID", K::Integer, {}}}},
        {"库存表",
         {{"入库ID", K::Key, {}},
          {"试剂ID", K::Integer, {}},
          {"批号", K::Text, {}},
          {"有效期", K::Date, {}},
          {"数量", K::Real, {}},
          {"单价", K::Real, {}},
          {"存放地点", K::Text, {}},
          {"供应商ID", K::Integer, {}}}},
        {"供应商", QList<ColumnDef>{{"供应商ID", K::Counter, {}}} + Texts(kMerchantContact) +
                       QList<ColumnDef>{{"停用", K::Text, "使用中"}} +
                       Texts({"组织机构", "法人营业执照", "税务登记", "器械许可", "序号"}) +
                       QList<ColumnDef>{{"组织效期", K::Date, {}},
                                        {"法人效期", K::Date, {}},
                                        {"税务效期", K::Date, {}},
                                        {"经许效期", K::Date, {}}}},
        {"厂商", QList<ColumnDef>{{"厂商ID", K::Counter, {}}} + Texts(kMerchantContact) +
                     QList<ColumnDef>{{"停用", K::Text, "使用中"}} +
                     Texts({"组织机构", "法人营业执照", "生产许可证", "经营许可证"}) +
                     QList<ColumnDef>{{"组织效期", K::Date, {}},
                                      {"营业效期", K::Date, {}},
                                      {"生许效期", K::Date, {}},
                                      {"经许效期", K::Date, {}}}},
        {"订单明细",
         {{"ID", K::Counter, {}},
          {"下单时间", K::DateTime, {}},
          {"供应商ID", K::Integer, {}},
          {"下单人员", K::Text, {}},
          {"试剂ID", K::Integer, {}},
          {"库存量", K::Real, {}},
          {"拟采购量", K::Real, {}},
          {"单价", K::Real, {}},
          {"转入库", K::Text, {}},
          {"序号", K::Integer, {}},
          {"发票号", K::Text, {}},
          {"批号", K::Text, {}},
          {"有效期", K::Date, {}},
          {"订单号", K::Text, {}},
          {"审核", K::Text, {}},
          {"审核人", K::Text, {}},
          {"审核时间", K::DateTime, {}},
          {"到货数量", K::Real, {}},
          {"订单类型", K::Text, {}}}},
        {"用户名称及权限", QList<ColumnDef>{{"ID", K::Counter, {}}} + Texts({"用户", "密码", "权限"})},
        {"模块名称", QList<ColumnDef>{{"ID", K::Counter, {}}} + Texts({"名称", "模块类型", "生成人员"})},
        {"关联",
         {{"ID", K::Counter, {}}, {"试剂ID", K::Integer, {}}, {"测试", K::Integer, {}}, {"模块ID", K::Integer, {}}}},
        {"用户操作信息", QList<ColumnDef>{{"ID", K::Counter, {}}} + Texts({"计算机名", "用户名"}) +
                             QList<ColumnDef>{{"操作时间", K::DateTime, {}}} + Texts({"操作类别", "操作事项"})},
        {"试剂基础设置",
         {{"试剂基础设置ID", K::Counter, {}}, {"FID", K::Text, {}}, {"内容", K::Text, {}}, {"序号", K::Integer, {}}}},
        {"KZXX", QList<ColumnDef>{{"ID", K::Key, {}}} + Texts({"TXTS", "DWMC", "DWJC", "BFCK", "JSCK", "YJDM"})},
        {"运行信息", {{"ID", K::Counter, {}}, {"内容", K::Text, {}}}},
    };
}

// What older releases' databases lack: the tables the upgrade window creates, and the
// columns it adds to the other tables (and to older forms of two of those).
const QStringList kUpgradeTables = {"用户操作信息", "订单明细", "关联", "模块名称"};
const QList<std::pair<QString, QStringList>> kUpgradeColumns = {
    {"试剂信息表", {"测试", "条码输出", "注册证", "登记表", "证书效期"}},
    {"供应商",
     {"停用", "组织机构", "法人营业执照", "税务登记", "器械许可", "序号", "组织效期", "法人效期", "税务效期",
      "经许效期"}},
    {"厂商",
     {"停用", "组织机构", "法人营业执照", "生产许可证", "经营许可证", "组织效期", "营业效期", "生许效期", "经许效期"}},
    {"订单明细", {"审核", "审核人", "审核时间", "到货数量", "订单类型"}},
    {"模块名称", {"模块类型", "生成人员"}},
    {"试剂基础设置", {"序号"}},
};

// Indexes for the lookups that the pages and reports run most; they change no column order.
const QStringList kIndexes = {
    "CREATE INDEX 试剂变动_试剂 ON 试剂变动 (试剂ID)",
    // A reagent's newest stock-in (its last price and place) without sorting its history.
    "CREATE INDEX 试剂变动_试剂标志日期 ON 试剂变动 (试剂ID, 变动标志, 登记日期)",
    "CREATE INDEX 试剂变动_标志日期 ON 试剂变动 (变动标志, 登记日期)",
    // Money sums of one kind per period and supplier (charts, overview) read the index alone.
    "CREATE INDEX 试剂变动_标志日期金额 ON 试剂变动 (变动标志, 登记日期, 供应商ID, 试剂ID, 数量, 单价)",
    // A reagent's stock-outs and write-offs over its whole history (the purchase forecast) read the index alone.
    "CREATE INDEX 试剂变动_标志试剂日期数量 ON 试剂变动 (变动标志, 试剂ID, 登记日期, 数量)",
    // The departments of stock-outs and write-offs one after another, and each one's
    // amounts of a year, read from the index alone (the yearly summaries by department).
    "CREATE INDEX 试剂变动_标志部门日期金额 ON 试剂变动 (变动标志, 认领部门, 登记日期, 数量, 单价)",
    "CREATE INDEX 试剂变动_单号 ON 试剂变动 (单号)",
    "CREATE INDEX 试剂变动_入库 ON 试剂变动 (入库ID)",
    "CREATE INDEX 试剂变动_供应商 ON 试剂变动 (供应商ID)",
    "CREATE INDEX 库存表_试剂 ON 库存表 (试剂ID)",
    // A barcode names one reagent; reagents without one are left out.
    "CREATE UNIQUE INDEX 试剂信息表_条形码 ON 试剂信息表 (条形码) WHERE 条形码 <> ''",
    "CREATE INDEX 订单明细_订单号 ON 订单明细 (订单号)",
    // The order tree's years, months and numbers of one kind, and the largest line sequence.
    "CREATE INDEX 订单明细_类型时间 ON 订单明细 (订单类型, 下单时间, 订单号)",
    "CREATE INDEX 订单明细_序号 ON 订单明细 (序号)",
    "CREATE INDEX 用户操作信息_类别 ON 用户操作信息 (操作类别, 用户名)",
};

const QStringList kCategoryRows = {"领取部门", "领取人员", "试剂组别", "计量单位", "存放地点"};

QString SqlType(ColumnKind kind, bool sqlite) {
    switch (kind) {
        case K::Counter:
            return sqlite ? "INTEGER PRIMARY KEY AUTOINCREMENT" : "SERIAL PRIMARY KEY";
        case K::Key:
            return sqlite ? "INTEGER PRIMARY KEY" : "BIGINT PRIMARY KEY";
        case K::Integer:
            return sqlite ? "INTEGER" : "BIGINT";
        case K::Real:
            return sqlite ? "REAL" : "DOUBLE PRECISION";
        case K::Text:
        case K::Date:
        case K::DateTime:
            return "TEXT";
    }
    return "TEXT";
}

bool Fail(QString* error, const QString& text) {
    if (error) *error = text;
    return false;
}

}  // namespace

const QList<TableDef>& SchemaTables() {
    static const QList<TableDef> tables = BuildTables();
    return tables;
}

const TableDef* FindSchemaTable(const QString& name) {
    for (const TableDef& table : SchemaTables())
        if (table.name == name) return &table;
    return nullptr;
}

bool AddedByUpgrade(const QString& table, const QString& column) {
    if (column.isEmpty()) return kUpgradeTables.contains(table);
    for (const auto& [name, columns] : kUpgradeColumns)
        if (name == table) return columns.contains(column);
    return false;
}

QString ColumnDefinitionSql(const ColumnDef& column, bool sqlite) {
    QString def = column.name + " " + SqlType(column.kind, sqlite);
    // The default is fixed program text, never user input.
    if (!column.notNullDefault.isEmpty()) def += " NOT NULL DEFAULT '" + column.notNullDefault + "'";
    return def;
}

QString CreateTableSql(const TableDef& table, bool sqlite) {
    QStringList columns;
    for (const ColumnDef& c : table.columns) columns.append(ColumnDefinitionSql(c, sqlite));
    return "CREATE TABLE " + table.name + " (" + columns.join(", ") + ")";
}

bool CreateSchema(Database& db, QString* error) {
    Transaction tx(db);
    if (!tx.ok()) return Fail(error, db.lastError());
    for (const TableDef& table : SchemaTables()) {
        if (!db.execute(CreateTableSql(table, db.isSqlite()))) return Fail(error, db.lastError());
    }
    for (const QString& index : kIndexes) {
        if (!db.execute(index)) return Fail(error, db.lastError());
    }
    if (!db.execute("INSERT INTO 用户名称及权限 (ID, 用户, 密码, 权限) VALUES (1, ?, ?, ?)",
                    {QStringLiteral("管理员"), HashPassword(InitialAdminPassword()), QString(33, '1')})) {
        return Fail(error, db.lastError());
    }
    for (int i = 0; i < kCategoryRows.size(); ++i) {
        if (!db.execute("INSERT INTO 试剂基础设置 (试剂基础设置ID, FID, 内容, 序号) VALUES (?, '0', ?, ?)",
                        {i + 1, kCategoryRows[i], i + 1})) {
            return Fail(error, db.lastError());
        }
    }
    if (!WriteControlInfo(db, NewDatabaseControlInfo())) return Fail(error, db.lastError());
    if (!tx.commit()) return Fail(error, db.lastError());
    return true;
}

bool EnsureSchemaIndexes(Database& db, QString* error) {
    // Each index on its own: one that cannot be made (duplicate barcodes in older data)
    // does not keep the others away.
    bool all = true;
    for (QString index : kIndexes) {
        index.replace(QLatin1String("CREATE INDEX "), QLatin1String("CREATE INDEX IF NOT EXISTS "));
        index.replace(QLatin1String("CREATE UNIQUE INDEX "), QLatin1String("CREATE UNIQUE INDEX IF NOT EXISTS "));
        if (!db.execute(index)) all = Fail(error, db.lastError());
    }
    return all;
}

namespace {

// Builds the database file at `path` under a temporary name, in its folder, made when missing.
bool BuildDatabaseFile(const QString& path, QString* error) {
    const QFileInfo info(path);
    if (!MakeOwnerOnlyFolder(info.absolutePath(), error)) return false;
    const QString building = path + ".new";
    QFile::remove(building);
    {
        SystemFile touch;
        if (!touch.openToWrite(building) || !touch.close())
            return Fail(error, "不能建立文件〖" + QDir::toNativeSeparators(building) + "〗：" + touch.reason());
    }
    bool built;
    {
        Database db;
        built = db.open(building) && CreateSchema(db, error);
        if (!built && error && error->isEmpty()) *error = db.lastError();
        if (built && db.isSqlite()) db.execute("PRAGMA wal_checkpoint(TRUNCATE)");
    }
    QFile::remove(building + "-wal");
    QFile::remove(building + "-shm");
    if (!built) {
        QFile::remove(building);
        return false;
    }
    if (!QFile::rename(building, path)) {
        QFile::remove(building);
        return QFileInfo::exists(path) ? true
                                       : Fail(error, "新建的数据库不能移到〖" + QDir::toNativeSeparators(path) + "〗");
    }
    return true;
}

}  // namespace

bool EnsureDatabaseFile(const QString& path, QString* error) {
    // A file that cannot be looked up (behind a folder the user may not enter) may well be
    // there: it is left to the check that follows, which says why it cannot be read.
    if (LookUpPath(path).kind != PathLookup::Missing) return true;
    // The folders that making the file makes, deepest first: a file that cannot be made
    // leaves none of them behind.
    QStringList made;
    for (QString folder = QFileInfo(path).absolutePath(); LookUpPath(folder).kind == PathLookup::Missing;) {
        made.append(folder);
        const QString parent = QFileInfo(folder).absolutePath();
        if (parent == folder) break;
        folder = parent;
    }
    if (BuildDatabaseFile(path, error)) return true;
    for (const QString& folder : made) QDir().rmdir(folder);  // only while it is empty
    return false;
}
