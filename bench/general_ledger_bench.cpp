// General ledger benchmarks on the large laboratory (5,000 reagents, 1,000,000 movements over
// ten years): the ledger of the last full month and of the last full year, through the view
// (grid filled with its numbers, caption written), through the logic alone and as the bare
// statement stepped through SQLite.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPushButton>
#include <QTabWidget>
#include <memory>

#include "bench_data.h"
#include "bench_frame.h"
#include "platform/data_grid.h"
#include "platform/date_box.h"
#include "reports/general_ledger.h"
#include "reports/general_ledger_page.h"
#include "widget_bench_main.h"

namespace {

// Members are destroyed in reverse order, so `owner` and the view it holds go before `frame`,
// whose database the view was built on.
struct Fixture {
    BenchFrame frame;
    QTabWidget owner;
    GeneralLedgerSubPage* view = nullptr;
    GeneralLedgerScope month;
    GeneralLedgerScope year;
};

Fixture* g_fixture = nullptr;

bool Prepare() {
    LogInBenchUser();
    g_fixture = new Fixture;
    Fixture& f = *g_fixture;
    // `left(10)` keeps the `yyyy-MM-dd` part of the latest registration text. An empty table gives
    // an invalid date, and the `isValid` check at the end then fails the setup.
    const QDate last = QDate::fromString(
        f.frame.database().scalar("SELECT max(登记日期) FROM 试剂变动").toString().left(10), Qt::ISODate);
    // This steps back to the last complete month. For example, a last movement on 2025-03-15 gives
    // 2025-02-01 here and 2025-02-28 as the month's end, from 2025-03-01 less one day. The year
    // scope is likewise the whole calendar year before the last movement's year.
    const QDate lastMonth = QDate(last.year(), last.month(), 1).addMonths(-1);
    f.month = {lastMonth, lastMonth.addMonths(1).addDays(-1), QStringLiteral("全部组别试剂")};
    f.year = {QDate(last.year() - 1, 1, 1), QDate(last.year() - 1, 12, 31), QStringLiteral("全部组别试剂")};
    f.view = new GeneralLedgerSubPage(f.frame, &f.owner);
    f.owner.addTab(f.view, QStringLiteral("总账查询"));
    f.owner.resize(1260, 700);
    f.owner.show();
    // The page is shown and its pending events processed before any timing, so the first view
    // benchmark does not pay for laying it out.
    f.view->ShowGeneralLedgerSubPage();
    QApplication::processEvents();
    // The first benchmark would otherwise pay for reading the year's pages into the cache.
    RunGeneralLedger(f.frame.database(), {f.year.start, f.year.end, std::nullopt, f.year.groupText});
    return last.isValid();
}

// Only the two dates are set on the view; each timed click runs the query and fills the grid.
// `rows()` includes the grid's title row, hence the minus one.
void TimeView(benchmark::State& state, const GeneralLedgerScope& scope) {
    GeneralLedgerSubPage& view = *g_fixture->view;
    view.findChild<DateBox*>(QStringLiteral("日期框_起始时间_总账"))->setDateQuietly(scope.start);
    view.findChild<DateBox*>(QStringLiteral("日期框_终止时间_总账"))->setDateQuietly(scope.end);
    auto* run = view.findChild<QPushButton*>(QStringLiteral("按钮_确定查询1"));
    for (auto _ : state) run->click();
    state.counters["rows"] = view.grid()->rows() - 1;
}

// The statement is built once, outside the loop, so only stepping it through SQLite is timed.
void TimeBare(benchmark::State& state, const GeneralLedgerScope& scope) {
    const GeneralLedgerStatement statement = GeneralLedgerQueryStatement(scope, std::nullopt);
    qsizetype rows = 0;
    for (auto _ : state) rows = StepStatement(g_fixture->frame.database(), statement.sql, statement.params);
    state.counters["rows"] = double(rows);
}

// Each pass builds the whole ledger result, and the counter reports its line count from the last
// pass.
void TimeLogic(benchmark::State& state, const GeneralLedgerScope& scope) {
    qsizetype rows = 0;
    for (auto _ : state)
        rows = RunGeneralLedger(g_fixture->frame.database(), {scope.start, scope.end, std::nullopt, scope.groupText})
                   .lines.size();
    state.counters["rows"] = double(rows);
}

void BM_MonthGeneralLedgerLogic(benchmark::State& state) { TimeLogic(state, g_fixture->month); }
void BM_YearGeneralLedgerLogic(benchmark::State& state) { TimeLogic(state, g_fixture->year); }
void BM_MonthGeneralLedgerView(benchmark::State& state) { TimeView(state, g_fixture->month); }
void BM_MonthGeneralLedgerBareSql(benchmark::State& state) { TimeBare(state, g_fixture->month); }
void BM_YearGeneralLedgerView(benchmark::State& state) { TimeView(state, g_fixture->year); }
void BM_YearGeneralLedgerBareSql(benchmark::State& state) { TimeBare(state, g_fixture->year); }

// Registration order is run order: for the month and then the year, the view runs before the
// logic, and the logic before the bare statement.
BENCHMARK(BM_MonthGeneralLedgerView)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonthGeneralLedgerLogic)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonthGeneralLedgerBareSql)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_YearGeneralLedgerView)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_YearGeneralLedgerLogic)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_YearGeneralLedgerBareSql)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return RunScratchBenchmarks(
        argc, argv, QStringLiteral("-general-ledger-scratch"), Prepare, [] { delete g_fixture; },
        "cannot set up the general ledger");
}
