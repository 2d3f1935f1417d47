/*
 * Builds the rows the stock-in tests start from. Each Add function inserts one row, with fixed
 * literals for the fields no test varies, and returns lastInsertId. Callers chain these ids into
 * later rows: the manufacturer into a reagent, a stock-in's id into the 入库ID of a stock-out.
 * PassingStockIn assembles an entry that passes every booking check, and Count reads a whole
 * table's row count.
 */
#pragma once

// Rows the stock-in tests build their cases from.
#include <QDate>
#include <QString>

#include "platform/database.h"
#include "stockin/stock_in.h"

namespace stockin_test {

// state is stored as text in 停用; the page test passes "已停用" for a supplier that the in-use list
// must leave out.
inline qint64 AddSupplier(Database& db, const QString& name, const QString& state = QStringLiteral("使用中")) {
    db.execute("INSERT INTO 供应商 (名称, 停用) VALUES (?, ?)", {name, state});
    return db.lastInsertId();
}

inline qint64 AddManufacturer(Database& db, const QString& name) {
    db.execute("INSERT INTO 厂商 (名称) VALUES (?)", {name});
    return db.lastInsertId();
}

struct ReagentRow {
    QString name;
    QString pinyin;
    QString barcode;
    qint64 manufacturer = 0;
    QString unit = QStringLiteral("盒");
    QString group = QStringLiteral("生化试剂");
    QString inUse = QStringLiteral("1");
};

// 规格 and 批准文号 are the same for every reagent, and the manufacturer id is passed as text.
inline qint64 AddReagent(Database& db, const ReagentRow& r) {
    db.execute(
        "INSERT INTO 试剂信息表 (试剂名称, 拼音代码, 规格, 单位, 组别, 厂商ID, 批准文号, 条形码, 停用) "
        "VALUES (?, ?, '2×50ml', ?, ?, ?, '国械注准20203400001', ?, ?)",
        {r.name, r.pinyin, r.unit, r.group, QString::number(r.manufacturer), r.barcode, r.inUse});
    return db.lastInsertId();
}

inline qint64 AddPlace(Database& db, const QString& text, int sequence) {
    db.execute("INSERT INTO 试剂基础设置 (FID, 内容, 序号) VALUES ('5', ?, ?)", {text, sequence});
    return db.lastInsertId();
}

struct MovementRow {
    QString kind = QStringLiteral("1");
    QString slip;
    QDate date;
    qint64 reagent = 0;
    qint64 supplier = 0;
    double quantity = 1;
    double price = 1;
    QString place = QStringLiteral("冰箱A");
    QString invoice = QStringLiteral("NO:1");
    qint64 manufacturer = 0;
    qint64 batchOf = 0;  // 入库ID of a stock-out or write-off
};

// Every movement gets batch B1, expiry 2030-01-01 and operator 1. A manufacturer or batchOf of
// zero is stored as NULL rather than 0.
inline qint64 AddMovement(Database& db, const MovementRow& m) {
    db.execute(
        "INSERT INTO 试剂变动 (变动标志, 单号, 发票号, 登记日期, 试剂ID, 批号, 有效期, 数量, 单价, 供应商ID, "
        "操作者ID, 存放地点, 厂家ID, 入库ID) VALUES (?, ?, ?, ?, ?, 'B1', '2030-01-01', ?, ?, ?, 1, ?, ?, ?)",
        {m.kind, m.slip, m.invoice, m.date.toString(Qt::ISODate), m.reagent, m.quantity, m.price, m.supplier, m.place,
         m.manufacturer > 0 ? QVariant(m.manufacturer) : QVariant(), m.batchOf > 0 ? QVariant(m.batchOf) : QVariant()});
    const qint64 id = db.lastInsertId();
    // Only a stock-in, kind "1", creates its 库存表 row, with 入库ID set to the movement's own id. That
    // is the row an undo deletes and a correction rewrites.
    if (m.kind == QLatin1String("1"))
        db.execute(
            "INSERT INTO 库存表 (入库ID, 试剂ID, 批号, 有效期, 数量, 单价, 存放地点, 供应商ID) "
            "VALUES (?, ?, 'B1', '2030-01-01', ?, ?, ?, ?)",
            {id, m.reagent, m.quantity, m.price, m.place, m.supplier});
    return id;
}

// A stock-in of 3 × 12.5 of reagent `reagent` on `day` that passes every check.
inline StockInEntry PassingStockIn(qint64 supplier, qint64 reagent, qint64 maker, const QDate& day) {
    StockInEntry e;
    // A rights string of 33 '1's; the tests turn single positions of it to '0' to remove one
    // right.
    e.rights = QString(33, '1');
    e.userName = QStringLiteral("张三");
    e.userId = 1;
    e.date = day;
    e.slipNumber = QStringLiteral("[入]20261214-001");
    e.supplierChosen = true;
    e.supplierId = supplier;
    e.invoice = QStringLiteral("2026121410");
    e.reagentId = reagent;
    e.manufacturerId = maker;
    e.reagentName = QStringLiteral("谷丙转氨酶测定试剂盒");
    e.batch = QStringLiteral("A2612");
    e.expiry = day.addYears(1);
    e.unit = QStringLiteral("盒");
    e.placeChosen = true;
    e.place = QStringLiteral("冰箱A");
    e.quantityText = QStringLiteral("3");
    e.priceText = QStringLiteral("12.5");
    return e;
}

// Counts every row of the table, with no filter.
inline qint64 Count(Database& db, const QString& table) {
    return db.scalar("SELECT count(*) FROM " + table).toLongLong();
}

}  // namespace stockin_test
