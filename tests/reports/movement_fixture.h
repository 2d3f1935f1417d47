#pragma once

// A laboratory with movements around the turn of 2025 to 2026, "today" being 2026-01-10:
//   stock-in:  2025-12-05 甲 2 x 1234.5 (瑞祥, made by 华康, booked by 王五);
//              2025-12-31 乙 3 x 0.125 (康泰); 2026-01-10 甲 1 x 10 (瑞祥, 厂家 美康)
//              2026-01-03 reagent 999, missing from the catalogue, 5 x 1
//   stock-out: 2025-12-31 乙 1 x 0.125 (康泰, 李四); 2026-01-02 甲 1 x 1234.5 (瑞祥, 张三)
//   write-off: 2024-07-01 乙 1 x 2 (康泰, 张三)
// 甲 is in group 生化, 乙 has no group and is stopped.
#include <QDate>
#include <QString>

#include "platform/database.h"

namespace reports_test {

inline const QDate kToday(2026, 1, 10);

struct MovementFixture {
    qint64 makerA = 0, makerB = 0, supplierA = 0, supplierB = 0, user = 0, jia = 0, yi = 0;
};

inline void AddMovement(Database& db, const char* flag, const QDate& date, qint64 reagent, double quantity,
                        double price, qint64 supplier, qint64 maker, qint64 user, const QString& person = QString()) {
    db.execute(
        "INSERT INTO 试剂变动 (变动标志, 单号, 发票号, 登记日期, 试剂ID, 批号, 有效期, 数量, 单价, 供应商ID, 厂家ID, "
        "操作者ID, 认领人, 存放地点) VALUES (?, 'D1', 'F1', ?, ?, 'P', '2027-03-01', ?, ?, ?, ?, ?, ?, '冰箱A')",
        {QString::fromLatin1(flag), date.toString(Qt::ISODate), reagent, quantity, price, supplier, maker, user,
         person});
}

inline MovementFixture FillMovementFixture(Database& db) {
    MovementFixture f;
    db.execute("INSERT INTO 厂商 (名称, 拼音代码) VALUES ('美康', 'MK')");
    f.makerB = db.lastInsertId();
    db.execute("INSERT INTO 厂商 (名称, 拼音代码) VALUES ('华康', 'HK')");
    f.makerA = db.lastInsertId();
    db.execute("INSERT INTO 供应商 (名称, 拼音代码) VALUES ('瑞祥', 'RX')");
    f.supplierA = db.lastInsertId();
    db.execute("INSERT INTO 供应商 (名称, 拼音代码) VALUES ('康泰', 'KT')");
    f.supplierB = db.lastInsertId();
    db.execute("INSERT INTO 用户名称及权限 (用户, 密码, 权限) VALUES ('王五', '', '')");
    f.user = db.lastInsertId();
    db.execute(
        "INSERT INTO 试剂信息表 (试剂名称, 拼音代码, 规格, 单位, 组别, 厂商ID, 批准文号, 停用) "
        "VALUES ('甲试剂', 'JSJ', '2×50ml', '盒', '生化', ?, 'Z1', '1')",
        {QString::number(f.makerA)});
    f.jia = db.lastInsertId();
    db.execute(
        "INSERT INTO 试剂信息表 (试剂名称, 拼音代码, 规格, 单位, 组别, 厂商ID, 停用) "
        "VALUES ('乙试剂', 'YSJ', '1ml', '支', NULL, ?, '0')",
        {QString::number(f.makerB)});
    f.yi = db.lastInsertId();
    db.execute("INSERT INTO 试剂基础设置 (FID, 内容, 序号) VALUES ('3', '生化', 1)");
    AddMovement(db, "1", {2025, 12, 5}, f.jia, 2, 1234.5, f.supplierA, f.makerA, f.user);
    AddMovement(db, "1", {2025, 12, 31}, f.yi, 3, 0.125, f.supplierB, f.makerB, f.user);
    AddMovement(db, "1", kToday, f.jia, 1, 10, f.supplierA, f.makerB, f.user);
    AddMovement(db, "1", {2026, 1, 3}, 999, 5, 1, f.supplierA, f.makerA, f.user);
    AddMovement(db, "2", {2025, 12, 31}, f.yi, 1, 0.125, f.supplierB, f.makerB, f.user, "李四");
    AddMovement(db, "2", {2026, 1, 2}, f.jia, 1, 1234.5, f.supplierA, f.makerA, f.user, "张三");
    AddMovement(db, "3", {2024, 7, 1}, f.yi, 1, 2, f.supplierB, f.makerB, f.user, "张三");
    return f;
}

}  // namespace reports_test
