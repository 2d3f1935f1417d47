#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include "ui/workbook_export.h"

class ReportGrid;

// The stock report drawn from the stock query's grid: a print sheet and a workbook. Both
// copy the grid's texts (`gridRows`: the title row first, then the data rows) in the
// layout `mode` names (the batch list or the reagent list) and describe the list by its
// condition.

// Lays the report out on `sheet` (title, print date and condition, the grid's rows and,
// for the batch list, the total in figures and in Chinese capitals) and sets its print
// layout: A4 landscape fitted to the width, three head rows on every page. `amounts` are
// the data rows' 金额 as the grid keeps them; the total sums them as shown.
void BuildStockReportPrintSheet(ReportGrid& sheet, const QList<QStringList>& gridRows, const QList<double>& amounts,
                                const QString& mode, const QString& condition, const QString& titlePrefix,
                                const QDate& today);

// The report's workbook: one worksheet named after the condition, the title merged over
// the layout's columns in row 1, the grid from row 2.
WorkbookExport StockReportWorkbook(const QList<QStringList>& gridRows, const QString& mode, const QString& condition);
