/*
 * Checks the chart-building functions directly against databases, without any widget.
 * Parameterised suites cover the axis maximum, the bar splits and the stock pie splits. Fixed
 * tests cover years, colours, curves, movement pies, failed reads and an empty database. Each
 * ChartsTest gets its own temporary program and a database filled with the movement fixture in
 * SetUp, so rows added by one test never reach another.
 */
#include <gtest/gtest.h>

#include "movement_fixture.h"
#include "status/charts.h"
#include "support/broken_reads.h"
#include "support/temp_program.h"

using namespace status_test;

namespace {

// One list of values and the axis maximum expected for it.
struct AxisCase {
    QList<double> values;
    double maximum;
};

class ChartAxisTest : public testing::TestWithParam<AxisCase> {};

// 3456.7's leading 3 rises to 4000, while 950 and 9999 carry into the next power of ten. 7 becomes
// 8 and 2.5 becomes 3. Zero, empty, below-one and all-negative inputs give 1, and a mix that
// includes 30 gives 40.
TEST_P(ChartAxisTest, RaisesTheFirstDigitOfTheLargestValue) {
    EXPECT_EQ(ChartAxisMaximum(GetParam().values), GetParam().maximum);
}

INSTANTIATE_TEST_SUITE_P(Values, ChartAxisTest,
                         testing::Values(AxisCase{{3456.7, 12}, 4000}, AxisCase{{950}, 1000}, AxisCase{{9999}, 10000},
                                         AxisCase{{7, 2}, 8}, AxisCase{{2.5}, 3}, AxisCase{{0}, 1}, AxisCase{{}, 1},
                                         AxisCase{{0.4}, 1}, AxisCase{{-5, -1000}, 1}, AxisCase{{-5, 30}, 40}));

// For 0x1123456, the lowest byte 0x56 is red, 0x34 green and 0x12 blue; the 0x1 in bit 24 is
// dropped.
TEST(ChartColourTest, ReadsRedFromTheLowestByteAndDropsBitsBeyondTwentyFour) {
    const ChartColour c = ChartColourOf(0x1123456);
    EXPECT_EQ(c.red, 0x56);
    EXPECT_EQ(c.green, 0x34);
    EXPECT_EQ(c.blue, 0x12);
}

// Members are destroyed in reverse order, so db_ closes before program_ is destroyed.
class ChartsTest : public ::testing::Test {
protected:
    void SetUp() override {
        db_ = program_.open();
        f_ = FillMovementFixture(*db_);
    }
    static QStringList Names(const MonthChart& chart) {
        QStringList names;
        for (const ChartSeries& s : chart.series) names.append(s.name);
        return names;
    }
    static QStringList Names(const PieChart& pie) {
        QStringList names;
        for (const PieSector& s : pie.sectors) names.append(s.name);
        return names;
    }
    static QList<double> Values(const PieChart& pie) {
        QList<double> values;
        for (const PieSector& s : pie.sectors) values.append(s.value);
        return values;
    }

    TempProgram program_;
    std::unique_ptr<Database> db_;
    MovementFixture f_;
};

// Only flag '1' rows count: after they are deleted, the stock-outs and write-offs remain, yet the
// year list is empty.
TEST_F(ChartsTest, YearsAreThoseWithStockIns) {
    EXPECT_EQ(ChartYears(*db_), (QList<int>{2025, 2026}));
    db_->execute("DELETE FROM 试剂变动 WHERE 变动标志 = '1'");
    EXPECT_TRUE(ChartYears(*db_).isEmpty());
}

// Period 0 is the first quarter. The first supplier's 25 in January and 400 in February give a
// maximum of 500 with ten divisions.
TEST_F(ChartsTest, BarChartBySupplierHasEverySupplierOfTheYear) {
    const MonthChart chart = BuildBarChart(*db_, 0, "按供应商", 2026, 0);
    EXPECT_EQ(chart.title, "2026第一季度试剂入库查询柱状图表[按供应商]");
    EXPECT_EQ(chart.categories, (QStringList{"1月", "2月", "3月"}));
    // 华康 only issued stock that year: its bars are 0.
    ASSERT_EQ(Names(chart), (QStringList{"瑞祥医疗", "康泰医药", "华康"}));
    EXPECT_EQ(chart.series[0].values, (QList<double>{25, 400, 0}));
    EXPECT_EQ(chart.series[1].values, (QList<double>{0, 0, 0}));
    EXPECT_EQ(chart.series[2].values, (QList<double>{0, 0, 0}));
    EXPECT_EQ(chart.series[0].colour, 4 * 39054);
    EXPECT_EQ(chart.series[2].colour, 6 * 39054);
    EXPECT_EQ(chart.maximum, 500);
    EXPECT_EQ(chart.divisions, 10);
}

struct BarCase {
    int item;
    const char* split;
    int period;
    QStringList series;
    QList<QList<double>> values;
    double maximum;
};

class BarChartTest : public ChartsTest, public testing::WithParamInterface<BarCase> {};

// The ASSERT on the names stops the test before the loop indexes series that do not exist.
TEST_P(BarChartTest, SumsEachSeriesPerMonth) {
    const BarCase& c = GetParam();
    const MonthChart chart = BuildBarChart(*db_, c.item, QString::fromUtf8(c.split), 2026, c.period);
    ASSERT_EQ(Names(chart), c.series);
    for (int s = 0; s < c.values.size(); ++s) EXPECT_EQ(chart.series[s].values, c.values[s]) << s;
    EXPECT_EQ(chart.maximum, c.maximum);
}

// Item 1 period 1 covers April to June: 免疫室's 100 on 1 April comes first and 临检室's 5 in May
// second, maximum 200. Period 4 covers January to June, with 李四's 50 in March and 100 in April.
// Item 2 period 6 spans the year with 2.5 in April, maximum 3. Period 3 is all zeros, maximum 1.
INSTANTIATE_TEST_SUITE_P(
    Splits, BarChartTest,
    testing::Values(
        BarCase{1, "按领取部门", 1, {"临检室", "免疫室"}, {{0, 5, 0}, {100, 0, 0}}, 200},
        BarCase{1, "按领取人员", 4, {"张三", "李四"}, {{0, 0, 0, 0, 5, 0}, {0, 0, 50, 100, 0, 0}}, 200},
        // The reasons span every year: 破损 (2024) stands with bars of 0.
        BarCase{
            2, "按报损原因", 6, {"破损", "过期"}, {QList<double>(12, 0), {0, 0, 0, 2.5, 0, 0, 0, 0, 0, 0, 0, 0}}, 3},
        BarCase{2, "按报损部门", 3, {"临检室"}, {{0, 0, 0}}, 1}));

// Period 3 is the fourth quarter and 6 the whole year. In 2025 only the 31 December stock-in of
// 1000 exists, so a single series ends with 1000.
TEST_F(ChartsTest, FourthQuarterAndWholeYearCategories) {
    EXPECT_EQ(BuildBarChart(*db_, 0, "按供应商", 2025, 3).categories, (QStringList{"10月", "11月", "12月"}));
    const MonthChart year = BuildBarChart(*db_, 0, "按供应商", 2025, 6);
    EXPECT_EQ(year.categories.size(), 12);
    EXPECT_EQ(year.categories.first(), "1月");
    EXPECT_EQ(year.categories.last(), "12月");
    ASSERT_EQ(Names(year), QStringList{"康泰医药"});
    EXPECT_EQ(year.series[0].values.last(), 1000);
}

// Item 0 period 4 gives six months: 25 and 400, then zeros. A supplier with nothing under item 2
// still gets twelve zeros, and the maximum falls back to 1.
TEST_F(ChartsTest, CurveChartFollowsOneSupplier) {
    const MonthChart chart = BuildCurveChart(*db_, 0, f_.stock.supplierA, "瑞祥医疗", 2026, 4);
    EXPECT_EQ(chart.title, "2026试剂入库曲线图[瑞祥医疗]");
    ASSERT_EQ(Names(chart), QStringList{"2026"});
    EXPECT_EQ(chart.series[0].values, (QList<double>{25, 400, 0, 0, 0, 0}));
    EXPECT_EQ(chart.maximum, 500);
    const MonthChart none = BuildCurveChart(*db_, 2, f_.stock.supplierB, "康泰医药", 2026, 6);
    EXPECT_EQ(none.series[0].values, QList<double>(12, 0));
    EXPECT_EQ(none.maximum, 1);
}

// The year pie sums 25 + 400 = 425 for one supplier against 600 for the other. The month argument
// 0 means the whole year and 5 means May, whose one stock-out is 2 x 2.5. A split that does not
// belong to the item gives no sectors but still a 0.00 title.
TEST_F(ChartsTest, MovementPieByYearOrMonth) {
    const PieChart year = BuildMovementPie(*db_, 0, "按供应商", 2026, 0, "全年");
    EXPECT_EQ(Names(year), (QStringList{"瑞祥医疗", "康泰医药"}));
    EXPECT_EQ(Values(year), (QList<double>{425, 600}));
    EXPECT_EQ(year.sectors[0].colour, 2 * 245649);
    EXPECT_EQ(year.title, "2026年全年试剂入库共计：1,025.00元， 查询方式：[按供应商]");

    const PieChart may = BuildMovementPie(*db_, 1, "按领取人员", 2026, 5, "5月");
    EXPECT_EQ(Names(may), QStringList{"张三"});
    EXPECT_EQ(Values(may), QList<double>{5});
    EXPECT_EQ(may.title, "2026年5月试剂出库共计：5.00元， 查询方式：[按领取人员]");

    const PieChart wrongSplit = BuildMovementPie(*db_, 1, "按报损原因", 2026, 0, "全年");
    EXPECT_TRUE(wrongSplit.sectors.isEmpty());
    EXPECT_EQ(wrongSplit.title, "2026年全年试剂出库共计：0.00元， 查询方式：[按报损原因]");
}

// A chart whose figures cannot be read whole draws no series, sector or total but says why,
// instead of bars and totals of 0.
TEST_F(ChartsTest, AChartThatCannotBeReadDrawsNothingButWhy) {
    struct Drawn {
        bool empty;  // no series, no sector and no total in a title
        QString failure;
    };
    struct Case {
        const char* table;
        const char* failingRow;  // empty: every row
        std::function<Drawn(Database&)> draw;
    };
    // Builds a case that runs BuildBarChart for 2026 and reports whether no series was drawn,
    // together with the failure text.
    const auto bars = [](int item, const char* split, int period) {
        return [=](Database& db) {
            const MonthChart c = BuildBarChart(db, item, split, 2026, period);
            return Drawn{c.series.isEmpty(), c.failure};
        };
    };
    // A pie counts as empty only with no sectors, no title and a zero total, so a pie titled with
    // 0.00 would fail.
    const auto pie = [](std::function<PieChart(Database&)> build) {
        return [build](Database& db) {
            const PieChart p = build(db);
            return Drawn{p.sectors.isEmpty() && p.title.isEmpty() && p.total == 0, p.failure};
        };
    };
    // Each case breaks reads of one table, or only of rows matching a condition. Stock-ins from
    // February 2026 on fail while January's still read, and such a partial read must still draw
    // nothing.
    const Case cases[] = {
        {"试剂变动", "变动标志 = '1' AND 登记日期 >= '2026-02-01'", bars(0, "按供应商", 0)},
        {"供应商", "", bars(0, "按供应商", 4)},
        {"试剂变动", "变动标志 = '2'", bars(1, "按领取部门", 4)},
        {"试剂变动", "",
         [](Database& db) {
             const MonthChart c = BuildCurveChart(db, 0, 1, "瑞祥医疗", 2026, 4);
             return Drawn{c.series.isEmpty(), c.failure};
         }},
        {"试剂变动", "变动标志 = '1' AND 登记日期 >= '2026-02-01'",
         pie([](Database& db) { return BuildMovementPie(db, 0, "按供应商", 2026, 0, "全年"); })},
        {"库存表", "", pie([](Database& db) { return BuildStockPie(db, StockPieSplit::Group); })},
        {"厂商", "", pie([](Database& db) { return BuildStockPie(db, StockPieSplit::Manufacturer); })},
        {"试剂变动", "",
         [](Database& db) {
             const RowsRead<int> years = ChartYears(db);
             return Drawn{years.isEmpty(), years.failure};
         }},
    };
    // All four tables are mended before each case, so a table broken by an earlier case cannot
    // cause this one's failure.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.table) + " " + c.failingRow);
        for (const char* table : {"试剂变动", "库存表", "供应商", "厂商"}) MendReadsOf(*db_, table);
        BreakReadsOf(*db_, c.table, c.failingRow);
        const Drawn drawn = c.draw(*db_);
        EXPECT_TRUE(drawn.empty);
        EXPECT_TRUE(drawn.failure.startsWith("数据读取失败，请重新查询！\n原因：")) << drawn.failure.toStdString();
    }
}

struct StockPieCase {
    StockPieSplit split;
    QStringList names;
    QList<double> values;
    qint64 firstColour;
    const char* ending;
};

class StockPieTest : public ChartsTest, public testing::WithParamInterface<StockPieCase> {};

// The ASSERT on sizes guards the per-sector loop. Every split shares the 1,834.52 total; only the
// names, order, values, first colour and title ending differ.
TEST_P(StockPieTest, SplitsTheStockValue) {
    const StockPieCase& c = GetParam();
    const PieChart pie = BuildStockPie(*db_, c.split);
    EXPECT_EQ(Names(pie), c.names);
    ASSERT_EQ(pie.sectors.size(), c.values.size());
    // A sector adds its batches' amounts as the stock report shows them (4 x 1.234 as 4.94).
    for (int k = 0; k < c.values.size(); ++k) EXPECT_DOUBLE_EQ(pie.sectors[k].value, c.values[k]) << k;
    EXPECT_EQ(pie.sectors[0].colour, c.firstColour);
    EXPECT_DOUBLE_EQ(pie.total, 1834.52);
    EXPECT_EQ(pie.title, "库存试剂合计：1,834.52" + QString::fromUtf8(c.ending));
}

// 丙 names manufacturer 0, which does not exist: its sector has no name.
INSTANTIATE_TEST_SUITE_P(
    Splits, StockPieTest,
    testing::Values(
        StockPieCase{
            StockPieSplit::Group, {"免疫试剂", "生化试剂"}, {600, 1234.52}, 2 * 3245649, "元，查询方式：[按试剂组别]"},
        StockPieCase{StockPieSplit::Place, {"冰箱A", "冰箱B"}, {1234.52, 600}, 3245649, "元，查询方式：[按存放地点]"},
        StockPieCase{StockPieSplit::Supplier,
                     {"瑞祥医疗", "康泰医药"},
                     {1228.94, 605.58},
                     2 * 245649,
                     "元，查询方式：[按供应商]"},
        StockPieCase{StockPieSplit::Manufacturer,
                     {"", "华康生物", "美康"},
                     {600, 628.94, 605.58},
                     2 * 245649,
                     "元，查询方式：[生产厂家]"}));

// No fixture is loaded. The stock pie keeps a 0.00 title, and the bar chart draws no series, with
// its maximum falling back to 1.
TEST(ChartsEmptyTest, AnEmptyDatabaseDrawsNothing) {
    TempProgram program;
    auto db = program.open();
    EXPECT_TRUE(BuildStockPie(*db, StockPieSplit::Group).sectors.isEmpty());
    EXPECT_EQ(BuildStockPie(*db, StockPieSplit::Group).title, "库存试剂合计：0.00元，查询方式：[按试剂组别]");
    const MonthChart bar = BuildBarChart(*db, 0, "按供应商", 2026, 6);
    EXPECT_TRUE(bar.series.isEmpty());
    EXPECT_EQ(bar.maximum, 1);
}

}  // namespace
