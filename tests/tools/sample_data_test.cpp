/*
 * Fills a fresh copy of the database with FillSampleData on a small fixed plan and checks what it
 * wrote: the lookup lists and catalogue, then every movement replayed in ID order against the
 * batch it draws on, the stock table against what those batches have left, and the purchase order
 * lines. The last two tests check that the seed fixes the data, through a digest of the written
 * tables, and that a second fill is refused without change.
 */
#include "datagen/sample_data.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

#include "platform/database.h"
#include "support/temp_program.h"

namespace {

// A fixed last date keeps every generated date independent of the day the test runs; the seed
// keeps its default.
SampleDataSpec SmallSpec() {
    SampleDataSpec plan;
    plan.reagents = 40;
    plan.suppliers = 8;
    plan.manufacturers = 12;
    plan.movements = 3000;
    plan.years = 2;
    plan.lastDate = QDate(2026, 12, 14);
    return plan;
}

// Collects the first column (columns count from 1) of every row as text; repeated values collapse
// into one.
QSet<QString> Column(Database& db, const QString& sql, const QVariantList& params = {}) {
    QSet<QString> out;
    for (Recordset rs = db.query(sql, params); !rs.atEnd(); rs.moveNext()) out.insert(rs.text(1));
    return out;
}

bool ValidEan13(const QString& code) {
    static const QRegularExpression digits("^\\d{13}$");
    if (!digits.match(code).hasMatch()) return false;
    int sum = 0;
    // Weights 1 and 3 alternate over the first twelve digits, and the outer % 10 turns a sum
    // ending in 0 into check digit 0. Example: 4006381333931 sums to 89, and (10 - 9) % 10 = 1
    // matches its last digit.
    for (int i = 0; i < 12; ++i) sum += code[i].digitValue() * (i % 2 == 0 ? 1 : 3);
    return (10 - sum % 10) % 10 == code[12].digitValue();
}

// A digest of every table the generator writes, row by row in key order.
QByteArray Checksum(Database& db) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const char* table : {"试剂基础设置", "供应商", "厂商", "试剂信息表", "试剂变动", "库存表", "用户操作信息",
                              "模块名称", "关联", "订单明细"}) {
        // Rows come in order of their first column, so the digest does not depend on the order
        // they were stored in; the 0x1f after each value keeps "ab","c" apart from "a","bc".
        for (Recordset rs = db.query(QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(QString::fromUtf8(table)));
             !rs.atEnd(); rs.moveNext()) {
            for (int c = 1; c <= rs.columnCount(); ++c) hash.addData((rs.text(c) + QChar(0x1f)).toUtf8());
            hash.addData("\n");
        }
    }
    return hash.result();
}

// A stock-in as later movements must repeat it, with the quantity not yet taken out of it; keyed
// by the stock-in's movement ID.
struct Batch {
    qint64 reagent = 0;
    QString date, number, expiry, place;
    double price = 0, remaining = 0;
    qint64 supplier = 0;
};

TEST(SampleData, MovementsAndStockAreConsistent) {
    TempProgram program;
    auto db = program.open();
    const SampleDataSpec plan = SmallSpec();
    QString error;
    ASSERT_TRUE(FillSampleData(*db, plan, &error)) << error.toStdString();

    // Indexed by category number 1 to 5, so slot 0 stays unused; each category must offer at least
    // five texts and none twice.
    QSet<QString> lookups[6];
    for (int c = 1; c <= 5; ++c) {
        lookups[c] = Column(*db, "SELECT 内容 FROM 试剂基础设置 WHERE FID = ?", {QString::number(c)});
        EXPECT_GE(lookups[c].size(), 5) << "category " << c;
    }
    EXPECT_EQ(db->scalar("SELECT count(*) FROM (SELECT FID, 内容 FROM 试剂基础设置 GROUP BY FID, 内容 "
                         "HAVING count(*) > 1)")
                  .toInt(),
              0);

    // Catalogue: unique valid barcodes, lookup texts, manufacturers that exist.
    const QSet<QString> makers = Column(*db, "SELECT 厂商ID FROM 厂商");
    // The catalogue loop counts rows in its increment; equal counts of rows and distinct barcodes
    // mean no barcode repeats.
    QHash<qint64, QString> makerOf;
    QSet<QString> barcodes;
    int reagents = 0;
    for (Recordset rs = db->query("SELECT * FROM 试剂信息表"); !rs.atEnd(); rs.moveNext(), ++reagents) {
        const QString barcode = rs.text("条形码");
        EXPECT_TRUE(ValidEan13(barcode)) << barcode.toStdString();
        barcodes.insert(barcode);
        EXPECT_TRUE(lookups[4].contains(rs.text("单位")));
        EXPECT_TRUE(lookups[3].contains(rs.text("组别")));
        EXPECT_TRUE(makers.contains(rs.text("厂商ID")));
        EXPECT_TRUE(rs.text("停用") == "1" || rs.text("停用") == "0");
        EXPECT_FALSE(rs.text("拼音代码").isEmpty());
        EXPECT_EQ(rs.text("拼音代码"), rs.text("拼音代码").toUpper());
        makerOf.insert(rs.integer("试剂ID"), rs.text("厂商ID"));
    }
    EXPECT_EQ(reagents, plan.reagents);
    EXPECT_EQ(barcodes.size(), reagents);
    for (const char* table : {"供应商", "厂商"}) {
        const QString t = QString::fromUtf8(table);
        EXPECT_EQ(db->scalar("SELECT count(DISTINCT 名称) FROM " + t).toInt(),
                  db->scalar("SELECT count(*) FROM " + t).toInt());
        EXPECT_EQ(db->scalar("SELECT count(*) FROM " + t + " WHERE 停用 NOT IN ('使用中', '已停用')").toInt(), 0);
    }

    // Walk the movements in booking order, keeping every batch's remaining quantity.
    static const QRegularExpression slipPattern("^\\[(入|出|报)\\](\\d{8})-(\\d{3})$");
    const QStringList reasons = {"试剂过期", "试剂破损", "试剂变质", "其它原因"};
    const QSet<QString> suppliers = Column(*db, "SELECT 供应商ID FROM 供应商");
    // A movement can only find a batch with a smaller ID, since batches are added as the walk in
    // ID order reaches their stock-in.
    QHash<qint64, Batch> batches;
    QMap<QString, QSet<int>> slipNumbers;  // kind and day -> numbers used
    QString lastDate;
    int counts[4] = {0, 0, 0, 0};
    // Dates are ISO text, so string comparison orders them; with this plan every movement date
    // lies after 2024-12-14 and on or before 2026-12-14.
    const QString first = plan.lastDate.addYears(-plan.years).toString(Qt::ISODate);
    for (Recordset rs = db->query("SELECT * FROM 试剂变动 ORDER BY 变动ID"); !rs.atEnd(); rs.moveNext()) {
        const qint64 id = rs.integer("变动ID");
        const int kind = rs.text("变动标志").toInt();
        ASSERT_TRUE(kind >= 1 && kind <= 3) << id;
        ++counts[kind];
        const QString date = rs.text("登记日期");
        ASSERT_GE(date, lastDate) << "booked out of date order: " << id;
        ASSERT_GT(date, first);
        ASSERT_LE(date, plan.lastDate.toString(Qt::ISODate));
        lastDate = date;

        // A slip such as [入]20261214-001 carries the kind's character, the booking day without
        // dashes and a three-digit number within that kind and day.
        const auto slip = slipPattern.match(rs.text("单号"));
        ASSERT_TRUE(slip.hasMatch()) << rs.text("单号").toStdString();
        EXPECT_EQ(slip.captured(1), QStringList({"入", "出", "报"})[kind - 1]);
        EXPECT_EQ(slip.captured(2), QString(date).remove('-'));
        slipNumbers[slip.captured(1) + slip.captured(2)].insert(slip.captured(3).toInt());

        const double quantity = rs.number("数量");
        EXPECT_GT(quantity, 0.0);
        EXPECT_EQ(rs.integer("操作者ID"), 1);
        EXPECT_EQ(QString::number(rs.integer("厂家ID")), makerOf.value(rs.integer("试剂ID")));
        EXPECT_TRUE(lookups[5].contains(rs.text("存放地点")));
        EXPECT_TRUE(suppliers.contains(rs.text("供应商ID")));
        // A stock-in opens a batch holding its whole quantity; the other kinds must name an
        // earlier stock-in in 入库ID and repeat its fields.
        if (kind == 1) {
            EXPECT_TRUE(rs.text("发票号").startsWith("NO:"));
            EXPECT_GT(rs.text("有效期"), date);
            EXPECT_TRUE(rs.text("认领部门").isEmpty() && rs.text("认领人").isEmpty() && rs.text("报损原因").isEmpty());
            EXPECT_TRUE(rs.value("入库ID").isNull());
            batches.insert(id, {rs.integer("试剂ID"), date, rs.text("批号"), rs.text("有效期"), rs.text("存放地点"),
                                rs.number("单价"), quantity, rs.integer("供应商ID")});
            continue;
        }
        EXPECT_TRUE(rs.text("发票号").isEmpty());
        EXPECT_TRUE(lookups[1].contains(rs.text("认领部门")));
        EXPECT_TRUE(lookups[2].contains(rs.text("认领人")));
        EXPECT_EQ(kind == 3, reasons.contains(rs.text("报损原因")));
        auto batch = batches.find(rs.integer("入库ID"));
        ASSERT_NE(batch, batches.end()) << "movement " << id << " names no earlier stock-in";
        EXPECT_EQ(batch->reagent, rs.integer("试剂ID"));
        EXPECT_LE(batch->date, date);
        EXPECT_EQ(batch->number, rs.text("批号"));
        EXPECT_EQ(batch->expiry, rs.text("有效期"));
        EXPECT_EQ(batch->price, rs.number("单价"));
        EXPECT_EQ(batch->supplier, rs.integer("供应商ID"));
        EXPECT_EQ(batch->place, rs.text("存放地点"));
        batch->remaining -= quantity;
        // The small negative tolerance absorbs rounding from repeated floating-point subtraction.
        ASSERT_GE(batch->remaining, -1e-7) << "batch " << batch.key() << " overdrawn by movement " << id;
    }
    EXPECT_EQ(counts[1] + counts[2] + counts[3], plan.movements);
    // With 3000 movements these shares allow, for example, 1110 to 1290 stock-ins (0.40 ± 0.03).
    EXPECT_NEAR(counts[1] / double(plan.movements), 0.40, 0.03);
    EXPECT_NEAR(counts[2] / double(plan.movements), 0.55, 0.03);
    EXPECT_NEAR(counts[3] / double(plan.movements), 0.05, 0.02);
    // The numbers form a set, so a gap shows as a largest number above the count: 001, 002, 004
    // gives 4 against 3.
    for (auto it = slipNumbers.cbegin(); it != slipNumbers.cend(); ++it) {
        // Documents of a kind are numbered 001, 002, ... within their day.
        EXPECT_EQ(*std::max_element(it->begin(), it->end()), it->size()) << it.key().toStdString();
    }

    // The stock holds exactly the batches with something left, with what is left.
    int open = 0;
    // Only the first stock row of each batch is read; the count comparison after the loop rules
    // out rows for unknown or repeated batches.
    for (auto it = batches.cbegin(); it != batches.cend(); ++it) {
        Recordset stock = db->query("SELECT * FROM 库存表 WHERE 入库ID = ?", {it.key()});
        if (it->remaining <= 1e-7) {
            EXPECT_TRUE(stock.atEnd()) << "used-up batch " << it.key() << " still in stock";
            continue;
        }
        ++open;
        ASSERT_FALSE(stock.atEnd()) << "batch " << it.key() << " missing from stock";
        EXPECT_NEAR(stock.number("数量"), it->remaining, 1e-6);
        EXPECT_EQ(stock.integer("试剂ID"), it->reagent);
        EXPECT_EQ(stock.text("批号"), it->number);
        EXPECT_EQ(stock.text("有效期"), it->expiry);
        EXPECT_EQ(stock.number("单价"), it->price);
        EXPECT_EQ(stock.text("存放地点"), it->place);
        EXPECT_EQ(stock.integer("供应商ID"), it->supplier);
    }
    EXPECT_GT(open, 0);
    EXPECT_EQ(db->scalar("SELECT count(*) FROM 库存表").toInt(), open);
}

TEST(SampleData, PurchaseOrdersOfEveryKindAndState) {
    TempProgram program;
    auto db = program.open();
    const SampleDataSpec plan = SmallSpec();
    QString error;
    ASSERT_TRUE(FillSampleData(*db, plan, &error)) << error.toStdString();

    QHash<qint64, QString> supplierNames;
    for (Recordset rs = db->query("SELECT 供应商ID, 名称 FROM 供应商"); !rs.atEnd(); rs.moveNext())
        supplierNames.insert(rs.integer(1), rs.text(2));
    const QSet<QString> groups = Column(*db, "SELECT 内容 FROM 试剂基础设置 WHERE FID = '3'");
    const QSet<QString> reagents = Column(*db, "SELECT 试剂ID FROM 试剂信息表");
    // Slot 0 holds modules of type 自定义 and slot 1 those of type 按体检, matching the bool index kind
    // == "4" below.
    const QSet<QString> moduleNames[2] = {Column(*db, "SELECT 名称 FROM 模块名称 WHERE 模块类型 = '自定义'"),
                                          Column(*db, "SELECT 名称 FROM 模块名称 WHERE 模块类型 = '按体检'")};
    EXPECT_FALSE(moduleNames[0].isEmpty());
    EXPECT_FALSE(moduleNames[1].isEmpty());
    // The left joins leave r or m null where a link's reagent or module is missing, so this counts
    // bad links: missing targets, a link 测试 below 1, or a 按体检 module whose reagent has 测试 below 1.
    EXPECT_EQ(db->scalar("SELECT count(*) FROM 关联 k LEFT JOIN 试剂信息表 r ON r.试剂ID = k.试剂ID "
                         "LEFT JOIN 模块名称 m ON m.ID = k.模块ID WHERE r.试剂ID IS NULL OR m.ID IS NULL OR k.测试 < 1 "
                         "OR (m.模块类型 = '按体检' AND r.测试 < 1)")
                  .toInt(),
              0);

    static const QRegularExpression numberPattern(R"(^\[(.+)\](\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2})$)");
    struct Order {
        QString time, kind, approval;
        qint64 supplier = -1;
    };
    QHash<QString, Order> orders;
    QSet<QString> kinds;
    int stocked = 0, pending = 0, shortages = 0;
    qint64 lastSequence = 0;
    const QString first = plan.lastDate.addYears(-plan.years).toString(Qt::ISODate);
    // first is a bare date, and a prefix compares lower as text, so any time on that first day is
    // still later; last adds 23:59:59 to take in the whole last day.
    const QString last = plan.lastDate.toString(Qt::ISODate) + " 23:59:59";
    for (Recordset rs = db->query("SELECT * FROM 订单明细 ORDER BY ID"); !rs.atEnd(); rs.moveNext()) {
        const QString number = rs.text("订单号"), kind = rs.text("订单类型"), time = rs.text("下单时间");
        SCOPED_TRACE(number.toStdString());
        const auto parts = numberPattern.match(number);
        ASSERT_TRUE(parts.hasMatch());
        EXPECT_EQ(parts.captured(2), time);
        EXPECT_TRUE(time > first && time <= last);
        EXPECT_GT(rs.integer("序号"), lastSequence);
        lastSequence = rs.integer("序号");
        EXPECT_TRUE(reagents.contains(rs.text("试剂ID")));
        EXPECT_TRUE(supplierNames.contains(rs.integer("供应商ID")));
        EXPECT_GE(rs.number("拟采购量"), 1.0);
        EXPECT_GT(rs.number("单价"), 0.0);
        kinds.insert(kind);
        const QString source = parts.captured(1);
        // The bracketed source depends on the kind: the supplier's name for 1, a group for 2, a
        // module name for 3 and 4, and 重组 for any other kind.
        if (kind == "1") {
            EXPECT_EQ(source, supplierNames.value(rs.integer("供应商ID")));
        } else if (kind == "2") {
            EXPECT_TRUE(groups.contains(source));
        } else if (kind == "3" || kind == "4") {
            EXPECT_TRUE(moduleNames[kind == "4"].contains(source));
        } else {
            EXPECT_EQ(source, "重组");
        }
        // Only kind 5 lines leave 到货数量 null, and those are kept out of the shortage count.
        EXPECT_EQ(kind == "5", rs.value("到货数量").isNull());
        if (rs.number("到货数量") < rs.number("拟采购量") && kind != "5") ++shortages;

        // The supplier is kept only for kind 1 and is -1 otherwise, so lines of other kinds need
        // not share one.
        const Order line{time, kind, rs.text("审核"), kind == "1" ? rs.integer("供应商ID") : -1};
        const auto known = orders.constFind(number);
        if (known == orders.cend()) {
            orders.insert(number, line);
        } else {  // every line of an order shares its time, kind, approval and (per supplier) supplier
            EXPECT_EQ(known->time, line.time);
            EXPECT_EQ(known->kind, line.kind);
            EXPECT_EQ(known->approval, line.approval);
            EXPECT_EQ(known->supplier, line.supplier);
        }
        // An approved line has an approver and an approval time between the order time and the end
        // of the last day; any other line is 0 with both left null.
        if (rs.text("审核") == "1") {
            EXPECT_FALSE(rs.text("审核人").isEmpty());
            EXPECT_GE(rs.text("审核时间"), time);
            EXPECT_LE(rs.text("审核时间"), last);
        } else {
            EXPECT_EQ(rs.text("审核"), "0");
            EXPECT_TRUE(rs.value("审核人").isNull() && rs.value("审核时间").isNull());
        }
        // 转入库 2 marks a stocked line: only approved kind 1 lines, with invoice and batch number
        // and an expiry after the order's date (its first ten characters).
        if (rs.text("转入库") == "2") {
            ++stocked;
            EXPECT_EQ(kind, "1");
            EXPECT_EQ(rs.text("审核"), "1");
            EXPECT_FALSE(rs.text("发票号").isEmpty() || rs.text("批号").isEmpty());
            EXPECT_GT(rs.text("有效期"), time.left(10));
        } else {
            ++pending;
            EXPECT_EQ(rs.text("转入库"), "1");
            EXPECT_TRUE(rs.value("发票号").isNull() && rs.value("批号").isNull() && rs.value("有效期").isNull());
        }
    }
    EXPECT_EQ(kinds, QSet<QString>({"1", "2", "3", "4", "5"}));
    const int months = plan.years * 12;
    // Over 24 months this asks for 48 to 168 distinct order numbers.
    EXPECT_GE(orders.size(), months * 2);
    EXPECT_LE(orders.size(), months * 7);
    EXPECT_GT(stocked, 0);
    EXPECT_GT(pending, 0);
    EXPECT_GT(shortages, 0);
    // Some supplier orders still wait for their goods: the order stock-in has work.
    EXPECT_GT(db->scalar("SELECT count(*) FROM 订单明细 WHERE 订单类型 = '1' AND 转入库 = '1'").toInt(), 0);
}

TEST(SampleData, SameSeedSameDataOtherSeedOtherData) {
    // EXPECT rather than ASSERT inside the lambda, since gtest's ASSERT macros need a function
    // returning void; each call works on a fresh copy of the database.
    const auto checksum = [](const SampleDataSpec& plan) {
        TempProgram program;
        auto db = program.open();
        QString error;
        EXPECT_TRUE(FillSampleData(*db, plan, &error)) << error.toStdString();
        return Checksum(*db);
    };
    SampleDataSpec plan = SmallSpec();
    const QByteArray first = checksum(plan);
    EXPECT_EQ(checksum(plan), first);
    plan.seed += 1;
    EXPECT_NE(checksum(plan), first);
}

TEST(SampleData, RefusesFilledDatabaseAndKeepsExistingItems) {
    TempProgram program;
    auto db = program.open();
    // An item present before the fill must still be there exactly once afterwards, not repeated by
    // the generated lookups.
    ASSERT_TRUE(db->execute("INSERT INTO 试剂基础设置 (FID, 内容, 序号) VALUES ('1', '生化室', 1)"));
    QString error;
    ASSERT_TRUE(FillSampleData(*db, SmallSpec(), &error)) << error.toStdString();
    EXPECT_EQ(db->scalar("SELECT count(*) FROM 试剂基础设置 WHERE FID = '1' AND 内容 = '生化室'").toInt(), 1);

    // The second fill must fail with a message and, by the digest, change no row of the tables the
    // generator writes.
    const QByteArray before = Checksum(*db);
    EXPECT_FALSE(FillSampleData(*db, SmallSpec(), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(Checksum(*db), before);
}

}  // namespace
