/*
 * Turns the stock query grid into a print sheet and a workbook job. The print layout is chosen by
 * mode: the reagent layout for kReagentListMode, and the batch layout for every other mode. Each
 * layout states which grid column fills each sheet column, their print widths, the title and
 * condition row sizes, the body format and whether a total row follows.
 */
#include "status/stock_report.h"

#include "data/date_text.h"
#include "data/number_text.h"
#include "status/stock_lists.h"
#include "ui/report_sheet.h"

namespace {

// How each layout prints.
struct SheetLayout {
    // Sheet column n prints grid column gridColumns[n-1]; widths has one entry per sheet column,
    // 13 for the batch layout and 8 for the reagent layout.
    QList<int> gridColumns;  // the grid's column printed in sheet column 1, 2, ...
    QList<double> widths;
    double titleHeight, titleFont;
    double conditionHeight, conditionFont;
    ReportSheet::Body body;
    bool totalRow;
};

// Of the 14 grid columns, 12 is dropped, and 11 and 13 print right after column 6.
const SheetLayout kBatchSheet{{0, 1, 2, 3, 4, 5, 6, 11, 13, 7, 8, 9, 10},  // 批准文号 is not printed
                              {90, 160, 160, 160, 200, 160, 120, 150, 160, 110, 110, 110, 170},
                              55,
                              38,
                              40,
                              25,
                              {3, 50, 27, true, 25, true},
                              true};
const SheetLayout kReagentSheet{{0, 1, 2, 3, 4, 5, 6, 7},
                                {90, 160, 160, 160, 200, 160, 120, 150},
                                40,
                                25,
                                35,
                                20,
                                {3, 35, 20, true, 15, true},
                                false};

// The grid's column counts for the two layouts; the workbook takes every column, while the print
// takes only the mapped ones.
constexpr int kBatchColumns = 14;
constexpr int kReagentColumns = 8;

}  // namespace

void BuildStockReportPrintSheet(ReportGrid& sheet, const QList<QStringList>& gridRows, const QList<double>& amounts,
                                const QString& mode, const QString& condition, const QString& titlePrefix,
                                const QDate& today) {
    const SheetLayout& layout = mode == kReagentListMode ? kReagentSheet : kBatchSheet;
    ReportSheet::Frame frame;
    // The sheet is as wide as the mapping: 13 columns for batches, 8 for reagents.
    frame.columns = int(layout.gridColumns.size());
    frame.title = titlePrefix + QStringLiteral("试剂库存报表");
    frame.titleHeight = layout.titleHeight;
    frame.titleFont = layout.titleFont;
    frame.secondRow = QStringLiteral("打印时间：") + DateText(today) + QStringLiteral("       查询条件：") + condition;
    frame.secondRowHeight = layout.conditionHeight;
    frame.secondRowFont = layout.conditionFont;
    frame.widths = layout.widths;
    ReportSheet::Start(sheet, frame);
    ReportSheet::AppendRows(sheet, gridRows, layout.gridColumns);
    ReportSheet::FormatBody(sheet, layout.body);
    // Only the batch layout has a total. SumAsShown adds the amounts as the grid shows them, so
    // the printed total matches the column.
    if (layout.totalRow)
        ReportSheet::AppendAmountTotalRow(sheet, SumAsShown(amounts), {1, 2, 3, 10, 11, 13},
                                          ReportSheet::TotalFigures::Plain);
    ReportSheet::Finish(sheet, 3, ReportSheet::kLandscape);
}

WorkbookExport StockReportWorkbook(const QList<QStringList>& gridRows, const QString& mode, const QString& condition) {
    WorkbookExport job;
    job.defaultFileName = QStringLiteral("库存试剂报表");
    job.sheetName = QStringLiteral("库存试剂报表〖") + condition + QStringLiteral("〗");
    job.titleText = QStringLiteral("库存试剂查询报表〖") + condition + QStringLiteral("〗");
    job.columns = mode == kReagentListMode ? kReagentColumns : kBatchColumns;
    // titleColumns equals columns, so the merged title spans every exported column.
    job.titleColumns = job.columns;
    job.rows = gridRows;
    job.successMessage = job.titleText + QStringLiteral("导出成功!");
    return job;
}
