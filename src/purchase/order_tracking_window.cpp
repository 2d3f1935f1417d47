/*
 * A modal dialog whose constructor mode shows one of two pages in a QStackedWidget. The regrouping
 * page lets the user pick an order in a lazily filled tree, copy its lines into a scratch grid,
 * edit quantity and price, and save them as a new order. The shortage page edits the arrived
 * quantity of one order, line by line. pendingLines_, regroupedLines_ and arrivals_ mirror the
 * data rows of their grids by index, grid row r matching list index r − 1, and each change to a
 * grid's rows here goes with the same change to its list. All reads and writes go through the
 * order_regrouping and order_tracking functions, using the window's own Database.
 */
#include "purchase/order_tracking_window.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <algorithm>

#include "app/globals.h"
#include "data/number_text.h"
#include "platform/data_grid.h"
#include "platform/database.h"
#include "platform/lazy_tree.h"
#include "platform/message_box.h"
#include "platform/program_folder.h"
#include "purchase/purchase_orders.h"
#include "status/alerts.h"
#include "ui/grid_widths.h"
#include "ui/window_parts.h"

namespace {

// Page indices follow the order in which the constructor adds the pages.
constexpr int kRegroupingPage = 0;
constexpr int kShortagePage = 1;
const QColor kRed(255, 0, 0);
const QColor kBlack(0, 0, 0);

// Controls sit at fixed positions with no layouts. The control is returned so the call can be
// assigned to a member in the same statement.
template <typename T>
T* Place(T* control, const char* name, int x, int y, int width, int height) {
    control->setObjectName(QString::fromUtf8(name));
    control->setGeometry(x, y, width, height);
    return control;
}

// Cuts a grid back to its title row in a new layout, with the stored widths, and keeps the
// widths the user gives it.
void SetupGrid(DataGrid* grid, const QStringList& headers, const QString& section, const QString& widths) {
    // One row leaves only the title row, so data rows are numbered from 1 everywhere in this
    // window.
    grid->setRows(1);
    grid->setCols(int(headers.size()));
    for (int c = 0; c < headers.size(); ++c) grid->setCell(0, c, headers[c]);
    LoadGridColumnWidths(grid, section, widths);
}

void CentreAllColumns(DataGrid* grid) {
    for (int c = 0; c < grid->cols(); ++c) grid->setColumnAlignment(c, Qt::AlignCenter);
}

// An empty message shows nothing, as on a successful arrival registration.
void ShowOutcome(const QString& message, const QString& title, int flags, QWidget* parent) {
    if (!message.isEmpty()) ShowMessage(message, title, flags, parent);
}

}  // namespace

OrderTrackingWindow::OrderTrackingWindow(const QString& mode, const QString& orderNumber, QWidget* parent)
    : QDialog(parent), db_(std::make_unique<Database>()), orderNumber_(orderNumber) {
    setObjectName(QStringLiteral("OrderTrackingWindow"));
    setWindowTitle(QStringLiteral("订单维护跟踪"));
    // The designed 896 x 643 is the outer size; the inside holds the heading and the pages.
    setFixedSize(888, 584);
    heading_ = MakeHeadingLabel(this, QString(), 48);
    heading_->setGeometry(0, 0, 888, 48);
    // The pages have no tab headers: the mode chooses the page, the user cannot switch.
    pages_ = Place(new QStackedWidget(this), "高级选择夹1", 0, 48, 888, 536);
    auto* regroupingPage = new QWidget;
    auto* shortagePage = new QWidget;
    pages_->addWidget(regroupingPage);
    pages_->addWidget(shortagePage);
    BuildRegroupingPage(regroupingPage);
    BuildShortagePage(shortagePage);

    // The database is opened before either page loads its data.
    db_->open(DatabaseFilePath());
    if (mode == kOrderRegroupingMode) {
        SetupGrid(pendingGrid_, PendingOrderHeaders(), kPendingGridSection, kPendingGridWidths);
        pages_->setCurrentIndex(kRegroupingPage);
        setWindowTitle(QStringLiteral("采购订单重组"));
        heading_->setText(QStringLiteral("采购订单重组"));
        // The regrouped grid takes the first kRegroupedColumns titles, without the source line's
        // ID and sequence.
        SetupGrid(regroupedGrid_, PendingOrderHeaders().mid(0, kRegroupedColumns), kRegroupedGridSection,
                  kRegroupedGridWidths);
        // Only quantity and price can be edited; every other regrouped cell stays as it was
        // copied.
        regroupedGrid_->setColumnEditable(kRegroupQuantityColumn, true);
        regroupedGrid_->setColumnEditable(kRegroupPriceColumn, true);
        // A key typed with a quantity or price current goes into it, as on the purchase grid,
        // rather than finding another row whose figure begins with it, whose editor the move
        // would open for the rest of the figure.
        regroupedGrid_->setKeysOpenCells(true);
        // setCurrentIndex does not emit activated, so the tree is loaded directly here rather than
        // through OnTrackingDisplayModeSelected.
        displayModeBox_->setCurrentIndex(kSupplierOrdersMode);
        LoadTrackingOrderTree();
    } else if (mode == kShortageRegistrationMode) {
        // Only the arrived column is editable, and only LoadShortageOrderLines fills the grid,
        // using the order number given to the constructor.
        SetupGrid(shortageGrid_, ShortageHeaders(), kShortageGridSection, kShortageGridWidths);
        shortageGrid_->setColumnEditable(kArrivedColumn, true);
        // A figure typed with a 到货数量 current goes into it, so that after a refusal the next
        // figure needs no second double click, rather than finding a row whose figure begins with it.
        shortageGrid_->setKeysOpenCells(true);
        pages_->setCurrentIndex(kShortagePage);
        setWindowTitle(QStringLiteral("采购订单缺货登记"));
        heading_->setText(QStringLiteral("采购订单缺货登记"));
        LoadShortageOrderLines();
    }
    FitWindowToScreen(*this);
}

// The regrouped grid is a scratch list that goes with the window: a cell still open when the
// window closes is not read, nor judged.
OrderTrackingWindow::~OrderTrackingWindow() { regroupedGrid_->blockSignals(true); }

void OrderTrackingWindow::done(int result) {
    // The blocker keeps a regrouped cell still open from reaching OnRegroupedGridCellEdited while
    // endEdit closes it; signals come back when the blocker goes out of scope.
    const QSignalBlocker closing(regroupedGrid_);
    regroupedGrid_->endEdit();
    QDialog::done(result);
}

void OrderTrackingWindow::closeEvent(QCloseEvent* event) {
    // An arrived quantity typed and not yet judged is stored or refused first; refused, the window
    // stays open on it.
    if (!shortageGrid_->endEdit()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void OrderTrackingWindow::BuildRegroupingPage(QWidget* page) {
    Place(new QLabel(QStringLiteral("订单显示方式："), page), "标签53", 1, 0, 96, 25);
    displayModeBox_ = Place(new QComboBox(page), "组合框_订单显示方式", 97, 2, 132, 25);
    displayModeBox_->addItems(TrackingDisplayModes());
    pendingCaption_ = Place(new QLabel(QStringLiteral("  准备就绪，请在左侧树形框中选择订单名称"), page), "标签_标题",
                            228, 0, 658, 25);
    orderTree_ = Place(new LazyTree(page), "树型框_订单列表", 1, 25, 227, 254);
    orderTree_->setNodePictures(true);
    pendingGrid_ = Place(new DataGrid(page), "高级表格_待重组订单", 227, 25, 660, 254);
    Place(
        new QLabel(QStringLiteral(" 下表为订单重组后试剂信息表，双击可删除试剂记录；编辑完成后请单击[保存重组订单]。"),
                   page),
        "标签1", 1, 278, 888, 26);
    regroupedGrid_ = Place(new DataGrid(page), "高级表格_重组后订单", 1, 304, 768, 232);
    auto* frame = Place(new QFrame(page), "外形框1", 769, 304, 118, 232);
    frame->setFrameShape(QFrame::Box);
    auto* addAll = Place(new QPushButton(QStringLiteral("批量加入试剂"), frame), "按钮_批量加入试剂", 7, 12, 104, 41);
    auto* clear = Place(new QPushButton(QStringLiteral("清空重组订单"), frame), "按钮_清空重组订单", 7, 68, 104, 41);
    saveButton_ = Place(new QPushButton(QStringLiteral("保存重组订单"), frame), "按钮_保存重组订单", 7, 124, 104, 41);
    auto* exit = Place(new QPushButton(QStringLiteral("退出重组窗口"), frame), "按钮_退出重组窗口", 7, 180, 104, 41);

    // activated fires only on the user's choice, so each pick reloads the tree, even a pick of the
    // mode already shown.
    connect(displayModeBox_, &QComboBox::activated, this, &OrderTrackingWindow::OnTrackingDisplayModeSelected);
    // Tree nodes are filled when first expanded, and a selection loads an order's lines when it
    // lands on an order number.
    connect(orderTree_, &LazyTree::expanding, this, &OrderTrackingWindow::OnTrackingOrderTreeExpanding);
    connect(orderTree_, &LazyTree::selectionMoved, this, &OrderTrackingWindow::OnTrackingOrderTreeSelected);
    connect(pendingGrid_, &DataGrid::cellDoubleClickedAt, this, &OrderTrackingWindow::OnPendingOrderGridDoubleClicked);
    // Beside the lines of an order a double click chooses none of them, so it copies nothing;
    // on an empty grid it says how lines come.
    connect(pendingGrid_, &DataGrid::doubleClickedOffCells, this, [this] {
        if (pendingLines_.isEmpty()) OnPendingOrderGridDoubleClicked();
    });
    connect(regroupedGrid_, &DataGrid::cellDoubleClickedAt, this, &OrderTrackingWindow::OnRegroupedGridDoubleClicked);
    // A click on a quantity or a price opens it for typing; a double-click elsewhere deletes the row.
    connect(regroupedGrid_, &DataGrid::currentCellMoved, this, [this](int row, int col) {
        // Moving onto a quantity or price cell opens its editor at once, so a single click is
        // enough to start typing.
        if (col == kRegroupQuantityColumn || col == kRegroupPriceColumn) regroupedGrid_->editCell(row, col);
    });
    connect(regroupedGrid_, &DataGrid::cellEdited, this, &OrderTrackingWindow::OnRegroupedGridCellEdited);
    connect(addAll, &QPushButton::clicked, this, &OrderTrackingWindow::OnAddAllToRegroupedClicked);
    connect(clear, &QPushButton::clicked, this, &OrderTrackingWindow::OnClearRegroupedClicked);
    connect(saveButton_, &QPushButton::clicked, this, &OrderTrackingWindow::OnSaveRegroupedOrderClicked);
    // close goes through closeEvent, so the open shortage edit is judged there as well.
    connect(exit, &QPushButton::clicked, this, &QDialog::close);
    // Column widths that the user drags are saved under each grid's section, and SetupGrid loads
    // them back.
    SaveWidthsOnUserResize(pendingGrid_, kPendingGridSection);
    SaveWidthsOnUserResize(regroupedGrid_, kRegroupedGridSection);
}

void OrderTrackingWindow::BuildShortagePage(QWidget* page) {
    shortageCaption_ = Place(new QLabel(QStringLiteral("  准备就绪......"), page), "标签_标题1", 0, 1, 887, 33);
    shortageGrid_ = Place(new DataGrid(page), "高级表格_缺货登记", 0, 34, 888, 477);
    Place(new QLabel(QStringLiteral("  操作提示:双击[到货数量]列,输入到货数量,软件自动保存缺货信息。"
                                    "如果订单有缺货信息时，在软件启动时将弹出警示窗口。"),
                     page),
          "标签_标题2", 0, 511, 887, 25);
    connect(shortageGrid_, &DataGrid::cellDoubleClickedAt, this, &OrderTrackingWindow::OnShortageGridDoubleClicked);
    connect(shortageGrid_, &DataGrid::cellEdited, this, &OrderTrackingWindow::OnShortageGridCellEdited);
    SaveWidthsOnUserResize(shortageGrid_, kShortageGridSection);
}

// --- The order tree

void OrderTrackingWindow::LoadTrackingOrderTree() {
    // The mode is captured when the tree is built, and later expansions and selections use it. A
    // box with no current item (-1) counts as supplier mode.
    treeMode_ = std::max(0, displayModeBox_->currentIndex());
    orderTree_->clear();
    QTreeWidgetItem* root = orderTree_->addItem(nullptr, TrackingRootText(treeMode_));
    const RowsRead<int> years = TrackingOrderYears(*db_, treeMode_);
    // Each year is a lazy node carrying the year as its value, and gets its months only when
    // expanded.
    for (int year : years) orderTree_->addItem(root, QString::number(year) + "年", year, true);
    root->setExpanded(true);
    ShowReadFailure(years.failure, this);
}

void OrderTrackingWindow::OnTrackingDisplayModeSelected(int) { LoadTrackingOrderTree(); }

void OrderTrackingWindow::OnTrackingOrderTreeExpanding(QTreeWidgetItem* item) {
    // Levels run root 1, year 2, month 3; then order numbers at 4, or in supplier mode suppliers
    // at 4 and order numbers at 5.
    const int level = LazyTree::levelOf(item);
    const bool bySupplier = treeMode_ == kSupplierOrdersMode;
    QString failure;
    if (level == 2) {
        const RowsRead<int> months = TrackingOrderMonths(*db_, treeMode_, int(LazyTree::valueOf(item)));
        for (int month : months) orderTree_->addItem(item, QString::number(month) + "月", month, true);
        failure = months.failure;
    } else if (level == 3 && bySupplier) {
        // The year is read from the month's parent, and the supplier node's value is the supplier
        // ID.
        const int year = int(LazyTree::valueOf(item->parent()));
        const RowsRead<TrackingSupplier> suppliers = TrackingOrderSuppliers(*db_, year, int(LazyTree::valueOf(item)));
        for (const TrackingSupplier& s : suppliers) orderTree_->addItem(item, s.name, s.id, true);
        failure = suppliers.failure;
    } else if (level == 3 || (level == 4 && bySupplier)) {
        // A month node supplies its own month; for a supplier node the month is its parent, and in
        // both cases the year is the month's parent.
        QTreeWidgetItem* month = level == 3 ? item : item->parent();
        const qint64 supplier = level == 4 ? LazyTree::valueOf(item) : 0;
        const RowsRead<QString> numbers = TrackingOrderNumbers(*db_, treeMode_, int(LazyTree::valueOf(month->parent())),
                                                               int(LazyTree::valueOf(month)), supplier);
        // Order numbers are added with no value and not lazy, so they are leaves and are the only
        // nodes that can be chosen as orders.
        for (const QString& number : numbers) orderTree_->addItem(item, number);
        failure = numbers.failure;
    }
    ShowReadFailure(failure, this);
}

// --- Regrouping

void OrderTrackingWindow::OnTrackingOrderTreeSelected(QTreeWidgetItem* item) {
    // The pending grid and its list are emptied before any check, so moving to any node other than
    // an order leaves the grid empty.
    pendingGrid_->setRows(1);
    pendingLines_.clear();
    const int orderLevel = treeMode_ == kSupplierOrdersMode ? 5 : 4;
    if (!item || LazyTree::levelOf(item) != orderLevel || LazyTree::isLazy(item)) return;
    // In supplier mode only the lines of the supplier above the order are read, matching what the
    // tree showed.
    const qint64 supplier = treeMode_ == kSupplierOrdersMode ? LazyTree::valueOf(item->parent()) : 0;
    const RowsRead<RegroupLine> lines = ListOrderForRegrouping(*db_, treeMode_, item->text(0), supplier);
    pendingLines_ = lines.rows;
    QList<QStringList> rows;
    for (const RegroupLine& line : pendingLines_) rows.append(PendingGridRow(int(rows.size()) + 1, line));
    pendingGrid_->fillRows(rows);
    CentreAllColumns(pendingGrid_);
    // The cursor starts on the first line's quantity cell.
    pendingGrid_->setCurrentCellAt(1, kRegroupQuantityColumn);
    // The caption is blanked when the read failed, since the lines shown then may not be the whole
    // order.
    pendingCaption_->setText(lines.ok() ? PendingOrderCaption(item->text(0), int(pendingLines_.size())) : QString());
    ShowReadFailure(lines.failure, this);
}

void OrderTrackingWindow::OnPendingOrderGridDoubleClicked() {
    if (pendingLines_.isEmpty()) {
        ShowMessage(QStringLiteral("订单表格中没有可添加的试剂信息，请在左侧树形框中选择订单名称后执行此操作！"),
                    kTipTitle, 64, this);
        return;
    }
    const int row = pendingGrid_->currentRowNumber();
    // A current row of 0 is the title row and adds nothing.
    if (row >= 1) AppendRowToRegroupedOrder(row);
}

void OrderTrackingWindow::OnAddAllToRegroupedClicked() {
    if (pendingLines_.isEmpty()) {
        ShowMessage(QStringLiteral("订单信息表中没有可以加入到订单重组表的试剂信息！"), kTipTitle, 64, this);
        return;
    }
    // Every pending line is appended in order. Nothing stops a line already added from being added
    // again; each add makes another row.
    for (int row = 1; row <= pendingLines_.size(); ++row) AppendRowToRegroupedOrder(row);
}

void OrderTrackingWindow::AppendRowToRegroupedOrder(int pendingRow) {
    const RegroupLine& line = pendingLines_[pendingRow - 1];
    const int row = regroupedGrid_->appendRow();
    // The number cell takes the new row's number in the regrouped grid, not its number in the
    // pending grid.
    const QStringList texts = PendingGridRow(row, line);
    for (int c = 0; c < kRegroupedColumns; ++c) regroupedGrid_->setCell(row, c, texts[c]);
    regroupedGrid_->setAlignmentRect(row, 0, row, kRegroupedColumns - 1, Qt::AlignCenter);
    // The line is appended to the list at the same time as its row, so index row − 1 stays in step
    // with the grid.
    regroupedLines_.append(line);
    RegroupedOrderChanged();
}

void OrderTrackingWindow::OnRegroupedGridDoubleClicked() {
    const int row = regroupedGrid_->currentRowNumber();
    if (regroupedLines_.isEmpty() || row < 1) return;
    // The grid row and its list entry are removed together, keeping the mirror in step for the
    // save.
    regroupedGrid_->removeDataRow(row);
    regroupedLines_.removeAt(row - 1);
    RegroupedOrderChanged();
}

void OrderTrackingWindow::OnRegroupedGridCellEdited(int row, int col) {
    if (col != kRegroupQuantityColumn && col != kRegroupPriceColumn) return;
    // A typed price is taken to the fen, as on the purchase grid; a refused one gives way to the
    // price it replaced, beside which its row's amount stands.
    RegroupedOrderChanged();
    if (col == kRegroupPriceColumn) {
        const LineEditOutcome price = ReadOrderLinePrice(regroupedGrid_->cell(row, col));
        if (!price.ok) {
            // The cell is put back to its previous price before the message, so the amount beside
            // it still matches it.
            regroupedGrid_->restoreTypedCell(row, col);
            ShowMessage(price.message, price.title, price.flags, this);
            regroupedGrid_->refuseEdit(row, col);
            return;
        }
        // The accepted price is written back in the form ReadOrderLinePrice returns.
        regroupedGrid_->setCell(row, col, price.text);
    }
    // The amount is recomputed from the cell texts and stays empty while the quantity is not an
    // amount; the quantity itself is checked only on save.
    regroupedGrid_->setCell(row, kRegroupAmountColumn,
                            RegroupedAmountText(regroupedGrid_->cell(row, kRegroupQuantityColumn),
                                                regroupedGrid_->cell(row, kRegroupPriceColumn)));
}

void OrderTrackingWindow::OnClearRegroupedClicked() {
    if (regroupedLines_.isEmpty()) {
        ShowMessage(QStringLiteral("重组订单表中没有可清除的试剂信息！"), kTipTitle, 64, this);
        return;
    }
    // The clear goes ahead only on a Yes answer; any other answer leaves the grid and the list as
    // they are.
    if (ShowMessage(QStringLiteral("你确定清除重组表中的所有试剂信息吗？清除后无法恢复！"), kTipTitle, 36, this) !=
        Mb::IdYes) {
        return;
    }
    regroupedGrid_->setRows(1);
    regroupedLines_.clear();
    RegroupedOrderChanged();
}

// A changed regrouped order may be saved (again).
void OrderTrackingWindow::RegroupedOrderChanged() { saveButton_->setEnabled(true); }

void OrderTrackingWindow::OnSaveRegroupedOrderClicked() {
    QList<RegroupedRow> rows;
    for (int i = 0; i < regroupedLines_.size(); ++i) {
        const RegroupLine& line = regroupedLines_[i];
        // Each row pairs a regroupedLines_ entry with grid row i + 1, which relies on the mirror
        // between the two; quantity and price are read as typed.
        rows.append({line.reagentId, line.supplierId, line.stock, regroupedGrid_->cell(i + 1, kRegroupQuantityColumn),
                     regroupedGrid_->cell(i + 1, kRegroupPriceColumn)});
    }
    const RegroupOutcome outcome = SaveRegroupedOrder(*db_, rows, CurrentUserName, QDateTime::currentDateTime());
    ShowOutcome(outcome.message, outcome.title, outcome.flags, this);
    if (outcome.ok) {
        // The same rows saved twice would make a second order of them.
        saveButton_->setEnabled(false);
    } else if (outcome.row > 0) {
        regroupedGrid_->setFocus();
        regroupedGrid_->setCurrentCellAt(outcome.row, outcome.column);
    }
}

// --- Shortage registration

void OrderTrackingWindow::LoadShortageOrderLines() {
    shortageGrid_->setRows(1);
    const RowsRead<OrderLineArrival> arrivals = ListOrderArrivals(*db_, orderNumber_);
    arrivals_ = arrivals.rows;
    shortageGrid_->fillRows(ShortageGridRows(arrivals_));
    QList<double> amounts;
    // The amounts are stored as numbers in the column so that the caption can total them from the
    // grid.
    for (const OrderLineArrival& line : arrivals_) amounts.append(line.price * line.arrived);
    shortageGrid_->setColumnNumbers(kArrivalAmountColumn, amounts);
    for (int row = 1; row <= arrivals_.size(); ++row) {
        const OrderLineArrival& line = arrivals_[row - 1];
        // Colour runs from column 1, so the row-number column keeps its own colour.
        shortageGrid_->setTextColorRect(row, 1, row, shortageGrid_->cols() - 1,
                                        ArrivalDiffers(line.arrived, line.planned) ? kRed : kBlack);
    }
    CentreAllColumns(shortageGrid_);
    // The one column the user types into stands out.
    QFont arrived = shortageGrid_->font();
    arrived.setBold(true);
    arrived.setPixelSize(16);
    // The bold 16-pixel font covers only the arrived column of the data rows.
    shortageGrid_->setFontRect(1, kArrivedColumn, shortageGrid_->rows() - 1, kArrivedColumn, arrived);
    shortageGrid_->setCurrentCellAt(1, kArrivedColumn);
    UpdateShortageCaption();
    // The caption is written first and then cleared when the read failed, so a failed load shows
    // no caption.
    if (!arrivals.ok()) shortageCaption_->clear();
    ShowReadFailure(arrivals.failure, this);
}

void OrderTrackingWindow::UpdateShortageCaption() {
    // The line count excludes the title row, and the total is taken from the amount column's
    // stored numbers.
    shortageCaption_->setText(ShortageCaption(orderNumber_, shortageGrid_->rows() - 1,
                                              SumAsShown(shortageGrid_->columnNumbers(kArrivalAmountColumn))));
}

void OrderTrackingWindow::OnShortageGridDoubleClicked(int row, int col) {
    if (col == kArrivedColumn) shortageGrid_->editCell(row, col);
}

void OrderTrackingWindow::OnShortageGridCellEdited(int row, int col) {
    // The bounds check makes sure the row matches an arrivals_ entry, because the grid can be
    // emptied after a failure.
    if (col != kArrivedColumn || row < 1 || row > arrivals_.size()) return;
    OrderLineArrival& line = arrivals_[row - 1];
    const ArrivalOutcome outcome =
        RegisterArrivedQuantity(*db_, line.id, shortageGrid_->cell(row, kArrivedColumn), CurrentUserName);
    // A failure means the line could not be read, so the grid, the list and the caption are all
    // emptied together.
    if (!outcome.failure.isEmpty()) {
        // What the lines hold is not known: none of them stays on display.
        shortageGrid_->setRows(1);
        arrivals_.clear();
        shortageCaption_->clear();
        ShowReadFailure(outcome.failure, this);
        return;
    }
    // The grid shows what the database holds, whether the typed figure was stored or not.
    line.arrived = outcome.arrived;
    ShowArrival(row);
    UpdateShortageCaption();
    ShowOutcome(outcome.message, outcome.title, outcome.flags, this);
    // The refused cell is handed back to the grid through refuseEdit after the message is shown.
    if (!outcome.ok) shortageGrid_->refuseEdit(row, col);
}

void OrderTrackingWindow::ShowArrival(int row) {
    const OrderLineArrival& line = arrivals_[row - 1];
    shortageGrid_->setCell(row, kArrivedColumn, NumberText(line.arrived));
    shortageGrid_->setCell(row, kArrivalGapColumn, ArrivalGapText(line.arrived, line.planned));
    // Both the text and the number are set for the amount, so UpdateShortageCaption's total
    // follows the change: price 2.50 with arrived 4 shows "10.00" and adds 10.
    shortageGrid_->setCell(row, kArrivalAmountColumn, TwoDecimalText(line.price * line.arrived));
    shortageGrid_->setCellNumber(row, kArrivalAmountColumn, line.price * line.arrived);
    shortageGrid_->setTextColorRect(row, 1, row, shortageGrid_->cols() - 1,
                                    ArrivalDiffers(line.arrived, line.planned) ? kRed : kBlack);
}

void OpenOrderTrackingWindow(const QString& mode, const QString& orderNumber, QWidget* owner) {
    // The window is on the stack and runs modally through exec, so it is destroyed when the user
    // closes it.
    OrderTrackingWindow window(mode, orderNumber, owner);
    window.exec();
}
