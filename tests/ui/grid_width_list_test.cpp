/*
 * Checks how a stored comma-separated column-width list is parsed against a grid's column count
 * and its defaults, and how widths are joined back into that text.
 */
#include <gtest/gtest.h>

#include "ui/grid_width_list.h"

namespace {

struct WidthCase {
    const char* name;
    const char* stored;
    int columns;
    const char* defaults;
    QList<int> expected;
};

// A stored list counts only with exactly as many parts as columns, each a non-negative whole
// number; otherwise all the defaults are used, even when they list more widths than columns. A bad
// default part becomes 0, which hides that column, and no defaults give an empty list.
const WidthCase kCases[] = {
    {"absent key", "", 6, "20,60,60,100,120,0", {20, 60, 60, 100, 120, 0}},
    {"matching list", "20,60,90,100,120,0", 6, "20,60,60,100,120,0", {20, 60, 90, 100, 120, 0}},
    {"too few parts", "20,60,90,100,120", 6, "20,60,60,100,120,0", {20, 60, 60, 100, 120, 0}},
    {"too many parts", "20,60,90,100,120,0,7", 6, "20,60,60,100,120,0", {20, 60, 60, 100, 120, 0}},
    {"not a number", "20,60,abc,100,120,0", 6, "20,60,60,100,120,0", {20, 60, 60, 100, 120, 0}},
    {"empty part", "20,60,,100,120,0", 6, "20,60,60,100,120,0", {20, 60, 60, 100, 120, 0}},
    {"fraction", "20,60,90.5,100,120,0", 6, "20,60,60,100,120,0", {20, 60, 60, 100, 120, 0}},
    {"negative", "20,-60,90,100,120,0", 6, "20,60,60,100,120,0", {20, 60, 60, 100, 120, 0}},
    {"one column, empty", "", 1, "75", {75}},
    {"one column, stored", "40", 1, "75", {40}},
    {"defaults longer than the grid", "", 2, "10,20,30", {10, 20, 30}},
    {"bad default part hides", "", 3, "10,x,30", {10, 0, 30}},
    {"no defaults", "1,2", 3, "", {}},
};

}  // namespace

TEST(GridWidthList, StoredListOrDefaults) {
    for (const WidthCase& c : kCases) {
        EXPECT_EQ(ColumnWidthsFor(QString::fromUtf8(c.stored), c.columns, QString::fromUtf8(c.defaults)), c.expected)
            << c.name;
    }
}

TEST(GridWidthList, TextJoinsWithoutSpaces) {
    EXPECT_EQ(WidthListText({20, 60, 90, 100, 120, 0}), QString("20,60,90,100,120,0"));
    EXPECT_EQ(WidthListText({}), QString());
    const QList<int> widths{32, 0, 7};
    // Joined text parses back to the same widths.
    EXPECT_EQ(ColumnWidthsFor(WidthListText(widths), 3, "1,1,1"), widths);
}
