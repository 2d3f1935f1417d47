/*
 * Builds and drives the document area of a stock-out or write-off page. The constructor makes the
 * controls under the page, fills the grid's title row and wires the number box, toggle,
 * organisation combo, tree and export button to the handlers below. A change of the number box
 * reloads the grid through LoadSlip. The toggle opens the panel, whose tree LoadTree builds with
 * lazy years and months that OnTreeExpanding fills, and choosing a node loads its lines through
 * OnTreeSelected. Whether the panel is open is read from the toggle's text alone, place_ keeps the
 * last geometry so a toggle can lay the page out again, and choosingLeaf_ is set while a chosen
 * leaf writes its number so that LoadSlip keeps that leaf current.
 */
#include "stockout/movement_slip_view.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QStyle>
#include <algorithm>

#include "app/main_frame.h"
#include "data/date_text.h"
#include "platform/data_grid.h"
#include "platform/date_box.h"
#include "platform/lazy_tree.h"
#include "stockout/slip_sheets.h"
#include "ui/grid_widths.h"
#include "ui/window_parts.h"

namespace {

// Width of the open history panel; a closed panel gets width 0 and the grid then starts at the
// left edge.
constexpr int kPanelWidth = 220;

// Every kind but WriteOff takes the stock-out text, so a StockIn kind would get the stock-out
// names too.
QString Named(MovementKind kind, const QString& stockOut, const QString& writeOff) {
    return kind == MovementKind::WriteOff ? writeOff : stockOut;
}

// The ancestor of an item (or the item itself) at a level.
const QTreeWidgetItem* AtLevel(const QTreeWidgetItem* item, int level) {
    while (item && LazyTree::levelOf(item) > level) item = item->parent();
    // An item already at or above `level` comes back unchanged, and a null item stays null.
    return item;
}

}  // namespace

// The view is a child of the page, and every control it makes is a child of the page or of the
// panel, so all of them are freed with the page.
MovementSlipView::MovementSlipView(MainFrame& frame, MovementKind kind, QWidget* page, QLineEdit* slipNumberBox,
                                   DateBox* dateBox)
    : QObject(page), frame_(frame), kind_(kind), page_(page), slipNumberBox_(slipNumberBox), dateBox_(dateBox) {
    toggle_ = new QPushButton(QStringLiteral(">>"), page);
    toggle_->setObjectName(Named(kind, QStringLiteral("按钮_出库扩展收缩"), QStringLiteral("按钮_报损扩展收缩")));
    caption_ = new OneLineLabel(page);
    caption_->setObjectName(Named(kind, QStringLiteral("标签_出库试剂信息"), QStringLiteral("标签_报损试剂信息")));
    panel_ = new QFrame(page);
    panel_->setObjectName(Named(kind, QStringLiteral("外形框_出库单号控制"), QStringLiteral("外形框_报损单号控制")));
    organisationLabel_ = new QLabel(QStringLiteral("组织方式："), panel_);
    organisationLabel_->setObjectName(
        Named(kind, QStringLiteral("标签_按出库单号"), QStringLiteral("标签_按报损单号")));
    organisation_ = new QComboBox(panel_);
    organisation_->setObjectName(
        Named(kind, QStringLiteral("组合框_出库单号组织"), QStringLiteral("组合框_报损单号组织")));
    organisation_->addItems(MovementTreeModeNames(kind));
    organisation_->setCurrentIndex(0);
    organisation_->resize(kind == MovementKind::WriteOff ? 143 : 148, 20);
    tree_ = new LazyTree(panel_);
    tree_->setObjectName(Named(kind, QStringLiteral("树型框_出库单号扩展"), QStringLiteral("树型框_报损单号扩展")));
    tree_->setUniformRowHeights(true);  // every item is one line: a month's thousand documents lay out at once
    tree_->setNodePictures(true);
    grid_ = new DataGrid(page);
    grid_->setObjectName(Named(kind, QStringLiteral("高级表格_出库信息"), QStringLiteral("高级表格_报损信息")));
    export_ = new QPushButton(QStringLiteral("导出Excel"), page);
    export_->setObjectName(
        Named(kind, QStringLiteral("超级按钮_导出出库数据"), QStringLiteral("超级按钮_导出报损数据")));

    SetupGrid();
    SaveWidthsOnUserResize(grid_, MovementGridLayout(kind).widthSection);
    // textChanged fires for typed and program-written text alike, so every change of the box
    // reloads the grid.
    connect(slipNumberBox_, &QLineEdit::textChanged, this, &MovementSlipView::LoadSlip);
    connect(toggle_, &QPushButton::clicked, this, &MovementSlipView::OnToggleClicked);
    // activated fires only on a user's choice, not on setCurrentIndex, so TogglePanel's reset to
    // index 0 does not rebuild the tree a second time.
    connect(organisation_, &QComboBox::activated, this, &MovementSlipView::LoadTree);
    connect(tree_, &LazyTree::expanding, this, &MovementSlipView::OnTreeExpanding);
    connect(tree_, &LazyTree::selectionMoved, this, &MovementSlipView::OnTreeSelected);
    // The caption's whole text goes with the export as the sheet's heading.
    connect(export_, &QPushButton::clicked, this,
            [this] { ExportSlipGrid(kind_, *grid_, caption_->wholeText(), page_->window()); });
}

MovementSlipView::~MovementSlipView() = default;

void MovementSlipView::Layout(int top, int width, int height, int exportRight) {
    // Kept so that TogglePanel can repeat this layout with the new panel width.
    place_ = {top, width, height, exportRight};
    toggle_->setGeometry(2, top, 25, 25);
    caption_->setGeometry(28, top, std::max(0, width - 28), 25);
    const int panelTop = top + 25;
    // With width 800, an open panel takes 220 and the grid starts at x 220 with width 580; a
    // closed panel leaves the grid at x 0 with width 800.
    const int panelWidth = panelOpen() ? kPanelWidth : 0;
    // The max keeps a page shorter than the caption row from giving negative sizes.
    const int panelHeight = std::max(0, height - panelTop);
    panel_->setGeometry(0, panelTop, panelWidth, panelHeight);
    panel_->setVisible(panelWidth > 0);  // a closed panel's controls are out of reach
    organisationLabel_->setGeometry(1, 2, 70, 20);
    // The combo keeps the width the constructor gave it for its kind; only its position is set
    // here.
    organisation_->setGeometry(74, 2, organisation_->width(), 20);
    tree_->setGeometry(1, 24, std::max(0, panelWidth - 2), std::max(0, panelHeight - 25));
    grid_->setGeometry(panelWidth, panelTop, std::max(0, width - panelWidth), panelHeight);
    // The button's right edge lands one pixel left of exportRight.
    export_->setGeometry(exportRight - 76, top, 75, 25);
}

void MovementSlipView::SetupGrid() {
    const MovementGridColumns& layout = MovementGridLayout(kind_);
    // Signals are blocked, so writing the titles raises no change notifications from the grid.
    const QSignalBlocker quiet(grid_);
    grid_->setRows(1);
    grid_->setCols(int(layout.titles.size()));
    for (int col = 0; col < layout.titles.size(); ++col) grid_->setCell(0, col, layout.titles[col]);
    LoadGridColumnWidths(grid_, layout.widthSection, layout.defaultWidths);
}

void MovementSlipView::ClearGrid() {
    const QSignalBlocker quiet(grid_);
    // One row leaves only the title row; the columns and their widths are untouched.
    grid_->setRows(1);
}

void MovementSlipView::FillGrid(const QList<MovementLine>& lines) {
    const QSignalBlocker quiet(grid_);
    // fillRows writes the data rows, and the price and amount columns of rows 1 to last are then
    // right-aligned, so the title row keeps its own alignment.
    grid_->fillRows(MovementGridRows(kind_, lines));
    const int last = grid_->rows() - 1;
    for (int col : {MovementCol::Price, MovementCol::Amount})
        grid_->setAlignmentRect(1, col, last, col, Qt::AlignRight | Qt::AlignVCenter);
}

void MovementSlipView::LoadSlip() {
    // The open panel's highlight would name lines the grid no longer lists, and a click on that
    // node would load nothing, the node being current already. A closed panel's tree is built
    // afresh when it opens; meanwhile its current leaf labels the printed number.
    if (panelOpen() && !choosingLeaf_) tree_->clearCurrentItem();
    const QString number = slipNumberBox_->text();
    // The grid is emptied before the read, so a failed read leaves only the titles.
    ClearGrid();
    const RowsRead<MovementLine> lines = ListMovementSlipLines(frame_.database(), kind_, number);
    FillGrid(lines.rows);
    // A read that is not whole gets an empty caption, while the figures are still computed at
    // level 4, the leaf level, from whatever rows came back.
    caption_->setWholeText(lines.ok() ? MovementSlipCaption(kind_, number, lines.rows) : QString(),
                           MovementNodeFigures(kind_, 4, lines.rows));
    // The failure is shown last, after the grid and caption already reflect the read.
    ShowReadFailure(lines.failure, page_->window());
}

void MovementSlipView::WriteSlipNumber(const QString& number) {
    WriteDocumentNumber(slipNumberBox_, number, [this] { LoadSlip(); });
}

void MovementSlipView::OnToggleClicked() {
    // The grid is cut back here rather than in TogglePanel, so ClosePanel leaves the rows in
    // place.
    ClearGrid();
    TogglePanel();
}

void MovementSlipView::TogglePanel() {
    // The state comes from the button text, so the text has to change before Layout reads
    // panelOpen() for the panel width.
    const bool open = !panelOpen();
    toggle_->setText(open ? QStringLiteral("<<") : QStringLiteral(">>"));
    // Reset on opening and on closing alike, so a reopened panel always starts in the first mode.
    organisation_->setCurrentIndex(0);
    if (open) LoadTree();
    // Repeats the last layout, now with the panel's new width and visibility.
    Layout(place_.top, place_.width, place_.height, place_.exportRight);
    emit panelToggled();
}

void MovementSlipView::ClosePanel() {
    if (panelOpen()) TogglePanel();
}

// The button's text is the only record of the panel state; "<<" means open.
bool MovementSlipView::panelOpen() const { return toggle_->text() == QLatin1String("<<"); }

QTreeWidgetItem* MovementSlipView::NewNode(const QString& text, qint64 value, bool lazy) {
    auto* node = new QTreeWidgetItem(QStringList{text});
    // Leaves are made with value 0 and so store no value; their text alone identifies them.
    if (value != 0) LazyTree::setValue(node, value);
    node->setIcon(0, tree_->nodePictures());
    // The placeholder gives the node an expander until it is first opened and OnTreeExpanding
    // fills it.
    if (lazy) tree_->addPlaceholder(node);
    return node;
}

void MovementSlipView::LoadTree() {
    // With signals blocked, no selection signal from the clearing or the rebuilding reaches
    // OnTreeSelected and reloads the grid.
    const QSignalBlocker quiet(tree_);
    tree_->clear();
    const QString title = MovementTreeTitle(kind_, organisation_->currentIndex());
    // A mode without a title leaves the tree empty.
    if (title.isEmpty()) return;
    QTreeWidgetItem* root = tree_->addItem(nullptr, title);
    root->setIcon(0, page_->style()->standardIcon(QStyle::SP_DriveHDIcon));
    QList<QTreeWidgetItem*> years;
    const RowsRead<int> stored = ListMovementYears(frame_.database(), kind_);
    // Each year becomes a lazy level-2 node carrying the year as its value, under the root at
    // level 1.
    for (int year : stored) years.append(NewNode(QString::number(year) + "年", year, true));
    root->addChildren(years);
    root->setExpanded(true);
    // The failure is shown after the tree is built, so any years that were read still appear.
    ShowReadFailure(stored.failure, page_->window());
}

void MovementSlipView::OnTreeExpanding(QTreeWidgetItem* item) {
    // The tree has removed the node's children already; they are read afresh and join the
    // tree in one step (a month may hold a thousand documents).
    QList<QTreeWidgetItem*> children;
    QString failure;
    const int level = LazyTree::levelOf(item);
    // A year (level 2) opens into its months; a month (level 3) opens into leaves, with the year
    // read from its parent.
    if (level == 2) {
        const RowsRead<int> months = ListMovementMonths(frame_.database(), kind_, int(LazyTree::valueOf(item)));
        for (int month : months) children.append(NewNode(QString::number(month) + "月", month, true));
        failure = months.failure;
    } else if (level == 3) {
        const int year = int(LazyTree::valueOf(item->parent()));
        const int month = int(LazyTree::valueOf(item));
        const RowsRead<QString> leaves =
            ListMovementTreeLeaves(frame_.database(), kind_, organisation_->currentIndex(), year, month);
        // Leaves are neither lazy nor valued, so they cannot be expanded further.
        for (const QString& text : leaves) children.append(NewNode(text, 0, false));
        failure = leaves.failure;
    }
    // Nodes at other levels get no children.
    item->addChildren(children);
    ShowReadFailure(failure, page_->window());
}

MovementTreeNode MovementSlipView::currentNode() const {
    const QTreeWidgetItem* item = tree_->currentItem();
    MovementTreeNode node;
    // Anything deeper than a leaf counts as level 4.
    node.level = std::min(LazyTree::levelOf(item), 4);
    // The year and month are read from the ancestors at levels 2 and 3, so a leaf yields its year,
    // month and text.
    if (node.level >= 2) node.year = int(LazyTree::valueOf(AtLevel(item, 2)));
    if (node.level >= 3) node.month = int(LazyTree::valueOf(AtLevel(item, 3)));
    if (node.level == 4) node.text = item->text(0);
    return node;
}

SlipSheetCondition MovementSlipView::sheetCondition() const {
    // The node decides only while the panel is open and has a current item.
    if (panelOpen() && tree_->currentItem())
        return SheetConditionFromNode(kind_, organisation_->currentIndex(), currentNode());
    // Otherwise the boxes decide, with currentNode still supplying the document's label.
    return SheetConditionFromBoxes(kind_, slipNumberBox_->text(), dateBox_->date(), currentNode(),
                                   organisation_->currentIndex());
}

void MovementSlipView::OnTreeSelected(QTreeWidgetItem* item) {
    // A null item, as when the selection is cleared, loads nothing.
    if (!item) return;
    const MovementTreeNode node = currentNode();
    const int mode = organisation_->currentIndex();
    // Only in by-document mode does a leaf name a document.
    if (node.level == 4 && mode == BySlip) {
        // A document becomes the page's document: its number, which loads it into the grid,
        // and the date its number carries.
        const QScopedValueRollback choosing(choosingLeaf_, true);
        WriteSlipNumber(node.text);
        // Characters 4 through 11 of the number are read as yyyyMMdd; if they are not a valid date
        // the QDate is invalid, and only a date that IsBookableDate accepts is written, quietly,
        // into the date box.
        const QDate date = QDate::fromString(node.text.mid(3, 8), QStringLiteral("yyyyMMdd"));
        if (IsBookableDate(date)) dateBox_->setDateQuietly(date);
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ClearGrid();
    // The node's own list replaces whatever the number box just loaded.
    const RowsRead<MovementLine> lines = ListMovementLinesOfNode(frame_.database(), kind_, mode, node);
    FillGrid(lines.rows);
    // A list that could not be read whole is not counted: the caption asks for a choice again.
    if (lines.ok())
        caption_->setWholeText(MovementNodeCaption(kind_, mode, node, lines.rows),
                               MovementNodeFigures(kind_, node.level, lines.rows));
    else
        caption_->setWholeText(MovementNodeCaption(kind_, mode, {1}, {}));
    // The cursor is restored before any failure box, so the message does not show a busy cursor.
    QApplication::restoreOverrideCursor();
    ShowReadFailure(lines.failure, page_->window());
}

qint64 MovementSlipView::currentMovementId() const {
    const int row = grid_->currentRowNumber();
    // Row 0 holds the titles, so any row below 1 gives 0; otherwise the id is read from the kind's
    // movement-id column.
    return row >= 1 ? grid_->cell(row, MovementGridLayout(kind_).movementId).toLongLong() : 0;
}
