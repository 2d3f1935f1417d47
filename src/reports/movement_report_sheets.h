#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include "reports/movement_query.h"
#include "reports/reagent_ledger.h"
#include "ui/workbook_export.h"

class ReportGrid;

// The printed sheets and workbooks of the movement query and the reagent ledger, made from
// the texts their grids show and what the grid was filled for.

// What filled the movement query's grid, kept with it: the request (kind, period, filters,
// the day it was run), and the title prefix and print day of the sheet.
struct MovementReportBasis {
    MovementQueryRequest request;
    QString titlePrefix;
    QDate printDay;
};

// The movement query sheet: title with the period, print day and filters, the grid's rows
// (title row first) in twelve columns, and the total of the line amounts in capitals and
// in figures. A4 landscape, three head rows.
void BuildMovementQueryPrintSheet(ReportGrid& sheet, const QList<QStringList>& gridRows, double total,
                                  const MovementReportBasis& basis);

// The movement query workbook: the title with the period over columns A to R, the grid's
// 18 columns (title row first) from row 2.
WorkbookExport MovementQueryWorkbook(const QList<QStringList>& gridRows, const MovementReportBasis& basis);

// What the reagent ledger on display was loaded for, kept with it.
struct LedgerSheetBasis {
    QString reagentText;  // as the tree named the reagent
    LedgerReagentInfo info;
    bool forPeriod = false;  // a year, quarter or month: its first row carries the history
    QString userName;
    QDate printDay;
};

// The reagent ledger sheet: title, the reagent's data, two heading rows written by the
// sheet, then `ledgerRows` (the grid's rows below its two title rows: the carried row of a
// period, the movements, the totals row) and the footer naming who printed when. A4
// landscape, four head rows.
void BuildReagentLedgerPrintSheet(ReportGrid& sheet, const QList<QStringList>& ledgerRows,
                                  const LedgerSheetBasis& basis);

// The reagent ledger workbook: the grid's rows (both title rows first) without the operator
// column, the title over columns A to R.
WorkbookExport ReagentLedgerWorkbook(const QList<QStringList>& gridRows, const QString& reagentText);
