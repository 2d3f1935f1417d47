/*
 * Runs the undo and correction actions of the work pages on a document grid's current line. Each
 * action reads that line's 变动ID and name with CurrentLine and passes them through the checks; Show
 * displays any message and says whether to go on. The login password is then asked again before
 * anything is written or opened. The page changes only after an undo succeeds or the correction
 * window is accepted: the document reloads, or the stored values go back into the same grid row.
 */
#include "stockout/movement_actions.h"

#include "admin/password_reask.h"
#include "app/globals.h"
#include "app/main_frame.h"
#include "data/date_text.h"
#include "data/number_text.h"
#include "platform/data_grid.h"
#include "platform/message_box.h"
#include "stockin/stock_in_page_parts.h"
#include "stockout/movement_documents.h"
#include "stockout/movement_edit_window.h"
#include "stockout/movement_slip_view.h"
#include "stockout/movement_undo.h"
#include "ui/window_parts.h"

namespace {

// Columns of the stock-out and write-off document grids that these actions read or write.
namespace LineCol {
// Grid column numbers; they must match the layouts of the document grids.
constexpr int Name = 2, Department = 5, Person = 6, Reason = 13;
}
// The 变动ID column is 15 in the write-off grid and 14 in the stock-out grid.
int MovementIdColumn(MovementKind kind) { return kind == MovementKind::WriteOff ? 15 : 14; }

// The grid's current line: its 变动ID (0 when no line is current) and reagent name.
struct ChosenLine {
    qint64 movementId = 0;
    QString name;
};

// Row 0 is not a line, since StockInCaption counts rows() - 1 lines from row 1. A current row
// below 1 therefore gives ID 0, which CheckCorrectionOpening refuses.
ChosenLine CurrentLine(const DataGrid& grid, int idColumn, int nameColumn) {
    const int row = grid.currentRowNumber();
    if (row < 1) return {};
    return {grid.cell(row, idColumn).toLongLong(), grid.cell(row, nameColumn)};
}

// Also shows the success text that a passing outcome carries; only ok decides whether to go on.
bool Show(const MovementOutcome& outcome, QWidget* parent) {
    if (!outcome.message.isEmpty()) ShowMessage(outcome.message, outcome.title, outcome.flags, parent);
    return outcome.ok;
}

// The opening checks and the password; true when the correction window may open.
bool MayCorrect(Database& db, MovementKind kind, CorrectionTrigger trigger, const ChosenLine& line, QWidget* parent) {
    // Rights and the chosen line are checked before the password, so a refused user is never asked
    // for it.
    if (!Show(CheckCorrectionOpening(db, kind, trigger, CurrentUserRights, CurrentUserName, line.movementId, line.name),
              parent))
        return false;
    const CorrectionPasswordTexts texts = CorrectionPasswordTextsOf(kind);
    return AskLoginPasswordAgain(db, texts.title, texts.wrongPassword, kTipTitleAscii, parent);
}

// "  入库单号〖number〗共有n条试剂信息,金额总计：￥total", the total of the amounts as shown.
QString StockInCaption(const DataGrid& grid, const QString& slipNumber) {
    QStringList amounts;
    // Sums the amount texts as the grid shows them, including a just-corrected line.
    for (int row = 1; row < grid.rows(); ++row) amounts.append(grid.cell(row, SlipCol::Amount));
    return "  入库单号〖" + slipNumber + "〗共有" + QString::number(grid.rows() - 1) + "条试剂信息,金额总计：￥" +
           MoneyText(SumOfShownAmounts(amounts));
}

}  // namespace

void UndoMovementLine(MainFrame& frame, MovementSlipView& view, QWidget* parent,
                      std::function<void(const QString& reagentName)> searchAgain) {
    const MovementKind kind = view.kind();
    DataGrid& grid = *view.grid();
    const ChosenLine line = CurrentLine(grid, MovementIdColumn(kind), LineCol::Name);
    if (!Show(CheckMovementUndo(kind, CurrentUserRights, CurrentUserName, grid.rows() - 1, line.movementId), parent))
        return;
    // Any answer other than OK ends the undo before the password is asked.
    if (ShowMessage(UndoQuestion(kind, line.name), kTipTitle, 49, parent) != Mb::IdOk) return;
    const MovementUndoTexts texts = UndoTextsOf(kind);
    Database& db = frame.database();
    if (!AskLoginPasswordAgain(db, texts.passwordTitle, texts.wrongPassword, kTipTitleAscii, parent)) return;
    if (!Show(UndoMovement(db, kind, line.movementId, line.name, CurrentUserName), parent)) return;
    // The document reloads before searchAgain, so the repeated stock search runs after the grid
    // already reflects the undo.
    view.LoadSlip();
    if (searchAgain) searchAgain(line.name);
}

void CorrectMovementLine(MainFrame& frame, MovementSlipView& view, QWidget* parent) {
    const MovementKind kind = view.kind();
    DataGrid& grid = *view.grid();
    // The row is taken before the modal window opens, and the stored values are written back to
    // that row afterwards.
    const int row = grid.currentRowNumber();
    const ChosenLine line = CurrentLine(grid, MovementIdColumn(kind), LineCol::Name);
    if (!MayCorrect(frame.database(), kind, CorrectionTrigger::Button, line, parent)) return;
    MovementEditWindow window(kind, line.movementId, parent);
    if (window.exec() != QDialog::Accepted) return;
    const OutLineValues& stored = window.outValues();
    grid.setCell(row, LineCol::Department, stored.department);
    grid.setCell(row, LineCol::Person, stored.person);
    // Only write-off lines show a reason, just as the save updates the reason only for write-offs.
    if (kind == MovementKind::WriteOff) grid.setCell(row, LineCol::Reason, stored.reason);
}

bool CorrectStockInLine(Database& db, DataGrid& grid, OneLineLabel& caption, const QString& slipNumber,
                        CorrectionTrigger trigger, QWidget* parent) {
    const int row = grid.currentRowNumber();
    const ChosenLine line = CurrentLine(grid, SlipCol::MovementId, SlipCol::Name);
    if (!MayCorrect(db, MovementKind::StockIn, trigger, line, parent)) return false;
    MovementEditWindow window(MovementKind::StockIn, line.movementId, parent);
    if (window.exec() != QDialog::Accepted) return false;
    const StockInLineValues& v = window.stockInValues();
    grid.setCell(row, SlipCol::Batch, v.batch);
    grid.setCell(row, SlipCol::Expiry, v.expiry.isValid() ? DateText(v.expiry) : QString());
    grid.setCell(row, SlipCol::Quantity, NumberText(v.quantity));
    grid.setCell(row, SlipCol::Price, TwoDecimalText(v.price));
    // The amount is recomputed from the stored quantity and price. The caption is rebuilt after
    // this because its total sums this column.
    grid.setCell(row, SlipCol::Amount, TwoDecimalText(v.quantity * v.price));
    grid.setCell(row, SlipCol::Place, v.place);
    grid.setCell(row, SlipCol::Supplier, v.supplierName);
    grid.setCell(row, SlipCol::Invoice, v.invoice);
    caption.setWholeText(StockInCaption(grid, slipNumber));
    return true;
}
