/*
 * Checks IsFigureText, which decides whether a cell text is a figure, against texts that must
 * count as figures and texts that must not.
 */
#include <gtest/gtest.h>

#include <QString>

#include "data/figure_text.h"

namespace {

// A text and whether IsFigureText must call it a figure.
struct FigureCase {
    const char* text;
    bool figure;
};

class FigureTextTest : public testing::TestWithParam<FigureCase> {};

// Screens widen their columns for figures only: a name must not pass for one, nor a
// figure be taken for a name and cut.
TEST_P(FigureTextTest, TellsFiguresFromNames) {
    EXPECT_EQ(IsFigureText(QString::fromUtf8(GetParam().text)), GetParam().figure) << GetParam().text;
}

// Figures include amounts with a currency sign and separators, percentages, dates and times, codes
// with a short prefix and a long run of digits, and full-width digits. Names with embedded digits,
// quantities with units, letter-only codes, a prefix alone and empty text are not figures.
INSTANTIATE_TEST_SUITE_P(
    Texts, FigureTextTest,
    testing::Values(FigureCase{"1420.00", true}, FigureCase{"￥1,420.00", true}, FigureCase{"-3", true},
                    FigureCase{"12.5%", true}, FigureCase{"2026年12月14日", true},
                    FigureCase{"2016-05-07 08:03:09", true}, FigureCase{"2026年12月14日8时3分9秒", true},
                    FigureCase{"[出]20261201-001", true}, FigureCase{"NO:37374988", true}, FigureCase{"D2511661", true},
                    FigureCase{"AB12C3", true}, FigureCase{"6936398007199", true},
                    FigureCase{"国械注准20183403069", true}, FigureCase{"国食药监械(准)字2014第3400123号", true},
                    FigureCase{"〔157〕", true}, FigureCase{"５０", true},
                    FigureCase{"维生素B12检测试剂盒(磁微粒化学发光法)", false}, FigureCase{"冷藏柜2号(2-8℃)", false},
                    FigureCase{"24人份", false}, FigureCase{"TLKY153JCSJH", false}, FigureCase{"HbA1c", false},
                    FigureCase{"R1:2×60ml R2:1×30ml", false}, FigureCase{"出血时间", false},
                    FigureCase{"管理员", false}, FigureCase{"NO:", false}, FigureCase{"", false},
                    FigureCase{"第12345号", false}));

}  // namespace
