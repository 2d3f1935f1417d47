#pragma once

#include <QFont>
#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QStringList>

class QPainter;

// The smallest text size on a label, in board pixels: 9 of the board's 230 pixels across
// the 48 mm label are 1.9 mm, the least a name printed on it can still be read at.
constexpr int kSmallestLabelPixels = 9;

// A text line of a label set into the room it has on the board.
struct FittedLabelText {
    QFont font;         // the font the lines are drawn in (a pixel size)
    QStringList lines;  // one or more lines; the last ends in "…" when the text was cut short
    double pitch = 0;   // from the top of one line's characters to the top of the next
};

// Sets `text` into `room` (board pixels, from the top of the characters of its first line):
// in `font` when it fits the width; otherwise in the largest smaller pixel size, down to
// kSmallestLabelPixels, at which it fits on one line; otherwise wrapped onto as many lines
// as the room's height holds, in the largest size at which they take the whole text; only
// then, in the smallest size, cut short with "…" at the end of its last line. A line breaks
// where the text may break (between CJK characters, not inside a word or a character).
FittedLabelText FitLabelText(const QString& text, const QFont& font, const QSizeF& room);

// Draws fitted text with the top of its first line's characters at `top`; the same
// drawing on the screen and on a label printer, whatever the painter's scale.
void DrawLabelText(QPainter& painter, const QPointF& top, const FittedLabelText& fitted);
