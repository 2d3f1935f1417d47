#pragma once

// Rows the undo and correction tests build their cases from: a stocked batch and the
// stock-outs and write-offs booked from it, written as the pages book them.
#include <QDate>
#include <QString>
#include <optional>

#include "platform/database.h"
#include "stockin/stock_in_fixture.h"

namespace movement_test {

using stockin_test::AddManufacturer;
using stockin_test::AddReagent;
using stockin_test::AddSupplier;
using stockin_test::Count;

inline const QString kReagentName = QStringLiteral("谷丙转氨酶测定试剂盒");

// A stock-in line and its batch row.
inline qint64 StockIn(Database& db, qint64 reagent, qint64 supplier, double quantity, double price = 12.5,
                      const QString& place = QStringLiteral("冰箱A")) {
    db.execute(
        "INSERT INTO 试剂变动 (变动标志, 单号, 发票号, 登记日期, 试剂ID, 批号, 有效期, 数量, 单价, 供应商ID, 操作者ID, "
        "存放地点) VALUES ('1', '[入]20260514-001', 'NO:77', '2026-05-14', ?, 'A2612', '2027-06-30', ?, ?, ?, 1, ?)",
        {reagent, quantity, price, supplier, place});
    const qint64 id = db.lastInsertId();
    db.execute(
        "INSERT INTO 库存表 (入库ID, 试剂ID, 批号, 有效期, 数量, 单价, 存放地点, 供应商ID) "
        "SELECT 变动ID, 试剂ID, 批号, 有效期, 数量, 单价, 存放地点, 供应商ID FROM 试剂变动 WHERE 变动ID = ?",
        {id});
    return id;
}

// A stock-out ("2") or write-off ("3") of `quantity` from batch `batch`, lowering its row
// or removing it when nothing is left. Write-offs carry no storage place.
inline qint64 TakeOut(Database& db, const QString& kind, qint64 batch, double quantity,
                      const QString& department = QStringLiteral("检验科"),
                      const QString& person = QStringLiteral("李四"), const QString& reason = QString()) {
    db.execute(
        "INSERT INTO 试剂变动 (变动标志, 单号, 登记日期, 试剂ID, 批号, 有效期, 数量, 单价, 认领部门, 认领人, 供应商ID, "
        "操作者ID, 入库ID, 存放地点, 报损原因) SELECT ?, ?, '2026-06-01', 试剂ID, 批号, 有效期, ?, 单价, ?, ?, "
        "供应商ID, 1, 变动ID, CASE WHEN ? = '2' THEN 存放地点 END, ? FROM 试剂变动 WHERE 变动ID = ?",
        {kind, kind == "2" ? "[出]20260601-001" : "[报]20260601-001", quantity, department, person, kind,
         reason.isNull() ? QVariant() : QVariant(reason), batch});
    const qint64 id = db.lastInsertId();
    const double left = db.scalar("SELECT 数量 FROM 库存表 WHERE 入库ID = ?", {batch}, 0).toDouble() - quantity;
    if (left > 1e-7)
        db.execute("UPDATE 库存表 SET 数量 = ? WHERE 入库ID = ?", {left, batch});
    else
        db.execute("DELETE FROM 库存表 WHERE 入库ID = ?", {batch});
    return id;
}

// The batch row's quantity; nothing when the batch has no row.
inline std::optional<double> Stock(Database& db, qint64 batch) {
    Recordset rs = db.query("SELECT 数量 FROM 库存表 WHERE 入库ID = ?", {batch});
    if (rs.atEnd()) return std::nullopt;
    return rs.number(1);
}

inline bool MovementExists(Database& db, qint64 id) {
    return db.scalar("SELECT count(*) FROM 试剂变动 WHERE 变动ID = ?", {id}).toInt() == 1;
}

// A trigger that makes every write of `event` on `table` fail ("INSERT", "UPDATE", "DELETE").
inline void FailWrites(Database& db, const QString& table, const QString& event) {
    db.execute("CREATE TRIGGER fail_writes BEFORE " + event + " ON " + table +
               " BEGIN SELECT RAISE(ABORT, 'forced failure'); END");
}

}  // namespace movement_test
