// Report page benchmarks on a large laboratory: 5,000 reagents and 1,000,000 movements over
// ten years, generated once into REAGENT_BENCH_DIR (default /tmp/reagent-bench, shared with
// the other benchmarks) and copied with the schema's indexes into a scratch folder.
//
// A year's stock-in movement query (about 100,000 lines) is timed through the page (offscreen,
// grid filled and caption written), through the logic alone, and as its bare statement
// stepped through SQLite: once through Qt's driver, once through the program's own reader.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <memory>

#include "app/globals.h"
#include "bench_data.h"
#include "bench_frame.h"
#include "platform/data_grid.h"
#include "platform/date_box.h"
#include "reports/movement_query.h"
#include "reports/movement_query_page.h"
#include "widget_bench_main.h"

namespace {

struct Fixture {
    BenchFrame frame;
    std::unique_ptr<MovementQuerySubPage> page;
    MovementQueryRequest request;  // the last full year's stock-ins
};

Fixture* g_fixture = nullptr;

bool Prepare() {
    LogInBenchUser();
    g_fixture = new Fixture;
    Fixture& f = *g_fixture;
    const int year = f.frame.database().scalar("SELECT max(登记日期) FROM 试剂变动").toString().left(4).toInt() - 1;
    f.request.kind = MovementKind::StockIn;
    f.request.period = MovementPeriod::Custom;
    f.request.today = QDate::currentDate();
    f.request.start = QDate(year, 1, 1);
    f.request.end = QDate(year, 12, 31);
    f.page = std::make_unique<MovementQuerySubPage>(f.frame);
    f.page->resize(1164, 640);
    f.page->show();
    f.page->FillMovementQueryFilters();
    f.page->findChild<QRadioButton*>(QStringLiteral("单选框_自定义时间"))->setChecked(true);
    f.page->findChild<DateBox*>(QStringLiteral("日期框_起始时间"))->setDateQuietly(f.request.start);
    f.page->findChild<DateBox*>(QStringLiteral("日期框_终止时间"))->setDateQuietly(f.request.end);
    QApplication::processEvents();
    return year > 1900;
}

void BM_YearMovementQueryPage(benchmark::State& state) {
    auto* run = g_fixture->page->findChild<QPushButton*>(QStringLiteral("按钮_确定查询"));
    for (auto _ : state) run->click();
    state.counters["rows"] = g_fixture->page->findChild<DataGrid*>(QStringLiteral("高级表格_出入库查询"))->rows() - 1;
}

void BM_YearMovementQueryLogic(benchmark::State& state) {
    qsizetype rows = 0;
    for (auto _ : state) rows = RunMovementQuery(g_fixture->frame.database(), g_fixture->request).lines.size();
    state.counters["rows"] = double(rows);
}

void BM_YearMovementQueryBareSql(benchmark::State& state) {
    const MovementStatement statement = MovementQueryStatement(g_fixture->request);
    qsizetype rows = 0;
    for (auto _ : state) rows = StepStatement(g_fixture->frame.database(), statement.sql, statement.params);
    state.counters["rows"] = double(rows);
}

void BM_YearMovementQueryBareDirect(benchmark::State& state) {
    const MovementStatement statement = MovementQueryStatement(g_fixture->request);
    qsizetype rows = 0;
    for (auto _ : state) rows = StepStatementDirect(g_fixture->frame.database(), statement.sql, statement.params);
    state.counters["rows"] = double(rows);
}

BENCHMARK(BM_YearMovementQueryPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_YearMovementQueryLogic)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_YearMovementQueryBareSql)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_YearMovementQueryBareDirect)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return RunScratchBenchmarks(
        argc, argv, QStringLiteral("-reports-scratch"), Prepare, [] { delete g_fixture; },
        "cannot set up the movement query");
}
