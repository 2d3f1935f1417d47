/*
 * Checks the overview figures computed from the movement fixture, with today fixed at
 * kMovementToday and an expiry window of 30 days. It covers each figure's text, the expiry and
 * limit warning counts, the per-group balloon text, and what each shows when a table cannot be
 * read or the database is empty. OverviewTest opens a fresh TempProgram database and fills the
 * movement fixture before every test, so a case can add movements or batches on top of known
 * totals. The parameterised suites pair a figure with its expected text, so a new figure needs a
 * new case.
 */
#include <gtest/gtest.h>

#include "movement_fixture.h"
#include "status/reagent_overview.h"
#include "support/broken_reads.h"
#include "support/temp_program.h"

using namespace status_test;

namespace {

using F = OverviewFigure;

// The rule that frames each balloon body: the expected balloon is the header, CRLF, this rule,
// CRLF, one CRLF-ended line per group, then this rule again.
const QString kRule = QStringLiteral("———————————");

class OverviewTest : public ::testing::Test {
protected:
    // Each test gets its own database, so a batch added in one test never shifts another test's
    // figures.
    void SetUp() override {
        db_ = program_.open();
        FillMovementFixture(*db_);
    }
    TempProgram program_;
    std::unique_ptr<Database> db_;
};

struct FigureCase {
    OverviewFigure figure;
    const char* text;
};

class OverviewFigureTest : public OverviewTest, public testing::WithParamInterface<FigureCase> {};

// The pair passed last is today and the 30-day reminder window; an empty expected text means the
// figure has no amount, which is not the same as zero.
TEST_P(OverviewFigureTest, ShowsTheFigureOfItsPeriodOrState) {
    EXPECT_EQ(OverviewFigureText(*db_, GetParam().figure, {kMovementToday, 30}).value,
              QString::fromUtf8(GetParam().text));
}

// Periods on 7 May 2026: the year 2026, the quarter April to June, May, the day itself.
// The write-off of a reagent missing from the catalogue counts in the all-time figure.
INSTANTIATE_TEST_SUITE_P(Figures, OverviewFigureTest,
                         testing::Values(FigureCase{F::StockInAll, "2025"}, FigureCase{F::StockInYear, "1025"},
                                         FigureCase{F::StockInQuarter, "600"}, FigureCase{F::StockInMonth, "600"},
                                         FigureCase{F::StockInToday, "600"}, FigureCase{F::StockOutAll, "155"},
                                         FigureCase{F::StockOutYear, "155"}, FigureCase{F::StockOutQuarter, "105"},
                                         FigureCase{F::StockOutMonth, "5"}, FigureCase{F::StockOutToday, ""},
                                         FigureCase{F::WriteOffAll, "22.5"}, FigureCase{F::WriteOffYear, "2.5"},
                                         FigureCase{F::WriteOffQuarter, "2.5"}, FigureCase{F::WriteOffMonth, ""},
                                         FigureCase{F::WriteOffToday, ""},
                                         // Batches: 21 expired, 3 near (29 days), 4.936 due today, 600 at 30 days,
                                         // 600 (丙) and 605.58 (己) further out.
                                         FigureCase{F::StockAll, "1834.52"}, FigureCase{F::StockExpired, "21"},
                                         FigureCase{F::StockNearExpiry, "3"},
                                         // Each batch against its reagent's limit: 乙's two batches pass upper 0; 甲's
                                         // two and 丙's one stay under their lower limits.
                                         FigureCase{F::StockAboveUpper, "604.94"},
                                         FigureCase{F::StockBelowLower, "624"}, FigureCase{F::KindsAll, "6"},
                                         FigureCase{F::KindsInUse, "4"}, FigureCase{F::KindsStopped, "2"}));

// Only the 1000 booked on 30 June joins the quarter's 105; 1 July and 31 March fall outside April
// to June, so 105 + 1000 = 1105. QuarterOf is also checked for the year's last quarter and for a
// different year.
TEST_F(OverviewTest, QuarterBoundsIncludeBothEnds) {
    AddMovement(*db_, "2", {2026, 6, 30}, 1, 1, 1000, 1);
    AddMovement(*db_, "2", {2026, 7, 1}, 1, 1, 7000, 1);
    AddMovement(*db_, "2", {2026, 3, 31}, 1, 1, 3000, 1);
    EXPECT_EQ(OverviewFigureText(*db_, F::StockOutQuarter, {kMovementToday, 30}).value, "1105");
    EXPECT_EQ(QuarterOf({2026, 12, 31}).first, QDate(2026, 10, 1));
    EXPECT_EQ(QuarterOf({2026, 12, 31}).last, QDate(2026, 12, 31));
    EXPECT_EQ(QuarterOf({2016, 5, 7}).last, QDate(2016, 6, 30));
}

// Near expiry excludes both today and the window's last day, so a window of 0 or 1 days leaves no
// day between them; neither the figure nor the warning count then sees any batch.
TEST_F(OverviewTest, NearExpiryNeedsAWindowOfTwoDays) {
    for (int days : {0, 1}) {
        EXPECT_EQ(OverviewFigureText(*db_, F::StockNearExpiry, {kMovementToday, days}).value, "") << days;
        EXPECT_EQ(CountOverviewWarnings(*db_, {kMovementToday, days}).nearExpiry, 0) << days;
    }
}

// The expiry warnings count the batches their values add up, one whose reagent has gone
// from the catalogue included.
TEST_F(OverviewTest, WarningsCountBatchesAndReagents) {
    // Reagent 999 is not in the catalogue. The expired batch of 1 x 4 raises expired stock from 21
    // to 25, and the batch of 1 x 7 due in 5 days raises near expiry from 3 to 10. Each adds one
    // batch to its warning count.
    AddBatch(*db_, 98, 999, kMovementToday.addDays(-5), 1, 4, 0);
    AddBatch(*db_, 99, 999, kMovementToday.addDays(5), 1, 7, 0);
    EXPECT_EQ(OverviewFigureText(*db_, F::StockExpired, {kMovementToday, 30}).value, "25");
    EXPECT_EQ(OverviewFigureText(*db_, F::StockNearExpiry, {kMovementToday, 30}).value, "10");
    const OverviewWarnings w = CountOverviewWarnings(*db_, {kMovementToday, 30});
    EXPECT_EQ(w.expired, 2);
    EXPECT_EQ(w.nearExpiry, 2);
    EXPECT_EQ(w.aboveUpper, 1);  // 乙 by its total
    EXPECT_EQ(w.belowLower, 2);  // 甲 and the stopped 丙
    EXPECT_EQ(w.zeroStock, 1);   // 丁
}

TEST_F(OverviewTest, ComputesEveryFigureInOrder) {
    // The texts follow the figure enumeration: the first is the all-time stock-in, 2025, and the
    // last is the count of stopped kinds, 2.
    const OverviewFigures all = ComputeOverviewFigures(*db_, {kMovementToday, 30});
    ASSERT_EQ(all.texts.size(), kOverviewFigureCount);
    EXPECT_EQ(all.texts.first(), "2025");
    EXPECT_EQ(all.texts.last(), "2");
    EXPECT_EQ(all.warnings.belowLower, 2);
}

// A figure that cannot be read shows no figure, not 0 or an empty amount, but says why; the
// warnings it would count are not given as none.
TEST_F(OverviewTest, AFigureThatCannotBeReadShowsNoFigureButWhy) {
    // Each case mends all three tables and then breaks one, so only that table fails; the figure
    // paired with it is expected to fail along with it.
    const std::pair<const char*, OverviewFigure> cases[] = {
        {"试剂变动", F::StockInAll}, {"试剂变动", F::WriteOffToday}, {"库存表", F::StockAll},
        {"库存表", F::StockExpired}, {"试剂信息表", F::KindsInUse},  {"试剂信息表", F::StockBelowLower},
    };
    for (const auto& [table, figure] : cases) {
        SCOPED_TRACE(table);
        for (const char* t : {"试剂变动", "库存表", "试剂信息表"}) MendReadsOf(*db_, t);
        BreakReadsOf(*db_, table);
        const ValueRead<QString> text = OverviewFigureText(*db_, figure, {kMovementToday, 30});
        EXPECT_TRUE(text.value.isEmpty()) << text.value.toStdString();
        EXPECT_TRUE(text.failure.startsWith("数据读取失败，请重新查询！\n原因：")) << text.failure.toStdString();
        // One unreadable table blanks every figure of the full computation, not only the figures
        // that read it.
        const OverviewFigures all = ComputeOverviewFigures(*db_, {kMovementToday, 30});
        EXPECT_FALSE(all.failure.isEmpty());
        for (const QString& shown : all.texts) EXPECT_TRUE(shown.isEmpty()) << shown.toStdString();
        EXPECT_TRUE(OverviewBalloonText(*db_, figure, {kMovementToday, 30}).startsWith("数据读取失败"));
    }
    // The last case's break of 试剂信息表 is still in place here, so the warnings report a failure
    // instead of reading as none.
    EXPECT_FALSE(CountOverviewWarnings(*db_, {kMovementToday, 30}).failure.isEmpty());
}

struct BalloonCase {
    OverviewFigure figure;
    const char* header;
    const char* body;
};

class OverviewBalloonTest : public OverviewTest, public testing::WithParamInterface<BalloonCase> {};

TEST_P(OverviewBalloonTest, SplitsTheFigureByGroup) {
    // The body numbers the groups from 1, each line a name and an amount followed by 元. For
    // example, StockInAll splits 2025 into 600 and 1425.
    const BalloonCase& c = GetParam();
    EXPECT_EQ(OverviewBalloonText(*db_, c.figure, {kMovementToday, 30}),
              QString::fromUtf8(c.header) + "\r\n" + kRule + "\r\n" + QString::fromUtf8(c.body) + kRule);
}

INSTANTIATE_TEST_SUITE_P(
    Balloons, OverviewBalloonTest,
    testing::Values(
        BalloonCase{F::StockInAll, "试剂入库按组别统计金额:", "1、免疫试剂:600元\r\n2、生化试剂:1425元\r\n"},
        // The write-off of the uncatalogued reagent has no line.
        BalloonCase{F::WriteOffAll, "试剂报损按组别统计金额:", "1、生化试剂:2.5元\r\n"},
        BalloonCase{F::StockOutToday, "试剂出库按组别统计金额:", ""},
        BalloonCase{F::StockBelowLower, "库存试剂按组别统计金额:", "1、免疫试剂:600元\r\n2、生化试剂:24元\r\n"},
        BalloonCase{F::KindsStopped, "按组别统计试剂使用情况:", "1、免疫试剂:1 种\r\n2、生化试剂:1 种\r\n"}));

TEST(OverviewEmptyTest, AmountsAreEmptyAndCountsZero) {
    TempProgram program;
    auto db = program.open();
    // Amount figures come before KindsAll in the enumeration. With no rows, every amount is empty
    // while the kind count shows 0.
    const OverviewFigures all = ComputeOverviewFigures(*db, {kMovementToday, 30});
    for (int i = 0; i < int(F::KindsAll); ++i) EXPECT_EQ(all.texts[i], "") << i;
    EXPECT_EQ(all.texts[int(F::KindsAll)], "0");
    EXPECT_EQ(all.warnings.zeroStock, 0);
    // With no groups the body is empty, which leaves the two rules on adjacent lines.
    EXPECT_EQ(OverviewBalloonText(*db, F::StockAll, {kMovementToday, 30}),
              "库存试剂按组别统计金额:\r\n" + kRule + "\r\n" + kRule);
}

TEST_F(OverviewTest, AGroupStoredAsNullShowsNoName) {
    // 丙 has the only stock-in of the day, so its single line shows an empty name before the colon.
    db_->execute("UPDATE 试剂信息表 SET 组别 = NULL WHERE 试剂名称 = '丙试剂'");
    EXPECT_EQ(OverviewBalloonText(*db_, F::StockInToday, {kMovementToday, 30}),
              "试剂入库按组别统计金额:\r\n" + kRule + "\r\n1、:600元\r\n" + kRule);
}

}  // namespace
