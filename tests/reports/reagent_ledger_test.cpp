#include <gtest/gtest.h>

#include <algorithm>

#include "data/number_text.h"
#include "ledger_fixture.h"
#include "reports/general_ledger.h"
#include "reports/reagent_ledger.h"
#include "support/broken_reads.h"
#include "support/temp_program.h"

using namespace reports_test;

namespace {

class ReagentLedgerTest : public ::testing::Test {
protected:
    void SetUp() override {
        db_ = program_.open();
        f_ = FillLedgerFixture(*db_);
    }
    ReagentLedger Load(qint64 reagent, LedgerPeriod period, const QString& rights = QString(33, '1')) {
        return LoadReagentLedger(*db_, {reagent, QStringLiteral("甲"), period, kLedgerToday, "张三", rights});
    }

    TempProgram program_;
    std::unique_ptr<Database> db_;
    LedgerFixture f_;
};

// The texts of columns 0 to 2 and 6 to 17 of a row, joined by "|".
QString Figures(const QStringList& row) { return (row.mid(0, 3) + row.mid(6, 12)).join(u'|'); }

// Rows after the sub-heading row, each as Figures gives it.
QStringList AllFigures(const ReagentLedger& ledger) {
    QStringList out;
    for (qsizetype i = 1; i < ledger.rows.size(); ++i) out.append(Figures(ledger.rows[i]));
    return out;
}

TEST_F(ReagentLedgerTest, WholeHistoryRunsTheBalanceAndTotalsEveryKind) {
    const ReagentLedger ledger = Load(f_.jia, LedgerPeriod::SinceStart);
    ASSERT_TRUE(ledger.ok);
    EXPECT_EQ(ledger.caption, "〖甲〗台账");
    // Of the two movements of 31 December the one booked first comes first.
    EXPECT_EQ(AllFigures(ledger), QStringList({
                                      "1|2025年11月10日|入库|10|2.5|25|||||||10|2.5|25",
                                      "2|2025年12月31日|出库||||4|2.5|10||||6|2.5|15",
                                      "3|2025年12月31日|报损|||||||1|2.5|2.5|5|2.5|12.5",
                                      "4|2026年1月15日|入库|20|3|60|||||||25|2.9|72.5",
                                      "5|2026年4月1日|出库||||5|3|15||||20|2.88|57.5",
                                      "6|2026年5月2日|报损|||||||2|3|6|18|2.86|51.5",
                                      "|周 期 数 量 统 计 合 计:||30|2.83|85|9|2.78|25|3|2.83|8.5|18|2.86|51.5",
                                  }));
    const QStringList& first = ledger.rows[1];
    EXPECT_EQ(first[3], "D-2025-11-10");
    EXPECT_EQ(first[4], "甲");
    EXPECT_EQ(first[5], "康泰");
    EXPECT_EQ(first[18], "张三");
    EXPECT_DOUBLE_EQ(ledger.stockQuantity, 18);
    EXPECT_DOUBLE_EQ(ledger.stockAmount, 51.5);
}

// A ledger whose movements, balance carried into the period or reagent cannot all be read is
// refused with the reason: balances run over part of the rows would be wrong.
TEST_F(ReagentLedgerTest, AReadThatStopsEarlyShowsNoLedger) {
    struct Case {
        LedgerPeriod period;
        const char* table;
        const char* failingRow;
        const char* column;  // empty: the row fails however it is read
    };
    const Case cases[] = {
        {LedgerPeriod::SinceStart, "试剂变动", "登记日期 = '2026-04-01'", ""},   // a movement row
        {LedgerPeriod::Quarter, "试剂变动", "登记日期 = '2025-12-31'", "单价"},  // a row carried into the quarter
        {LedgerPeriod::SinceStart, "试剂信息表", "", ""},                        // the reagent's base data
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failingRow);
        for (const char* table : {"试剂变动", "试剂信息表"})
            db_->execute("DROP VIEW IF EXISTS temp." + QString::fromUtf8(table));
        BreakReadsOf(*db_, QString::fromUtf8(c.table), QString::fromUtf8(c.failingRow), QString::fromUtf8(c.column));
        const ReagentLedger ledger = Load(f_.jia, c.period);
        EXPECT_FALSE(ledger.ok);
        EXPECT_TRUE(ledger.rows.isEmpty());
        EXPECT_TRUE(ledger.message.startsWith("数据读取失败，请重新查询！\n原因：")) << ledger.message.toStdString();
        EXPECT_EQ(ledger.flags, 16);
    }
}

struct PeriodCase {
    LedgerPeriod period;
    QStringList rows;
};

class LedgerPeriodTest : public ReagentLedgerTest, public ::testing::WithParamInterface<PeriodCase> {};

// The carried row sums all before the first day; the stock continues from it and the
// totals hold the period alone.
TEST_P(LedgerPeriodTest, CarriesTheHistoryAndTotalsThePeriod) {
    const ReagentLedger ledger = Load(f_.jia, GetParam().period);
    ASSERT_TRUE(ledger.ok);
    EXPECT_EQ(ledger.caption, "〖甲〗台账");
    EXPECT_EQ(AllFigures(ledger), GetParam().rows);
}

INSTANTIATE_TEST_SUITE_P(
    Periods, LedgerPeriodTest,
    ::testing::Values(
        PeriodCase{LedgerPeriod::Year,
                   {"|承历史数据〖2026年1月1日〗前||10|2.5|25|4|2.5|10|1|2.5|2.5|5|2.5|12.5",
                    "1|2026年1月15日|入库|20|3|60|||||||25|2.9|72.5", "2|2026年4月1日|出库||||5|3|15||||20|2.88|57.5",
                    "3|2026年5月2日|报损|||||||2|3|6|18|2.86|51.5",
                    "|周 期 内 数 量 统 计 合 计:||20|3|60|5|3|15|2|3|6|18|2.86|51.5"}},
        PeriodCase{LedgerPeriod::Quarter,
                   {"|承历史数据〖2026年4月1日〗前||30|2.83|85|4|2.5|10|1|2.5|2.5|25|2.9|72.5",
                    "1|2026年4月1日|出库||||5|3|15||||20|2.88|57.5", "2|2026年5月2日|报损|||||||2|3|6|18|2.86|51.5",
                    "|周 期 内 数 量 统 计 合 计:||0|0|0|5|3|15|2|3|6|18|2.86|51.5"}},
        PeriodCase{LedgerPeriod::Month,
                   {"|承历史数据〖2026年5月1日〗前||30|2.83|85|9|2.78|25|1|2.5|2.5|20|2.88|57.5",
                    "1|2026年5月2日|报损|||||||2|3|6|18|2.86|51.5",
                    "|周 期 内 数 量 统 计 合 计:||0|0|0|0|0|0|2|3|6|18|2.86|51.5"}}));

TEST_F(ReagentLedgerTest, PeriodWithoutMovementsRepeatsTheCarriedStock) {
    const ReagentLedger ledger = LoadReagentLedger(
        *db_, {f_.yi, QStringLiteral("乙(已停用)"), LedgerPeriod::Year, kLedgerToday, "张三", QString(33, '1')});
    ASSERT_TRUE(ledger.ok);
    EXPECT_EQ(AllFigures(ledger), QStringList({
                                      "|承历史数据〖2026年1月1日〗前||5|4|20|0|0|0|0|0|0|5|4|20",
                                      "|周 期 内 数 量 统 计 合 计:||0|0|0|0|0|0|0|0|0|5|4|20",
                                  }));
    // The box shows the reagent although the period has no movement of it.
    EXPECT_EQ(ledger.info.name, "乙");
    EXPECT_EQ(ledger.info.state, "已停用");
    EXPECT_EQ(ledger.info.maker, "科华");
    EXPECT_EQ(ledger.info.unit, "盒");
}

// 0.1 + 0.2 - 0.3 leaves 5.55e-17: neither the stock nor its amount may show it as a figure
// that reads as 5.55.
TEST_F(ReagentLedgerTest, AResidueShowsAsNoStockAndNoAmount) {
    const qint64 ding = AddReagent(*db_, "丁", "1", "临检组", 1);
    AddLedgerMovement(*db_, "1", {2026, 1, 2}, ding, 0.1, 1);
    AddLedgerMovement(*db_, "1", {2026, 1, 3}, ding, 0.2, 1);
    AddLedgerMovement(*db_, "2", {2026, 1, 4}, ding, 0.3, 1);
    const ReagentLedger ledger = Load(ding, LedgerPeriod::SinceStart);
    const QStringList& last = ledger.rows[3];
    EXPECT_EQ(last[15], "0");
    EXPECT_EQ(last[16], "0");
    EXPECT_EQ(last[17], "0");
}

// An average price rounds on the figure it stands for: 886.11 / 2 is 443.055, stored a hair
// below, and shows 443.06.
TEST_F(ReagentLedgerTest, AnAveragePriceOnAHalfFenRoundsAwayFromZero) {
    const qint64 wu = AddReagent(*db_, "戊", "1", "临检组", 1);
    AddLedgerMovement(*db_, "1", {2026, 1, 2}, wu, 1, 443.02);
    AddLedgerMovement(*db_, "1", {2026, 1, 3}, wu, 1, 443.09);
    const ReagentLedger ledger = Load(wu, LedgerPeriod::SinceStart);
    EXPECT_EQ(ledger.rows[2][16], "443.06");     // the stock's average after the second stock-in
    EXPECT_EQ(ledger.rows.last()[7], "443.06");  // the stock-ins' average in the totals row
}

// Money to the fen. 己: eighteen deliveries of 240 at 2947.63 in 2025, each used up in two
// stock-outs, whose unrounded sums leave a residue of about -1.3e-8 behind; in 2026 stock-ins of
// 15791.93 and 1230.54 and a stock-out of the first. 庚: two stock-ins of 15.5 x 190.17 (2947.635,
// stored a hair below) and a stock-out of one. Every amount reads as the movement lists show it,
// every balance and total is their sum in whole fen, and the totals are the general ledger's.
struct MoneyCase {
    const char* name;
    bool ji;  // 己, else 庚
    LedgerPeriod period;
    QStringList lastRows;  // the amount columns (8, 11, 14) and the stock amount (17) of the last rows
};

class LedgerMoneyTest : public ReagentLedgerTest, public ::testing::WithParamInterface<MoneyCase> {
protected:
    void SetUp() override {
        ReagentLedgerTest::SetUp();
        ji_ = AddReagent(*db_, "己", "1", "生化组", 1);
        for (int i = 0; i < 18; ++i) {
            const QDate day = QDate(2025, 1, 6).addDays(14 * i);
            AddLedgerMovement(*db_, "1", day, ji_, 240, 2947.63);
            AddLedgerMovement(*db_, "2", day.addDays(3), ji_, 80, 2947.63);
            AddLedgerMovement(*db_, "2", day.addDays(7), ji_, 160, 2947.63);
        }
        AddLedgerMovement(*db_, "1", {2026, 1, 10}, ji_, 1, 15791.93);
        AddLedgerMovement(*db_, "1", {2026, 1, 11}, ji_, 2, 615.27);
        AddLedgerMovement(*db_, "2", {2026, 2, 1}, ji_, 1, 15791.93);
        geng_ = AddReagent(*db_, "庚", "1", "生化组", 1);
        AddLedgerMovement(*db_, "1", {2026, 3, 2}, geng_, 15.5, 190.17);
        AddLedgerMovement(*db_, "1", {2026, 3, 3}, geng_, 15.5, 190.17);
        AddLedgerMovement(*db_, "2", {2026, 3, 4}, geng_, 15.5, 190.17);
    }
    qint64 ji_ = 0;
    qint64 geng_ = 0;
};

TEST_P(LedgerMoneyTest, AmountsAreThoseShownAndAddUpInWholeFen) {
    const MoneyCase& c = GetParam();
    const QString name = c.ji ? "己" : "庚";
    const ReagentLedger ledger =
        LoadReagentLedger(*db_, {c.ji ? ji_ : geng_, name, c.period, kLedgerToday, "张三", QString(33, '1')});
    ASSERT_TRUE(ledger.ok);
    QStringList amounts;
    for (qsizetype i = ledger.rows.size() - c.lastRows.size(); i < ledger.rows.size(); ++i) {
        const QStringList& row = ledger.rows[i];
        amounts.append(QStringList{row[8], row[11], row[14], row[17]}.join(u'|'));
    }
    EXPECT_EQ(amounts.join(u'\n').toStdString(), c.lastRows.join(u'\n').toStdString());

    // The totals row foots with the general ledger's stock-ins, stock-outs and write-offs.
    const QDate start = c.period == LedgerPeriod::SinceStart ? QDate(2000, 1, 1) : LedgerPeriodStart(c.period, kLedgerToday);
    const GeneralLedger general = RunGeneralLedger(*db_, {start, kLedgerToday, std::nullopt, "全部组别试剂"});
    ASSERT_TRUE(general.failure.isEmpty());
    const auto line = std::find_if(general.lines.begin(), general.lines.end(),
                                   [&](const QStringList& l) { return l.value(1) == name; });
    ASSERT_NE(line, general.lines.end());
    const QStringList& totals = ledger.rows.last();
    for (int k = 0; k < 3; ++k) EXPECT_EQ(LeadingNumber(totals[8 + 3 * k]), LeadingNumber(line->value(10 + k))) << k;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LedgerMoneyTest,
    ::testing::Values(
        MoneyCase{"ResidueCarriedIntoTheYear", true, LedgerPeriod::Year,
                  {"12733761.6|12733761.6|0|0", "15791.93|||15791.93", "1230.54|||17022.47", "|15791.93||1230.54",
                   "17022.47|15791.93|0|1230.54"}},
        MoneyCase{"HalfFenLinesOverTheWholeHistory", false, LedgerPeriod::SinceStart,
                  {"2947.64|||2947.64", "2947.64|||5895.28", "|2947.64||2947.64", "5895.28|2947.64|0|2947.64"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct RefusalCase {
    const char* name;
    bool heading;
    QString rights;
    QString message;
};

class LedgerRefusalTest : public ReagentLedgerTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(LedgerRefusalTest, RefusesWithItsMessageAndNoRows) {
    const RefusalCase& c = GetParam();
    const ReagentLedger ledger = Load(c.heading ? 0 : f_.jia, LedgerPeriod::Year, c.rights);
    EXPECT_FALSE(ledger.ok);
    EXPECT_EQ(ledger.message, c.message);
    EXPECT_EQ(ledger.flags, 64);
    EXPECT_EQ(ledger.title, "朔禾软件友情提示：");
    EXPECT_TRUE(ledger.rows.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, LedgerRefusalTest,
    ::testing::Values(RefusalCase{"Heading", true, QString(33, '1'), "请在下方树形框中选择试剂名称"},
                      RefusalCase{"NoPrintRight", false, QString(26, '1') + "0" + QString(6, '1'),
                                  "用户〖张三〗目前没有打印试剂台账报表的权限，如果要使用本功能请与管理员联系！"}),
    [](const auto& info) { return std::string(info.param.name); });

struct StartCase {
    int month;
    LedgerPeriod period;
    QDate start;
};

class LedgerStartTest : public ::testing::TestWithParam<StartCase> {};

TEST_P(LedgerStartTest, StartsOnTheFirstDayOfThePeriod) {
    const StartCase& c = GetParam();
    EXPECT_EQ(LedgerPeriodStart(c.period, QDate(2026, c.month, 17)), c.start);
}

INSTANTIATE_TEST_SUITE_P(Starts, LedgerStartTest,
                         ::testing::Values(StartCase{1, LedgerPeriod::Quarter, {2026, 1, 1}},
                                           StartCase{3, LedgerPeriod::Quarter, {2026, 1, 1}},
                                           StartCase{4, LedgerPeriod::Quarter, {2026, 4, 1}},
                                           StartCase{9, LedgerPeriod::Quarter, {2026, 7, 1}},
                                           StartCase{12, LedgerPeriod::Quarter, {2026, 10, 1}},
                                           StartCase{8, LedgerPeriod::Year, {2026, 1, 1}},
                                           StartCase{8, LedgerPeriod::Month, {2026, 8, 1}},
                                           StartCase{8, LedgerPeriod::SinceStart, {}}));

TEST_F(ReagentLedgerTest, TreeListsReagentsWithMovementsInUseFirst) {
    AddLedgerMovement(*db_, "1", {2026, 1, 2}, AddReagent(*db_, "丁", "1", "", 1), 1, 1);
    auto texts = [](const QList<LedgerReagent>& list) {
        QStringList out;
        for (const LedgerReagent& r : list) out.append(r.text);
        return out;
    };
    const QList<LedgerReagent> all = LedgerReagents(*db_);
    EXPECT_EQ(texts(all), QStringList({"甲", "丁", "乙(已停用)"}));
    EXPECT_EQ(all[0].id, f_.jia);
    EXPECT_EQ(texts(LedgerReagents(*db_, "临检组")), QStringList({"甲"}));
    EXPECT_EQ(texts(LedgerReagents(*db_, "")), QStringList({"丁"}));
    EXPECT_EQ(LedgerGroups(*db_), QStringList({"", "临检组", "免疫组"}));
}

struct SheetCheckCase {
    const char* name;
    bool print;
    int rightPosition;  // 0: every right
    int gridRows;
    QString message;  // empty: allowed
    int flags;
};

class LedgerSheetCheckTest : public ::testing::TestWithParam<SheetCheckCase> {};

TEST_P(LedgerSheetCheckTest, ChecksTheRightThenTheLoadedRows) {
    const SheetCheckCase& c = GetParam();
    QString rights(33, '1');
    if (c.rightPosition > 0) rights[c.rightPosition - 1] = '0';
    const LedgerOutcome outcome =
        c.print ? CheckLedgerPrint(rights, "张三", c.gridRows) : CheckLedgerExport(rights, "张三", c.gridRows);
    EXPECT_EQ(outcome.ok, c.message.isEmpty());
    EXPECT_EQ(outcome.message, c.message);
    if (!outcome.ok) {
        EXPECT_EQ(outcome.flags, c.flags);
    }
}

// Grid rows count both title rows: 3 is a ledger of its totals row alone.
INSTANTIATE_TEST_SUITE_P(
    Checks, LedgerSheetCheckTest,
    ::testing::Values(SheetCheckCase{"PrintNoRight", true, 27, 9,
                                     "用户〖张三〗目前没有打印试剂台账报表的权限，如果要使用本功能请与管理员联系！",
                                     64},
                      SheetCheckCase{"PrintNothingLoaded", true, 0, 2, "目前还没有可打印的试剂台账信息！", 48},
                      SheetCheckCase{"PrintTotalsAlone", true, 0, 3, "", 64},
                      SheetCheckCase{"ExportNoRight", false, 26, 9,
                                     "用户〖张三〗目前没有导出台账的权限，如果要使用本功能请与管理员联系！", 64},
                      SheetCheckCase{"ExportTotalsAlone", false, 0, 3, "表格中没有可导出的库存查询数据!", 64},
                      SheetCheckCase{"ExportOneMovement", false, 0, 4, "", 64}),
    [](const auto& info) { return std::string(info.param.name); });
}  // namespace
