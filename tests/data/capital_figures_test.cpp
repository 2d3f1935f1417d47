/*
 * Runs FormatAmountInCapitals over a table of amounts and compares each result with the expected
 * capital-figure text, one parameterized case per amount.
 */
#include <gtest/gtest.h>

#include "data/capital_figures.h"

namespace {

// One case holds the amount passed in and its expected text as UTF-8 bytes, which become a QString
// only at comparison.
struct CapitalCase {
    double amount;
    const char* expected;
};

class CapitalFiguresTest : public testing::TestWithParam<CapitalCase> {};

TEST_P(CapitalFiguresTest, WritesTheAmount) {
    EXPECT_EQ(FormatAmountInCapitals(GetParam().amount), QString::fromUtf8(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Amounts, CapitalFiguresTest,
    testing::Values(CapitalCase{0, "零"}, CapitalCase{0.004, "零"}, CapitalCase{1234.5, "壹仟贰佰叁拾肆元伍角整"},
                    CapitalCase{1234, "壹仟贰佰叁拾肆元整"}, CapitalCase{1234.05, "壹仟贰佰叁拾肆元零伍分"},
                    CapitalCase{1230.56, "壹仟贰佰叁拾元零伍角陆分"}, CapitalCase{1001, "壹仟零壹元整"},
                    CapitalCase{10.5, "壹拾元零伍角整"}, CapitalCase{1005, "壹仟零伍元整"}, CapitalCase{0.5, "伍角整"},
                    CapitalCase{0.005, "壹分"}, CapitalCase{0.05, "伍分"}, CapitalCase{0.999, "壹元整"},
                    // a hair below 655306.225, as a sum can be: the fen as the figure reads
                    CapitalCase{655306.2249999999, "陆拾伍万伍仟叁佰零陆元贰角叁分"}, CapitalCase{100000, "壹拾万元整"},
                    CapitalCase{105000, "壹拾万零伍仟元整"}, CapitalCase{100500, "壹拾万零伍佰元整"},
                    CapitalCase{100010000, "壹亿零壹万元整"}, CapitalCase{100000001, "壹亿零壹元整"},
                    CapitalCase{1e12, "壹万亿元整"}, CapitalCase{-12.3, "负壹拾贰元叁角整"},
                    CapitalCase{9999999999999.99,
                                "玖万玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万"
                                "玖仟玖佰玖拾玖元玖角玖分"},
                    CapitalCase{1e13, "溢出"}, CapitalCase{-1e13, "溢出"}));

}  // namespace
