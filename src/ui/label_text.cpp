#include "ui/label_text.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

// From the top of one line of a wrapped text to the top of the next, in text sizes.
constexpr double kLinePitch = 1.2;

// The label's font at a pixel size, unhinted: a hinted size would measure otherwise on the
// screen than on a label printer, and a line that fits one would not fit the other.
QFont AtPixelSize(QFont font, int pixels) {
    font.setPixelSize(pixels);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

int PixelSizeOf(const QFont& font) { return font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize(); }

// The height of a CJK character's ink, the part of a line that lies below its place.
double InkHeight(const QFont& font) { return QFontMetricsF(font).boundingRect(QChar(0x56FD)).height(); }

// The distance from a line's place (the top of its characters) down to its baseline.
double InkTop(const QFont& font) { return -QFontMetricsF(font).boundingRect(QChar(0x56FD)).top(); }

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
    const auto fitted = [](const QFont& f, QStringList lines) { return FittedLabelText{f, lines, Pitch(f)}; };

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
    return fitted(smallest, lines);
}

void DrawLabelText(QPainter& painter, const QPointF& top, const FittedLabelText& fitted) {
    painter.save();
    painter.setFont(fitted.font);
    const double baseline = top.y() + InkTop(fitted.font);
    for (int i = 0; i < fitted.lines.size(); ++i)
        painter.drawText(QPointF(top.x(), baseline + i * fitted.pitch), fitted.lines[i]);
    painter.restore();
}
