#pragma once

// Purchase-order lines the order stock-in tests build their cases from.
#include <QString>

#include "platform/database.h"

namespace stockin_test {

struct OrderLineRow {
    QString order;
    QString placed;  // 下单时间, stored text
    qint64 supplier = 0;
    qint64 reagent = 0;
    double quantity = 10;
    double price = 3.5;
    QString state = QStringLiteral("1");  // 转入库
    int sequence = 1;
    QString kind = QStringLiteral("1");  // 订单类型
};

inline qint64 AddOrderLine(Database& db, const OrderLineRow& l) {
    db.execute(
        "INSERT INTO 订单明细 (订单号, 下单时间, 供应商ID, 下单人员, 试剂ID, 库存量, 拟采购量, 单价, 转入库, 序号, "
        "审核, 订单类型) VALUES (?, ?, ?, '张三', ?, 0, ?, ?, ?, ?, '1', ?)",
        {l.order, l.placed, l.supplier, l.reagent, l.quantity, l.price, l.state, l.sequence, l.kind});
    return db.lastInsertId();
}

inline QString OrderLineText(Database& db, qint64 id, const QString& column) {
    return db.scalar("SELECT " + column + " FROM 订单明细 WHERE ID = ?", {id}).toString();
}

// Makes every stock batch of one reagent fail to be written, as a full disk or a broken
// table would: the line's booking fails after its stock-in row was written.
inline void BreakStockBatchesOf(Database& db, qint64 reagent) {
    db.execute("CREATE TRIGGER 坏库存 BEFORE INSERT ON 库存表 WHEN NEW.试剂ID = " + QString::number(reagent) +
               " BEGIN SELECT RAISE(ABORT, '库存表写入失败'); END");
}

}  // namespace stockin_test
