// Chart and overview benchmarks on a large laboratory: 5,000 reagents and 1,000,000 movements
// over ten years, generated once into REAGENT_BENCH_DIR (default /tmp/reagent-bench, shared
// with the other benchmarks) and copied with the schema's indexes into a scratch folder.
//
// The bar chart (stock-in by supplier over the last year's twelve months) and the overview
// window are each timed three ways: through the window (offscreen), through the logic alone,
// and as the bare statements stepped through SQLite.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabWidget>
#include <memory>

#include "app/globals.h"
#include "bench_data.h"
#include "bench_frame.h"
#include "platform/item_combo_box.h"
#include "platform/program_folder.h"
#include "status/charts.h"
#include "status/charts_menu.h"
#include "status/charts_page.h"
#include "status/reagent_overview.h"
#include "status/reagent_overview_window.h"
#include "widget_bench_main.h"

namespace {

const QString kBySupplier = QStringLiteral("按供应商");
constexpr int kWholeYear = 6;

struct Fixture {
    BenchFrame frame;
    std::unique_ptr<QTabWidget> views;
    ChartReportSubPage* page = nullptr;
    int year = 0;
};

Fixture* g_fixture = nullptr;

bool Prepare() {
    const QString folder =
        PrepareBenchFolder(SampleDataSpec(), QStringLiteral("/tmp/reagent-bench"), "REAGENT_BENCH_DIR");
    if (folder.isEmpty() || PrepareScratchFolder(folder, QStringLiteral("-charts-scratch")).isEmpty()) return false;
    ExpiryReminderDays = 30;
    g_fixture = new Fixture;
    Fixture& f = *g_fixture;
    f.views = std::make_unique<QTabWidget>();
    for (const char* name : {"出入库查询", "库存查询", "总账查询", "试剂台账"}) f.views->addTab(new QWidget, name);
    f.page = new ChartReportSubPage(f.frame, f.views.get());
    f.views->addTab(f.page, QStringLiteral("图文报表"));
    f.views->resize(1164, 640);
    f.views->show();
    f.page->ShowChartReportSubPage();
    f.page->menu()->groupButton(1)->click();
    f.year = ChartYears(f.frame.database()).last();
    QApplication::processEvents();
    return true;
}

qsizetype StepBare(const StockSql& statement) {
    return StepStatement(g_fixture->frame.database(), statement.sql, statement.params);
}

void BM_ChartViewShown(benchmark::State& state) {
    for (auto _ : state) g_fixture->page->ShowChartReportSubPage();
}

void BM_BarChartPage(benchmark::State& state) {
    // Showing the view chose the first quarter again.
    g_fixture->page->findChild<ItemComboBox*>(QStringLiteral("组合框_柱状图查询月份"))
        ->setCurrentIndexQuietly(kWholeYear);
    for (auto _ : state) g_fixture->page->DrawBarChart();
}

void BM_BarChartLogic(benchmark::State& state) {
    qsizetype series = 0;
    for (auto _ : state)
        series = BuildBarChart(g_fixture->frame.database(), 0, kBySupplier, g_fixture->year, kWholeYear).series.size();
    state.counters["series"] = double(series);
}

void BM_BarChartBareSql(benchmark::State& state) {
    const BarChartStatements statements = BarChartQueries(0, kBySupplier, g_fixture->year, kWholeYear);
    qsizetype rows = 0;
    for (auto _ : state) rows = StepBare(statements.series) + StepBare(statements.sums);
    state.counters["rows"] = double(rows);
}

void BM_OverviewWindow(benchmark::State& state) {
    for (auto _ : state) ReagentOverviewWindow window;
}

void BM_OverviewLogic(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(
            ComputeOverviewFigures(g_fixture->frame.database(), {QDate::currentDate(), ExpiryReminderDays}));
}

// The twenty-three figure statements bare; the five warnings are single counts already.
void BM_OverviewBareSql(benchmark::State& state) {
    const OverviewDay day{QDate::currentDate(), ExpiryReminderDays};
    QList<StockSql> statements;
    for (int i = 0; i < kOverviewFigureCount; ++i) statements.append(OverviewFigureStatement(OverviewFigure(i), day));
    for (auto _ : state) {
        for (const StockSql& statement : statements) StepBare(statement);
        benchmark::DoNotOptimize(CountOverviewWarnings(g_fixture->frame.database(), day));
    }
}

// Each figure bare, to show where the overview's time goes.
void BM_OverviewFigureBareSql(benchmark::State& state) {
    const StockSql statement =
        OverviewFigureStatement(OverviewFigure(state.range(0)), {QDate::currentDate(), ExpiryReminderDays});
    for (auto _ : state) StepBare(statement);
}

// One balloon, read when the pointer comes onto a figure: the all-time stock-in and this year's.
void BM_OverviewBalloon(benchmark::State& state) {
    const OverviewDay day{QDate::currentDate(), ExpiryReminderDays};
    for (auto _ : state)
        benchmark::DoNotOptimize(OverviewBalloonText(g_fixture->frame.database(), OverviewFigure(state.range(0)), day));
}

BENCHMARK(BM_ChartViewShown)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BarChartPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BarChartLogic)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BarChartBareSql)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OverviewWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OverviewLogic)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OverviewBareSql)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OverviewBalloon)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OverviewFigureBareSql)->DenseRange(0, kOverviewFigureCount - 1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return RunWidgetBenchmarks(argc, argv, Prepare, [] { delete g_fixture; });
}
