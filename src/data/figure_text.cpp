#include "data/figure_text.h"

namespace {

// Document, registration and barcode numbers keep their words and are still figures.
constexpr int kLongDigitRun = 6;

// Decimal digits, ASCII or full-width, tested without the character tables (long lists ask this of every cell).
bool IsDigit(char16_t c) { return (c >= u'0' && c <= u'9') || (c >= 0xFF10 && c <= 0xFF19); }

// What may stand beside the digits of a plain figure.
bool IsFigureMark(char16_t c) {
    if (c >= 0x20 && c <= 0x7E) return true;      // Latin letters, signs, punctuation, blank
    if (c == 0x00A5 || c == 0x00B7) return true;  // ¥ ·
    if (c >= 0x3000 && c <= 0x303F) return true;  // CJK punctuation: 〔〕【】、。
    if (c >= 0xFF01 && c <= 0xFF0F) return true;  // full-width signs and punctuation
    if (c >= 0xFF1A && c <= 0xFF20) return true;  // ：；＜＝＞？＠
    if (c == 0xFFE5) return true;                 // ￥
    switch (c) {
        case u'年':
        case u'月':
        case u'日':
        case u'时':
        case u'分':
        case u'秒':
        case u'入':
        case u'出':
        case u'报':
            return true;
        default:
            return false;
    }
}

}  // namespace

bool IsFigureText(QStringView text) {
    int digits = 0, letters = 0, run = 0;
    qsizetype i = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (IsDigit(c)) {
            ++digits;
            if (++run >= kLongDigitRun) return true;
        } else if (IsFigureMark(c)) {
            run = 0;
            if ((c | 0x20) >= u'a' && (c | 0x20) <= u'z') ++letters;
        } else {
            break;
        }
    }
    // Batch and invoice numbers carry a few letters; pinyin codes and Latin names carry mostly letters.
    if (i == text.size()) return digits > 0 && digits >= letters;
    // A word beyond the figure marks: only a long run of digits still makes a figure.
    run = 0;
    for (++i; i < text.size(); ++i) {
        if (!IsDigit(text[i].unicode()))
            run = 0;
        else if (++run >= kLongDigitRun)
            return true;
    }
    return false;
}
