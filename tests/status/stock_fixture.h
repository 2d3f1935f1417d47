#pragma once

// A small laboratory whose batches fall under every stock condition, relative to `today`:
//   甲 (in use, limits 5..100): A1 expired yesterday (2 x 10.5), A2 due in 29 days (1 x 3): below.
//   乙 (in use, limits 2..0):   B1 due today (4 x 1.234), B2 due in 30 days (6 x 100): above.
//   丙 (stopped, limits 10..50, group 免疫, no manufacturer): C1 due in 60 days at 冰箱B (3 x 200): below.
//   丁 (in use, no batch): zero stock.    戊 (stopped, no batch): in no list.
//   己 (in use, limits 5..5, made by 美康, from 康泰): F1 due in 59 days (5 x 121.116): at both limits.
#include <QDate>
#include <QString>

#include "platform/database.h"

namespace status_test {

struct StockFixture {
    qint64 makerA = 0, makerB = 0, supplierA = 0, supplierB = 0;
    qint64 jia = 0, yi = 0, bing = 0, ding = 0, wu = 0, ji = 0;
};

inline qint64 AddStockReagent(Database& db, const QString& name, const QString& pinyin, qint64 maker, bool inUse,
                              double lower, double upper, const QString& group = QStringLiteral("生化试剂")) {
    db.execute(
        "INSERT INTO 试剂信息表 (试剂名称, 拼音代码, 规格, 单位, 组别, 厂商ID, 批准文号, 停用, 下限, 上限) "
        "VALUES (?, ?, '2×50ml', '盒', ?, ?, '国械注准20203400001', ?, ?, ?)",
        {name, pinyin, group, QString::number(maker), inUse ? "1" : "0", lower, upper});
    return db.lastInsertId();
}

inline void AddBatch(Database& db, qint64 stockId, qint64 reagent, const QDate& expiry, double quantity, double price,
                     qint64 supplier, const QString& place = QStringLiteral("冰箱A")) {
    db.execute(
        "INSERT INTO 库存表 (入库ID, 试剂ID, 批号, 有效期, 数量, 单价, 存放地点, 供应商ID) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
        {stockId, reagent, "P" + QString::number(stockId), expiry.toString(Qt::ISODate), quantity, price, place,
         supplier});
}

inline StockFixture FillStockFixture(Database& db, const QDate& today) {
    StockFixture f;
    db.execute("INSERT INTO 厂商 (名称, 拼音代码) VALUES ('华康生物', 'HKSW')");
    f.makerA = db.lastInsertId();
    db.execute("INSERT INTO 厂商 (名称, 拼音代码) VALUES ('美康', 'MK')");
    f.makerB = db.lastInsertId();
    db.execute("INSERT INTO 供应商 (名称, 拼音代码) VALUES ('瑞祥医疗', 'RXYL')");
    f.supplierA = db.lastInsertId();
    db.execute("INSERT INTO 供应商 (名称, 拼音代码) VALUES ('康泰医药', 'KTYY')");
    f.supplierB = db.lastInsertId();
    f.jia = AddStockReagent(db, "甲试剂", "A", f.makerA, true, 5, 100);
    f.yi = AddStockReagent(db, "乙试剂", "B", f.makerA, true, 2, 0);
    f.bing = AddStockReagent(db, "丙试剂", "C", 0, false, 10, 50, QStringLiteral("免疫试剂"));
    f.ding = AddStockReagent(db, "丁试剂", "D", f.makerA, true, 1, 9);
    f.wu = AddStockReagent(db, "戊试剂", "E", f.makerA, false, 1, 9);
    f.ji = AddStockReagent(db, "己试剂", "F", f.makerB, true, 5, 5);
    AddBatch(db, 11, f.jia, today.addDays(-1), 2, 10.5, f.supplierA);
    AddBatch(db, 12, f.jia, today.addDays(29), 1, 3, f.supplierA);
    AddBatch(db, 21, f.yi, today, 4, 1.234, f.supplierA);
    AddBatch(db, 22, f.yi, today.addDays(30), 6, 100, f.supplierA);
    AddBatch(db, 31, f.bing, today.addDays(60), 3, 200, f.supplierA, QStringLiteral("冰箱B"));
    AddBatch(db, 41, f.ji, today.addDays(59), 5, 121.116, f.supplierB);
    return f;
}

}  // namespace status_test
