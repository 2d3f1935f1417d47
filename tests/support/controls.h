#pragma once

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
