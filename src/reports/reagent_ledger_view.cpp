/*
 * Shows the reagent ledger sub-page: a left panel with a group combo, a period combo, a tree of
 * reagents, an info box and print and export buttons, and on the right a caption over a
 * two-title-row grid. ShowReagentLedgerSubPage fills the groups and the tree. Choosing a reagent,
 * or a period once a reagent is chosen, runs LoadLedger, which asks LoadReagentLedger for the
 * rows. Only a successful load replaces the grid and the kept state (reagentText_, info_,
 * forPeriod_, rows_). Print and export use that kept state, while their checks count the grid's
 * rows.
 */
#include "reports/reagent_ledger_view.h"

#include <QComboBox>
#include <QDate>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "admin/wait_cursor.h"
#include "app/globals.h"
#include "app/main_frame.h"
#include "platform/data_grid.h"
#include "platform/lazy_tree.h"
#include "platform/ini_file.h"
#include "platform/message_box.h"
#include "reports/movement_report_sheets.h"
#include "stockout/slip_sheets.h"
#include "ui/grid_widths.h"
#include "ui/report_printer.h"
#include "ui/window_parts.h"

namespace {

const QString kWidthSection = QStringLiteral("试剂台账列宽");
// Nineteen widths, one per ledger column, used for this section alongside the widths stored under
// kWidthSection.
const QString kDefaultWidths = QStringLiteral("32,97,40,113,108,70,45,54,45,42,47,45,48,49,55,45,48,67,57");
// Background of the totals row, from column 1 to the operator column.
const QColor kTotalsBackground(255, 168, 255);

template <typename Label>
Label* Named(Label* label, const char* name) {
    label->setObjectName(QString::fromUtf8(name));
    return label;
}

}  // namespace

ReagentLedgerSubPage::ReagentLedgerSubPage(MainFrame& frame, QTabWidget* owner)
    : QWidget(owner), frame_(frame), owner_(owner) {
    setObjectName(QStringLiteral("ReagentLedgerSubPage"));

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("外形框_试剂台账"));
    panel->setFixedWidth(216);
    groups_ = new QComboBox(panel);
    groups_->setObjectName(QStringLiteral("组合框_试剂台账组别"));
    periods_ = new QComboBox(panel);
    periods_->setObjectName(QStringLiteral("组合框_台账周期"));
    // Item order must match LedgerPeriod (0 to 3), because LoadLedger casts the current index
    // straight to it.
    periods_->addItems({"建账以来", "本年台账", "本季台账", "本月台账"});
    // Names of one family differ only at their end: the tree scrolls sideways to the longest.
    tree_ = new LazyTree(panel);
    tree_->setObjectName(QStringLiteral("树型框_试剂台账"));
    tree_->setNodePictures(true);

    auto* info = new QGroupBox(QStringLiteral("试剂基础信息"), panel);
    info->setObjectName(QStringLiteral("外形框_试剂台账信息"));
    auto* form = new QFormLayout(info);
    // Order must match ShowInfo's values: infoLabels_ is filled here and read there by position.
    const QList<std::pair<const char*, const char*>> rows = {
        {"试剂名称:", "标签_台账试剂名称"},     {"试剂规格:", "标签_台账试剂规格"},
        {"试剂单位:", "标签_台账试剂单位"},     {"批准文号:", "标签_台账试剂批准文号"},
        {"使用状态:", "标签_台账试剂使用状态"}, {"生产厂家:", "标签_台账试剂生产厂家"},
    };
    for (const auto& [caption, name] : rows) {
        // A value of any length keeps to its line, so that the buttons below stay in view.
        auto* value = Named(new OneLineLabel(info), name);
        form->addRow(QString::fromUtf8(caption), value);
        infoLabels_.append(value);
    }
    printButton_ = new QPushButton(QStringLiteral("打印台账"), panel);
    printButton_->setObjectName(QStringLiteral("按钮_打印台账"));
    exportButton_ = new QPushButton(QStringLiteral("导出Excel"), panel);
    exportButton_->setObjectName(QStringLiteral("按钮_导出Excel"));

    auto* left = new QVBoxLayout(panel);
    left->setContentsMargins(1, 4, 1, 4);
    left->addWidget(new QLabel(QStringLiteral("试剂组别"), panel));
    left->addWidget(groups_);
    left->addWidget(new QLabel(QStringLiteral("台账期间"), panel));
    left->addWidget(periods_);
    left->addWidget(tree_, 1);
    left->addWidget(info);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(printButton_);
    buttons->addWidget(exportButton_);
    left->addLayout(buttons);

    // The caption names the reagent too, and keeps to its line as the values do.
    caption_ = Named(new OneLineLabel(this), "标签_试剂台账");
    caption_->setFixedHeight(30);
    caption_->setAlignment(Qt::AlignCenter);
    grid_ = new DataGrid(this);
    grid_->setObjectName(QStringLiteral("高级表格_试剂台账"));
    grid_->setTitleRows(2);  // the groups' sub-headings stand below their titles
    auto* right = new QVBoxLayout;
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(0);
    right->addWidget(caption_);
    right->addWidget(grid_, 1);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(panel);
    layout->addLayout(right, 1);

    // Writes widths to the same section that SetupReagentLedgerGrid reads them from.
    SaveWidthsOnUserResize(grid_, kWidthSection);
    // QComboBox::activated fires only on a user's choice, so the setCurrentIndex calls in
    // ShowReagentLedgerSubPage reload nothing.
    connect(groups_, &QComboBox::activated, this, &ReagentLedgerSubPage::OnLedgerGroupSelected);
    connect(periods_, &QComboBox::activated, this, &ReagentLedgerSubPage::OnReagentLedgerPeriodSelected);
    // Any selection passes, including the heading (position 0); LoadReagentLedger then refuses the
    // heading's ID with a prompt to choose a reagent.
    connect(tree_, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (selectedPosition() >= 0) OnReagentLedgerTreeSelected();
    });
    connect(printButton_, &QPushButton::clicked, this, &ReagentLedgerSubPage::OnPrintReagentLedgerClicked);
    connect(exportButton_, &QPushButton::clicked, this, &ReagentLedgerSubPage::OnExportReagentLedgerClicked);
}

void ReagentLedgerSubPage::ShowReagentLedgerSubPage() {
    owner_->setCurrentWidget(this);
    LastQueryKind = 6;
    ReportSubPage = 4;
    groups_->clear();
    // Item 0 stands for all groups, and OnLedgerGroupSelected turns it into a null group. A group
    // read as empty becomes an empty item, which matches reagents without a group.
    groups_->addItem(QStringLiteral("所有试剂"));
    const RowsRead<QString> groups = LedgerGroups(frame_.database());
    groups_->addItems(groups.rows);
    groups_->setCurrentIndex(0);
    // With the groups unread the tree lists nothing either, and tells that failure.
    FillReagentLedgerTree(groups.ok() ? LedgerReagents(frame_.database())
                                      : RowsRead<LedgerReagent>{{}, groups.failure});
    // Each showing resets the period to the current year without loading a ledger.
    periods_->setCurrentIndex(1);
    if (ReadIni(QStringLiteral("设置"), QStringLiteral("帮助提醒")) == QStringLiteral("打开"))
        SetReagentLedgerHelpTips();
}

void ReagentLedgerSubPage::SetReagentLedgerHelpTips() {
    groups_->setToolTip(
        QStringLiteral("单击右侧下拉三角弹出试剂组别供你选择，选择后软件将相应组别试剂加入到下方树形框中。"));
    periods_->setToolTip(QStringLiteral(
        "单击右侧下拉三角弹出台账周期列表供你选择，选择后单击下方树形框时软件将按选择时间段查询试剂台账信息。"));
    tree_->setToolTip(QStringLiteral("单击试剂名称，软件将按上方所设时间段检索符合条件的试剂台账信息到右侧表格中。"));
    printButton_->setToolTip(QStringLiteral("将下表中的试剂台账打印输出。"));
    exportButton_->setToolTip(QStringLiteral("将下表中的试剂台账导出到Excel。"));
}

void ReagentLedgerSubPage::FillReagentLedgerTree(const RowsRead<LedgerReagent>& reagents) {
    // Without the blocker, clearing and refilling would emit itemSelectionChanged and start loads
    // while the tree is half built. The selection is cleared at the end, so no reagent is chosen
    // after a refill.
    const QSignalBlocker blocker(tree_);
    tree_->clear();
    // When this runs from OnLedgerGroupSelected, the combo already shows the chosen group, so the
    // heading names it.
    QTreeWidgetItem* heading = tree_->addItem(nullptr, groups_->currentText() + QStringLiteral("试剂名称"));
    for (const LedgerReagent& reagent : reagents) tree_->addItem(heading, reagent.text, reagent.id);
    heading->setExpanded(true);
    tree_->setCurrentItem(nullptr);
    tree_->clearSelection();
    // The tree keeps whatever rows were read before the failure is shown.
    ShowReadFailure(reagents.failure, window());
}

void ReagentLedgerSubPage::OnLedgerGroupSelected(int item) {
    FillReagentLedgerTree(LedgerReagents(frame_.database(), item == 0 ? QString() : groups_->itemText(item)));
}

// Returns -1 with no selection, 0 for the heading, and a child's index plus 1 for a reagent; for
// example, the third reagent gives 3.
int ReagentLedgerSubPage::selectedPosition() const {
    const QList<QTreeWidgetItem*> selected = tree_->selectedItems();
    if (selected.isEmpty()) return -1;
    QTreeWidgetItem* item = selected.first();
    return item->parent() ? item->parent()->indexOfChild(item) + 1 : 0;
}

void ReagentLedgerSubPage::OnReagentLedgerTreeSelected() { LoadLedger(); }

void ReagentLedgerSubPage::OnReagentLedgerPeriodSelected() {
    // Covers both no selection and the heading. The combo keeps the new period, and the next load
    // uses it.
    if (selectedPosition() <= 0) {
        ShowMessage(QStringLiteral("请在下方树形框中选择试剂名称"), kTipTitle, 64, window());
        return;
    }
    LoadLedger();
}

void ReagentLedgerSubPage::SetupReagentLedgerGrid() {
    // Leaves only the heading row; the sub-heading row arrives as the first of the ledger's rows.
    // All columns but the operator column are centred.
    grid_->setRows(1);
    grid_->setCols(kLedgerColumns);
    const QStringList headings = LedgerHeadings();
    for (int c = 0; c < kLedgerColumns; ++c) grid_->setCell(0, c, headings[c]);
    LoadGridColumnWidths(grid_, kWidthSection, kDefaultWidths);
    for (int c = 0; c < kLedgerColumns - 1; ++c) grid_->setColumnAlignment(c, Qt::AlignCenter);
}

void ReagentLedgerSubPage::ShowLedgerLooks(bool forPeriod) {
    // Grid rows count from 0. Single headings span rows 0 and 1; the groups merge columns 6–8,
    // 9–11, 12–14 and 15–17 in row 0.
    for (int c : {0, 1, 2, 3, 4, 5, kLedgerColumns - 1}) grid_->mergeCells(0, c, 1, c);
    for (int c = 6; c < kLedgerColumns - 1; c += 3) grid_->mergeCells(0, c, 0, c + 2);
    // The carried-forward and totals texts read across the columns that name a movement.
    const int totals = grid_->rows() - 1;
    // Row 2 is the carried row only for a period, after the heading and sub-heading rows.
    if (forPeriod) grid_->mergeCells(2, 1, 2, 5);
    grid_->mergeCells(totals, 1, totals, 5);
    grid_->setBackgroundRect(totals, 1, totals, kLedgerColumns - 1, kTotalsBackground);
}

void ReagentLedgerSubPage::LoadLedger() {
    const QList<QTreeWidgetItem*> selected = tree_->selectedItems();
    if (selected.isEmpty()) return;
    LedgerRequest request;
    request.reagentId = LazyTree::valueOf(selected.first());
    request.reagentText = selected.first()->text(0);
    // qMax turns a combo with no current item (-1) into SinceStart.
    request.period = static_cast<LedgerPeriod>(qMax(0, periods_->currentIndex()));
    request.today = QDate::currentDate();
    request.userName = CurrentUserName;
    request.rights = CurrentUserRights;

    ReagentLedger ledger;
    {
        const WaitCursor wait;
        ledger = LoadReagentLedger(frame_.database(), request);
        // A refused load leaves the grid and the kept state of the previous ledger, which print
        // and export keep using.
        if (ledger.ok) {
            SetupReagentLedgerGrid();
            grid_->fillRows(ledger.rows);
            // A new ledger opens at its first row and first column, wherever the last one was read.
            grid_->scrollToTop();
            grid_->horizontalScrollBar()->setValue(grid_->horizontalScrollBar()->minimum());
            ShowLedgerLooks(request.period != LedgerPeriod::SinceStart);
            caption_->setWholeText(ledger.caption);
            ShowInfo(ledger.info);
            reagentText_ = request.reagentText;
            info_ = ledger.info;
            forPeriod_ = request.period != LedgerPeriod::SinceStart;
            // ledger.rows is moved out last; only ledger.ok, message, title and flags are read
            // afterwards.
            rows_ = std::move(ledger.rows);
        }
    }
    if (!ledger.ok) ShowMessage(ledger.message, ledger.title, ledger.flags, window());
}

void ReagentLedgerSubPage::ShowInfo(const LedgerReagentInfo& info) {
    const QStringList values = {info.name, info.packageSize, info.unit, info.approval, info.state, info.maker};
    for (int i = 0; i < values.size(); ++i) infoLabels_[i]->setWholeText(values[i]);
}

void ReagentLedgerSubPage::OnPrintReagentLedgerClicked() {
    // The check counts the grid's rows with both title rows. A loaded ledger has at least three:
    // headings, sub-headings and totals.
    const LedgerOutcome check = CheckLedgerPrint(CurrentUserRights, CurrentUserName, grid_->rows());
    if (!check.ok) {
        ShowMessage(check.message, check.title, check.flags, window());
        return;
    }
    LedgerSheetBasis basis{reagentText_, info_, forPeriod_, CurrentUserName, QDate::currentDate()};
    // mid(1) drops the sub-heading row, since the sheet writes its own headings. The rows left
    // start with the carried row when a period was loaded.
    BuildReagentLedgerPrintSheet(PrintDataSource(), rows_.mid(1), basis);
    // The preview's parent is the frame's window when there is one, otherwise this page's window.
    PrintDataSourcePrinter().showPreview(frame_.frameWindow() ? frame_.frameWindow() : window());
}

void ReagentLedgerSubPage::OnExportReagentLedgerClicked() {
    const LedgerOutcome check = CheckLedgerExport(CurrentUserRights, CurrentUserName, grid_->rows());
    if (!check.ok) {
        ShowMessage(check.message, check.title, check.flags, window());
        return;
    }
    // Putting LedgerHeadings in front of the kept rows, whose first row is the sub-headings, gives
    // the workbook both title rows.
    RunWorkbookExport(ReagentLedgerWorkbook(QList<QStringList>{LedgerHeadings()} + rows_, reagentText_), window());
}
