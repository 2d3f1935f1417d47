/*
 * Exercises the purchase-order reagent search and line-adding code against the fixture database.
 * It covers listing the sources of each kind and their in-use reagents, choosing the search field
 * from the typed text, and scoping searches to the current source. It also covers preparing a new
 * line's starting price, supplier and stock, and storing that line. Helpers reduce result rows to
 * id lists, so each case compares ordered ids. The add tests pass the start that
 * PreparePurchaseLine produced into StorePurchaseLine, and check failures through the outcome's ok
 * flag, title and message.
 */
#include <gtest/gtest.h>

#include "purchase/purchase_lines.h"
#include "purchase/purchase_search.h"
#include "purchase_fixture.h"
#include "support/temp_program.h"

using namespace purchase_test;

namespace {

// Order number shared by every addition. The stored-line test expects its trailing time to become
// the line's order time, and the log text and failure message embed it whole.
const QString kOrder = QStringLiteral("[瑞祥]医疗]2026-11-03 08:05:09");

class PurchaseSearchTest : public PurchaseFixture {
protected:
    // Keeps the rows' order, so comparing against an expected list also checks the order of the
    // results.
    QList<qint64> Ids(const QList<PurchaseSearchReagent>& rows) {
        QList<qint64> ids;
        for (const PurchaseSearchReagent& r : rows) ids.append(r.reagentId);
        return ids;
    }
    QList<qint64> Search(const QString& typed, bool scoped, PurchaseSourceKind kind,
                         std::optional<PurchaseSource> current) {
        return Ids(SearchPurchaseReagents(*db_, typed, scoped, kind, current));
    }
    // Every rights flag is set to '1', so only cases that clear a flag see a rights refusal. The
    // name is read back from 试剂信息表, so messages and log text can be compared against it.
    PurchaseAddition Addition(qint64 reagent, bool toSavedOrder) {
        PurchaseAddition a;
        a.rights = QString(33, '1');
        a.userName = QStringLiteral("张三");
        a.reagent.reagentId = reagent;
        a.reagent.name = db_->scalar("SELECT 试剂名称 FROM 试剂信息表 WHERE 试剂ID = ?", {reagent}).toString();
        a.toSavedOrder = toSavedOrder;
        a.orderNumber = kOrder;
        a.orderKind = QStringLiteral("1");
        return a;
    }
};

TEST_F(PurchaseSearchTest, TreeListsTheSourcesOfTheKind) {
    const auto names = [this](PurchaseSourceKind kind) {
        QStringList out;
        for (const PurchaseSource& s : ListPurchaseSources(*db_, kind)) out.append(s.name);
        return out;
    };
    EXPECT_EQ(names(PurchaseSourceKind::Supplier), (QStringList{"瑞祥医疗器械", "康泰医药", "停业公司"}));
    EXPECT_EQ(names(PurchaseSourceKind::Group), (QStringList{"免疫试剂", "生化试剂"}));  // in use only
    EXPECT_EQ(names(PurchaseSourceKind::HeadcountModule), (QStringList{"机关体检"}));
    EXPECT_EQ(names(PurchaseSourceKind::CustomModule), (QStringList{"急诊常用"}));
    // Ties the second supplier's name to its id, not just its position in the list.
    EXPECT_EQ(ListPurchaseSources(*db_, PurchaseSourceKind::Supplier)[1].id, kangtai_);

    // With a duplicated name, FindPurchaseSource gives the first matching index, 1 rather than 2,
    // and gives -1 when no name matches.
    const QList<PurchaseSource> twins = {{"A", 1}, {"B", 2}, {"B", 3}};
    EXPECT_EQ(FindPurchaseSource(twins, "B"), 1);
    EXPECT_EQ(FindPurchaseSource(twins, "C"), -1);
}

TEST_F(PurchaseSearchTest, SourceListsHoldItsReagentsInUse) {
    using K = PurchaseSourceKind;
    EXPECT_EQ(Ids(ListSourceReagents(*db_, K::Supplier, {"", ruixiang_})), (QList<qint64>{alt_, ast_}));
    EXPECT_EQ(Ids(ListSourceReagents(*db_, K::Supplier, {"", kangtai_})), (QList<qint64>{hbs_}));
    // A group source is given by name with id 0, while suppliers and modules are given by id with
    // an empty name.
    EXPECT_EQ(Ids(ListSourceReagents(*db_, K::Group, {"生化试剂", 0})), (QList<qint64>{alt_, ast_, glu_, altCal_}));
    EXPECT_EQ(Ids(ListSourceReagents(*db_, K::HeadcountModule, {"", checkup_})), (QList<qint64>{alt_, hbs_}));
    // An unknown module id yields an empty list rather than an error.
    EXPECT_TRUE(ListSourceReagents(*db_, K::CustomModule, {"", 9999}).isEmpty());

    const QList<PurchaseSearchReagent> rows = ListSourceReagents(*db_, K::Supplier, {"", ruixiang_});
    // The first cell is the row number passed in; the reagent and manufacturer ids come back as
    // decimal text just before the last cell.
    EXPECT_EQ(PurchaseSearchGridRow(1, rows[0]),
              (QStringList{"1", "GBZAM", "谷丙转氨酶测定试剂盒", "2×50ml", "盒", "生化试剂", "国械注准20203400001",
                           "华康生物", QString::number(alt_), QString::number(maker_), "6901234567892"}));
    EXPECT_TRUE(rows[1].manufacturerName.isEmpty());  // its 厂商ID names no manufacturer
}

TEST_F(PurchaseSearchTest, FirstCharacterDecidesTheField) {
    using F = PurchaseSearchField;
    // Letters, including full-width ones, go to Pinyin, as do a leading space or underscore before
    // letters. Digits go to Barcode and CJK text to Name. A leading '-' or '*', or text that is
    // only spaces (including the ideographic space), gives None, and empty input gives Whole.
    const struct {
        const char* typed;
        F field;
    } cases[] = {
        {"abc", F::Pinyin},  {"ＡＢＣ", F::Pinyin}, {" a b", F::Pinyin}, {"_x", F::Pinyin},
        {"123", F::Barcode}, {"谷丙", F::Name},     {"-x", F::None},     {"*", F::None},
        {"  ", F::None},     {"　", F::None},       {"", F::Whole},
    };
    for (const auto& c : cases) EXPECT_EQ(ClassifyPurchaseSearch(QString::fromUtf8(c.typed)), c.field) << c.typed;
}

TEST_F(PurchaseSearchTest, SearchFollowsTheScope) {
    using K = PurchaseSourceKind;
    const PurchaseSource ruixiang{"瑞祥医疗器械", ruixiang_};
    const PurchaseSource biochemistry{"生化试剂", 0};
    const PurchaseSource checkup{"机关体检", checkup_};
    // Scoped searches keep only the current source's reagents. Unscoped ones search every in-use
    // reagent, which is why the unscoped group case also finds hbs_.
    const struct {
        const char* typed;
        bool scoped;
        K kind;
        std::optional<PurchaseSource> current;
        QList<qint64> found;
    } cases[] = {
        {"转氨酶", true, K::Supplier, ruixiang, {alt_, ast_}},
        {"转氨酶", false, K::Supplier, ruixiang, {alt_, ast_, altCal_}},
        {"gb", true, K::Supplier, ruixiang, {alt_}},
        {"690123456787", true, K::Supplier, ruixiang, {ast_}},
        {"", true, K::Supplier, ruixiang, {alt_, ast_}},
        {"", true, K::Group, biochemistry, {alt_, ast_, glu_, altCal_}},
        {"", false, K::Group, biochemistry, {alt_, ast_, glu_, hbs_, altCal_}},
        {"乙肝", true, K::HeadcountModule, checkup, {hbs_}},  // a module scope searches its links
        {"", true, K::HeadcountModule, checkup, {alt_, hbs_}},
        {"", true, K::Supplier, std::nullopt, {}},   // scoped with the root current
        {" g b", false, K::Supplier, ruixiang, {}},  // the spaces stay in the pattern
        {"ＧＢ", false, K::Supplier, ruixiang, {}},  // so does the full-width text
        {"-x", false, K::Supplier, ruixiang, {}},
        {"  ", false, K::Supplier, ruixiang, {}},
        {"旧批", false, K::Supplier, ruixiang, {}},  // stopped reagents are never offered
    };
    // Each failure is labelled with the typed text and the scope flag.
    for (const auto& c : cases)
        EXPECT_EQ(Search(QString::fromUtf8(c.typed), c.scoped, c.kind, c.current), c.found)
            << c.typed << " scoped " << c.scoped;
}

// "稀释液_" must not match 稀释液BA, as a one-character wildcard would. "稀释液%" finds nothing, because no
// name holds a literal percent sign.
TEST_F(PurchaseSearchTest, TypedWildcardsAreTakenLiterally) {
    const qint64 underscore = AddReagent(*db_, {"稀释液_A", "XSY_A", "6901234567007", maker_});
    AddReagent(*db_, {"稀释液BA", "XSYBA", "6901234567014", maker_});
    EXPECT_EQ(Search("稀释液_", false, PurchaseSourceKind::Supplier, std::nullopt), (QList<qint64>{underscore}));
    EXPECT_EQ(Search("XSY_", false, PurchaseSourceKind::Supplier, std::nullopt), (QList<qint64>{underscore}));
    EXPECT_TRUE(Search("稀释液%", false, PurchaseSourceKind::Supplier, std::nullopt).isEmpty());
}

// A newest price an earlier release stored with a fraction of a fen starts the line at the fen
// it is shown at, which the line then stores.
TEST_F(PurchaseSearchTest, NewLineTakesTheNewestPriceAtTheFen) {
    // A price of 12.345 rounds to 12.35 at the fen. The exact double compare holds because the
    // line's price is that rounded value.
    StockIn(hbs_, QDate(2026, 10, 1), ruixiang_, 12.345, 2);
    const PurchaseAddOutcome out = PreparePurchaseLine(*db_, Addition(hbs_, false));
    ASSERT_TRUE(out.ok) << out.message.toStdString();
    EXPECT_EQ(out.start.price, 12.35);
}

TEST_F(PurchaseSearchTest, NewLineStartsFromNewestPriceAndSupplier) {
    // Two stock-ins on the newest day: the later-booked one wins; the stock-out after them
    // names the supplier of the line.
    StockIn(hbs_, QDate(2026, 10, 1), ruixiang_, 8, 2);
    // Same day as the 8.0 stock-in but booked later, so 9.5 becomes the starting price.
    StockIn(hbs_, QDate(2026, 10, 1), ruixiang_, 9.5, 3);
    // The stock-out of 1 sets the supplier but is not subtracted: the stock stays at 2 + 3 + 4 =
    // 9.
    Movement("2", hbs_, QDate(2026, 10, 2), kangtai_, 1);
    const PurchaseAddOutcome out = PreparePurchaseLine(*db_, Addition(hbs_, false));
    ASSERT_TRUE(out.ok) << out.message.toStdString();
    EXPECT_DOUBLE_EQ(out.start.price, 9.5);
    EXPECT_EQ(out.start.supplierId, kangtai_);
    EXPECT_EQ(out.start.supplierName, "康泰医药");
    EXPECT_DOUBLE_EQ(out.start.stock, 2 + 3 + 4);  // the fixture's own stock-in counts too
    EXPECT_TRUE(out.message.isEmpty());
}

TEST_F(PurchaseSearchTest, AdditionIsRefusedWithoutRightPriceOrSupplier) {
    // Never stocked in, so it has neither a price nor a supplier.
    const qint64 neverIn = AddReagent(*db_, {"从未入库试剂", "CWRK", "", maker_});
    const qint64 ghostSupplier = AddReagent(*db_, {"供应商已删", "GYSYS", "", maker_});
    // Stocked in under supplier id 777, which the refusal case below shows is not a usable
    // supplier.
    StockIn(ghostSupplier, QDate(2026, 1, 5), 777, 5, 1);
    struct Case {
        qint64 reagent;
        bool toSavedOrder;
        QString rights;
        const char* contains;  // empty: accepted
    };
    QString noPurchase(33, '1');
    // Clearing flag index 8 refuses a new-order addition, but not one going to a saved order.
    noPurchase[8] = '0';
    const QList<Case> cases = {
        {alt_, false, noPurchase, "用户〖张三〗目前没有使用本功能的权限，如果要使用本功能请与管理员联系！"},
        {alt_, true, noPurchase, ""},  // a saved order is guarded by its opener
        {neverIn, false, QString(33, '1'), "试剂〖从未入库试剂〗还没有入库单价或供应商"},
        {neverIn, true, QString(33, '1'), "还没有入库单价或供应商"},
        {ghostSupplier, false, QString(33, '1'), "还没有入库单价或供应商"},
        {alt_, false, QString(33, '1'), ""},
    };
    for (const Case& c : cases) {
        PurchaseAddition a = Addition(c.reagent, c.toSavedOrder);
        a.rights = c.rights;
        const PurchaseAddOutcome out = PreparePurchaseLine(*db_, a);
        const QString expected = QString::fromUtf8(c.contains);
        // ok must be true exactly when no text is expected. contains("") always holds, so accepted
        // cases are checked only through ok.
        EXPECT_EQ(out.ok, expected.isEmpty()) << c.reagent;
        EXPECT_TRUE(out.message.contains(expected)) << out.message.toStdString();
        if (!out.ok) {
            // Every refusal carries the same title.
            EXPECT_EQ(out.title, "朔禾软件友情提示：");
        }
    }
}

TEST_F(PurchaseSearchTest, StoredLineIsWhatASaveWouldHaveWritten) {
    db_->execute("INSERT INTO 订单明细 (订单号, 序号) VALUES ('[其他]2025-01-01 00:00:00', 57)");
    const PurchaseAddition a = Addition(alt_, true);
    const PurchaseAddOutcome start = PreparePurchaseLine(*db_, a);
    ASSERT_TRUE(start.ok);
    // The time passed here is not what lands in 下单时间; the check below expects the time taken from
    // kOrder.
    const PurchaseAddOutcome out = StorePurchaseLine(*db_, a, start.start, QDateTime(QDate(2026, 12, 14), QTime(9, 0)));
    ASSERT_TRUE(out.ok) << out.message.toStdString();
    EXPECT_EQ(out.sequence, 58);
    Recordset rs = db_->query(
        "SELECT 下单时间, 订单号, 供应商ID, 下单人员, 试剂ID, 库存量, 拟采购量, 单价, 转入库, 序号, 审核, 订单类型, "
        "到货数量 FROM 订单明细 WHERE ID = ?",
        {out.lineId});
    ASSERT_FALSE(rs.atEnd());
    EXPECT_EQ(rs.text(1), "2026-11-03 08:05:09");  // the order's own time
    EXPECT_EQ(rs.text(2), kOrder);
    EXPECT_EQ(rs.integer(3), ruixiang_);
    EXPECT_EQ(rs.text(4), "张三");
    EXPECT_EQ(rs.integer(5), alt_);
    // Stock 4 comes from the fixture's stock-in; quantity 1 and price 12.5 come from the prepared
    // start.
    EXPECT_DOUBLE_EQ(rs.number(6), 4);
    EXPECT_DOUBLE_EQ(rs.number(7), 1);
    EXPECT_DOUBLE_EQ(rs.number(8), 12.5);
    // 转入库 is "1", 审核 is "0", and 订单类型 takes orderKind "1".
    EXPECT_EQ(rs.text(9), "1");
    EXPECT_EQ(rs.integer(10), 58);
    EXPECT_EQ(rs.text(11), "0");
    EXPECT_EQ(rs.text(12), "1");
    EXPECT_DOUBLE_EQ(rs.number(13), 1);  // arrived in full, as a saved line has
    EXPECT_EQ(db_->scalar("SELECT 操作事项 FROM 用户操作信息 WHERE 操作类别 = '采购订单'").toString(),
              "向采购订单[" + kOrder + "]添加[" + a.reagent.name + "]");

    const QStringList row = PurchaseGridRow(3, a.reagent, out.start, out.lineId, out.sequence);
    // Stock, quantity, price with two decimals, an empty cell, then the amount 12.50 (1 × 12.50).
    EXPECT_EQ(row.mid(PurchaseColumn::Stock, 5), (QStringList{"4", "1", "12.50", "", "12.50"}));
    EXPECT_EQ(row.mid(PurchaseColumn::ReagentId),
              (QStringList{QString::number(alt_), QString::number(ruixiang_), QString::number(out.lineId), "58"}));
    EXPECT_EQ(row[PurchaseColumn::Supplier], "瑞祥医疗器械");
    // A row composed before storing, with id 0 and sequence 0, shows empty cells rather than "0".
    const QStringList composed = PurchaseGridRow(1, a.reagent, out.start, 0, 0);
    EXPECT_EQ(composed.mid(PurchaseColumn::LineId), (QStringList{"", ""}));
}

TEST_F(PurchaseSearchTest, FailedStoreLeavesNoLineAndSaysSo) {
    const PurchaseAddition a = Addition(alt_, true);
    const PurchaseLineStart start = PreparePurchaseLine(*db_, a).start;
    // A read-only connection to the same program makes the insert fail.
    auto readOnly = program_.openReadOnly();
    const PurchaseAddOutcome out = StorePurchaseLine(*readOnly, a, start, QDateTime::currentDateTime());
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(out.lineId, 0);
    EXPECT_TRUE(out.message.startsWith("向采购订单〖" + kOrder + "〗添加试剂〖")) << out.message.toStdString();
    // Checked through the writable connection: neither the line nor the log entry was kept.
    EXPECT_EQ(Count(*db_, "订单明细"), 0);
    EXPECT_EQ(Count(*db_, "用户操作信息"), 0);
}

}  // namespace
