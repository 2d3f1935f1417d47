#pragma once

// Rows the stock-out tests build their cases from: reagents, stocked batches and lookup items.
#include <QDate>
#include <QString>

#include "platform/database.h"
#include "stockin/stock_in_fixture.h"
#include "stockout/stock_out.h"

namespace stockout_test {

using stockin_test::AddManufacturer;
using stockin_test::AddReagent;
using stockin_test::AddSupplier;
using stockin_test::Count;
using stockin_test::ReagentRow;

// One stocked batch: its stock-in line and its stock row. Returns the 入库ID.
struct BatchRow {
    qint64 reagent = 0;
    double quantity = 3;
    double price = 10;
    QDate expiry{2030, 1, 1};
    QDate stockedIn{2026, 1, 5};
    QString batch = QStringLiteral("B1");
    QString place = QStringLiteral("冰箱A");
    qint64 supplier = 0;
    QString slip = QStringLiteral("[入]20260105-001");
};

inline qint64 AddBatch(Database& db, const BatchRow& b) {
    db.execute(
        "INSERT INTO 试剂变动 (变动标志, 单号, 登记日期, 试剂ID, 批号, 有效期, 数量, 单价, 供应商ID, 操作者ID, "
        "存放地点) VALUES ('1', ?, ?, ?, ?, ?, ?, ?, ?, 1, ?)",
        {b.slip, b.stockedIn.toString(Qt::ISODate), b.reagent, b.batch, b.expiry.toString(Qt::ISODate), b.quantity,
         b.price, b.supplier, b.place});
    const qint64 id = db.lastInsertId();
    db.execute(
        "INSERT INTO 库存表 (入库ID, 试剂ID, 批号, 有效期, 数量, 单价, 存放地点, 供应商ID) VALUES (?, ?, ?, ?, ?, ?, "
        "?, ?)",
        {id, b.reagent, b.batch, b.expiry.toString(Qt::ISODate), b.quantity, b.price, b.place, b.supplier});
    return id;
}

// A lookup item: category 1 departments, 2 persons.
inline qint64 AddLookup(Database& db, int category, const QString& text, int sequence) {
    db.execute("INSERT INTO 试剂基础设置 (FID, 内容, 序号) VALUES (?, ?, ?)",
               {QString::number(category), text, sequence});
    return db.lastInsertId();
}

// A booking of `quantity` on `day` that passes every check of its kind, on the first batch
// that `typed` lists, to 生化室 and 李四 (a write-off for 试剂破损).
inline OutEntry PassingOutEntry(Database& db, MovementKind kind, const QDate& day, const QString& typed,
                                const QString& quantity) {
    OutEntry e;
    e.kind = kind;
    e.rights = QString(33, '1');
    e.userName = QStringLiteral("张三");
    e.userId = 1;
    e.date = day;
    e.slipNumber = DefaultOutSlipNumber(db, kind, day);
    e.departmentChosen = e.personChosen = e.reasonChosen = true;
    e.department = QStringLiteral("生化室");
    e.person = QStringLiteral("李四");
    e.reason = QStringLiteral("试剂破损");
    e.batch = SearchStockBatches(db, typed).rows.value(0);
    e.hasRows = e.rowChosen = e.batch.stockInId > 0;
    e.nameText = e.batch.name;
    e.unitText = e.batch.unit;
    e.quantityText = quantity;
    return e;
}

inline double StockOf(Database& db, qint64 stockInId) {
    return db.scalar("SELECT 数量 FROM 库存表 WHERE 入库ID = ?", {stockInId}, -1).toDouble();
}

// The stock of every batch together.
inline double StockTotal(Database& db) {
    return db.scalar("SELECT COALESCE(SUM(数量), 0) FROM 库存表", {}, 0).toDouble();
}

}  // namespace stockout_test
