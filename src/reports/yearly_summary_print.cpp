#include "reports/yearly_summary_print.h"

#include "data/date_text.h"
#include "ui/report_printer.h"
#include "ui/report_sheet.h"

namespace {

// What tells the two sheets apart.
struct SheetStyle {
    int columns;
    QString title;
    QList<double> widths;
    double headingHeight;
    double bodyHeight;
    double font;
};

const SheetStyle kSummarySheet{5, QStringLiteral("试剂总账报表"), {60, 150, 160, 160, 160}, 40, 35, 20};
const SheetStyle kDetailSheet{6, QStringLiteral("试剂总账明细报表"), {140, 150, 160, 160, 150, 160}, 50, 50, 22};

// Column 1 (the month) and column 6 (its total) merged over each month's block of
// department rows; without departments there are no blocks.
void MergeMonthBlocks(ReportGrid& sheet, int gridRows) {
    const int k = (gridRows - 2) / 12;
    if (k < 2) return;
    for (int j = 1; j <= 12; ++j) {
        const int top = k * (j - 1) + 4;
        sheet.merge(top, 1, top + k - 1, 1);
        sheet.merge(top, 6, top + k - 1, 6);
    }
}

int WorkbookColumns(YearlyGrouping grouping) { return grouping == YearlyGrouping::ByMonthAndDepartment ? 6 : 5; }

}  // namespace

void BuildYearlyLedgerPrintSheet(ReportGrid& sheet, const QList<QStringList>& gridRows, YearlyGrouping grouping,
                                 const QString& titlePrefix, const QDate& today) {
    const bool detail = grouping == YearlyGrouping::ByMonthAndDepartment;
    const SheetStyle& style = detail ? kDetailSheet : kSummarySheet;
    ReportSheet::Frame frame;
    frame.columns = style.columns;
    frame.title = titlePrefix + style.title;
    frame.titleHeight = 50;
    frame.secondRow = QStringLiteral("打印时间：") + DateText(today) + QStringLiteral("    查询条件：") +
                      YearlyGroupingName(grouping);
    frame.secondRowFont = 20;
    frame.widths = style.widths;
    ReportSheet::Start(sheet, frame);

    QList<int> columns;
    for (int c = 0; c < style.columns; ++c) columns.append(c);
    ReportSheet::AppendRows(sheet, gridRows, columns);

    ReportSheet::Body body;
    body.rowHeight = style.bodyHeight;
    body.headingFont = style.font;
    body.bodyFont = style.font;
    ReportSheet::FormatBody(sheet, body);
    sheet.setRowHeight(3, style.headingHeight);

    const int last = sheet.rowCount();
    if (last > 3) {
        if (detail) {
            MergeMonthBlocks(sheet, int(gridRows.size()));
            sheet.merge(last, 5, last, 6);
        }
        sheet.merge(last, 1, last, 2);
        sheet.setText(last, 1, QStringLiteral("合计金额:"));
        sheet.setRowHeight(last, 60);
        sheet.setBold(last, 1, last, style.columns, true);
    }
    ReportSheet::Finish(sheet, 3, ReportSheet::kPortrait);
}

WorkbookExport YearlyLedgerWorkbook(const QList<QStringList>& gridRows, YearlyGrouping grouping, int year) {
    const QString name = QStringLiteral("试剂总账查询报表〖") + QString::number(year) + QStringLiteral("〗");
    const QString groupingName = YearlyGroupingName(grouping);
    WorkbookExport job;
    job.defaultFileName = QStringLiteral("试剂总账查询报表");
    job.sheetName = name + QStringLiteral(" 时间:") + groupingName;
    job.titleText = name + QStringLiteral(" 查询条件:") + groupingName;
    job.columns = WorkbookColumns(grouping);
    job.titleColumns = job.columns;
    job.rows = gridRows;
    // The grid shows the month layouts' totals caption in the merged first two cells of its
    // totals row. The workbook merges nothing there: the caption stands in column B, beside
    // the empty 序号 or month cell, as the grid's text column of that row.
    if (grouping != YearlyGrouping::ByDepartment && job.rows.size() > 1) {
        QStringList& totals = job.rows.last();
        if (totals.size() > 1 && totals[1].isEmpty()) totals.swapItemsAt(0, 1);
    }
    job.successMessage = job.sheetName + QStringLiteral("导出成功!");
    return job;
}
