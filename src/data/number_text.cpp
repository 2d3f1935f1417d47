#include "data/number_text.h"

#include <QLocale>
#include <QStringView>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

// Numbers are read in the C locale and without thousands separators.
const QLocale& NumberLocale() {
    static const QLocale locale = [] {
        QLocale c = QLocale::c();
        c.setNumberOptions(QLocale::RejectGroupSeparator | QLocale::OmitGroupSeparator);
        return c;
    }();
    return locale;
}

bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// The extent of the number a text begins with: [start, end); end == start when none.
void LeadingExtent(const QString& text, bool wholeOnly, qsizetype& start, qsizetype& end) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i].isSpace()) ++i;
    start = end = i;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) ++i;
    bool digits = false;
    while (i < n && IsDigit(text[i])) ++i, digits = true;
    if (!wholeOnly && i < n && text[i] == u'.') {
        ++i;
        while (i < n && IsDigit(text[i])) ++i, digits = true;
    }
    if (!digits) return;
    // An exponent counts only when digits follow it.
    if (!wholeOnly && i < n && (text[i] == u'e' || text[i] == u'E')) {
        qsizetype j = i + 1;
        if (j < n && (text[j] == u'+' || text[j] == u'-')) ++j;
        if (j < n && IsDigit(text[j])) {
            while (j < n && IsDigit(text[j])) ++j;
            i = j;
        }
    }
    end = i;
}

// The whole cents of an amount as the two-decimal texts round it. The product by 100 is
// itself rounded; only where it lands on a half does its rounding error decide the side.
double CentsAsShown(double value) {
    const double scaled = value * 100.0;
    double cents = std::round(scaled);
    if (std::fabs(scaled - cents) == 0.5) {
        const double error = std::fma(value, 100.0, -scaled);
        if (error != 0 && (error > 0) != (scaled > 0)) cents -= std::copysign(1.0, scaled);
    }
    return cents;
}

}  // namespace

double AmountAsShown(double value) { return CentsAsShown(value) / 100.0; }

double SumAsShown(const QList<double>& amounts) {
    double cents = 0;
    for (double amount : amounts) cents += CentsAsShown(amount);
    return cents / 100.0;
}

QString NumberText(double value) {
    // Whole numbers, the common case in long lists, skip the general formatter.
    if (std::abs(value) < 1e13 && value == std::trunc(value)) return QString::number(static_cast<qint64>(value));
    return QString::number(value, 'g', 13);
}

QString MoneyText(double value) {
    // The exact decimal rounding of the shortest formatters, with the separators put in by
    // hand: long lists write one of these per line.
    if (value == 0) value = 0;  // no "-0.00"
    // An exact tie (x.125, x.375, ...) rounds away from zero, as the locale formatter does,
    // where to_chars would round it to even.
    const double eighths = value * 8;
    if (std::abs(value) < 1e12 && eighths == std::trunc(eighths) && std::fmod(std::abs(eighths), 2) == 1)
        value = std::nextafter(value, value > 0 ? HUGE_VAL : -HUGE_VAL);
    char digits[64];
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 2);
    if (error != std::errc() || !std::isfinite(value)) {
        static const QLocale grouped(QLocale::English, QLocale::UnitedStates);
        return grouped.toString(value, 'f', 2);
    }
    const char* first = digits;
    QString text;
    text.reserve(int(end - digits) + 8);
    if (*first == '-') text += QLatin1Char(*first++);
    const char* point = std::find(first, static_cast<const char*>(end), '.');
    for (const char* c = first; c != point; ++c) {
        if (c != first && (point - c) % 3 == 0) text += QLatin1Char(',');
        text += QLatin1Char(*c);
    }
    text += QLatin1String(point, end - point);
    return text;
}

double LeadingNumber(const QString& text) {
    qsizetype start = 0, end = 0;
    LeadingExtent(text, false, start, end);
    if (end == start) return 0;
    bool ok = false;
    const double value = NumberLocale().toDouble(QStringView(text).mid(start, end - start), &ok);
    return ok && std::isfinite(value) ? value : 0;
}

qint64 LeadingInteger(const QString& text) {
    qsizetype start = 0, end = 0;
    LeadingExtent(text, true, start, end);
    if (end == start) return 0;
    bool ok = false;
    const double value = NumberLocale().toDouble(QStringView(text).mid(start, end - start), &ok);
    if (!ok || !std::isfinite(value)) return 0;
    constexpr double kMost = 9.0e18;
    return static_cast<qint64>(std::clamp(value, -kMost, kMost));
}

bool ParseNumber(const QString& text, double* value) {
    bool ok = false;
    const double v = NumberLocale().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(v)) return false;
    if (value) *value = v;
    return true;
}

AmountText ParseAmount(const QString& text, double* value) {
    double v = 0;
    if (!ParseNumber(text, &v)) return AmountText::NotANumber;
    if (std::fabs(v) > kLargestAmount) return AmountText::TooLarge;
    if (value) *value = v;
    return AmountText::Ok;
}
