/*
 * Shows the yearly ledger summaries in a grid and caption that the hosting ledger view shares, and
 * prints or exports them. A query takes the checked grouping, the chosen year and the current
 * user, loads a finished table through the free LoadYearlyLedger function, and ShowTable lays it
 * into the grid. ShowTable also records a snapshot of the grouping, year, headers and row count.
 * Print and export compare the grid with that snapshot before using it, so they act only on a
 * table this panel put there. Choosing a grouping empties the grid and drops the snapshot.
 */
#include "reports/yearly_summary_page.h"

#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/globals.h"
#include "app/main_frame.h"
#include "platform/data_grid.h"
#include "platform/message_box.h"
#include "reports/general_ledger.h"
#include "reports/yearly_summary_print.h"
#include "stockout/slip_sheets.h"
#include "ui/report_printer.h"
#include "ui/window_parts.h"
#include "ui/workbook_export.h"

namespace {

// The layout mark of the yearly tables, which the period ledger's width saver looks at.
const QString kYearlyReportMode = QStringLiteral("2");

// Sets the object name and hands the control back, so a control can be made and named in one
// expression.
template <typename T>
T* Named(T* control, const char* name) {
    control->setObjectName(QString::fromUtf8(name));
    return control;
}

}  // namespace

YearlyLedgerPanel::YearlyLedgerPanel(MainFrame& frame, DataGrid& grid, OneLineLabel& caption, QWidget* parent)
    : QGroupBox(QStringLiteral("年度部门试剂总账"), parent), frame_(frame), grid_(grid), caption_(caption) {
    setObjectName(QStringLiteral("外形框_按组别查询库存1"));
    years_ = Named(new QComboBox(this), "组合框_查询年度");
    byMonth_ = Named(new QRadioButton(QStringLiteral("按月份汇总"), this), "单选框_按月汇总");
    byDepartment_ = Named(new QRadioButton(QStringLiteral("按部门汇总"), this), "单选框_按部门汇总");
    byMonthAndDepartment_ =
        Named(new QRadioButton(QStringLiteral("按月份及部门明细汇总"), this), "单选框_按月份及部门明细汇总");
    // Starts checked to match the ByMonth default of grouping_.
    byMonth_->setChecked(true);
    queryButton_ = Named(new QPushButton(QStringLiteral("查询数据"), this), "按钮_确定查询2");
    printButton_ = Named(new QPushButton(QStringLiteral("打印总账报表"), this), "按钮_打印总账查询报表");
    exportButton_ = Named(new QPushButton(QStringLiteral("导出Excel"), this), "按钮_导出总账查询报表");

    // The year beside its caption and the rows close together: the ledger view keeps to the
    // height of the main window at its original size.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setSpacing(4);
    auto* year = new QHBoxLayout;
    year->addWidget(new QLabel(QStringLiteral("查询年度选择"), this));
    year->addWidget(years_, 1);
    layout->addLayout(year);
    layout->addWidget(byMonth_);
    layout->addWidget(byDepartment_);
    layout->addWidget(byMonthAndDepartment_);
    layout->addWidget(queryButton_);
    layout->addWidget(printButton_);
    layout->addWidget(exportButton_);

    // clicked comes only from the user, so setting a radio in code neither empties the grid nor
    // changes grouping_.
    connect(byMonth_, &QRadioButton::clicked, this, [this] { OnGroupingClicked(YearlyGrouping::ByMonth, byMonth_); });
    connect(byDepartment_, &QRadioButton::clicked, this,
            [this] { OnGroupingClicked(YearlyGrouping::ByDepartment, byDepartment_); });
    connect(byMonthAndDepartment_, &QRadioButton::clicked, this,
            [this] { OnGroupingClicked(YearlyGrouping::ByMonthAndDepartment, byMonthAndDepartment_); });
    // activated fires on a user choice even when the same year is picked again, so re-picking a
    // year reloads the table.
    connect(years_, &QComboBox::activated, this, &YearlyLedgerPanel::OnLedgerYearSelected);
    connect(queryButton_, &QPushButton::clicked, this, &YearlyLedgerPanel::OnYearlyLedgerQueryClicked);
    connect(printButton_, &QPushButton::clicked, this, &YearlyLedgerPanel::OnPrintYearlyLedgerClicked);
    connect(exportButton_, &QPushButton::clicked, this, &YearlyLedgerPanel::OnExportYearlyLedgerClicked);
}

void YearlyLedgerPanel::FillLedgerYearCombo() {
    years_->clear();
    const RowsRead<int> years = YearlyLedgerYears(frame_.database());
    for (int year : years) years_->addItem(QString::number(year));
    // With no years the combo has no current item, and a query then asks for year 0.
    years_->setCurrentIndex(years_->count() > 0 ? 0 : -1);
    // The failure is reported after the combo has been filled with whatever years came back.
    ShowReadFailure(years.failure, MessageParent());
}

void YearlyLedgerPanel::SetYearlyLedgerHelpTips() {
    years_->setToolTip(
        QStringLiteral("单击右侧下拉三角弹出年度信息供你选择，注意：只显示有入库、出库、报损记录的年份。"));
    byMonth_->setToolTip(QStringLiteral("为选中状态时，总账查询将按月份汇总的方式制作表格。"));
    byDepartment_->setToolTip(QStringLiteral("为选中状态时，总账查询将按部门汇总的方式制作表格。"));
    byMonthAndDepartment_->setToolTip(QStringLiteral("为选中状态时，总账查询将按月份和部门汇总的方式制作表格。"));
    queryButton_->setToolTip(QStringLiteral("单击软件将检索符合条件的试剂信息并按年度期限汇总到右侧表格中。"));
    printButton_->setToolTip(QStringLiteral("将右侧表格中按年度汇总查询的总账打印输出。"));
    exportButton_->setToolTip(QStringLiteral("将右侧表格按年度汇总查询的总账导出到Excel。"));
}

void YearlyLedgerPanel::OnGroupingClicked(YearlyGrouping grouping, QRadioButton* radio) {
    if (!radio->isChecked()) return;
    // A grid of one empty cell has fewer than 2 rows, so GridContent reports Nothing until a new
    // query. This blocks printing or exporting a table built for another grouping.
    grid_.setRows(1);
    grid_.setCols(1);
    grid_.setCell(0, 0, QString());
    grouping_ = grouping;
    shown_.reset();
}

// Anything other than the first two radios counts as month and department, including the case
// where none is checked.
YearlyGrouping YearlyLedgerPanel::CheckedGrouping() const {
    if (byMonth_->isChecked()) return YearlyGrouping::ByMonth;
    if (byDepartment_->isChecked()) return YearlyGrouping::ByDepartment;
    return YearlyGrouping::ByMonthAndDepartment;
}

void YearlyLedgerPanel::OnYearlyLedgerQueryClicked() {
    // Set before loading, so the mark stays even when the load fails.
    StockReportMode = kYearlyReportMode;
    LoadYearlyLedger(CheckedGrouping());
}

// Reloads with the checked grouping. The mode mark is set only once ShowTable runs.
void YearlyLedgerPanel::OnLedgerYearSelected() { LoadYearlyLedger(CheckedGrouping()); }

void YearlyLedgerPanel::LoadYearlyLedger(YearlyGrouping grouping) {
    YearlyLedgerRequest request;
    request.grouping = grouping;
    request.year = years_->currentIndex() >= 0 ? years_->currentText().toInt() : 0;
    request.userName = CurrentUserName;
    request.rights = CurrentUserRights;
    // The :: prefix calls the free function of the same name; without it this member would call
    // itself.
    const YearlyLedgerTable table = ::LoadYearlyLedger(frame_.database(), request);
    // On failure the grid and the snapshot keep the previous table.
    if (!table.ok) {
        ShowMessage(table.message, table.title, table.flags, MessageParent());
        return;
    }
    ShowTable(table);
}

void YearlyLedgerPanel::ShowTable(const YearlyLedgerTable& table) {
    // Whatever started the query, the grid now holds a yearly layout, which the period
    // ledger's width saver must leave alone.
    StockReportMode = kYearlyReportMode;
    // The header count sets the column count; widths is indexed by the same count.
    const int columns = int(table.headers.size());
    grid_.setRows(1);
    grid_.setCols(columns);
    for (int c = 0; c < columns; ++c) {
        grid_.setCell(0, c, table.headers[c]);
        grid_.setColumnWidthPx(c, table.widths[c]);
    }
    grid_.fillRows(table.rows);
    for (int i = 0; i < table.amountColumns.size(); ++i)
        grid_.setColumnNumbers(table.amountColumns[i], table.amounts[i]);
    for (int j = 0; j < table.monthTotals.size(); ++j)
        grid_.setCellNumber(1 + j * table.departments, 5, table.monthTotals[j]);
    grid_.setAlignmentRect(0, 0, grid_.rows() - 1, columns - 1, Qt::AlignCenter);
    // Merges come after the alignment, so merged areas keep the centring.
    for (const QRect& cells : table.merges) grid_.mergeCells(cells.top(), cells.left(), cells.bottom(), cells.right());
    if (table.totalsRowHeight > 0) grid_.setRowHeightPx(grid_.rows() - 1, table.totalsRowHeight);
    caption_.setWholeText(table.caption);
    // The row count is taken after the rows are filled; GridContent needs it to match exactly.
    shown_ = Shown{table.grouping, table.year, table.headers, grid_.rows()};
    // Shown after the table, so whatever was read stays visible behind the message.
    ShowReadFailure(table.failure, MessageParent());
}

YearlyGridContent YearlyLedgerPanel::GridContent() const {
    // More columns than any yearly layout means the period ledger owns the grid.
    if (grid_.cols() > kYearlyLayoutColumns) return YearlyGridContent::PeriodLedger;
    if (!shown_ || grid_.rows() < 2 || grid_.rows() != shown_->rows || grid_.cols() != shown_->headers.size())
        return YearlyGridContent::Nothing;
    for (int c = 0; c < grid_.cols(); ++c)
        if (grid_.cell(0, c) != shown_->headers[c]) return YearlyGridContent::Nothing;
    return YearlyGridContent::YearlyTable;
}

void YearlyLedgerPanel::ShowCheck(const YearlyOutcome& check) {
    if (!check.message.isEmpty()) ShowMessage(check.message, check.title, check.flags, MessageParent());
}

// Messages sit over the frame's window when there is one, otherwise over this panel's window.
QWidget* YearlyLedgerPanel::MessageParent() { return frame_.frameWindow() ? frame_.frameWindow() : window(); }

void YearlyLedgerPanel::OnPrintYearlyLedgerClicked() {
    // When the check fails, ShowCheck shows its message if it has one, and nothing is printed.
    const YearlyOutcome check = CheckYearlyLedgerPrint(CurrentUserRights, CurrentUserName, GridContent());
    if (!check.ok) return ShowCheck(check);
    // Grouping comes from the snapshot, not from the radios, so the sheet is styled for the table
    // actually in the grid.
    BuildYearlyLedgerPrintSheet(PrintDataSource(), GridTexts(grid_), shown_->grouping, ReportTitlePrefix,
                                QDate::currentDate());
    PrintDataSourcePrinter().showPreview(MessageParent());
}

void YearlyLedgerPanel::OnExportYearlyLedgerClicked() {
    const YearlyOutcome check = CheckYearlyLedgerExport(CurrentUserRights, CurrentUserName, GridContent());
    if (!check.ok) return ShowCheck(check);
    // The workbook is named with the snapshot's year, the year of the table on display.
    RunWorkbookExport(YearlyLedgerWorkbook(GridTexts(grid_), shown_->grouping, shown_->year), MessageParent());
}
