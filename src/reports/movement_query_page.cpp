/*
 * Lays out the movement query view: a tab widget with a quick page (a grouping combo over a lazily
 * filled tree of years, months and values) and an advanced page (period radios, two dates, four
 * filter combos, a pinyin search and the run, print and export buttons), beside a caption and a
 * data grid. The advanced path reads the controls into a MovementQueryRequest, runs it, fills the
 * grid in the 18-column query layout and sets gridHoldsQuery_. The tree path swaps in the tree's
 * own column layout and clears that flag. Print and export pass the flag to CheckMovementReport,
 * so only a grid the advanced query filled reaches the report builders, which take the stored
 * query_ as their basis.
 */
#include "reports/movement_query_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSignalBlocker>
#include <QEvent>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <optional>

#include "admin/rights_check.h"
#include "admin/wait_cursor.h"
#include "app/globals.h"
#include "app/main_frame.h"
#include "data/number_text.h"
#include "platform/data_grid.h"
#include "platform/date_box.h"
#include "platform/ini_file.h"
#include "platform/item_combo_box.h"
#include "platform/lazy_tree.h"
#include "platform/message_box.h"
#include "reports/movement_report_sheets.h"
#include "reports/movement_tree.h"
#include "stockout/slip_sheets.h"
#include "ui/grid_widths.h"
#include "ui/report_printer.h"
#include "ui/window_parts.h"

namespace {

// Shown at start and after a failed run; kKindCaption below differs only in its last mark and is
// shown after a kind radio is clicked.
const QString kFirstCaption = QStringLiteral("  请选择查询条件后单击“查询数据”！");
const QString kKindCaption = QStringLiteral("  请选择查询条件后单击“查询数据”!");

// The period radios in MovementPeriod order.
const std::pair<const char*, const char*> kPeriodRadios[] = {
    {"单选框_今天", "今天"},
    {"单选框_本月", "本月"},
    {"单选框_上月", "上月"},
    {"单选框_今年", "今年"},
    {"单选框_去年", "去年"},
    {"单选框_不限时间", "不限时间"},
    {"单选框_自定义时间", "自定义时间段查询"},
};

ItemComboBox* NamedCombo(const char* name, QWidget* parent) {
    auto* box = new ItemComboBox(parent);
    box->setObjectName(QString::fromUtf8(name));
    return box;
}

// Fills a filter combo after its empty item 0; returns the read's failure, empty when none.
QString FillCombo(ItemComboBox* box, const RowsRead<FilterItem>& items) {
    box->clear();
    box->addItemWithValue(QString(), 0);
    for (const FilterItem& item : items) box->addItemWithValue(item.text, item.value);
    return items.failure;
}

// Index -1 (empty combo) and 0 (the blank item) both give the default filter with chosen false,
// which leaves that filter out of the query.
MovementFilter ChoiceOf(const ItemComboBox* box) {
    if (box->currentIndex() < 1) return {};
    return {true, box->currentValue(), box->currentText()};
}

}  // namespace

// The two inner pages are built before the connects below because they create groupingBox_, tree_,
// pinyinBox_ and the buttons those connects use; the grid starts in the query layout of the
// default kind.
MovementQuerySubPage::MovementQuerySubPage(MainFrame& frame, QWidget* parent)
    : QWidget(parent),
      frame_(frame),
      tabs_(new QTabWidget(this)),
      caption_(new OneLineLabel(this)),
      grid_(new DataGrid(this)) {
    setObjectName(QStringLiteral("MovementQuerySubPage"));
    tabs_->setObjectName(QStringLiteral("高级选择夹_出入库查询"));
    tabs_->setFixedWidth(240);
    tabs_->addTab(BuildQuickPage(), QStringLiteral("快捷查询"));
    tabs_->addTab(BuildAdvancedPage(), QStringLiteral("高级查询"));
    caption_->setObjectName(QStringLiteral("标签_查询信息"));
    caption_->setFixedHeight(30);
    caption_->setWholeText(kFirstCaption);
    grid_->setObjectName(QStringLiteral("高级表格_出入库查询"));
    SetupMovementQueryGrid();

    auto* right = new QVBoxLayout;
    right->setSpacing(0);
    right->addWidget(caption_);
    right->addWidget(grid_, 1);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tabs_);
    layout->addLayout(right, 1);

    // Widths are saved under the query's section only while the advanced tab is current, so
    // resizing a tree list's columns does not overwrite them.
    SaveWidthsOnUserResize(grid_, kMovementWidthSection, [this] { return tabs_->currentIndex() == 1; });
    connect(groupingBox_, &QComboBox::activated, this, &MovementQuerySubPage::LoadMovementQueryTree);
    connect(tree_, &LazyTree::expanding, this, &MovementQuerySubPage::OnMovementQueryTreeExpanding);
    connect(tree_, &LazyTree::selectionMoved, this, &MovementQuerySubPage::OnMovementQueryTreeSelected);
    connect(runButton_, &QPushButton::clicked, this, &MovementQuerySubPage::OnRunMovementQueryClicked);
    connect(printButton_, &QPushButton::clicked, this, &MovementQuerySubPage::OnPrintMovementQueryClicked);
    connect(exportButton_, &QPushButton::clicked, this, &MovementQuerySubPage::OnExportMovementQueryClicked);
    connect(pinyinBox_, &QLineEdit::textChanged, this, &MovementQuerySubPage::OnQueryReagentPinyinChanged);
    // The filter empties the pinyin box on focus-in; see eventFilter.
    pinyinBox_->installEventFilter(this);
    if (ReadIni(QStringLiteral("设置"), QStringLiteral("帮助提醒")) == QStringLiteral("打开"))
        SetMovementQueryHelpTips();
}

QWidget* MovementQuerySubPage::BuildQuickPage() {
    auto* frame = new QFrame;
    frame->setObjectName(QStringLiteral("外形框_查询出入库"));
    groupingLabel_ = new QLabel(MovementTreeGroupingLabel(kind_), frame);
    groupingLabel_->setObjectName(QStringLiteral("标签_查询方式"));
    groupingBox_ = new QComboBox(frame);
    groupingBox_->setObjectName(QStringLiteral("组合框_出入库查询组织方式"));
    tree_ = new LazyTree(frame);
    tree_->setObjectName(QStringLiteral("树型框_出入库查询"));
    tree_->setHeaderHidden(true);
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(2);
    column->addWidget(groupingLabel_);
    column->addWidget(groupingBox_);
    column->addWidget(tree_, 1);
    return frame;
}

QWidget* MovementQuerySubPage::BuildAdvancedPage() {
    auto* options = new QFrame;
    options->setObjectName(QStringLiteral("外形框_查询选项"));
    auto* column = new QVBoxLayout(options);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(2);
    // The periods two by two, the custom period across both columns: the page keeps to the
    // height of the main window at its original size.
    auto* periods = new QGridLayout;
    periods->setSpacing(2);
    for (const auto& [name, text] : kPeriodRadios) {
        auto* radio = new QRadioButton(QString::fromUtf8(text), options);
        radio->setObjectName(QString::fromUtf8(name));
        const int i = int(periods_.size());
        // Radio i sits at row i/2, column i%2: index 5 (不限时间) goes to row 2, column 1, and the
        // last one, index 6, spans both columns of row 3.
        periods->addWidget(radio, i / 2, i % 2, 1, i + 1 == int(std::size(kPeriodRadios)) ? 2 : 1);
        periods_.append(radio);
    }
    column->addLayout(periods);
    // ReadRequest turns a radio's index back into MovementPeriod, so the order of kPeriodRadios
    // must stay that of the enum.
    periods_[static_cast<int>(MovementPeriod::ThisMonth)]->setChecked(true);

    auto* form = new QFormLayout;
    form->setSpacing(2);
    // Both dates start at today; FillMovementQueryFilters later moves the start to the first of
    // the month.
    startBox_ = new DateBox(QDate::currentDate(), options);
    startBox_->setObjectName(QStringLiteral("日期框_起始时间"));
    startBox_->setFieldName(QStringLiteral("起始时间"));
    endBox_ = new DateBox(QDate::currentDate(), options);
    endBox_->setObjectName(QStringLiteral("日期框_终止时间"));
    endBox_->setFieldName(QStringLiteral("终止时间"));
    supplierBox_ = NamedCombo("组合框_试剂供应商", options);
    manufacturerBox_ = NamedCombo("组合框_试剂生产厂家", options);
    pinyinBox_ = new QLineEdit(options);
    pinyinBox_->setObjectName(QStringLiteral("编辑框_试剂查询名称检索拼音"));
    reagentBox_ = NamedCombo("组合框_试剂名称", options);
    groupBox_ = NamedCombo("组合框_试剂组别", options);
    stoppedBox_ = new QCheckBox(QStringLiteral("检索停用"), options);
    stoppedBox_->setObjectName(QStringLiteral("选择框_出入库检索"));
    form->addRow(QStringLiteral("起始时间"), startBox_);
    form->addRow(QStringLiteral("终止时间"), endBox_);
    form->addRow(QStringLiteral("供应商"), supplierBox_);
    form->addRow(QStringLiteral("生产厂家"), manufacturerBox_);
    form->addRow(QStringLiteral("拼音检索"), pinyinBox_);
    form->addRow(QStringLiteral("试剂名称"), reagentBox_);
    // The checkbox has no label and sits under the reagent combo; its state is read by the pinyin
    // search.
    form->addRow(QString(), stoppedBox_);
    form->addRow(QStringLiteral("试剂组别"), groupBox_);
    column->addLayout(form);

    runButton_ = new QPushButton(QStringLiteral("查询数据"), options);
    runButton_->setObjectName(QStringLiteral("按钮_确定查询"));
    printButton_ = new QPushButton(QStringLiteral("打印报表"), options);
    printButton_->setObjectName(QStringLiteral("按钮_打印查询报表"));
    exportButton_ = new QPushButton(QStringLiteral("导出Excel"), options);
    exportButton_->setObjectName(QStringLiteral("按钮_导出入出库查询信息"));
    for (QPushButton* button : {runButton_, printButton_, exportButton_}) column->addWidget(button);
    column->addStretch();
    return options;
}

// Only the title row is kept and the flag is cleared, so print and export refuse until a new run;
// the tree and the filters are left alone.
void MovementQuerySubPage::SelectKind(MovementKind kind) {
    kind_ = kind;
    gridHoldsQuery_ = false;
    grid_->setRows(1);
    caption_->setWholeText(kKindCaption);
}

// LastQueryKind keeps the kind in the shared globals.
void MovementQuerySubPage::SetupQueryTree(MovementKind kind) {
    kind_ = kind;
    LastQueryKind = static_cast<int>(kind);
    groupingLabel_->setText(MovementTreeGroupingLabel(kind));
    {
        // Signals are held back while the grouping list is rebuilt; the tree is then loaded once,
        // explicitly, below.
        const QSignalBlocker quiet(groupingBox_);
        groupingBox_->clear();
        groupingBox_->addItems(MovementTreeGroupings(kind));
        groupingBox_->setCurrentIndex(0);
    }
    LoadMovementQueryTree();
}

void MovementQuerySubPage::LoadMovementQueryTree() {
    // Keeps the tree's signals, selectionMoved among them, from reaching the page while it is
    // cleared and refilled.
    const QSignalBlocker quiet(tree_);
    tree_->clear();
    // The years, months, document numbers and persons are the query's own: without its
    // right the tree shows none of them.
    if (!CheckRight(MovementKindOf(kind_).right, window())) return;
    // The root's caption follows the current grouping; the years under it come from the kind's
    // movements.
    QTreeWidgetItem* root = tree_->addItem(nullptr, MovementTreeRootCaption(kind_, groupingBox_->currentIndex()));
    const RowsRead<int> years = MovementTreeYears(frame_.database(), kind_);
    for (int year : years) tree_->addItem(root, QString::number(year) + u'年', year, true);
    root->setExpanded(true);
    // The failure is shown after the years read so far are in place.
    ShowReadFailure(years.failure, window());
}

void MovementQuerySubPage::OnMovementQueryTreeExpanding(QTreeWidgetItem* item) {
    // The tree has removed the item's children already; they are read afresh, and only for
    // a user who still holds the query's right.
    const int level = LazyTree::levelOf(item);
    // The root is level 1, years level 2, months level 3 and grouping values level 4; only year
    // and month expansions read data, so only they check the right.
    if ((level == 2 || level == 3) && !CheckRight(MovementKindOf(kind_).right, window())) return;
    Database& db = frame_.database();
    // A year item carries its own year; a month item takes it from its parent.
    const int year = int(LazyTree::valueOf(level == 3 ? item->parent() : item));
    if (level == 2) {
        const RowsRead<int> months = MovementTreeMonths(db, kind_, year);
        for (int month : months) tree_->addItem(item, QString::number(month) + u'月', month, true);
        ShowReadFailure(months.failure, window());
    } else if (level == 3) {
        const int month = int(LazyTree::valueOf(item));
        // The values depend on the grouping chosen now, not on the one the tree was loaded with.
        const RowsRead<FilterItem> values = MovementTreeValues(db, kind_, groupingBox_->currentIndex(), year, month);
        for (const FilterItem& value : values) tree_->addItem(item, value.text, value.value);
        ShowReadFailure(values.failure, window());
    }
}

void MovementQuerySubPage::OnMovementQueryTreeSelected() {
    QTreeWidgetItem* item = tree_->currentItem();
    // A year, a month or a value lists movements: the query's own right of the kind comes
    // first, and a refusal leaves the list on display as it is.
    if (item && LazyTree::levelOf(item) >= 2 && !CheckRight(MovementKindOf(kind_).right, window())) return;
    // Held in an optional so the busy cursor can end before the failure message appears.
    std::optional<WaitCursor> wait(std::in_place);
    gridHoldsQuery_ = false;
    const MovementTreeLayout layout = MovementTreeLayoutOf(kind_);
    grid_->setRows(1);
    grid_->setCols(int(layout.titles.size()));
    for (int col = 0; col < layout.titles.size(); ++col) grid_->setCell(0, col, layout.titles[col]);
    // The tree layout shows price and amount right-aligned; SetupMovementQueryGrid sets them back
    // to the left.
    for (int col : {kMovementTreePriceColumn, kMovementTreeAmountColumn})
        grid_->setColumnAlignment(col, Qt::AlignRight);
    LoadGridColumnWidths(grid_, layout.widthSection, layout.defaultWidths);
    // With no current item the grid keeps the tree's titles and no rows.
    if (!item) return;  // the caption stays as it was

    MovementTreeNode node;
    node.level = LazyTree::levelOf(item);
    QTreeWidgetItem* yearItem = item;
    while (yearItem && LazyTree::levelOf(yearItem) > 2) yearItem = yearItem->parent();
    if (node.level >= 2) node.year = int(LazyTree::valueOf(yearItem));
    // The month is the item's own value at level 3 and its parent's at level 4.
    if (node.level >= 3) node.month = int(LazyTree::valueOf(node.level == 3 ? item : item->parent()));
    // A value node is listed by its shown text as well as by its value.
    if (node.level == 4) node.text = item->text(0);
    const MovementTreeList list =
        ListMovementTreeNode(frame_.database(), kind_, groupingBox_->currentIndex(), node, LazyTree::valueOf(item));
    grid_->fillRows(list.rows);
    caption_->setWholeText(list.caption, list.captionFigures);
    wait.reset();
    ShowReadFailure(list.failure, window());
}

void MovementQuerySubPage::FillMovementQueryFilters() {
    const QDate today = QDate::currentDate();
    // For example, on 2026-12-14 the start becomes 2026-12-01; the end date is not changed.
    startBox_->setDateQuietly(QDate(today.year(), today.month(), 1));
    Database& db = frame_.database();
    // All four lists are read and filled first; the loop then stops at the first failure for which
    // ShowReadFailure returns true, so the later ones are not shown.
    const QString failures[] = {FillCombo(supplierBox_, MovementSuppliers(db)),
                                FillCombo(manufacturerBox_, MovementManufacturers(db)),
                                FillCombo(reagentBox_, MovementReagents(db)), FillCombo(groupBox_, MovementGroups(db))};
    for (const QString& failure : failures)
        if (ShowReadFailure(failure, window())) break;
}

// Each edit replaces the reagent list with the search result, so an earlier reagent choice is
// dropped.
void MovementQuerySubPage::OnQueryReagentPinyinChanged() {
    ShowReadFailure(
        FillCombo(reagentBox_, SearchMovementReagents(frame_.database(), pinyinBox_->text(), stoppedBox_->isChecked())),
        window());
}

bool MovementQuerySubPage::eventFilter(QObject* watched, QEvent* event) {
    // Clearing a box that held text fires textChanged, so the reagent list is refilled with the
    // search for empty text.
    if (watched == pinyinBox_ && event->type() == QEvent::FocusIn) pinyinBox_->clear();
    return QWidget::eventFilter(watched, event);
}

MovementQueryRequest MovementQuerySubPage::ReadRequest() const {
    MovementQueryRequest r;
    r.kind = kind_;
    r.today = QDate::currentDate();
    // The radios share one parent and are exclusive, so at most one index sets the period; with
    // none checked it stays AnyTime.
    for (int i = 0; i < periods_.size(); ++i)
        if (periods_[i]->isChecked()) r.period = static_cast<MovementPeriod>(i);
    // The custom dates are read whatever the period; only the Custom period uses them.
    r.start = startBox_->date();
    r.end = endBox_->date();
    r.supplier = ChoiceOf(supplierBox_);
    r.manufacturer = ChoiceOf(manufacturerBox_);
    r.reagent = ChoiceOf(reagentBox_);
    r.group = ChoiceOf(groupBox_);
    return r;
}

void MovementQuerySubPage::OnRunMovementQueryClicked() {
    // Ordered: a refused date entry first, then the kind's right, then the grid reset, so a failed
    // read leaves the title row alone.
    if (DateEntryRefusedIn(*this)) return;  // the date box says why; no period it put back is run
    if (!CheckRight(MovementKindOf(kind_).right, window())) return;
    SetupMovementQueryGrid();
    std::optional<WaitCursor> wait(std::in_place);
    query_ = ReadRequest();
    result_ = {};  // like the grid's rows, the old lines go before the new ones are read
    result_ = RunMovementQuery(frame_.database(), query_);
    // A failed read shows nothing of its partial result: the flag drops, the first caption returns
    // and the cursor ends before the message.
    if (!result_.failure.isEmpty()) {
        gridHoldsQuery_ = false;
        caption_->setWholeText(kFirstCaption);
        wait.reset();
        ShowReadFailure(result_.failure, window());
        return;
    }
    grid_->fillRows(result_.lines);
    // The amounts go in as numbers, so the total is summed from figures rather than parsed back
    // from text.
    grid_->setColumnNumbers(kMovementAmountColumn, result_.amounts);
    gridHoldsQuery_ = true;
    // One less than the grid's rows, for the title row.
    const int lineCount = grid_->rows() - 1;
    // Taken from the grid's amounts as shown, so the caption's total foots with the amount column.
    const double total = GridAmountTotal();
    caption_->setWholeText(MovementCaption(result_.description, lineCount, total),
                           MovementCaptionFigures(lineCount, total));
}

double MovementQuerySubPage::GridAmountTotal() const { return SumAsShown(grid_->columnNumbers(kMovementAmountColumn)); }

// The request of the last run that filled the grid, the title prefix and the day of the print or
// export.
MovementReportBasis MovementQuerySubPage::ReportBasis() const {
    return {query_, ReportTitlePrefix, QDate::currentDate()};
}

bool MovementQuerySubPage::ReportAllowed(MovementReportUse use) {
    const MovementReportCheck check =
        CheckMovementReport(use, CurrentUserRights, CurrentUserName, grid_->rows(), gridHoldsQuery_);
    if (!check.ok) ShowMessage(check.message, check.title, check.flags, window());
    return check.ok;
}

void MovementQuerySubPage::OnPrintMovementQueryClicked() {
    if (!ReportAllowed(MovementReportUse::Print)) return;
    // The sheet is built into the shared print data source, then previewed over the frame's window
    // when it has one, else over this page's window.
    BuildMovementQueryPrintSheet(PrintDataSource(), GridTexts(*grid_), GridAmountTotal(), ReportBasis());
    PrintDataSourcePrinter().showPreview(frame_.frameWindow() ? frame_.frameWindow() : window());
}

void MovementQuerySubPage::OnExportMovementQueryClicked() {
    if (!ReportAllowed(MovementReportUse::Export)) return;
    // The workbook is made from the grid's texts, so it shows the lines as the grid does.
    RunWorkbookExport(MovementQueryWorkbook(GridTexts(*grid_), ReportBasis()), window());
}

void MovementQuerySubPage::SetupMovementQueryGrid() {
    // The old rows go before the new list is read.
    grid_->setRows(1);
    // The headers follow kind_, so after SelectKind a run rebuilds them for the new kind.
    grid_->setCols(kMovementColumns);
    const QStringList headers = MovementHeaders(kind_);
    for (int col = 0; col < kMovementColumns; ++col) grid_->setCell(0, col, headers[col]);
    // Undoes the right alignment that a tree list gave these columns.
    for (int col : {kMovementTreePriceColumn, kMovementTreeAmountColumn}) grid_->setColumnAlignment(col, Qt::AlignLeft);
    LoadGridColumnWidths(grid_, kMovementWidthSection, kMovementWidths);
}

void MovementQuerySubPage::SetMovementQueryHelpTips() {
    const QString range = QStringLiteral("为选中状态时，数据查询时间范围为");
    // One tip per radio, in kPeriodRadios order; the loop indexes this array by the radio's index,
    // so both must keep seven entries.
    const char* periodTips[] = {
        "今天。", "本月。", "上月。", "今年。", "去年。", "不限时间范围。", "在右侧日期框中自行选择。"};
    for (int i = 0; i < periods_.size(); ++i) periods_[i]->setToolTip(range + QString::fromUtf8(periodTips[i]));
    const QString pick = QStringLiteral("单击右侧下拉三角，选中相应供应商，数据查询时将加入");
    const std::pair<QWidget*, QString> tips[] = {
        {startBox_, QStringLiteral("自定义时间时，单击右侧下拉三角选择查询起始时间。")},
        {endBox_, QStringLiteral("自定义时间时，单击右侧下拉三角选择查询结束时间。")},
        {supplierBox_, pick + QStringLiteral("供应商的查询条件。")},
        {manufacturerBox_, pick + QStringLiteral("试剂生产厂家的查询条件。")},
        {reagentBox_, pick + QStringLiteral("试剂名称的查询条件。")},
        {groupBox_, pick + QStringLiteral("试剂组别的查询条件。")},
        {pinyinBox_, QStringLiteral("为快速找到相关试剂名称，你可先在这里输入试剂名称拼音代码，软件将检索符合条件的试剂"
                                    "到右侧列表中，供你选择。")},
        {runButton_, QStringLiteral("单击软件将按你上方设置的查询条件将符合查询条件的试剂信息加入到右侧表格中。")},
        {printButton_, QStringLiteral("单击将右表中的试剂查询信息打印出来。")},
        {exportButton_, QStringLiteral("如果软件报表板不能满足你的打印需求时,你可将表格中的数据导出电子表中再打印。")},
    };
    // Every control in the table gets its tip; the period radios were set above.
    for (const auto& [control, text] : tips) control->setToolTip(text);
}
