#include "data/capital_figures.h"

#include <cmath>

namespace {

const QString kDigits = QStringLiteral("零壹贰叁肆伍陆柒捌玖");
const QString kPlaceUnits[] = {QString(), QStringLiteral("拾"), QStringLiteral("佰"), QStringLiteral("仟")};

// The unit that closes the group of four digits ending at `place` (counted from the yuan digit).
QString GroupUnit(int place) {
    if (place == 8) return QStringLiteral("亿");
    if (place == 4 || place == 12) return QStringLiteral("万");
    return {};
}

// Appends one digit with its unit; zeros met before it become a single 零 in front of it.
void AppendDigit(QString& out, int digit, const QString& unit, bool& zeroPending) {
    if (digit == 0) {
        zeroPending = true;
        return;
    }
    if (zeroPending && !out.isEmpty()) out += kDigits[0];
    zeroPending = false;
    out += kDigits[digit] + unit;
}

}  // namespace

QString ChineseCapitalAmount(double amount) {
    const double fenValue = std::abs(amount) * 100.0;
    if (!std::isfinite(fenValue) || std::round(fenValue) >= 1e15) return QStringLiteral("溢出");
    const qint64 fen = std::llround(fenValue);
    if (fen == 0) return kDigits.left(1);

    QString out;
    bool zeroPending = false;
    const QString yuan = QString::number(fen / 100);
    if (fen / 100 > 0) {
        bool groupHasDigit = false;
        for (int i = 0; i < yuan.size(); ++i) {
            const int place = int(yuan.size()) - 1 - i;
            const int digit = yuan[i].digitValue();
            groupHasDigit = groupHasDigit || digit != 0;
            AppendDigit(out, digit, kPlaceUnits[place % 4], zeroPending);
            if (place % 4 == 0 && place > 0) {
                // 亿 also stands when only the 万亿 group above it holds digits.
                if (groupHasDigit || (place == 8 && yuan.size() > 9)) {
                    out += GroupUnit(place);
                    zeroPending = false;
                }
                groupHasDigit = false;
            }
        }
        out += QStringLiteral("元");
        zeroPending = false;
    }
    AppendDigit(out, int(fen / 10 % 10), QStringLiteral("角"), zeroPending);
    AppendDigit(out, int(fen % 10), QStringLiteral("分"), zeroPending);
    if (fen % 10 == 0) out += QStringLiteral("整");
    if (amount < 0) out.prepend(QStringLiteral("负"));
    return out;
}
