/*
 * Lays sheet content out on the application's single report grid and drives the print and export
 * buttons of the document pages. Source lazily makes one PrintSource under qApp holding the grid
 * and its printer, and PrintDataSource and PrintDataSourcePrinter hand these out. BuildSlipSheet
 * resets the grid before each sheet. Each button handler runs the checks from slip_sheet_content
 * and reports a refusal in a message box. Otherwise a print builds the sheet from GridTexts, opens
 * the preview and logs the print, and an export hands the grid texts to a workbook export.
 */
#include "stockout/slip_sheets.h"

#include <QApplication>
#include <QPointer>
#include <QStringList>

#include "app/globals.h"
#include "app/main_frame.h"
#include "platform/data_grid.h"
#include "platform/message_box.h"
#include "stockout/movement_slip_view.h"
#include "ui/report_printer.h"
#include "ui/workbook_export.h"

namespace {

// The report grid and its printer, which must not outlive it, as one object owned by the
// application.
class PrintSource : public QObject {
public:
    // Members are constructed in declaration order, so grid exists before printer is handed it;
    // printer must stay declared after grid.
    explicit PrintSource(QObject* parent) : QObject(parent), printer(grid, this) {}
    ReportGrid grid;
    ReportPrinter printer;
};

PrintSource& Source() {
    // A QPointer becomes null if the object is deleted, so the next call makes a new source
    // instead of returning a dead one.
    static QPointer<PrintSource> source;
    if (!source) source = new PrintSource(qApp);
    return *source;
}

constexpr int kLabelAlignment = 6, kValueAlignment = 4, kCentred = 5;

// Row 1 is merged across the sheet, and the font, bold and alignment are applied over every column
// of that row.
void PutTitle(ReportGrid& grid, const QString& title, int columns) {
    grid.mergeRow(1);
    grid.setRowHeight(1, 80);
    grid.setText(1, 1, title);
    grid.setFontSize(1, 1, 1, columns, 40);
    grid.setBold(1, 1, 1, columns, true);
    grid.setAlignment(1, 1, 1, columns, kCentred);
}

// Height, font and bold cover the whole row. A cell is merged only when it spans more than one
// column, while alignment always covers first..last.
void PutCondition(ReportGrid& grid, int row, const QList<SheetConditionCell>& cells, int columns) {
    grid.setRowHeight(row, 50);
    grid.setFontSize(row, 1, row, columns, 30);
    grid.setBold(row, 1, row, columns, true);
    for (const SheetConditionCell& cell : cells) {
        if (cell.last > cell.first) grid.merge(row, cell.first, row, cell.last);
        grid.setText(row, cell.first, cell.text);
        grid.setAlignment(row, cell.first, row, cell.last, cell.label ? kLabelAlignment : kValueAlignment);
    }
}

constexpr double kRowHeight = 50, kLineFontSize = 22;

void Report(const SlipPrintCheck& check, QWidget* parent) {
    ShowMessage(check.message, check.title, check.flags, parent);
}

// The sheet is built before the preview opens, so the preview shows it; the log row follows
// showPreview.
void ShowSheet(Database& db, MovementKind kind, const SlipSheetContent& sheet, QWidget* parent) {
    BuildSlipSheet(PrintDataSource(), sheet);
    PrintDataSourcePrinter().showPreview(parent);
    WriteSlipPrintLog(db, kind);  // the print's row, whether or not the user then prints
}

}  // namespace

ReportGrid& PrintDataSource() { return Source().grid; }

ReportPrinter& PrintDataSourcePrinter() { return Source().printer; }

// Title is row 1, condition rows follow from row 2, then the column-title row at headerRow, the
// data rows, and the footer at lastRow + 1. Example: two condition rows and a table of one title
// row plus three data rows give headerRow 4, lastRow 7, footer 8, and a grid of 8 rows.
void BuildSlipSheet(ReportGrid& grid, const SlipSheetContent& sheet) {
    const int columns = int(sheet.columnWidths.size());
    const int conditionRows = int(sheet.conditionRows.size());
    const int headerRow = conditionRows + 2;
    const int lastRow = headerRow + int(sheet.table.size()) - 1;
    grid.reset(lastRow + 1, columns);

    PutTitle(grid, sheet.title, columns);
    for (int i = 0; i < conditionRows; ++i) PutCondition(grid, 2 + i, sheet.conditionRows[i], columns);
    for (int c = 1; c <= columns; ++c) grid.setColumnWidth(c, sheet.columnWidths[c - 1]);

    for (int i = 0; i < sheet.table.size(); ++i) {
        const QStringList& cells = sheet.table[i];
        // A row shorter than the column count gets empty text in its missing cells.
        for (int c = 1; c <= columns; ++c) grid.setText(headerRow + i, c, cells.value(c - 1));
    }
    // An empty table makes lastRow equal headerRow − 1, which skips all table styling.
    if (lastRow >= headerRow) {
        grid.setRowHeights(headerRow, lastRow, kRowHeight);
        grid.setAlignment(headerRow, 1, lastRow, columns, kCentred);
        grid.setFontSize(headerRow, 1, headerRow, columns, 25);
        grid.setBold(headerRow, 1, headerRow, columns, true);
        // The smaller font goes only to data rows, and only when there are any below the column
        // titles.
        if (lastRow > headerRow) grid.setFontSize(headerRow + 1, 1, lastRow, columns, kLineFontSize);
        // A long reagent name wraps within its column; its line takes the height of its lines.
        grid.fitRowHeights(headerRow + 1, lastRow);
        grid.setLines(headerRow, 1, lastRow, columns, ReportLine::All);
    }
    // The white background covers the title through the table but not the footer row.
    grid.setBackground(1, 1, lastRow, columns, Qt::white);

    const int footer = lastRow + 1;
    // The footer is merged over every column but the last one.
    grid.merge(footer, 1, footer, columns - 1);
    grid.setText(footer, 1, sheet.footer);
    grid.setAlignment(footer, 1, footer, columns, kCentred);
    grid.setFontSize(footer, 1, footer, columns, 27);
    grid.setBold(footer, 1, footer, columns, true);

    // headerRow counts the title, condition and column-title rows, which are the rows that repeat
    // on each page.
    grid.setHeadRowCount(headerRow);
    PrepareReportPrint(grid, 1);
}

// Row 0 of the data grid is its title row, so the result puts the column titles first, as the
// sheet builders expect.
QList<QStringList> GridTexts(const DataGrid& grid) {
    QList<QStringList> rows;
    rows.reserve(grid.rows());
    for (int r = 0; r < grid.rows(); ++r) rows.append(grid.rowCells(r));
    return rows;
}

// The row count passed to the check includes the grid's title row. The condition comes from the
// view, so it reflects its boxes or its history tree.
void PrintMovementSlip(MainFrame& frame, MovementSlipView& view, QWidget* parent) {
    const SlipPrintCheck check = CheckSlipPrint(view.kind(), CurrentUserRights, CurrentUserName, view.grid()->rows());
    if (!check.ok) {
        Report(check, parent);
        return;
    }
    const SheetContext context{ReportTitlePrefix, CurrentUserName, QDate::currentDate()};
    ShowSheet(frame.database(), view.kind(),
              MovementSlipSheet(view.kind(), GridTexts(*view.grid()), view.sheetCondition(), context), parent);
}

// The sheet name and title come from the trimmed caption. The column count stops before the hidden
// key columns, so the keys never reach the workbook.
void ExportSlipGrid(MovementKind kind, const DataGrid& grid, const QString& caption, QWidget* parent) {
    const SlipPrintCheck check = CheckSlipExport(kind, CurrentUserRights, CurrentUserName, grid.rows());
    if (!check.ok) {
        Report(check, parent);
        return;
    }
    WorkbookExport job;
    job.defaultFileName = SlipWorkbookName(kind);
    job.sheetName = caption.trimmed();
    job.titleText = job.sheetName;
    job.columns = SlipExportColumns(kind);
    job.titleColumns = job.columns;
    job.rows = GridTexts(grid);
    job.successMessage = job.sheetName + QStringLiteral("导出成功!");
    RunWorkbookExport(job, parent);
}

// The stock-in sheet takes its conditions from the grid rows, so only the grid is needed.
void PrintStockInSlip(Database& db, const DataGrid& grid, QWidget* parent) {
    const SlipPrintCheck check = CheckSlipPrint(MovementKind::StockIn, CurrentUserRights, CurrentUserName, grid.rows());
    if (!check.ok) {
        Report(check, parent);
        return;
    }
    const SheetContext context{ReportTitlePrefix, CurrentUserName, QDate::currentDate()};
    ShowSheet(db, MovementKind::StockIn, StockInSlipSheet(GridTexts(grid), context), parent);
}
