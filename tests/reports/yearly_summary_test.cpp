/*
 * Checks the tables LoadYearlyLedger builds from the yearly fixture in each grouping, the year and
 * department lists, and the rights and content checks for print and export. SetUp gives each test
 * a new temporary program whose database it fills with the fixture. Load asks for a table as 张三,
 * by default for 2026 with every right. The expected figures follow the fixture's lines, each
 * rounded to two places before the sums.
 */
#include <gtest/gtest.h>

#include "platform/database.h"
#include "reports/yearly_summary.h"
#include "support/broken_reads.h"
#include "support/temp_program.h"
#include "yearly_fixture.h"

using namespace reports_test;

namespace {

// Thirty-three ones grant every right; the tests turn off index 18 for the query right or index 26
// for print and export.
const QString kAllRights(33, '1');

class YearlySummaryTest : public ::testing::Test {
protected:
    void SetUp() override {
        db_ = program_.open();
        FillYearlyFixture(*db_);
    }
    YearlyLedgerTable Load(YearlyGrouping grouping, int year = 2026, const QString& rights = kAllRights) {
        return LoadYearlyLedger(*db_, {grouping, year, QStringLiteral("张三"), rights});
    }

    TempProgram program_;
    std::unique_ptr<Database> db_;
};

// Rows of a table joined by "|", the given rows only.
QStringList Rows(const YearlyLedgerTable& table, std::initializer_list<int> rows) {
    QStringList out;
    // value(r) gives an empty list for a row past the end, so a short table shows up as an empty
    // string in the comparison.
    for (int r : rows) out.append(table.rows.value(r).join(u'|'));
    return out;
}

TEST_F(YearlySummaryTest, YearsAndDepartmentsSpanEveryYearAndKind) {
    // The years reach past 2026's lines because 2025 and 2027 each hold one stock-out. 急诊室 is
    // listed even though its only line is of 2027.
    EXPECT_EQ(YearlyLedgerYears(*db_), QList<int>({2027, 2026, 2025}));
    // NULL and empty are the one missing department; a stock-in's department is none.
    EXPECT_EQ(YearlyLedgerDepartments(*db_), QStringList({"", "免疫室", "急诊室", "生化室"}));
}

// Sums that cannot all be read give no row, no total and no caption but the failure: a table
// of the sums read so far would look whole and foot wrongly.
TEST_F(YearlySummaryTest, SumsThatCannotBeReadShowNoRowButWhy) {
    // The first case fails only on lines from June on, so January to May could be read and would
    // make a partial table. The second fails on one department, the third on the write-offs alone.
    const std::pair<YearlyGrouping, const char*> cases[] = {
        {YearlyGrouping::ByMonth, "登记日期 >= '2026-06-01'"},
        {YearlyGrouping::ByDepartment, "认领部门 = '生化室'"},
        {YearlyGrouping::ByMonthAndDepartment, "变动标志 = '3'"},
        {YearlyGrouping::ByMonthAndDepartment, ""},
    };
    for (const auto& [grouping, failingRow] : cases) {
        SCOPED_TRACE(failingRow);
        // Mending first lifts the previous case's break, so each case fails only on its own
        // condition.
        MendReadsOf(*db_, "试剂变动");
        BreakReadsOf(*db_, "试剂变动", failingRow);
        const YearlyLedgerTable table = Load(grouping);
        EXPECT_TRUE(table.rows.isEmpty());
        EXPECT_TRUE(table.amounts.isEmpty() || table.amounts.first().isEmpty());
        EXPECT_TRUE(table.caption.isEmpty()) << table.caption.toStdString();
        EXPECT_TRUE(table.failure.startsWith("数据读取失败，请重新查询！\n原因：")) << table.failure.toStdString();
    }
    // The last case's break is still in force here, so the year and department lists fail too.
    EXPECT_FALSE(YearlyLedgerYears(*db_).ok());
    EXPECT_FALSE(YearlyLedgerDepartments(*db_).ok());
}

TEST_F(YearlySummaryTest, ByMonthKeepsToTheYearAndFootsTheShownAmounts) {
    const YearlyLedgerTable table = Load(YearlyGrouping::ByMonth);
    ASSERT_TRUE(table.ok);
    EXPECT_EQ(table.headers, QStringList({"序号", "月   份", "出库金额", "报损金额", "合计金额"}));
    EXPECT_EQ(table.widths, QList<int>({60, 130, 150, 150, 150}));
    EXPECT_EQ(table.caption, "  2026年试剂出库及报损情况汇总表〖按月份汇总〗");
    ASSERT_EQ(table.rows.size(), 13);
    // January adds its lines as shown (7.50 + 3.33 + 3.33), not their unrounded sum (14.166):
    // every row foots as every column does.
    EXPECT_EQ(Rows(table, {0, 1, 2, 11, 12}), QStringList({
                                                  "1|2026年1月|10.83|3.33|14.16",
                                                  "2|2026年2月|0.00|0.00|0.00",
                                                  "3|2026年3月|10.00|4.00|14.00",
                                                  "12|2026年12月|0.13|0.00|0.13",
                                                  "金额合计:||20.96|7.33|28.29",
                                              }));
    // amounts holds one list per figure column, with the totals row last at index 12;
    // amounts[0][0] is January's stock-outs and amounts[2][12] the grand total.
    ASSERT_EQ(table.amounts.size(), 3);
    EXPECT_DOUBLE_EQ(table.amounts[0][0], 10.83);
    EXPECT_DOUBLE_EQ(table.amounts[2][12], 28.29);

    // 2025 holds only 2 @ 1.005 of 31 December; the lines of 2026 and 2027 stay out.
    const YearlyLedgerTable before = Load(YearlyGrouping::ByMonth, 2025);
    EXPECT_EQ(Rows(before, {11, 12}), QStringList({"12|2025年12月|2.01|0.00|2.01", "金额合计:||2.01|0.00|2.01"}));
}

TEST_F(YearlySummaryTest, ByDepartmentListsEveryDepartmentOfAnyYear) {
    const YearlyLedgerTable table = Load(YearlyGrouping::ByDepartment);
    ASSERT_TRUE(table.ok);
    EXPECT_EQ(table.headers[1], "认领部门");
    EXPECT_EQ(table.caption, "  2026年试剂出库及报损情况汇总表〖按领取部门汇总〗");
    // The NULL and empty departments share the first row: 2 @ 5 out and 1 @ 4 written off make
    // 14.00. 急诊室 shows zeros because its one line is of 2027, and 生化室's 7.63 is 7.50 plus
    // December's 0.13.
    EXPECT_EQ(Rows(table, {0, 1, 2, 3, 4}), QStringList({
                                                "1||10.00|4.00|14.00",
                                                "2|免疫室|3.33|3.33|6.66",
                                                "3|急诊室|0.00|0.00|0.00",
                                                "4|生化室|7.63|0.00|7.63",
                                                "|部门合计:|20.96|7.33|28.29",
                                            }));
    EXPECT_EQ(table.rows.size(), 5);
}

TEST_F(YearlySummaryTest, ByMonthAndDepartmentGivesEachMonthABlockWithItsTotal) {
    const YearlyLedgerTable table = Load(YearlyGrouping::ByMonthAndDepartment);
    ASSERT_TRUE(table.ok);
    EXPECT_EQ(table.headers, QStringList({"月  份", "领取部门", "出库金额", "报损金额", "部门合计", "月份合计"}));
    EXPECT_EQ(table.widths, QList<int>({80, 100, 100, 100, 100, 100}));
    EXPECT_EQ(table.departments, 4);
    ASSERT_EQ(table.rows.size(), 12 * 4 + 1);
    // Each month is a block of the four departments in their listed order, with the month total in
    // its first row only. Rows 0 to 3 are January, row 8 starts March, row 47 is December's 生化室,
    // and the totals row leaves the month-total column empty.
    EXPECT_EQ(Rows(table, {0, 1, 2, 3, 4, 8, 47, 48}), QStringList({
                                                           "2026年1月||0.00|0.00|0.00|14.16",
                                                           "2026年1月|免疫室|3.33|3.33|6.66|",
                                                           "2026年1月|急诊室|0.00|0.00|0.00|",
                                                           "2026年1月|生化室|7.50|0.00|7.50|",
                                                           "2026年2月||0.00|0.00|0.00|0.00",
                                                           "2026年3月||10.00|4.00|14.00|14.00",
                                                           "2026年12月|生化室|0.13|0.00|0.13|",
                                                           "金额合计:||20.96|7.33|28.29|",
                                                       }));
    ASSERT_EQ(table.monthTotals.size(), 12);
    double months = 0;
    for (double total : table.monthTotals) months += total;
    // The twelve month totals must add up to the totals row's grand total.
    EXPECT_NEAR(months, table.amounts[2].last(), 1e-9);
}

TEST_F(YearlySummaryTest, WithoutDepartmentsOnlyTheTotalsRowStands) {
    // A program holding only a stock-in has no department, so no month block has a row and only
    // the totals row remains.
    TempProgram empty;
    auto db = empty.open();
    AddYearlyMovement(*db, "1", "2026-02-01", QStringLiteral("检验科"), 10, 9);
    const std::pair<YearlyGrouping, QString> cases[] = {
        {YearlyGrouping::ByDepartment, "|部门合计:|0.00|0.00|0.00"},
        {YearlyGrouping::ByMonthAndDepartment, "金额合计:||0.00|0.00|0.00|"},
    };
    for (const auto& [grouping, totals] : cases) {
        const YearlyLedgerTable table = LoadYearlyLedger(*db, {grouping, 2026, "张三", kAllRights});
        ASSERT_TRUE(table.ok);
        EXPECT_EQ(table.departments, 0);
        ASSERT_EQ(table.rows.size(), 1);
        EXPECT_EQ(table.rows[0].join(u'|'), totals);
        EXPECT_TRUE(table.monthTotals.isEmpty());
    }
}

struct RefusalCase {
    const char* name;
    int year;
    QString rights;
    QString message;
    QString title;
};

class YearlyRefusalTest : public YearlySummaryTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(YearlyRefusalTest, RefusesWithItsMessage) {
    const RefusalCase& c = GetParam();
    // The two refusals differ in their message and in the width of the title's colon; both are
    // checked along with flags 64.
    const YearlyLedgerTable table = Load(YearlyGrouping::ByMonth, c.year, c.rights);
    EXPECT_FALSE(table.ok);
    EXPECT_EQ(table.message, c.message);
    EXPECT_EQ(table.title, c.title);
    EXPECT_EQ(table.flags, 64);
    EXPECT_TRUE(table.rows.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Checks, YearlyRefusalTest,
    ::testing::Values(RefusalCase{"NoRight", 2026, QString(18, '1') + "0" + QString(14, '1'),
                                  "用户〖张三〗目前没有总账查询的权限，如果要使用本功能请与管理员联系！",
                                  "朔禾软件友情提示："},
                      RefusalCase{"NoYear", 0, QString(33, '1'), "请选择查询年度!", "朔禾软件友情提示:"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(YearlyOutputChecks, RightComesBeforeTheTableOnDisplay) {
    // Index 26 gates both print and export. With it off, each refuses with its own message before
    // the grid's content counts, even for a yearly table.
    const QString noPrint = QString(26, '1') + "0" + QString(6, '1');
    const YearlyOutcome refused = CheckYearlyLedgerPrint(noPrint, "张三", YearlyGridContent::YearlyTable);
    EXPECT_EQ(refused.message, "用户〖张三〗目前没有打印总账查询报表的权限，如果要使用本功能请与管理员联系！");
    EXPECT_EQ(CheckYearlyLedgerExport(noPrint, "张三", YearlyGridContent::PeriodLedger).message,
              "用户〖张三〗目前没有导出总账查询报表的权限，如果要使用本功能请与管理员联系！");

    // With every right the content decides: an empty grid gives each output its message, and a
    // yearly table lets the export pass.
    const YearlyOutcome print = CheckYearlyLedgerPrint(kAllRights, "张三", YearlyGridContent::Nothing);
    EXPECT_EQ(print.message, "目前还没有可打印的总账查询报表内容！");
    EXPECT_EQ(print.flags, 48);
    const YearlyOutcome exported = CheckYearlyLedgerExport(kAllRights, "张三", YearlyGridContent::Nothing);
    EXPECT_EQ(exported.message, "目前没有可导出的试剂总账信息,请查询后再执行本操作!");
    EXPECT_EQ(exported.title, "朔禾软件友情提示:");
    EXPECT_TRUE(CheckYearlyLedgerExport(kAllRights, "张三", YearlyGridContent::YearlyTable).ok);

    // The period ledger's list is not empty: the print leaves it alone without a word, the
    // export says why it writes nothing.
    const YearlyOutcome otherPrint = CheckYearlyLedgerPrint(kAllRights, "张三", YearlyGridContent::PeriodLedger);
    EXPECT_FALSE(otherPrint.ok);
    EXPECT_TRUE(otherPrint.message.isEmpty()) << otherPrint.message.toStdString();
    const YearlyOutcome otherExport = CheckYearlyLedgerExport(kAllRights, "张三", YearlyGridContent::PeriodLedger);
    EXPECT_FALSE(otherExport.ok);
    EXPECT_EQ(otherExport.message,
              "表格中为试剂总账查询信息,不是年度部门试剂总账,请查询年度部门试剂总账后再执行本操作!");
    EXPECT_EQ(otherExport.flags, 64);
    EXPECT_EQ(otherExport.title, "朔禾软件友情提示:");
}

}  // namespace
