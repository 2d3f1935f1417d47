#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QString>

#include "platform/enter_key.h"
#include "support/controls.h"

// Types `keys` as the window system hands them over: each stamped with the time it was typed,
// `gap` ms after the one before, and the guard's clock moving on by as much; `enter` ends them
// with an Enter the same gap after. After key `busyAfter` (0: never) the program is busy: the
// keys typed meanwhile wait in the queue until its clock has moved `busyMs` on, past the gap
// of the last key read, and are read only then.
inline void TypeStamped(HeldKeyGuardClock& clock, const QString& keys, int gap, bool enter, int busyAfter = 0,
                        int busyMs = 100) {
    static ulong stamp = 100000;
    stamp += 1000;  // well apart from any keys typed before
    int typed = 0;
    const auto type = [&](int key, const QString& text) {
        const bool queued = busyAfter > 0 && typed >= busyAfter;
        if (typed > 0 && !queued) clock.moveOn(gap);
        for (const QEvent::Type kind : {QEvent::KeyPress, QEvent::KeyRelease}) {
            auto* event = new QKeyEvent(kind, key, Qt::NoModifier, text);
            event->setTimestamp(stamp);
            if (queued) {
                QCoreApplication::postEvent(KeyboardFront(), event);
            } else {
                QApplication::sendEvent(KeyboardFront(), event);
                delete event;
            }
        }
        stamp += gap;
        ++typed;
    };
    for (const QChar key : keys) type(key.toUpper().unicode(), QString(key));
    if (enter) type(Qt::Key_Return, QStringLiteral("\r"));
    if (busyAfter > 0) clock.moveOn(busyMs);
}
