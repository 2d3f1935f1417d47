#pragma once

#include <QString>

#include "stockout/movement_kind.h"
#include "stockout/movement_outcome.h"

class Database;

// Undoing a booked stock-out or write-off line: its quantity goes back to the batch it
// was taken from and the line is deleted.

// The texts of one kind of undo that the window side shows around the booking.
struct MovementUndoTexts {
    QString passwordTitle;  // the password box's title
    QString wrongPassword;  // the refusal of a wrong password
};
MovementUndoTexts UndoTextsOf(MovementKind kind);

// "你是否确定撤消试剂名为〖name〗的出库记录？" (or 报损记录), asked with flags 49.
QString UndoQuestion(MovementKind kind, const QString& reagentName);

// The checks before the confirmation question, in order: the user's right, a data row in
// the document grid, a current line (movementId 0 when none is).
MovementOutcome CheckMovementUndo(MovementKind kind, const QString& rights, const QString& userName, int dataRows,
                                  qint64 movementId);

// In one transaction: deletes the stored line of that kind, gives its stored quantity
// back to the batch row (re-created from the batch's stock-in line when it is gone) and
// writes the usage-log row under `userName`. Nothing changes when the line is no longer
// stored (undone elsewhere meanwhile) or any step fails.
MovementOutcome UndoMovement(Database& db, MovementKind kind, qint64 movementId, const QString& reagentName,
                             const QString& userName);
