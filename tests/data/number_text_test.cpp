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
                    TextCase{-0.375, "-0.38", "-0.375"}, TextCase{2.675, "2.67", "2.675"},
                    TextCase{100, "100.00", "100"}, TextCase{1e15, "1,000,000,000,000,000.00", "1e+15"},
                    TextCase{0.1, "0.10", "0.1"}));

// A total sums the amounts as their two-decimal cells show them, so each must round as the
// cell's text does: the binary value below or above a half, an exact half away from zero.
TEST(AmountAsShownTest, RoundsAsTheTwoDecimalTextAndFoots) {
    const double amounts[] = {7 * 1.005, 100 * 2.675, 2.675,    0.125,        -0.125, -7 * 1.005,
                              3 * 0.333, 0.5 * 0.01,  1731.135, 1e9 * 999.99, 0.0,    12345.6789};
    QList<double> all;
    double footed = 0;
    for (double amount : amounts) {
        EXPECT_EQ(QString::number(AmountAsShown(amount), 'f', 2), QString::number(amount, 'f', 2)) << amount;
        all.append(amount);
        footed += QString::number(amount, 'f', 2).toDouble();
    }
    EXPECT_EQ(MoneyText(SumAsShown(all)), MoneyText(footed));
    EXPECT_DOUBLE_EQ(SumAsShown({0.01, 0.01, 0.01}), 0.03);  // whole cents: no binary fraction creeps in
    EXPECT_DOUBLE_EQ(SumAsShown({}), 0);
}

}  // namespace
