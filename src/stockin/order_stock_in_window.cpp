/*
 * Takes the lines of a purchase order into stock. A tree of years, months and order numbers is
 * read lazily for the chosen tab (pending or stocked orders), and picking an order fills an
 * editable grid. Entry boxes, fill buttons and the storage-place list write invoice, batch, expiry
 * and place into that grid, while quantity, price and line order are saved to the database as soon
 * as they change. Booking requires an audit flag that each edit, fill, move or reload clears, so
 * an audit must pass just before booking. Booking reloads the tree, appends to a log shown beside
 * the slip list, and refreshes that list for the slip number in the box. Every read and write goes
 * through the one Database the window owns.
 */
#include "stockin/order_stock_in_window.h"

#include <QAbstractItemDelegate>
#include <QCloseEvent>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QVBoxLayout>

#include "app/globals.h"
#include "data/date_text.h"
#include "data/number_text.h"
#include "platform/data_grid.h"
#include "platform/database.h"
#include "platform/date_box.h"
#include "platform/ini_file.h"
#include "platform/item_combo_box.h"
#include "platform/lazy_tree.h"
#include "platform/message_box.h"
#include "platform/program_folder.h"
#include "stockin/stock_in.h"
#include "stockin/stock_in_documents.h"
#include "stockin/stock_in_page_parts.h"
#include "ui/grid_widths.h"
#include "ui/window_parts.h"

namespace {

// Fixed width of the left column that holds the tab bar and the order tree.
constexpr int kLeftWidth = 220;
// Height shared by every caption label, including the bottom operator line.
constexpr int kCaptionHeight = 30;
// Height of the slip list; the log frame beside it takes this height plus one pixel.
constexpr int kSlipListHeight = 200;
// Width of the log frame; its title and text box are two pixels narrower to sit inside the border.
constexpr int kLogWidth = 250;
// Background painted on the one cell an audit points at; the next grid edit repaints the data area
// with an empty colour and removes it.
const QColor kAuditFault(255, 168, 255);

// Sets the object name and absolute geometry, then returns the same pointer under its own type so
// callers can keep it. Object names matter beyond styling: the audit focuses the widget whose
// object name matches the field it reports.
template <typename T>
T* Place(T* control, const char* name, int x, int y, int width, int height) {
    control->setObjectName(QString::fromUtf8(name));
    control->setGeometry(x, y, width, height);
    return control;
}

// Every button is placed at a fixed height of 24, matching the edit boxes in the entry pane.
QPushButton* PlaceButton(QWidget* pane, const char* name, const char* text, int x, int y, int width) {
    auto* button = Place(new QPushButton(QString::fromUtf8(text), pane), name, x, y, width, 24);
    return button;
}

// The horizontal Ignored policy keeps a long caption from widening the layout; the text is cut off
// instead.
QLabel* CaptionLabel(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromUtf8(name));
    label->setFixedHeight(kCaptionHeight);
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    return label;
}

}  // namespace

// The order of steps matters. The entry pane must exist before its date boxes are set, and the
// database must be open before any list is read. Signals are connected last, so the values set
// during setup run no handler; for that reason the slip list is loaded explicitly.
OrderStockInWindow::OrderStockInWindow(QWidget* parent, std::function<void()> orderDeleted)
    : QDialog(parent), db_(std::make_unique<Database>()), orderDeleted_(std::move(orderDeleted)) {
    setObjectName(QStringLiteral("OrderStockInWindow"));
    setWindowTitle(QStringLiteral("从采购订单中入库"));
    setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 9));

    title_ = MakeHeadingLabel(this, QStringLiteral("从采购订单中入库"), 40);
    auto* frame = new QWidget(this);
    frame->setObjectName(QStringLiteral("外形框_框架"));

    auto* left = new QWidget(frame);
    left->setObjectName(QStringLiteral("外形框1"));
    left->setFixedWidth(kLeftWidth);
    tabs_ = new QTabBar(left);
    tabs_->setObjectName(QStringLiteral("高级选择夹_采购订单"));
    tabs_->addTab(QStringLiteral(" 未入库订单 "));
    tabs_->addTab(QStringLiteral(" 已入库订单 "));
    tabs_->setExpanding(true);
    // The tree's nodes are filled when they are expanded; OnOrderTreeExpanding supplies the
    // children for year and month nodes.
    tree_ = new LazyTree(left);
    tree_->setObjectName(QStringLiteral("树型框_订单"));
    tree_->setNodePictures(true);
    auto* leftColumn = new QVBoxLayout(left);
    leftColumn->setContentsMargins(1, 0, 1, 0);
    leftColumn->setSpacing(0);
    leftColumn->addWidget(tabs_);
    leftColumn->addWidget(tree_, 1);

    // Shows the tree's status or the loaded order's line count and total above the grid.
    caption_ = CaptionLabel(frame, "标签_提示信息");
    grid_ = new DataGrid(frame);
    grid_->setObjectName(QStringLiteral("高级表格_订单转入库"));
    auto* pane = new QFrame(frame);
    pane->setObjectName(QStringLiteral("外形框_入库控制"));
    pane->setFrameShape(QFrame::StyledPanel);
    // The pane's absolutely placed controls fill three rows at y 7, 37 and 64, each 24 high. The
    // last row ends at 88, inside the fixed height of 90. The minimum width of 800 covers the move
    // buttons, which end at x 728 + 65 = 793.
    pane->setFixedHeight(90);
    pane->setMinimumWidth(800);
    BuildEntryPane(pane);
    auto* right = new QVBoxLayout;
    right->setSpacing(0);
    right->addWidget(caption_);
    right->addWidget(grid_, 1);
    right->addWidget(pane);
    auto* upper = new QHBoxLayout;
    upper->setSpacing(0);
    upper->addWidget(left);
    upper->addLayout(right, 1);

    slipCaption_ = CaptionLabel(frame, "标签_已入库提示信息");
    slipGrid_ = new DataGrid(frame);
    slipGrid_->setObjectName(QStringLiteral("高级表格_已入库订单试剂"));
    slipGrid_->setFixedHeight(kSlipListHeight);
    auto* logFrame = new QFrame(frame);
    logFrame->setObjectName(QStringLiteral("外形框_导入情况信息"));
    logFrame->setFrameShape(QFrame::StyledPanel);
    // With a slip height of 200 the frame is 201 high. The title occupies y 1 to 29 and the text
    // box starts at 31 with height 201 − 32 = 169, which leaves the bottom border pixel clear.
    logFrame->setFixedSize(kLogWidth, kSlipListHeight + 1);
    auto* logTitle = new QLabel(QStringLiteral("导入情况信息显示"), logFrame);
    logTitle->setObjectName(QStringLiteral("标签7"));
    logTitle->setGeometry(1, 1, kLogWidth - 2, 29);
    logTitle->setAlignment(Qt::AlignCenter);
    logBox_ = Place(new QPlainTextEdit(logFrame), "编辑框1", 1, 31, kLogWidth - 2, kSlipListHeight + 1 - 32);
    logBox_->setReadOnly(true);
    auto* lower = new QHBoxLayout;
    lower->setSpacing(0);
    lower->addWidget(slipGrid_, 1);
    // AlignTop keeps the fixed-size log frame level with the top of the slip list when the row
    // grows taller.
    lower->addWidget(logFrame, 0, Qt::AlignTop);

    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    frameLayout->setSpacing(0);
    frameLayout->addLayout(upper, 1);
    frameLayout->addWidget(slipCaption_);
    frameLayout->addLayout(lower);

    bottom_ = CaptionLabel(this, "标签_底部信息");
    bottom_->setText(" 操作员：" + CurrentUserName);
    auto* window = new QVBoxLayout(this);
    window->setContentsMargins(0, 0, 0, 0);
    window->setSpacing(0);
    window->addWidget(title_);
    window->addWidget(frame, 1);
    window->addWidget(bottom_);
    resize(1024, 720);

    // The database must be open before the storage places, slip number, slip lines and order years
    // below are read.
    db_->open(DatabaseFilePath());
    FillStoragePlaces();
    SetupOrderStockInGrid();
    // The date is set before the slip number is made, because the default number is derived from
    // the date box.
    dateBox_->setDateQuietly(QDate::currentDate());
    MakeOrderStockInSlipNumber();
    LoadOrderStockInSlip();
    LoadOrderYearTree();
    expiryBox_->setDateQuietly(QDate::currentDate().addDays(548));
    ConnectControls();
    // Tooltips are set only when the ini option holds exactly this text; any other value, or none,
    // leaves the controls without tips.
    if (ReadIni(QStringLiteral("设置"), QStringLiteral("帮助提醒")) == QStringLiteral("打开"))
        SetOrderStockInHelpTips();
    // Runs after the resize to 1024×720, so a smaller screen gets a window that fits it.
    FitWindowToScreen(*this);
}

OrderStockInWindow::~OrderStockInWindow() = default;

void OrderStockInWindow::closeEvent(QCloseEvent* event) {
    // A figure typed and not yet judged is judged first; refused, the window stays open on it.
    if (!grid_->endEdit()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// Builds three rows of absolutely placed labels, boxes and buttons inside the fixed-height pane.
// The Enter direction defaults to the next column.
void OrderStockInWindow::BuildEntryPane(QWidget* pane) {
    // A caption standing upright in a narrow strip: two characters a line.
    auto* heading = Place(new QLabel(QStringLiteral("试剂\n入库\n信息\n编辑"), pane), "标签_提示信息1", 2, 19, 38, 64);
    heading->setAlignment(Qt::AlignCenter);
    Place(new QLabel(QStringLiteral("入库时间："), pane), "标签1", 39, 7, 63, 24);
    dateBox_ = Place(new DateBox(pane), "日期框_入库时间", 102, 7, 129, 24);
    dateBox_->setFieldName(QStringLiteral("入库时间"));
    todayButton_ = PlaceButton(pane, "按钮_转今日", "转今日", 232, 7, 45);
    Place(new QLabel(QStringLiteral("入库单号："), pane), "标签2", 279, 7, 65, 24);
    slipBox_ = Place(new QLineEdit(pane), "编辑框_入库单号", 344, 7, 129, 24);
    newSlipButton_ = PlaceButton(pane, "按钮_入库新单号", "新单号", 473, 7, 45);
    Place(new QLabel(QStringLiteral("发票号码："), pane), "标签4", 521, 7, 63, 24);
    invoiceBox_ = Place(new QLineEdit(pane), "编辑框_发票号", 584, 7, 99, 24);
    fillInvoiceButton_ = PlaceButton(pane, "按钮_发票号批量", "批量", 684, 8, 40);

    Place(new QLabel(QStringLiteral("试剂批号："), pane), "标签3", 39, 37, 64, 24);
    batchBox_ = Place(new QLineEdit(pane), "编辑框_试剂批号", 103, 37, 129, 24);
    fillBatchButton_ = PlaceButton(pane, "按钮_批号", "批量", 232, 37, 45);
    Place(new QLabel(QStringLiteral("有效期限："), pane), "标签5", 281, 37, 63, 24);
    expiryBox_ = Place(new DateBox(pane), "日期框_有效期", 344, 37, 129, 24);
    expiryBox_->setFieldName(QStringLiteral("有效期限"));
    fillExpiryButton_ = PlaceButton(pane, "按钮_有效期批量", "批量", 473, 37, 45);
    Place(new QLabel(QStringLiteral("存放地点："), pane), "标签6", 521, 37, 63, 24);
    placeBox_ = Place(new ItemComboBox(pane), "组合框_存放地点", 584, 37, 99, 22);
    fillPlaceButton_ = PlaceButton(pane, "按钮_有效期批量1", "批量", 684, 34, 40);
    upButton_ = PlaceButton(pane, "按钮_上移表项", "上移表项", 728, 8, 65);
    downButton_ = PlaceButton(pane, "按钮_下移表项", "下移表项", 728, 34, 65);

    enterRight_ = Place(new QRadioButton(QStringLiteral("按回车切换到下一列"), pane), "单选框_下一列", 40, 64, 160, 24);
    enterDown_ = Place(new QRadioButton(QStringLiteral("按回车切换到下一行"), pane), "单选框_下一行", 201, 64, 159, 24);
    enterRight_->setChecked(true);
    lastBatchBox_ = Place(new QCheckBox(QStringLiteral("调用上次批号和有效期"), pane), "选择框_调用上次批号和有效期",
                          372, 64, 172, 24);
    auditButton_ = PlaceButton(pane, "按钮_入库前检查", "审核入库试剂", 581, 61, 84);
    bookButton_ = PlaceButton(pane, "按钮_批量入库订单试剂", "批量入库订单试剂", 680, 61, 114);

    // This filter routes Enter presses and mouse clicks in these three boxes to eventFilter; the
    // grid gets its filter in ConnectControls.
    for (QWidget* box :
         {static_cast<QWidget*>(invoiceBox_), static_cast<QWidget*>(batchBox_), static_cast<QWidget*>(expiryBox_)})
        box->installEventFilter(this);
    // The date box's keys and clicks reach its edit part first.
    if (auto* edit = expiryBox_->findChild<QLineEdit*>()) edit->installEventFilter(this);
}

// Wires every control to its handler. Nothing here reads data; the handlers work on the grid and
// the database.
void OrderStockInWindow::ConnectControls() {
    connect(tabs_, &QTabBar::currentChanged, this, &OrderStockInWindow::OnOrderStockInTabChanged);
    connect(tree_, &LazyTree::expanding, this, &OrderStockInWindow::OnOrderTreeExpanding);
    connect(tree_, &LazyTree::selectionMoved, this, &OrderStockInWindow::LoadOrderForStockIn);
    // Only level-4 nodes are order numbers (root, year, month, order), so the delete menu appears
    // only on them.
    connect(tree_, &LazyTree::rightClicked, this, [this](QTreeWidgetItem* item, QPoint at) {
        if (LazyTree::levelOf(item) != 4) return;
        QMenu menu(this);
        menu.setObjectName(QStringLiteral("操作订单"));
        QAction* remove = menu.addAction(QStringLiteral("删除当前订单"));
        remove->setObjectName(QStringLiteral("删除当前订单"));
        if (menu.exec(at) == remove) OnDeleteOrderMenuSelected();
    });
    connect(todayButton_, &QPushButton::clicked, this, &OrderStockInWindow::OnOrderStockInTodayClicked);
    // An accepted change of the entry date replaces the slip number with the default number for
    // the new date.
    connect(dateBox_, &DateBox::dateAccepted, this, [this] { MakeOrderStockInSlipNumber(); });
    connect(newSlipButton_, &QPushButton::clicked, this, &OrderStockInWindow::OnNewOrderStockInSlipNumberClicked);
    // The slip list is read again on every change to the number, including each key typed into the
    // box.
    connect(slipBox_, &QLineEdit::textChanged, this, [this] { LoadOrderStockInSlip(); });

    connect(invoiceBox_, &QLineEdit::textEdited, this, &OrderStockInWindow::OnOrderInvoiceTextEdited);
    connect(batchBox_, &QLineEdit::textEdited, this, &OrderStockInWindow::OnOrderBatchTextEdited);
    connect(expiryBox_, &DateBox::dateAccepted, this, &OrderStockInWindow::OnOrderExpiryDateChanged);
    connect(fillInvoiceButton_, &QPushButton::clicked, this, &OrderStockInWindow::OnFillInvoiceColumnClicked);
    connect(fillBatchButton_, &QPushButton::clicked, this, &OrderStockInWindow::OnFillBatchColumnClicked);
    connect(fillExpiryButton_, &QPushButton::clicked, this, &OrderStockInWindow::OnFillExpiryColumnClicked);
    connect(fillPlaceButton_, &QPushButton::clicked, this, &OrderStockInWindow::OnFillPlaceColumnClicked);
    connect(lastBatchBox_, &QCheckBox::clicked, this, &OrderStockInWindow::OnUseLastBatchAndExpiryClicked);
    connect(placeBox_, &QComboBox::activated, this, &OrderStockInWindow::OnOrderStoragePlaceSelected);
    connect(upButton_, &QPushButton::clicked, this, &OrderStockInWindow::OnMoveOrderLineUpClicked);
    connect(downButton_, &QPushButton::clicked, this, &OrderStockInWindow::OnMoveOrderLineDownClicked);
    // Clicking a radio button takes focus from the grid; focus and the current cell are restored
    // so the next Enter reaches the grid in the newly chosen direction.
    for (QRadioButton* radio : {enterRight_, enterDown_})
        connect(radio, &QRadioButton::clicked, this, [this] {
            const int row = grid_->currentRowNumber(), col = grid_->currentColumnNumber();
            grid_->setFocus(Qt::OtherFocusReason);
            if (row >= 1 && col >= 0) grid_->setCurrentCellAt(row, col);
        });
    connect(auditButton_, &QPushButton::clicked, this, &OrderStockInWindow::OnAuditOrderStockInClicked);
    connect(bookButton_, &QPushButton::clicked, this, &OrderStockInWindow::OnBatchStockInOrderClicked);

    connect(grid_, &DataGrid::currentCellMoved, this, &OrderStockInWindow::OnOrderGridCellSelected);
    connect(grid_, &DataGrid::cellDoubleClickedAt, this, &OrderStockInWindow::OnOrderGridDoubleClicked);
    // The grid tells an edit once its editor has closed, before a click or a button that ended it acts.
    connect(grid_, &DataGrid::cellEdited, this, &OrderStockInWindow::OnOrderGridCellEdited);
    // A figure Enter ended and the line took: the cursor moves on as it does on Enter.
    connect(grid_, &DataGrid::enterEndedEdit, this, [this] { OnOrderGridKeyPressed(); });
    // Clearing editing_ when the editor closes lets the grid's key filter handle Enter again.
    connect(grid_->itemDelegate(), &QAbstractItemDelegate::closeEditor, this, [this] { editing_ = false; });
    grid_->installEventFilter(this);
    // Column widths the user drags are saved under the grid's section and are read back in
    // SetupOrderStockInGrid.
    SaveWidthsOnUserResize(grid_, kOrderGridSection);
}

// --- Orders

OrderTab OrderStockInWindow::tab() const { return tabs_->currentIndex() == 1 ? OrderTab::Stocked : OrderTab::Pending; }

// Clearing the flag forces a fresh audit before the next booking; AuditStands is the only reader.
void OrderStockInWindow::ResetAudit() { auditPassed_ = false; }

// Signals are blocked while the tree is rebuilt, so clearing and adding nodes triggers neither an
// order load nor an expansion read. The caption is left empty when the read fails; otherwise it
// depends on whether any year exists.
void OrderStockInWindow::LoadOrderYearTree() {
    const QSignalBlocker quiet(tree_);
    tree_->clear();
    QTreeWidgetItem* root = tree_->addItem(nullptr, OrderTreeRootTitle(tab()));
    const RowsRead<int> years = ListOrderYears(*db_, tab());
    for (int year : years) tree_->addItem(root, QString::number(year) + "年", year, true);
    root->setExpanded(true);
    caption_->setText(years.ok() ? OrderTreeCaption(!years.isEmpty()) : QString());
    ShowReadFailure(years.failure, this);
}

// Switching between pending and stocked orders empties the grid down to its header row and forgets
// the loaded order before the tree is rebuilt.
void OrderStockInWindow::OnOrderStockInTabChanged(int) {
    ResetAudit();
    grid_->setRows(1);
    loadedOrder_.clear();
    LoadOrderYearTree();
}

// A year node holds its year as its value. A month node holds its month and takes the year from
// its parent, so orders are listed for that one year and month. Order nodes carry only their
// number as text.
void OrderStockInWindow::OnOrderTreeExpanding(QTreeWidgetItem* item) {
    // The tree has removed the node's children already; they are read afresh.
    const int level = LazyTree::levelOf(item);
    if (level == 2) {
        const int year = int(LazyTree::valueOf(item));
        const RowsRead<int> months = ListOrderMonths(*db_, tab(), year);
        for (int month : months) tree_->addItem(item, QString::number(month) + "月", month, true);
        ShowReadFailure(months.failure, this);
    } else if (level == 3) {
        const int year = int(LazyTree::valueOf(item->parent()));
        const RowsRead<QString> orders = ListOrderNumbers(*db_, tab(), year, int(LazyTree::valueOf(item)));
        for (const QString& order : orders) tree_->addItem(item, order);
        ShowReadFailure(orders.failure, this);
    }
}

// Row 0 is the header row, and data lines start at row 1. Signals are blocked so that building the
// header raises no cell events.
void OrderStockInWindow::SetupOrderStockInGrid() {
    const QSignalBlocker quiet(grid_);
    grid_->setRows(1);
    grid_->setCols(OrderCol::Count);
    const QStringList headers = OrderGridHeaders();
    for (int col = 0; col < OrderCol::Count; ++col) {
        grid_->setCell(0, col, headers[col]);
        // The storage place is chosen from its list, never typed.
        grid_->setColumnEditable(col, IsOrderColumnOpen(col) && col != OrderCol::Place);
    }
    // Price and amount are right-aligned. Quantity keeps the grid's default alignment.
    for (int col : {OrderCol::Price, OrderCol::Amount})
        grid_->setColumnAlignment(col, Qt::AlignRight | Qt::AlignVCenter);
    LoadGridColumnWidths(grid_, kOrderGridSection, kOrderGridWidths);
}

// Called whenever the tree selection moves. Audit, grid and loaded order are all reset first, so a
// year or month node leaves an empty grid. If the box is ticked, each line's last batch and expiry
// are read along with the order lines.
void OrderStockInWindow::LoadOrderForStockIn(QTreeWidgetItem* item) {
    ResetAudit();
    SetupOrderStockInGrid();
    loadedOrder_.clear();
    if (LazyTree::levelOf(item) < 4) {
        caption_->setText(QStringLiteral(" 工作就绪,请选择订单"));
        return;
    }
    const RowsRead<OrderStockInLine> lines =
        ListOrderLinesForStockIn(*db_, tab(), item->text(0), lastBatchBox_->isChecked());
    if (!lines.ok()) {  // an order read in part is not taken into stock
        caption_->setText(QStringLiteral(" 工作就绪,请选择订单"));
        ShowReadFailure(lines.failure, this);
        return;
    }
    // The order number is recorded only after a complete read, so it always matches the rows
    // shown.
    loadedOrder_ = item->text(0);
    {
        const QSignalBlocker quiet(grid_);
        // Rows are filled with signals blocked, so no cellEdited save runs for them. Quantity,
        // price and amount are also stored as numbers beside their text, and totals and recomputed
        // amounts are taken from these numbers.
        grid_->fillRows(OrderGridRows(lines.rows));
        QList<double> quantities, prices, amounts;
        for (const OrderStockInLine& l : lines) {
            quantities.append(l.quantity);
            prices.append(l.price);
            amounts.append(l.amount);
        }
        grid_->setColumnNumbers(OrderCol::Quantity, quantities);
        grid_->setColumnNumbers(OrderCol::Price, prices);
        grid_->setColumnNumbers(OrderCol::Amount, amounts);
    }
    // The cursor starts on the first line, in the supplier's column.
    if (!lines.isEmpty()) grid_->setCurrentCellAt(1, OrderCol::Supplier);
    ShowOrderSummary();
    grid_->setFocus(Qt::OtherFocusReason);
}

// Sums the stored amount numbers, not the shown text. The caption and the booking question
// therefore give the same total.
double OrderStockInWindow::OrderTotal() const { return SumAsShown(grid_->columnNumbers(OrderCol::Amount)); }

// The line count excludes the header row: a grid of 4 rows reports 3 lines.
void OrderStockInWindow::ShowOrderSummary() {
    caption_->setText(OrderSummaryCaption(loadedOrder_, grid_->rows() - 1, OrderTotal()));
}

// The current place is remembered across the reload and selected again by text. If it is gone,
// findText gives −1 and the box is left with no selection. Signals are blocked so the reload
// itself writes nothing into the grid.
void OrderStockInWindow::FillStoragePlaces() {
    const QString current = placeBox_->currentText();
    const QSignalBlocker quiet(placeBox_);
    placeBox_->clear();
    const RowsRead<QString> places =
        QueryRows<QString>(*db_, "SELECT 内容 FROM 试剂基础设置 WHERE FID = '5' ORDER BY 序号, 试剂基础设置ID", {},
                           [](const RowCursor& rs) { return rs.text(1); });
    placeBox_->addItems(places.rows);
    placeBox_->setCurrentIndex(placeBox_->findText(current));
    ShowReadFailure(places.failure, this);
}

// --- Document number and document list

void OrderStockInWindow::MakeOrderStockInSlipNumber() {
    slipBox_->setText(DefaultStockInSlipNumber(*db_, dateBox_->date()));
}

void OrderStockInWindow::OnOrderStockInTodayClicked() {
    dateBox_->setDateQuietly(QDate::currentDate());
    MakeOrderStockInSlipNumber();
}

// The next number is written back only if it differs, so an unchanged number does not trigger
// another slip-list read through textChanged.
void OrderStockInWindow::OnNewOrderStockInSlipNumberClicked() {
    const std::optional<QDate> date = dateBox_->acceptedDate();
    if (!date) return;  // the box says why
    QString next;
    const StockInOutcome outcome = NextStockInSlipNumber(*db_, slipBox_->text(), *date, &next);
    if (!outcome.message.isEmpty()) ShowMessage(outcome.message, outcome.title, outcome.flags, this);
    if (next != slipBox_->text()) slipBox_->setText(next);
}

// Whatever rows were read fill the slip list, but the caption with count and total appears only
// after a read without failure. For example, a slip with 3 lines totalling 120 shows both figures
// after its number.
void OrderStockInWindow::LoadOrderStockInSlip() {
    const QString number = slipBox_->text();
    SetupStockInSlipColumns(slipGrid_);
    const RowsRead<StockInLine> lines = ListStockInSlipLines(*db_, number);
    {
        const QSignalBlocker quiet(slipGrid_);
        slipGrid_->fillRows(StockInGridRows(lines.rows));
    }
    slipCaption_->setText(lines.ok() ? "入库单号〖" + number + "〗共有" + QString::number(lines.size()) +
                                           "条试剂信息,金额总计：￥" + MoneyText(StockInLinesTotal(lines.rows))
                                     : QString());
    ShowReadFailure(lines.failure, this);
}

// --- Deleting the shown order

void OrderStockInWindow::OnDeleteOrderMenuSelected() {
    QTreeWidgetItem* item = tree_->currentItem();
    if (LazyTree::levelOf(item) != 4) return;
    const QString order = item->text(0);
    if (ShowMessage(DeleteOrderQuestion(order), kTipTitle, Mb::YesNo | Mb::IconWarning, this) == Mb::IdYes) {
        QList<qint64> ids;
        for (int row = 1; row < grid_->rows(); ++row) ids.append(grid_->cell(row, OrderCol::LineId).toLongLong());
        const OrderStockInOutcome outcome = DeleteOrderLines(*db_, order, tab(), ids);
        // Only a successful delete clears the grid and reloads the tree; after a failure, the
        // order stays shown as it was.
        if (outcome.ok) {
            ResetAudit();
            grid_->setRows(1);
            loadedOrder_.clear();
        }
        ShowOutcome(outcome);
        tree_->setFocus(Qt::OtherFocusReason);
        if (outcome.ok) LoadOrderYearTree();
    }
    // The callback runs once the question closes, whatever the answer and whatever the outcome.
    if (orderDeleted_) orderDeleted_();
}

// --- Boxes mirrored into the current line

void OrderStockInWindow::MirrorIntoColumn(int col, const QString& text, const QString& refusal) {
    const int row = grid_->currentRowNumber();
    if (grid_->currentColumnNumber() != col || row < 1) {
        ShowMessage(refusal, kTipTitle, Mb::IconError, this);
        return;
    }
    ResetAudit();
    grid_->setCell(row, col, text);
}

// Blanks are removed before the invoice text reaches the grid, and the same applies to batch
// numbers below.
void OrderStockInWindow::OnOrderInvoiceTextEdited(const QString& text) {
    MirrorIntoColumn(OrderCol::Invoice, TextWithoutBlanks(text),
                     QStringLiteral("软件检测到你的输入焦点没有在发票列中，请选择发票列中的单元格,"
                                    "你也可以在单元格中直接编辑输入!"));
}

void OrderStockInWindow::OnOrderBatchTextEdited(const QString& text) {
    MirrorIntoColumn(OrderCol::Batch, TextWithoutBlanks(text),
                     QStringLiteral("软件检测到你的输入焦点没有在试剂批号列中，请选择试剂批号列中的单元格，"
                                    "你也可以在单元格中直接编辑输入!"));
}

// Runs on each accepted date and writes it in the grid's date text form.
void OrderStockInWindow::OnOrderExpiryDateChanged() {
    MirrorIntoColumn(OrderCol::Expiry, DateText(expiryBox_->date()),
                     QStringLiteral("软件检测到你的输入焦点没有在有效期列中，请选择有效期中的单元格,"
                                    "你也可以在单元格中直接编辑输入,格式为:20150501."));
}

// Needs at least one data line. With no current column the cursor goes to row 1; otherwise it
// stays on the current row, never above row 1.
void OrderStockInWindow::PutCursorInColumn(int col) {
    if (grid_->rows() < 2) return;
    const int row = grid_->currentColumnNumber() < 0 ? 1 : std::max(1, grid_->currentRowNumber());
    grid_->setCurrentCellAt(row, col);
}

// Returns true when the Enter is used here, so the box never sees it. Any other key, or no current
// data row, passes through.
bool OrderStockInWindow::OnEntryBoxKey(QObject* watched, int key) {
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
    const int row = grid_->currentRowNumber();
    if (row < 1) return false;
    const bool last = row == grid_->rows() - 1;
    // The filter is installed on both the date box and its inner edit, so either one counts as the
    // expiry box.
    auto isExpiry = [this, watched] { return watched == expiryBox_ || watched->parent() == expiryBox_; };
    // In the invoice or batch box, Enter steps down the same column and clears the box for the
    // next line's value. On the last line it returns to row 1 of the column to the right and moves
    // focus to the box for that column. For example, with three lines, Enter in the invoice box on
    // row 3 goes to row 1 of the next column, and focus passes to the batch box.
    if (watched == invoiceBox_ || watched == batchBox_) {
        const bool invoice = watched == invoiceBox_;
        const int col = invoice ? OrderCol::Invoice : OrderCol::Batch;
        if (!last) {
            grid_->setCurrentCellAt(row + 1, col);
            static_cast<QLineEdit*>(watched)->clear();
        } else {
            grid_->setCurrentCellAt(1, col + 1);
            (invoice ? static_cast<QWidget*>(batchBox_) : static_cast<QWidget*>(expiryBox_))
                ->setFocus(Qt::OtherFocusReason);
        }
        return true;
    }
    if (isExpiry()) {
        // Refused, the Enter is the box's own: the date put back is written nowhere and the
        // line stays current for the date typed again.
        const std::optional<QDate> date = expiryBox_->acceptedDate();
        if (!date) return false;
        ResetAudit();
        grid_->setCell(row, OrderCol::Expiry, DateText(*date));
        if (!last) grid_->setCurrentCellAt(row + 1, OrderCol::Expiry);
        expiryBox_->readyForNextDate();  // the next line's date is typed from its year
        return true;
    }
    return false;
}

// While the grid's editor is open (editing_), Enter belongs to the editor. Once the editor has
// closed, the enterEndedEdit connection moves the cursor instead.
bool OrderStockInWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == grid_) {
        if (event->type() == QEvent::KeyPress && !editing_) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if ((key == Qt::Key_Return || key == Qt::Key_Enter) && OnOrderGridKeyPressed()) return true;
        }
        return QDialog::eventFilter(watched, event);
    }
    const bool expiry = watched == expiryBox_ || watched->parent() == expiryBox_;
    switch (event->type()) {
        case QEvent::KeyPress:
            if (OnEntryBoxKey(watched, static_cast<QKeyEvent*>(event)->key())) return true;
            break;
        // A left click in an entry box moves the grid cursor to that box's column. Any watched
        // widget other than the invoice and batch boxes is the expiry box or its edit. The click
        // still reaches the box afterwards.
        case QEvent::MouseButtonPress:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
                PutCursorInColumn(watched == invoiceBox_ ? OrderCol::Invoice
                                  : watched == batchBox_ ? OrderCol::Batch
                                                         : OrderCol::Expiry);
            break;
        // A double click writes the box's accepted date into the current line; a date the box
        // refuses writes nothing.
        case QEvent::MouseButtonDblClick:
            if (expiry && grid_->currentRowNumber() >= 1) {
                if (const std::optional<QDate> date = expiryBox_->acceptedDate()) {
                    ResetAudit();
                    grid_->setCell(grid_->currentRowNumber(), OrderCol::Expiry, DateText(*date));
                }
            }
            break;
        default:
            break;
    }
    return QDialog::eventFilter(watched, event);
}

// --- Fill buttons and the latest batch

void OrderStockInWindow::FillColumn(int col, const QString& text) {
    ResetAudit();
    for (int row = 1; row < grid_->rows(); ++row) grid_->setCell(row, col, text);
}

void OrderStockInWindow::OnFillInvoiceColumnClicked() {
    FillColumn(OrderCol::Invoice, TextWithoutBlanks(invoiceBox_->text()));
}

void OrderStockInWindow::OnFillBatchColumnClicked() {
    FillColumn(OrderCol::Batch, TextWithoutBlanks(batchBox_->text()));
}

// A date the box refuses fills nothing; the box reports why.
void OrderStockInWindow::OnFillExpiryColumnClicked() {
    if (const std::optional<QDate> date = expiryBox_->acceptedDate()) FillColumn(OrderCol::Expiry, DateText(*date));
}

// With no place selected (index −1), nothing is filled.
void OrderStockInWindow::OnFillPlaceColumnClicked() {
    if (placeBox_->currentIndex() >= 0) FillColumn(OrderCol::Place, placeBox_->currentText());
}

// Ticked, each line's batch and expiry are read from the database by its reagent id, one read per
// line. Unticked, both fields are overwritten with the empty values of a default LastBatch.
void OrderStockInWindow::OnUseLastBatchAndExpiryClicked(bool ticked) {
    ResetAudit();
    for (int row = 1; row < grid_->rows(); ++row) {
        const LastBatch last =
            ticked ? LastBatchOfReagent(*db_, grid_->cell(row, OrderCol::ReagentId).toLongLong()) : LastBatch{};
        grid_->setCell(row, OrderCol::Batch, last.batch);
        grid_->setCell(row, OrderCol::Expiry, last.expiry);
    }
}

// --- Storage place

void OrderStockInWindow::OnOrderStoragePlaceSelected(int index) {
    if (index < 0 || grid_->rows() < 2) return;
    if (grid_->currentColumnNumber() < 0) {
        grid_->setCurrentCellAt(1, OrderCol::Place);
        return;
    }
    ResetAudit();
    grid_->setCell(std::max(1, grid_->currentRowNumber()), OrderCol::Place, placeBox_->itemText(index));
}

// Entering the place column reads the list again so newly added places appear. Every data-row move
// then selects the line's place in the box if a match is found, with signals blocked so the
// selection writes nothing back.
void OrderStockInWindow::OnOrderGridCellSelected(int row, int col) {
    if (row < 1) return;
    if (col == OrderCol::Place) FillStoragePlaces();
    QStringList items;
    for (int i = 0; i < placeBox_->count(); ++i) items.append(placeBox_->itemText(i));
    const int match = MatchStoragePlace(items, grid_->cell(row, OrderCol::Place));
    if (match >= 0) {
        const QSignalBlocker quiet(placeBox_);
        placeBox_->setCurrentIndex(match);
    }
}

// --- The grid's own editing

bool OrderStockInWindow::OnOrderGridKeyPressed() {
    const int row = grid_->currentRowNumber(), col = grid_->currentColumnNumber();
    if (row < 1 || col < 0) return false;
    const bool last = row == grid_->rows() - 1;
    if (col == OrderCol::Quantity && enterRight_->isChecked()) {
        if (!last) grid_->setCurrentCellAt(row + 1, OrderCol::Supplier);
    } else if (enterRight_->isChecked()) {
        if (col + 1 < grid_->cols()) grid_->setCurrentCellAt(row, col + 1);
    } else if (enterDown_->isChecked()) {
        if (!last) grid_->setCurrentCellAt(row + 1, col);
    }
    return true;
}

// Editing is refused on the stocked tab and in system columns, whose message names the header. The
// place column opens the place list instead of an editor.
void OrderStockInWindow::OnOrderGridDoubleClicked(int row, int col) {
    if (row < 1) return;
    if (tab() == OrderTab::Stocked) {
        ShowMessage(QStringLiteral("已入库的订单信息不能修改！"), kTipTitle, Mb::IconWarning, this);
        return;
    }
    if (!IsOrderColumnOpen(col)) {
        ShowMessage("〖" + grid_->cell(0, col) + "〗列由系统生成,不能编辑修改。", QString(), Mb::IconError, this);
        return;
    }
    if (col == OrderCol::Place) {
        placeBox_->showPopup();
        return;
    }
    // The flag is set before the editor opens, so the grid's key filter leaves Enter to the editor
    // until closeEditor clears it.
    editing_ = true;
    grid_->editCell(row, col);
}

// Missing numbers count as zero. For example, quantity 3 and price 12.5 give 37.5: the text is
// shown with two decimals and the number is kept for totals.
void OrderStockInWindow::UpdateLineAmount(int row) {
    const double amount =
        grid_->cellNumber(row, OrderCol::Quantity).value_or(0) * grid_->cellNumber(row, OrderCol::Price).value_or(0);
    grid_->setCell(row, OrderCol::Amount, TwoDecimalText(amount));
    grid_->setCellNumber(row, OrderCol::Amount, amount);
}

// Any edit voids the audit and repaints the data area from column 2 onward, which removes an audit
// highlight. Expiry text is parsed and rewritten in the grid's date form. Quantity and price are
// saved at once by line id and the amount is recomputed. Other columns stay in the grid until
// booking reads them.
void OrderStockInWindow::OnOrderGridCellEdited(int row, int col) {
    if (row < 1 || row >= grid_->rows()) return;
    ResetAudit();
    if (grid_->rows() > 1) grid_->setBackgroundRect(1, 2, grid_->rows() - 1, grid_->cols() - 1, QColor());
    const QString text = grid_->cell(row, col);
    const qint64 lineId = grid_->cell(row, OrderCol::LineId).toLongLong();
    auto refuse = [this, row, col](const QString& message, const QString& title) {
        ShowMessage(message, title, Mb::IconError, this);
        grid_->refuseEdit(row, col);  // what ended the edit does nothing else
    };
    if (col == OrderCol::Expiry) {
        const std::optional<QDate> date = ParseExpiryText(text);
        if (!date) {
            refuse(QStringLiteral("你输入的有效期时间值非法，请重新输入！"), QStringLiteral("朔禾软件友情提示"));
            return;
        }
        grid_->setCell(row, col, DateText(*date));
    } else if (col == OrderCol::Quantity || col == OrderCol::Price) {
        double value = 0;
        const OrderStockInOutcome saved = col == OrderCol::Quantity ? SaveOrderLineQuantity(*db_, lineId, text, &value)
                                                                    : SaveOrderLinePrice(*db_, lineId, text, &value);
        if (!saved.ok) {
            // A figure refused gives way to the one it replaced, of which the line's amount was made.
            grid_->restoreTypedCell(row, col);
            refuse(saved.message, saved.title);
            return;
        }
        // The saved value comes back from the store, and the cell shows that value rather than the
        // raw typed text.
        grid_->setCell(row, col, col == OrderCol::Quantity ? NumberText(value) : TwoDecimalText(value));
        grid_->setCellNumber(row, col, value);
        UpdateLineAmount(row);
    }
    ShowOrderSummary();
}

// --- Moving a line

void OrderStockInWindow::MoveOrderLine(int step) {
    const int row = grid_->currentRowNumber(), col = std::max(0, grid_->currentColumnNumber());
    const bool up = step < 0;
    if (row < 1) {
        ShowMessage(QStringLiteral("请选择要移动的试剂信息!"), up ? QStringLiteral("朔禾软件友情提示") : kTipTitle,
                    Mb::IconInformation, this);
        return;
    }
    const QString name = grid_->cell(row, OrderCol::Name);
    if (up && row == 1) {
        ShowMessage("〖" + name + "〗为第一条记录,不能进行上移操作!", kTipTitle, Mb::IconInformation, this);
        return;
    }
    if (!up && row == grid_->rows() - 1) {
        ShowMessage("〖" + name + "〗为最后一条记录,不能进行下移操作!", kTipTitle, Mb::IconInformation, this);
        return;
    }
    const int other = row + step;
    SwapGridRows(grid_, row, other);
    const OrderStockInOutcome saved =
        SaveSwappedOrderLines(*db_, grid_->cell(other, OrderCol::LineId), grid_->cell(other, OrderCol::Sequence),
                              grid_->cell(row, OrderCol::LineId), grid_->cell(row, OrderCol::Sequence));
    if (!saved.ok) {
        SwapGridRows(grid_, row, other);  // the grid keeps showing the stored order
        ShowOutcome(saved);
        return;
    }
    ResetAudit();
    // The cursor follows the moved line to its new row.
    grid_->setCurrentCellAt(other, col);
}

// A figure still being typed is judged first; if it is refused, no line moves.
void OrderStockInWindow::OnMoveOrderLineUpClicked() {
    if (grid_->endEdit()) MoveOrderLine(-1);
}

void OrderStockInWindow::OnMoveOrderLineDownClicked() {
    if (grid_->endEdit()) MoveOrderLine(1);
}

// --- Audit and booking

QList<OrderEntryRow> OrderStockInWindow::EntryRows() const {
    QList<OrderEntryRow> rows;
    for (int row = 1; row < grid_->rows(); ++row) {
        // Quantity and price as the numbers they show; a typed text that is none stays as typed.
        auto amount = [this, row](int col) {
            const std::optional<double> number = grid_->cellNumber(row, col);
            return number ? NumberText(*number) : grid_->cell(row, col);
        };
        using namespace OrderCol;
        rows.append({grid_->cell(row, Name), grid_->cell(row, Supplier), grid_->cell(row, Invoice),
                     grid_->cell(row, Batch), grid_->cell(row, Expiry), amount(Quantity), amount(Price),
                     grid_->cell(row, Unit), grid_->cell(row, OrderCol::Place), grid_->cell(row, ReagentId),
                     grid_->cell(row, ManufacturerId), grid_->cell(row, SupplierId), grid_->cell(row, LineId)});
    }
    return rows;
}

// An outcome without a message shows nothing.
void OrderStockInWindow::ShowOutcome(const OrderStockInOutcome& outcome) {
    if (!outcome.message.isEmpty()) ShowMessage(outcome.message, outcome.title, outcome.flags, this);
}

// The header texts are passed so the audit's messages can name columns. If the audit fails at a
// cell, that cell becomes current and is painted. If a field name comes back, the widget with that
// object name takes focus. A negative column means there is no cell to point at.
void OrderStockInWindow::OnAuditOrderStockInClicked() {
    if (!grid_->endEdit()) return;          // a figure refused as typed: its refusal is the one message shown
    if (DateEntryRefusedIn(*this)) return;  // the date box says why: its refusal is the one message shown
    QStringList headers;
    for (int col = 0; col < grid_->cols(); ++col) headers.append(grid_->cell(0, col));
    const OrderStockInOutcome audit = AuditOrderStockInLines(*db_, EntryRows(), headers);
    auditPassed_ = audit.ok;
    ShowOutcome(audit);
    if (audit.ok || audit.col < 0) return;
    grid_->setCurrentCellAt(audit.row, audit.col);
    grid_->setBackgroundRect(audit.row, audit.col, audit.row, audit.col, kAuditFault);
    if (!audit.field.isEmpty())
        if (auto* box = findChild<QWidget*>(audit.field)) box->setFocus(Qt::OtherFocusReason);
}

// Warns and refuses when no audit has passed since the last change.
bool OrderStockInWindow::AuditStands() {
    if (auditPassed_) return true;
    ShowMessage(QStringLiteral("[批量入库订单试剂]前要进行[入库试剂审核]操作，只有审核通过方可批量入库，请单击["
                               "审核入库试剂]进行入库前检查。"),
                QStringLiteral("朔禾软件友情提示"), Mb::IconWarning, this);
    return false;
}

// The booking needs an accepted edit, an accepted date box, the pending tab and a passed audit, in
// that order. The question names the first line's supplier, the slip number, the line count and
// the total.
void OrderStockInWindow::OnBatchStockInOrderClicked() {
    // A figure typed and not yet judged is judged first: refused, its refusal is the one message
    // shown; taken, it was an edit, and the audit must be passed again.
    if (!grid_->endEdit()) return;
    if (DateEntryRefusedIn(*this)) return;  // the date box says why; nothing is booked under the date put back
    if (tab() == OrderTab::Stocked) {
        ShowMessage(QStringLiteral("当前订单试剂已入库,请务重复入库!"), kTipTitleAscii, Mb::IconWarning, this);
        return;
    }
    if (!AuditStands()) return;
    // The lines the question sums are the lines booked; an edit while it is open voids the audit.
    const QList<OrderEntryRow> rows = EntryRows();
    const QString question =
        OrderBookingQuestion(grid_->cell(1, OrderCol::Supplier), slipBox_->text(), grid_->rows() - 1, OrderTotal());
    if (ShowMessage(question, kTipTitle, Mb::YesNo | Mb::IconQuestion, this) != Mb::IdYes) return;
    // The audit is checked again after the question, because the grid may have changed while it
    // was open; the rows booked are those captured before it.
    if (AuditStands()) StockInOrderLines(rows);
}

// The log text accumulates for the window's lifetime, so each report also holds every earlier
// booking's log. The box gets one line per CRLF-separated part, and empty parts are skipped.
void OrderStockInWindow::AppendTransferLog(const QString& lines) {
    transferLog_ += lines;
    for (const QString& line : lines.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) logBox_->appendPlainText(line);
}

// Booking and report share one timestamp, so both record the same time. The tree is reloaded so
// booked orders leave the pending list, and the slip list is reloaded to show the lines just
// booked.
void OrderStockInWindow::StockInOrderLines(const QList<OrderEntryRow>& rows) {
    OrderBooking booking;
    booking.userName = CurrentUserName;
    booking.userId = CurrentUserId.toLongLong();
    booking.date = dateBox_->date();
    booking.slipNumber = slipBox_->text();
    booking.rows = rows;
    const QDateTime now = QDateTime::currentDateTime();
    const OrderBookingResult result = BookOrderLines(*db_, booking, now);
    // Every booking needs an audit of its own, whatever became of its lines.
    ResetAudit();
    AppendTransferLog(result.log);
    LoadOrderYearTree();
    ShowMessage(OrderBookingCountMessage(result.booked), kTipTitle, Mb::IconInformation, this);
    LoadOrderStockInSlip();
    // The failure warning follows the count message and appears only when some line failed to
    // book.
    if (result.failed > 0)
        ShowMessage(OrderBookingFailureMessage(result.booked), QStringLiteral("朔禾软件友情提示"), Mb::IconWarning,
                    this);
    // The report is written to the program folder and its path is kept even when writing fails;
    // only a failed write raises a warning.
    const TransferReport report =
        WriteTransferReport(ProgramFolder(), now, booking.slipNumber, transferLog_, result.failed > 0);
    lastReportPath_ = report.path;
    if (!report.written) ShowMessage(report.warning, kTipTitle, Mb::IconWarning, this);
}

// --- Help tips

void OrderStockInWindow::SetOrderStockInHelpTips() {
    const struct {
        QWidget* control;
        const char* tip;
    } tips[] = {
        {todayButton_, "单击将日期时间转到今天，同时入库单号也自动调整到今天的入库单号。"},
        {newSlipButton_, "单击将入库单号尾数加一，判断新单号是否被使用。"},
        {fillInvoiceButton_, "单击发票号批量，将发票号中的内容批量到加左边待入库试剂信息表的发票列中。"},
        {fillBatchButton_, "单击批号批量，将批号中的内容批量到加左边待入库试剂信息表的批号列中。"},
        {fillExpiryButton_, "单击有效期批量，将有效期日期框中的时间批量到加左边待入库试剂信息表的有效期列中。"},
        {upButton_,
         "单击上移表项，使用表项上下移动可以调整顺序入库试剂的顺序以便和供应商的供货表顺序一致，便于试剂批号、有效期的"
         "输入。"},
        {downButton_,
         "单击下移表项，使用表项上下移动可以调整顺序入库试剂的顺序以便和供应商的供货表顺序一致，便于试剂批号、有效期的"
         "输入。"},
        {auditButton_, "单击软件将检查当前待入库的订单试剂信息是否符合批量入库的条件，并用信息框反馈给用户。"},
        {bookButton_,
         "1、单击将审核通过的试剂信息批量入库，入库前软件先弹出入库信息，用户核对无误后再确定入库；\r\n\r\n2、入库结束"
         "后"
         "将入库试剂显示在下表中，并将批量入库情况输出到[导入情况信息显示]表格中。"},
        {invoiceBox_,
         "当光标在发票号时，左右表格光标自动调整到发票列，输入发票内容同步到表格发票列，按回车清空内容，表格光标下移一"
         "行"
         "。"},
        {batchBox_,
         "当光标在试剂批号时，左右表格光标自动调整到试剂批号列，输入试剂批号同步到表格试剂批号列，按回车清空内容，表格"
         "光"
         "标下移一行。"},
        {grid_,
         "1、表格中的发票号、批号、有效期、数量、单价可以双击编辑，编辑后软件自动保存（在未入库订单中有效）；\r\n\r\n2"
         "、"
         "在编辑表格数据时按下回车光标可右移或下移，具体移动方向按你的设置而定，有效期的时间值格式为：20150505"},
        {tree_,
         "1、左键单击订单名称显示订单内容到右表中供你编辑信息；\r\n\r\n2、右键单击订单名称弹出删除订单名称，你可以在此"
         "删"
         "除订单"},
        {logBox_, "这里将显示批量入库时的详细信息，建议入库进查看这边的信息，如果有发现入库失败的试剂请与我们联系。"},
        {slipGrid_, "这里将显示当前已批量入库的试剂信息，调整入库单号将同步显示新入库单号内容。"},
        {placeBox_, "软件默认读取试剂上次存放地点，选择下拉列表可设置存放地点。"},
        {title_,
         "[从采购订单入库]"
         "功能使用\r\n\r\n1、采购订单中的试剂明细直接转为入库信息，免去逐条录入；\r\n\r\n2、上下移动表项"
         "使试剂顺序与供应商的供货单一致，便于录入批号和有效期；\r\n\r\n3、核对数量、单价与金额后单击[审核入库试剂]检查"
         "每条试剂信息；\r\n\r\n4、审核通过后单击[批量入库订单试剂]一键入库。"},
    };
    for (const auto& t : tips) t.control->setToolTip(QString::fromUtf8(t.tip));
}
