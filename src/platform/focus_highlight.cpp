/*
 * Colours a pane's entry boxes by focus and moves the focus between fields by key.
 * FocusHighlighter installs itself as an event filter on each box added for highlighting. On a
 * FocusIn it returns both of its lists to white and paints the focused box. FocusChain filters key
 * presses on its fields and hands the focus to the next or previous field that can take it.
 * Widgets are held through QPointer, so a deleted widget is skipped rather than touched.
 */
#include "platform/focus_highlight.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPalette>

const QColor FocusHighlighter::kFocusColour(255, 168, 255);
const QColor FocusHighlighter::kNormalColour(255, 255, 255);

FocusHighlighter::FocusHighlighter(QObject* parent) : QObject(parent) {}

void FocusHighlighter::addWidget(QWidget* widget, bool highlightOnFocus) {
    // A widget already in either list is ignored, so it is never filtered twice and never sits in
    // both lists.
    if (!widget || widgets_.contains(widget) || resetOnly_.contains(widget)) return;
    if (highlightOnFocus) {
        widgets_.append(widget);
        widget->installEventFilter(this);
    } else {
        resetOnly_.append(widget);
    }
    // Painted white at once, so every registered box starts from the same colour before any
    // highlight.
    setBackground(widget, kNormalColour);
}

void FocusHighlighter::resetAll() {
    for (const auto* list : {&widgets_, &resetOnly_})
        for (const QPointer<QWidget>& w : *list)
            if (w) setBackground(w, kNormalColour);
}

void FocusHighlighter::highlight(QWidget* widget) {
    resetAll();
    if (widget) setBackground(widget, kFocusColour);
}

void FocusHighlighter::follow(QWidget* widget) {
    if (widget && widgets_.contains(widget)) highlight(widget);
}

QColor FocusHighlighter::backgroundOf(const QWidget* widget) {
    return widget ? widget->palette().color(QPalette::Base) : QColor();
}

void FocusHighlighter::setBackground(QWidget* widget, const QColor& colour) {
    // Edit boxes paint the Base role; combo and date boxes paint Button where they are not editable.
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, colour);
    palette.setColor(QPalette::Button, colour);
    widget->setPalette(palette);
}

bool FocusHighlighter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        for (const QPointer<QWidget>& w : widgets_)
            if (w == watched) highlight(w);
    }
    // The focus event is not consumed: the box still handles its own focus change.
    return QObject::eventFilter(watched, event);
}

FocusChain::FocusChain(QObject* parent) : QObject(parent) {}

FocusChain::FocusChain(const QList<QWidget*>& fields, QObject* parent) : QObject(parent) { setFields(fields); }

void FocusChain::setFields(const QList<QWidget*>& fields) {
    // The old fields lose the filter first, so a field left out of the new list no longer reacts
    // to the chain's keys.
    for (const QPointer<QWidget>& w : fields_)
        if (w) w->removeEventFilter(this);
    fields_.clear();
    for (QWidget* w : fields) {
        if (!w) continue;
        fields_.append(w);
        w->installEventFilter(this);
    }
}

bool FocusChain::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    // A key in both lists counts as forward.
    const int step = forward_.contains(key) ? 1 : back_.contains(key) ? -1 : 0;
    // Keys that are not chain keys go on to the field.
    if (step == 0) return false;
    int at = -1;
    for (int i = 0; i < fields_.size(); ++i)
        if (fields_[i] == watched) at = i;
    if (at < 0) return false;
    // Skip fields that are gone, hidden or disabled.
    for (int i = at + step; i >= 0 && i < fields_.size(); i += step) {
        QWidget* next = fields_[i];
        if (next && next->isVisible() && next->isEnabled()) {
            next->setFocus(step > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            // Returning true consumes the key, so the field does not also act on it.
            return true;
        }
    }
    return false;
}
