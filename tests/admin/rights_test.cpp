/*
 * Checks how a user's rights string is read: positions are 1-based, and two test forms treat
 * missing or unexpected characters differently. It also checks the 33-entry table of positions,
 * the refusal text and the padding of short strings with '1'.
 */
#include <gtest/gtest.h>

#include "admin/rights.h"

TEST(Rights, TheTwoTestFormsAgreeOnFullStringsAndDifferOnMissingPositions) {
    // One '1' plus eighteen '1's makes 19 characters, so the '0' sits at index 19, which is
    // position 20.
    const QString full = "1" + QString(18, '1') + "0" + QString(13, '1');  // position 20 refused
    struct Case {
        QString rights;
        int position;
        RightTest test;
        bool granted;
    };
    // A missing position or a character that is neither digit splits the forms: RefusedOnZero
    // grants, RunsOnOne refuses. Position 0 is refused outright.
    const Case cases[] = {
        {full, 20, RightTest::RefusedOnZero, false}, {full, 20, RightTest::RunsOnOne, false},
        {full, 19, RightTest::RefusedOnZero, true},  {full, 19, RightTest::RunsOnOne, true},
        {"1111", 5, RightTest::RefusedOnZero, true},  // missing: only "0" refuses
        {"1111", 5, RightTest::RunsOnOne, false},     // missing: only "1" runs
        {"11x1", 3, RightTest::RefusedOnZero, true}, {"11x1", 3, RightTest::RunsOnOne, false},
        {"", 1, RightTest::RunsOnOne, false},        {full, 0, RightTest::RefusedOnZero, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RightGranted(c.rights, c.position, c.test), c.granted)
            << c.rights.toStdString() << " #" << c.position << " form " << int(c.test);
}

TEST(Rights, TableHasThirtyThreePositionsInOrder) {
    const QList<RightPosition>& table = RightsTable();
    ASSERT_EQ(table.size(), 33);
    for (int i = 0; i < table.size(); ++i) EXPECT_EQ(table[i].position, i + 1);
    EXPECT_EQ(table[19].box, "选择框_用户管理");
    EXPECT_EQ(table[19].test, RightTest::RefusedOnZero);
    EXPECT_EQ(table[7].test, RightTest::RunsOnOne);  // 试剂报损
    EXPECT_EQ(table[32].box, "选择框_打印条形码");
}

TEST(Rights, RefusalTextsAndPadding) {
    EXPECT_EQ(RightsRefusalText("张三", RightsRefusalEnding("用户管理")),
              "用户〖张三〗目前没有用户管理的权限，如果要使用本功能请与管理员联系！");
    // Short strings are padded with '1' up to 33 characters; an empty one becomes all '1's.
    EXPECT_EQ(PadRights(QString(30, '0')), QString(30, '0') + "111");
    EXPECT_EQ(PadRights(QString(33, '0')), QString(33, '0'));
    EXPECT_EQ(PadRights(""), QString(33, '1'));
}
