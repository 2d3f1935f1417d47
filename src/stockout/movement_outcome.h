#pragma once

#include <QString>

// The result of an undo or a correction of a movement line, or of one of their checks:
// whether it went through, and the message box to show (empty text: nothing to show).
struct MovementOutcome {
    bool ok = false;
    QString message;
    int flags = 64;  // message-box flags
    QString title;
};

// The usual result builders of the stock-out area.
inline MovementOutcome MovementRefusal(const QString& message, int flags, const QString& title) {
    MovementOutcome out;
    out.message = message;
    out.flags = flags;
    out.title = title;
    return out;
}

inline MovementOutcome MovementPassed() {
    MovementOutcome out;
    out.ok = true;
    return out;
}
