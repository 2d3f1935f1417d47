/*
 * Builds and drives the stock-in page, which has three parts: an entry pane for one delivery line,
 * a reagent search grid with a floating group list, and a document area with a history tree beside
 * the grid of the current document's lines. The Build methods create the widgets, ConnectControls
 * wires them, and the constructor lays them out and sets up both grids. ShowStockInPage refreshes
 * the pick lists, the document number and the expiry each time the page is shown. Keys reach
 * eventFilter, and HandleEntryKey walks focus field by field down to the place box, where Enter
 * calls ConfirmStockIn. ConfirmStockIn checks and books a StockInEntry built from the fields and
 * from chosenReagentId_ and chosenManufacturerId_, which are set when a search row is chosen.
 */
#include "stockin/stock_in_page.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "admin/database_upgrade_window.h"
#include "admin/rights_check.h"
#include "app/globals.h"
#include "app/main_frame.h"
#include "catalog/base_fields_window.h"
#include "catalog/merchant_editor_window.h"
#include "catalog/reagent_editor_window.h"
#include "platform/clickable_label.h"
#include "platform/data_grid.h"
#include "platform/database.h"
#include "platform/date_box.h"
#include "platform/focus_highlight.h"
#include "platform/ini_file.h"
#include "platform/item_combo_box.h"
#include "platform/lazy_tree.h"
#include "platform/message_box.h"
#include "stockin/order_stock_in_window.h"
#include "stockin/stock_in.h"
#include "stockin/stock_in_page_parts.h"
#include "stockout/movement_actions.h"
#include "stockout/slip_sheets.h"
#include "ui/grid_widths.h"
#include "ui/window_parts.h"

namespace {

// Width of the entry pane. kUpperHeight is the shared height of the entry and search panes, and it
// is also the bottom edge used to place the amount panel and the group list.
constexpr int kEntryWidth = 275;
constexpr int kUpperHeight = 279;
constexpr int kFieldHeight = 20;
// The FID under which storage places sit in 试剂基础设置. It is bound when the place box is filled and
// passed when the base-field editor is opened, so both always point at the same category.
constexpr int kStoragePlaceCategory = 5;

// Every helper sets an object name because Report finds the field an outcome names by object name,
// via findChild.
QLabel* Caption(QWidget* parent, const char* name, const char* text) {
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setObjectName(QString::fromUtf8(name));
    label->setFixedHeight(kFieldHeight);
    return label;
}

QLineEdit* Edit(QWidget* parent, const char* name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromUtf8(name));
    edit->setFixedHeight(kFieldHeight);
    return edit;
}

// Buttons are two pixels taller than fields. The width is fixed only when it is positive, so the
// default -1 leaves the width to the layout.
QPushButton* Button(QWidget* parent, const char* name, const char* text, int width = -1) {
    auto* button = new QPushButton(QString::fromUtf8(text), parent);
    button->setObjectName(QString::fromUtf8(name));
    button->setFixedHeight(kFieldHeight + 2);
    if (width > 0) button->setFixedWidth(width);
    return button;
}

QCheckBox* Check(QWidget* parent, const char* name, const char* text) {
    auto* box = new QCheckBox(QString::fromUtf8(text), parent);
    box->setObjectName(QString::fromUtf8(name));
    box->setFixedHeight(kFieldHeight);
    return box;
}

// Only the widget at stretchIndex gets stretch 1. For example, Row({dateBox_, todayButton_}) lets
// the date box take the spare width. With -1 no index matches, so every widget keeps stretch 0.
QHBoxLayout* Row(std::initializer_list<QWidget*> widgets, int stretchIndex = 0) {
    auto* row = new QHBoxLayout;
    row->setSpacing(2);
    int i = 0;
    for (QWidget* w : widgets) row->addWidget(w, i++ == stretchIndex ? 1 : 0);
    return row;
}

}  // namespace

// The order window runs modally. Its callback refreshes the frame's order summary label after each
// change the window reports.
StockInPage::StockInPage(MainFrame& frame, QWidget* parent)
    : QWidget(parent),
      openOrderStockIn([this](QWidget* owner) {
          OrderStockInWindow window(owner, [this] { frame_.UpdateOrderSummaryLabel(); });
          window.exec();
      }),
      frame_(frame) {
    setObjectName(QStringLiteral("StockInPage"));
    setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 9));
    highlighter_ = new FocusHighlighter(this);

    // The panes must exist before the layouts below add their widgets and before ConnectControls
    // connects them.
    BuildEntryPane();
    BuildSearchPane();
    BuildDocumentArea();

    auto* upper = new QHBoxLayout;
    upper->setSpacing(0);
    upper->addWidget(entryPane_);
    upper->addWidget(searchPane_, 1);
    auto* captionRow = new QHBoxLayout;
    captionRow->setContentsMargins(2, 0, 0, 0);
    captionRow->setSpacing(0);
    captionRow->addWidget(toggleButton_);
    captionRow->addWidget(slipCaption_, 1);
    captionRow->addWidget(exportButton_);
    auto* lower = new QHBoxLayout;
    lower->setSpacing(0);
    lower->addWidget(slipPanel_);
    lower->addWidget(slipGrid_, 1);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addLayout(upper);
    page->addLayout(captionRow);
    page->addLayout(lower, 1);

    ConnectControls();
    SetupStockInSearchGrid();
    SetupStockInSlipGrid();
    // The toggle starts as ">>", so the history panel starts collapsed to width 0 and hidden.
    ApplySlipPanelWidth();
    searchCaption_->setWholeText(
        QStringLiteral(" 试剂入库准备就绪，选择相应供应商后在试剂名称中输入代码，软件将为你智能检索入库信息。"));
}

StockInPage::~StockInPage() = default;

// Each call goes through the frame; the page keeps no database of its own.
Database& StockInPage::db() const { return frame_.database(); }

void StockInPage::BuildEntryPane() {
    entryPane_ = new QFrame(this);
    entryPane_->setObjectName(QStringLiteral("外形框_入库"));
    entryPane_->setFrameShape(QFrame::StyledPanel);
    entryPane_->setFixedSize(kEntryWidth, kUpperHeight);
    QFrame* p = entryPane_;

    dateBox_ = new DateBox(p);
    dateBox_->setObjectName(kStockInDateBox);
    dateBox_->setFieldName(QStringLiteral("入库时间"));
    dateBox_->setDisplayFormat(QStringLiteral("yyyy-MM-dd "));
    dateBox_->setFixedHeight(kFieldHeight);
    todayButton_ = Button(p, "按钮_转今日", "今日", 52);
    slipBox_ = Edit(p, "编辑框_入库单号");
    newSlipButton_ = Button(p, "按钮_入库新单号", "新单号", 52);
    supplierBox_ = new ItemComboBox(p);
    supplierBox_->setObjectName(kStockInSupplierBox);
    supplierBox_->setFixedHeight(kFieldHeight);
    supplierBox_->setMinimumContentsLength(6);
    supplierBox_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    openSupplierButton_ = Button(p, "按钮_打开供应商", "*", 20);
    supplierLimit_ = Check(p, "选择框_限定", "限定");
    invoiceBox_ = Edit(p, "编辑框_发票号");
    searchBox_ = Edit(p, "编辑框_试剂名称拼音");
    nameBox_ = Edit(p, "编辑框_试剂名称");
    // The name box only shows the reagent taken over from the search grid. Because it is read-only
    // and takes focus only on a click, Tab skips it.
    nameBox_->setReadOnly(true);
    nameBox_->setFocusPolicy(Qt::ClickFocus);
    openReagentButton_ = Button(p, "按钮_打开试剂信息", "*", 20);
    batchBox_ = Edit(p, "编辑框_试剂批号");
    batchRequired_ = Check(p, "选择框_必输批号", "必输批号");
    // The expiry starts one year after today. ShowStockInPage resets it to that value on every
    // show.
    expiryBox_ = new DateBox(QDate::currentDate().addYears(1), p);
    expiryBox_->setObjectName(kStockInExpiryBox);
    expiryBox_->setFieldName(QStringLiteral("有效期"));
    expiryBox_->setFixedHeight(kFieldHeight);
    expiryLimited_ = Check(p, "选择框_限定过期入库", "限定效期");
    quantityBox_ = Edit(p, "编辑框_数量");
    unitBox_ = Edit(p, "编辑框_包装单位");
    unitBox_->setReadOnly(true);
    unitBox_->setFocusPolicy(Qt::ClickFocus);
    priceBox_ = Edit(p, "编辑框_单价");
    amountBox_ = Edit(p, "编辑框_价格显示");
    amountBox_->setReadOnly(true);
    // The amount box is derived from quantity and price by UpdateAmountDisplay and never takes
    // focus.
    amountBox_->setFocusPolicy(Qt::NoFocus);
    placeBox_ = new ItemComboBox(p);
    placeBox_->setObjectName(kStockInPlaceBox);
    placeBox_->setFixedHeight(kFieldHeight);
    // The place box is editable but NoInsert, so typed text never becomes an item. ConfirmStockIn
    // books only the item at the current index.
    placeBox_->setEditable(true);
    placeBox_->setInsertPolicy(QComboBox::NoInsert);
    openPlaceButton_ = Button(p, "按钮_打开存放地点", "*", 20);
    confirmButton_ = Button(p, "按钮_确定入库", "确定入库");
    editButton_ = Button(p, "按钮_修改入库", "修改入库");
    undoButton_ = Button(p, "按钮_撤消入库", "撤消入库");
    printButton_ = Button(p, "按钮_打印入库单", "打印入库单");
    orderButton_ = Button(p, "按钮_订单转入库", "从订单入库");

    auto* grid = new QGridLayout(p);
    grid->setContentsMargins(4, 3, 4, 3);
    grid->setHorizontalSpacing(2);
    grid->setVerticalSpacing(1);
    // Each entry gives one grid row: the caption goes in column 0 and its fields in column 1. The
    // button block takes the row after the last entry.
    const struct {
        const char* name;
        const char* text;
        QHBoxLayout* fields;
    } rows[] = {
        {"标签1", "入库时间：", Row({dateBox_, todayButton_})},
        {"标签2", "入库单号：", Row({slipBox_, newSlipButton_})},
        {"标签3", "供 应 商：", Row({supplierBox_, openSupplierButton_, supplierLimit_})},
        {"标签4", "发票号码：", Row({invoiceBox_})},
        {"标签5", "试剂名称：", Row({searchBox_, nameBox_, openReagentButton_}, -1)},
        {"标签6", "试剂批号：", Row({batchBox_, batchRequired_})},
        {"标签7", "有 效 期：", Row({expiryBox_, expiryLimited_})},
        {"标签8", "试剂数量：", Row({quantityBox_, unitBox_}, -1)},
        {"标签9", "单价", Row({priceBox_, amountBox_}, -1)},
        {"标签10", "存放地点：", Row({placeBox_, openPlaceButton_})},
    };
    int r = 0;
    for (const auto& row : rows) {
        grid->addWidget(Caption(p, row.name, row.text), r, 0);
        grid->addLayout(row.fields, r, 1);
        ++r;
    }
    auto* buttons = new QGridLayout;
    buttons->setSpacing(2);
    buttons->addWidget(confirmButton_, 0, 0);
    buttons->addWidget(editButton_, 0, 1);
    buttons->addWidget(undoButton_, 0, 2);
    buttons->addWidget(printButton_, 1, 0);
    // The order button spans columns 1 and 2 under the edit and undo buttons.
    buttons->addWidget(orderButton_, 1, 1, 1, 2);
    grid->addLayout(buttons, r, 0, 1, 2);
    grid->setColumnStretch(1, 1);

    // The name box is only reset to white: it shows the chosen reagent and is never highlighted.
    for (QLineEdit* box : {priceBox_, quantityBox_, invoiceBox_, nameBox_, unitBox_, batchBox_, slipBox_, searchBox_})
        highlighter_->addWidget(box, box != nameBox_);
    // Only these widgets get the filter, so only they take part in the Enter/Up/Down walk. The
    // unit, name and amount boxes have none.
    for (QWidget* w :
         {static_cast<QWidget*>(dateBox_), static_cast<QWidget*>(slipBox_), static_cast<QWidget*>(supplierBox_),
          static_cast<QWidget*>(invoiceBox_), static_cast<QWidget*>(searchBox_), static_cast<QWidget*>(batchBox_),
          static_cast<QWidget*>(expiryBox_), static_cast<QWidget*>(quantityBox_), static_cast<QWidget*>(priceBox_),
          static_cast<QWidget*>(placeBox_)})
        w->installEventFilter(this);
    // The keys of an editable list and of a date box reach their edit parts first, and those of a
    // list dropped open its pop-up.
    placeBox_->lineEdit()->installEventFilter(this);
    // The place list's pop-up view is filtered so that HandlePlaceListKey can take Enter while the
    // list is dropped.
    placeBox_->view()->installEventFilter(this);
    // Every change to the place text goes to OpenUpgradeWindowOnCode with 1. Its callback empties
    // the typed text.
    connect(placeBox_, &QComboBox::editTextChanged, this, [this](const QString& text) {
        OpenUpgradeWindowOnCode(text, 1, this, [this] { placeBox_->clearEditText(); });
    });
    for (DateBox* box : {dateBox_, expiryBox_})
        if (auto* edit = box->findChild<QLineEdit*>()) edit->installEventFilter(this);

    // The amount of the line, in a panel over the page's middle; hidden until the quantity changes.
    amountPanel_ = new QFrame(this);
    amountPanel_->setObjectName(QStringLiteral("外形框_入库金额显示"));
    amountPanel_->setFrameShape(QFrame::Box);
    // The panel's size is fixed; LayoutFloatingParts positions it because it sits in no layout.
    amountPanel_->setFixedSize(350, 54);
    amountPanel_->setAutoFillBackground(true);
    amountPanel_->setStyleSheet(QStringLiteral("#外形框_入库金额显示 { background: #fff8d0; }"));
    amountCaption_ = new ClickableLabel(QStringLiteral("本笔入库金额："), amountPanel_);
    amountCaption_->setObjectName(QStringLiteral("标签35"));
    amountLabel_ = new ClickableLabel(QString(), amountPanel_);
    amountLabel_->setObjectName(QStringLiteral("标签_入库金额"));
    amountLabel_->setStyleSheet(QStringLiteral("font-size: 16pt; font-weight: bold; color: #b00000;"));
    auto* amountRow = new QHBoxLayout(amountPanel_);
    amountRow->addWidget(amountCaption_);
    amountRow->addWidget(amountLabel_, 1);
    // UpdateAmountDisplay(true) shows the panel, which happens on each quantity change. A click on
    // either label hides it, and so does each booking.
    amountPanel_->hide();
}

// The group list is a child of the search pane but in no layout. LayoutFloatingParts places it
// over the right edge of the grid, and it stays hidden until it is shown.
void StockInPage::BuildSearchPane() {
    searchPane_ = new QFrame(this);
    searchPane_->setObjectName(QStringLiteral("外形框_入库试剂检索"));
    searchPane_->setFixedHeight(kUpperHeight);
    auto* strip = new QFrame(searchPane_);
    strip->setObjectName(QStringLiteral("外形框_试剂检索显示"));
    strip->setFixedHeight(30);
    searchCaption_ = new OneLineLabel(strip);
    searchCaption_->setObjectName(QStringLiteral("标签_试剂信息"));
    groupButton_ = new QPushButton(QStringLiteral("试剂组别选择"), strip);
    groupButton_->setObjectName(QStringLiteral("按钮_选择组别试剂"));
    groupButton_->setFixedSize(95, 30);
    auto* stripRow = new QHBoxLayout(strip);
    stripRow->setContentsMargins(1, 0, 0, 0);
    stripRow->setSpacing(0);
    stripRow->addWidget(searchCaption_, 1);
    stripRow->addWidget(groupButton_);
    searchGrid_ = new DataGrid(searchPane_);
    searchGrid_->setObjectName(QStringLiteral("高级表格_检索"));
    auto* column = new QVBoxLayout(searchPane_);
    column->setContentsMargins(1, 0, 1, 0);
    column->setSpacing(0);
    column->addWidget(strip);
    column->addWidget(searchGrid_, 1);

    groupList_ = new QListWidget(searchPane_);
    groupList_->setObjectName(QStringLiteral("列表框_显示组别"));
    groupList_->hide();
}

// The constructor puts the toggle, the caption and the export button in the caption row. The slip
// panel holds the organisation combo above the lazy history tree.
void StockInPage::BuildDocumentArea() {
    toggleButton_ = new QPushButton(QStringLiteral(">>"), this);
    toggleButton_->setObjectName(QStringLiteral("按钮_入库扩展收缩"));
    toggleButton_->setFixedSize(25, 25);
    slipCaption_ = new OneLineLabel(this);
    slipCaption_->setObjectName(QStringLiteral("标签_入库试剂信息"));
    slipCaption_->setFixedHeight(25);
    exportButton_ = new QPushButton(QStringLiteral("导出Excel"), this);
    exportButton_->setObjectName(QStringLiteral("超级按钮_导出入库数据"));
    exportButton_->setFixedSize(75, 25);

    slipPanel_ = new QFrame(this);
    slipPanel_->setObjectName(QStringLiteral("外形框_入库单号控制"));
    auto* organisationLabel = new QLabel(QStringLiteral("组织方式："), slipPanel_);
    organisationLabel->setObjectName(QStringLiteral("标签_按入库单号"));
    organisationLabel->setFixedSize(70, 20);
    organisationBox_ = new QComboBox(slipPanel_);
    organisationBox_->setObjectName(QStringLiteral("组合框_入库单号组织"));
    organisationBox_->setFixedHeight(20);
    // The item order is the combo index read as StockInTreeMode: 0 document, 1 supplier, 2
    // invoice, 3 place. Reordering the items changes how the tree groups.
    organisationBox_->addItems({QStringLiteral("按入库单号"), QStringLiteral("按供应商"), QStringLiteral("按发票号码"),
                                QStringLiteral("按存放地点")});
    slipTree_ = new LazyTree(slipPanel_);
    slipTree_->setObjectName(QStringLiteral("树型框_入库单号扩展"));
    slipTree_->setNodePictures(true);
    auto* head = new QHBoxLayout;
    head->setSpacing(3);
    head->addWidget(organisationLabel);
    head->addWidget(organisationBox_, 1);
    auto* panel = new QVBoxLayout(slipPanel_);
    panel->setContentsMargins(1, 2, 1, 1);
    panel->setSpacing(2);
    panel->addLayout(head);
    panel->addWidget(slipTree_, 1);

    slipGrid_ = new DataGrid(this);
    slipGrid_->setObjectName(QStringLiteral("高级表格_入库信息"));
}

void StockInPage::ConnectControls() {
    // An accepted date makes a fresh document number from that date.
    connect(dateBox_, &DateBox::dateAccepted, this, [this] { MakeStockInSlipNumber(); });
    connect(todayButton_, &QPushButton::clicked, this, &StockInPage::OnStockInTodayClicked);
    connect(newSlipButton_, &QPushButton::clicked, this, &StockInPage::OnNewStockInSlipNumberClicked);
    // Every change to the number reloads the document grid, including the changes
    // WriteStockInSlipNumber makes.
    connect(slipBox_, &QLineEdit::textChanged, this, [this] { LoadStockInSlip(); });
    // activated fires only on a user's choice, so filling the list does not reset the invoice or
    // rerun the search.
    connect(supplierBox_, &QComboBox::activated, this, &StockInPage::OnStockInSupplierSelected);
    connect(supplierLimit_, &QCheckBox::clicked, this, &StockInPage::OnSupplierLimitClicked);
    connect(searchBox_, &QLineEdit::textChanged, this, [this] { SearchReagentsForStockIn(); });
    // Changing the quantity shows the amount panel. Changing the price only updates the amount
    // texts.
    connect(quantityBox_, &QLineEdit::textChanged, this, [this] { UpdateAmountDisplay(true); });
    connect(priceBox_, &QLineEdit::textChanged, this, [this] { UpdateAmountDisplay(false); });
    connect(amountLabel_, &ClickableLabel::pressed, amountPanel_, &QWidget::hide);
    connect(amountCaption_, &ClickableLabel::pressed, amountPanel_, &QWidget::hide);
    connect(confirmButton_, &QPushButton::clicked, this, &StockInPage::ConfirmStockIn);
    connect(editButton_, &QPushButton::clicked, this, &StockInPage::OnEditStockInRecordClicked);
    connect(undoButton_, &QPushButton::clicked, this, &StockInPage::OnUndoStockInClicked);
    connect(printButton_, &QPushButton::clicked, this, &StockInPage::OnPrintStockInSlipClicked);
    connect(orderButton_, &QPushButton::clicked, this, &StockInPage::OnOpenOrderStockInClicked);
    connect(exportButton_, &QPushButton::clicked, this, &StockInPage::OnExportStockInSlipClicked);
    // After the supplier editor, the refill lists every supplier by ID, while the page show lists
    // only those in use.
    connect(openSupplierButton_, &QPushButton::clicked, this, [this] {
        OpenMerchantEditor(window(), MerchantMode::Supplier, QStringLiteral("主窗口"), [this] { RefillSuppliers(); });
    });
    connect(openReagentButton_, &QPushButton::clicked, this, [this] { OpenReagentEditor(window()); });
    connect(openPlaceButton_, &QPushButton::clicked, this, [this] {
        OpenBaseFieldsFor(window(), kStoragePlaceCategory, QStringLiteral("主窗口"), [this] { RefillStoragePlaces(); });
    });

    connect(searchGrid_, &DataGrid::currentCellMoved, this, [this](int, int) { OnStockInSearchGridRowSelected(); });
    SaveWidthsOnUserResize(searchGrid_, kSearchGridSection);
    SaveWidthsOnUserResize(slipGrid_, kSlipGridSection);
    connect(groupButton_, &QPushButton::clicked, this, &StockInPage::OnChooseStockInGroupClicked);
    connect(groupList_, &QListWidget::itemClicked, this, &StockInPage::OnStockInGroupListSelected);
    connect(groupList_, &QListWidget::itemActivated, this, &StockInPage::OnStockInGroupListSelected);

    connect(toggleButton_, &QPushButton::clicked, this, &StockInPage::ToggleStockInSlipPanel);
    // Choosing an organisation rebuilds the tree under that mode.
    connect(organisationBox_, &QComboBox::activated, this, [this] { LoadStockInSlipTree(); });
    connect(slipTree_, &LazyTree::expanding, this, &StockInPage::OnStockInSlipTreeExpanding);
    connect(slipTree_, &LazyTree::selectionMoved, this, &StockInPage::OnStockInSlipTreeSelected);
    connect(slipGrid_, &DataGrid::cellDoubleClickedAt, this, [this](int, int) { OnStockInSlipGridDoubleClicked(); });
}

// --- Showing and laying out the page

void StockInPage::ShowStockInPage() {
    frame_.ShowNavigationPage(MainFrame::NavStockIn, MainFrame::PageStockIn);
    // The limit box is ticked only when the ini value is exactly 真.
    supplierLimit_->setChecked(ReadIni(QStringLiteral("供应商限制"), QStringLiteral("开启")) == QStringLiteral("真"));
    ApplySlipPanelWidth();
    LayoutFloatingParts();
    // On show the list holds only suppliers with 停用 = '使用中', sorted by name descending.
    FillSupplierList(false);
    // On show places are sorted by 序号, then by ID. The refill after editing sorts by ID alone.
    FillStoragePlaces(true);
    // The number follows the date the box shows, so that number and date always agree.
    WriteStockInSlipNumber(DefaultStockInSlipNumber(db(), dateBox_->date()));
    expiryBox_->setDateQuietly(QDate::currentDate().addYears(1));
    expiryBox_->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dateBox_->setDisplayFormat(QStringLiteral("yyyy-MM-dd "));
    if (ReadIni(QStringLiteral("设置"), QStringLiteral("帮助提醒")) == QStringLiteral("打开")) SetStockInHelpTips();
}

void StockInPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    LayoutFloatingParts();
}

void StockInPage::LayoutFloatingParts() {
    // Centres the panel across the page with its bottom on the upper panes' bottom. For example, a
    // width of 1000 gives x = (1000 − 350) / 2 = 325 and y = 279 − 54 = 225. raise keeps it above
    // both panes.
    amountPanel_->move((width() - amountPanel_->width()) / 2, kUpperHeight - amountPanel_->height());
    amountPanel_->raise();
    // Before the layout has given the grid a geometry its top is 0, so the strip's height of 30
    // stands in. The list then fills the pane's right 95 pixels from there down to kUpperHeight.
    const int gridTop = searchGrid_->geometry().top() > 0 ? searchGrid_->geometry().top() : 30;
    groupList_->setGeometry(searchPane_->width() - 95, gridTop, 95, kUpperHeight - gridTop);
}

void StockInPage::ApplySlipPanelWidth() {
    // The toggle's caption tells the panel's state: ">>" collapsed, "<<" expanded.
    if (toggleButton_->text() == QLatin1String("<<")) {
        slipPanel_->setFixedWidth(240);
        slipPanel_->show();
    } else if (toggleButton_->text() == QLatin1String(">>")) {
        slipPanel_->setFixedWidth(0);
        slipPanel_->hide();
    }
}

void StockInPage::FillSupplierList(bool everySupplier) {
    const QString sql =
        everySupplier ? QStringLiteral("SELECT 供应商ID, 名称 FROM 供应商 ORDER BY 供应商ID")
                      : QStringLiteral("SELECT 供应商ID, 名称 FROM 供应商 WHERE 停用 = '使用中' ORDER BY 名称 DESC");
    // FillPickList gets the rows only if the read succeeded; ShowReadFailure reports a failed read
    // over the window.
    ShowReadFailure(FillPickList(supplierBox_, QueryKeyedTexts(db(), sql)), window());
}

void StockInPage::FillStoragePlaces(bool displayOrder) {
    // The category travels as a bound parameter; only the ORDER BY text is spliced into the query.
    const QString sql = QStringLiteral("SELECT 试剂基础设置ID, 内容 FROM 试剂基础设置 WHERE FID = ? ORDER BY ") +
                        (displayOrder ? "序号, 试剂基础设置ID" : "试剂基础设置ID");
    ShowReadFailure(FillPickList(placeBox_, QueryKeyedTexts(db(), sql, {QString::number(kStoragePlaceCategory)})),
                    window());
}

void StockInPage::RefillStoragePlaces() { FillStoragePlaces(false); }

void StockInPage::RefillSuppliers() { FillSupplierList(true); }

// --- Document number, date, supplier

void StockInPage::MakeStockInSlipNumber() { WriteStockInSlipNumber(DefaultStockInSlipNumber(db(), dateBox_->date())); }

void StockInPage::OnStockInTodayClicked() {
    // Sets today's date and then derives the number from it directly.
    dateBox_->setDateQuietly(QDate::currentDate());
    MakeStockInSlipNumber();
}

void StockInPage::OnNewStockInSlipNumberClicked() {
    const std::optional<QDate> date = dateBox_->acceptedDate();
    // acceptedDate is empty when the box refuses its text, and then no number is made.
    if (!date) return;  // the box says why
    QString next;
    const StockInOutcome outcome = NextStockInSlipNumber(db(), slipBox_->text(), *date, &next);
    // A message is shown whether or not the step succeeded. The number is written only when
    // outcome.ok is set.
    if (!outcome.message.isEmpty()) ShowMessage(outcome.message, outcome.title, outcome.flags, window());
    if (outcome.ok) WriteStockInSlipNumber(next);
}

void StockInPage::OnStockInSupplierSelected(int index) {
    if (index < 0) return;
    // The default invoice uses today's date, not the booking date, and the supplier's list
    // position plus one. For example, the third item gives 3.
    invoiceBox_->setText(MakeDefaultInvoiceNumber(QDate::currentDate(), index + 1));
    SearchReagentsBySupplierHistory();
    FocusControl(invoiceBox_, false);
    // The invoice text is selected so that typing replaces the default.
    invoiceBox_->selectAll();
}

// --- Taking a reagent over, the amount

void StockInPage::OnStockInSearchGridRowSelected() {
    const int row = searchGrid_->currentRowNumber();
    // Nothing is taken over unless the grid has rows past row 0 and the current row is 1 or more.
    if (searchGrid_->rows() < 2 || row < 1) return;
    // Both IDs stay in members until ConfirmStockIn copies them into the entry.
    chosenReagentId_ = searchGrid_->cell(row, SearchCol::ReagentId).toLongLong();
    chosenManufacturerId_ = searchGrid_->cell(row, SearchCol::ManufacturerId).toLongLong();
    unitBox_->setText(searchGrid_->cell(row, SearchCol::Unit));
    nameBox_->setText(searchGrid_->cell(row, SearchCol::Name));
    nameBox_->setCursorPosition(0);  // a long name shows its start
    const StockInDefaults last = LatestStockInDefaults(db(), chosenReagentId_);
    // Without an earlier stock-in the price is cleared, so the previous reagent's price is not
    // carried over.
    priceBox_->setText(last.found ? NumberText(last.price) : QString());
    if (last.found) {
        QStringList places;
        for (int i = 0; i < placeBox_->count(); ++i) places.append(placeBox_->itemText(i));
        // The last place is looked up among the box's item texts. When nothing matches, the
        // current place stays.
        const int match = MatchStoragePlace(places, last.place);
        if (match >= 0) placeBox_->setCurrentIndexQuietly(match);
    }
    FocusControl(batchBox_, false);
}

void StockInPage::UpdateAmountDisplay(bool showPanel) {
    // The box and the panel label always show the same text from StockInAmountText.
    const QString text = StockInAmountText(quantityBox_->text(), priceBox_->text());
    amountBox_->setText(text);
    amountLabel_->setText(text);
    if (showPanel) {
        LayoutFloatingParts();
        amountPanel_->show();
    }
}

// --- Keys and focus

void StockInPage::FocusControl(QWidget* control, bool drop) {
    // A null control, such as a field Report could not find, is ignored. A combo drops only when
    // visible and drop is set.
    if (!control) return;
    control->setFocus(Qt::OtherFocusReason);
    highlighter_->follow(control);
    if (auto* combo = qobject_cast<QComboBox*>(control); combo && drop && combo->isVisible()) combo->showPopup();
}

// Returns true when the key was used, which stops it in eventFilter. For example, in the invoice
// box Enter or Down moves to the search box and Up moves back to the supplier list with it
// dropped. Other keys return false and reach the box.
bool StockInPage::HandleEntryKey(QObject* watched, int key) {
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    const bool up = key == Qt::Key_Up, down = key == Qt::Key_Down;
    auto is = [watched](QWidget* box) {
        if (watched == box) return true;
        // The edit part of a combo or date box stands for the box.
        auto* w = qobject_cast<QWidget*>(watched);
        // The edit parts filtered in BuildEntryPane count as their box when the box is their
        // direct parent.
        return w && w->parentWidget() == box;
    };
    auto move = [this](QWidget* to, bool drop = false) {
        FocusControl(to, drop);
        return true;
    };
    // A date refused stays in its box, which handles its Enter as its own.
    if (is(dateBox_)) return enter && dateBox_->acceptedDate() && move(slipBox_);
    // Enter from the number drops the supplier list at once.
    if (is(slipBox_)) return enter && move(supplierBox_, true);
    if (is(supplierBox_)) {
        if (down) return move(invoiceBox_);
        if (up) return move(slipBox_);
        return false;
    }
    if (is(invoiceBox_)) {
        if (enter || down) return move(searchBox_);
        if (up) return move(supplierBox_, true);
        return false;
    }
    // The search box's keys are handled by the search code, which decides itself whether to
    // consume them.
    if (is(searchBox_)) return OnStockInSearchKeyPressed(key);
    if (is(batchBox_)) {
        if (enter || down) return move(expiryBox_);
        if (up) return move(searchBox_);
        return false;
    }
    // As with the booking date, a refused expiry keeps focus in its box.
    if (is(expiryBox_)) return enter && expiryBox_->acceptedDate() && move(quantityBox_);
    if (is(quantityBox_)) {
        if (enter || down) return move(priceBox_);
        if (up) return move(expiryBox_);
        return false;
    }
    if (is(priceBox_)) {
        if (enter || down) return move(placeBox_, true);
        if (up) return move(quantityBox_);
        return false;
    }
    if (is(placeBox_)) {
        if (!enter) return false;
        // Enter in the place box books the line; every other key reaches the box.
        ConfirmStockIn();
        return true;
    }
    return false;
}

// Enter in the list of places dropped open (as Enter from 单价 drops it) is Enter in the box: the
// place highlighted is chosen and the line booked at once, not only once the list is closed. The
// list would take Enter before its key press, as a shortcut: the key is claimed for the press.
// A held Enter repeating into the list, pressed before it dropped, books nothing: the key guard
// takes the repeats of a key held down.
bool StockInPage::HandlePlaceListKey(QKeyEvent& key) {
    // Keys other than Enter go to the list as usual.
    if (key.key() != Qt::Key_Return && key.key() != Qt::Key_Enter) return false;
    if (key.type() == QEvent::ShortcutOverride) {
        key.accept();
        return true;
    }
    // The highlighted row is read before the pop-up closes. setCurrentIndex then makes it the
    // box's item, which ConfirmStockIn reads.
    const QModelIndex highlighted = placeBox_->view()->currentIndex();
    placeBox_->hidePopup();
    if (highlighted.isValid()) placeBox_->setCurrentIndex(highlighted.row());
    // Passing placeBox_ makes HandleEntryKey take its place branch and book.
    return HandleEntryKey(placeBox_, key.key());
}

bool StockInPage::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress || type == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Keys with any modifier except Keypad pass untouched. Keypad Enter, which carries
        // KeypadModifier, still counts as Enter.
        if (key->modifiers() & ~Qt::KeypadModifier) return QWidget::eventFilter(watched, event);
        // The list view's ShortcutOverride and KeyPress both go to HandlePlaceListKey, and
        // anything it declines passes on.
        if (watched == placeBox_->view()) return HandlePlaceListKey(*key) || QWidget::eventFilter(watched, event);
        // Only key presses walk the fields; the ShortcutOverride of other widgets passes.
        if (type == QEvent::KeyPress && HandleEntryKey(watched, key->key())) return true;
    } else if (event->type() == QEvent::FocusIn) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Coming back to the window or from a list's pop-up is no new visit of the box.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            if (watched == searchBox_) OnSearchBoxFocused();
            // selectAll is queued so that it runs after the focus-in has been handled.
            if (watched == priceBox_) QMetaObject::invokeMethod(priceBox_, &QLineEdit::selectAll, Qt::QueuedConnection);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void StockInPage::OnSearchBoxFocused() {
    // Clearing a non-empty search text fires textChanged and so searches again; clearing an empty
    // one changes nothing.
    searchBox_->setText(QString());
    nameBox_->setText(QString());
}

// --- The booking

void StockInPage::Report(const StockInOutcome& outcome) {
    if (!outcome.message.isEmpty()) ShowMessage(outcome.message, outcome.title, outcome.flags, window());
    if (!outcome.field.isEmpty()) {
        // The search box is mapped directly. Other names are looked up among the page's children,
        // and an unknown name gives null, which FocusControl ignores.
        QWidget* field = outcome.field == kStockInSearchBox ? searchBox_ : findChild<QWidget*>(outcome.field);
        FocusControl(field, outcome.dropList);
    }
}

void StockInPage::ConfirmStockIn() {
    // DateEntryRefusedIn stops the booking while a date box holds refused text.
    if (DateEntryRefusedIn(*this)) return;  // the date box says why; nothing is booked under the date put back
    StockInEntry e;
    e.rights = CurrentUserRights;
    e.userName = CurrentUserName;
    e.userId = CurrentUserId.toLongLong();
    e.date = dateBox_->date();
    e.slipNumber = slipBox_->text();
    // Index −1 means no supplier and no place; CheckStockIn reports these cases through
    // supplierChosen and placeChosen.
    e.supplierChosen = supplierBox_->currentIndex() >= 0;
    e.supplierId = supplierBox_->currentValue();
    e.invoice = invoiceBox_->text();
    e.reagentId = chosenReagentId_;
    e.manufacturerId = chosenManufacturerId_;
    e.reagentName = nameBox_->text();
    e.batch = batchBox_->text();
    e.batchRequired = batchRequired_->isChecked();
    e.expiry = expiryBox_->date();
    e.expiryLimited = expiryLimited_->isChecked();
    e.unit = unitBox_->text();
    e.placeChosen = placeBox_->currentIndex() >= 0;
    // The place booked is the current item's text. Typed text that is not an item is not used.
    e.place = e.placeChosen ? placeBox_->itemText(placeBox_->currentIndex()) : QString();
    e.quantityText = quantityBox_->text();
    e.priceText = priceBox_->text();

    // The check and the booking receive the same moment.
    const QDateTime now = QDateTime::currentDateTime();
    if (const StockInOutcome check = CheckStockIn(e, now); !check.ok) {
        Report(check);
        return;
    }
    const StockInOutcome outcome = BookStockIn(db(), e, now);
    // The panel is hidden before the outcome's message, whatever the result.
    amountPanel_->hide();
    Report(outcome);
    if (!outcome.ok) return;

    // Reloads the document so that the new line shows in the grid.
    LoadStockInSlip();
    priceBox_->clear();
    quantityBox_->clear();
    nameBox_->clear();
    batchBox_->clear();
    SearchReagentsBySupplierHistory();
    // Back to the search box for the next line of the delivery; an empty box lists again.
    const bool wasEmpty = searchBox_->text().isEmpty();
    FocusControl(searchBox_, false);
    if (wasEmpty)
        SearchReagentsForStockIn();
    else
        searchBox_->setText(QString());
    amountPanel_->hide();
}

// --- The other buttons of the entry pane

void StockInPage::OnOpenOrderStockInClicked() {
    // CheckRight gives its own answer. Without the right, the order window never opens.
    if (!CheckRight(29, window())) return;
    openOrderStockIn(window());
}

void StockInPage::OnEditStockInRecordClicked() {
    // Edit and double-click share CorrectStockInLine and differ only in the trigger passed.
    CorrectStockInLine(db(), *slipGrid_, *slipCaption_, slipBox_->text(), CorrectionTrigger::Button, window());
}

void StockInPage::OnStockInSlipGridDoubleClicked() {
    CorrectStockInLine(db(), *slipGrid_, *slipCaption_, slipBox_->text(), CorrectionTrigger::DoubleClick, window());
}

void StockInPage::OnPrintStockInSlipClicked() { PrintStockInSlip(db(), *slipGrid_, window()); }

void StockInPage::OnExportStockInSlipClicked() {
    // The export is titled with the caption's whole text and not the shortened text shown.
    ExportSlipGrid(MovementKind::StockIn, *slipGrid_, slipCaption_->wholeText(), window());
}

// --- Help tips

void StockInPage::SetStockInHelpTips() {
    const struct {
        QWidget* control;
        const char* tip;
    } tips[] = {
        {dateBox_, "软件默认为系统时间,单击右侧下拉三角调整入库时间,按回车光标焦点跳到入库单号中"},
        {todayButton_, "单击将入库时间调整为系统时间."},
        {slipBox_,
         "软件默认格式为[入]入库时间-001,"
         "调整入库时间入库单号随之改变，按回车光标焦点跳到供应商中并自动弹出供应商列表。"},
        {newSlipButton_, "单击将入库单号加1,但必须原单号已被使用!"},
        {supplierBox_,
         "单击右侧下拉三角弹出供应商列表供你选择，并将检索近一年本供应商有采购的试剂各类到右表中供选择，并将输入焦点跳"
         "到发票编辑框!"},
        {openSupplierButton_, "单击打开供应商编辑界面!"},
        {invoiceBox_, "这里填写你的发票号码，填写后在入库查询时可以按发票号来查询!"},
        {searchBox_,
         "试剂检索框操作注意事项：\r\n\r\n1、在这里你可以随意输入拼音代码、试剂名称、试剂条码，软件将自动检索相关试剂信"
         "息到右侧入库候选表中，"
         "\r\n\r\n2、软件支持模糊查询和精确查询\r\n\r\n3、如果在精确查询时有相同代码试剂出现在候选表中你只要按下回车键"
         "软件自动选择你精确查询的试剂信息，"
         "并将输入焦点跳转到试剂批号；\r\n\r\n4、如果精确查询出唯一试剂出现在候选表中时，软件自动选择入库试剂并将输入焦"
         "点跳车到试剂批号。"},
        {nameBox_, "用于显示试剂名称，不能编辑。"},
        {openReagentButton_, "单击打开试剂基础信息维护窗口，进入试剂信息编辑。"},
        {batchBox_, "非必输项，如果想不输入试剂批号入库，请将右侧〖必输批号〗前的√去掉，回车输入焦点跳转到有效期。"},
        {batchRequired_, "必输批号为选中状态时，左侧批号输入框必须输入试剂批号才能入库。"},
        {expiryLimited_, "限定效期为选中状态时，当试剂效期已过期时不能入库。"},
        {expiryBox_,
         "默认时间为入库时间推后一年，单击右侧下拉三角调整有效期，请按试剂盒包装设置以便有效期提醒真实有效，回车输入焦"
         "点跳转到数量。"},
        {quantityBox_, "输入入库数量，回车输入焦点跳转到单价。"},
        {unitBox_, "试剂单位由试剂信息中带入，无法编辑。"},
        {priceBox_,
         "单价信息软件自动调用最后一次入库金额，第一次入库需自行输入，若价格有变请重新填写，回车输入焦点跳转到存放地点"
         "。"},
        {placeBox_,
         "当选择试剂信息时软件自动调用上次的存放地点，若要更改单击下拉三角弹重新选择，回车确认入库并将输入焦点跳转到试"
         "剂检索框中。"},
        {openPlaceButton_, "若想调整表项顺序，单击基础信息设置窗口上下移表项。"},
        {confirmButton_,
         "单击将上述试剂信息进行入库操作，并将入库试剂信息显示在下表中，同时将输入焦点跳转到试剂检索框中。"},
        {editButton_, "当你在下表选中需要修改的试剂后，单击修改入库弹出身份验证窗口，输入密码打开试剂入库修改界面。"},
        {undoButton_, "当你在下表选中需要撤消的试剂后，单击撤消入库弹出身份验证窗口，输入密码撤消选中的入库试剂。"},
        {printButton_, "将下表中的入库试剂信息打印输出。"},
        {exportButton_,
         "当软件默认的报表格式不能满足你的打印需求时，你可单击导出Excel将入库试剂信息导出到电子表格再行打印。"},
        {groupButton_, "单击弹出试剂组别列表供应你选择。"},
        {supplierLimit_,
         "当选中状态时，试剂名称拼音检索时只从左边所选供应商中检索近一年有采购的试剂种类，并显示在右表中。第一次入库时"
         "关闭，有试剂入库记录后开启。"},
        {toggleButton_, "当标题为〖>>〗时，单击打开入库查询列。"},
        {slipTree_,
         "选择年份将查询本年入库信息，选择月份查询本月入库信息，单击单号查询单号入库信息，单击左侧[+]号扩展节点，单击[-"
         "]收缩节点。"},
    };
    // The tip literals are narrow UTF-8 strings and are read as such.
    for (const auto& t : tips) t.control->setToolTip(QString::fromUtf8(t.tip));
    // The main window's status line.
    if (QWidget* frameWindow = frame_.frameWindow()) {
        const struct {
            const char* name;
            const char* tip;
        } status[] = {
            {"透明标签_当前用户", "单击这里弹出用户登陆密码修改窗口。"},
            {"透明标签_底部提示信息", "单击这里弹出试剂信息一览表，了解科室试剂使用情况。"},
            {"透明标签_时间提示", "单击这里查看软件的版本信息。"},
        };
        for (const auto& s : status)
            if (auto* label = frameWindow->findChild<QWidget*>(QString::fromUtf8(s.name)))
                label->setToolTip(QString::fromUtf8(s.tip));
    }
}
