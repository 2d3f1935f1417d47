#pragma once

// One laboratory for the ledger tests, "today" 7 May 2026 (quarter from 1 April):
//   甲 (in use, 临检组, made by 科华):  2025-11-10 in 10 @ 2.5; 2025-12-31 out 4 and
//        write-off 1 @ 2.5; 2026-01-15 in 20 @ 3; 2026-04-01 out 5 @ 3; 2026-05-02 write-off 2 @ 3
//   乙 (stopped, 免疫组): 2025-06-01 in 5 @ 4, nothing since
//   丙 (in use, no movement)
// Every movement comes from the newest supplier (康泰) and is booked by the newest user (张三).
#include <QDate>
#include <QString>

#include "platform/database.h"

namespace reports_test {

inline const QDate kLedgerToday(2026, 5, 7);

struct LedgerFixture {
    qint64 jia = 0;
    qint64 yi = 0;
    qint64 bing = 0;
};

inline qint64 AddReagent(Database& db, const QString& name, const QString& state, const QString& group, qint64 maker) {
    db.execute(
        "INSERT INTO 试剂信息表 (试剂名称, 规格, 单位, 批准文号, 组别, 厂商ID, 停用) "
        "VALUES (?, '100T', '盒', 'Z2026', ?, ?, ?)",
        {name, group, maker, state});
    return db.lastInsertId();
}

inline void AddLedgerMovement(Database& db, const char* flag, const QDate& date, qint64 reagent, double quantity,
                              double price) {
    db.execute(
        "INSERT INTO 试剂变动 (变动标志, 单号, 登记日期, 试剂ID, 数量, 单价, 供应商ID, 操作者ID) "
        "VALUES (?, ?, ?, ?, ?, ?, (SELECT max(供应商ID) FROM 供应商), (SELECT max(ID) FROM 用户名称及权限))",
        {QString::fromLatin1(flag), QStringLiteral("D-%1").arg(date.toString(Qt::ISODate)), date.toString(Qt::ISODate),
         reagent, quantity, price});
}

inline LedgerFixture FillLedgerFixture(Database& db) {
    db.execute("INSERT INTO 供应商 (名称) VALUES ('康泰')");
    db.execute("INSERT INTO 用户名称及权限 (用户) VALUES ('张三')");
    db.execute("INSERT INTO 厂商 (名称) VALUES ('科华')");
    const qint64 maker = db.lastInsertId();
    LedgerFixture f;
    f.jia = AddReagent(db, "甲", "1", "临检组", maker);
    f.yi = AddReagent(db, "乙", "0", "免疫组", maker);
    f.bing = AddReagent(db, "丙", "1", "临检组", maker);
    AddLedgerMovement(db, "1", {2025, 11, 10}, f.jia, 10, 2.5);
    AddLedgerMovement(db, "2", {2025, 12, 31}, f.jia, 4, 2.5);
    AddLedgerMovement(db, "3", {2025, 12, 31}, f.jia, 1, 2.5);
    AddLedgerMovement(db, "1", {2026, 1, 15}, f.jia, 20, 3);
    AddLedgerMovement(db, "2", {2026, 4, 1}, f.jia, 5, 3);
    AddLedgerMovement(db, "3", {2026, 5, 2}, f.jia, 2, 3);
    AddLedgerMovement(db, "1", {2025, 6, 1}, f.yi, 5, 4);
    return f;
}

}  // namespace reports_test
