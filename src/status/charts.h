#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "status/stock_lists.h"

class Database;

// What the chart view draws: the money value of movements per month (bar and curve
// charts), their split for a year or a month (pie of movements), and the value of the
// current stock split four ways (stock pies). Each function reads only and returns the
// figures ready to draw; missing sums count as 0.

// The movement kind a chart item stands for: 0 stock-in ("1"), 1 stock-out ("2"),
// 2 write-off ("3").
QString ChartMovementFlag(int item);
QString ChartMovementText(int item);  // "试剂入库", "试剂出库", "试剂报损"

// A run of months the bar and curve charts cover: the items of 组合框_柱状图查询月份.
struct ChartPeriod {
    QString text;    // "第一季度" ... "全年"
    int offset = 0;  // months before the first one
    int months = 0;
};
const QList<ChartPeriod>& ChartPeriods();

// The splits a bar chart or pie of movements offers for an item: 0 "按供应商";
// 1 "按领取部门", "按领取人员"; 2 "按报损部门", "按报损人员", "按报损原因".
QStringList ChartSplits(int item);

// The years in which stock-ins were booked, oldest first.
RowsRead<int> ChartYears(Database& db);

// The axis maximum of the bar and curve charts: the largest value's whole part, its first
// digit raised by one and the other digits zero (3456.7 gives 4000, 7 gives 8). Values of 0
// or less, and no values at all, give 1.
double ChartAxisMaximum(const QList<double>& values);

// The printf form of the value axis's labels for that maximum and number of divisions: plain
// whole numbers ("4000000", never "4e+06"), and one decimal where the ticks fall between them
// (a maximum of 8 has its ticks at 0.8, 1.6 ...).
QString ChartAxisLabelFormat(double maximum, int divisions);

// A stored colour number (red in the lowest byte, then green, then blue) as the chart draws
// it: its low 24 bits.
struct ChartColour {
    int red = 0, green = 0, blue = 0;
};
ChartColour ChartColourOf(qint64 number);

struct ChartSeries {
    QString name;
    qint64 colour = 0;
    QList<double> values;  // one per category
};

// A bar or curve chart, ready to draw.
struct MonthChart {
    QString title;
    QString unit = QStringLiteral("元");
    QString axisCaption = QStringLiteral("月份");
    int divisions = 10;
    double maximum = 1;
    QStringList categories;  // "1月" ...
    QList<ChartSeries> series;
    QString failure;  // the figures could not be read: no series, and why
};

// The bar chart of `item` for `year` and the period at `period`, one series per entry of
// the split: every supplier with any movement in that year, or every department, person
// or reason the item's movements ever named. The month values are each series' sums.
MonthChart BuildBarChart(Database& db, int item, const QString& split, int year, int period);

// What the bar chart runs: the series (key, name), then the sums per key and month; both
// empty for a split the item does not offer. For timing them bare.
struct BarChartStatements {
    StockSql series;
    StockSql sums;
};
BarChartStatements BarChartQueries(int item, const QString& split, int year, int period);

// The curve chart of `item` for one supplier over the period's months.
MonthChart BuildCurveChart(Database& db, int item, qint64 supplierId, const QString& supplierName, int year,
                           int period);

// The suppliers in use, for the curve chart's choice.
RowsRead<KeyedText> ChartSuppliersInUse(Database& db);

struct PieSector {
    QString name;
    qint64 colour = 0;
    double value = 0;
};

struct PieChart {
    QString title;
    QString unit = QStringLiteral("元");
    QList<PieSector> sectors;
    double total = 0;
    QString failure;  // the figures could not be read: no title, no sector, and why
};

// The pie of movements: `item`'s movements of `year`, in `month` (0 for the whole year,
// `monthText` naming it in the title), split as `split` says. A split the item does not
// offer gives no sectors.
PieChart BuildMovementPie(Database& db, int item, const QString& split, int year, int month, const QString& monthText);

// The stock pies, by the items of the stock group: 0 by reagent group, 1 by storage place,
// 2 by supplier, 3 by manufacturer.
enum class StockPieSplit { Group, Place, Supplier, Manufacturer };
PieChart BuildStockPie(Database& db, StockPieSplit split);
