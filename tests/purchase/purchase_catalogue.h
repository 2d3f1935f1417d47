/*
 * Fills a database with a small purchasing catalogue for tests: one manufacturer, suppliers,
 * reagents, stock-in movements, and modules with links to reagents. The id of each row that tests
 * refer to is kept in a field. Build must run first, because it stores the database that Movement,
 * StockIn, AddModule and Link write through. StockIn is Movement with kind "1" and the price
 * given.
 */
#pragma once

// A small catalogue with movements and modules that the purchasing tests build on.
#include <QDate>
#include <memory>

#include "platform/database.h"
#include "stockin/stock_in_fixture.h"

namespace purchase_test {

using stockin_test::AddManufacturer;
using stockin_test::AddReagent;
using stockin_test::AddSupplier;
using stockin_test::Count;

// Two suppliers in use and a stopped one; reagents of two groups in use and a stopped one;
// a head-count module of 张三's with two links and a custom module of 李四's with one.
struct PurchaseCatalogue {
    qint64 maker_ = 0, ruixiang_ = 0, kangtai_ = 0;
    qint64 alt_ = 0, ast_ = 0, glu_ = 0, hbs_ = 0, altCal_ = 0, oldAlt_ = 0;
    qint64 checkup_ = 0, emergency_ = 0;
    qint64 checkupAlt_ = 0;  // the link of alt_ to checkup_

    void Build(Database& db) {
        // Stored before any helper below is called, since StockIn, AddModule and Link all write
        // through base_.
        base_ = &db;
        maker_ = AddManufacturer(db, "华康生物");
        ruixiang_ = AddSupplier(db, "瑞祥医疗器械");
        kangtai_ = AddSupplier(db, "康泰医药");
        // The stopped supplier's id is not kept; it only has to exist with the status "已停用".
        AddSupplier(db, "停业公司", "已停用");
        alt_ = AddReagent(db, {"谷丙转氨酶测定试剂盒", "GBZAM", "6901234567892", maker_, "盒", "生化试剂"});
        // Unlike the other reagents, this one has manufacturer id 999 rather than maker_.
        ast_ = AddReagent(db, {"谷草转氨酶测定试剂盒", "GCZAM", "6901234567878", 999, "盒", "生化试剂"});
        glu_ = AddReagent(db, {"葡萄糖测定试剂盒", "PTT", "6901234567861", maker_, "盒", "生化试剂"});
        hbs_ = AddReagent(db, {"乙肝表面抗原检测试剂", "YGBMKY", "6901234567854", maker_, "人份", "免疫试剂"});
        altCal_ = AddReagent(db, {"转氨酶校准品", "ZAMJZP", "6901234567847", maker_, "瓶", "生化试剂"});
        oldAlt_ = AddReagent(db, {"谷丙转氨酶旧批", "GBOLD", "6901234567830", maker_, "盒", "停用组", "0"});
        // Only alt_ and hbs_ get a 测试 value of 100; the other reagents keep whatever AddReagent
        // stored.
        db.execute("UPDATE 试剂信息表 SET 测试 = 100 WHERE 试剂ID IN (?, ?)", {alt_, hbs_});
        StockIn(alt_, QDate(2026, 3, 1), ruixiang_, 12.5, 4);
        StockIn(ast_, QDate(2026, 3, 2), ruixiang_, 20, 2);
        StockIn(hbs_, QDate(2026, 3, 3), kangtai_, 30, 4);
        StockIn(oldAlt_, QDate(2026, 3, 4), ruixiang_, 11, 1);
        checkup_ = AddModule("机关体检", "按体检", "张三");
        emergency_ = AddModule("急诊常用", "自定义", "李四");
        // The link's own row id is kept, with 2 as its 测试 value; the other two links are not kept.
        checkupAlt_ = Link(alt_, checkup_, 2);
        Link(hbs_, checkup_, 1);
        Link(ast_, emergency_, 1);
    }

    // Every movement gets the slip "S". The price defaults to 1 when not given. The id returned
    // comes from stockin_test::AddMovement.
    qint64 Movement(const QString& kind, qint64 reagent, const QDate& date, qint64 supplier, double quantity,
                    double price = 1) {
        stockin_test::MovementRow m;
        m.kind = kind;
        m.slip = QStringLiteral("S");
        m.date = date;
        m.reagent = reagent;
        m.supplier = supplier;
        m.quantity = quantity;
        m.price = price;
        return stockin_test::AddMovement(*base_, m);
    }
    qint64 StockIn(qint64 reagent, const QDate& date, qint64 supplier, double price, double quantity) {
        return Movement(QStringLiteral("1"), reagent, date, supplier, quantity, price);
    }
    qint64 AddModule(const QString& name, const QString& kind, const QString& creator) {
        base_->execute("INSERT INTO 模块名称 (名称, 模块类型, 生成人员) VALUES (?, ?, ?)", {name, kind, creator});
        return base_->lastInsertId();
    }
    qint64 Link(qint64 reagent, qint64 module, int tests) {
        base_->execute("INSERT INTO 关联 (试剂ID, 测试, 模块ID) VALUES (?, ?, ?)", {reagent, tests, module});
        return base_->lastInsertId();
    }

    // Null until Build sets it.
    Database* base_ = nullptr;
};

}  // namespace purchase_test
