/*
 * Sums per-character advances cached three ways: an array indexed by ASCII code, a 256-slot array
 * holding the last other character seen for each low byte, and a hash behind it. setFont empties
 * all three, so no advance measured in the old font survives.
 */
#include "platform/text_advances.h"

#include <QStyle>
#include <QWidget>

TextAdvances::TextAdvances(const QFont& font) : metrics_(font) { ascii_.fill(-1); }

void TextAdvances::setFont(const QFont& font) {
    metrics_ = QFontMetricsF(font);
    ascii_.fill(-1);
    recent_.fill(Recent());
    others_.clear();
}

qreal TextAdvances::width(QStringView text) {
    qreal sum = 0;
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c < ascii_.size()) {
            if (ascii_[c] < 0) ascii_[c] = metrics_.horizontalAdvance(ch);
            sum += ascii_[c];
            continue;
        }
        // Characters sharing a low byte, such as U+4E00 and U+5100, evict each other from this
        // slot and fall back to the hash.
        Recent& recent = recent_[c & 0xFF];
        if (recent.ch != c || recent.advance < 0) {
            auto it = others_.constFind(c);
            if (it == others_.cend()) it = others_.insert(c, metrics_.horizontalAdvance(ch));
            recent = Recent{c, *it};
        }
        sum += recent.advance;
    }
    return sum;
}

int ItemTextMargins(const QWidget* view) {
    return 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
}
