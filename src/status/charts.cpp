#include "status/charts.h"

#include <QHash>
#include <cmath>

#include "data/date_text.h"
#include "data/number_text.h"
#include "platform/database.h"
#include "platform/query_rows.h"
#include "stockout/movement_documents.h"

namespace {

const QString kBySupplier = QStringLiteral("按供应商");

// The movement column a split groups by; empty for the supplier split and for a split the
// item does not offer.
QString SplitColumn(int item, const QString& split) {
    if (item == 1 && split == QStringLiteral("按领取部门")) return QStringLiteral("认领部门");
    if (item == 1 && split == QStringLiteral("按领取人员")) return QStringLiteral("认领人");
    if (item == 2 && split == QStringLiteral("按报损部门")) return QStringLiteral("认领部门");
    if (item == 2 && split == QStringLiteral("按报损人员")) return QStringLiteral("认领人");
    if (item == 2 && split == QStringLiteral("按报损原因")) return QStringLiteral("报损原因");
    return {};
}

// A movement dated in a range of months, bound with the range's params().
const QString kInRange = StoredDateCondition(QStringLiteral("v.登记日期"));

// The month of a stored date, as a number.
const QString kMonthOfDate = QStringLiteral("CAST(substr(v.登记日期, 6, 2) AS INTEGER)");

// The statement of the sums of 单价*数量 as shown per key and month over the movements of one kind
// within `range`, `filter` narrowing them further.
StockSql MonthlySumsStatement(const QString& flag, const QString& keyColumn, const StoredDateRange& range,
                              const QString& filter = QString(), const QVariantList& filterParams = {}) {
    return {"SELECT " + keyColumn + ", " + kMonthOfDate +
                ", sum_as_shown(v.单价 * v.数量) FROM 试剂变动 v WHERE v.变动标志 = ? AND " + kInRange + filter +
                " GROUP BY 1, 2",
            QVariantList{flag} + range.params() + filterParams};
}

// A figure as a chart takes it: a sum that is no finite number (a quantity of 1e308 times its
// price) counts as 0, as a cell that is no number does; a chart cannot draw it, and a bar series
// would drop it and draw the later months one month early.
double ChartValue(double sum) { return std::isfinite(sum) ? sum : 0; }

using MonthSums = QHash<QString, QHash<int, double>>;

// The sums read per key (as text) and month; none, and the failure, when they cannot be read.
ValueRead<MonthSums> MonthlySums(Database& db, const StockSql& statement) {
    ValueRead<MonthSums> sums;
    if (!db.eachRow(statement.sql, statement.params, [&](const RowCursor& rs) {
            sums.value[rs.text(1)][int(rs.integer(2))] = ChartValue(rs.number(3));
        }))
        return {{}, ReadFailureMessage(db)};
    return sums;
}

// A chart whose figures could not be read: its frame and title, no series, and the failure.
MonthChart Unread(MonthChart chart, const QString& failure) {
    chart.series.clear();
    chart.failure = failure;
    return chart;
}

MonthChart MonthChartFrame(int period) {
    MonthChart chart;
    const ChartPeriod& p = ChartPeriods().at(period);
    for (int m = p.offset + 1; m <= p.offset + p.months; ++m) chart.categories.append(QString::number(m) + "月");
    return chart;
}

// Each series' values for the period's months, and the axis maximum over all of them.
void FillMonthValues(MonthChart& chart, const QList<QString>& keys, const MonthSums& sums, int period) {
    const ChartPeriod& p = ChartPeriods().at(period);
    QList<double> all;
    for (int s = 0; s < chart.series.size(); ++s) {
        const QHash<int, double> months = sums.value(keys.at(s));
        for (int m = p.offset + 1; m <= p.offset + p.months; ++m) chart.series[s].values.append(months.value(m));
        all += chart.series[s].values;
    }
    chart.maximum = ChartAxisMaximum(all);
}

// The sectors of the rows; a failed read gives none, and the failure.
PieChart PieFromRows(const Database& db, Recordset& rs, int nameColumn, int valueColumn, qint64 colourStep,
                     int firstFactor) {
    PieChart pie;
    if (!rs.ok()) {
        pie.failure = ReadFailureMessage(db);
        return pie;
    }
    QList<double> values;
    int k = 0;
    for (rs.moveFirst(); !rs.atEnd(); rs.moveNext(), ++k) {
        const PieSector sector{rs.text(nameColumn), (k + firstFactor) * colourStep, ChartValue(rs.number(valueColumn))};
        pie.sectors.append(sector);
        values.append(sector.value);
    }
    pie.total = SumAsShown(values);
    return pie;
}

}  // namespace

QString ChartMovementFlag(int item) { return QString::number(item + 1); }

QString ChartMovementText(int item) {
    static const QStringList texts = {"试剂入库", "试剂出库", "试剂报损"};
    return texts.value(item);
}

const QList<ChartPeriod>& ChartPeriods() {
    static const QList<ChartPeriod> periods = {
        {"第一季度", 0, 3}, {"第二季度", 3, 3}, {"第三季度", 6, 3}, {"第四季度", 9, 3},
        {"上半年", 0, 6},   {"下半年", 6, 6},   {"全年", 0, 12},
    };
    return periods;
}

QStringList ChartSplits(int item) {
    switch (item) {
        case 0:
            return {kBySupplier};
        case 1:
            return {"按领取部门", "按领取人员"};
        case 2:
            return {"按报损部门", "按报损人员", "按报损原因"};
        default:
            return {};
    }
}

RowsRead<int> ChartYears(Database& db) { return ListMovementYears(db, MovementKind::StockIn); }

double ChartAxisMaximum(const QList<double>& values) {
    double largest = 0;
    for (double v : values)
        if (std::isfinite(v) && v > largest) largest = v;
    const QString digits = QString::number(std::floor(largest), 'f', 0);
    const int first = digits.at(0).digitValue();
    return (first + 1) * std::pow(10.0, digits.size() - 1);
}

QString ChartAxisLabelFormat(double maximum, int divisions) {
    const double step = divisions > 0 ? maximum / divisions : maximum;
    return step == std::floor(step) ? QStringLiteral("%.0f") : QStringLiteral("%.1f");
}

ChartColour ChartColourOf(qint64 number) {
    return {int(number & 0xFF), int((number >> 8) & 0xFF), int((number >> 16) & 0xFF)};
}

BarChartStatements BarChartQueries(int item, const QString& split, int year, int period) {
    const ChartPeriod& p = ChartPeriods().at(period);
    const StoredDateRange range = StoredMonthsRange(year, p.offset + 1, p.offset + p.months);
    const QString flag = ChartMovementFlag(item);
    if (item == 0 && split == kBySupplier) {
        // Every supplier with a movement of any kind in that year (movements are of the
        // three kinds only), so a supplier that only had stock-outs gets bars of 0.
        const StoredDateRange whole = StoredYearRange(year);
        return {{"SELECT s.供应商ID, s.名称 FROM 供应商 s WHERE s.供应商ID IN (SELECT v.供应商ID FROM 试剂变动 v "
                 "WHERE v.变动标志 IN ('1', '2', '3') AND " +
                     kInRange + ") ORDER BY s.供应商ID",
                 whole.params()},
                MonthlySumsStatement(flag, QStringLiteral("v.供应商ID"), range)};
    }
    const QString column = SplitColumn(item, split);
    if (column.isEmpty()) return {};
    // Every entry the item's movements ever named, in any year.
    return {{"SELECT " + column + ", " + column + " FROM 试剂变动 WHERE 变动标志 = ? GROUP BY " + column, {flag}},
            MonthlySumsStatement(flag, "v." + column, range)};
}

MonthChart BuildBarChart(Database& db, int item, const QString& split, int year, int period) {
    MonthChart chart = MonthChartFrame(period);
    chart.title = QString::number(year) + ChartPeriods().at(period).text + ChartMovementText(item) + "查询柱状图表[" +
                  split + "]";
    const BarChartStatements statements = BarChartQueries(item, split, year, period);
    QList<QString> keys;
    if (!statements.series.sql.isEmpty()) {
        Recordset rs = db.query(statements.series.sql, statements.series.params);
        if (!rs.ok()) return Unread(chart, ReadFailureMessage(db));
        for (rs.moveFirst(); !rs.atEnd(); rs.moveNext()) {
            keys.append(rs.text(1));
            chart.series.append({rs.text(2), (chart.series.size() + 4) * 39054LL, {}});
        }
    }
    const ValueRead<MonthSums> sums =
        statements.sums.sql.isEmpty() ? ValueRead<MonthSums>() : MonthlySums(db, statements.sums);
    if (!sums.ok()) return Unread(chart, sums.failure);
    FillMonthValues(chart, keys, sums.value, period);
    return chart;
}

MonthChart BuildCurveChart(Database& db, int item, qint64 supplierId, const QString& supplierName, int year,
                           int period) {
    MonthChart chart = MonthChartFrame(period);
    const ChartPeriod& p = ChartPeriods().at(period);
    chart.title = QString::number(year) + ChartMovementText(item) + "曲线图[" + supplierName + "]";
    chart.series.append({QString::number(year), 0, {}});
    const QString key = QString::number(supplierId);
    const ValueRead<MonthSums> sums =
        MonthlySums(db, MonthlySumsStatement(ChartMovementFlag(item), QStringLiteral("v.供应商ID"),
                                             StoredMonthsRange(year, p.offset + 1, p.offset + p.months),
                                             QStringLiteral(" AND v.供应商ID = ?"), {supplierId}));
    if (!sums.ok()) return Unread(chart, sums.failure);
    FillMonthValues(chart, {key}, sums.value, period);
    return chart;
}

RowsRead<KeyedText> ChartSuppliersInUse(Database& db) {
    return QueryKeyedTexts(db, "SELECT 供应商ID, 名称 FROM 供应商 WHERE 停用 = '使用中' ORDER BY 供应商ID");
}

PieChart BuildMovementPie(Database& db, int item, const QString& split, int year, int month, const QString& monthText) {
    const StoredDateRange range = month == 0 ? StoredYearRange(year) : StoredMonthRange(year, month);
    const QVariantList params = QVariantList{ChartMovementFlag(item)} + range.params();
    const QString where = " WHERE v.变动标志 = ? AND " + kInRange;
    Recordset rs;
    if (item == 0) {
        rs = db.query(
            "SELECT s.名称, sum_as_shown(v.单价 * v.数量) FROM 试剂变动 v LEFT JOIN 供应商 s ON s.供应商ID = "
            "v.供应商ID" +
                where + " GROUP BY v.供应商ID",
            params);
    } else if (const QString column = SplitColumn(item, split); !column.isEmpty()) {
        rs = db.query(
            "SELECT v." + column + ", sum_as_shown(v.单价 * v.数量) FROM 试剂变动 v" + where + " GROUP BY v." + column,
            params);
    }
    PieChart pie = PieFromRows(db, rs, 1, 2, 245649, 2);
    if (!pie.failure.isEmpty()) return pie;
    pie.title = QString::number(year) + "年" + monthText + ChartMovementText(item) + "共计：" + MoneyText(pie.total) +
                "元， 查询方式：[" + split + "]";
    return pie;
}

PieChart BuildStockPie(Database& db, StockPieSplit split) {
    const QString value = QStringLiteral("sum_as_shown(k.数量 * k.单价)");
    const QString withReagent = QStringLiteral(" FROM 库存表 k JOIN 试剂信息表 r ON r.试剂ID = k.试剂ID");
    QString sql, ending;
    qint64 step = 245649;
    int firstFactor = 2;
    switch (split) {
        case StockPieSplit::Group:
            sql = "SELECT r.组别, " + value + withReagent + " GROUP BY r.组别";
            ending = QStringLiteral("元，查询方式：[按试剂组别]");
            step = 3245649;
            break;
        case StockPieSplit::Place:
            sql = "SELECT k.存放地点, " + value + " FROM 库存表 k GROUP BY k.存放地点";
            ending = QStringLiteral("元，查询方式：[按存放地点]");
            step = 3245649;
            firstFactor = 1;
            break;
        case StockPieSplit::Supplier:
            sql = "SELECT s.名称, " + value +
                  " FROM 库存表 k JOIN 供应商 s ON s.供应商ID = k.供应商ID GROUP BY s.供应商ID";
            ending = QStringLiteral("元，查询方式：[按供应商]");
            break;
        case StockPieSplit::Manufacturer:
            // The reagent keeps its manufacturer's ID as text; a manufacturer that no longer
            // exists gives a sector without a name.
            sql =
                "SELECT m.名称, " + value + withReagent + " LEFT JOIN 厂商 m ON m.厂商ID = r.厂商ID GROUP BY r.厂商ID";
            ending = QStringLiteral("元，查询方式：[生产厂家]");
            break;
    }
    Recordset rs = db.query(sql);
    PieChart pie = PieFromRows(db, rs, 1, 2, step, firstFactor);
    if (!pie.failure.isEmpty()) return pie;
    pie.title = "库存试剂合计：" + MoneyText(pie.total) + ending;
    return pie;
}
