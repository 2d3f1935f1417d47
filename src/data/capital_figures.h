#pragma once

#include <QString>

// An amount of money in Chinese capital figures, as printed under a report's total after
// "人民币：". Rounded to the fen as every amount is shown (AmountAsShown); built from the
// fen digit leftwards: 分 and 角 after their digits, 元 once before the first non-zero digit
// from the yuan up, 拾佰仟 within a group and 万/亿 once per group; a zero after a non-zero
// digit reads 零 once; 整 closes an amount whose fen digit is 0. 0 gives "零"; more than
// fifteen digits of fen (or no finite number) gives "溢出". A negative amount (reports never
// print one) reads 负 first.
QString FormatAmountInCapitals(double amount);
