#include <gtest/gtest.h>

#include "data/number_text.h"

namespace {

struct TextCase {
    double value;
    const char* money;
    const char* number;
};

class NumberTextTest : public testing::TestWithParam<TextCase> {};

// Long lists write these texts once per line, so they are made without the locale's
// formatter; they must read exactly as the locale would write them.
TEST_P(NumberTextTest, WritesAsTheLocaleWould) {
    EXPECT_EQ(MoneyText(GetParam().value), QString::fromUtf8(GetParam().money));
    EXPECT_EQ(NumberText(GetParam().value), QString::fromUtf8(GetParam().number));
}

INSTANTIATE_TEST_SUITE_P(
    Values, NumberTextTest,
    testing::Values(TextCase{0, "0.00", "0"}, TextCase{-0.0, "0.00", "0"}, TextCase{1234.5, "1,234.50", "1234.5"},
                    TextCase{-1234567.891, "-1,234,567.89", "-1234567.891"}, TextCase{999.995, "1,000.00", "999.995"},
                    TextCase{123456789.125, "123,456,789.13", "123456789.125"},  // an exact tie rounds away
                    TextCase{-0.375, "-0.38", "-0.375"}, TextCase{2.675, "2.68", "2.675"},
                    TextCase{100, "100.00", "100"}, TextCase{1e15, "1,000,000,000,000,000.00", "1e+15"},
                    TextCase{0.1, "0.10", "0.1"}));

struct ResidueCase {
    double value;
    const char* number;
    const char* single;
};

class QuantityResidueTest : public testing::TestWithParam<ResidueCase> {};

// What sums and differences of stored quantities leave behind near zero is no quantity: a
// balance of 8.1e-12 read as "8.…" in a narrow column, or printed as "6." over "8923696",
// passes for eight or six. Within 1e-7 of zero it shows as 0; beyond that the figure as it is.
TEST_P(QuantityResidueTest, ShowsAResidueNearZeroAsZero) {
    EXPECT_EQ(NumberText(GetParam().value), QString::fromUtf8(GetParam().number)) << GetParam().value;
    EXPECT_EQ(SingleNumberText(GetParam().value), QString::fromUtf8(GetParam().single)) << GetParam().value;
}

INSTANTIATE_TEST_SUITE_P(Values, QuantityResidueTest,
                         testing::Values(ResidueCase{8.128608897096e-12, "0", "0"},
                                         ResidueCase{6.8923696e-13, "0", "0"},
                                         ResidueCase{-3.5527136788005e-15, "0", "0"}, ResidueCase{9.9e-8, "0", "0"},
                                         ResidueCase{-9.9e-8, "0", "0"}, ResidueCase{2e-7, "2e-07", "2e-07"},
                                         ResidueCase{0.001, "0.001", "0.001"}, ResidueCase{-0.25, "-0.25", "-0.25"},
                                         ResidueCase{12.5, "12.5", "12.5"},
                                         ResidueCase{1234567.891, "1234567.891", "1.23457e+06"}));

struct RoundingCase {
    double value;
    int decimals;
    const char* shown;
};

class RoundHalfAwayTest : public testing::TestWithParam<RoundingCase> {};

// A tie goes away from zero on the figure the value stands for, whatever side of it the
// binary value lies on; every text of an amount shows that rounding.
TEST_P(RoundHalfAwayTest, DecidesOnTheDecimalFigure) {
    const RoundingCase c = GetParam();
    EXPECT_EQ(NumberText(RoundHalfAway(c.value, c.decimals)), QString::fromUtf8(c.shown)) << c.value;
    if (c.decimals != 2) return;
    EXPECT_EQ(NumberText(AmountAsShown(c.value)), QString::fromUtf8(c.shown));
    EXPECT_EQ(TwoDecimalText(c.value).toDouble(), AmountAsShown(c.value));
    EXPECT_EQ(MoneyText(c.value).remove(u',').toDouble(), AmountAsShown(c.value));
    EXPECT_EQ(FenAsShown(c.value), AmountAsShown(c.value) * 100);
}

INSTANTIATE_TEST_SUITE_P(Values, RoundHalfAwayTest,
                         testing::Values(RoundingCase{15.5 * 190.17, 2, "2947.64"},  // a hair below 2947.635
                                         RoundingCase{655306.225, 2, "655306.23"}, RoundingCase{443.065, 2, "443.07"},
                                         RoundingCase{886.13 / 2, 2, "443.07"}, RoundingCase{2.675, 2, "2.68"},
                                         RoundingCase{1.005, 2, "1.01"}, RoundingCase{7 * 1.005, 2, "7.04"},
                                         RoundingCase{3 * 0.333, 2, "1"}, RoundingCase{-2.675, 2, "-2.68"},
                                         RoundingCase{-15.5 * 190.17, 2, "-2947.64"}, RoundingCase{0.005, 2, "0.01"},
                                         RoundingCase{1731.135, 2, "1731.14"}, RoundingCase{1.00499999999999, 2, "1"},
                                         RoundingCase{2947.63499999, 2, "2947.63"}, RoundingCase{-0.004, 2, "0"},
                                         RoundingCase{1e9 * 999.99, 2, "999990000000"}, RoundingCase{0.15, 1, "0.2"},
                                         RoundingCase{2.5, 0, "3"}, RoundingCase{-2.5, 0, "-3"},
                                         RoundingCase{2.4999, 0, "2"}));

// A total adds the amounts as their cells show them, in whole fen, so that the column foots.
TEST(SumAsShownTest, AddsTheAmountsAsShown) {
    const QList<double> amounts = {15.5 * 190.17, 655306.225, 443.065, 2.675, 3 * 0.333, -7 * 1.005, 12345.6789};
    double footed = 0;
    for (double amount : amounts) footed += TwoDecimalText(amount).toDouble();
    EXPECT_EQ(MoneyText(SumAsShown(amounts)), MoneyText(footed));
    EXPECT_EQ(MoneyText(SumAsShown(amounts)), "671,039.26");
    EXPECT_DOUBLE_EQ(SumAsShown({0.01, 0.01, 0.01}), 0.03);  // whole fen: no binary fraction creeps in
    EXPECT_DOUBLE_EQ(SumAsShown({}), 0);
}

}  // namespace
