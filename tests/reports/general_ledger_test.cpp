/*
 * Checks the general ledger report against a seeded database. RunGeneralLedger builds one text
 * line for each reagent that moved in a period, and keeps figure columns alongside those lines.
 * The caption, sheet and workbook-title helpers then turn that result into printable text. A
 * second set of cases checks the print, export and query rights and which grid shapes the buttons
 * accept. Each fixture test opens a fresh temporary program and fills the general ledger fixture
 * in SetUp.
 */
#include <gtest/gtest.h>

#include "general_ledger_fixture.h"
#include "reports/general_ledger.h"
#include "support/temp_program.h"

using namespace reports_test;

namespace {

// Group text used when no group is chosen; it also appears in brackets in captions and sheet
// headings.
const QString kAll = QStringLiteral("全部组别试剂");

class GeneralLedgerTest : public ::testing::Test {
protected:
    void SetUp() override {
        db_ = program_.open();
        f_ = FillGeneralLedgerFixture(*db_);
    }
    // A chosen group is also its own display text, and with no group kAll stands in, so every call
    // passes a complete scope.
    GeneralLedger Run(const QDate& start, const QDate& end, std::optional<QString> group = std::nullopt) {
        const QString text = group ? *group : kAll;
        return RunGeneralLedger(*db_, {start, end, group, text});
    }

    TempProgram program_;
    std::unique_ptr<Database> db_;
    GeneralLedgerFixture f_;
};

// Joins each line's cells with '|' so a whole ledger compares against one string per line, and a
// mismatch prints readably.
QStringList Joined(const GeneralLedger& ledger) {
    QStringList lines;
    for (const QStringList& line : ledger.lines) lines.append(line.join(u'|'));
    return lines;
}

struct PeriodCase {
    const char* name;
    QDate start, end;
    std::optional<QString> group;
    QStringList lines;
};

// Cells for the three kinds that moved between 1 December 2025 and 10 January 2026, without their
// leading row number. The cases prepend the number each kind gets, because numbering follows the
// position in the filtered list.
const QString kJiaBoundary = "1|甲试剂|2×50ml|华康|生化|3|2|0|1.5|盒|2469.13|1851.92|0.00|1234.56";
const QString kBingBoundary = "|丙试剂|2×50ml|||3|0|0|3|盒|0.38|0.00|0.00|0.38";
const QString kYiBoundary = "|乙试剂|2×50ml|美康||0|0|1|0|盒|0.00|0.00|2.00|0.00";

// JanuaryBackToFront passes January's dates reversed and expects January's lines, so the report
// puts start and end in order itself. EmptyGroupMatchesNullAndEmpty drops 甲 and renumbers 乙 and 丙
// as 1 and 2.
const PeriodCase kPeriods[] = {
    // Kinds without movements read 0 and 0.00; the stock is today's whatever the period.
    {"December",
     {2025, 12, 1},
     {2025, 12, 31},
     std::nullopt,
     {"1|甲试剂|2×50ml|华康|生化|2|0.5|0|1.5|盒|2469.00|0.17|0.00|1234.56", "2" + kYiBoundary}},
    // Across the year boundary; the end day's movement (丙, 10 January) counts.
    {"AcrossTheYear",
     {2025, 12, 1},
     {2026, 1, 10},
     std::nullopt,
     {kJiaBoundary, "2" + kYiBoundary, "3" + kBingBoundary}},
    {"January",
     {2026, 1, 1},
     {2026, 1, 31},
     std::nullopt,
     {"1|甲试剂|2×50ml|华康|生化|1|1.5|0|1.5|盒|0.13|1851.75|0.00|1234.56", "2" + kBingBoundary}},
    {"JanuaryBackToFront",
     {2026, 1, 31},
     {2026, 1, 1},
     std::nullopt,
     {"1|甲试剂|2×50ml|华康|生化|1|1.5|0|1.5|盒|0.13|1851.75|0.00|1234.56", "2" + kBingBoundary}},
    // 丁 has stock in 生化 but did not move: it is not listed.
    {"OneGroup", {2025, 12, 1}, {2026, 1, 10}, QStringLiteral("生化"), {kJiaBoundary}},
    {"EmptyGroupMatchesNullAndEmpty",
     {2025, 12, 1},
     {2026, 1, 10},
     QString(""),
     {"1" + kYiBoundary, "2" + kBingBoundary}},
    {"AYearBefore",
     {2024, 1, 1},
     {2024, 12, 31},
     std::nullopt,
     {"1|乙试剂|2×50ml|美康||5|0|0|0|盒|10.00|0.00|0.00|0.00",
      "2|丁试剂|2×50ml|华康|生化|7|0|0|7|盒|7.00|0.00|0.00|7.00"}},
    {"NothingMoved", {2023, 1, 1}, {2023, 12, 31}, std::nullopt, {}},
};

class GeneralLedgerPeriodTest : public GeneralLedgerTest, public ::testing::WithParamInterface<PeriodCase> {};

TEST_P(GeneralLedgerPeriodTest, ListsEveryReagentThatMovedInThePeriod) {
    const PeriodCase& c = GetParam();
    const GeneralLedger ledger = Run(c.start, c.end, c.group);
    EXPECT_EQ(Joined(ledger), c.lines);
    // Whatever is listed, figures keeps kGeneralLedgerFigureCount columns, each with one number
    // per line, so an empty period gives that many empty columns.
    ASSERT_EQ(ledger.figures.size(), kGeneralLedgerFigureCount);
    for (const QList<double>& column : ledger.figures) EXPECT_EQ(column.size(), c.lines.size());
}

INSTANTIATE_TEST_SUITE_P(Periods, GeneralLedgerPeriodTest, ::testing::ValuesIn(kPeriods),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GeneralLedgerTest, KeepsTheFiguresAsShownAndThePeriodInOrder) {
    // Start and end are passed reversed and the scope comes back in order. figures[0] matches the
    // sixth cell of each line: 3, 0 and 3 for 甲, 乙 and 丙.
    const GeneralLedger ledger = Run({2026, 1, 10}, {2025, 12, 1});
    EXPECT_EQ(ledger.scope.start, QDate(2025, 12, 1));
    EXPECT_EQ(ledger.scope.end, QDate(2026, 1, 10));
    EXPECT_EQ(ledger.figures[0], QList<double>({3, 0, 3}));
    // Amounts are kept rounded, as the cells show them: 0.375 is 0.38.
    EXPECT_EQ(ledger.figures[4], QList<double>({2469.13, 0, 0.38}));
    // figures[7] follows the last cell of each line: 1234.56, 0.00 and 0.38.
    EXPECT_EQ(ledger.figures[7], QList<double>({1234.56, 0, 0.38}));
    EXPECT_EQ(GeneralLedgerCaption(ledger.scope),
              "  2025年12月1日至2026年1月10日试剂出入库及库存情况表〖全部组别试剂〗");
}

TEST_F(GeneralLedgerTest, SheetTotalsFootTheColumnsAsShown) {
    const GeneralLedger ledger = Run({2025, 12, 1}, {2026, 1, 10});
    // The header row goes first, then the ledger's lines, and the sheet keeps these rows
    // unchanged.
    const QList<QStringList> rows = QList<QStringList>{GeneralLedgerHeaders()} + ledger.lines;
    // Totals add the figures column by column. Quantities give 3+0+3 = 6, then 2, then 1, then
    // 1.5+0+3 = 4.5. Amounts give 2469.13+0+0.38 = 2469.51 and 1234.56+0.38 = 1234.94. Columns
    // with no figure, such as the unit, stay blank.
    const GeneralLedgerSheet sheet =
        GeneralLedgerSheetContent(rows, ledger.figures, ledger.scope, QStringLiteral("市医院"), {2026, 1, 12});
    EXPECT_EQ(sheet.title, "市医院试剂总账报表");
    EXPECT_EQ(sheet.secondRow,
              "打印时间：2026年1月12日       查询条件：〖全部组别试剂〗 时间:2025年12月1日－2026年1月10日");
    EXPECT_EQ(sheet.rows, rows);
    // 2469.13 + 0.38 as shown, where the unrounded amounts would give 2469.50; quantities
    // are plain numbers.
    EXPECT_EQ(sheet.totals, QStringList({"查  询  合  计：", "", "", "", "", "6", "2", "1", "4.5", "", "￥2469.51",
                                         "￥1851.92", "￥2.00", "￥1234.94"}));
}

TEST_F(GeneralLedgerTest, EmptySheetTotalsReadZero) {
    // With eight empty figure columns and only the header row, totals still read 0 for quantities
    // and ￥0.00 for amounts rather than staying blank.
    const GeneralLedgerSheet sheet = GeneralLedgerSheetContent({GeneralLedgerHeaders()}, QList<QList<double>>(8),
                                                               {{2023, 1, 1}, {2023, 1, 31}, kAll}, "", {2026, 1, 1});
    EXPECT_EQ(sheet.totals[5], "0");
    EXPECT_EQ(sheet.totals[13], "￥0.00");
}

TEST_F(GeneralLedgerTest, WorkbookTitleNamesGroupAndPeriodWithoutPrefix) {
    // Unlike the sheet title, the workbook title has no hospital prefix; the group text comes from
    // the scope.
    EXPECT_EQ(GeneralLedgerWorkbookTitle({{2025, 12, 1}, {2026, 1, 10}, "生化"}),
              "试剂总账报表〖生化〗 时间:2025年12月1日－2026年1月10日");
}

struct CheckCase {
    const char* name;
    bool print;
    QString rights;
    int columns, rows;
    bool passes;
    QString message;  // empty when it passes, or stops without a word
    int flags;
    QString title;
};

// All 33 rights characters are '1'. kNo27 differs only in the 27th, which both the print and the
// export refusals depend on.
const QString kAllRights(33, '1');
const QString kNo27 = QString(26, '1') + "0" + QString(6, '1');

// ExportWithoutRight uses the yearly grid shape yet gets the rights message, so the right is
// checked before the layout. A one-row grid holding just the header counts as empty.
// PrintYearlyLayout fails without any message.
const CheckCase kChecks[] = {
    {"PrintPasses", true, kAllRights, 14, 2, true, "", 64, ""},
    {"PrintWithoutRight", true, kNo27, 14, 5, false,
     "用户〖张三〗目前没有打印总账查询报表的权限，如果要使用本功能请与管理员联系！", 64, "朔禾软件友情提示："},
    {"PrintEmpty", true, kAllRights, 14, 1, false, "目前还没有可打印的总账查询报表内容！", 48, "朔禾软件友情提示："},
    // A yearly summary in the grid is not this button's list, and not an empty one.
    {"PrintYearlyLayout", true, kAllRights, 6, 13, false, "", 64, ""},
    {"ExportPasses", false, kAllRights, 14, 2, true, "", 64, ""},
    {"ExportWithoutRight", false, kNo27, 5, 13, false,
     "用户〖张三〗目前没有导出总账查询报表的权限，如果要使用本功能请与管理员联系！", 64, "朔禾软件友情提示："},
    {"ExportEmpty", false, kAllRights, 14, 1, false, "目前没有可导出的试剂总账信息,请查询后再执行本操作!", 64,
     "朔禾软件友情提示:"},
    // The export says why it writes nothing.
    {"ExportYearlyLayout", false, kAllRights, 5, 13, false,
     "表格中为年度部门试剂总账,不是试剂总账查询信息,请查询试剂总账后再执行本操作!", 64, "朔禾软件友情提示:"},
};

class GeneralLedgerCheckTest : public ::testing::TestWithParam<CheckCase> {};

TEST_P(GeneralLedgerCheckTest, RightFirstThenAPeriodLedgerWithLines) {
    const CheckCase& c = GetParam();
    const GeneralLedgerCheck check = c.print ? CheckGeneralLedgerPrint(c.rights, "张三", c.columns, c.rows)
                                             : CheckGeneralLedgerExport(c.rights, "张三", c.columns, c.rows);
    EXPECT_EQ(check.ok, c.passes);
    EXPECT_EQ(check.message, c.message);
    // Flags and title are compared only on refusal; a passing check's other fields are left
    // unchecked.
    if (!check.ok) {
        EXPECT_EQ(check.flags, c.flags);
        EXPECT_EQ(check.title, c.title);
    }
}

INSTANTIATE_TEST_SUITE_P(Checks, GeneralLedgerCheckTest, ::testing::ValuesIn(kChecks),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GeneralLedgerQueryRight, RefusedOnZeroOnly) {
    EXPECT_TRUE(CheckGeneralLedgerQuery(QString(33, '1'), "张三").ok);
    // Only the 19th character is '0' here, and that alone refuses the query.
    const GeneralLedgerCheck refused = CheckGeneralLedgerQuery(QString(18, '1') + "0" + QString(14, '1'), "张三");
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.message, "用户〖张三〗目前没有总账查询的权限，如果要使用本功能请与管理员联系！");
    EXPECT_EQ(refused.flags, 64);
}

}  // namespace
