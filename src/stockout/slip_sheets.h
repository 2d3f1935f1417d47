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
// The 导出Excel button beside the view's grid: tells the user that no export is offered.
void ExportMovementSlip(MainFrame& frame, MovementSlipView& view, QWidget* parent);

// The stock-in page's print button, for its document grid.
void PrintStockInSlip(Database& db, const DataGrid& grid, QWidget* parent);
