/*
 * Turns the texts already shown in the movement query grid and the reagent ledger grid into
 * printed sheets, built on a ReportGrid through ReportSheet, and into WorkbookExport jobs for a
 * workbook writer to run. Each print builder follows one order: fill a Frame (title, second row,
 * widths), call Start, append and format the body rows, and call Finish with the number of head
 * rows. The workbook builders only describe the job, so the movement workbook can carry every grid
 * column while the printed sheet picks twelve.
 */
#include "reports/movement_report_sheets.h"

#include "data/date_text.h"
#include "ui/report_printer.h"
#include "ui/report_sheet.h"

namespace {

// The movement query sheet's columns: the grid column each shows, and its width.
const QList<int> kQueryColumns{0, 1, 2, 3, 4, 5, 13, 14, 6, 7, 8, 9};
// Read pairwise with kQueryColumns, so both lists must keep the same length and order; for
// example, the seventh sheet column shows grid column 13 and is 180 wide.
const QList<double> kQueryWidths{90, 190, 180, 170, 170, 150, 180, 230, 110, 110, 120, 140};

constexpr int kLedgerSheetColumns = 19;
// One width for each of the kLedgerSheetColumns columns, in sheet order.
const QList<double> kLedgerWidths{60, 170, 70, 190, 170, 120, 80, 80, 80, 80, 80, 80, 80, 80, 80, 80, 80, 80, 100};

QString PeriodInBrackets(const MovementReportBasis& basis) {
    return QStringLiteral("〖") + MovementReportPeriod(basis.request) + QStringLiteral("〗");
}

QString QueryReportName(const MovementReportBasis& basis) {
    return MovementReportName(basis.titlePrefix, basis.request.kind);
}

// Rows 3 and 4: the single headings span both rows, the groups head three columns each.
void WriteLedgerHeadings(ReportGrid& sheet) {
    // Sheet columns here count from 1, so column 1 holds grid column 0.
    const std::pair<int, const char*> singles[] = {{1, "序号"},     {2, "登记时间"}, {3, "类型"},   {4, "操作单号"},
                                                   {5, "试剂名称"}, {6, "供应商"},   {19, "经办人"}};
    for (const auto& [column, text] : singles) {
        sheet.merge(3, column, 4, column);
        sheet.setText(3, column, QString::fromUtf8(text));
    }
    const char* groups[] = {"入库信息", "出库信息", "报损信息", "库存信息"};
    const char* figures[] = {"数量", "单价", "金额"};
    // The four groups start at columns 7, 10, 13 and 16, so g = 1 merges columns 10 to 12 in row
    // 3. Together with the single headings this covers every column from 1 to 19 once.
    for (int g = 0; g < 4; ++g) {
        const int first = 7 + 3 * g;
        sheet.merge(3, first, 3, first + 2);
        sheet.setText(3, first, QString::fromUtf8(groups[g]));
        for (int f = 0; f < 3; ++f) sheet.setText(4, first + f, QString::fromUtf8(figures[f]));
    }
}

}  // namespace

void BuildMovementQueryPrintSheet(ReportGrid& sheet, const QList<QStringList>& gridRows, double total,
                                  const MovementReportBasis& basis) {
    ReportSheet::Frame frame;
    // Twelve, one for each grid column the sheet picks.
    frame.columns = int(kQueryColumns.size());
    frame.title = QueryReportName(basis) + PeriodInBrackets(basis);
    ReportSheet::YieldingText conditions;
    // Labels and unchosen values are printed whole; only the values of chosen filters may give
    // way, each with its own rank, when the row is too narrow.
    conditions.add(QStringLiteral("打印时间：") + DateText(basis.printDay) + QStringLiteral("    查询条件:"));
    for (const MovementFilterPiece& piece : MovementReportFilterPieces(basis.request)) {
        conditions.add(piece.label);
        if (piece.chosen)
            conditions.addYielding(piece.value, piece.yieldRank);
        else
            conditions.add(piece.value);
    }
    frame.setSecondRow(conditions);
    frame.widths = kQueryWidths;
    ReportSheet::Start(sheet, frame);
    // Copies the grid's rows, its title row included, taking only the kQueryColumns columns in
    // that order.
    ReportSheet::AppendRows(sheet, gridRows, kQueryColumns);
    ReportSheet::FormatBody(sheet, {});
    ReportSheet::AppendAmountTotalRow(sheet, total, {1, 2, 3, 9, 10, 12});
    // Three head rows: the title, the conditions row and the grid's title row, which is the first
    // of gridRows.
    ReportSheet::Finish(sheet, 3, ReportSheet::kLandscape);
}

// Unlike the printed sheet, the workbook keeps all kMovementColumns columns. The default file name
// leaves the period out, while the sheet name, title and success message include it.
WorkbookExport MovementQueryWorkbook(const QList<QStringList>& gridRows, const MovementReportBasis& basis) {
    const QString name = QueryReportName(basis);
    const QString period = PeriodInBrackets(basis);
    WorkbookExport job;
    job.defaultFileName = name;
    job.sheetName = name + period;
    job.titleText = name + QStringLiteral("—查询时段") + period;
    job.titleColumns = kMovementColumns;
    job.rows = gridRows;
    job.columns = kMovementColumns;
    job.successMessage = name + period + QStringLiteral("试剂查询报表导出成功!");
    return job;
}

void BuildReagentLedgerPrintSheet(ReportGrid& sheet, const QList<QStringList>& ledgerRows,
                                  const LedgerSheetBasis& basis) {
    const LedgerReagentInfo& info = basis.info;
    ReportSheet::Frame frame;
    frame.columns = kLedgerSheetColumns;
    frame.setTitle(ReportSheet::YieldingText()
                       .add(QStringLiteral("〖"))
                       .addYielding(basis.reagentText)
                       .add(QStringLiteral("〗台账")));
    frame.titleHeight = 50;
    // The name gives way before what follows it, which is printed whole where it can be.
    frame.setSecondRow(ReportSheet::YieldingText()
                           .add(QStringLiteral("        试剂名称:"))
                           .addYielding(info.name)
                           .add(QStringLiteral("       规格:") + info.packageSize + QStringLiteral("     单位:") +
                                info.unit + QStringLiteral("   生产厂家:") + info.maker));
    frame.secondRowFont = 20;
    frame.secondRowAlignment = ReportSheet::kLeft;
    frame.secondRowBold = true;
    frame.widths = kLedgerWidths;
    ReportSheet::Start(sheet, frame);
    // Start leaves the title and reagent rows; rows 3 and 4 must exist before WriteLedgerHeadings
    // merges and writes into them.
    sheet.setRowCount(4);
    WriteLedgerHeadings(sheet);

    QList<int> everyColumn;
    // Copies every ledger column in its own order, the operator column included.
    for (int c = 0; c < kLedgerSheetColumns; ++c) everyColumn.append(c);
    // Rows count from 1, so after the four head rows the first body row is 5.
    const int firstBody = sheet.rowCount() + 1;
    ReportSheet::AppendRows(sheet, ledgerRows, everyColumn);
    const int lastBody = sheet.rowCount();
    // The carried row's text and the totals row's text span the columns they name nothing in.
    if (basis.forPeriod && lastBody > firstBody) sheet.merge(firstBody, 2, firstBody, 6);
    if (lastBody >= firstBody) {
        sheet.merge(lastBody, 1, lastBody, 6);
        // The totals text is in grid column 1 (sheet column 2), but the merge starts at column 1,
        // so the text is copied to the merged cell's first column.
        sheet.setText(lastBody, 1, ledgerRows.last().value(1));
    }
    ReportSheet::FormatBody(sheet, {3, 50, 20, false, 20, false});

    // The footer is appended after FormatBody and gets its own left alignment, size 20 and bold
    // across all 19 columns, as the reagent row does.
    const int footer = sheet.appendRow();
    sheet.mergeRow(footer);
    sheet.setText(footer, 1,
                  QStringLiteral("        打印人员:") + basis.userName + QStringLiteral("              打印时间:") +
                      DateText(basis.printDay));
    sheet.setAlignment(footer, 1, footer, kLedgerSheetColumns, ReportSheet::kLeft);
    sheet.setFontSize(footer, 1, footer, kLedgerSheetColumns, 20);
    sheet.setBold(footer, 1, footer, kLedgerSheetColumns, true);
    // Four head rows: the title, the reagent row and the two heading rows.
    ReportSheet::Finish(sheet, 4, ReportSheet::kLandscape);
}

WorkbookExport ReagentLedgerWorkbook(const QList<QStringList>& gridRows, const QString& reagentText) {
    WorkbookExport job;
    job.defaultFileName = QStringLiteral("试剂台账报表");
    job.sheetName = LedgerWorkbookTitle(reagentText);
    job.titleText = job.sheetName;
    // The operator column stays out of the workbook.
    job.columns = kLedgerColumns - 1;
    job.titleColumns = job.columns;
    job.rows = gridRows;
    job.successMessage = job.sheetName + QStringLiteral("导出成功!");
    return job;
}
