#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QList>
#include <QString>
#include <functional>

#include "platform/enter_key.h"
#include "platform/keys_down.h"
#include "support/controls.h"

// The window system's own number for a key, as X gives its key events (QKeyEvent::nativeScanCode).
inline quint32 NativeKeyOf(int key) { return quint32(key) % 240 + 8; }

// Sends a key event as the window system hands it over, having reported it to KeysDown first, as
// the X event stream does before Qt makes a key event of it; `post` leaves it in the queue.
inline void SendStamped(QWidget* to, QEvent::Type type, int key, const QString& text, ulong stamp,
                        bool markedRepeat = false, bool post = false) {
    if (type == QEvent::KeyPress)
        KeysDown::NotePress(NativeKeyOf(key), stamp);
    else
        KeysDown::NoteRelease(NativeKeyOf(key), stamp);
    auto* event = new QKeyEvent(type, key, Qt::NoModifier, NativeKeyOf(key), 0, 0, text, markedRepeat);
    event->setTimestamp(stamp);
    if (post) return QCoreApplication::postEvent(to, event);
    QApplication::sendEvent(to, event);
    delete event;
}

// How keys are typed, as the window system hands them over: each stamped with the time it was
// typed, `gap` ms after the one before, and `end` (Enter, Tab, or 0 for none) `endGap` ms after
// the last (-1: `gap` ms). After key `pauseAfter` (0: none) the next key comes `pauseMs` late. After
// key `busyAfter` (0: never) the program is busy: the keys typed meanwhile wait in the queue until
// its clock has moved `busyMs` on, and are read only then. With `doublesAsRepeats`, a key typed
// again straight after itself comes as Qt reports it where the window system timed its release and
// the press again with one time: both marked as repeats, though the key was let go between. With
// `heldDown`, a key typed again straight after itself is the same key held down: the window system
// repeats it as presses alone, its release coming after the last. `afterKey`, where given, runs
// after each key with the number typed so far. `gaps`, where given, are the gaps between the keys in
// turn, over again from the first, in place of `gap`, as a loaded machine spreads a scanner's keys.
struct Typing {
    QString keys;
    int gap = 5;
    int end = Qt::Key_Return;
    int endGap = -1;
    int pauseAfter = 0;
    int pauseMs = 0;
    int busyAfter = 0;
    int busyMs = 100;
    bool doublesAsRepeats = false;
    bool heldDown = false;
    std::function<void(int)> afterKey = {};
    QList<int> gaps = {};
};

// Types the keys, the guard's clock moving on with them while the program is not busy; false
// where a key found no control to go to.
[[nodiscard]] inline bool TypeStamped(HeldKeyGuardClock& clock, const Typing& t) {
    static ulong stamp = 100000;
    stamp += 1000;  // well apart from any keys typed before
    int typed = 0;
    bool delivered = true;
    // `again`: the key before was this one; `againAfter`: the key after is this one.
    const auto type = [&](int key, const QString& text, int gap, bool again, bool againAfter) {
        const bool queued = t.busyAfter > 0 && typed >= t.busyAfter;
        if (typed > 0) {
            stamp += gap;
            if (!queued) clock.moveOn(gap);
        }
        // Where the key goes once its time has come: what the keys before it did may have moved the focus.
        QWidget* front = KeyboardFront();
        delivered = delivered && front;
        if (!front) return;
        SendStamped(front, QEvent::KeyPress, key, text, stamp, t.doublesAsRepeats && again, queued);
        if (!(t.heldDown && againAfter))
            SendStamped(front, QEvent::KeyRelease, key, text, stamp, t.doublesAsRepeats && againAfter, queued);
        ++typed;
        if (t.afterKey) t.afterKey(typed);
    };
    const QString& k = t.keys;
    const auto gapBefore = [&t](int i) {
        if (t.pauseAfter > 0 && i == t.pauseAfter) return t.pauseMs;
        return t.gaps.isEmpty() || i == 0 ? t.gap : t.gaps[(i - 1) % t.gaps.size()];
    };
    for (int i = 0; i < k.size(); ++i)
        type(k[i].toUpper().unicode(), QString(k[i]), gapBefore(i), i > 0 && k[i] == k[i - 1],
             i + 1 < k.size() && k[i + 1] == k[i]);
    if (t.end)
        type(t.end, t.end == Qt::Key_Tab ? QStringLiteral("\t") : QStringLiteral("\r"), t.endGap < 0 ? t.gap : t.endGap,
             false, false);
    if (t.busyAfter > 0) {
        clock.moveOn(t.busyMs);
        QCoreApplication::sendPostedEvents();  // no longer busy, the program reads what waited
    }
    return delivered;
}
