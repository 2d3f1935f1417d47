#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QStringView>
#include <array>

class QWidget;

// What an item view's cell or item takes beside its text when painted: a margin either side.
int ItemTextMargins(const QWidget* view);

// Widths of many short texts in one font, summed from the remembered advances of their
// characters, so that a list of a hundred thousand texts is measured without laying out
// each one. The sum leaves kerning out; callers lay out the widest text found to be exact.
class TextAdvances {
public:
    explicit TextAdvances(const QFont& font = QFont());
    void setFont(const QFont& font);
    qreal width(QStringView text);

private:
    QFontMetricsF metrics_;
    std::array<qreal, 128> ascii_{};  // negative: not measured yet
    // Other characters, the latest one of each low byte kept at hand before the hash.
    struct Recent {
        char16_t ch = 0;
        qreal advance = -1;
    };
    std::array<Recent, 256> recent_{};
    QHash<char16_t, qreal> others_;
};
