/*
 * Checks RunMovementQuery and the texts built around it against a database that
 * FillMovementFixture fills afresh for each test. It covers which days each period keeps and how
 * the period is named, the cells of a listed line, how filters narrow the list and name
 * themselves, and how totals foot the amounts as shown. It also checks what a failed read leaves
 * behind. Parameterised suites reuse the fixture through WithParamInterface. The report-text
 * helpers (MovementReportPeriod, MovementReportFilters, CheckMovementReport) are tested on bare
 * requests without a database.
 */
#include <gtest/gtest.h>

#include "movement_fixture.h"
#include "reports/movement_query.h"
#include "support/broken_reads.h"
#include "support/temp_program.h"

using namespace reports_test;

namespace {

// Each test gets its own temporary program and database, so the ids held in f_ are valid only
// within that test.
class MovementQueryTest : public ::testing::Test {
protected:
    // The database must be open before the fixture is written into it; f_ keeps the ids the
    // fixture inserted, for filters and expected values.
    void SetUp() override {
        db_ = program_.open();
        f_ = FillMovementFixture(*db_);
    }
    // Every request is tied to the fixed kToday rather than the clock, so period bounds stay the
    // same from run to run; the other fields keep their defaults.
    MovementQueryRequest Request(MovementKind kind, MovementPeriod period) {
        MovementQueryRequest r;
        r.kind = kind;
        r.period = period;
        r.today = kToday;
        return r;
    }
    // Column 1 (the date) of every line.
    QStringList Dates(const MovementQueryRequest& r) {
        QStringList dates;
        // Reads line[1], so every listed line must have at least two cells.
        for (const QStringList& line : RunMovementQuery(*db_, r).lines) dates.append(line[1]);
        return dates;
    }

    // Members are destroyed in reverse order, so db_ closes before program_ goes away.
    TempProgram program_;
    std::unique_ptr<Database> db_;
    MovementFixture f_;
};

// --- Periods across the turn of the year

struct PeriodCase {
    MovementKind kind;
    MovementPeriod period;
    QStringList dates;
    QString description;
};

class MovementPeriodTest : public MovementQueryTest, public ::testing::WithParamInterface<PeriodCase> {};

// The query runs twice: once for the dates of its lines and once for its description.
TEST_P(MovementPeriodTest, ListsTheDaysOfThePeriodInDateOrder) {
    const PeriodCase& c = GetParam();
    EXPECT_EQ(Dates(Request(c.kind, c.period)), c.dates);
    EXPECT_EQ(RunMovementQuery(*db_, Request(c.kind, c.period)).description, c.description);
}

// kToday falls in January 2026, so LastMonth and LastYear reach back across the turn of the year.
// Today is named with dashes and months with 年 and 月. A write-off that is only in 2024 leaves
// LastYear empty, yet the period is still named.
INSTANTIATE_TEST_SUITE_P(
    Periods, MovementPeriodTest,
    ::testing::Values(
        PeriodCase{MovementKind::StockIn, MovementPeriod::Today, {"2026年1月10日"}, "〖2026-1-10〗入库"},
        PeriodCase{MovementKind::StockIn, MovementPeriod::ThisMonth, {"2026年1月10日"}, "〖2026年1月〗入库"},
        PeriodCase{MovementKind::StockIn,
                   MovementPeriod::LastMonth,
                   {"2025年12月5日", "2025年12月31日"},
                   "〖2025年12月〗入库"},
        PeriodCase{MovementKind::StockOut, MovementPeriod::ThisYear, {"2026年1月2日"}, "〖2026年〗出库"},
        PeriodCase{MovementKind::StockOut, MovementPeriod::LastYear, {"2025年12月31日"}, "〖2025年〗出库"},
        PeriodCase{MovementKind::WriteOff, MovementPeriod::LastYear, {}, "〖2025年〗报损"},
        PeriodCase{MovementKind::WriteOff, MovementPeriod::AnyTime, {"2024年7月1日"}, "〖所有时间〗报损"}));

// The bounds are given in date order, then swapped; both orders keep the same two days. The
// description still names the earlier day first.
TEST_F(MovementQueryTest, CustomPeriodTakesItsBoundsInEitherOrder) {
    MovementQueryRequest r = Request(MovementKind::StockIn, MovementPeriod::Custom);
    r.start = {2025, 12, 31};
    r.end = {2026, 1, 10};
    const QStringList forward = Dates(r);
    EXPECT_EQ(forward, QStringList({"2025年12月31日", "2026年1月10日"}));
    std::swap(r.start, r.end);
    EXPECT_EQ(Dates(r), forward);
    EXPECT_EQ(RunMovementQuery(*db_, r).description, "〖2025-12-31→2026-1-10〗入库");
}

// --- Lines, filters and totals

TEST_F(MovementQueryTest, LineShowsTheMovementWithItsNames) {
    const MovementQueryResult stockIn = RunMovementQuery(*db_, Request(MovementKind::StockIn, MovementPeriod::AnyTime));
    ASSERT_EQ(stockIn.lines.size(), 3);  // the reagent missing from the catalogue is left out
    // A line has 18 cells. The amount 2469.00 is 2 × 1,234.50, and it shows without the thousands
    // separator that the unit price carries.
    EXPECT_EQ(stockIn.lines[0],
              QStringList({"1", "2025年12月5日", "甲试剂", "2×50ml", "P", "华康", "2", "1,234.50", "盒", "2469.00",
                           "2027年3月1日", "生化", "Z1", "瑞祥", "D1", "F1", "冰箱A", "王五"}));
    // The manufacturer is the catalogue's, not the movement's.
    EXPECT_EQ(stockIn.lines[2][5], "华康");
    // The first cell numbers the lines from 1 in list order.
    EXPECT_EQ(stockIn.lines[2][0], "3");

    const MovementQueryResult out = RunMovementQuery(*db_, Request(MovementKind::StockOut, MovementPeriod::AnyTime));
    ASSERT_EQ(out.lines.size(), 2);
    // Cell 17 holds the person, whose heading for stock-outs is 领取人员.
    EXPECT_EQ(out.lines[0][17], "李四");
    EXPECT_EQ(MovementHeaders(MovementKind::StockOut).last(), "领取人员");
}

// Lines share the texts of their reagent, supplier and user: each line still shows its own,
// however the keys alternate, and a supplier or user missing shows empty.
TEST_F(MovementQueryTest, EachLineShowsItsOwnReagentSupplierAndUser) {
    // A second user gives the movements below two different user keys to alternate between.
    db_->execute("INSERT INTO 用户名称及权限 (用户, 密码, 权限) VALUES ('赵六', '', '')");
    const qint64 other = db_->lastInsertId();
    const QDate day(2026, 1, 5);
    AddMovement(*db_, "1", day, f_.yi, 1, 1, f_.supplierA, f_.makerB, other);
    AddMovement(*db_, "1", day, f_.jia, 1, 1, f_.supplierB, f_.makerA, f_.user);
    // Supplier 0 and user 4242 match no row, so their cells come out empty rather than dropping
    // the line or reusing a neighbour's text.
    AddMovement(*db_, "1", day, f_.yi, 1, 1, 0, f_.makerB, 4242);
    AddMovement(*db_, "1", day, f_.jia, 1, 1, f_.supplierA, f_.makerA, other);
    MovementQueryRequest r = Request(MovementKind::StockIn, MovementPeriod::Custom);
    r.start = r.end = day;
    QList<QStringList> shown;
    for (const QStringList& line : RunMovementQuery(*db_, r).lines) shown.append({line[2], line[13], line[17]});
    // Lines of the same day come back in the order they were added.
    EXPECT_EQ(shown, QList<QStringList>({{"乙试剂", "瑞祥", "赵六"},
                                         {"甲试剂", "康泰", "王五"},
                                         {"乙试剂", "", ""},
                                         {"甲试剂", "瑞祥", "赵六"}}));
}

// The amount cell is rounded before it is added up, so the caption's total matches the sum a
// reader makes of the column.
TEST_F(MovementQueryTest, TotalAddsTheAmountsAsShown) {
    // 3 x 0.125 shows as 0.38; the total foots the column rather than the exact 0.375.
    MovementQueryRequest r = Request(MovementKind::StockIn, MovementPeriod::AnyTime);
    r.reagent = {true, f_.yi, "乙试剂"};
    MovementQueryResult result = RunMovementQuery(*db_, r);
    ASSERT_EQ(result.lines.size(), 1);
    EXPECT_EQ(result.lines[0][9], "0.38");
    EXPECT_DOUBLE_EQ(result.total, 0.38);
    EXPECT_EQ(result.amounts, QList<double>{0.38});  // the grid keeps the figure beside its text

    result = RunMovementQuery(*db_, Request(MovementKind::StockIn, MovementPeriod::AnyTime));
    // The total 2,479.38 is 2,469.00 + 10.00 + 0.38, the three stock-ins as shown. The caption
    // starts with two spaces, and the total takes a ￥ sign and thousands separators.
    EXPECT_EQ(MovementCaption(result), "  〖所有时间〗入库试剂记录共：3条，合计金额：￥2,479.38");
    EXPECT_EQ(MovementCaption(RunMovementQuery(*db_, Request(MovementKind::StockIn, MovementPeriod::ThisYear))),
              "  〖2026年〗入库试剂记录共：1条，合计金额：￥10.00");
    // With no lines, the caption still counts 0 and shows the total as 0.00.
    EXPECT_EQ(MovementCaption(RunMovementQuery(*db_, Request(MovementKind::WriteOff, MovementPeriod::ThisYear))),
              "  〖2026年〗报损试剂记录共：0条，合计金额：￥0.00");
}

// Four filters together keep one line. The description reads supplier (由…提供的), then manufacturer
// (…生产的), then group, then reagent, and the period prefix stays in front.
TEST_F(MovementQueryTest, FiltersNarrowTheListAndNameThemselvesInOrder) {
    MovementQueryRequest r = Request(MovementKind::StockIn, MovementPeriod::AnyTime);
    r.supplier = {true, f_.supplierA, "瑞祥"};
    r.manufacturer = {true, f_.makerB, "美康"};
    r.group = {true, 7, "生化"};
    r.reagent = {true, f_.jia, "甲试剂"};
    const MovementQueryResult result = RunMovementQuery(*db_, r);
    EXPECT_EQ(result.description, "〖所有时间〗由瑞祥提供的美康生产的生化甲试剂入库");
    ASSERT_EQ(result.lines.size(), 1);
    EXPECT_EQ(result.lines[0][1], "2026年1月10日");
}

// The group is matched by its text, not its value: changing only the text below changes the
// result.
TEST_F(MovementQueryTest, EmptyGroupMatchesReagentsWithoutOne) {
    MovementQueryRequest r = Request(MovementKind::StockIn, MovementPeriod::AnyTime);
    // An empty group text keeps only the reagent that has no group, whose single stock-in falls on
    // 2025年12月31日.
    r.group = {true, 0, QString()};
    EXPECT_EQ(Dates(r), QStringList({"2025年12月31日"}));
    // Text holding a quote is compared as a plain group name, so nothing matches. The next query
    // shows all three stock-ins are still there afterwards.
    r.group.text = "生化'; DROP TABLE 试剂变动; --";
    EXPECT_TRUE(Dates(r).isEmpty());
    EXPECT_EQ(Dates(Request(MovementKind::StockIn, MovementPeriod::AnyTime)).size(), 3);
}

// --- Filter lists

QStringList Texts(const QList<FilterItem>& items) {
    QStringList texts;
    for (const FilterItem& item : items) texts.append(item.text);
    return texts;
}

// Suppliers and manufacturers come in text order here, while reagents come in their own order.
TEST_F(MovementQueryTest, FilterListsComeInTheirOrder) {
    EXPECT_EQ(Texts(MovementSuppliers(*db_)), QStringList({"康泰", "瑞祥"}));
    EXPECT_EQ(Texts(MovementManufacturers(*db_)), QStringList({"华康", "美康"}));
    EXPECT_EQ(Texts(MovementGroups(*db_)), QStringList({"生化"}));
    const QList<FilterItem> reagents = MovementReagents(*db_);
    EXPECT_EQ(Texts(reagents), QStringList({"甲试剂", "乙试剂", ""}));
    // The last reagent entry has no text but still carries its value.
    EXPECT_EQ(reagents.last().value, 999);
}

struct SearchCase {
    QString pinyin;
    bool withStopped;
    QStringList names;
};

class MovementSearchTest : public MovementQueryTest, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(MovementSearchTest, FindsReagentsWithMovementsByPinyin) {
    const SearchCase& c = GetParam();
    EXPECT_EQ(Texts(SearchMovementReagents(*db_, c.pinyin, c.withStopped)), c.names);
}

// 乙试剂 is found only when stopped reagents are included. An empty code finds every reagent that is
// not stopped. "%" finds nothing, so it does not act as a pattern that matches everything.
INSTANTIATE_TEST_SUITE_P(Searches, MovementSearchTest,
                         ::testing::Values(SearchCase{"SJ", true, {"乙试剂", "甲试剂"}},
                                           SearchCase{"SJ", false, {"甲试剂"}}, SearchCase{"", false, {"甲试剂"}},
                                           SearchCase{"Y", true, {"乙试剂"}}, SearchCase{"%", true, {}}));

// --- The printed report and workbook

struct ReportPeriodCase {
    MovementPeriod period;
    QDate today;
    QString text;
};

// These cases need no database; the report names the period from the request alone.
class MovementReportPeriodTest : public ::testing::TestWithParam<ReportPeriodCase> {};

TEST_P(MovementReportPeriodTest, NamesThePeriodFromTheQuerysDay) {
    MovementQueryRequest r;
    r.period = GetParam().period;
    r.today = GetParam().today;
    r.start = {2026, 3, 31};  // typed back to front: the report names the days as queried
    r.end = {2026, 1, 1};
    EXPECT_EQ(MovementReportPeriod(r), GetParam().text);
}

// LastMonth from 31 May gives April without failing on a missing 31 April. Custom names the
// earlier bound first. AnyTime reads 不限时间 here, unlike the query description's 所有时间.
INSTANTIATE_TEST_SUITE_P(Periods, MovementReportPeriodTest,
                         ::testing::Values(ReportPeriodCase{MovementPeriod::LastMonth, {2026, 1, 10}, "2025年12月"},
                                           ReportPeriodCase{MovementPeriod::LastMonth, {2026, 5, 31}, "2026年4月"},
                                           ReportPeriodCase{MovementPeriod::ThisMonth, {2026, 1, 10}, "2026年1月"},
                                           ReportPeriodCase{MovementPeriod::Today, {2026, 1, 10}, "2026年1月10日"},
                                           ReportPeriodCase{MovementPeriod::ThisYear, {2026, 1, 10}, "2026年"},
                                           ReportPeriodCase{MovementPeriod::LastYear, {2026, 1, 10}, "2025年"},
                                           ReportPeriodCase{
                                               MovementPeriod::Custom, {2026, 1, 10}, "2026年1月1日-2026年3月31日"},
                                           ReportPeriodCase{MovementPeriod::AnyTime, {2026, 1, 10}, "不限时间"}));

// Each of the four filters is always named, in the fixed order supplier, group, reagent,
// manufacturer, with 不限 where it is unset.
TEST(MovementReportTest, FiltersNameEachComboOrSayUnlimited) {
    MovementQueryRequest r;
    EXPECT_EQ(MovementReportFilters(r), "〖供应商〗不限 〖组别〗不限 〖试剂名称〗不限 〖生产厂家〗不限");
    r.supplier = {true, 3, "瑞祥"};
    r.manufacturer = {true, 4, "华康"};
    EXPECT_EQ(MovementReportFilters(r), "〖供应商〗瑞祥 〖组别〗不限 〖试剂名称〗不限 〖生产厂家〗华康");
    EXPECT_EQ(MovementReportName("市一医院", MovementKind::WriteOff), "市一医院试剂报损查询报表");
}

struct ReportCheckCase {
    MovementReportUse use;
    bool right;
    int rows;
    bool queryLayout;
    QString message;  // empty: allowed
    int flags;
};

// A query whose read stops at the stock-in from 康泰, after the one from 瑞祥, lists no line
// and no total as if they were all, and says why; so does a filter list.
TEST_F(MovementQueryTest, AReadThatStopsEarlyListsNothingButItsFailure) {
    // Reads of the supplier row for supplierB fail, so the query stops partway through its
    // stock-ins.
    BreakReadsOf(*db_, "供应商", "供应商ID = " + QString::number(f_.supplierB));
    const MovementQueryResult result = RunMovementQuery(*db_, Request(MovementKind::StockIn, MovementPeriod::AnyTime));
    EXPECT_TRUE(result.lines.isEmpty());
    EXPECT_TRUE(result.amounts.isEmpty());
    EXPECT_EQ(result.total, 0);
    // The failure message carries the fixed prefix, followed by the reason.
    EXPECT_TRUE(result.failure.startsWith("数据读取失败，请重新查询！\n原因：")) << result.failure.toStdString();
    // The supplier list meets the same failed read and reports that it is not ok.
    EXPECT_FALSE(MovementSuppliers(*db_).ok());
}

class MovementReportCheckTest : public ::testing::TestWithParam<ReportCheckCase> {};

TEST_P(MovementReportCheckTest, RefusesWithoutTheRightOrAQueryLine) {
    const ReportCheckCase& c = GetParam();
    // The rights string holds 33 flags; clearing position 25 alone withholds the report right.
    QString rights(33, '1');
    if (!c.right) rights[25] = '0';
    const MovementReportCheck check = CheckMovementReport(c.use, rights, "张三", c.rows, c.queryLayout);
    EXPECT_EQ(check.ok, c.message.isEmpty());
    EXPECT_EQ(check.message, c.message);
    EXPECT_EQ(check.flags, c.flags);
    if (!check.ok) {
        EXPECT_EQ(check.title, "朔禾软件友情提示：");
    }
}

// The right is checked first. Next comes the row count, which includes the heading row, so 1 means
// no line at all. Only then does a list laid out differently from the query's columns refuse. Rows
// 1 with a different layout still gets the empty-list message.
INSTANTIATE_TEST_SUITE_P(
    Checks, MovementReportCheckTest,
    ::testing::Values(
        ReportCheckCase{MovementReportUse::Print, false, 5, true,
                        "用户〖张三〗目前没有打印查询报表的权限，如果要使用本功能请与管理员联系！", 64},
        ReportCheckCase{MovementReportUse::Export, false, 5, true,
                        "用户〖张三〗目前没有导出查询报表的权限，如果要使用本功能请与管理员联系！", 64},
        ReportCheckCase{MovementReportUse::Print, true, 1, true, "目前还没有可打印的试剂查询报表信息！", 48},
        ReportCheckCase{MovementReportUse::Export, true, 1, true, "目前还没有可导出的试剂查询报表信息！", 48},
        ReportCheckCase{MovementReportUse::Print, true, 5, false,
                        "快捷查询的列表与查询报表的栏目不同，不能直接打印。请在〖高级查询〗中选择查询时间和条件，"
                        "单击“查询数据”后再打印报表。",
                        64},
        ReportCheckCase{MovementReportUse::Export, true, 2, false,
                        "快捷查询的列表与查询报表的栏目不同，不能直接导出。请在〖高级查询〗中选择查询时间和条件，"
                        "单击“查询数据”后再导出Excel。",
                        64},
        ReportCheckCase{MovementReportUse::Export, true, 1, false, "目前还没有可导出的试剂查询报表信息！", 48},
        ReportCheckCase{MovementReportUse::Export, true, 2, true, "", 64}));

}  // namespace
