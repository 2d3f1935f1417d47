#pragma once

#include <QList>
#include <QString>

// How numbers are read from boxes and written into grids and captions.

// The shortest text of at most 13 significant digits ("2.5", "3", "310.6").
QString NumberText(double value);

// "1,234.50": two decimals with thousands separators (captions and totals).
QString MoneyText(double value);

// The amount rounded to the cent exactly as the two-decimal texts show it: the stored
// binary value rounded to nearest, an exact half away from zero (7 x 1.005 is 7.03).
double AmountAsShown(double value);
// The sum of amounts each rounded as shown, added in whole cents, so that a column foots.
double SumAsShown(const QList<double>& amounts);

// The number with which a text begins (blanks before it skipped, an optional sign,
// digits, a decimal point, an exponent followed by digits; anything after it ignored);
// 0 when the text does not begin with one.
double LeadingNumber(const QString& text);

// The whole number with which a text begins (blanks, an optional sign, digits); 0 when none.
qint64 LeadingInteger(const QString& text);

// The whole text as a finite number (blanks around it allowed, no thousands
// separators); false when it is not one.
bool ParseNumber(const QString& text, double* value);

// Quantities and prices: finite and at most this much (their product stays finite).
inline constexpr double kLargestAmount = 1e9;

// How a typed quantity or price reads.
enum class AmountText { Ok, NotANumber, TooLarge };

// The whole trimmed text as a number of at most kLargestAmount in size. A text that is
// no finite number is NotANumber ("5abc", "1e309", ""); one beyond the limit TooLarge.
AmountText ParseAmount(const QString& text, double* value);
