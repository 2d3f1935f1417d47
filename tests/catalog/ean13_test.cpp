#include "catalog/ean13.h"

#include <gtest/gtest.h>

namespace {

struct CheckCase {
    const char* body;
    int check;
};

TEST(Ean13Test, CheckDigitOfBodies) {
    const CheckCase cases[] = {
        {"962516810000", 6},  // generated prefix with the smallest random number: sum 74
        {"962516899999", 0},  // and with the largest: sum 170 ends in 0
        {"400638133393", 1},  // published EAN-13 codes
        {"590123412345", 7}, {"978030640615", 7}, {"123456789012", 8}, {"000000000000", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(ComputeEan13CheckDigit(QString::fromLatin1(c.body)), c.check) << c.body;
}

TEST(Ean13Test, NonDigitsAndMissingPositionsCountZero) {
    const CheckCase cases[] = {
        {"9625168x0000", 9},  // as 962516800000: the x stands on an even (weight 3) position
        {"9625168 0000", 9},
        {"96251681000", 6},  // eleven digits: the twelfth counts 0
        {"1", 9},
        {"", 0},
        {"9625168100009999", 6},  // only the first twelve characters count
    };
    for (const auto& c : cases) EXPECT_EQ(ComputeEan13CheckDigit(QString::fromLatin1(c.body)), c.check) << c.body;

    // Full-width digits are not digits of a barcode.
    EXPECT_EQ(ComputeEan13CheckDigit(QStringLiteral("１00000000000")), 0);
    EXPECT_EQ(ComputeEan13CheckDigit(QStringLiteral("1000000000０0")), 9);
}

TEST(Ean13Test, ValidCodes) {
    struct Case {
        const char* code;
        bool valid;
    };
    const Case cases[] = {
        {"9625168100006", true},   {"9625168999990", true},
        {"4006381333931", true},   {"9625168100007", false},  // wrong check digit
        {"9625168100000", false},  {"962516810000", false},   // body without its check digit
        {"96251681000060", false}, {"962516810000x", false},  // a non-digit check character is not read as 0 here
        {"96251681x0006", false},  // nor a non-digit in the body, even though the digit matches it
        {" 9625168100006", false}, {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsValidEan13(QString::fromLatin1(c.code)), c.valid) << c.code;
}

}  // namespace
