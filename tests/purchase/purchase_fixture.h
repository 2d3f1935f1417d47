/*
 * Both fixtures give each case its own temporary database. PurchaseDb opens it in a member
 * initialiser and leaves every row to the case, while PurchaseFixture opens it in SetUp and then
 * calls the inherited Build. The using declarations bring the stockin_test row helpers into this
 * namespace so the cases can call them unqualified.
 */
#pragma once

// Small laboratories for the purchasing tests on a temporary database: PurchaseDb with the
// suppliers, reagents and movements its cases add, PurchaseFixture with a ready catalogue.
#include <QDate>
#include <QString>
#include <gtest/gtest.h>
#include <memory>

#include "platform/database.h"
#include "purchase_catalogue.h"
#include "stockin/stock_in_fixture.h"
#include "support/temp_program.h"

namespace purchase_test {

using stockin_test::AddManufacturer;
using stockin_test::AddReagent;
using stockin_test::AddSupplier;
using stockin_test::Count;
using stockin_test::ReagentRow;

class PurchaseDb : public ::testing::Test {
protected:
    TempProgram program;
    // Initialised after program because members are built in declaration order; moving this line
    // above program would open a database on a TempProgram not yet constructed.
    std::unique_ptr<Database> db = program.open();

    // A movement; a stock-in also makes its stock batch.
    qint64 Move(const char* flag, const QDate& date, qint64 reagent, double quantity, double price = 1,
                qint64 supplier = 0) {
        stockin_test::MovementRow m;
        m.kind = QString::fromLatin1(flag);
        m.date = date;
        m.reagent = reagent;
        m.quantity = quantity;
        m.price = price;
        m.supplier = supplier;
        return stockin_test::AddMovement(*db, m);
    }
    // Replaces all of the reagent's stock batches with at most one. A quantity of 0 leaves none,
    // and the batch ID 900000 + reagent gives each reagent its own ID, so reagent 7 gets batch
    // 900007.
    void SetStock(qint64 reagent, double quantity) {
        db->execute("DELETE FROM 库存表 WHERE 试剂ID = ?", {reagent});
        if (quantity != 0)
            db->execute("INSERT INTO 库存表 (入库ID, 试剂ID, 数量, 单价) VALUES (?, ?, ?, 1)",
                        {900000 + reagent, reagent, quantity});
    }
    qint64 Reagent(const QString& name, const QString& group = QStringLiteral("生化试剂"),
                   const QString& inUse = QStringLiteral("1")) {
        ReagentRow r;
        r.name = name;
        r.group = group;
        r.inUse = inUse;
        return AddReagent(*db, r);
    }
    qint64 Module(const QString& name, const QString& kind) {
        db->execute("INSERT INTO 模块名称 (名称, 模块类型, 生成人员) VALUES (?, ?, '张三')", {name, kind});
        return db->lastInsertId();
    }
    void Link(qint64 module, qint64 reagent, int tests = 1) {
        db->execute("INSERT INTO 关联 (试剂ID, 测试, 模块ID) VALUES (?, ?, ?)", {reagent, tests, module});
    }
};

class PurchaseFixture : public ::testing::Test, public PurchaseCatalogue {
protected:
    void SetUp() override {
        db_ = program_.open();
        Build(*db_);
    }

    TempProgram program_;
    std::unique_ptr<Database> db_;
};

}  // namespace purchase_test
