/*
 * Hosts the period general ledger beside the yearly summary panel on one tab of the report page.
 * The constructor lays out the inputs, the caption and the grid, hands that same grid and caption
 * to YearlyLedgerPanel, and wires the three buttons. A query first checks the date entry and the
 * right. It then resets the grid, runs RunGeneralLedger, fills the grid and stores the ordered
 * period in scope_. Print and export test the grid's shape, then build their output from the
 * grid's own texts and numbers plus scope_, so they describe what the grid shows rather than what
 * the boxes hold now. The shared global StockReportMode records which layout the grid is meant to
 * hold.
 */
#include "reports/general_ledger_page.h"

#include <QFormLayout>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "admin/wait_cursor.h"
#include "app/globals.h"
#include "app/main_frame.h"
#include "platform/data_grid.h"
#include "platform/date_box.h"
#include "platform/ini_file.h"
#include "platform/item_combo_box.h"
#include "platform/message_box.h"
#include "reports/movement_query.h"
#include "reports/yearly_summary_page.h"
#include "stockout/slip_sheets.h"
#include "ui/grid_widths.h"
#include "ui/report_printer.h"
#include "ui/report_sheet.h"
#include "ui/window_parts.h"
#include "ui/workbook_export.h"

namespace {

const QString kFirstCaption = QStringLiteral("  请选择查询条件后单击“查询数据”！");
const QString kAllGroups = QStringLiteral("全部组别试剂");
// The width saver keeps the period layout's widths only while that layout is shown.
const QString kPeriodLedgerMode = QStringLiteral("1");

QPushButton* NamedButton(const QString& text, const char* name, QWidget* parent) {
    // Each button gets an object name so SetGeneralLedgerHelpTips can find it with findChild.
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromUtf8(name));
    return button;
}

// A check that stops a step without words (the grid holds the other summary) shows nothing.
void ShowCheck(const GeneralLedgerCheck& check, QWidget* parent) {
    if (!check.message.isEmpty()) ShowMessage(check.message, check.title, check.flags, parent);
}

}  // namespace

GeneralLedgerSubPage::GeneralLedgerSubPage(MainFrame& frame, QTabWidget* owner)
    : QWidget(owner), frame_(frame), owner_(owner) {
    setObjectName(QStringLiteral("GeneralLedgerSubPage"));

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("外形框_汇总查询"));
    panel->setFixedWidth(216);
    const QDate today = QDate::currentDate();
    // The period opens at the first of the current month and ends today.
    startBox_ = new DateBox(QDate(today.year(), today.month(), 1), panel);
    startBox_->setObjectName(QStringLiteral("日期框_起始时间_总账"));
    startBox_->setFieldName(QStringLiteral("开始时间"));
    endBox_ = new DateBox(today, panel);
    endBox_->setObjectName(QStringLiteral("日期框_终止时间_总账"));
    endBox_->setFieldName(QStringLiteral("结束时间"));
    groupBox_ = new ItemComboBox(panel);
    groupBox_->setObjectName(QStringLiteral("组合框_总账查询"));
    runButton_ = NamedButton(QStringLiteral("查询数据"), "按钮_确定查询1", panel);
    printButton_ = NamedButton(QStringLiteral("打印报表"), "按钮_打印查询报表1", panel);
    exportButton_ = NamedButton(QStringLiteral("导出Excel"), "按钮_导出总账查询表", panel);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("开始时间"), startBox_);
    form->addRow(QStringLiteral("结束时间"), endBox_);
    form->addRow(QStringLiteral("试剂组别"), groupBox_);
    auto* left = new QVBoxLayout(panel);
    left->setContentsMargins(4, 4, 4, 4);
    left->addLayout(form);
    for (QPushButton* button : {runButton_, printButton_, exportButton_}) left->addWidget(button);
    left->addSpacing(8);

    caption_ = new OneLineLabel(this);
    caption_->setWholeText(kFirstCaption);
    caption_->setObjectName(QStringLiteral("标签_查询总账信息"));
    caption_->setFixedHeight(30);
    grid_ = new DataGrid(this);
    grid_->setObjectName(QStringLiteral("高级表格_总账查询"));
    // The yearly panel sits in the left panel but writes into this page's grid and caption. That
    // is why print and export test the grid's column count before using it.
    yearly_ = new YearlyLedgerPanel(frame_, *grid_, *caption_, panel);
    left->addWidget(yearly_);
    left->addStretch();
    // The grid gets its titles and saved widths before the panel is arranged, so the view first
    // shows an empty ledger layout.
    SetupGeneralLedgerGrid();
    ArrangePanelBesideGrid(*this, panel, caption_, grid_);

    // A refused period query marks the period layout while a yearly table stays in the grid,
    // whose widths must not overwrite the period layout's.
    SaveWidthsOnUserResize(grid_, kGeneralLedgerWidthSection, [this] {
        return StockReportMode == kPeriodLedgerMode && grid_->cols() == kGeneralLedgerColumns;
    });
    connect(runButton_, &QPushButton::clicked, this, &GeneralLedgerSubPage::OnGeneralLedgerQueryClicked);
    connect(printButton_, &QPushButton::clicked, this, &GeneralLedgerSubPage::OnPrintGeneralLedgerClicked);
    connect(exportButton_, &QPushButton::clicked, this, &GeneralLedgerSubPage::OnExportGeneralLedgerClicked);
}

void GeneralLedgerSubPage::ShowGeneralLedgerSubPage() {
    LastQueryKind = 5;
    ReportSubPage = 3;
    owner_->setCurrentWidget(this);
    const QDate today = QDate::currentDate();
    startBox_->setDateQuietly(QDate(today.year(), today.month(), 1));
    // The group list is rebuilt on each showing. Item 0 is 全部组别试剂 with value 0, followed by the
    // groups read from the database; the query treats index 0 as no group filter.
    groupBox_->clear();
    groupBox_->addItemWithValue(kAllGroups, 0);
    const RowsRead<FilterItem> groups = MovementGroups(frame_.database());
    for (const FilterItem& group : groups) groupBox_->addItemWithValue(group.text, group.value);
    groupBox_->setCurrentIndexQuietly(0);
    // The failure is reported after the combo is set, so a failed read still leaves the 全部组别试剂
    // item and the query stays usable.
    ShowReadFailure(groups.failure, window());
    yearly_->FillLedgerYearCombo();
    // Tips are set only when the ini's 帮助提醒 reads 打开; this method never clears them.
    if (ReadIni(QStringLiteral("设置"), QStringLiteral("帮助提醒")) == QStringLiteral("打开")) {
        SetGeneralLedgerHelpTips();
        yearly_->SetYearlyLedgerHelpTips();
    }
}

void GeneralLedgerSubPage::SetGeneralLedgerHelpTips() {
    const std::pair<const char*, const char*> tips[] = {
        {"日期框_起始时间_总账", "单击右侧下拉三角修改总账查询开始时间，默认为本月1号。"},
        {"日期框_终止时间_总账", "单击右侧下拉三角修改总账查询终止时间，默认为当前时间。"},
        {"组合框_总账查询", "单击右侧下拉三角选择试剂组别名称。"},
        {"按钮_确定查询1", "单击软件将检索符合条件的组别试剂的总账信息到右侧表格中。"},
        {"按钮_导出总账查询表", "将右侧表格的试剂总账信息导出到Excel。"},
        {"按钮_打印查询报表1", "将右侧表格中的试剂总账信息打印输出。"},
    };
    // Each name must match an object name given in the constructor. findChild searches this page's
    // descendants, which include the left panel's widgets.
    for (const auto& [name, text] : tips)
        findChild<QWidget*>(QString::fromUtf8(name))->setToolTip(QString::fromUtf8(text));
}

void GeneralLedgerSubPage::SetupGeneralLedgerGrid() {
    // The old rows go before the new list is read.
    grid_->setRows(1);
    // Setting the column count after shrinking to one row leaves only the title row; every column
    // then gets its title and centred alignment.
    grid_->setCols(kGeneralLedgerColumns);
    const QStringList headers = GeneralLedgerHeaders();
    for (int col = 0; col < kGeneralLedgerColumns; ++col) {
        grid_->setCell(0, col, headers[col]);
        grid_->setColumnAlignment(col, Qt::AlignCenter);
    }
    // Widths come from the ini section kGeneralLedgerWidthSection, with kGeneralLedgerWidths
    // passed as the default list.
    LoadGridColumnWidths(grid_, kGeneralLedgerWidthSection, kGeneralLedgerWidths);
}

void GeneralLedgerSubPage::OnGeneralLedgerQueryClicked() {
    if (DateEntryRefusedIn(*this)) return;  // the date box says why; no period it put back is run
    // The mode is set before the right check, so a refused query still marks the period layout.
    // The width saver's column-count test covers that case.
    StockReportMode = kPeriodLedgerMode;
    const GeneralLedgerCheck check = CheckGeneralLedgerQuery(CurrentUserRights, CurrentUserName);
    if (!check.ok) {
        ShowCheck(check, window());
        return;
    }
    // The grid is reset only after the right passes, so a refused query leaves the previous table
    // in place.
    SetupGeneralLedgerGrid();
    GeneralLedgerRequest request{startBox_->date(), endBox_->date(), std::nullopt, groupBox_->currentText()};
    // Index 0 (all groups), or no selection at all, leaves group empty, which lists every reagent.
    // Any later item filters on its text.
    if (groupBox_->currentIndex() >= 1) request.group = groupBox_->currentText();
    // The wait cursor sits in an optional so it can be dropped before any failure message appears.
    std::optional<WaitCursor> wait(std::in_place);
    const GeneralLedger ledger = RunGeneralLedger(frame_.database(), request);
    // On failure the lines and figure lists are empty, so the grid keeps only its title row and
    // the caption below is cleared.
    grid_->fillRows(ledger.lines);
    for (int i = 0; i < kGeneralLedgerFigureCount; ++i)
        grid_->setColumnNumbers(kGeneralLedgerFigureColumns[i], ledger.figures[i]);
    // scope_ takes the ordered period from RunGeneralLedger, so a period typed back to front still
    // prints and exports in order.
    scope_ = ledger.scope;
    caption_->setWholeText(ledger.failure.isEmpty() ? GeneralLedgerCaption(scope_) : QString());
    wait.reset();
    ShowReadFailure(ledger.failure, window());
}

// Reads the numbers back from the grid's figure columns, so the printed totals add up what the
// grid holds at print time.
QList<QList<double>> GeneralLedgerSubPage::FigureColumns() const {
    QList<QList<double>> figures;
    for (int col : kGeneralLedgerFigureColumns) figures.append(grid_->columnNumbers(col));
    return figures;
}

void GeneralLedgerSubPage::OnPrintGeneralLedgerClicked() {
    const GeneralLedgerCheck check =
        CheckGeneralLedgerPrint(CurrentUserRights, CurrentUserName, grid_->cols(), grid_->rows());
    if (!check.ok) {
        ShowCheck(check, window());
        return;
    }
    BuildGeneralLedgerPrintSheet(
        PrintDataSource(),
        GeneralLedgerSheetContent(GridTexts(*grid_), FigureColumns(), scope_, ReportTitlePrefix, QDate::currentDate()));
    // The preview opens over the main frame's window when there is one, otherwise over this page's
    // window.
    PrintDataSourcePrinter().showPreview(frame_.frameWindow() ? frame_.frameWindow() : window());
}

void GeneralLedgerSubPage::OnExportGeneralLedgerClicked() {
    const GeneralLedgerCheck check =
        CheckGeneralLedgerExport(CurrentUserRights, CurrentUserName, grid_->cols(), grid_->rows());
    if (!check.ok) {
        ShowCheck(check, window());
        return;
    }
    WorkbookExport job;
    job.defaultFileName = QStringLiteral("试剂总账报表");
    // The sheet name also serves as the title written across all 14 columns and starts the success
    // message.
    job.sheetName = GeneralLedgerWorkbookTitle(scope_);
    job.titleText = job.sheetName;
    job.titleColumns = kGeneralLedgerColumns;
    job.rows = GridTexts(*grid_);
    job.columns = kGeneralLedgerColumns;
    job.successMessage = job.titleText + QStringLiteral("导出成功!");
    RunWorkbookExport(job, window());
}

void BuildGeneralLedgerPrintSheet(ReportGrid& sheet, const GeneralLedgerSheet& content) {
    ReportSheet::Frame frame;
    frame.columns = kGeneralLedgerColumns;
    frame.title = content.title;
    frame.titleHeight = 50;
    frame.secondRow = content.secondRow;
    frame.secondRowFont = 30;
    // These print widths are separate from the grid's saved column widths.
    frame.widths = {80, 150, 150, 150, 140, 140, 140, 140, 140, 100, 200, 200, 170, 200};
    ReportSheet::Start(sheet, frame);
    QList<int> columns;
    for (int col = 0; col < kGeneralLedgerColumns; ++col) columns.append(col);
    ReportSheet::AppendRows(sheet, content.rows + QList<QStringList>{content.totals}, columns);
    // After AppendRows the totals row is the sheet's last row, so rowCount gives its index; sheet
    // rows and columns count from 1 here.
    const int totals = sheet.rowCount();
    // The label in column 1 is merged over columns 1 to 5: number, name, packing, maker and group,
    // none of which has a total.
    sheet.merge(totals, 1, totals, 5);
    ReportSheet::FormatBody(sheet, ReportSheet::Body{});
    sheet.setRowHeight(totals, 60);
    sheet.setBold(totals, 1, totals, kGeneralLedgerColumns, true);
    // Three head rows repeat on each page: the title, the second row and the column titles.
    ReportSheet::Finish(sheet, 3, ReportSheet::kLandscape);
}
