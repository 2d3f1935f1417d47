#pragma once

#include <QApplication>
#include <QLabel>
#include <QRect>
#include <QString>
#include <QWidget>
#include <QtGlobal>

// The control of a window with that object name; a missing control ends the test.
template <typename T>
T* Child(QWidget& window, const char* name) {
    T* child = window.findChild<T*>(QString::fromUtf8(name));
    if (!child) qFatal("no control %s", name);
    return child;
}

// Where the keyboard's keys go: the control with the focus in the modal window in front (the
// window itself when none has it), otherwise the application's focused control.
inline QWidget* KeyboardFront() {
    if (QWidget* modal = QApplication::activeModalWidget()) return modal->focusWidget() ? modal->focusWidget() : modal;
    return QApplication::focusWidget();
}

// The note a notice or message box shows in view of codes typed into it and not taken: the text
// of its visible label inside the window that says so; empty when it shows none.
inline QString ShownCodesNote(QWidget& window) {
    for (QLabel* label : window.findChildren<QLabel*>())
        if (label->isVisible() && label->text().startsWith(QStringLiteral("刚扫描的条码")) &&
            window.rect().contains(QRect(label->mapTo(&window, QPoint(0, 0)), label->size())))
            return label->text();
    return {};
}
