#include "status/stock_report.h"

#include "data/capital_figures.h"
#include "data/date_text.h"
#include "data/number_text.h"
#include "status/stock_lists.h"
#include "ui/report_printer.h"
#include "ui/workbook_writer.h"

namespace {

constexpr int kCentred = 5;

// How each layout prints.
struct SheetLayout {
    QList<int> gridColumns;  // the grid's column printed in sheet column 1, 2, ...
    QList<double> widths;
    double titleHeight, titleFont;
    double conditionHeight, conditionFont;
    double rowHeight, headerFont, bodyFont;
    bool totalRow;
};

const SheetLayout kBatchSheet{{0, 1, 2, 3, 4, 5, 6, 11, 13, 7, 8, 9, 10},  // 批准文号 is not printed
                              {90, 160, 160, 160, 200, 160, 120, 150, 160, 110, 110, 110, 170},
                              55,
                              38,
                              40,
                              25,
                              50,
                              27,
                              25,
                              true};
const SheetLayout kReagentSheet{
    {0, 1, 2, 3, 4, 5, 6, 7}, {90, 160, 160, 160, 200, 160, 120, 150}, 40, 25, 35, 20, 35, 20, 15, false};

constexpr int kBatchColumns = 14;
constexpr int kReagentColumns = 8;

void WriteTotalRow(ReportGrid& sheet, int row, double total) {
    sheet.merge(row, 1, row, 2);
    sheet.merge(row, 3, row, 10);
    sheet.merge(row, 11, row, 13);
    sheet.setText(row, 1, QStringLiteral("金额（大写）："));
    sheet.setText(row, 3, QStringLiteral("人民币：") + FormatAmountInCapitals(total));
    sheet.setText(row, 11, QStringLiteral("￥") + NumberText(total));
    sheet.setRowHeight(row, 60);
    sheet.setFontSize(row, 1, row, 11, 30);
    sheet.setBold(row, 1, row, 11, true);
    sheet.setAlignment(row, 1, row, 11, kCentred);
}

}  // namespace

void BuildStockReportPrintSheet(ReportGrid& sheet, const QList<QStringList>& gridRows, const QString& mode,
                                const QString& condition, const QString& titlePrefix, const QDate& today) {
    const SheetLayout& layout = mode == kReagentListMode ? kReagentSheet : kBatchSheet;
    const int columns = int(layout.gridColumns.size());
    sheet.reset(2, columns);
    sheet.mergeRow(1);
    sheet.setRowHeight(1, layout.titleHeight);
    sheet.setText(1, 1, titlePrefix + QStringLiteral("试剂库存报表"));
    sheet.setFontSize(1, 1, 1, columns, layout.titleFont);
    sheet.setBold(1, 1, 1, columns, true);
    sheet.setAlignment(1, 1, 1, columns, kCentred);
    sheet.setRowHeight(2, layout.conditionHeight);
    sheet.mergeRow(2);
    for (int c = 0; c < columns; ++c) sheet.setColumnWidth(c + 1, layout.widths[c]);

    for (const QStringList& cells : gridRows) {
        const int row = sheet.appendRow();
        for (int c = 0; c < columns; ++c) sheet.setText(row, c + 1, cells.value(layout.gridColumns[c]));
    }
    if (layout.totalRow) sheet.appendRow();

    const int last = sheet.rowCount();
    sheet.setRowHeights(3, last, layout.rowHeight);
    sheet.setAlignment(3, 1, last, columns, kCentred);
    sheet.setFontSize(3, 1, 3, columns, layout.headerFont);
    sheet.setBold(3, 1, 3, columns, true);
    sheet.setFontSize(4, 1, last, columns, layout.bodyFont);
    sheet.setBackground(1, 1, last, columns, Qt::white);
    sheet.setLines(3, 1, last, columns, ReportLine::All);

    sheet.setText(2, 1,
                  QStringLiteral("打印时间：") + DateText(today) + QStringLiteral("       查询条件：") + condition);
    sheet.setAlignment(2, 1, 2, columns, kCentred);
    sheet.setFontSize(2, 1, 2, columns, layout.conditionFont);

    if (layout.totalRow) WriteTotalRow(sheet, last, StockReportTotal(gridRows.mid(1)));
    sheet.setHeadRowCount(3);
    PrepareReportPrint(sheet, 1);
}

bool WriteStockWorkbook(const QString& path, const QList<QStringList>& gridRows, const QString& mode,
                        const QString& condition) {
    const int columns = mode == kReagentListMode ? kReagentColumns : kBatchColumns;
    WorkbookWriter workbook(path);
    if (!workbook.addSheet(QStringLiteral("库存试剂报表〖") + condition + QStringLiteral("〗"))) return false;
    workbook.writeTitle(0, 0, columns - 1, QStringLiteral("库存试剂查询报表〖") + condition + QStringLiteral("〗"));
    workbook.writeTextRows(1, gridRows, columns);
    return workbook.close();
}
