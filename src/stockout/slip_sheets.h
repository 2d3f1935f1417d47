#pragma once

#include <QList>
#include <QStringList>

#include "stockout/slip_sheet_content.h"

class Database;
class DataGrid;
class MainFrame;
class MovementSlipView;
class QWidget;
class ReportGrid;
class ReportPrinter;

// The main window's print data source: the report grid every printed sheet is built in,
// and its printer with the one print preview window. Made on first use; it lives as long
// as the application, and the next sheet of any report replaces what it holds.
ReportGrid& PrintDataSource();
ReportPrinter& PrintDataSourcePrinter();

// Lays a sheet out on a report grid: title row, condition rows, the table with its column
// titles, the footer; the rows above the table repeat on every page; landscape A4 fitted to
// the paper width with the page number at the bottom right.
void BuildSlipSheet(ReportGrid& grid, const SlipSheetContent& sheet);

// The texts of a data grid, its title row first.
QList<QStringList> GridTexts(const DataGrid& grid);

// The print button of the stock-out and write-off pages: the checks, the sheet of the
// view's grid, the preview, and the usage-log row once the preview is open.
void PrintMovementSlip(MainFrame& frame, MovementSlipView& view, QWidget* parent);
// The 导出Excel of a document grid of the kind: the checks of its print's right and of a
// data row, then a workbook of the lines (title row first, the hidden key columns left out)
// titled and named after the page's document caption.
void ExportSlipGrid(MovementKind kind, const DataGrid& grid, const QString& caption, QWidget* parent);

// The stock-in page's print button, for its document grid.
void PrintStockInSlip(Database& db, const DataGrid& grid, QWidget* parent);
