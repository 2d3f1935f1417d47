#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include "reports/yearly_summary.h"
#include "ui/workbook_export.h"

class ReportGrid;

// The printed sheet and the workbook of a yearly summary, drawn from the grid's texts
// (`gridRows`: the column titles first, the totals row last) as the grid shows them; they
// compute nothing.

// The summary sheet (by month, by department) or the detail sheet (by month and
// department, its month blocks merged), portrait, the title rows and the column titles on
// every page.
void BuildYearlyLedgerPrintSheet(ReportGrid& sheet, const QList<QStringList>& gridRows, YearlyGrouping grouping,
                                 const QString& titlePrefix, const QDate& today);

// The workbook of the summary of `year`: the grouping's columns, the title naming the year
// and the grouping over them.
WorkbookExport YearlyLedgerWorkbook(const QList<QStringList>& gridRows, YearlyGrouping grouping, int year);
