#pragma once

#include <QString>
#include <functional>

#include "stockout/movement_corrections.h"

class DataGrid;
class Database;
class MainFrame;
class MovementSlipView;
class OneLineLabel;
class QWidget;

// What the buttons and grids of the work pages run to undo or correct a recorded line.

// The undo button of the stock-out or write-off page, on the current line of the page's
// document grid: the checks, the confirmation, the password and the undo. After a
// successful undo it reloads the document and hands the reagent's name to `searchAgain`,
// with which the page repeats its stock search.
void UndoMovementLine(MainFrame& frame, MovementSlipView& view, QWidget* parent,
                      std::function<void(const QString& reagentName)> searchAgain);

// The correction button of the stock-out or write-off page and the double click on its
// document grid: the checks, the password and the correction window; after a save the
// grid line shows the stored department, person and reason.
void CorrectMovementLine(MainFrame& frame, MovementSlipView& view, QWidget* parent);

// The same for the current line of the stock-in page's document grid; after a save the
// grid line and the caption show the corrected line. `slipNumber` is the page's document
// number, which the caption names. True when a correction was stored.
bool CorrectStockInLine(Database& db, DataGrid& grid, OneLineLabel& caption, const QString& slipNumber,
                        CorrectionTrigger trigger, QWidget* parent);
