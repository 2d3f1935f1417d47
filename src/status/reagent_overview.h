#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include "platform/query_rows.h"
#include "status/stock_lists.h"

class Database;

// The figures of the reagent overview: the stock-in, stock-out and write-off amounts of
// five periods, the stock value in five states, the catalogue's reagent counts and the
// five stock warnings, each computed for a given day and near-expiry window, and the
// per-group split of every figure but the warnings.

// The twenty-three figures that split by reagent group, in the window's order.
enum class OverviewFigure {
    StockInAll,
    StockInYear,
    StockInQuarter,
    StockInMonth,
    StockInToday,
    StockOutAll,
    StockOutYear,
    StockOutQuarter,
    StockOutMonth,
    StockOutToday,
    WriteOffAll,
    WriteOffYear,
    WriteOffQuarter,
    WriteOffMonth,
    WriteOffToday,
    StockAll,
    StockExpired,
    StockNearExpiry,
    StockAboveUpper,
    StockBelowLower,
    KindsAll,
    KindsInUse,
    KindsStopped,
};
inline constexpr int kOverviewFigureCount = 23;

// The object name of the label that shows a figure ("标签_所有入库" ...).
QString OverviewFigureLabel(OverviewFigure figure);

// The day and the near-expiry window the figures are taken for.
struct OverviewDay {
    QDate today;
    int reminderDays = 0;
};

// The first and last day of the quarter that holds `day`.
struct QuarterDays {
    QDate first;
    QDate last;
};
QuarterDays QuarterOf(const QDate& day);

// The statement a figure runs; what OverviewFigureText reads, for timing it bare.
StockSql OverviewFigureStatement(OverviewFigure figure, const OverviewDay& day);

// A figure's text: an amount as the shortest text of at most 13 significant digits, a
// count in digits; empty when there is nothing to add up (no movement, no stock).
ValueRead<QString> OverviewFigureText(Database& db, OverviewFigure figure, const OverviewDay& day);

// The warning counts: expired and near-expiry batches (the rows of 库存表 that the expired
// and near-expiry values add up), reagents below and above their limits and in-use reagents
// without stock (the counts of the alert window's lists).
struct OverviewWarnings {
    int expired = 0;
    int nearExpiry = 0;
    int aboveUpper = 0;
    int belowLower = 0;
    int zeroStock = 0;
    QString failure;  // a count could not be read: none is given
};
OverviewWarnings CountOverviewWarnings(Database& db, const OverviewDay& day);

// Every figure at once, in the order of OverviewFigure.
// A figure that cannot be read leaves every text empty and every count 0, with the failure.
struct OverviewFigures {
    QList<QString> texts;
    OverviewWarnings warnings;
    QString failure;
};
OverviewFigures ComputeOverviewFigures(Database& db, const OverviewDay& day);

// The balloon of a figure: its header, one numbered line per reagent group ("1、生化试剂:
// 1234.5元"), and the closing rule. Movements and batches whose reagent is missing from
// the catalogue count in the figure but in no line. A split that cannot be read gives the
// failure of the read in the balloon's place.
QString OverviewBalloonText(Database& db, OverviewFigure figure, const OverviewDay& day);
