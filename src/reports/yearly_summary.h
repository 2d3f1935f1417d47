#pragma once

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

#include "platform/query_rows.h"

class Database;

// The yearly summaries of the general ledger: how much money left the store through
// stock-outs and write-offs in one calendar year, by month, by receiving department, or by
// month and department. Each amount adds its lines' amounts (quantity times unit price) as
// they are shown, so that a cell agrees with the movement query of the same lines; every
// total adds the amounts as the table shows them, so that each column foots.

enum class YearlyGrouping { ByMonth, ByDepartment, ByMonthAndDepartment };

// "按月汇总", "按部门汇总" or "按月份及部门明细汇总": the grouping as the sheets and the
// workbook name it.
QString YearlyGroupingName(YearlyGrouping grouping);

// Whether a step may go on; otherwise the message to show.
struct YearlyOutcome {
    bool ok = false;
    QString message;
    int flags = 64;
    QString title;
};

// One table as the grid shows it. `rows` are the data rows and the totals row below the
// column titles, one text per column; `amounts[c]` holds the figure behind every row's
// text of amount column `amountColumns[c]`, and `monthTotals` the figure behind the
// month total that stands on the first row of each month block (month-and-department only).
struct YearlyLedgerTable : YearlyOutcome {
    YearlyGrouping grouping = YearlyGrouping::ByMonth;
    int year = 0;
    QStringList headers;
    QList<int> widths;
    QList<QStringList> rows;
    QList<int> amountColumns;
    QList<QList<double>> amounts;
    QList<double> monthTotals;
    int departments = 0;  // the rows of one month block
    // Cells shown merged, in grid numbering (x the column, y the row; data rows from 1), and the
    // totals row's height where the layout gives it one (0: the grid's own).
    QList<QRect> merges;
    int totalsRowHeight = 0;
    QString caption;
    QString failure;  // a read that failed: no row, and why
};

// What a yearly query is asked for, and by whom.
struct YearlyLedgerRequest {
    YearlyGrouping grouping = YearlyGrouping::ByMonth;
    int year = 0;  // 0: no year chosen
    QString userName;
    QString rights;
};

// The years with any movement, newest first.
RowsRead<int> YearlyLedgerYears(Database& db);

// The receiving departments of every stock-out and write-off ever booked, in text order;
// a missing department (NULL or empty) is one entry, the empty text.
RowsRead<QString> YearlyLedgerDepartments(Database& db);

// Loads the table of the requested grouping. Refuses without the general-ledger query
// right (19) and without a year; no department at all leaves only the totals row in the
// department layouts. Sums that cannot be read leave the layout without a row or a caption,
// with the failure.
YearlyLedgerTable LoadYearlyLedger(Database& db, const YearlyLedgerRequest& request);

// What the grid the yearly summaries share with the period ledger holds.
enum class YearlyGridContent {
    YearlyTable,   // a yearly table with its data
    PeriodLedger,  // the period ledger's layout
    Nothing,       // no table: emptied by a grouping click, or a read that failed
};

// The checks before a print or an export of the grid: the general-ledger print and export
// right (27), then a yearly table on display. The period ledger's layout is not this button's
// list, nor an empty one: the print stops without a message (empty), the export says what the
// grid holds (kPeriodLedgerShownText).
YearlyOutcome CheckYearlyLedgerPrint(const QString& rights, const QString& userName, YearlyGridContent shown);
YearlyOutcome CheckYearlyLedgerExport(const QString& rights, const QString& userName, YearlyGridContent shown);
