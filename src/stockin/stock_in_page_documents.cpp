// The stock-in page's document area: the document grid, the history tree and the undo.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QStyle>

#include "admin/password_reask.h"
#include "app/globals.h"
#include "data/date_text.h"
#include "platform/data_grid.h"
#include "platform/date_box.h"
#include "platform/lazy_tree.h"
#include "platform/message_box.h"
#include "stockin/stock_in.h"
#include "stockin/stock_in_page.h"
#include "stockin/stock_in_page_parts.h"
#include "ui/grid_widths.h"
#include "ui/window_parts.h"

void SetupStockInSlipColumns(DataGrid* grid) {
    const QSignalBlocker quiet(grid);
    grid->setRows(1);
    grid->setCols(SlipCol::Count);
    const QStringList headers = StockInSlipHeaders();
    for (int col = 0; col < SlipCol::Count; ++col) grid->setCell(0, col, headers[col]);
    for (int col : {SlipCol::Price, SlipCol::Amount}) grid->setColumnAlignment(col, Qt::AlignRight | Qt::AlignVCenter);
    LoadGridColumnWidths(grid, kSlipGridSection, kSlipGridWidths);
}

void StockInPage::SetupStockInSlipGrid() { SetupStockInSlipColumns(slipGrid_); }

void StockInPage::FillStockInSlipGrid(const QList<StockInLine>& lines) {
    const QSignalBlocker quiet(slipGrid_);
    slipGrid_->fillRows(StockInGridRows(lines));
}

// Called whenever the document number changes; the grid ends up with only that number's lines, and
// the caption names the number unless the read failed.
void StockInPage::LoadStockInSlip() {
    // The tree's highlight would name lines the grid no longer lists, and a click on that node
    // would load nothing, the node being current already.
    if (!choosingLeaf_) slipTree_->clearCurrentItem();
    const QString number = slipBox_->text();
    SetupStockInSlipGrid();
    const RowsRead<StockInLine> lines = ListStockInSlipLines(db(), number);
    FillStockInSlipGrid(lines.rows);
    // Level 4 is a leaf's level in the history tree, so these figures are counted the same way as
    // those a document leaf's caption shows.
    const QString figures = StockInNodeFigures(4, lines.rows);
    // On a failed read the caption text is empty, but the figures of whatever rows came back are
    // still passed along.
    slipCaption_->setWholeText(lines.ok() ? "入库单号〖" + number + "〗" + figures : QString(), figures);
    ShowReadFailure(lines.failure, window());
}

void StockInPage::WriteStockInSlipNumber(const QString& number) {
    WriteDocumentNumber(slipBox_, number, [this] { LoadStockInSlip(); });
}

// Pressing the button swaps its arrow text, resizes the panel and returns the organisation box to
// its first mode. Only expanding rebuilds the tree; collapsing leaves the old tree as it is.
void StockInPage::ToggleStockInSlipPanel() {
    {
        // The grid is cut back to its title row first, so no lines of the previous choice stay
        // listed under a panel that has changed.
        const QSignalBlocker quiet(slipGrid_);
        slipGrid_->setRows(1);
    }
    // The button's text holds the panel's state: ">>" means the panel is collapsed and this press
    // expands it.
    const bool expand = toggleButton_->text() == QLatin1String(">>");
    toggleButton_->setText(expand ? QStringLiteral("<<") : QStringLiteral(">>"));
    ApplySlipPanelWidth();
    organisationBox_->setCurrentIndex(0);
    if (expand) LoadStockInSlipTree();
}

// Builds the root node, which is level 1, and one node per stock-in year below it, at level 2.
// Each year node keeps its year as its value for OnStockInSlipTreeExpanding.
void StockInPage::LoadStockInSlipTree() {
    const int mode = organisationBox_->currentIndex();
    // Clearing and refilling raise no tree signals, so the selection handler does not run on a
    // half-built tree.
    const QSignalBlocker quiet(slipTree_);
    slipTree_->clear();
    QTreeWidgetItem* root = slipTree_->addItem(nullptr, StockInTreeTitle(mode));
    root->setIcon(0, style()->standardIcon(QStyle::SP_DriveHDIcon));
    const RowsRead<int> years = ListStockInYears(db());
    for (int year : years) slipTree_->addItem(root, QString::number(year) + "年", year, true);
    root->setExpanded(true);
    ShowReadFailure(years.failure, window());
}

// A year node, level 2, gets its months, each keeping its month as its value. A month node, level
// 3, gets the leaves of the current organisation mode. Other levels get nothing.
void StockInPage::OnStockInSlipTreeExpanding(QTreeWidgetItem* item) {
    // The tree has removed the node's children already; they are loaded afresh.
    const int level = LazyTree::levelOf(item);
    if (level == 2) {
        const int year = int(LazyTree::valueOf(item));
        const RowsRead<int> months = ListStockInMonths(db(), year);
        for (int month : months) slipTree_->addItem(item, QString::number(month) + "月", month, true);
        ShowReadFailure(months.failure, window());
    } else if (level == 3) {
        // A month node's parent is its year node.
        const int year = int(LazyTree::valueOf(item->parent()));
        const int month = int(LazyTree::valueOf(item));
        const RowsRead<StockInTreeLeaf> leaves =
            ListStockInTreeLeaves(db(), organisationBox_->currentIndex(), year, month);
        for (const StockInTreeLeaf& leaf : leaves) slipTree_->addItem(item, leaf.text, leaf.value);
        ShowReadFailure(leaves.failure, window());
    }
}

// Any node choice first cuts the grid back to its titles. The root only asks for a choice; deeper
// nodes list their lines and caption them.
void StockInPage::OnStockInSlipTreeSelected(QTreeWidgetItem* item) {
    {
        const QSignalBlocker quiet(slipGrid_);
        slipGrid_->setRows(1);
    }
    const int level = LazyTree::levelOf(item);
    if (level <= 1) {
        slipCaption_->setWholeText(QStringLiteral(" 请选择入库查询条件"));
        return;
    }
    // The year and month of the node, read from it and its ancestors.
    QTreeWidgetItem* yearNode = item;
    while (yearNode && LazyTree::levelOf(yearNode) > 2) yearNode = yearNode->parent();
    const int year = int(LazyTree::valueOf(yearNode));
    // For a year node the month is 0. For a leaf, the month comes from its parent; for example, a
    // leaf under the node for month 5 gives 5.
    const int month = level >= 3 ? int(LazyTree::valueOf(level == 3 ? item : item->parent())) : 0;
    const int mode = organisationBox_->currentIndex();

    // Only in ByDocument mode is a level 4 leaf's text a document number.
    if (level == 4 && mode == ByDocument) {
        // A document leaf becomes the entry pane's document number; its date goes into the
        // date box without running the date's number rule.
        const QScopedValueRollback choosing(choosingLeaf_, true);
        WriteStockInSlipNumber(item->text(0));
        // The eight characters after the first three are read as yyyyMMdd. A number whose text
        // there is not a valid date leaves the date box unchanged.
        const QDate date = QDate::fromString(item->text(0).mid(3, 8), QStringLiteral("yyyyMMdd"));
        if (date.isValid()) dateBox_->setDateQuietly(date);
    }

    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Even after a document leaf has loaded its number, the grid is rebuilt here from the node
    // query, so its lines replace those of that load.
    SetupStockInSlipGrid();
    const StockInTreeLeaf leaf{level == 4 ? item->text(0) : QString(), LazyTree::valueOf(item)};
    const RowsRead<StockInLine> lines = ListStockInLinesOfNode(db(), mode, level, leaf, year, month);
    FillStockInSlipGrid(lines.rows);
    // A list that could not be read whole is not counted: the caption asks for a choice again.
    if (lines.ok())
        slipCaption_->setWholeText(StockInNodeCaption(mode, level, year, month, leaf.text, lines.rows),
                                   StockInNodeFigures(level, lines.rows));
    else
        slipCaption_->setWholeText(StockInNodeCaption(mode, 1, 0, 0, {}, {}));
    QApplication::restoreOverrideCursor();
    ShowReadFailure(lines.failure, window());
}

// Row 0 is the title row, so 0 stands for "no line" whenever the title row or no row is current.
qint64 StockInPage::CurrentSlipMovementId() const {
    const int row = slipGrid_->currentRowNumber();
    return row >= 1 ? slipGrid_->cell(row, SlipCol::MovementId).toLongLong() : 0;
}

QString StockInPage::CurrentSlipReagentName() const {
    const int row = slipGrid_->currentRowNumber();
    return row >= 1 ? slipGrid_->cell(row, SlipCol::Name) : QString();
}

ValueRead<bool> StockInPage::CountMovementsOfStockIn() {
    // The leading :: calls the namespace-scope function of the same name, not this member.
    return ::CountMovementsOfStockIn(db(), CurrentSlipMovementId());
}

// The order is: rights check, confirmation, password check, undo, then a reload only on success. A
// refusal or failure at any step stops the undo.
void StockInPage::OnUndoStockInClicked() {
    const qint64 id = CurrentSlipMovementId();
    const QString name = CurrentSlipReagentName();
    const StockInOutcome check =
        CheckStockInUndo(db(), CurrentUserRights, CurrentUserName, slipGrid_->rows() - 1, id, name);
    if (!check.ok) {
        Report(check);
        return;
    }
    if (ShowMessage("你是否确定撤消试剂名为〖" + name + "〗的入库记录？", kTipTitle, 49, window()) != Mb::IdOk) return;
    if (!AskLoginPasswordAgain(db(), QStringLiteral("撤消试剂入库信息身份验证密码输入窗口"),
                               QStringLiteral("密码不正确,不能撤消试剂入库信息!"), kTipTitleAscii, window()))
        return;
    const StockInOutcome outcome = UndoStockIn(db(), id, name);
    Report(outcome);
    if (outcome.ok) LoadStockInSlip();
}
