#include "reports/yearly_summary.h"

#include <QHash>
#include <algorithm>

#include "admin/rights.h"
#include "app/globals.h"
#include "data/date_text.h"
#include "data/number_text.h"
#include "platform/database.h"
#include "platform/query_rows.h"
#include "reports/general_ledger.h"
#include "stockout/movement_documents.h"

namespace {

constexpr int kQueryRight = 19;
constexpr int kPrintRight = 27;
const QString kStockOutFlag = QStringLiteral("2");
const QString kWriteOffFlag = QStringLiteral("3");

// Stock-out and write-off amounts of one month and department, each the sum of its lines'
// amounts as shown.
struct KindAmounts {
    double out = 0;
    double writeOff = 0;
};

// Month (0 when months are not told apart) and department (empty when departments are not).
using SumKey = std::pair<int, QString>;
using YearSums = QHash<SumKey, KindAmounts>;

// Adds the year's amounts by kind and, as asked, by month and by department. Each month is
// a statement of its own and the grouping follows the index, so that no row of the year is
// sorted. With `departments` the statement names them, so that the department index walks
// just the year's rows of each; a missing department is read apart and joins the empty one.
// The failure of a read, when one fails; what was added before it is no sum to show.
QString AddYearSums(Database& db, int year, bool byMonth, const QStringList* departments, YearSums& sums) {
    QList<std::pair<int, StoredDateRange>> spans;
    if (byMonth)
        for (int m = 1; m <= 12; ++m) spans.append({m, StoredMonthRange(year, m)});
    else
        spans.append({0, StoredYearRange(year)});
    const QString grouping = departments ? QStringLiteral("变动标志, 认领部门") : QStringLiteral("变动标志");
    const QString select =
        "SELECT " + grouping + ", sum_as_shown(数量 * 单价) FROM 试剂变动 WHERE 变动标志 IN (?, ?) AND ";
    const QString tail = " " + StoredDateCondition(QStringLiteral("登记日期")) + " GROUP BY " + grouping;
    QList<std::pair<QString, QVariantList>> conditions;
    if (!departments) {
        conditions.append({select + tail, {kStockOutFlag, kWriteOffFlag}});
    } else if (!departments->isEmpty()) {
        QVariantList named{kStockOutFlag, kWriteOffFlag};
        for (const QString& d : *departments) named.append(d);
        const QString marks = QStringLiteral("?, ").repeated(departments->size()).chopped(2);
        conditions.append({select + "认领部门 IN (" + marks + ") AND" + tail, named});
        if (departments->contains(QString()))
            conditions.append({select + "认领部门 IS NULL AND" + tail, {kStockOutFlag, kWriteOffFlag}});
    }
    for (const auto& [month, range] : spans) {
        for (const auto& [sql, params] : conditions) {
            Recordset rs = db.query(sql, params + range.params());
            if (!rs.ok()) return ReadFailureMessage(db);
            const int amount = departments ? 3 : 2;
            for (rs.moveFirst(); !rs.atEnd(); rs.moveNext()) {
                KindAmounts& amounts = sums[{month, departments ? rs.text(2) : QString()}];
                (rs.text(1) == kStockOutFlag ? amounts.out : amounts.writeOff) += rs.number(amount);
            }
        }
    }
    return {};
}

QString MonthText(int year, int month) {
    return QString::number(year) + QStringLiteral("年") + QString::number(month) + QStringLiteral("月");
}

// Appends one row: its leading texts, then the three amounts as shown, each kept as a figure.
void AppendAmountRow(YearlyLedgerTable& table, QStringList lead, const KindAmounts& sums) {
    const double shown[3] = {AmountAsShown(sums.out), AmountAsShown(sums.writeOff),
                             SumAsShown({sums.out, sums.writeOff})};
    for (int c = 0; c < 3; ++c) {
        lead.append(TwoDecimalText(shown[c]));
        table.amounts[c].append(shown[c]);
    }
    if (table.headers.size() > lead.size()) lead.append(QString());
    table.rows.append(lead);
}

// The totals row: its label in the first two columns, then the sum of every row's amounts as
// shown.
void AppendTotalsRow(YearlyLedgerTable& table, const QStringList& label) {
    QStringList row = label;
    for (QList<double>& column : table.amounts) {
        const double total = SumAsShown(column);
        row.append(TwoDecimalText(total));
        column.append(total);
    }
    if (table.headers.size() > row.size()) row.append(QString());
    table.rows.append(row);
}

// The totals row of the month layouts, its first two cells merged into one that reads
// "金额合计:": the merged cell shows the text of its first.
void AppendMergedTotalsRow(YearlyLedgerTable& table) {
    AppendTotalsRow(table, {QStringLiteral("金额合计:"), QString()});
    table.merges.append(QRect(0, int(table.rows.size()), 2, 1));
}

YearlyLedgerTable StartTable(const YearlyLedgerRequest& request) {
    YearlyLedgerTable table;
    table.ok = true;
    table.grouping = request.grouping;
    table.year = request.year;
    table.amountColumns = {2, 3, 4};
    table.amounts.resize(3);
    const QString year =
        QStringLiteral("  ") + QString::number(request.year) + QStringLiteral("年试剂出库及报损情况汇总表");
    switch (request.grouping) {
        case YearlyGrouping::ByMonth:
            table.headers = {"序号", "月   份", "出库金额", "报损金额", "合计金额"};
            table.widths = {60, 130, 150, 150, 150};
            table.caption = year + QStringLiteral("〖按月份汇总〗");
            break;
        case YearlyGrouping::ByDepartment:
            table.headers = {"序号", "认领部门", "出库金额", "报损金额", "合计金额"};
            table.widths = {60, 130, 150, 150, 150};
            table.caption = year + QStringLiteral("〖按领取部门汇总〗");
            break;
        case YearlyGrouping::ByMonthAndDepartment:
            table.headers = {"月  份", "领取部门", "出库金额", "报损金额", "部门合计", "月份合计"};
            table.widths = {80, 100, 100, 100, 100, 100};
            table.caption = year + QStringLiteral("〖按月份及部门明细汇总〗");
            break;
    }
    return table;
}

// Each fill gives the failure of its reads, when one failed, and fills nothing then.
QString FillByMonth(Database& db, YearlyLedgerTable& table) {
    YearSums sums;
    if (QString failure = AddYearSums(db, table.year, true, nullptr, sums); !failure.isEmpty()) return failure;
    for (int m = 1; m <= 12; ++m)
        AppendAmountRow(table, {QString::number(m), MonthText(table.year, m)}, sums.value({m, QString()}));
    AppendMergedTotalsRow(table);
    return {};
}

QString FillByDepartment(Database& db, YearlyLedgerTable& table) {
    const RowsRead<QString> read = YearlyLedgerDepartments(db);
    if (!read.ok()) return read.failure;
    const QStringList departments = read.rows;
    YearSums sums;
    if (QString failure = AddYearSums(db, table.year, false, &departments, sums); !failure.isEmpty()) return failure;
    for (int i = 0; i < departments.size(); ++i)
        AppendAmountRow(table, {QString::number(i + 1), departments[i]}, sums.value({0, departments[i]}));
    table.departments = int(departments.size());
    AppendTotalsRow(table, {QString(), QStringLiteral("部门合计:")});
    return {};
}

QString FillByMonthAndDepartment(Database& db, YearlyLedgerTable& table) {
    const RowsRead<QString> read = YearlyLedgerDepartments(db);
    if (!read.ok()) return read.failure;
    const QStringList departments = read.rows;
    YearSums sums;
    if (QString failure = AddYearSums(db, table.year, true, &departments, sums); !failure.isEmpty()) return failure;
    table.departments = int(departments.size());
    for (int m = 1; m <= 12 && !departments.isEmpty(); ++m) {
        const qsizetype first = table.rows.size();
        QList<double> departmentTotals;
        for (const QString& d : departments) {
            AppendAmountRow(table, {MonthText(table.year, m), d}, sums.value({m, d}));
            departmentTotals.append(table.amounts[2].last());
        }
        const double monthTotal = SumAsShown(departmentTotals);
        table.rows[first][5] = TwoDecimalText(monthTotal);
        table.monthTotals.append(monthTotal);
        // The month and its total stand once beside the month's departments.
        table.merges.append(QRect(0, int(first) + 1, 1, table.departments));
        table.merges.append(QRect(5, int(first) + 1, 1, table.departments));
    }
    AppendMergedTotalsRow(table);
    table.merges.append(QRect(4, int(table.rows.size()), 2, 1));
    table.totalsRowHeight = 35;
    return {};
}

YearlyOutcome Refused(const QString& message, int flags, const QString& title) {
    YearlyOutcome outcome;
    outcome.message = message;
    outcome.flags = flags;
    outcome.title = title;
    return outcome;
}

YearlyOutcome CheckYearlyLedgerOutput(const QString& rights, const QString& userName, YearlyGridContent shown,
                                      const QString& deed, const YearlyOutcome& nothingShown,
                                      const YearlyOutcome& periodLedgerShown) {
    if (!RightGranted(rights, kPrintRight, RightTest::RefusedOnZero))
        return Refused(RightsRefusalText(userName, RightsRefusalEnding(deed + QStringLiteral("总账查询报表"))), 64,
                       kTipTitle);
    if (shown == YearlyGridContent::PeriodLedger) return periodLedgerShown;
    if (shown == YearlyGridContent::Nothing) return nothingShown;
    YearlyOutcome ok;
    ok.ok = true;
    return ok;
}

}  // namespace

QString YearlyGroupingName(YearlyGrouping grouping) {
    switch (grouping) {
        case YearlyGrouping::ByDepartment:
            return QStringLiteral("按部门汇总");
        case YearlyGrouping::ByMonthAndDepartment:
            return QStringLiteral("按月份及部门明细汇总");
        case YearlyGrouping::ByMonth:
            break;
    }
    return QStringLiteral("按月汇总");
}

RowsRead<int> YearlyLedgerYears(Database& db) {
    RowsRead<int> years;
    for (MovementKind kind : {MovementKind::StockIn, MovementKind::StockOut, MovementKind::WriteOff}) {
        const RowsRead<int> kindYears = ListMovementYears(db, kind);
        if (!kindYears.ok()) return {{}, kindYears.failure};
        for (int year : kindYears)
            if (!years.rows.contains(year)) years.rows.append(year);
    }
    std::sort(years.rows.begin(), years.rows.end(), std::greater<int>());
    return years;
}

RowsRead<QString> YearlyLedgerDepartments(Database& db) {
    // Steps through the department index from one department to the next instead of
    // reading every stock-out and write-off ever booked.
    Recordset rs = db.query(
        "WITH RECURSIVE walk(flag, department) AS ("
        " SELECT ?, (SELECT min(认领部门) FROM 试剂变动 WHERE 变动标志 = ?)"
        " UNION ALL SELECT ?, (SELECT min(认领部门) FROM 试剂变动 WHERE 变动标志 = ?)"
        " UNION ALL SELECT flag, (SELECT min(认领部门) FROM 试剂变动 WHERE 变动标志 = flag AND 认领部门 > department)"
        " FROM walk WHERE department IS NOT NULL) "
        "SELECT DISTINCT department FROM walk WHERE department IS NOT NULL ORDER BY department",
        {kStockOutFlag, kStockOutFlag, kWriteOffFlag, kWriteOffFlag});
    if (!rs.ok()) return {{}, ReadFailureMessage(db)};
    RowsRead<QString> departments;
    for (rs.moveFirst(); !rs.atEnd(); rs.moveNext()) departments.rows.append(rs.text(1));
    const Recordset missing = db.query("SELECT 1 FROM 试剂变动 WHERE 变动标志 IN (?, ?) AND 认领部门 IS NULL LIMIT 1",
                                       {kStockOutFlag, kWriteOffFlag});
    if (!missing.ok()) return {{}, ReadFailureMessage(db)};
    if (missing.rowCount() > 0 && !departments.rows.contains(QString())) departments.rows.prepend(QString());
    return departments;
}

YearlyLedgerTable LoadYearlyLedger(Database& db, const YearlyLedgerRequest& request) {
    YearlyLedgerTable table;
    if (!RightGranted(request.rights, kQueryRight, RightTest::RefusedOnZero)) {
        static_cast<YearlyOutcome&>(table) = Refused(
            RightsRefusalText(request.userName, RightsRefusalEnding(QStringLiteral("总账查询"))), 64, kTipTitle);
        return table;
    }
    if (request.year <= 0) {
        static_cast<YearlyOutcome&>(table) = Refused(QStringLiteral("请选择查询年度!"), 64, kTipTitleAscii);
        return table;
    }
    table = StartTable(request);
    QString failure;
    switch (request.grouping) {
        case YearlyGrouping::ByMonth:
            failure = FillByMonth(db, table);
            break;
        case YearlyGrouping::ByDepartment:
            failure = FillByDepartment(db, table);
            break;
        case YearlyGrouping::ByMonthAndDepartment:
            failure = FillByMonthAndDepartment(db, table);
            break;
    }
    if (!failure.isEmpty()) {
        // The layout stays; no amount, total or caption stands for sums that were not read.
        table.rows.clear();
        table.amounts = QList<QList<double>>(table.amountColumns.size());
        table.monthTotals.clear();
        table.departments = 0;
        table.merges.clear();
        table.totalsRowHeight = 0;
        table.caption.clear();
        table.failure = failure;
    }
    return table;
}

YearlyOutcome CheckYearlyLedgerPrint(const QString& rights, const QString& userName, YearlyGridContent shown) {
    return CheckYearlyLedgerOutput(rights, userName, shown, QStringLiteral("打印"),
                                   Refused(QStringLiteral("目前还没有可打印的总账查询报表内容！"), 48, kTipTitle), {});
}

YearlyOutcome CheckYearlyLedgerExport(const QString& rights, const QString& userName, YearlyGridContent shown) {
    return CheckYearlyLedgerOutput(
        rights, userName, shown, QStringLiteral("导出"),
        Refused(QStringLiteral("目前没有可导出的试剂总账信息,请查询后再执行本操作!"), 64, kTipTitleAscii),
        Refused(kPeriodLedgerShownText, 64, kTipTitleAscii));
}
