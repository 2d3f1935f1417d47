#include "ui/label_text.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

#include "ui/print_font.h"

namespace {

// From the top of one line of a wrapped text to the top of the next, in text sizes.
constexpr double kLinePitch = 1.2;

// The label's font at a pixel size, unhinted: a hinted size would measure otherwise on the
// screen than on a label printer, and a line that fits one would not fit the other. Its
// glyphs are the plain ones, so that a label's PDF reads back as it is drawn.
QFont AtPixelSize(QFont font, int pixels) {
    font = WithPlainGlyphs(font);
    font.setPixelSize(pixels);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

int PixelSizeOf(const QFont& font) { return font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize(); }

// The height of a CJK character's ink, the part of a line that lies below its place.
double InkHeight(const QFont& font) { return QFontMetricsF(font).boundingRect(QChar(0x56FD)).height(); }

// The distance from a line's place (the top of its characters) down to its baseline.
double InkTop(const QFont& font) { return -QFontMetricsF(font).boundingRect(QChar(0x56FD)).top(); }

// From a line's place down to the lowest ink of `line`: a character may reach below the
// ideograph's foot ("(", "g").
double InkBelowPlace(const QFont& font, const QString& line) {
    const QFontMetricsF metrics(font);
    return InkTop(font) +
           std::max(metrics.boundingRect(QChar(0x56FD)).bottom(), metrics.tightBoundingRect(line).bottom());
}

double Pitch(const QFont& font) { return kLinePitch * font.pixelSize(); }

// How many lines of `font` the room holds, at least one.
int LinesInRoom(const QFont& font, double height) {
    return 1 + std::max(0, int(std::floor((height - InkHeight(font)) / Pitch(font))));
}

bool FitsWidth(const QString& line, const QFont& font, double width) {
    return QFontMetricsF(font).horizontalAdvance(line) <= width;
}

// The text broken into lines no wider than `width`, each starting where the last ended.
QList<std::pair<int, int>> LineSpans(const QString& text, const QFont& font, double width) {
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QList<std::pair<int, int>> spans;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        spans.append({line.textStart(), line.textLength()});
    }
    layout.endLayout();
    return spans;
}

QStringList LinesOf(const QString& text, const QList<std::pair<int, int>>& spans, int count) {
    QStringList lines;
    for (int i = 0; i < std::min(count, int(spans.size())); ++i)
        lines.append(text.mid(spans[i].first, spans[i].second).trimmed());
    return lines;
}

}  // namespace

FittedLabelText FitLabelText(const QString& text, const QFont& font, const QSizeF& room) {
    const int largest = std::max(PixelSizeOf(font), kSmallestLabelPixels);
    const auto fitted = [](const QFont& f, QStringList lines) { return FittedLabelText{f, lines, Pitch(f), false}; };

    for (int pixels = largest; pixels >= kSmallestLabelPixels; --pixels) {
        const QFont f = AtPixelSize(font, pixels);
        if (FitsWidth(text, f, room.width())) return fitted(f, {text});
    }
    for (int pixels = largest; pixels >= kSmallestLabelPixels; --pixels) {
        const QFont f = AtPixelSize(font, pixels);
        const int roomLines = LinesInRoom(f, room.height());
        if (roomLines < 2) continue;
        const auto spans = LineSpans(text, f, room.width());
        if (spans.size() <= roomLines) return fitted(f, LinesOf(text, spans, roomLines));
    }

    const QFont smallest = AtPixelSize(font, kSmallestLabelPixels);
    const int count = LinesInRoom(smallest, room.height());
    const auto spans = LineSpans(text, smallest, room.width());
    QStringList lines = LinesOf(text, spans, count - 1);
    const QString rest = text.mid(spans.value(count - 1).first);
    lines.append(QFontMetricsF(smallest).elidedText(rest.trimmed(), Qt::ElideRight, room.width()));
    FittedLabelText cut = fitted(smallest, lines);
    cut.cut = lines.last().endsWith(QChar(0x2026)) || rest.trimmed() != lines.last();
    return cut;
}

namespace {

// SetLabelTexts with the first row `up` pixels above its place and the room above it.
QList<PlacedLabelText> SetLabelRows(const QList<LabelText>& texts, const QFont& font, const QRectF& board, double gap,
                                    double up) {
    QList<int> rowTops;
    for (const LabelText& t : texts)
        if (!rowTops.contains(t.at.y())) rowTops.append(t.at.y());
    std::sort(rowTops.begin(), rowTops.end());
    // What each row needs at the least: one line of the board's font and the gap above it.
    const QFont boardFont = AtPixelSize(font, PixelSizeOf(font));
    QList<double> rowNeeds(rowTops.size(), 0.0);
    for (const LabelText& t : texts) {
        double& need = rowNeeds[rowTops.indexOf(t.at.y())];
        need = std::max(need, InkBelowPlace(boardFont, t.text) + gap);
    }

    QList<PlacedLabelText> placed;
    double below = board.top() - up;  // the lowest ink of the rows set so far, with its gap
    for (int row = 0; row < rowTops.size(); ++row) {
        const double top = std::max(rowTops[row] - (row == 0 ? up : 0.0), below);
        double bottom = board.bottom();
        for (int next = row + 1; next < rowTops.size(); ++next) bottom -= rowNeeds[next];
        double lowest = top;
        for (const LabelText& t : texts) {
            if (t.at.y() != rowTops[row]) continue;
            double right = board.right() - gap;
            for (const LabelText& other : texts)
                if (other.at.y() == t.at.y() && other.at.x() > t.at.x()) right = std::min(right, other.at.x() - gap);
            const QPointF at(t.at.x(), top);
            // The room's lines are counted on the ideograph's ink; where the last line reaches
            // lower, the room is taken as that much smaller.
            const auto inkBottom = [&](const FittedLabelText& f) {
                return top + (f.lines.size() - 1) * f.pitch + InkBelowPlace(f.font, f.lines.last());
            };
            const QSizeF room(right - at.x(), bottom - top);
            FittedLabelText fitted = FitLabelText(t.text, font, room);
            if (fitted.lines.size() > 1 && inkBottom(fitted) > bottom)
                fitted = FitLabelText(t.text, font, room - QSizeF(0, inkBottom(fitted) - bottom));
            lowest = std::max(lowest, inkBottom(fitted));
            placed.append({at, fitted});
        }
        below = lowest + gap;
    }
    return placed;
}

}  // namespace

QList<PlacedLabelText> SetLabelTexts(const QList<LabelText>& texts, const QFont& font, const QRectF& board, double gap,
                                     int rise) {
    for (int up = 0;; ++up) {
        QList<PlacedLabelText> placed = SetLabelRows(texts, font, board, gap, up);
        const bool whole =
            std::none_of(placed.begin(), placed.end(), [](const PlacedLabelText& p) { return p.fitted.cut; });
        if (whole || up >= rise) return placed;
    }
}

void DrawLabelText(QPainter& painter, const QPointF& top, const FittedLabelText& fitted) {
    painter.save();
    painter.setFont(fitted.font);
    const double baseline = top.y() + InkTop(fitted.font);
    for (int i = 0; i < fitted.lines.size(); ++i)
        painter.drawText(QPointF(top.x(), baseline + i * fitted.pitch), fitted.lines[i]);
    painter.restore();
}
