/*
 * Builds the purchasing page and wires it up: a fixed-width left frame holds two tabs (generating
 * a proposal, and the saved-order list), and the middle holds a one-line caption above the shared
 * grid and a button panel with usage-tip labels. The constructor creates the widgets,
 * ConnectControls routes the tree, box, grid and button signals to the page's handlers, and
 * SetupPurchaseOrderGrid lays out the grid's header row. State shared across handlers is
 * proposal_, the origin of a list generated on screen. Together with the current tab it decides
 * the save button, so every path that empties the grid calls ForgetProposal to keep the two in
 * step.
 */
#include "purchase/purchase_page.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/globals.h"
#include "app/main_frame.h"
#include "platform/data_grid.h"
#include "platform/ini_file.h"
#include "platform/item_combo_box.h"
#include "platform/lazy_tree.h"
#include "purchase/order_generation_sub_page.h"
#include "purchase/order_list_sub_page.h"
#include "purchase/purchase_page_parts.h"
#include "ui/grid_widths.h"
#include "ui/window_parts.h"

namespace {

// Fixed widths: the left tabs column and the right button panel; the grid takes the width between
// them.
constexpr int kLeftWidth = 275;
constexpr int kPanelWidth = 200;
constexpr int kCaptionHeight = 30;
// The eleven buttons sit in a band of fixed height, and the tips frame below takes whatever height
// is left.
constexpr int kPanelButtonsHeight = 220;
// What the page needs to keep every control reachable; the main window scrolls below it.
constexpr int kMinimumWidth = 900;
constexpr int kMinimumHeight = 470;

}  // namespace

// After the layout is built, the order is signals, then the grid's header row, then the generation
// tab's button state, because the page starts on tab 0.
PurchasePage::PurchasePage(MainFrame& frame, QWidget* parent)
    : QWidget(parent),
      frame_(frame),
      leftFrame_(new QFrame(this)),
      orderTabs_(new QTabWidget(leftFrame_)),
      generation_(new OrderGenerationSubPage(orderTabs_)),
      orderList_(new OrderListSubPage(orderTabs_)),
      caption_(new OneLineLabel(this)),
      grid_(new DataGrid(this)),
      buttonPanel_(new QFrame(this)) {
    setObjectName(QStringLiteral("PurchasePage"));
    setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 9));
    setMinimumSize(kMinimumWidth, kMinimumHeight);

    leftFrame_->setObjectName(QStringLiteral("外形框_试剂采购1"));
    leftFrame_->setFixedWidth(kLeftWidth);
    orderTabs_->setObjectName(QStringLiteral("高级选择夹_采购订单"));
    orderTabs_->addTab(generation_, QStringLiteral("生成采购订单"));
    orderTabs_->addTab(orderList_, QStringLiteral("采购订单列表"));
    auto* left = new QVBoxLayout(leftFrame_);
    left->setContentsMargins(1, 1, 1, 1);
    left->addWidget(orderTabs_);

    caption_->setObjectName(QStringLiteral("标签_采购信息"));
    caption_->setFixedHeight(kCaptionHeight);
    grid_->setObjectName(QStringLiteral("高级表格_试剂采购"));
    // Where 拟购 and 单价 are open for editing, F2 or a typed figure opens the current cell.
    grid_->setKeysOpenCells(true);
    BuildButtonPanel();

    auto* work = new QHBoxLayout;
    work->setSpacing(0);
    work->addWidget(grid_, 1);
    work->addWidget(buttonPanel_);
    auto* middle = new QVBoxLayout;
    middle->setSpacing(0);
    middle->addWidget(caption_);
    middle->addLayout(work, 1);
    auto* page = new QHBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(leftFrame_);
    page->addLayout(middle, 1);

    ConnectControls();
    SetupPurchaseOrderGrid();
    ApplySubPageButtons(true);
}

PurchasePage::~PurchasePage() = default;

// Read through the frame on every call, so the page keeps no database reference of its own.
Database& PurchasePage::db() const { return frame_.database(); }

void PurchasePage::BuildButtonPanel() {
    buttonPanel_->setObjectName(QStringLiteral("外形框_试剂信息牌"));
    buttonPanel_->setFrameShape(QFrame::StyledPanel);
    buttonPanel_->setFixedWidth(kPanelWidth);
    QFrame* p = buttonPanel_;
    saveButton_ = PurchaseButton(p, "按钮_保存订单试剂", "保存订单");
    addButton_ = PurchaseButton(p, "按钮_添加试剂记录", "添加试剂");
    deleteLineButton_ = PurchaseButton(p, "按钮_删除试剂记录", "删除试剂");
    deleteOrderButton_ = PurchaseButton(p, "按钮_删除订单", "删除订单");
    upButton_ = PurchaseButton(p, "按钮_上移试剂信息", "信息上移");
    downButton_ = PurchaseButton(p, "按钮_下移试剂信息", "信息下移");
    approveButton_ = PurchaseButton(p, "按钮_订单审核", "审核订单");
    cancelApprovalButton_ = PurchaseButton(p, "按钮_取消审核", "取消审核");
    shortageButton_ = PurchaseButton(p, "按钮_订单缺货登记", "订单缺货");
    printButton_ = PurchaseButton(p, "按钮_打印采购订单", "打印订单");
    exportButton_ = PurchaseButton(p, "按钮_导出订单试剂", "导出Excel");

    auto* buttons = new QGridLayout;
    buttons->setContentsMargins(6, 6, 6, 6);
    buttons->setSpacing(4);
    const QList<QPushButton*> order = {saveButton_,     addButton_,   deleteLineButton_, deleteOrderButton_,
                                       upButton_,       downButton_,  approveButton_,    cancelApprovalButton_,
                                       shortageButton_, printButton_, exportButton_};
    // Two buttons per row, filled row by row: index i goes to row i / 2 and column i % 2. The
    // eleven buttons fill six rows, and the last (导出Excel, index 10) stands alone at row 5, column
    // 0.
    for (int i = 0; i < order.size(); ++i) buttons->addWidget(order[i], i / 2, i % 2);
    auto* buttonArea = new QWidget(p);
    buttonArea->setLayout(buttons);
    buttonArea->setFixedHeight(kPanelButtonsHeight);

    // The ten tip labels are kept in tipLabels_ in this order; ClearUsageTips empties all of them.
    tipsFrame_ = new QFrame(p);
    tipsFrame_->setObjectName(QStringLiteral("外形框_采购试剂信息显示"));
    tipsFrame_->setFrameShape(QFrame::StyledPanel);
    auto* tips = new QVBoxLayout(tipsFrame_);
    tips->setContentsMargins(6, 4, 6, 4);
    tips->setSpacing(2);
    for (const char* name :
         {"标签_采购小贴士", "标签_订单试剂名称", "标签_订单试剂起用时间", "标签_订单试剂总量", "标签_总金额",
          "标签_月均用量", "标签_平均价格", "标签_月需金额", "标签_库存情况", "标签_库存测试"}) {
        // A tip of any length keeps to its line, so that the tips below it stay in view.
        auto* label = new OneLineLabel(tipsFrame_);
        label->setObjectName(QString::fromUtf8(name));
        tips->addWidget(label);
        tipLabels_.append(label);
    }
    tips->addStretch();

    auto* panel = new QVBoxLayout(p);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->setSpacing(0);
    panel->addWidget(buttonArea);
    // Stretch factor 1 gives the tips frame all the panel height below the fixed button band.
    panel->addWidget(tipsFrame_, 1);
}

void PurchasePage::ConnectControls() {
    connect(orderTabs_, &QTabWidget::currentChanged, this, &PurchasePage::OnPurchaseOrderTabChanged);
    // Column widths the user drags are saved under kPurchaseGridWidthSection;
    // SetupPurchaseOrderGrid loads them back each time the grid is rebuilt.
    SaveWidthsOnUserResize(grid_, kPurchaseGridWidthSection);
    connect(grid_, &DataGrid::currentCellMoved, this, [this](int, int) { ShowOrderReagentUsageTips(); });
    connect(grid_, &DataGrid::cellDoubleClickedAt, this, &PurchasePage::OnPurchaseGridDoubleClicked);
    connect(grid_, &DataGrid::cellEdited, this, &PurchasePage::OnPurchaseGridCellEdited);

    connect(generation_->modulesButton(), &QPushButton::clicked, this, &PurchasePage::OnOpenPurchaseModulesClicked);
    connect(generation_->regroupButton(), &QPushButton::clicked, this, &PurchasePage::OnRegroupOrdersClicked);
    // QComboBox::activated fires only on the user's own choice, so the setCurrentIndexQuietly
    // calls elsewhere on the page never rerun these handlers.
    connect(generation_->modeBox(), &QComboBox::activated, this, [this] { OnOrderGenerationModeSelected(); });
    connect(generation_->sourceTree(), &LazyTree::selectionMoved, this, [this] { OnOrderSourceTreeSelected(); });
    connect(generation_->sourceTree(), &LazyTree::rightClicked, this,
            [this](QTreeWidgetItem*, QPoint at) { OnOrderSourceTreeRightClicked(at); });

    connect(orderList_->displayBox(), &QComboBox::activated, this, [this] { LoadOrderHistoryTree(); });
    connect(orderList_->orderTree(), &LazyTree::expanding, this, &PurchasePage::OnOrderHistoryTreeExpanding);
    connect(orderList_->orderTree(), &LazyTree::selectionMoved, this, [this] { LoadPurchaseOrder(); });
    connect(orderList_->orderTree(), &LazyTree::rightClicked, this,
            [this](QTreeWidgetItem*, QPoint at) { OnOrderHistoryTreeRightClicked(at); });

    connect(saveButton_, &QPushButton::clicked, this, &PurchasePage::OnSavePurchaseOrderClicked);
    connect(addButton_, &QPushButton::clicked, this, &PurchasePage::OnAddReagentToOrderClicked);
    connect(deleteLineButton_, &QPushButton::clicked, this, &PurchasePage::DeletePurchaseOrderLine);
    connect(deleteOrderButton_, &QPushButton::clicked, this, &PurchasePage::DeletePurchaseOrder);
    connect(upButton_, &QPushButton::clicked, this, &PurchasePage::OnMovePurchaseLineUpClicked);
    connect(downButton_, &QPushButton::clicked, this, &PurchasePage::OnMovePurchaseLineDownClicked);
    connect(approveButton_, &QPushButton::clicked, this, &PurchasePage::OnApproveOrderClicked);
    connect(cancelApprovalButton_, &QPushButton::clicked, this, &PurchasePage::OnCancelOrderApprovalClicked);
    connect(shortageButton_, &QPushButton::clicked, this, &PurchasePage::OnRegisterShortageClicked);
    connect(printButton_, &QPushButton::clicked, this, &PurchasePage::OnPrintPurchaseOrderClicked);
    connect(exportButton_, &QPushButton::clicked, this, &PurchasePage::OnExportPurchaseOrderClicked);
}

// --- Showing the page

void PurchasePage::OnPurchaseNavLabelClicked() {
    CurrentNavPage = 4;
    // Shrinking to the header row and forgetting the proposal happen only here, so showing the
    // page again by other paths keeps a generated list.
    grid_->setRows(1);
    ForgetProposal();
    ShowPurchasePage();
    // Help tips appear only when the ini key 设置/帮助提醒 reads exactly "打开".
    if (ReadIni(QStringLiteral("设置"), QStringLiteral("帮助提醒")) == QStringLiteral("打开")) SetPurchaseHelpTips();
}

void PurchasePage::ShowPurchasePage() {
    frame_.ShowNavigationPage(MainFrame::NavPurchase, MainFrame::PagePurchase);
    // The reset keeps a generated list: only the navigation label empties it, a resize must not.
    const bool orderShown = onOrderList();
    {
        // The blocker keeps OnPurchaseOrderTabChanged from running, which would empty the grid and
        // drop the proposal this method means to keep.
        const QSignalBlocker quiet(orderTabs_);
        orderTabs_->setCurrentIndex(0);
    }
    if (orderShown) {
        // A saved order has no place on the generation tab.
        ClearShownLines();
    }
    // The order tree is built afresh when its tab is shown again, with no order chosen.
    orderList_->ClearFacts();
    ApplySubPageButtons(true);
    // Mode and cycle are reset without firing their handlers; LoadOrderSourceTree then rebuilds
    // the tree for the supplier mode just set.
    generation_->modeBox()->setCurrentIndexQuietly(OrderGenerationSubPage::BySupplier);
    generation_->cycleBox()->setCurrentIndexQuietly(1);
    LoadOrderSourceTree();
}

// Either direction leaves the grid as a single empty cell, with no header row, until a generator
// or an order load calls SetupPurchaseOrderGrid. Only the order-list tab reloads anything here:
// its display box goes back to 0 and the tree is rebuilt.
void PurchasePage::OnPurchaseOrderTabChanged(int index) {
    grid_->setRows(1);
    grid_->setCols(1);
    ForgetProposal();
    const bool generationPage = index == 0;
    ApplySubPageButtons(generationPage);
    if (generationPage) return;
    orderList_->displayBox()->setCurrentIndexQuietly(0);
    LoadOrderHistoryTree();
}

void PurchasePage::ApplySubPageButtons(bool generationPage) {
    // The save button depends on the tab as well, so it is refreshed first. The six buttons below
    // work only on saved orders, while add, delete-line, print and export keep their state on both
    // tabs.
    ApplySaveButton();
    for (QPushButton* b :
         {upButton_, downButton_, deleteOrderButton_, approveButton_, cancelApprovalButton_, shortageButton_})
        b->setEnabled(!generationPage);
}

// Index 1 is the order-list tab, the second one added in the constructor.
bool PurchasePage::onOrderList() const { return orderTabs_->currentIndex() == 1; }

PurchasePage::ProposalOrigin PurchasePage::ChosenOrigin() const {
    ProposalOrigin origin;
    origin.sourceName = currentSourceName();
    // A negative mode() is taken as 0, the first OrderSourceKind, so a cast never yields a value
    // below the enum's start.
    origin.kind = static_cast<OrderSourceKind>(std::max(generation_->mode(), 0));
    origin.cycleDays = generation_->cycleDays();
    return origin;
}

void PurchasePage::ForgetProposal() {
    proposal_.reset();
    ApplySaveButton();
}

// Enabled on the generation tab unless the current proposal is marked saved; with no proposal at
// all it stays enabled there, and on the order-list tab it is always off.
void PurchasePage::ApplySaveButton() { saveButton_->setEnabled(!onOrderList() && !(proposal_ && proposal_->saved)); }

void PurchasePage::ClearUsageTips() {
    for (OneLineLabel* label : tipLabels_) label->setWholeText(QString());
}

// Keeps one row, the header, rather than zero, and blanks the caption and all tips.
void PurchasePage::ClearShownLines() {
    grid_->setRows(1);
    caption_->setWholeText(QString());
    ClearUsageTips();
}

// --- The grid

void PurchasePage::SetupPurchaseOrderGrid() {
    grid_->setRows(1);
    grid_->setCols(PurchaseColumn::Count);
    const QStringList& headers = PurchaseGridHeaders();
    // Every column's alignment is reset to the default, so the centring a previous generator
    // applied does not carry over to the next list. headers.value(col) yields an empty header for
    // any column the list lacks.
    for (int col = 0; col < PurchaseColumn::Count; ++col) {
        grid_->setCell(0, col, headers.value(col));
        grid_->setColumnAlignment(col, Qt::Alignment());
    }
    // A proposal is only on screen, so its figures are open for editing from the start; a saved
    // order's figures are stored as they are typed, so there only the double click opens them.
    for (int col : {PurchaseColumn::Quantity, PurchaseColumn::Price}) grid_->setColumnEditable(col, !onOrderList());
    LoadGridColumnWidths(grid_, kPurchaseGridWidthSection, kPurchaseGridDefaultWidths);
}
