#pragma once

// Saved purchase orders for the tracking window and regrouping:
//   [瑞祥医疗]2016-05-07 09:05:03, kind "1", lines in order: 甲 (瑞祥, 5 planned, 5 arrived
//     at 2.50, 序号 10), 乙 (康泰, 2 planned, 1 arrived at 100, 序号 11), 丙 (瑞祥, 4 planned,
//     nothing recorded at 1, 序号 12: a line stored without an arrived quantity);
//   [康泰医药]2016-05-20 10:00:00, kind "1", one line 乙 (康泰, 3 of 3 at 100, 序号 13);
//   [生化试剂]2016-06-02 08:00:00, kind "2", one line 甲 (瑞祥, 6 of 6 at 2.50, 序号 14);
//   [重组]2017-01-09 15:30:00, kind "5", one line 丙 (瑞祥, 8 at 1, no arrived, 序号 57).

#include <QString>
#include <QVariant>

#include "platform/database.h"

namespace purchase_test {

inline const QString kOrderA = QStringLiteral("[瑞祥医疗]2016-05-07 09:05:03");
inline const QString kOrderB = QStringLiteral("[康泰医药]2016-05-20 10:00:00");
inline const QString kGroupOrder = QStringLiteral("[生化试剂]2016-06-02 08:00:00");
inline const QString kRegroupedOrder = QStringLiteral("[重组]2017-01-09 15:30:00");

struct OrderFixture {
    qint64 supplierA = 0, supplierB = 0;
    qint64 jia = 0, yi = 0, bing = 0;
    qint64 lineJia = 0, lineYi = 0, lineBing = 0;
};

inline qint64 AddNamed(Database& db, const QString& sql, const QVariantList& values) {
    db.execute(sql, values);
    return db.lastInsertId();
}

inline qint64 AddOrderLine(Database& db, const QString& order, const QString& kind, qint64 sequence, qint64 reagent,
                           qint64 supplier, double planned, const QVariant& arrived, double price) {
    return AddNamed(
        db,
        "INSERT INTO 订单明细 (下单时间, 订单号, 订单类型, 序号, 试剂ID, 供应商ID, 拟采购量, 到货数量, 单价, "
        "库存量, 下单人员, 转入库, 审核) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 1, '管理员', '1', '0')",
        {order.mid(order.indexOf(']') + 1), order, kind, sequence, reagent, supplier, planned, arrived, price});
}

inline OrderFixture FillOrderFixture(Database& db) {
    OrderFixture f;
    const qint64 maker = AddNamed(db, "INSERT INTO 厂商 (名称) VALUES ('美康')", {});
    f.supplierA = AddNamed(db, "INSERT INTO 供应商 (名称) VALUES ('瑞祥医疗')", {});
    f.supplierB = AddNamed(db, "INSERT INTO 供应商 (名称) VALUES ('康泰医药')", {});
    const QString reagent =
        "INSERT INTO 试剂信息表 (试剂名称, 规格, 单位, 组别, 厂商ID, 停用) VALUES (?, ?, ?, ?, ?, '1')";
    f.jia = AddNamed(db, reagent, {"甲", "2×50ml", "盒", "生化试剂", QString::number(maker)});
    f.yi = AddNamed(db, reagent, {"乙", "100T", "瓶", "免疫试剂", QString::number(maker)});
    f.bing = AddNamed(db, reagent, {"丙", "20L", "桶", "临检试剂", QString::number(maker)});
    // Written out of line order, so that the lists' order is their own.
    f.lineBing = AddOrderLine(db, kOrderA, "1", 12, f.bing, f.supplierA, 4, QVariant(), 1);
    f.lineJia = AddOrderLine(db, kOrderA, "1", 10, f.jia, f.supplierA, 5, 5, 2.5);
    f.lineYi = AddOrderLine(db, kOrderA, "1", 11, f.yi, f.supplierB, 2, 1, 100);
    AddOrderLine(db, kOrderB, "1", 13, f.yi, f.supplierB, 3, 3, 100);
    AddOrderLine(db, kGroupOrder, "2", 14, f.jia, f.supplierA, 6, 6, 2.5);
    AddOrderLine(db, kRegroupedOrder, "5", 57, f.bing, f.supplierA, 8, QVariant(), 1);
    return f;
}

}  // namespace purchase_test
