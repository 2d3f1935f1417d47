#include "data/number_text.h"

#include <QLocale>
#include <QStringView>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <iterator>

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

// The blanks the database engine skips before a number: ASCII ones only.
bool IsAsciiBlank(QChar c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

enum class Blanks { Any, Ascii };

// The extent of the number a text begins with: [start, end); end == start when none.
void LeadingExtent(QStringView text, bool wholeOnly, qsizetype& start, qsizetype& end, Blanks blanks = Blanks::Any) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (blanks == Blanks::Any ? text[i].isSpace() : IsAsciiBlank(text[i]))) ++i;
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

// The finite number a text begins with, after the blanks `blanks` skips; 0 when none.
double NumberAtStart(QStringView text, Blanks blanks) {
    qsizetype start = 0, end = 0;
    LeadingExtent(text, false, start, end, blanks);
    if (end == start) return 0;
    bool ok = false;
    const double value = NumberLocale().toDouble(text.mid(start, end - start), &ok);
    return ok && std::isfinite(value) ? value : 0;
}

constexpr double kPowersOfTen[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6};

// The magnitude of `value` times 10 to the `decimals`, rounded half away from zero on its
// 15-digit decimal figure, with the sign put back: a whole number (never -0).
double ScaledHalfAway(double value, int decimals) {
    decimals = std::clamp(decimals, 0, int(std::size(kPowersOfTen)) - 1);
    const double magnitude = std::fabs(value);
    const double scaled = magnitude * kPowersOfTen[decimals];
    if (!(scaled < 0x1p52)) return value == 0 ? 0.0 : std::copysign(scaled, value);  // whole already, or not finite
    // The decimal figure lies within 5.2e-15 of `scaled` (relative): only a fraction that
    // close to a half can fall on either side, and only then are its digits written out.
    double units = std::floor(scaled + 0.5);
    if (std::fabs(scaled - std::floor(scaled) - 0.5) <= scaled * 1e-14) {
        char digits[32];
        const auto written =
            std::to_chars(digits, digits + sizeof digits, magnitude, std::chars_format::scientific, 14);
        // "d.dddddddddddddde±x": 15 digits m with the value m x 10^(exponent - 14).
        std::uint64_t m = 0;
        const char* c = digits;
        for (; c != written.ptr && *c != 'e'; ++c)
            if (*c != '.') m = m * 10 + std::uint64_t(*c - '0');
        int exponent = 0;
        std::from_chars(c + 1 + (c[1] == '+'), written.ptr, exponent);
        const int shift = exponent - 14 + decimals;
        if (shift >= 0) {
            units = double(m) * std::pow(10.0, shift);
        } else if (shift >= -18) {
            std::uint64_t unit = 1;
            for (int i = 0; i < -shift; ++i) unit *= 10;
            units = double(m / unit + (m % unit * 2 >= unit ? 1 : 0));
        } else {
            units = 0;
        }
    }
    return units == 0 ? 0.0 : std::copysign(units, value);
}

// "-1,234.50" from whole fen; `separators` puts a "," before every group of three whole digits.
QString FenText(double fen, bool separators) {
    const qint64 whole = qint64(std::fabs(fen));
    const QString yuan = QString::number(whole / 100);
    QString text;
    text.reserve(yuan.size() + yuan.size() / 3 + 4);
    if (fen < 0) text += u'-';
    for (qsizetype i = 0; i < yuan.size(); ++i) {
        if (separators && i != 0 && (yuan.size() - i) % 3 == 0) text += u',';
        text += yuan[i];
    }
    text += u'.';
    text += QChar(u'0' + int(whole % 100 / 10));
    text += QChar(u'0' + int(whole % 10));
    return text;
}

// Beyond whole fen that fit the integer formatter (or not finite): the plain formatters.
bool FenFitsText(double fen) { return std::fabs(fen) < 9e18; }

}  // namespace

double RoundHalfAway(double value, int decimals) {
    decimals = std::clamp(decimals, 0, int(std::size(kPowersOfTen)) - 1);
    return ScaledHalfAway(value, decimals) / kPowersOfTen[decimals];
}

double AmountAsShown(double value) { return RoundHalfAway(value, 2); }

FigureFault PriceFaultOf(double price) { return QuantityFaultOf(AmountAsShown(price)); }

FigureFault QuantityFaultOf(double quantity) {
    if (std::fabs(quantity) <= kZeroQuantity) return FigureFault::Zero;
    return quantity < 0 ? FigureFault::BelowZero : FigureFault::None;
}

double FenAsShown(double value) { return ScaledHalfAway(value, 2); }

double SumAsShown(const QList<double>& amounts) {
    double fen = 0;
    for (double amount : amounts) fen += FenAsShown(amount);
    return fen / 100.0;
}

QString NumberText(double value) {
    if (std::fabs(value) < kZeroQuantity) return QStringLiteral("0");
    // Whole numbers, the common case in long lists, skip the general formatter.
    if (std::abs(value) < 1e13 && value == std::trunc(value)) return QString::number(static_cast<qint64>(value));
    return QString::number(value, 'g', 13);
}

QString SingleNumberText(double value) {
    if (std::fabs(value) < kZeroQuantity) return QStringLiteral("0");
    return QString::number(float(value), 'g', 6);
}

QString TwoDecimalText(double value) {
    const double fen = FenAsShown(value);
    return FenFitsText(fen) ? FenText(fen, false) : QString::number(value, 'f', 2);
}

QString MoneyText(double value) {
    const double fen = FenAsShown(value);
    if (FenFitsText(fen)) return FenText(fen, true);
    static const QLocale grouped(QLocale::English, QLocale::UnitedStates);
    return grouped.toString(value, 'f', 2);
}

double LeadingNumber(const QString& text) { return NumberAtStart(text, Blanks::Any); }

double StoredTextNumber(QStringView text) { return NumberAtStart(text, Blanks::Ascii); }

qint64 StoredTextInteger(QStringView text) {
    qsizetype start = 0, end = 0;
    LeadingExtent(text, true, start, end, Blanks::Ascii);
    const bool negative = end > start && text[start] == u'-';
    // Digit by digit, so that every whole number of 64 bits reads exactly; beyond them the
    // nearest end of the range, as the engine does.
    std::uint64_t magnitude = 0;
    const std::uint64_t most = negative ? std::uint64_t(INT64_MAX) + 1 : std::uint64_t(INT64_MAX);
    for (qsizetype i = start; i < end; ++i) {
        if (!IsDigit(text[i])) continue;  // the sign
        const unsigned digit = text[i].unicode() - u'0';
        if (magnitude > (most - digit) / 10) return negative ? INT64_MIN : INT64_MAX;
        magnitude = magnitude * 10 + digit;
    }
    return negative ? qint64(0 - magnitude) : qint64(magnitude);
}

namespace {

// The whole number a text begins with, one too large for a double as infinity; nothing when
// it begins with no digits.
std::optional<double> LeadingWhole(const QString& text) {
    qsizetype start = 0, end = 0;
    LeadingExtent(text, true, start, end);
    if (end == start) return std::nullopt;
    return NumberLocale().toDouble(QStringView(text).mid(start, end - start));
}

qint64 ClampedWhole(double value) {
    constexpr double kMost = 9.0e18;
    return static_cast<qint64>(std::clamp(value, -kMost, kMost));
}

}  // namespace

qint64 LeadingInteger(const QString& text) {
    const std::optional<double> value = LeadingWhole(text);
    return value && std::isfinite(*value) ? ClampedWhole(*value) : 0;
}

std::optional<qint64> LeadingWholeNumber(const QString& text) {
    const std::optional<double> value = LeadingWhole(text);
    if (!value) return std::nullopt;
    return ClampedWhole(*value);
}

bool IsTooLargeNumber(const QString& text) {
    const QString trimmed = text.trimmed();
    qsizetype start = 0, end = 0;
    LeadingExtent(trimmed, false, start, end);
    if (end == start || end != trimmed.size()) return false;
    bool ok = false;
    const double value = NumberLocale().toDouble(trimmed, &ok);  // an overflow reads as infinity
    return !ok && std::isinf(value) && value > 0;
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
