#pragma once

#include <QList>
#include <QString>
#include <QStringView>
#include <optional>

// How numbers are read from boxes and written into grids and captions.

// A quantity this close to zero is none: what sums and differences of stored figures leave
// behind (8.1e-12 after booking out a whole batch) counts, and shows, as 0.
inline constexpr double kZeroQuantity = 1e-7;

// The shortest text of at most 13 significant digits ("2.5", "3", "310.6"); "0" for a
// residue within kZeroQuantity of zero, never "8.128608897096e-12".
QString NumberText(double value);

// A figure kept as a 32-bit float (a remaining stock after a booking): at most six
// significant digits ("%.6g"), a residue within kZeroQuantity of zero as "0".
QString SingleNumberText(double value);

// Rounding of amounts, prices and averages, the one rule every figure is shown by: half
// away from zero, decided on the decimal figure the value stands for, not on its binary
// approximation. That figure is the value written with 15 significant digits, all that a
// double holds faithfully: 15.5 x 190.17, stored a hair below 2947.635, rounds as 2947.635
// does, to 2947.64. `decimals` from 0 to 6.
double RoundHalfAway(double value, int decimals);

// An amount to the fen, as every two-decimal text shows it.
double AmountAsShown(double value);
// The whole fen of an amount as shown (AmountAsShown times 100, exactly).
double FenAsShown(double value);
// The sum of amounts each as shown, added in whole fen, so that a column foots.
double SumAsShown(const QList<double>& amounts);

// "1234.50": an amount as shown, two decimals, no separators (grid cells).
QString TwoDecimalText(double value);
// "1,234.50": an amount as shown with thousands separators (captions and totals).
QString MoneyText(double value);

// The number with which a text begins (blanks before it skipped, an optional sign,
// digits, a decimal point, an exponent followed by digits; anything after it ignored);
// 0 when the text does not begin with one.
double LeadingNumber(const QString& text);

// The whole number with which a text begins (blanks, an optional sign, digits); 0 when none.
qint64 LeadingInteger(const QString& text);
// The same, or nothing when the text begins with no digits ("abc", ".5", "").
std::optional<qint64> LeadingWholeNumber(const QString& text);

// A stored text read as a number as the database engine reads it (what its SUM, CAST and
// column reads make of it), so that a figure summed here and one summed by a query agree:
// after ASCII blanks, the number the text begins with, as LeadingNumber finds it ("12abc"
// reads 12); 0 when it begins with none ("nan", "inf", "-inf") and, unlike the engine,
// when the number lies beyond a double's range ("1e400"): a text never reads as NaN or Inf.
double StoredTextNumber(QStringView text);
// The whole number a stored text begins with, as the engine reads it: after ASCII blanks,
// an optional sign and digits ("12.7" reads 12, "1e3" 1); every 64-bit whole number exact,
// one beyond them as the nearest end of that range; 0 when there is none.
qint64 StoredTextInteger(QStringView text);

// The whole text as a finite number (blanks around it allowed, no thousands
// separators); false when it is not one.
bool ParseNumber(const QString& text, double* value);

// Whether the whole text is written as a positive number too large for a double ("1e400").
bool IsTooLargeNumber(const QString& text);

// Quantities and prices: finite and at most this much (their product stays finite).
inline constexpr double kLargestAmount = 1e9;

// How a typed quantity or price reads.
enum class AmountText { Ok, NotANumber, TooLarge };

// The whole trimmed text as a number of at most kLargestAmount in size. A text that is
// no finite number is NotANumber ("5abc", "1e309", ""); one beyond the limit TooLarge.
AmountText ParseAmount(const QString& text, double* value);

// What keeps a figure read from being a quantity or a price to order or book.
enum class FigureFault { None, Zero, BelowZero };
// A price is kept in fen: one that rounds to 0.00 is none, and one below zero is none either.
// Every place that takes a price (a cell edit, the save of a list or of a regrouped order, an
// order line's price in the stock-in of orders) refuses them alike.
FigureFault PriceFaultOf(double price);
// A quantity within kZeroQuantity of zero is none, and one below zero is none either.
FigureFault QuantityFaultOf(double quantity);
