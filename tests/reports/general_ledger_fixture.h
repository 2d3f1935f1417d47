#pragma once

// A laboratory for the general ledger, its movements around the turn of 2025 to 2026:
//   甲 (生化, made by 华康): in 2025-12-05 2 x 1234.5 and 2026-01-02 1 x 0.125;
//        out 2025-12-31 0.5 x 0.333 and 2026-01-03 1.5 x 1234.5; in stock 1 x 1234.5 and 0.5 x 0.125
//   乙 (no group, made by 美康): in 2024-07-01 5 x 2; write-off 2025-12-31 1 x 2; nothing in stock
//   丙 (group '', no maker): in 2026-01-10 3 x 0.125, all of it in stock
//   丁 (生化): in 2024-03-01 7 x 1, all of it in stock
#include <QDate>
#include <QString>

#include "platform/database.h"

namespace reports_test {

struct GeneralLedgerFixture {
    qint64 jia = 0, yi = 0, bing = 0, ding = 0;
};

inline qint64 AddLedgerReagent(Database& db, const QString& name, const QVariant& group, const QVariant& maker) {
    db.execute(
        "INSERT INTO 试剂信息表 (试剂名称, 规格, 单位, 组别, 厂商ID, 停用) VALUES (?, '2×50ml', '盒', ?, ?, '1')",
        {name, group, maker});
    return db.lastInsertId();
}

inline void AddGeneralMovement(Database& db, const char* flag, const QDate& date, qint64 reagent, double quantity,
                               double price) {
    db.execute("INSERT INTO 试剂变动 (变动标志, 单号, 登记日期, 试剂ID, 数量, 单价) VALUES (?, 'D1', ?, ?, ?, ?)",
               {QString::fromLatin1(flag), date.toString(Qt::ISODate), reagent, quantity, price});
}

inline void AddStock(Database& db, qint64 reagent, double quantity, double price) {
    db.execute("INSERT INTO 库存表 (入库ID, 试剂ID, 数量, 单价) VALUES ((SELECT count(*) + 1 FROM 库存表), ?, ?, ?)",
               {reagent, quantity, price});
}

inline GeneralLedgerFixture FillGeneralLedgerFixture(Database& db) {
    db.execute("INSERT INTO 厂商 (名称) VALUES ('华康')");
    const qint64 huakang = db.lastInsertId();
    db.execute("INSERT INTO 厂商 (名称) VALUES ('美康')");
    const qint64 meikang = db.lastInsertId();
    db.execute("INSERT INTO 试剂基础设置 (FID, 内容, 序号) VALUES ('3', '生化', 1)");
    GeneralLedgerFixture f;
    f.jia = AddLedgerReagent(db, "甲试剂", "生化", huakang);
    f.yi = AddLedgerReagent(db, "乙试剂", QVariant(), meikang);
    f.bing = AddLedgerReagent(db, "丙试剂", "", QVariant());
    f.ding = AddLedgerReagent(db, "丁试剂", "生化", huakang);
    AddGeneralMovement(db, "1", {2025, 12, 5}, f.jia, 2, 1234.5);
    AddGeneralMovement(db, "1", {2026, 1, 2}, f.jia, 1, 0.125);
    AddGeneralMovement(db, "2", {2025, 12, 31}, f.jia, 0.5, 0.333);
    AddGeneralMovement(db, "2", {2026, 1, 3}, f.jia, 1.5, 1234.5);
    AddGeneralMovement(db, "1", {2024, 7, 1}, f.yi, 5, 2);
    AddGeneralMovement(db, "3", {2025, 12, 31}, f.yi, 1, 2);
    AddGeneralMovement(db, "1", {2026, 1, 10}, f.bing, 3, 0.125);
    AddGeneralMovement(db, "1", {2024, 3, 1}, f.ding, 7, 1);
    AddStock(db, f.jia, 1, 1234.5);
    AddStock(db, f.jia, 0.5, 0.125);
    AddStock(db, f.bing, 3, 0.125);
    AddStock(db, f.ding, 7, 1);
    return f;
}

}  // namespace reports_test
