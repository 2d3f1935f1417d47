/*
 * Tests the reagent search behind the stock-in page against a throwaway database seeded with one
 * manufacturer, two suppliers and four reagents, one of them stopped. The classifiers look at the
 * typed text and decide whether a name, pinyin or barcode search runs, or none.
 * SearchReagentsForStockIn then queries, optionally limited to one supplier's recent deliveries.
 * FindExactCandidate picks the row for Enter. Every search receives kToday, so the delivery
 * windows are measured from a known day.
 */
#include <gtest/gtest.h>

#include "stock_in_fixture.h"
#include "stockin/stock_in_search.h"
#include "support/broken_reads.h"
#include "support/temp_program.h"

using namespace stockin_test;

namespace {

// Fixed day passed to every search, so the one-year supplier window does not depend on the clock.
const QDate kToday(2026, 12, 14);

class StockInSearchTest : public ::testing::Test {
protected:
    void SetUp() override {
        db_ = program_.open();
        maker_ = AddManufacturer(*db_, "华康生物");
        near_ = AddSupplier(*db_, "瑞祥医疗器械");
        far_ = AddSupplier(*db_, "康泰医药");
        alt_ = AddReagent(*db_, {"谷丙转氨酶测定试剂盒", "ALT", "6901234567892", maker_, "盒", "生化试剂"});
        alt2_ = AddReagent(*db_, {"谷丙转氨酶校准品", "ALT2", "6901234567885", maker_, "瓶", "校准品"});
        // Manufacturer 999 matches no manufacturer row, so this reagent's candidate carries an
        // empty manufacturer name.
        ast_ = AddReagent(*db_, {"谷草转氨酶测定试剂盒", "GCZAM", "6901234567878", 999, "盒", "生化试剂"});
        // The trailing "0" marks this reagent stopped. It must never be offered, even after a
        // delivery.
        stopped_ = AddReagent(*db_, {"谷丙转氨酶旧批", "ALTOLD", "6901234567861", maker_, "盒", "停用组", "0"});
    }
    QList<qint64> Ids(const QList<StockInCandidate>& rows) {
        QList<qint64> ids;
        for (const StockInCandidate& c : rows) ids.append(c.reagentId);
        return ids;
    }
    QList<qint64> Search(const QString& typed, bool limit = false, qint64 supplier = -1) {
        return Ids(SearchReagentsForStockIn(*db_, typed, limit, supplier, kToday).rows);
    }
    // Kind "1" books a delivery. The supplier test passes "2" for a stock-out that must not count.
    void Delivered(qint64 reagent, qint64 supplier, const QDate& date, const QString& kind = "1") {
        MovementRow m;
        m.kind = kind;
        m.slip = "[入]x";
        m.date = date;
        m.reagent = reagent;
        m.supplier = supplier;
        AddMovement(*db_, m);
    }

    TempProgram program_;
    std::unique_ptr<Database> db_;
    qint64 maker_ = 0, near_ = 0, far_ = 0, alt_ = 0, alt2_ = 0, ast_ = 0, stopped_ = 0;
};

// A search whose read fails lists no candidate, not the ones read before, and carries the
// reason for the page to show.
TEST_F(StockInSearchTest, AFailedReadListsNothingButItsFailure) {
    // Reads of the 厂商 table fail from here on, so the search breaks partway through its reads.
    BreakReadsOf(*db_, "厂商");
    const StockInSearchResult found = SearchReagentsForStockIn(*db_, "谷", false, -1, kToday);
    EXPECT_TRUE(found.queried);
    EXPECT_TRUE(found.rows.isEmpty());
    EXPECT_TRUE(found.failure.startsWith("数据读取失败")) << found.failure.toStdString();
}

// Each row pairs the search kind, with or without the supplier limit, with the kind Enter uses.
// Leading blanks, ideographic ones included, are skipped. Without the limit a barcode needs all 13
// digits, while with it one digit is enough. Full-width letters and digits search as pinyin and
// barcode, but Enter takes them as a name. Empty text searches everything yet gives Enter nothing.
TEST_F(StockInSearchTest, FirstCharacterDecidesWhatIsSearched) {
    using K = StockInSearchKind;
    const struct {
        const char* typed;
        bool limit;
        K kind;
        K enter;
    } cases[] = {
        {"谷丙", false, K::Name, K::Name},
        {" 谷 丙", false, K::Name, K::Name},
        {"6901234567892", false, K::Barcode, K::Barcode},
        {"690123456789", false, K::NoQuery, K::Barcode},  // 12 digits: no query without the limit
        {"690123456789", true, K::Barcode, K::Barcode},
        {"6", true, K::Barcode, K::Barcode},
        {"alt", false, K::Pinyin, K::Pinyin},
        {"[x", false, K::Pinyin, K::Pinyin},    // the signs between "Z" and "a" count as letters
        {"ＡＬＴ", false, K::Pinyin, K::Name},  // full-width: pinyin for the search, a name for Enter
        {"６９０１２３４５６７８９２", false, K::Barcode, K::Name},
        {"", false, K::All, K::NoQuery},
        {"　 ", false, K::All, K::NoQuery},
        {"#1", false, K::NoQuery, K::NoQuery},
    };
    for (const auto& c : cases) {
        const QString typed = QString::fromUtf8(c.typed);
        EXPECT_EQ(ClassifyStockInSearch(typed, c.limit), c.kind) << c.typed;
        EXPECT_EQ(ClassifyStockInEnter(typed), c.enter) << c.typed;
    }
}

// Name and pinyin match any part of the text, ignoring blanks and letter case. The 12-digit prefix
// gives no query and so no rows, and '#' is reported as not queried at all.
TEST_F(StockInSearchTest, SearchesByNamePinyinAndBarcodeAmongReagentsInUse) {
    EXPECT_EQ(Search("谷丙"), (QList<qint64>{alt_, alt2_}));
    EXPECT_EQ(Search("转 氨酶"), (QList<qint64>{alt_, alt2_, ast_}));  // blanks do not count
    EXPECT_EQ(Search("alt"), (QList<qint64>{alt_, alt2_}));            // letter case does not count
    EXPECT_EQ(Search("ALT2"), (QList<qint64>{alt2_}));
    EXPECT_EQ(Search("6901234567878"), (QList<qint64>{ast_}));
    EXPECT_TRUE(Search("690123456787").isEmpty());
    EXPECT_EQ(Search(""), (QList<qint64>{alt_, alt2_, ast_}));
    EXPECT_TRUE(Search("旧批").isEmpty());  // stopped reagents are never offered
    EXPECT_FALSE(SearchReagentsForStockIn(*db_, "#", false, -1, kToday).queried);
}

// Typed '_' and '%', wildcards in SQL LIKE, must match only themselves. So '_' skips the lookalike
// with B in that place, and a trailing backslash matches nothing.
TEST_F(StockInSearchTest, TypedWildcardsAreTakenLiterally) {
    const qint64 underscore = AddReagent(*db_, {"稀释液_A", "XSY_A", "6901234567007", maker_});
    const qint64 lookalike = AddReagent(*db_, {"稀释液BA", "XSYBA", "6901234567014", maker_});
    const qint64 percent = AddReagent(*db_, {"稀释液%浓缩", "XSY%NS", "6901234567021", maker_});
    const struct {
        const char* typed;
        QList<qint64> found;
    } cases[] = {
        {"_", {underscore}},
        {"XSY_A", {underscore}},
        {"稀释液_A", {underscore}},
        {"XSY%", {percent}},
        {"稀释液%", {percent}},
        {"稀释液", {underscore, lookalike, percent}},
        {"谷_", {}},
        {"A\\", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(Search(QString::fromUtf8(c.typed)), c.found) << c.typed;

    const QList<StockInCandidate> rows = SearchReagentsForStockIn(*db_, "稀释液_A", false, -1, kToday).rows;
    EXPECT_EQ(FindExactCandidate(rows, StockInSearchKind::Name, "稀释液_A"), 0);
}

// Of the two matches, the first has a known manufacturer whose name and ID, as text, are carried.
// The second names manufacturer 999 and so gets no name.
TEST_F(StockInSearchTest, CandidatesCarryTheManufacturersName) {
    const QList<StockInCandidate> rows = SearchReagentsForStockIn(*db_, "转氨酶测定", false, -1, kToday).rows;
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].manufacturerName, "华康生物");
    EXPECT_EQ(rows[0].manufacturerId, QString::number(maker_));
    EXPECT_EQ(rows[0].unit, "盒");
    EXPECT_EQ(rows[0].barcode, "6901234567892");
    EXPECT_EQ(rows[0].packageSize, "2×50ml");
    EXPECT_TRUE(rows[1].manufacturerName.isEmpty());  // its ID names no manufacturer
}

// With the limit, only reagents this supplier delivered within a year of kToday remain. The
// 18-month delivery, the other supplier's delivery, the stock-out and the stopped reagent all drop
// out. ListSupplierReagentsForStockIn reaches further back and keeps the 18-month delivery, but
// still skips the stopped reagent.
TEST_F(StockInSearchTest, SupplierLimitKeepsTheSuppliersDeliveriesOfTheLastYear) {
    Delivered(alt_, near_, kToday.addMonths(-3));
    Delivered(alt2_, near_, kToday.addMonths(-18));  // within two years, not within one
    Delivered(ast_, far_, kToday.addDays(-1));
    Delivered(ast_, near_, kToday.addDays(-1), "2");  // a stock-out is no delivery
    Delivered(stopped_, near_, kToday.addDays(-5));

    EXPECT_EQ(Search("谷", true, near_), (QList<qint64>{alt_}));
    EXPECT_EQ(Search("", true, near_), (QList<qint64>{alt_}));
    EXPECT_EQ(Search("69", true, near_), (QList<qint64>{alt_}));  // every digit searches with the limit
    EXPECT_EQ(Search("", true, far_), (QList<qint64>{ast_}));
    EXPECT_TRUE(Search("", true, -1).isEmpty());  // no supplier chosen: nothing

    EXPECT_EQ(Ids(ListSupplierReagentsForStockIn(*db_, near_, kToday)), (QList<qint64>{alt_, alt2_}));
    EXPECT_TRUE(ListSupplierReagentsForStockIn(*db_, -1, kToday).isEmpty());
}

// The stopped reagent's group is missing from the group list, and asking for that group directly
// still yields nothing.
TEST_F(StockInSearchTest, GroupsListOnlyReagentsInUse) {
    EXPECT_EQ(ListStockInReagentGroups(*db_), (QStringList{"校准品", "生化试剂"}));
    EXPECT_EQ(Ids(ListGroupReagentsForStockIn(*db_, "生化试剂")), (QList<qint64>{alt_, ast_}));
    EXPECT_TRUE(ListGroupReagentsForStockIn(*db_, "停用组").isEmpty());
}

// The field compared depends on the kind, and the text is compared exactly as typed. Letter case
// or a leading blank prevents a match, giving -1, and kind All never picks.
TEST_F(StockInSearchTest, ExactPickComparesTheTextAsTyped) {
    const QList<StockInCandidate> rows = SearchReagentsForStockIn(*db_, "ALT", false, -1, kToday).rows;
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(FindExactCandidate(rows, StockInSearchKind::Pinyin, "ALT"), 0);
    EXPECT_EQ(FindExactCandidate(rows, StockInSearchKind::Pinyin, "ALT2"), 1);
    EXPECT_EQ(FindExactCandidate(rows, StockInSearchKind::Pinyin, "alt"), -1);
    EXPECT_EQ(FindExactCandidate(rows, StockInSearchKind::Pinyin, " ALT"), -1);
    EXPECT_EQ(FindExactCandidate(rows, StockInSearchKind::Name, "谷丙转氨酶校准品"), 1);
    EXPECT_EQ(FindExactCandidate(rows, StockInSearchKind::Barcode, "6901234567892"), 0);
    EXPECT_EQ(FindExactCandidate(rows, StockInSearchKind::All, ""), -1);
}

}  // namespace
