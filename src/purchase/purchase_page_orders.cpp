// The purchase page's saved orders: saving a proposal, the order tree, loading an order,
// approval, line edits, deletions and moves.
#include <QDateTime>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>

#include "app/globals.h"
#include "data/number_text.h"
#include "platform/data_grid.h"
#include "platform/item_combo_box.h"
#include "platform/lazy_tree.h"
#include "platform/message_box.h"
#include "purchase/order_generation_sub_page.h"
#include "purchase/order_list_sub_page.h"
#include "purchase/purchase_forecast.h"
#include "purchase/purchase_orders.h"
#include "purchase/purchase_page.h"
#include "purchase/purchase_page_parts.h"
#include "ui/grid_widths.h"
#include "ui/window_parts.h"

namespace {

constexpr int kOrderNodeLevel = 4;

// Shows an outcome only when it carries a message, so an outcome with an empty message passes
// without a dialog whether it succeeded or not.
void Show(const PurchaseOutcome& outcome, QWidget* parent) {
    if (!outcome.message.isEmpty()) ShowMessage(outcome.message, outcome.title, outcome.flags, parent);
}

}  // namespace

// Row 0 of the grid is the heading and is skipped. Each data row gives exactly
// PurchaseColumn::Count cells, read in column order. For example, a grid of 4 rows gives 3 lists.
QList<QStringList> PurchasePage::GridDataRows() const {
    QList<QStringList> rows;
    rows.reserve(grid_->rows() - 1);
    for (int row = 1; row < grid_->rows(); ++row) {
        QStringList cells;
        cells.reserve(PurchaseColumn::Count);
        for (int col = 0; col < PurchaseColumn::Count; ++col) cells.append(grid_->cell(row, col));
        rows.append(cells);
    }
    return rows;
}

// Returns empty unless the current node sits at order level. Callers take an empty result to mean
// that no order is chosen, which covers a root, a year or a month node. When the level does not
// match, the item's text is never read.
QString PurchasePage::currentOrderNumber() const {
    const QTreeWidgetItem* item = orderList_->orderTree()->currentItem();
    return LazyTree::levelOf(item) == kOrderNodeLevel ? item->text(0) : QString();
}

// Unlike currentOrderNumber there is no level check here, so the root's text can come back.
// SearchTarget checks for level 2 before it uses this.
QString PurchasePage::currentSourceName() const {
    const QTreeWidgetItem* item = generation_->sourceTree()->currentItem();
    return item ? item->text(0) : QString();
}

// Gives 0 when the LineId cell is not a whole number. That includes the empty cell PurchaseGridRow
// leaves on lines that have not been stored.
qint64 PurchasePage::lineIdAt(int row) const {
    bool whole = false;
    const qint64 id = grid_->cell(row, PurchaseColumn::LineId).toLongLong(&whole);
    return whole ? id : 0;
}

// --- Saving

void PurchasePage::OnSavePurchaseOrderClicked() {
    if (proposal_ && proposal_->saved) return;  // the button is off: a list is stored once
    // The request carries the rows exactly as the grid shows them, including any edits and
    // removals made on the generation page. generationPage is true whenever the order list is not
    // the sub-page shown.
    const ProposalOrigin origin = ListOrigin();
    SaveOrderRequest request;
    request.kind = origin.kind;
    request.sourceName = origin.sourceName;
    request.rows = GridDataRows();
    request.generationPage = !onOrderList();
    request.userName = CurrentUserName;
    request.rights = CurrentUserRights;
    request.now = QDateTime::currentDateTime();
    const SaveOrderOutcome outcome = SavePurchaseOrder(db(), request);
    // The outcome is shown before the result is checked, so a failure reports its message and
    // leaves proposal_ untouched, and the save can be tried again.
    Show(outcome, window());
    // A list is saved once; a new list offers the save again.
    if (!outcome.ok) return;
    // Recording the origin with saved set makes the guard at the top of this method return on
    // every later click until proposal_ is replaced.
    proposal_ = origin;
    proposal_->saved = true;
    ApplySaveButton();
}

// --- The order tree

void PurchasePage::LoadOrderHistoryTree() {
    LazyTree* tree = orderList_->orderTree();
    // Clearing first keeps a reload, such as the one after a deletion, from stacking a second set
    // of nodes under a second root.
    tree->clear();
    const QString kind = orderList_->orderKind();
    if (kind.isEmpty()) return;
    QTreeWidgetItem* root = tree->addItem(nullptr, OrderTreeRootText(kind));
    // The root and the years that were read are placed and the root is expanded before any read
    // failure is reported, so the tree stays usable.
    const RowsRead<int> years = OrderYears(db(), kind);
    for (int year : years) tree->addItem(root, QString::number(year) + QStringLiteral("年"), year, true);
    root->setExpanded(true);
    ShowReadFailure(years.failure, window());
}

void PurchasePage::OnOrderHistoryTreeExpanding(QTreeWidgetItem* item) {
    LazyTree* tree = orderList_->orderTree();
    const QString kind = orderList_->orderKind();
    // Nodes are filled on expansion. Level 2 is a year whose value keys the month query. Level 3
    // is a month that also needs its parent year. Order numbers added under a month are leaves at
    // kOrderNodeLevel, and expanding any other level does nothing.
    switch (LazyTree::levelOf(item)) {
        case 2: {
            const int year = int(LazyTree::valueOf(item));
            const RowsRead<int> months = OrderMonths(db(), kind, year);
            for (int month : months) tree->addItem(item, QString::number(month) + QStringLiteral("月"), month, true);
            ShowReadFailure(months.failure, window());
            break;
        }
        case 3: {
            const int year = int(LazyTree::valueOf(item->parent()));
            // For example, expanding the month node with value 3 under a year node queries the
            // numbers of that kind for that year and month 3.
            const RowsRead<QString> numbers = OrderNumbers(db(), kind, year, int(LazyTree::valueOf(item)));
            for (const QString& number : numbers) tree->addItem(item, number);
            ShowReadFailure(numbers.failure, window());
            break;
        }
        default:
            break;
    }
}

void PurchasePage::OnOrderHistoryTreeRightClicked(QPoint globalPos) {
    // The menu appears only over an order node. Both actions read currentOrderNumber again when
    // they are chosen.
    if (currentOrderNumber().isEmpty()) return;
    QMenu menu(QStringLiteral("订单删除"), this);
    menu.addAction(QStringLiteral("删除当前采购订单"), this, &PurchasePage::DeletePurchaseOrder);
    menu.addAction(QStringLiteral("当前订单缺货登记"), this, &PurchasePage::OnRegisterShortageMenuSelected);
    menu.exec(globalPos);
}

// --- Loading an order

void PurchasePage::LoadPurchaseOrder() {
    // The grid is set up again before anything else, so the previous order's lines vanish even
    // when no order is chosen.
    SetupPurchaseOrderGrid();
    const QString number = currentOrderNumber();
    if (number.isEmpty()) {
        ClearUsageTips();
        orderList_->ClearFacts();
        return;
    }
    const RowsRead<PurchaseLine> lines = LoadOrderLines(db(), number, orderList_->orderKind());
    // The grid is filled from whatever was read even when the read failed; that failure is then
    // carried in facts so that only one message is shown.
    FillPurchaseGrid(lines);
    for (int col = 0; col < PurchaseColumn::Count; ++col) grid_->setColumnAlignment(col, Qt::AlignCenter);
    // The first data row's quantity cell becomes current, so a figure typed straight away goes to
    // a line that exists.
    if (grid_->rows() > 1) grid_->setCurrentCellAt(1, PurchaseColumn::Quantity);
    UpdateOrderSummaryLabel();

    OrderFacts facts;
    // Facts are read only after the lines were read without failure, which keeps a single failure
    // message.
    if (lines.ok())
        facts = LoadOrderFacts(db(), number);
    else
        facts.failure = lines.failure;
    if (!facts.failure.isEmpty()) {
        // No count, total or order facts stand for what was not read.
        caption_->setWholeText(QString());
        ClearUsageTips();
        orderList_->ClearFacts();
        ShowReadFailure(facts.failure, window());
        return;
    }
    // When the order is not found, the lines and caption stay as filled and the fact labels are
    // left alone.
    if (!facts.found) return;
    // A state other than approved or not leaves the approval labels as they stand.
    const bool known = facts.approved() || facts.approval == QLatin1String("0");
    orderList_->ShowFacts(facts.infoLabel, facts.creatorLabel, facts.timeLabel,
                          known ? facts.approverLabel : orderList_->approverLabel()->wholeText(),
                          known ? facts.approvalTimeLabel : orderList_->approvalTimeLabel()->wholeText());
    // Approved orders get their data rows coloured, starting at row 1 so that the heading keeps
    // its colour. A grid with no data rows is left as it is.
    if (facts.approved() && grid_->rows() > 1)
        grid_->setTextColorRect(1, 1, grid_->rows() - 1, grid_->cols() - 1, QColor(255, 0, 0));
}

void PurchasePage::UpdateOrderSummaryLabel() {
    // The total sums the Amount column through SumAsShown, and the line count leaves out the
    // heading row. On the order list the caption names the current tree node, which may be a year
    // or a month. On the generation page it uses the origin's cycle days and source name.
    const double total = SumAsShown(grid_->columnNumbers(PurchaseColumn::Amount));
    const int lines = grid_->rows() - 1;
    if (onOrderList()) {
        const QTreeWidgetItem* node = orderList_->orderTree()->currentItem();
        caption_->setWholeText(OrderListCaption(node ? node->text(0) : QString(), lines, total),
                               OrderListCaptionFigures(lines, total));
    } else {
        const ProposalOrigin origin = ListOrigin();
        caption_->setWholeText(GenerationCaption(origin.cycleDays, origin.sourceName, total),
                               GenerationCaptionFigures(total));
    }
}

// --- Approval

void PurchasePage::OnApproveOrderClicked() {
    // Both approval handlers reload the order only on success, so the fact labels and the grid's
    // text colour follow the new state.
    const PurchaseOutcome outcome = ApproveOrder(db(), currentOrderNumber(), orderList_->orderKind(), CurrentUserName,
                                                 QDateTime::currentDateTime());
    Show(outcome, window());
    if (outcome.ok) LoadPurchaseOrder();
}

void PurchasePage::OnCancelOrderApprovalClicked() {
    const PurchaseOutcome outcome =
        CancelOrderApproval(db(), currentOrderNumber(), orderList_->orderKind(), CurrentUserName);
    Show(outcome, window());
    if (outcome.ok) LoadPurchaseOrder();
}

// --- Deleting lines and orders

void PurchasePage::DeletePurchaseOrderLine() {
    const int row = grid_->currentRowNumber();
    // Row 0 is the heading, and a grid narrower than PurchaseColumn::Count is not a purchase grid,
    // so both cases do nothing.
    if (row < 1 || grid_->cols() < PurchaseColumn::Count) return;
    if (!onOrderList()) {
        // A list on the generation page is not stored yet, so its line leaves only the grid, with
        // no database check or question.
        RemoveGridLine(row);
        UpdateOrderSummaryLabel();
        return;
    }
    const QString number = currentOrderNumber();
    // The server-side check runs before the question, so a refused deletion never asks for
    // confirmation.
    if (const PurchaseOutcome check = CheckOrderLineDeletion(db(), number, CurrentUserName); !check.ok) {
        Show(check, window());
        return;
    }
    const QString name = grid_->cell(row, PurchaseColumn::Name);
    if (ShowMessage(QStringLiteral("你确定将试剂名称为[") + name + QStringLiteral("]的试剂信息从列表中删除吗？"),
                    kTipTitle, 52, window()) == Mb::IdYes) {
        // The line is removed from the grid only after the database deletion succeeds. The caption
        // is refreshed whatever the answer.
        const PurchaseOutcome outcome = DeleteOrderLine(db(), number, lineIdAt(row), name);
        Show(outcome, window());
        if (outcome.ok) RemoveGridLine(row);
    }
    UpdateOrderSummaryLabel();
}

void PurchasePage::RemoveGridLine(int row) {
    // No other line becomes current in its place, so the next figure typed changes none; the
    // tips spoke of the line that went.
    grid_->removeDataRow(row);
    ClearUsageTips();
}

void PurchasePage::OnPurchaseGridDoubleClicked(int row, int col) {
    const bool editable = col == PurchaseColumn::Quantity || col == PurchaseColumn::Price;
    // The quantity and price columns are editable only while one of them was the column clicked.
    // Any other column locks both before the deletion question.
    grid_->setColumnEditable(PurchaseColumn::Quantity, editable);
    grid_->setColumnEditable(PurchaseColumn::Price, editable);
    const int lines = grid_->rows();
    // Deletion is offered on every double-click. A row count that is unchanged afterwards means
    // there was no deletion, through an answer of No, a refused check or a failed delete. For
    // example, 5 rows before and 4 after means no edit is opened.
    DeletePurchaseOrderLine();
    // Answering No to the deletion goes on to editing the figure.
    if (editable && onOrderList() && grid_->rows() == lines) grid_->editCell(row, col);
}

void PurchasePage::DeletePurchaseOrder() {
    // The order is checked, confirmed and deleted in that order. The tree is rebuilt only after
    // the database deletion succeeds.
    const QString number = currentOrderNumber();
    if (number.isEmpty()) {
        ShowMessage(QStringLiteral("请选择你要删除的订单号！"), kTipTitle, 64, window());
        return;
    }
    if (const PurchaseOutcome check = CheckOrderDeletion(db(), number, CurrentUserName); !check.ok) {
        Show(check, window());
        return;
    }
    if (ShowMessage(QStringLiteral("你确定要删除定单号为〖") + number + QStringLiteral("〗的试剂采购定单吗？"),
                    kTipTitle, 4, window()) != Mb::IdYes)
        return;
    const PurchaseOutcome outcome = DeleteOrder(db(), number, orderList_->orderKind());
    Show(outcome, window());
    if (!outcome.ok) return;
    LoadOrderHistoryTree();
    // The rebuilt tree has no order chosen: the deleted order's lines and facts go with it.
    ClearShownLines();
    orderList_->ClearFacts();
}

// --- Moving lines

void PurchasePage::OnMovePurchaseLineUpClicked() { MoveLine(-1); }

void PurchasePage::OnMovePurchaseLineDownClicked() { MoveLine(1); }

// A step of -1 moves the line up and 1 moves it down, only on the order list. The neighbour must
// be a data row: row 1 with step -1 gives 0 and is refused, and the last row with step 1 reaches
// rows() and is refused.
void PurchasePage::MoveLine(int step) {
    if (!onOrderList()) {
        ShowMessage(QStringLiteral("试剂信息上下移动操作在[采购订单列表]中有效！"), kTipTitle, 64, window());
        return;
    }
    const int row = grid_->currentRowNumber();
    if (row < 1) {
        ShowMessage(QStringLiteral("请选择要移动的试剂信息!"),
                    step < 0 ? QStringLiteral("朔禾软件友情提示") : kTipTitle, 64, window());
        return;
    }
    const QString name = grid_->cell(row, PurchaseColumn::Name);
    const int other = row + step;
    if (other < 1 || other >= grid_->rows()) {
        ShowMessage(QStringLiteral("〖") + name +
                        (step < 0 ? QStringLiteral("〗为第一条记录,不能进行上移操作!")
                                  : QStringLiteral("〗为最后一条记录,不能进行下移操作!")),
                    kTipTitle, 64, window());
        return;
    }
    // The stored sequences are swapped first. The grid rows change only after that succeeds, so
    // the shown order never differs from the stored one.
    const PurchaseOutcome outcome = SwapOrderLineSequences(db(), lineIdAt(row), lineIdAt(other));
    if (!outcome.ok) {
        Show(outcome, window());
        return;
    }
    const int col = grid_->currentColumnNumber();
    SwapGridRows(grid_, row, other);
    // The current cell follows the moved line and keeps its column, so repeated clicks keep moving
    // the same line.
    grid_->setCurrentCellAt(other, col);
}

// --- Editing quantities and prices

void PurchasePage::OnPurchaseGridCellEdited(int row, int col) {
    // Only the quantity and price cells of data rows are stored; edits anywhere else are ignored.
    if (row < 1 || (col != PurchaseColumn::Quantity && col != PurchaseColumn::Price)) return;
    const QString text = grid_->cell(row, col);
    // The typed text goes to the database setter as it stands. A non-empty outcome.text replaces
    // the cell text, and outcome.value becomes the cell's number.
    const LineEditOutcome outcome = col == PurchaseColumn::Quantity ? SetOrderLineQuantity(db(), lineIdAt(row), text)
                                                                    : SetOrderLinePrice(db(), lineIdAt(row), text);
    // A refused figure gives way to the one it replaced, so that the line's amount, the caption,
    // the requisition and the workbook all go on from the figures shown; the cell is current again.
    if (!outcome.ok) grid_->restoreTypedCell(row, col);
    Show(outcome, window());
    if (!outcome.ok) {
        grid_->refuseEdit(row, col);
        return;
    }
    if (!outcome.text.isEmpty()) grid_->setCell(row, col, outcome.text);
    grid_->setCellNumber(row, col, outcome.value);
    // The amount is recomputed from both cells' numbers, with a missing number taken as 0. For
    // example, quantity 3 and price 2.5 give 7.5, which is shown through TwoDecimalText and stored
    // as the cell number.
    const double quantity = grid_->cellNumber(row, PurchaseColumn::Quantity).value_or(0);
    const double price = grid_->cellNumber(row, PurchaseColumn::Price).value_or(0);
    grid_->setCell(row, PurchaseColumn::Amount, TwoDecimalText(quantity * price));
    grid_->setCellNumber(row, PurchaseColumn::Amount, quantity * price);
    UpdateOrderSummaryLabel();
}
