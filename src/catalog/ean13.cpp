/*
 * Computes and checks EAN-13 check digits, weighting body digits 1 and 3 alternately from the
 * left.
 */
#include "catalog/ean13.h"

namespace {

bool IsAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

}  // namespace

int ComputeEan13CheckDigit(const QString& body) {
    int sum = 0;
    const int count = qMin(int(body.size()), 12);
    for (int i = 0; i < count; ++i) {
        const QChar c = body.at(i);
        if (!IsAsciiDigit(c)) continue;
        const int digit = c.unicode() - '0';
        sum += (i % 2 == 0) ? digit : 3 * digit;  // i = 0 is b1, an odd position
    }
    // For example, the body 400638133393 gives a sum of 20 + 3 × 23 = 89, which ends in 9, so the
    // check digit is 1.
    const int last = sum % 10;
    return last == 0 ? 0 : 10 - last;
}

bool IsValidEan13(const QString& code) {
    if (code.size() != 13) return false;
    for (QChar c : code) {
        if (!IsAsciiDigit(c)) return false;
    }
    return code.at(12).unicode() - '0' == ComputeEan13CheckDigit(code.left(12));
}
