/*
 * Draws the program icon in code and defines the style sheets of the window frame. ProgramIcon
 * paints the same picture at six sizes and adds each pixmap to one QIcon, so Qt can pick the
 * closest size. The FrameStyle strings are Qt style sheets for the frame bars, navigation labels
 * and caption buttons.
 */
#include "app/frame_art.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

QIcon ProgramIcon() {
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient fill(0, 0, 0, size);
        fill.setColorAt(0, QColor(58, 126, 205));
        fill.setColorAt(1, QColor(24, 78, 150));
        QPainterPath card;
        // The corner radius is a sixth of the side, about 2.7 pixels at size 16.
        card.addRoundedRect(QRectF(0.5, 0.5, size - 1, size - 1), size / 6.0, size / 6.0);
        p.fillPath(card, fill);
        // A flask: neck, shoulders and a liquid-filled body.
        const double s = size / 64.0;
        QPainterPath flask;
        flask.moveTo(26 * s, 12 * s);
        flask.lineTo(38 * s, 12 * s);
        flask.lineTo(38 * s, 26 * s);
        flask.lineTo(52 * s, 50 * s);
        flask.quadTo(54 * s, 54 * s, 49 * s, 54 * s);
        flask.lineTo(15 * s, 54 * s);
        flask.quadTo(10 * s, 54 * s, 12 * s, 50 * s);
        flask.lineTo(26 * s, 26 * s);
        flask.closeSubpath();
        // The outline is at least one pixel wide: at size 16, 3 × 0.25 gives 0.75, which is raised
        // to 1.
        p.setPen(QPen(Qt::white, qMax(1.0, 3 * s)));
        p.setBrush(Qt::NoBrush);
        p.drawPath(flask);
        QPainterPath liquid;
        liquid.moveTo(19 * s, 40 * s);
        liquid.lineTo(45 * s, 40 * s);
        liquid.lineTo(51 * s, 51 * s);
        liquid.lineTo(13 * s, 51 * s);
        liquid.closeSubpath();
        // The liquid is filled after the outline is stroked, so it lies on top of the outline
        // where the two meet.
        p.fillPath(liquid, QColor(255, 214, 102));
        // The painter is ended before the pixmap is copied into the icon, so every stroke is
        // included.
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

namespace FrameStyle {
const QString TopBar =
    QStringLiteral("background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #3d86d6, stop:1 #1c5aa3);");
const QString BottomBar = QStringLiteral(
    "background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #2a6cba, stop:1 #184d8f); color: white;");
const QString Edge = QStringLiteral("background: #1f5fa8;");
const QString NavNormal = QStringLiteral(
    "QLabel { color: rgb(255,255,255); border-radius: 4px;"
    " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #4f95e0, stop:1 #2b6cb8); }");
const QString NavHighlight = QStringLiteral(
    "QLabel { color: rgb(128,0,0); font-weight: bold; border-radius: 4px;"
    " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #fff6d8, stop:1 #ffd466); }");
const QString CaptionButton = QStringLiteral(
    "QPushButton { color: white; border: none; background: transparent; font-weight: bold; }"
    " QPushButton:hover { background: rgba(255,255,255,60); }");
// Like CaptionButton, but with a red hover that sets the close button apart.
const QString CloseButton = QStringLiteral(
    "QPushButton { color: white; border: none; background: transparent; font-weight: bold; }"
    " QPushButton:hover { background: #d9342b; }");
const QString StripText = QStringLiteral("color: white; background: transparent;");
}  // namespace FrameStyle
