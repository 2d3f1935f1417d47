#include <gtest/gtest.h>

#include "data/number_text.h"
#include "platform/database.h"
#include "reports/movement_query.h"
#include "reports/movement_tree.h"
#include "reports/yearly_summary.h"
#include "status/charts.h"
#include "support/filled_database_test.h"
#include "support/movement_requests.h"

// A year has one total in every view: a line counts in a year exactly when it counts in one of
// the year's months. The write-offs of 2024 are 10.00 (March), 5.00 (October) and 0.25 (the
// evening of 31 December), 15.25 in all; beside them stand write-offs whose date is kept in a
// form no month holds, one per form, and the years before and after. The stock-ins of 2024 are
// 100.00 (February) beside one of an odd form.

namespace {

const QString kAllRights(33, u'1');
constexpr int kYear = 2024;
constexpr int kWriteOff = 2;  // the chart item of write-offs

void AddLine(Database& db, const char* flag, const char* date, const char* department, double price) {
    db.execute(
        "INSERT INTO 试剂变动 (变动标志, 单号, 登记日期, 试剂ID, 批号, 数量, 单价, 供应商ID, 认领部门, 认领人, "
        "报损原因) VALUES (?, 'D', ?, 1, 'P', 1, ?, 1, ?, '张三', '过期')",
        {QString::fromLatin1(flag), QString::fromUtf8(date), price, QString::fromUtf8(department)});
}

void FillOddDates(Database& db) {
    db.execute("INSERT INTO 供应商 (供应商ID, 名称, 拼音代码) VALUES (1, '瑞祥', 'RX')");
    db.execute("INSERT INTO 试剂信息表 (试剂ID, 试剂名称, 拼音代码, 单位, 组别) VALUES (1, '甲', 'J', '盒', '生化')");
    AddLine(db, "3", "2024-03-10", "临检室", 10);
    AddLine(db, "3", "2024-10-20", "免疫室", 5);
    AddLine(db, "3", "2024-12-31 20:15:00", "临检室", 0.25);
    AddLine(db, "3", "2023-12-31", "临检室", 700);
    AddLine(db, "3", "2025-01-01", "免疫室", 900);
    AddLine(db, "3", "2024/05/01", "临检室", 1000);
    AddLine(db, "3", "2024.05.01", "免疫室", 2000);
    AddLine(db, "3", "2024 05 01", "临检室", 4000);
    AddLine(db, "3", "2024-5-1", "免疫室", 8000);
    AddLine(db, "3", "2024-1-5", "临检室", 16000);  // sorts between September and October
    AddLine(db, "3", "2024年5月1日", "临检室", 32000);
    AddLine(db, "1", "2024-02-02", "", 100);
    AddLine(db, "1", "2024/02/02", "", 64000);
}

// The figure of a caption's total ("...金额总计：￥1,234.50").
double CaptionTotal(const QString& caption) { return caption.section(u'￥', -1).remove(u',').toDouble(); }

double TreeNodeTotal(Database& db, MovementKind kind, int level, int month) {
    return CaptionTotal(ListMovementTreeNode(db, kind, 0, {level, kYear, month, {}}, 0).caption);
}

double TreeMonthsTotal(Database& db, MovementKind kind) {
    QList<double> months;
    for (int month : MovementTreeMonths(db, kind, kYear)) months.append(TreeNodeTotal(db, kind, 3, month));
    return SumAsShown(months);
}

// The write-off column of a yearly summary's totals row.
double YearlyTotal(Database& db, YearlyGrouping grouping) {
    const YearlyLedgerTable table = LoadYearlyLedger(db, {grouping, kYear, QStringLiteral("张三"), kAllRights});
    return table.amounts.value(1).isEmpty() ? -1 : table.amounts[1].last();
}

double PieTotal(Database& db, int month) {
    return BuildMovementPie(db, kWriteOff, QStringLiteral("按报损部门"), kYear, month, QString()).total;
}

struct View {
    const char* name;
    double (*total)(Database&);
    const char* expected;
};

void PrintTo(const View& view, std::ostream* out) { *out << view.name; }

const View kViews[] = {
    {"YearlyByMonth", [](Database& db) { return YearlyTotal(db, YearlyGrouping::ByMonth); }, "15.25"},
    {"YearlyByDepartment", [](Database& db) { return YearlyTotal(db, YearlyGrouping::ByDepartment); }, "15.25"},
    {"YearlyByMonthAndDepartment", [](Database& db) { return YearlyTotal(db, YearlyGrouping::ByMonthAndDepartment); },
     "15.25"},
    {"PieOfTheYear", [](Database& db) { return PieTotal(db, 0); }, "15.25"},
    {"PiesOfTheMonths",
     [](Database& db) {
         QList<double> months;
         for (int m = 1; m <= 12; ++m) months.append(PieTotal(db, m));
         return SumAsShown(months);
     },
     "15.25"},
    {"BarsOfTheYear",
     [](Database& db) {
         const MonthChart chart = BuildBarChart(db, kWriteOff, QStringLiteral("按报损部门"), kYear, 6);
         QList<double> bars;
         for (const ChartSeries& s : chart.series) bars += s.values;
         return SumAsShown(bars);
     },
     "15.25"},
    {"TreeYear", [](Database& db) { return TreeNodeTotal(db, MovementKind::WriteOff, 2, 0); }, "15.25"},
    {"TreeMonths", [](Database& db) { return TreeMonthsTotal(db, MovementKind::WriteOff); }, "15.25"},
    {"MovementQueryOfTheYear",
     [](Database& db) {
         return RunMovementQuery(db, ThisYearsMovements(MovementKind::WriteOff, {kYear, 6, 1})).total;
     },
     "15.25"},
    {"StockInTreeYear", [](Database& db) { return TreeNodeTotal(db, MovementKind::StockIn, 2, 0); }, "100.00"},
    {"StockInTreeMonths", [](Database& db) { return TreeMonthsTotal(db, MovementKind::StockIn); }, "100.00"},
};

class YearTotalsTest : public FilledDatabaseTest<View, FillOddDates> {};

TEST_P(YearTotalsTest, YearHoldsWhatItsMonthsHold) {
    EXPECT_EQ(TwoDecimalText(GetParam().total(*db_)).toStdString(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Views, YearTotalsTest, ::testing::ValuesIn(kViews),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
