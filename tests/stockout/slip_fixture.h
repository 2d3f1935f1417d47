#pragma once

// Stock-out and write-off rows the document tests build their cases from.
#include <QString>
#include <QVariant>

#include "platform/database.h"
#include "stockin/stock_in_fixture.h"
#include "stockout/movement_kind.h"

namespace slip_test {

struct OutRow {
    MovementKind kind = MovementKind::StockOut;
    QString slip;
    QString date;  // as stored: "2026-05-07" or with a time of day
    qint64 reagent = 0;
    double quantity = 1;
    double price = 1;
    QString department = QStringLiteral("检验科");
    QString person = QStringLiteral("李四");
    QString reason;
    qint64 operatorId = 1;
    qint64 stockInId = 0;
};

// A line of the kind under a document number, dated as stored.
inline OutRow Row(MovementKind kind, const QString& slip, const QString& date) {
    OutRow row;
    row.kind = kind;
    row.slip = slip;
    row.date = date;
    return row;
}

inline qint64 AddOut(Database& db, const OutRow& m) {
    db.execute(
        "INSERT INTO 试剂变动 (变动标志, 单号, 登记日期, 试剂ID, 批号, 有效期, 数量, 单价, 认领部门, 认领人, "
        "报损原因, 操作者ID, 入库ID) VALUES (?, ?, ?, ?, 'B1', '2030-01-01', ?, ?, ?, ?, ?, ?, ?)",
        {MovementFlag(m.kind), m.slip, m.date, m.reagent, m.quantity, m.price, m.department, m.person,
         m.reason.isEmpty() ? QVariant() : QVariant(m.reason), m.operatorId,
         m.stockInId > 0 ? QVariant(m.stockInId) : QVariant()});
    return db.lastInsertId();
}

// A reagent as the grids show it: 谷丙转氨酶测定试剂盒, 2×50ml, 盒, 生化试剂.
inline qint64 AddSlipReagent(Database& db) {
    const qint64 maker = stockin_test::AddManufacturer(db, QStringLiteral("华康生物"));
    return stockin_test::AddReagent(
        db, {QStringLiteral("谷丙转氨酶测定试剂盒"), QStringLiteral("GBZAM"), QStringLiteral("6901234567892"), maker});
}

}  // namespace slip_test
