/*
 * Spells an amount in Chinese capital figures from its whole fen count, taking one decimal digit
 * per pass, lowest first, and prepending that digit with its unit so the text grows leftwards.
 * Loop flags record whether a zero is pending, whether 元 has been written, and whether the current
 * 万 or 亿 group has its group word.
 */
#include "data/capital_figures.h"

#include <cmath>
#include <cstdint>

#include "data/number_text.h"

namespace {

const QString kDigits = QStringLiteral("零壹贰叁肆伍陆柒捌玖");
// The positional unit of digit positions 3 to 14 (position 0 is the fen).
const QString kUnits = QStringLiteral("拾佰仟万拾佰仟亿拾佰仟万");
constexpr std::int64_t kLargestFen = 999999999999999;

// None holds until a non-zero digit is seen, so trailing zeros write no 零; Written keeps a run of
// zeros from writing more than one.
enum class Zero { None, AfterDigit, Written };

}  // namespace

QString FormatAmountInCapitals(double amount) {
    if (!std::isfinite(amount)) return QStringLiteral("溢出");
    if (amount < 0) {
        const QString positive = FormatAmountInCapitals(-amount);
        return positive == QStringLiteral("溢出") ? positive : QStringLiteral("负") + positive;
    }
    const double fen = FenAsShown(amount);
    if (fen > double(kLargestFen)) return QStringLiteral("溢出");
    std::int64_t n = static_cast<std::int64_t>(fen);
    if (n == 0) return QStringLiteral("零");

    QString text = n % 10 == 0 ? QStringLiteral("整") : QString();
    Zero zero = Zero::None;
    bool yuanWritten = false;
    bool sectionWritten = false;
    for (int i = 0; n > 0; ++i, n /= 10) {
        const int digit = int(n % 10);
        // Positions 6 and 10 open the 万 and 亿 groups.
        if (i == 6 || i == 10) sectionWritten = false;
        // For example, 1005.00 gives fen 100500, which builds 整, then 伍元, then 零 once for
        // positions 3 and 4, then 壹仟, reading 壹仟零伍元整.
        if (digit == 0) {
            if (zero == Zero::AfterDigit) {
                text.prepend(kDigits[0]);
                zero = Zero::Written;
            }
            continue;
        }
        zero = Zero::AfterDigit;
        if (i <= 1) {
            text.prepend(i == 0 ? QStringLiteral("分") : QStringLiteral("角"));
            text.prepend(kDigits[digit]);
            continue;
        }
        if (!yuanWritten) {
            text.prepend(QStringLiteral("元"));
            yuanWritten = true;
        }
        if (i >= 6 && !sectionWritten) {
            if (i >= 7 && i <= 9) text.prepend(QStringLiteral("万"));
            if (i >= 11) text.prepend(QStringLiteral("亿"));
            sectionWritten = true;
        }
        if (i > 2) text.prepend(kUnits[i - 3]);
        text.prepend(kDigits[digit]);
    }
    return text;
}
