/*
 * Tests the stock lists against the stock fixture, with today fixed at 10 March 2026. It checks
 * which batches or reagents each list kind selects and in what order, and that the counts agree
 * with the lists. It also covers how limits and expiry windows are compared, the expiry tint of a
 * row, the caption, mode and cells the stock query shows, the right the lists need, failure on
 * unreadable tables, and the children of the detailed tree. StockListsTest rebuilds the fixture
 * for each test and provides helpers that reduce a list to stock ids or reagent names, or run it
 * with every right granted.
 */
#include <gtest/gtest.h>

#include "status/stock_lists.h"
#include "stock_fixture.h"
#include "support/broken_reads.h"
#include "support/temp_program.h"

using namespace status_test;

namespace {

// Every fixture date is relative to this day, so the expected ids hold for this fixed date.
const QDate kToday(2026, 3, 10);

class StockListsTest : public ::testing::Test {
protected:
    void SetUp() override {
        db_ = program_.open();
        f_ = FillStockFixture(*db_, kToday);
    }
    // Keeps only the stock ids, in list order, so each case checks selection and order together;
    // days is the near-expiry window.
    QList<qint64> StockIds(const StockSelection& s, int days = 30) {
        QList<qint64> ids;
        for (const StockBatchRow& r : ListStockBatches(*db_, s, kToday, days)) ids.append(r.stockId);
        return ids;
    }
    QStringList ReagentNames(StockListKind kind) {
        QStringList names;
        for (const StockReagentRow& r : ListStockReagents(*db_, kind)) names.append(r.name);
        return names;
    }
    // Thirty-three '1' characters grant every right; a test clears one character to have a list
    // refused.
    StockListOutcome Run(const StockSelection& s, const QString& rights = QString(33, '1')) {
        return RunStockList(*db_, s, {rights, QStringLiteral("张三"), kToday, 30});
    }

    TempProgram program_;
    std::unique_ptr<Database> db_;
    StockFixture f_;
};

// --- Batch lists: rows, their order and a count that agrees

struct BatchCase {
    StockListKind kind;
    const char* text;
    // A member pointer to the fixture id the selection carries; when it is null the list selects
    // by text alone and the id is 0.
    qint64 StockFixture::*value;
    QList<qint64> expected;
};

class StockBatchListTest : public StockListsTest, public testing::WithParamInterface<BatchCase> {};

TEST_P(StockBatchListTest, ListsTheBatchesAndCountsThem) {
    const BatchCase& c = GetParam();
    const StockSelection s{c.kind, QString::fromUtf8(c.text), c.value ? f_.*c.value : 0};
    EXPECT_EQ(StockIds(s), c.expected);
    // The count, read separately, must equal the number of rows listed.
    EXPECT_EQ(CountStockList(*db_, s, kToday, 30).value, c.expected.size());
}

// The All list is ordered by stock id. The other lists group batches by reagent, with 乙 before 己
// before 甲, and then by stock id. The Reagent, Supplier and Manufacturer cases also carry a
// fixture id.
INSTANTIATE_TEST_SUITE_P(
    Lists, StockBatchListTest,
    testing::Values(BatchCase{StockListKind::All, "", nullptr, {11, 12, 21, 22, 31, 41}},
                    BatchCase{StockListKind::NearExpiry, "", nullptr, {12}},
                    BatchCase{StockListKind::Expired, "", nullptr, {11}},
                    BatchCase{StockListKind::Reagent, "乙试剂", &StockFixture::yi, {21, 22}},
                    BatchCase{StockListKind::Group, "生化试剂", nullptr, {21, 22, 41, 11, 12}},
                    BatchCase{StockListKind::Group, "免疫试剂", nullptr, {31}},
                    BatchCase{StockListKind::Place, "冰箱B", nullptr, {31}},
                    BatchCase{StockListKind::Supplier, "康泰医药", &StockFixture::supplierB, {41}},
                    BatchCase{StockListKind::Manufacturer, "美康", &StockFixture::makerB, {41}},
                    BatchCase{StockListKind::Manufacturer, "华康生物", &StockFixture::makerA, {21, 22, 11, 12}}));

// --- Reagent lists

struct ReagentCase {
    StockListKind kind;
    QStringList expected;
};

class StockReagentListTest : public StockListsTest, public testing::WithParamInterface<ReagentCase> {};

TEST_P(StockReagentListTest, ListsTheReagentsAndCountsThem) {
    const ReagentCase& c = GetParam();
    EXPECT_EQ(ReagentNames(c.kind), c.expected);
    // Reagent lists are judged on each reagent's total. 甲's 2 + 1 = 3 is below its lower limit of
    // 5. 丙's 3 is below 10 even though it is stopped. 乙's 4 + 6 = 10 passes its upper limit of 0.
    // 己's 5 equals both its limits, so it appears in neither list.
    EXPECT_EQ(CountStockList(*db_, {c.kind}, kToday, 30).value, c.expected.size());
}

// Equal to a limit is within it; a stopped reagent still counts; 上限 0 is passed by any stock.
INSTANTIATE_TEST_SUITE_P(Lists, StockReagentListTest,
                         testing::Values(ReagentCase{StockListKind::ZeroStock, {"丁试剂"}},
                                         ReagentCase{StockListKind::BelowLowerLimit, {"甲试剂", "丙试剂"}},
                                         ReagentCase{StockListKind::AboveUpperLimit, {"乙试剂"}}));

// The limit lists sum the batches of a reagent (乙: 4 + 6), and each list's last column holds
// what its title names: the approval number, or the limit passed. The print and the workbook
// copy these cells.
TEST_F(StockListsTest, ReagentRowsAsTheGridShowsThem) {
    struct Case {
        StockListKind kind;
        const char* title;
        QStringList lastRow;
    };
    // Row columns are number, name, specification, maker, total quantity, unit, group and the
    // titled last column; 丙 names no maker, so its maker cell is empty.
    const Case cases[] = {
        {StockListKind::ZeroStock,
         "批准文号",
         {"1", "丁试剂", "2×50ml", "华康生物", "0", "盒", "生化试剂", "国械注准20203400001"}},
        {StockListKind::BelowLowerLimit, "报警下限值", {"2", "丙试剂", "2×50ml", "", "3", "盒", "免疫试剂", "10"}},
        {StockListKind::AboveUpperLimit,
         "报警上限值",
         {"1", "乙试剂", "2×50ml", "华康生物", "10", "盒", "生化试剂", "0"}},
    };
    for (const Case& c : cases) {
        const StockListOutcome out = Run({c.kind});
        ASSERT_FALSE(out.rows.isEmpty()) << c.title;
        // headers.value(7) gives an empty string when there are fewer than eight headers, so a
        // short header row fails this check rather than reading out of range.
        EXPECT_EQ(out.headers.value(7), QString::fromUtf8(c.title));
        EXPECT_EQ(out.rows.last(), c.lastRow) << c.title;
    }
}

// A limit stored as text reads as the database reads it in its own sums and comparisons:
// the number the text begins with, and 0 for a text such as "nan" or "inf", never "nan".
TEST_F(StockListsTest, ALimitStoredAsTextReadsAsTheDatabaseReadsIt) {
    // 乙 stays in the above-upper list whatever text its lower limit holds, so only the shown
    // lowerLimit changes from case to case.
    for (const auto& [stored, shown] : {std::pair{"nan", "0"}, {"inf", "0"}, {"-inf", "0"}, {"12abc", "12"}}) {
        ASSERT_TRUE(db_->execute("UPDATE 试剂信息表 SET 下限 = ? WHERE 试剂ID = ?", {QString::fromUtf8(stored), f_.yi}));
        const RowsRead<StockReagentRow> rows = ListStockReagents(*db_, StockListKind::AboveUpperLimit);
        ASSERT_EQ(rows.size(), 1) << stored;
        EXPECT_EQ(rows.first().lowerLimit, QString::fromUtf8(shown)) << stored;
    }
}

// --- Expiry windows and tints

TEST_F(StockListsTest, NearExpiryWindowExcludesBothEnds) {
    // The window is open at both ends. Today's batch 21 never appears. Batch 12, at 29 days,
    // enters once the window is 30. Batch 22, at 30 days, needs 31. Batches 41 and 31, at 59 and
    // 60 days, need 61. A window of 100000 days adds nothing more.
    const std::pair<int, QList<qint64>> cases[] = {
        {0, {}}, {1, {}}, {30, {12}}, {31, {12, 22}}, {61, {12, 22, 31, 41}}, {100000, {12, 22, 31, 41}}};
    for (const auto& [days, ids] : cases) {
        EXPECT_EQ(StockIds({StockListKind::NearExpiry}, days), ids) << days;
        EXPECT_EQ(CountStockList(*db_, {StockListKind::NearExpiry}, kToday, days).value, ids.size()) << days;
    }
}

// The tint takes no reminder days. An expiry before today is red, today itself has no tint, 1 to
// 59 days ahead is blue and 60 days has no tint. An invalid date also has no tint.
TEST(StockRowTintTest, FixedSixtyDaysWhateverTheReminder) {
    const std::pair<int, ExpiryTint> cases[] = {{-400, ExpiryTint::Red}, {-1, ExpiryTint::Red},
                                                {0, ExpiryTint::None},   {1, ExpiryTint::Blue},
                                                {59, ExpiryTint::Blue},  {60, ExpiryTint::None}};
    for (const auto& [offset, tint] : cases) EXPECT_EQ(StockRowTint(kToday.addDays(offset), kToday), tint) << offset;
    EXPECT_EQ(StockRowTint(QDate(), kToday), ExpiryTint::None);
}

// --- The list as the stock query shows it

TEST_F(StockListsTest, CaptionsConditionsAndModes) {
    struct Case {
        StockSelection selection;
        const char* condition;
        const char* caption;
        const QString& mode;
        StockListTint tint;
    };
    // Captions are compared character for character. All batches total 21 + 3 + 4.936 + 600 + 600
    // + 605.58 = 1834.516, shown as 1,834.52. The 生化试剂 group leaves out 丙's 600, giving 1234.516,
    // shown as 1234.52. The expired list holds only 2 x 10.5 = 21.00.
    const Case cases[] = {
        {{StockListKind::All},
         "全部库存试剂",
         "  〖全部库存〗试剂共有6条库存记录,合计金额：￥1,834.52",
         kBatchListMode,
         StockListTint::ByExpiry},
        {{StockListKind::Group, "生化试剂"},
         "〖试剂组别〗生化试剂",
         "  〖生化试剂〗试剂共有5条库存记录,合计金额：￥1234.52",
         kBatchListMode,
         StockListTint::ByExpiry},
        {{StockListKind::Expired},
         "已过期试剂",
         "  〖已经过期〗的试剂共有1条库存记录,合计金额：￥21.00",
         kBatchListMode,
         StockListTint::AllRed},
        {{StockListKind::Place, "无此处"},
         "〖存放地点〗无此处",
         "  〖无此处〗还有0条库存记录,合计金额：￥0.00",
         kBatchListMode,
         StockListTint::ByExpiry},
        {{StockListKind::ZeroStock},
         "零库存试剂",
         "  〖零库存试剂〗共有1条库存记录。",
         kReagentListMode,
         StockListTint::None},
        {{StockListKind::AboveUpperLimit},
         "超上限试剂",
         "  〖高于库存上限的试剂〗共有1条库存记录.",
         kReagentListMode,
         StockListTint::AllRed},
    };
    for (const Case& c : cases) {
        const StockListOutcome out = Run(c.selection);
        ASSERT_TRUE(out.ok) << c.condition;
        EXPECT_EQ(out.condition, QString::fromUtf8(c.condition));
        EXPECT_EQ(out.caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(out.mode, c.mode);
        EXPECT_EQ(out.tint, c.tint) << c.condition;
        // Batch lists have 14 columns and reagent lists 8.
        EXPECT_EQ(out.headers.size(), c.mode == kBatchListMode ? 14 : 8);
    }
}

TEST_F(StockListsTest, BatchCellsAsTheGridShowsThem) {
    const StockListOutcome out = Run({StockListKind::All});
    // Rows follow stock id, so row 2 is batch 21: its price of 1.234 shows as 1.23 and its amount,
    // 4 x 1.234 = 4.936, as 4.94. Row 4 is 丙's batch 31, and expiries[0] belongs to batch 11,
    // which was due yesterday.
    ASSERT_EQ(out.rows.size(), 6);
    EXPECT_EQ(out.rows[2], QStringList({"3", "乙试剂", "2×50ml", "P21", "2026年3月10日", "华康生物", "生化试剂", "4",
                                        "1.23", "盒", "4.94", "冰箱A", "国械注准20203400001", "瑞祥医疗"}));
    EXPECT_EQ(out.rows[4][5], QString()) << "a reagent naming no manufacturer leaves the cell empty";
    EXPECT_EQ(out.expiries[0], kToday.addDays(-1));
}

TEST_F(StockListsTest, EveryListNeedsTheStockQueryRight) {
    // Clears the character at index 15. The two limit lists are refused with message b, and the
    // other lists with message a.
    QString rights(33, '1');
    rights[15] = '0';
    const QString a = "用户〖张三〗目前没有使用本功能的权限，如果要使用本功能请与管理员联系！";
    const QString b = "用户〖张三〗目前没有库存查询的权限，如果要使用本功能请与管理员联系！";
    const std::pair<StockSelection, QString> cases[] = {
        {{StockListKind::All}, a},
        {{StockListKind::ZeroStock}, a},
        {{StockListKind::NearExpiry}, a},
        {{StockListKind::Expired}, a},
        {{StockListKind::BelowLowerLimit}, b},
        {{StockListKind::AboveUpperLimit}, b},
        {{StockListKind::Reagent, "乙试剂", f_.yi}, a},
        {{StockListKind::Place, "冰箱A"}, a},
    };
    for (const auto& [selection, message] : cases) {
        const StockListOutcome out = Run(selection, rights);
        // A refusal carries only its message and title, with no rows and no condition.
        EXPECT_FALSE(out.ok);
        EXPECT_EQ(out.message, message);
        EXPECT_EQ(out.title, "朔禾软件友情提示：");
        EXPECT_TRUE(out.rows.isEmpty());
        EXPECT_TRUE(out.condition.isEmpty());
    }
}

// --- Reads that fail

// A list that cannot be read whole shows no row and no caption figure but says why, and its
// count is not taken for 0.
TEST_F(StockListsTest, AListThatCannotBeReadWholeShowsNoRowButWhy) {
    struct Case {
        StockSelection selection;
        const char* table;
        const char* failingRow;  // empty: every row
    };
    // A failingRow breaks reads of a single row, which is enough to fail the whole list; an empty
    // one breaks reads of every row in the table.
    const Case cases[] = {
        {{StockListKind::All}, "库存表", "入库ID = 41"},
        {{StockListKind::NearExpiry}, "库存表", ""},
        {{StockListKind::Place, "冰箱A"}, "试剂信息表", "试剂名称 = '乙试剂'"},
        {{StockListKind::ZeroStock}, "试剂信息表", ""},
        {{StockListKind::BelowLowerLimit}, "库存表", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.table) + " " + c.failingRow);
        // Both tables are mended before each break, so only the current case's table fails.
        for (const char* table : {"库存表", "试剂信息表"}) MendReadsOf(*db_, table);
        BreakReadsOf(*db_, c.table, c.failingRow);
        const StockListOutcome out = Run(c.selection);
        EXPECT_TRUE(out.rows.isEmpty());
        EXPECT_TRUE(out.amounts.isEmpty());
        EXPECT_TRUE(out.caption.isEmpty()) << out.caption.toStdString();
        EXPECT_TRUE(out.failure.startsWith("数据读取失败，请重新查询！\n原因：")) << out.failure.toStdString();
        // A failed count reports not ok, rather than a count of 0.
        EXPECT_FALSE(CountStockList(*db_, c.selection, kToday, 30).ok());
    }
    // The BelowLowerLimit case left every 库存表 row broken, so the expiry count and the place
    // children fail as well.
    EXPECT_FALSE(CountExpiryBatches(*db_, StockListKind::NearExpiry, kToday, 30).ok());
    EXPECT_FALSE(ListStockTreeChildren(*db_, StockListKind::Place).ok());
}

// --- The detailed tree

TEST_F(StockListsTest, TreeChildrenOfEachCategory) {
    // The group children follow these setting rows. 血液试剂 has no reagent yet is listed, while 丙's
    // 免疫试剂 has no row here and is absent.
    db_->execute("INSERT INTO 试剂基础设置 (FID, 内容, 序号) VALUES ('3', '生化试剂', 1), ('3', '血液试剂', 2)");
    auto texts = [this](StockListKind kind) {
        QStringList out;
        for (const StockTreeChild& c : ListStockTreeChildren(*db_, kind)) out.append(c.text);
        return out;
    };
    // Only reagents with stock appear, so 丁 and 戊 are absent, and 丙 and 乙 come before 己 and 甲.
    EXPECT_EQ(texts(StockListKind::Reagent), QStringList({"丙试剂", "乙试剂", "己试剂", "甲试剂"}));
    EXPECT_EQ(texts(StockListKind::Group), QStringList({"生化试剂", "血液试剂"}));
    EXPECT_EQ(texts(StockListKind::Place), QStringList({"冰箱A", "冰箱B"}));
    EXPECT_EQ(texts(StockListKind::Supplier), QStringList({"康泰医药", "瑞祥医疗"}));
    EXPECT_EQ(texts(StockListKind::Manufacturer), QStringList({"华康生物", "美康"}));
    // Each child carries a value; for reagents it is the reagent id, and child 1 is 乙.
    EXPECT_EQ(ListStockTreeChildren(*db_, StockListKind::Reagent).value(1).value, f_.yi);
    EXPECT_TRUE(ListStockTreeChildren(*db_, StockListKind::All).isEmpty());
}

}  // namespace
