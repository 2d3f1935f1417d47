#pragma once

#include <QFont>
#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include "stockin/barcode_labels.h"

class QPainter;

// The smallest text size on a label, in board pixels: 9 of the board's 230 pixels across
// the 48 mm label are 1.9 mm, the least a name printed on it can still be read at.
constexpr int kSmallestLabelPixels = 9;

// A text line of a label set into the room it has on the board.
struct FittedLabelText {
    QFont font;         // the font the lines are drawn in (a pixel size)
    QStringList lines;  // one or more lines; the last ends in "…" when the text was cut short
    double pitch = 0;   // from the top of one line's characters to the top of the next
    bool cut = false;   // not the whole text: the lines end in "…"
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

// A text line of a board fitted and set at the top-left of its first line's characters.
struct PlacedLabelText {
    QPointF at;
    FittedLabelText fitted;
};

// Sets a board's text lines (those of one row share their top) into `board`, a rectangle of
// board pixels whose lower edge no ink may pass: each line across to the next text of its row
// less `gap`, and down as far as the rows below it leave room, each of them one line of
// `font` high and `gap` apart. A row keeps its place unless the row above grew into it; then
// it stands `gap` below that row's last line. So a text that one line at the smallest size
// cannot hold takes further lines in the narrowed gaps below it. Where that is still too
// little, the first row rises, by whole pixels and at most `rise`, into the room above the
// board's top, which its caller gives up; only a text that does not fit then is cut short.
QList<PlacedLabelText> SetLabelTexts(const QList<LabelText>& texts, const QFont& font, const QRectF& board, double gap,
                                     int rise = 0);
