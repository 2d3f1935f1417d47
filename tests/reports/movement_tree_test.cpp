/*
 * Checks the movement tree: the groupings and column layout of each kind, the years, months and
 * grouping values that form its levels, and the rows and caption a chosen node lists. List picks a
 * node by level: 1 is the root, 2 a year, 3 a month, and 4 a text with its value under a month.
 * The database is filled afresh by the fixture for each test, as in the query tests. A node whose
 * reads fail must fall back to its kind's prompt caption.
 */
#include <gtest/gtest.h>

#include "movement_fixture.h"
#include "reports/movement_tree.h"
#include "support/broken_reads.h"
#include "support/temp_program.h"

using namespace reports_test;

namespace {

class MovementTreeTest : public ::testing::Test {
protected:
    void SetUp() override {
        db_ = program_.open();
        f_ = FillMovementFixture(*db_);
    }
    // Month 0 and empty text are used for the levels that take no month or value.
    MovementTreeList List(MovementKind kind, int grouping, int level, int year, int month = 0,
                          const QString& text = QString(), qint64 value = 0) {
        return ListMovementTreeNode(*db_, kind, grouping, {level, year, month, text}, value);
    }

    TempProgram program_;
    std::unique_ptr<Database> db_;
    MovementFixture f_;
};

struct GroupingCase {
    MovementKind kind;
    int grouping;
    QString item;
    QString root;
    int columns;
};

class MovementGroupingTest : public MovementTreeTest, public ::testing::WithParamInterface<GroupingCase> {};

TEST_P(MovementGroupingTest, NamesItsGroupingAndLayout) {
    const GroupingCase& c = GetParam();
    // Groupings are indexed from 0, and each layout has as many default widths as column titles.
    EXPECT_EQ(MovementTreeGroupings(c.kind).at(c.grouping), c.item);
    EXPECT_EQ(MovementTreeRootCaption(c.kind, c.grouping), c.root);
    EXPECT_EQ(MovementTreeLayoutOf(c.kind).titles.size(), c.columns);
    EXPECT_EQ(MovementTreeLayoutOf(c.kind).defaultWidths.split(',').size(), c.columns);
}

INSTANTIATE_TEST_SUITE_P(
    Groupings, MovementGroupingTest,
    ::testing::Values(GroupingCase{MovementKind::StockIn, 2, "按发票号码", "按发票号组织查询", 20},
                      GroupingCase{MovementKind::StockOut, 1, "按领取部门", "按领取部门组织查询", 16},
                      GroupingCase{MovementKind::WriteOff, 3, "按报损原因", "按报损原因组织查询", 17}));

TEST_F(MovementTreeTest, YearsMonthsAndValuesCrossTheTurnOfTheYear) {
    EXPECT_EQ(MovementTreeYears(*db_, MovementKind::StockIn), QList<int>({2025, 2026}));
    EXPECT_EQ(MovementTreeYears(*db_, MovementKind::WriteOff), QList<int>({2024}));
    EXPECT_EQ(MovementTreeMonths(*db_, MovementKind::StockIn, 2025), QList<int>({12}));
    EXPECT_EQ(MovementTreeMonths(*db_, MovementKind::StockOut, 2026), QList<int>({1}));

    // Grouping 1 of stock-ins gives suppliers with their ids. Their order is not part of the rule,
    // so the names are sorted before comparing.
    const QList<FilterItem> suppliers = MovementTreeValues(*db_, MovementKind::StockIn, 1, 2025, 12);
    ASSERT_EQ(suppliers.size(), 2);
    QStringList names;
    for (const FilterItem& s : suppliers) {
        names.append(s.text);
        EXPECT_EQ(s.value, s.text == "瑞祥" ? f_.supplierA : f_.supplierB);
    }
    names.sort();
    EXPECT_EQ(names, QStringList({"康泰", "瑞祥"}));
    // Grouping 2 of stock-outs gives the people who took the reagents.
    const QList<FilterItem> people = MovementTreeValues(*db_, MovementKind::StockOut, 2, 2025, 12);
    ASSERT_EQ(people.size(), 1);
    EXPECT_EQ(people[0].text, "李四");
}

TEST_F(MovementTreeTest, NodeListsAndCaptionsFootTheShownAmounts) {
    // December 2025 holds two stock-ins: 2,469.00 + 0.38 = 2,469.38. The tree's amount sits in
    // cell 10, one further along than in the query's lines.
    MovementTreeList december = List(MovementKind::StockIn, 0, 3, 2025, 12);
    ASSERT_EQ(december.rows.size(), 2);
    EXPECT_EQ(december.rows[1][10], "0.38");
    EXPECT_EQ(december.caption, "2025年12月共有2条试剂入库信息,金额总计：￥2,469.38");

    const MovementTreeList supplier = List(MovementKind::StockIn, 1, 4, 2025, 12, "康泰", f_.supplierB);
    EXPECT_EQ(supplier.caption, "2025年12月供应商〖康泰〗共有1条试剂信息,金额总计：￥0.38");

    EXPECT_EQ(List(MovementKind::StockOut, 0, 2, 2026).caption, "2026年共有1条试剂出库信息,金额总计：￥1,234.50");
    // A root node lists nothing, and its caption asks for a choice with a leading space.
    const MovementTreeList root = List(MovementKind::WriteOff, 0, 1, 0);
    EXPECT_TRUE(root.rows.isEmpty());
    EXPECT_EQ(root.caption, " 请选择报损查询条件");
}

// A node whose lines cannot all be read lists none, counts nothing and asks for a choice again.
TEST_F(MovementTreeTest, AReadThatStopsEarlyListsNothingButItsFailure) {
    // Reads of the movement with quantity 3 fail, so each kind's node below stops partway.
    BreakReadsOf(*db_, "试剂变动", "数量 = 3");
    const std::pair<MovementKind, const char*> cases[] = {{MovementKind::StockIn, " 请选择入库查询条件"},
                                                          {MovementKind::StockOut, " 请选择出库查询条件"}};
    for (const auto& [kind, caption] : cases) {
        const MovementTreeList list = List(kind, 0, 4, 2025, 12, "D1");
        EXPECT_TRUE(list.rows.isEmpty()) << caption;
        EXPECT_EQ(list.caption, QString::fromUtf8(caption));
        EXPECT_TRUE(list.failure.startsWith("数据读取失败，请重新查询！\n原因：")) << caption;
    }
}

TEST_F(MovementTreeTest, DocumentListsTheWholeDocumentOfItsOwnKind) {
    // Every movement of the fixture bears document number D1, in three kinds and three years.
    const MovementTreeList out = List(MovementKind::StockOut, 0, 4, 2026, 1, "D1");
    ASSERT_EQ(out.rows.size(), 2);
    EXPECT_EQ(out.rows[0][1], "2025年12月31日");
    EXPECT_EQ(out.caption, "2026年1月出库单号为〖D1〗共有2条试剂信息,金额总计：￥1,234.63");
    EXPECT_EQ(List(MovementKind::StockIn, 0, 4, 2026, 1, "D1").rows.size(), 4);
}

}  // namespace
