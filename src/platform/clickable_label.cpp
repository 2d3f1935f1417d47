#include "platform/clickable_label.h"

#include <QMetaMethod>
#include <QMouseEvent>

ClickableLabel::ClickableLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {}

void ClickableLabel::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) emit pressed(event->globalPosition().toPoint());
    QLabel::mousePressEvent(event);
}

void ClickableLabel::mouseDoubleClickEvent(QMouseEvent* event) {
    // A label that answers double clicks takes the second click as that alone: passed on, it
    // would also be a press, acting on what the double click has just changed (the title strip,
    // toggled to the original size, would start moving the window with the button already up).
    if (event->button() == Qt::LeftButton &&
        isSignalConnected(QMetaMethod::fromSignal(&ClickableLabel::doubleClicked))) {
        emit doubleClicked();
        return;
    }
    QLabel::mouseDoubleClickEvent(event);
}
