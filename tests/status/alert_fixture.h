#pragma once

// What the alert window reports besides stock, relative to `today`:
//   orders D001 (line 1: 3 of 5 received at 2.5, line 2: 4 of 4, line 3: 0 of 2), D002 (all
//   received) and D003 (one line, 1 of 6);
//   reagent certificates of 甲 due today, 乙 due tomorrow, 丁 due yesterday, the others none;
//   supplier 瑞祥医疗 with all four certificates due, 康泰医药 with none;
//   manufacturer 美康 with its business licence due a year ago.

#include <QDate>
#include <QString>

#include "data/date_text.h"
#include "platform/database.h"
#include "stock_fixture.h"

namespace status_test {

struct AlertFixture {
    StockFixture stock;
    qint64 d001Line1 = 0, d001Line2 = 0, d001Line3 = 0;
};

inline qint64 AddOrderLine(Database& db, const QString& order, int number, qint64 reagent, qint64 supplier,
                           double planned, double received, double price) {
    db.execute(
        "INSERT INTO 订单明细 (订单号, 序号, 试剂ID, 供应商ID, 拟采购量, 到货数量, 单价, 库存量) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, 0)",
        {order, number, reagent, supplier, planned, received, price});
    return db.lastInsertId();
}

inline void SetReagentCertificate(Database& db, qint64 reagent, const QDate& expiry) {
    db.execute("UPDATE 试剂信息表 SET 注册证 = ?, 证书效期 = ? WHERE 试剂ID = ?",
               {"/证件/" + QString::number(reagent) + ".png", IsoDate(expiry), reagent});
}

inline AlertFixture FillAlertFixture(Database& db, const QDate& today) {
    AlertFixture a;
    a.stock = FillStockFixture(db, today);
    const StockFixture& f = a.stock;
    // Written out of line order, so that the list's order is its own.
    a.d001Line3 = AddOrderLine(db, "D001", 3, f.yi, f.supplierB, 2, 0, 100);
    a.d001Line1 = AddOrderLine(db, "D001", 1, f.jia, f.supplierA, 5, 3, 2.5);
    a.d001Line2 = AddOrderLine(db, "D001", 2, f.bing, f.supplierA, 4, 4, 1);
    AddOrderLine(db, "D002", 1, f.jia, f.supplierA, 2, 2, 1);
    AddOrderLine(db, "D003", 1, f.ji, f.supplierB, 6, 1, 1);
    SetReagentCertificate(db, f.jia, today);
    SetReagentCertificate(db, f.yi, today.addDays(1));
    SetReagentCertificate(db, f.ding, today.addDays(-1));
    const QString past = IsoDate(today.addDays(-3));
    db.execute("UPDATE 供应商 SET 组织效期 = ?, 法人效期 = ?, 税务效期 = ?, 经许效期 = ? WHERE 供应商ID = ?",
               {past, past, past, past, f.supplierA});
    db.execute("UPDATE 厂商 SET 法人营业执照 = '/证件/美康.png', 营业效期 = ? WHERE 厂商ID = ?",
               {IsoDate(today.addYears(-1)), f.makerB});
    return a;
}

}  // namespace status_test
