// Yearly summary benchmarks on the large laboratory (5,000 reagents, 1,000,000 movements over
// ten years), copied with the schema's indexes into a scratch folder: the month-and-department
// summary of the last full year through the sub-page (grid filled, caption written), through
// the logic, and as the bare statements the logic runs.
//
// YEARLY_BENCH_INDEXES changes the scratch copy's indexes before the run, to compare them:
// "covering" adds one on (变动标志, 登记日期, 试剂ID, 数量, 单价, 认领部门); "previous" drops
// the department index the summaries read; "previous+covering" does both.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <cstdio>
#include <memory>

#include "bench_data.h"
#include "bench_frame.h"
#include "data/date_text.h"
#include "platform/data_grid.h"
#include "reports/report_query_page.h"
#include "reports/yearly_summary.h"
#include "widget_bench_main.h"

namespace {

struct Fixture {
    BenchFrame frame;
    std::unique_ptr<ReportQueryPage> page;
    int year = 0;
};

Fixture* g_fixture = nullptr;

bool ApplyIndexChoice(Database& db) {
    const QByteArray choice = qgetenv("YEARLY_BENCH_INDEXES");
    if (choice.contains("previous") && !db.execute("DROP INDEX IF EXISTS 试剂变动_标志部门日期金额")) return false;
    if (choice.contains("covering") && !db.execute("CREATE INDEX IF NOT EXISTS 试剂变动_标志日期覆盖 ON 试剂变动 "
                                                   "(变动标志, 登记日期, 试剂ID, 数量, 单价, 认领部门)"))
        return false;
    std::fprintf(stderr, "indexes: %s\n", choice.isEmpty() ? "schema" : choice.constData());
    return true;
}

bool Prepare() {
    LogInBenchUser();
    g_fixture = new Fixture;
    Fixture& f = *g_fixture;
    if (!ApplyIndexChoice(f.frame.database())) return false;
    f.year = f.frame.database().scalar("SELECT max(登记日期) FROM 试剂变动").toString().left(4).toInt() - 1;
    f.page = std::make_unique<ReportQueryPage>(f.frame);
    f.page->resize(1366, 700);
    f.page->show();
    f.page->ShowGeneralLedgerSubPage();
    f.page->findChild<QRadioButton*>(QStringLiteral("单选框_按月份及部门明细汇总"))->click();
    QApplication::processEvents();
    return f.year > 1900;
}

void BM_MonthDepartmentPage(benchmark::State& state) {
    auto* run = g_fixture->page->findChild<QPushButton*>(QStringLiteral("按钮_确定查询2"));
    auto* years = g_fixture->page->findChild<QComboBox*>(QStringLiteral("组合框_查询年度"));
    years->setCurrentIndex(years->findText(QString::number(g_fixture->year)));
    for (auto _ : state) run->click();
    state.counters["rows"] = g_fixture->page->findChild<DataGrid*>(QStringLiteral("高级表格_总账查询"))->rows() - 1;
}

void BM_MonthDepartmentLogic(benchmark::State& state) {
    const YearlyLedgerRequest request{YearlyGrouping::ByMonthAndDepartment, g_fixture->year, "", QString(33, '1')};
    qsizetype rows = 0;
    for (auto _ : state) rows = LoadYearlyLedger(g_fixture->frame.database(), request).rows.size();
    state.counters["rows"] = double(rows);
}

// The department list and each month's sums by kind and department, stepped through.
void BM_MonthDepartmentBareSql(benchmark::State& state) {
    Database& db = g_fixture->frame.database();
    const QStringList departments = YearlyLedgerDepartments(db);
    QVariantList named{"2", "3"};
    for (const QString& d : departments) named.append(d);
    const QString marks = QStringLiteral("?, ").repeated(departments.size()).chopped(2);
    const QString sums =
        "SELECT 变动标志, 认领部门, SUM(数量 * 单价) FROM 试剂变动 WHERE 变动标志 IN (?, ?) AND 认领部门 IN (" + marks +
        ") AND 登记日期 >= ? AND 登记日期 < ? GROUP BY 变动标志, 认领部门";
    const QString walk =
        "WITH RECURSIVE walk(flag, department) AS ("
        " SELECT ?, (SELECT min(认领部门) FROM 试剂变动 WHERE 变动标志 = ?)"
        " UNION ALL SELECT ?, (SELECT min(认领部门) FROM 试剂变动 WHERE 变动标志 = ?)"
        " UNION ALL SELECT flag, (SELECT min(认领部门) FROM 试剂变动 WHERE 变动标志 = flag AND 认领部门 > department)"
        " FROM walk WHERE department IS NOT NULL) "
        "SELECT DISTINCT department FROM walk WHERE department IS NOT NULL ORDER BY department";
    const QString missing = "SELECT 1 FROM 试剂变动 WHERE 变动标志 IN (?, ?) AND 认领部门 IS NULL LIMIT 1";
    qsizetype rows = 0;
    for (auto _ : state) {
        StepStatement(db, walk, {"2", "2", "3", "3"});
        StepStatement(db, missing, {"2", "3"});
        rows = 0;
        for (int m = 1; m <= 12; ++m) {
            const StoredDateRange range = StoredMonthRange(g_fixture->year, m);
            rows += StepStatement(db, sums, named + QVariantList{range.from, range.before});
        }
    }
    state.counters["departments"] = double(departments.size());
    state.counters["rows"] = double(rows);
}

// The plain statements, for comparing indexes: every department of every year read from the
// movements, then the year's sums grouped by month, department and kind in one statement.
void BM_MonthDepartmentPlainSql(benchmark::State& state) {
    Database& db = g_fixture->frame.database();
    const StoredDateRange range = StoredYearRange(g_fixture->year);
    qsizetype rows = 0;
    for (auto _ : state) {
        StepStatement(db, "SELECT COALESCE(认领部门, '') FROM 试剂变动 WHERE 变动标志 IN (?, ?) GROUP BY 1",
                      {"2", "3"});
        rows = StepStatement(db,
                             "SELECT substr(登记日期, 6, 2), COALESCE(认领部门, ''), 变动标志, SUM(数量 * 单价) "
                             "FROM 试剂变动 WHERE 变动标志 IN (?, ?) AND 登记日期 >= ? AND 登记日期 < ? "
                             "GROUP BY 1, 2, 3",
                             {"2", "3", range.from, range.before});
    }
    state.counters["rows"] = double(rows);
}

BENCHMARK(BM_MonthDepartmentPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonthDepartmentLogic)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonthDepartmentBareSql)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonthDepartmentPlainSql)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return RunScratchBenchmarks(
        argc, argv, QStringLiteral("-yearly-scratch"), Prepare, [] { delete g_fixture; },
        "cannot set up the yearly summaries");
}
