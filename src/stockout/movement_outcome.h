#pragma once

#include <QString>

#include "platform/database.h"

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

// A change the database did not take: `message` with the database's reason for it, or
// `otherwise` where the database met no failure (the line is no longer there).
inline MovementOutcome MovementFailure(const Database& db, const QString& message, const QString& title,
                                       const QString& otherwise = {}) {
    return MovementRefusal(WithDatabaseReason(message, db, otherwise), 64, title);
}

// Why a line of `word` ("出库", "报损", "入库") could not be changed when the database met no
// failure: it was undone or corrected away elsewhere since it was shown.
inline QString LineGoneReason(const QString& word) { return "这条" + word + "记录已不存在"; }

inline MovementOutcome MovementPassed() {
    MovementOutcome out;
    out.ok = true;
    return out;
}
