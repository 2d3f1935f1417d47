/*
 * Tests how stock-out and write-off documents are listed, captioned and printed.
 * MovementDocumentsTest adds rows under one reagent with the fixture's Row and AddOut helpers. It
 * reads them back by document, by year and month, and by tree leaf in a grouping mode (BySlip,
 * ByDepartment, ByPerson or ByReason). The other tests work on values only: grid rows built from
 * lines, captions and print-sheet conditions built from a tree node, and print sheets that copy
 * grid columns and total the amounts as shown. The last tests cover the print check, which looks
 * at the right before the row count, and the log rows a print writes.
 */
#include <gtest/gtest.h>

#include "app/globals.h"
#include "slip_fixture.h"
#include "stockout/movement_documents.h"
#include "stockout/slip_sheet_content.h"
#include "support/temp_program.h"

using namespace slip_test;

namespace {

constexpr MovementKind kOut = MovementKind::StockOut;
constexpr MovementKind kOff = MovementKind::WriteOff;

// Builds a tree node. As the captions and conditions below show, level 1 is the root, 2 a year, 3
// a month, 4 a leaf named by text, and 0 no item.
MovementTreeNode Node(int level, int year = 0, int month = 0, const QString& text = {}) {
    MovementTreeNode node;
    node.level = level;
    node.year = year;
    node.month = month;
    node.text = text;
    return node;
}

class MovementDocumentsTest : public ::testing::Test {
protected:
    void SetUp() override {
        db_ = program_.open();
        reagent_ = AddSlipReagent(*db_);
    }
    qint64 Add(OutRow row) {
        row.reagent = reagent_;
        return AddOut(*db_, row);
    }
    static QList<qint64> Ids(const QList<MovementLine>& lines) {
        QList<qint64> ids;
        for (const MovementLine& l : lines) ids.append(l.movementId);
        return ids;
    }

    TempProgram program_;
    std::unique_ptr<Database> db_;
    qint64 reagent_ = 0;
};

TEST_F(MovementDocumentsTest, GridRowsOfEachKindHoldTheirOwnLinesOnly) {
    OutRow out = Row(kOut, "[出]20260507-001", "2026-05-07 08:03:00");
    out.quantity = 10;
    out.price = 1.234;
    out.stockInId = 41;
    const qint64 outId = Add(out);
    OutRow off = Row(kOff, "[报]20260507-001", "2026-05-07");
    off.department = "急诊检验";
    off.person = "王五";
    off.reason = "试剂过期";
    off.quantity = 2.5;
    off.price = 80;
    off.operatorId = 99;  // names no user: the column stays empty
    off.stockInId = 42;
    const qint64 offId = Add(off);
    // A write-off row carrying a stock-out number: the stock-out grid leaves it out.
    Add(Row(kOff, "[出]20260507-001", "2026-05-07"));

    const QList<MovementLine> outLines = ListMovementSlipLines(*db_, kOut, "[出]20260507-001");
    ASSERT_EQ(Ids(outLines), QList<qint64>{outId});
    // The stock-out date shows hours and minutes. The price 1.234 shows as 1.23, while the amount
    // is 10 × 1.234 = 12.34. The last two cells are the movement id and the stock-in id.
    EXPECT_EQ(MovementGridRows(kOut, outLines),
              (QList<QStringList>{{"1", "2026年5月7日8时3分", "谷丙转氨酶测定试剂盒", "2×50ml", "B1", "检验科", "李四",
                                   "10", "1.23", "盒", "12.34", "管理员", "生化试剂", "[出]20260507-001",
                                   QString::number(outId), "41"}}));
    const QList<MovementLine> offLines = ListMovementSlipLines(*db_, kOff, "[报]20260507-001");
    // The write-off date has no time because none was booked. The reason comes before the document
    // number, which makes one column more. The price 80 shows as 80.00, and 2.5 × 80 = 200.00.
    EXPECT_EQ(MovementGridRows(kOff, offLines),
              (QList<QStringList>{{"1", "2026年5月7日", "谷丙转氨酶测定试剂盒", "2×50ml", "B1", "急诊检验", "王五",
                                   "2.5", "80.00", "盒", "200.00", "", "生化试剂", "试剂过期", "[报]20260507-001",
                                   QString::number(offId), "42"}}));
    // 16 columns for stock-out and 17 for write-off; the layout's movementId and stockInId indices
    // point at the id titles.
    EXPECT_EQ(MovementGridLayout(kOut).titles.size(), 16);
    EXPECT_EQ(MovementGridLayout(kOff).titles.size(), 17);
    EXPECT_EQ(MovementGridLayout(kOff).titles[MovementGridLayout(kOff).movementId], "变动ID");
    EXPECT_EQ(MovementGridLayout(kOut).titles[MovementGridLayout(kOut).stockInId], "入库ID");
}

TEST_F(MovementDocumentsTest, CaptionTotalIsTheSumOfTheShownAmounts) {
    OutRow a = Row(kOut, "[出]20260507-001", "2026-05-07");
    a.quantity = 10;
    a.price = 1.234;  // shown 1.23, amount shown 12.34
    Add(a);
    OutRow b = a;
    b.quantity = 1;
    b.price = 1222.5;
    Add(b);
    const QList<MovementLine> lines = ListMovementSlipLines(*db_, kOut, "[出]20260507-001");
    // The total is taken from the shown amounts: 12.34 + 1222.50 = 1,234.84, with a thousands
    // separator.
    EXPECT_EQ(MovementSlipCaption(kOut, "[出]20260507-001", lines),
              "出库单号〖[出]20260507-001〗共有2条试剂信息,金额总计：￥1,234.84");
    // An empty line list gives a count of 0 and ￥0.00.
    EXPECT_EQ(MovementSlipCaption(kOff, "[报]1", {}), "报损单号〖[报]1〗共有0条试剂信息,金额总计：￥0.00");
    // Amounts that each round up still foot: the total adds the cents as shown.
    EXPECT_DOUBLE_EQ(SumOfShownAmounts({"0.01", "0.01", "0.01", "x"}), 0.03);
}

TEST_F(MovementDocumentsTest, CaptionTotalRoundsEachAmountAsItsCellDoes) {
    // 7 x 1.005 is stored a hair below 7.035 and shows 7.04, as the figure 7.035 rounds; 1 x
    // 0.005 shows 0.01 three times: the caption foots the column, not the unrounded sum (7.05).
    OutRow a = Row(kOut, "[出]20260507-001", "2026-05-07");
    a.quantity = 7;
    a.price = 1.005;
    Add(a);
    OutRow b = a;
    b.quantity = 1;
    b.price = 0.005;
    for (int i = 0; i < 3; ++i) Add(b);
    const QList<MovementLine> lines = ListMovementSlipLines(*db_, kOut, "[出]20260507-001");
    const QList<QStringList> rows = MovementGridRows(kOut, lines);
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0][MovementCol::Amount], "7.04");
    EXPECT_EQ(rows[1][MovementCol::Amount], "0.01");
    // Adding the shown cells gives 7.04 + 3 × 0.01 = 7.07.
    EXPECT_EQ(MovementSlipCaption(kOut, "[出]20260507-001", lines),
              "出库单号〖[出]20260507-001〗共有4条试剂信息,金额总计：￥7.07");
}

// Only the requested kind's rows make years and months; 2050 exists only as a write-off year.
TEST_F(MovementDocumentsTest, TreeLevelsAtTheEdgesOfTheDateRange) {
    Add(Row(kOut, "[出]19000101-001", "1900-01-01"));
    Add(Row(kOut, "[出]20991231-001", "2099-12-31"));
    Add(Row(kOut, "[出]20991231-001", "2099-12-31"));
    // A time late in the day still files the row under March 2099.
    Add(Row(kOut, "[出]20990301-001", "2099-03-01 23:59:59"));
    Add(Row(kOff, "[报]20500601-001", "2050-06-01"));  // another kind makes no year of its own

    EXPECT_EQ(ListMovementYears(*db_, kOut), (QList<int>{1900, 2099}));
    EXPECT_EQ(ListMovementYears(*db_, kOff), QList<int>{2050});
    EXPECT_EQ(ListMovementMonths(*db_, kOut, 2099), (QList<int>{3, 12}));
    EXPECT_EQ(ListMovementMonths(*db_, kOut, 1900), QList<int>{1});
    EXPECT_TRUE(ListMovementMonths(*db_, kOut, 2050).isEmpty());
    // A month with one document: one leaf, however many lines it has.
    EXPECT_EQ(ListMovementTreeLeaves(*db_, kOut, BySlip, 2099, 12), QStringList{"[出]20991231-001"});
    EXPECT_EQ(ListMovementTreeLeaves(*db_, kOut, BySlip, 1900, 1), QStringList{"[出]19000101-001"});
    // The December 2099 month node holds the two lines of one document, the 2099 year node holds
    // all three 2099 lines, and the root holds none.
    EXPECT_EQ(ListMovementLinesOfNode(*db_, kOut, BySlip, Node(3, 2099, 12)).size(), 2);
    EXPECT_EQ(ListMovementLinesOfNode(*db_, kOut, BySlip, Node(2, 2099)).size(), 3);
    EXPECT_EQ(ListMovementLinesOfNode(*db_, kOut, BySlip, Node(2, 1900)).size(), 1);
    EXPECT_TRUE(ListMovementLinesOfNode(*db_, kOut, BySlip, Node(1)).isEmpty());
}

// The June line shares the first line's document number. A document leaf therefore lists it
// whatever month the node names, while department, person and reason leaves only cover the node's
// month.
TEST_F(MovementDocumentsTest, LeavesAndTheirLinesFollowTheMode) {
    OutRow base = Row(kOff, "[报]20260514-001", "2026-05-14");
    base.reason = "试剂过期";
    const qint64 first = Add(base);
    OutRow second = base;
    second.slip = "[报]20260520-001";
    second.date = "2026-05-20";
    second.department = "急诊检验";
    second.person = "王五";
    second.reason = "试剂破损";
    const qint64 other = Add(second);
    OutRow june = base;  // the same document, booked on into June
    june.date = "2026-06-01";
    const qint64 late = Add(june);
    Add(Row(kOut, "[出]20260514-001", "2026-05-14"));

    EXPECT_EQ(ListMovementTreeLeaves(*db_, kOff, BySlip, 2026, 5),
              (QStringList{"[报]20260514-001", "[报]20260520-001"}));
    // Leaves come out in text order, one per distinct value in the month.
    EXPECT_EQ(ListMovementTreeLeaves(*db_, kOff, ByDepartment, 2026, 5), (QStringList{"急诊检验", "检验科"}));
    EXPECT_EQ(ListMovementTreeLeaves(*db_, kOff, ByPerson, 2026, 5), (QStringList{"李四", "王五"}));
    EXPECT_EQ(ListMovementTreeLeaves(*db_, kOff, ByReason, 2026, 5), (QStringList{"试剂破损", "试剂过期"}));
    EXPECT_TRUE(ListMovementTreeLeaves(*db_, kOut, ByReason, 2026, 5).isEmpty());  // no such mode

    EXPECT_EQ(Ids(ListMovementLinesOfNode(*db_, kOff, BySlip, Node(4, 2026, 5, "[报]20260514-001"))),
              (QList<qint64>{first, late}));  // a document whatever its month
    // The June line also has 检验科, but the node names May, so only the first line matches.
    EXPECT_EQ(Ids(ListMovementLinesOfNode(*db_, kOff, ByDepartment, Node(4, 2026, 5, "检验科"))), QList<qint64>{first});
    EXPECT_EQ(Ids(ListMovementLinesOfNode(*db_, kOff, ByPerson, Node(4, 2026, 6, "李四"))), QList<qint64>{late});
    EXPECT_EQ(Ids(ListMovementLinesOfNode(*db_, kOff, ByReason, Node(4, 2026, 5, "试剂破损"))), QList<qint64>{other});
    // The stock-out row of the same day sits under 检验科 in its own kind's tree, untouched by the
    // write-off rows.
    EXPECT_EQ(ListMovementLinesOfNode(*db_, kOut, ByDepartment, Node(4, 2026, 5, "检验科")).size(), 1);
}

struct CaptionCase {
    MovementKind kind;
    int mode;
    MovementTreeNode node;
    const char* caption;
};

class NodeCaptionTest : public ::testing::TestWithParam<CaptionCase> {};

// Two lines of 3 × 411.5 = 1234.5 each give the 2,469.00 in every caption.
TEST_P(NodeCaptionTest, NamesTheNodeWithCountAndTotal) {
    const CaptionCase& c = GetParam();
    MovementLine line;
    line.quantity = 3;
    line.price = 411.5;
    EXPECT_EQ(MovementNodeCaption(c.kind, c.mode, c.node, {line, line}), QString::fromUtf8(c.caption));
}

// Leaf captions name the month, the mode's label and the leaf text. Month and year captions name
// the kind instead. The root asks for a condition, with a leading space.
INSTANTIATE_TEST_SUITE_P(
    Captions, NodeCaptionTest,
    ::testing::Values(CaptionCase{kOut, BySlip, Node(4, 2016, 5, "[出]20160507-001"),
                                  "2016年5月出库单号为〖[出]20160507-001〗共有2条试剂信息,金额总计：￥2,469.00"},
                      CaptionCase{kOut, ByDepartment, Node(4, 2016, 5, "检验科"),
                                  "2016年5月领取部门为〖检验科〗共有2条试剂信息,金额总计：￥2,469.00"},
                      CaptionCase{kOut, ByPerson, Node(4, 2016, 5, "李四"),
                                  "2016年5月领取人为〖李四〗共有2条试剂信息,金额总计：￥2,469.00"},
                      CaptionCase{kOff, ByPerson, Node(4, 2016, 5, "李四"),
                                  "2016年5月报损人为〖李四〗共有2条试剂信息,金额总计：￥2,469.00"},
                      CaptionCase{kOff, ByReason, Node(4, 2016, 5, "试剂过期"),
                                  "2016年5月报损原因为〖试剂过期〗共有2条试剂信息,金额总计：￥2,469.00"},
                      CaptionCase{kOut, ByPerson, Node(3, 2016, 5),
                                  "2016年5月共有2条试剂出库信息,金额总计：￥2,469.00"},
                      CaptionCase{kOff, BySlip, Node(3, 2016, 5), "2016年5月共有2条试剂报损信息,金额总计：￥2,469.00"},
                      CaptionCase{kOut, BySlip, Node(2, 1900), "1900年共有2条试剂出库信息,金额总计：￥2,469.00"},
                      CaptionCase{kOut, BySlip, Node(1), " 请选择出库查询条件"},
                      CaptionCase{kOff, ByReason, Node(1), " 请选择报损查询条件"}));

// Stock-out has no reason mode, so its title is empty.
TEST(MovementTreeTitles, RootTextsByMode) {
    EXPECT_EQ(MovementTreeTitle(kOut, BySlip), "按出库单号组织查询");
    EXPECT_EQ(MovementTreeTitle(kOut, ByPerson), "按领取人员组织查询");
    EXPECT_EQ(MovementTreeTitle(kOut, ByReason), "");
    EXPECT_EQ(MovementTreeTitle(kOff, ByDepartment), "按报损部门组织查询");
    EXPECT_EQ(MovementTreeTitle(kOff, ByReason), "按报损原因组织查询");
}

// --- What the print sheets say

struct ConditionCase {
    const char* what;
    MovementKind kind;
    int mode;
    MovementTreeNode node;
    SlipSheetCondition expected;
};

class SheetConditionTest : public ::testing::TestWithParam<ConditionCase> {};

TEST_P(SheetConditionTest, LabelAndValueComeFromTheTreeItem) {
    const ConditionCase& c = GetParam();
    EXPECT_EQ(SheetConditionFromNode(c.kind, c.mode, c.node), c.expected) << c.what;
}

// A leaf gives period, label and value. Month and year nodes give only the period. The root and
// level 0 give nothing.
INSTANTIATE_TEST_SUITE_P(
    Conditions, SheetConditionTest,
    ::testing::Values(
        ConditionCase{"document",
                      kOut,
                      BySlip,
                      Node(4, 2016, 5, "[出]20160507-001"),
                      {"2016年5月", "出库单号:", "[出]20160507-001"}},
        ConditionCase{
            "department", kOut, ByDepartment, Node(4, 2016, 5, "检验科"), {"2016年5月", "领取部门:", "检验科"}},
        ConditionCase{"reason", kOff, ByReason, Node(4, 2016, 5, "试剂过期"), {"2016年5月", "报损原因:", "试剂过期"}},
        ConditionCase{"write-off person", kOff, ByPerson, Node(4, 2016, 5, "李四"), {"2016年5月", "报损人员:", "李四"}},
        ConditionCase{"month", kOut, ByPerson, Node(3, 2016, 5), {"2016年5月", "", ""}},
        ConditionCase{"year", kOff, BySlip, Node(2, 2016), {"2016年", "", ""}},
        ConditionCase{"root", kOut, BySlip, Node(1), {"", "", ""}},
        ConditionCase{"no item", kOut, BySlip, Node(0), {"", "", ""}}));

// The panel closed: period and document from the boxes, the label only from a leaf of the
// tree, as the closed panel's mode (by documents) names it.
TEST(SlipSheetContent, BoxesGiveTheDocumentTheTreeItsLabel) {
    const struct {
        const char* what;
        MovementKind kind;
        MovementTreeNode treeItem;
        const char* label;
    } cases[] = {
        {"tree never used", kOut, Node(0), ""},
        {"write-off, tree never used", kOff, Node(0), ""},
        {"root", kOut, Node(1), ""},
        {"month", kOut, Node(3, 2016, 5), ""},
        {"document leaf", kOut, Node(4, 2016, 5, "[出]20160507-001"), "出库单号:"},
        {"write-off document leaf", kOff, Node(4, 2016, 5, "[报]20160507-001"), "报损单号:"},
    };
    // Period and document come from the boxes, the 2016-05-07 date and the -002 document, whatever
    // the tree item is. Only a document leaf adds a label, and that label follows the kind, not
    // the leaf's text.
    for (const auto& c : cases)
        EXPECT_EQ(SheetConditionFromBoxes(c.kind, "[出]20160507-002", QDate(2016, 5, 7), c.treeItem, BySlip),
                  (SlipSheetCondition{"2016年5月7日", c.label, "[出]20160507-002"}))
            << c.what;
}

// Builds a grid: a title row from the kind's layout, then one row per amount with cells c0, c1 and
// so on, and the amount written into the Amount column.
QList<QStringList> MovementGrid(MovementKind kind, const QStringList& amounts) {
    const MovementGridColumns& layout = MovementGridLayout(kind);
    QList<QStringList> rows{layout.titles};
    for (int i = 0; i < amounts.size(); ++i) {
        QStringList row;
        for (int c = 0; c < layout.titles.size(); ++c) row << QStringLiteral("c%1").arg(c);
        row[MovementCol::Amount] = amounts[i];
        rows << row;
    }
    return rows;
}

TEST(SlipSheetContent, MovementSheetsCopyTheirColumnsAndFootTheAmounts) {
    const SheetContext context{"市人民医院", "张三", QDate(2026, 12, 14)};
    const SlipSheetCondition condition{"2016年5月", "领取部门:", "检验科"};
    const SlipSheetContent out = MovementSlipSheet(kOut, MovementGrid(kOut, {"12.34", "1222.50"}), condition, context);
    EXPECT_EQ(out.title, "市人民医院试剂出库报表");
    ASSERT_EQ(out.table.size(), 3);
    // The sheet takes grid columns 0–10 and 12. That is twelve columns; column 11 and the document
    // and id columns are dropped, so a row's last cell is c12.
    EXPECT_EQ(out.table[0], (QStringList{"序号", "出库日期", "试剂名称", "试剂规格", "试剂批号", "认领部门", "领取人员",
                                         "数量", "单价", "单位", "金额", "试剂组别"}));
    EXPECT_EQ(out.table[1].last(), "c12");
    EXPECT_EQ(out.columnWidths.size(), 12);
    // One condition row of cells spanning sheet columns: the period label over 1–2 and its value
    // over 3–4, the condition label at 5 and its value over 6–7, and the total label at 9 with its
    // value over 10–12.
    EXPECT_EQ(out.conditionRows, (QList<QList<SheetConditionCell>>{{{1, 2, "出库时间:", true},
                                                                    {3, 4, "2016年5月", false},
                                                                    {5, 5, "领取部门:", true},
                                                                    {6, 7, "检验科", false},
                                                                    {9, 9, "金额:", true},
                                                                    {10, 12, "￥1,234.84", false}}}));
    EXPECT_EQ(out.footer, "领导审批：              制表：张三            经办人：            打印时间：2026年12月14日");

    // With an empty condition the write-off sheet still shows the period label and the total, 3 ×
    // 0.01 = ￥0.03, and its last column is the reason.
    const SlipSheetContent off = MovementSlipSheet(kOff, MovementGrid(kOff, {"0.01", "0.01", "0.01"}), {}, context);
    EXPECT_EQ(off.title, "市人民医院试剂报损报表");
    EXPECT_EQ(off.table[0].last(), "报损原因");
    EXPECT_EQ(off.table[0].size(), 12);
    EXPECT_EQ(off.conditionRows[0][0].text, "报损时间:");
    EXPECT_EQ(off.conditionRows[0].last().text, "￥0.03");
    // The write-off footer spaces its fields differently from the stock-out footer.
    EXPECT_TRUE(off.footer.contains("            经办人：          打印时间：2026年12月14日"));
}

TEST(SlipSheetContent, StockInSheetNamesWhatItsLinesShare) {
    // A 20-cell stock-in grid row holding only the cells the sheet reads: date at 1, amount at 10,
    // supplier at 14, slip at 16 and invoice at 17.
    auto row = [](const QString& date, const QString& slip, const QString& supplier, const QString& amount) {
        QStringList cells(20);
        cells[1] = date;
        cells[10] = amount;
        cells[14] = supplier;
        cells[16] = slip;
        cells[17] = "NO:77";
        return cells;
    };
    QStringList titles(20);
    titles[0] = "序号";
    titles[11] = "存放地点";
    const SheetContext context{"", "张三", QDate(2026, 12, 14)};
    // Two lines share date, document, supplier and invoice, so the conditions name each shared
    // value and the total 12.34 + 0.66 = ￥13.00.
    const SlipSheetContent one =
        StockInSlipSheet({titles, row("2026年5月14日", "[入]20260514-001", "瑞祥医疗器械", "12.34"),
                          row("2026年5月14日", "[入]20260514-001", "瑞祥医疗器械", "0.66")},
                         context);
    // With an empty hospital name the title starts at 试剂入库报表.
    EXPECT_EQ(one.title, "试剂入库报表");
    EXPECT_EQ(one.table[0].size(), 12);
    EXPECT_EQ(one.table[0].last(), "存放地点");
    ASSERT_EQ(one.conditionRows.size(), 2);
    EXPECT_EQ(one.conditionRows[0][1].text, "2026年5月14日");
    EXPECT_EQ(one.conditionRows[0][3].text, "[入]20260514-001");
    EXPECT_EQ(one.conditionRows[0][5].text, "￥13.00");
    EXPECT_EQ(one.conditionRows[1][1].text, "瑞祥医疗器械");
    EXPECT_EQ(one.conditionRows[1][3].text, "NO:77");
    EXPECT_TRUE(one.footer.contains("制表：张三"));

    const SlipSheetContent month =
        StockInSlipSheet({titles, row("2026年5月2日", "[入]20260502-001", "瑞祥医疗器械", "1.00"),
                          row("2026年5月14日", "[入]20260514-001", "康泰医药", "1.00")},
                         context);
    // Different dates become a range from the first to the last; the document and supplier differ,
    // so their cells stay empty.
    EXPECT_EQ(month.conditionRows[0][1].text, "2026年5月2日至2026年5月14日");
    EXPECT_EQ(month.conditionRows[0][3].text, "");
    EXPECT_EQ(month.conditionRows[1][1].text, "");
}

struct CheckCase {
    MovementKind kind;
    int refusedPosition;  // 0: every right granted
    int gridRows;
    const char* message;  // empty: the print goes ahead
    int flags;
};

class SlipPrintCheckTest : public ::testing::TestWithParam<CheckCase> {};

TEST_P(SlipPrintCheckTest, RightThenRows) {
    const CheckCase& c = GetParam();
    // Starts from all 33 rights and clears the one at the 1-based refusedPosition.
    QString rights(33, '1');
    if (c.refusedPosition > 0) rights[c.refusedPosition - 1] = '0';
    const SlipPrintCheck check = CheckSlipPrint(c.kind, rights, "张三", c.gridRows);
    EXPECT_EQ(check.ok, QString::fromUtf8(c.message).isEmpty());
    EXPECT_EQ(check.message, QString::fromUtf8(c.message));
    if (!check.ok) {
        EXPECT_EQ(check.flags, c.flags);
        EXPECT_EQ(check.title, kTipTitle);
    }
}

// Position 24 refuses stock-out prints, 25 write-off and 23 stock-in, and clearing another kind's
// position changes nothing. A refused right is reported before the row count. A grid of one row
// has nothing to print, and two rows pass.
INSTANTIATE_TEST_SUITE_P(
    Checks, SlipPrintCheckTest,
    ::testing::Values(
        CheckCase{kOut, 24, 5, "用户〖张三〗目前没有打印出库单的权限，如果要使用本功能请与管理员联系！", 64},
        CheckCase{kOff, 25, 1, "用户〖张三〗目前没有打印报损单的权限，如果要使用本功能请与管理员联系！", 64},
        CheckCase{MovementKind::StockIn, 23, 5,
                  "用户〖张三〗目前没有打印入库单的权限，如果要使用本功能请与管理员联系！", 64},
        CheckCase{kOut, 25, 5, "", 0}, CheckCase{kOut, 0, 1, "目前还没有可打印的试剂出库信息！", 48},
        CheckCase{kOff, 24, 1, "目前还没有可打印的试剂报损信息！", 48},
        CheckCase{MovementKind::StockIn, 0, 1, "目前还没有可打印的试剂入库信息！", 48}, CheckCase{kOff, 0, 2, "", 0}));

TEST_F(MovementDocumentsTest, PrintLogRowsNameTheKind) {
    // No user is passed to WriteSlipPrintLog, and the log rows carry the name set in the global
    // CurrentUserName.
    CurrentUserName = "张三";
    ASSERT_TRUE(WriteSlipPrintLog(*db_, kOut));
    ASSERT_TRUE(WriteSlipPrintLog(*db_, kOff));
    ASSERT_TRUE(WriteSlipPrintLog(*db_, MovementKind::StockIn));
    // ORDER BY rowid lists the log rows in the order they were written.
    Recordset rs = db_->query("SELECT 操作类别, 操作事项, 用户名 FROM 用户操作信息 ORDER BY rowid");
    QStringList rows;
    for (rs.moveFirst(); !rs.atEnd(); rs.moveNext()) rows << rs.text(1) + "/" + rs.text(2) + "/" + rs.text(3);
    EXPECT_EQ(rows,
              (QStringList{"试剂出库/打印出库报表/张三", "试剂报损/打印报损报表/张三", "试剂入库/打印入库报表/张三"}));
}

}  // namespace
