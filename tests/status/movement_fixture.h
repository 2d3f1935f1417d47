#pragma once

// The stock fixture's laboratory with a third supplier and a year of movements around
// 7 May 2026 (money value = quantity x price):
//   stock-in:  2025-12-31 甲 1000 (康泰); 2026-01-15 甲 25, 2026-02-03 乙 400 (瑞祥);
//              2026-05-07 丙 600 (康泰, group 免疫试剂)
//   stock-out: 2026-03-20 乙 50 (华康, 临检室, 李四); 2026-04-01 乙 100 (康泰, 免疫室, 李四);
//              2026-05-01 甲 5 (瑞祥, 临检室, 张三)
//   write-off: 2024-07-01 reagent 999, missing from the catalogue, 20 (破损);
//              2026-04-30 甲 2.5 (过期, 临检室, 张三)
#include <QDate>
#include <QString>

#include "platform/database.h"
#include "stock_fixture.h"

namespace status_test {

inline const QDate kMovementToday(2026, 5, 7);

struct MovementFixture {
    StockFixture stock;
    qint64 supplierC = 0;
};

inline void AddMovement(Database& db, const char* flag, const QDate& date, qint64 reagent, double quantity,
                        double price, qint64 supplier, const QString& department = QString(),
                        const QString& person = QString(), const QString& reason = QString()) {
    db.execute(
        "INSERT INTO 试剂变动 (变动标志, 单号, 登记日期, 试剂ID, 批号, 数量, 单价, 供应商ID, 认领部门, 认领人, "
        "报损原因) "
        "VALUES (?, 'D', ?, ?, 'P', ?, ?, ?, ?, ?, ?)",
        {QString::fromLatin1(flag), date.toString(Qt::ISODate), reagent, quantity, price, supplier, department, person,
         reason});
}

inline MovementFixture FillMovementFixture(Database& db) {
    MovementFixture f;
    f.stock = FillStockFixture(db, kMovementToday);
    db.execute("INSERT INTO 供应商 (名称, 拼音代码) VALUES ('华康', 'HK')");
    f.supplierC = db.lastInsertId();
    const StockFixture& s = f.stock;
    AddMovement(db, "1", {2025, 12, 31}, s.jia, 1, 1000, s.supplierB);
    AddMovement(db, "1", {2026, 1, 15}, s.jia, 10, 2.5, s.supplierA);
    AddMovement(db, "1", {2026, 2, 3}, s.yi, 4, 100, s.supplierA);
    AddMovement(db, "1", kMovementToday, s.bing, 3, 200, s.supplierB);
    AddMovement(db, "2", {2026, 3, 20}, s.yi, 0.5, 100, f.supplierC, "临检室", "李四");
    AddMovement(db, "2", {2026, 4, 1}, s.yi, 1, 100, s.supplierB, "免疫室", "李四");
    AddMovement(db, "2", {2026, 5, 1}, s.jia, 2, 2.5, s.supplierA, "临检室", "张三");
    AddMovement(db, "3", {2024, 7, 1}, 999, 2, 10, s.supplierA, "临检室", "张三", "破损");
    AddMovement(db, "3", {2026, 4, 30}, s.jia, 1, 2.5, s.supplierA, "临检室", "张三", "过期");
    return f;
}

}  // namespace status_test
