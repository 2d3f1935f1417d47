/*
 * Turns a held left press into a window move. The press records its screen point, and a move past
 * the drag distance hands the window to the system's move. When that is refused, it keeps the
 * pointer's offset from the window's corner and moves the window itself on each later move. A
 * release, or a move without the button, ends either state.
 */
#include "platform/title_strip.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWindow>

TitleStrip::TitleStrip(const QString& text, QWidget* parent, std::function<bool()> mayMove)
    : ClickableLabel(text, parent), mayMove_(std::move(mayMove)) {}

void TitleStrip::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        pressedAt_ = event->globalPosition().toPoint();
        pointerOffset_.reset();
    }
    ClickableLabel::mousePressEvent(event);
}

void TitleStrip::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->globalPosition().toPoint();
    if (!(event->buttons() & Qt::LeftButton)) {
        pressedAt_.reset();
        pointerOffset_.reset();
    } else if (pointerOffset_) {
        window()->move(at - *pointerOffset_);
    } else if (pressedAt_ && (at - *pressedAt_).manhattanLength() >= QApplication::startDragDistance()) {
        // The press point is copied and cleared before mayMove_ is asked, so a press refused once
        // is not asked again, and the offset below is measured from where the press began.
        const QPoint pressed = *pressedAt_;
        pressedAt_.reset();
        if (!mayMove_ || mayMove_()) {
            emit moveStarted();
            QWindow* handle = window()->windowHandle();
            if (!handle || !handle->startSystemMove()) {
                // No window manager to move it: the window follows the pointer from where it was pressed.
                pointerOffset_ = pressed - window()->pos();
                window()->move(at - *pointerOffset_);
            }
        }
    }
    ClickableLabel::mouseMoveEvent(event);
}

void TitleStrip::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        pressedAt_.reset();
        pointerOffset_.reset();
    }
    ClickableLabel::mouseReleaseEvent(event);
}
