/*
 * Implements the quantity box: two arrow buttons drawn inside the edit's right edge, the Up and
 * Down keys and the wheel while the box has focus all go through stepBy, which parses the text,
 * adds the step and clamps the result to the range. The right text margin keeps typed text clear
 * of the arrows.
 */
#include "stockout/quantity_box.h"

#include <QKeyEvent>
#include <QToolButton>
#include <QWheelEvent>
#include <algorithm>

#include "data/number_text.h"

namespace {

constexpr int kArrowWidth = 12;

QToolButton* Arrow(QWidget* parent, Qt::ArrowType type) {
    auto* button = new QToolButton(parent);
    button->setArrowType(type);
    button->setFocusPolicy(Qt::NoFocus);
    // NoFocus keeps the caret in the text, and auto-repeat lets a held arrow keep stepping.
    button->setAutoRepeat(true);
    button->setCursor(Qt::ArrowCursor);
    return button;
}

}  // namespace

QuantityBox::QuantityBox(QWidget* parent)
    : QLineEdit(parent), up_(Arrow(this, Qt::UpArrow)), down_(Arrow(this, Qt::DownArrow)) {
    setTextMargins(0, 0, kArrowWidth, 0);
    connect(up_, &QToolButton::clicked, this, [this] { stepBy(1); });
    connect(down_, &QToolButton::clicked, this, [this] { stepBy(-1); });
}

void QuantityBox::setRange(double minimum, double maximum) {
    minimum_ = minimum;
    maximum_ = std::max(minimum, maximum);
}

void QuantityBox::stepBy(int steps) {
    double value = 0;
    ParseNumber(text(), &value);
    // With text 2.5 and range 0 to 3, one step up gives 3, clamped from 3.5.
    setText(NumberText(std::clamp(value + steps, minimum_, maximum_)));
}

void QuantityBox::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
        stepBy(event->key() == Qt::Key_Up ? 1 : -1);
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void QuantityBox::wheelEvent(QWheelEvent* event) {
    const int delta = event->angleDelta().y();
    // Without focus the wheel passes on, so scrolling over an unfocused box does not change it.
    if (delta == 0 || !hasFocus()) {
        QLineEdit::wheelEvent(event);
        return;
    }
    stepBy(delta > 0 ? 1 : -1);
    event->accept();
}

void QuantityBox::resizeEvent(QResizeEvent* event) {
    QLineEdit::resizeEvent(event);
    // At height 21 the up arrow gets y 1 with height 9 and the down arrow y 10 with height 10.
    const int half = height() / 2;
    up_->setGeometry(width() - kArrowWidth - 1, 1, kArrowWidth, half - 1);
    down_->setGeometry(width() - kArrowWidth - 1, half, kArrowWidth, height() - half - 1);
}
