/*
 * Drives the stock query view: the left tree offers either the six common lists or the five
 * detailed categories, whose items are read only when a category is expanded, and choosing a list
 * item runs that list through RunStockList into the caption and grid on the right. A run that is
 * allowed records the list's condition and layout mode both in listMode_ and in the shared
 * StockReportMode, and ShowStockQuerySubPage writes listMode_ back to the shared value. Width
 * saving, print and export all read StockReportMode, so they follow the grid on display. Print and
 * export rebuild the report from the grid's own texts and its stored 金额 numbers instead of reading
 * the database again.
 */
#include "status/stock_query_page.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>

#include "admin/wait_cursor.h"
#include "app/globals.h"
#include "app/main_frame.h"
#include "platform/data_grid.h"
#include "platform/lazy_tree.h"
#include "platform/message_box.h"
#include "status/stock_report.h"
#include "stockout/slip_sheets.h"
#include "ui/grid_widths.h"
#include "ui/report_printer.h"
#include "ui/window_parts.h"

namespace {

const QString kBatchWidthsSection = QStringLiteral("库存查询列表");
const QString kReagentWidthsSection = QStringLiteral("库存查询列表零库存");
// The 14 widths fit the batch layout; the same text is also passed as the default for the reagent
// layout's section.
const QString kDefaultWidths = QStringLiteral("39,102,89,70,91,95,72,42,40,37,48,79,81,74");
const QString kFirstCaption = QStringLiteral("  请选择查询条件后单击“查询数据”！");

const QColor kBlue(0, 0, 255);
const QColor kRed(255, 0, 0);

// The common page's lists in tree order.
const std::pair<const char*, StockListKind> kCommonLists[] = {
    {"全部库存试剂", StockListKind::All},           {"零库存试剂", StockListKind::ZeroStock},
    {"将要过期试剂", StockListKind::NearExpiry},    {"已经过期试剂", StockListKind::Expired},
    {"超下限试剂", StockListKind::BelowLowerLimit}, {"超上限试剂", StockListKind::AboveUpperLimit},
};

// Returns the detailed category whose text equals `text`, or null; the tree handlers use it on an
// item, or on its parent, to tell category items from the others.
const StockCategory* CategoryNamed(const QString& text) {
    for (const StockCategory& c : StockCategories())
        if (c.text == text) return &c;
    return nullptr;
}

// The fixed items' pictures: closed, and open while selected.
void SetFixedIcon(QTreeWidgetItem* item, QStyle* style) { item->setIcon(0, FolderPictures(*style)); }

}  // namespace

StockQuerySubPage::StockQuerySubPage(MainFrame& frame, QTabWidget* owner)
    : frame_(frame),
      owner_(owner),
      options_(new QFrame(this)),
      tabs_(new QTabWidget(options_)),
      control_(new QFrame(options_)),
      tree_(new LazyTree(control_)),
      printButton_(new QPushButton(QStringLiteral("打印报表"), control_)),
      exportButton_(new QPushButton(QStringLiteral("导出Excel"), control_)),
      caption_(new OneLineLabel(this)),
      grid_(new DataGrid(this)),
      listMode_(kBatchListMode) {
    setObjectName(QStringLiteral("StockQuerySubPage"));
    options_->setObjectName(QStringLiteral("外形框_库存查询选项"));
    options_->setFrameShape(QFrame::StyledPanel);
    tabs_->setObjectName(QStringLiteral("高级选择夹_库存查询"));
    auto* common = new QWidget;
    common->setObjectName(QStringLiteral("CommonStockQuerySubPage"));
    auto* detailed = new QWidget;
    detailed->setObjectName(QStringLiteral("DetailedStockQuerySubPage"));
    tabs_->addTab(common, QStringLiteral("常 用 查 询"));
    tabs_->addTab(detailed, QStringLiteral("详 单 查 询"));
    control_->setObjectName(QStringLiteral("外形框_库存查询控制"));
    tree_->setObjectName(QStringLiteral("树型框_库存查询"));
    tree_->setHeaderHidden(true);
    tree_->setPlaceholderText(QStringLiteral("正在加载数据......"));
    printButton_->setObjectName(QStringLiteral("超级按钮_打印库存报表"));
    exportButton_->setObjectName(QStringLiteral("超级按钮_导出库存查询报表"));
    for (QPushButton* button : {printButton_, exportButton_}) button->resize(96, 28);
    printButton_->move(2, 0);
    exportButton_->move(102, 0);
    caption_->setObjectName(QStringLiteral("标签_查询库存信息"));
    caption_->setWholeText(kFirstCaption);
    grid_->setObjectName(QStringLiteral("高级表格_库存查询"));
    // The grid starts in the all-stock batch layout, matching listMode_, until a list is run.
    SetupGrid(StockListHeaders(StockListKind::All), kBatchListMode);

    connect(tabs_, &QTabWidget::currentChanged, this, &StockQuerySubPage::OnStockQueryTabChanged);
    connect(tree_, &LazyTree::expanding, this, &StockQuerySubPage::OnStockQueryTreeExpanding);
    connect(tree_, &LazyTree::selectionMoved, this, &StockQuerySubPage::OnStockQueryTreeSelected);
    connect(printButton_, &QPushButton::clicked, this, &StockQuerySubPage::OnPrintStockReportClicked);
    connect(exportButton_, &QPushButton::clicked, this, &StockQuerySubPage::OnExportStockReportClicked);
    connect(grid_, &DataGrid::columnWidthsChangedByUser, this, &StockQuerySubPage::SaveColumnWidths);
}

StockQuerySubPage::~StockQuerySubPage() = default;

const ReportGrid& StockQuerySubPage::reportSheet() const { return PrintDataSource(); }

ReportPrinter& StockQuerySubPage::reportPrinter() const { return PrintDataSourcePrinter(); }

void StockQuerySubPage::ShowStockQuerySubPage() {
    LastQueryKind = 4;
    ReportSubPage = 2;
    owner_->setCurrentIndex(1);
    // Another report may have used the shared mode; it goes back to the list on display.
    StockReportMode = listMode_;
    LayoutPanes();
    // The tree is cleared and rebuilt for the tab on display, so the detailed categories' items
    // are read again on their next expansion.
    OnStockQueryTabChanged(tabs_->currentIndex());
}

void StockQuerySubPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    LayoutPanes();
}

// A fixed left column 202 pixels wide holds the tabs on top (30 high) and the control frame from y
// 31. Inside it the tree leaves 35 pixels at the bottom for the buttons, which sit 2 pixels below
// it. The caption and the grid take the rest of the width.
void StockQuerySubPage::LayoutPanes() {
    options_->setGeometry(0, 0, 202, height());
    tabs_->setGeometry(0, 0, 200, 30);
    control_->setGeometry(0, 31, 200, options_->height() - 32);
    tree_->setGeometry(1, 1, 198, control_->height() - 35);
    const int buttonsTop = tree_->y() + tree_->height() + 2;
    printButton_->move(printButton_->x(), buttonsTop);
    exportButton_->move(exportButton_->x(), buttonsTop);
    caption_->setGeometry(options_->x() + options_->width(), 0, width() - options_->width(), 30);
    grid_->setGeometry(caption_->x(), caption_->y() + caption_->height(), caption_->width(),
                       height() - caption_->height());
}

// --- The tree

void StockQuerySubPage::OnStockQueryTabChanged(int page) {
    // Index 1 is the detailed tab, added second in the constructor; any other index gets the
    // common tree.
    if (page == 1)
        BuildDetailedTree();
    else
        BuildCommonTree();
}

void StockQuerySubPage::BuildCommonTree() {
    tree_->clear();
    QTreeWidgetItem* root = tree_->addItem(nullptr, QStringLiteral("请选择常用库存查询方式"));
    SetFixedIcon(root, style());
    for (const auto& [text, kind] : kCommonLists) SetFixedIcon(tree_->addItem(root, QString::fromUtf8(text)), style());
    root->setExpanded(true);
}

void StockQuerySubPage::BuildDetailedTree() {
    tree_->clear();
    QTreeWidgetItem* root = tree_->addItem(nullptr, QStringLiteral("请选择库存查询方式"));
    SetFixedIcon(root, style());
    for (const StockCategory& category : StockCategories())
        SetFixedIcon(tree_->addItem(root, category.text, 0, true), style());
    root->setExpanded(true);
}

void StockQuerySubPage::OnStockQueryTreeExpanding(QTreeWidgetItem* item) {
    // The root is skipped. Below it, only an item whose own text names a category reads children
    // from the database.
    if (LazyTree::levelOf(item) < 2) return;
    const StockCategory* category = CategoryNamed(item->text(0));
    if (!category) return;
    const RowsRead<StockTreeChild> children = ListStockTreeChildren(frame_.database(), category->kind);
    // Rows read before a failure are still added, and then the failure is reported.
    for (const StockTreeChild& child : children) tree_->addItem(item, child.text, child.value);
    ShowReadFailure(children.failure, window());
}

void StockQuerySubPage::OnStockQueryTreeSelected(QTreeWidgetItem* item) {
    if (LazyTree::levelOf(item) < 2) return;
    // Common tab: the item's text is matched against the six list names, and each list runs with
    // no text and value 0.
    if (tabs_->currentIndex() == 0) {
        for (const auto& [text, kind] : kCommonLists)
            if (item->text(0) == QString::fromUtf8(text)) RunList({kind});
        return;
    }
    // Detailed tab: the parent's text picks the category. A category item, whose parent is the
    // root, matches none and runs nothing. A leaf passes its text and its stored ID, which is 0
    // for places.
    const StockCategory* category = CategoryNamed(item->parent()->text(0));
    if (category) RunList({category->kind, item->text(0), LazyTree::valueOf(item)});
}

// --- The list

void StockQuerySubPage::RunList(const StockSelection& selection) {
    // The wait cursor lives only inside the lambda, so it is gone before a refusal's message box
    // appears.
    const StockListOutcome list = [&] {
        const WaitCursor wait;
        return RunStockList(frame_.database(), selection,
                            {CurrentUserRights, CurrentUserName, QDate::currentDate(), ExpiryReminderDays});
    }();
    // A refusal returns before anything is touched, so the previous list, its condition and its
    // mode stay on display.
    if (!list.ok) {
        ShowMessage(list.message, list.title, list.flags, this);
        return;
    }
    {
        const WaitCursor wait;
        condition_ = list.condition;
        listMode_ = list.mode;
        // The shared mode changes together with the grid, so SaveColumnWidths, print and export
        // read the layout now shown.
        StockReportMode = list.mode;
        FillGrid(list);
        caption_->setWholeText(list.caption, list.captionFigures);
    }
    // A list that is ok but could not be read whole has already replaced the grid with its layout
    // and no data rows; its failure is shown after the cursor is restored.
    ShowReadFailure(list.failure, window());
}

void StockQuerySubPage::SetupGrid(const QStringList& headers, const QString& mode) {
    grid_->setRows(1);
    grid_->setCols(int(headers.size()));
    for (int col = 0; col < headers.size(); ++col) grid_->setCell(0, col, headers[col]);
    // The widths section follows the mode, so the batch and reagent layouts keep their column
    // widths apart.
    LoadGridColumnWidths(grid_, mode == kReagentListMode ? kReagentWidthsSection : kBatchWidthsSection, kDefaultWidths);
}

void StockQuerySubPage::FillGrid(const StockListOutcome& list) {
    // Repaints are held off from the reset through the tinting, so the grid is drawn once.
    grid_->setUpdatesEnabled(false);
    SetupGrid(list.headers, list.mode);
    grid_->fillRows(list.rows);
    // The 金额 numbers are stored beside their text; the print reads them back through columnNumbers
    // to total them.
    if (list.mode == kBatchListMode) grid_->setColumnNumbers(kStockAmountColumn, list.amounts);
    // Whole columns carry the alignment: one setting each instead of one per cell.
    for (int col = 0; col < grid_->cols(); ++col) {
        // Columns 8 and 10 are right-aligned only in the batch layout, where 10 is 金额; reagent
        // lists centre every column.
        const bool money = list.mode == kBatchListMode && (col == 8 || col == 10);
        grid_->setColumnAlignment(col, money ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignCenter);
    }
    TintRows(list);
    grid_->setUpdatesEnabled(true);
}

void StockQuerySubPage::TintRows(const StockListOutcome& list) {
    // `last` is the index of the last data row, since row 0 holds the titles. Tints start at
    // column 1, leaving the row number uncoloured.
    const int last = grid_->rows() - 1;
    const int lastCol = grid_->cols() - 1;
    if (list.tint == StockListTint::AllBlue || list.tint == StockListTint::AllRed) {
        grid_->setTextColorRect(1, 1, last, lastCol, list.tint == StockListTint::AllBlue ? kBlue : kRed);
        return;
    }
    if (list.tint != StockListTint::ByExpiry) return;
    const QDate today = QDate::currentDate();
    // Neighbouring rows of one tint are coloured together.
    int runStart = 1;
    ExpiryTint runTint = ExpiryTint::None;
    // The loop runs one row past the end, and that row's None tint closes the last run. Example
    // with Blue, Blue, Red on rows 1 to 3: row 3 paints rows 1-2 blue, and row 4 paints row 3 red.
    // list.expiries is read at row - 1, one entry per data row.
    for (int row = 1; row <= last + 1; ++row) {
        const ExpiryTint tint = row <= last ? StockRowTint(list.expiries[row - 1], today) : ExpiryTint::None;
        if (row <= last && tint == runTint) continue;
        if (runTint != ExpiryTint::None)
            grid_->setTextColorRect(runStart, 1, row - 1, lastCol, runTint == ExpiryTint::Blue ? kBlue : kRed);
        runStart = row;
        runTint = tint;
    }
}

void StockQuerySubPage::SaveColumnWidths() {
    // The shared mode, which ShowStockQuerySubPage and RunList keep equal to this page's layout,
    // picks the section the widths are saved to.
    SaveGridColumnWidths(grid_, StockReportMode == kReagentListMode ? kReagentWidthsSection : kBatchWidthsSection);
}

// --- The stock report

void StockQuerySubPage::OnPrintStockReportClicked() {
    // The row count includes the title row, so the check can refuse a grid that holds only titles.
    const StockReportCheck check = CheckStockReportPrint(CurrentUserRights, CurrentUserName, grid_->rows());
    if (!check.ok) {
        ShowMessage(check.message, check.title, check.flags, this);
        return;
    }
    // The sheet is built from the grid on display: its texts, its stored 金额 numbers and the
    // condition of the last run.
    BuildStockReportPrintSheet(PrintDataSource(), GridTexts(*grid_), grid_->columnNumbers(kStockAmountColumn),
                               StockReportMode, condition_, ReportTitlePrefix, QDate::currentDate());
    // Falls back to the page's own window when the frame has none.
    PrintDataSourcePrinter().showPreview(frame_.frameWindow() ? frame_.frameWindow() : window());
}

void StockQuerySubPage::OnExportStockReportClicked() {
    const StockReportCheck check = CheckStockReportExport(CurrentUserRights, CurrentUserName, grid_->rows());
    if (!check.ok) {
        ShowMessage(check.message, check.title, check.flags, this);
        return;
    }
    // A mode other than the two list layouts exports nothing and shows no message.
    if (StockReportMode != kBatchListMode && StockReportMode != kReagentListMode) return;
    RunWorkbookExport(StockReportWorkbook(GridTexts(*grid_), StockReportMode, condition_), this);
}
