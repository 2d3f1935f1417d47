#pragma once

#include <QString>

// EAN-13 check digit of a barcode body b1 ... b12, counted from the left:
// s = (b1 + b3 + ... + b11) + 3 x (b2 + b4 + ... + b12); the digit is 0 when s ends in 0,
// else 10 - (last digit of s). Only the first 12 characters count; a character that is not
// an ASCII digit counts as 0, and so does every position a shorter body leaves out.
int ComputeEan13CheckDigit(const QString& body);

// True for exactly 13 ASCII digits whose last digit is the check digit of the first 12.
bool IsValidEan13(const QString& code);
