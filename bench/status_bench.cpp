// Stock query benchmarks on a large laboratory: 5,000 reagents and 1,000,000 movements over
// ten years, generated once into REAGENT_BENCH_DIR (default /tmp/reagent-bench, shared with
// the other benchmarks). The lists only read, so they run on the shared file itself.
//
// Each list is timed three ways: through the stock query view (offscreen, grid filled and
// coloured), through the list logic alone, and as its bare statement stepped through SQLite.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabWidget>
#include <cstdio>
#include <memory>

#include "app/globals.h"
#include "app/main_frame.h"
#include "bench_data.h"
#include "bench_frame.h"
#include "platform/data_grid.h"
#include "platform/database.h"
#include "status/stock_lists.h"
#include "status/stock_query_page.h"

namespace {

// State shared by all the benchmarks. lists and labels run in parallel, and a benchmark's range(0)
// indexes both of them.
struct Fixture {
    // Opens the database in the shared folder, which the page and the list functions all read.
    std::unique_ptr<BenchFrame> frame;
    std::unique_ptr<QTabWidget> views;
    // Owned by views as its second tab, so it is freed together with views.
    StockQuerySubPage* page = nullptr;
    QList<StockSelection> lists;  // the six common lists, then one item of each category
    QStringList labels;
};

// Created in PrepareFixture and deleted in main after the benchmarks have run.
Fixture* g_fixture = nullptr;

// The order fixes indices 0 to 5 of the benchmark ranges; the category lists follow from index 6.
const std::pair<StockListKind, const char*> kCommon[] = {
    {StockListKind::All, "all stock"},
    {StockListKind::ZeroStock, "zero stock"},
    {StockListKind::NearExpiry, "near expiry"},
    {StockListKind::Expired, "expired"},
    {StockListKind::BelowLowerLimit, "below lower limit"},
    {StockListKind::AboveUpperLimit, "above upper limit"},
};

bool PrepareFixture() {
    const QString folder =
        PrepareBenchFolder(SampleDataSpec(), QStringLiteral("/tmp/reagent-bench"), "REAGENT_BENCH_DIR");
    if (folder.isEmpty()) return false;
    // These globals are set before the page is built. BM_StockListLogic also passes them in its
    // context, so all three ways run with the same user, rights and 30-day reminder window.
    CurrentUserName = QStringLiteral("管理员");
    CurrentUserRights = QString(33, '1');
    ExpiryReminderDays = 30;
    g_fixture = new Fixture;
    Fixture& f = *g_fixture;
    f.frame = std::make_unique<BenchFrame>(folder + "/date/qksjk.mdb");
    for (const auto& [kind, label] : kCommon) {
        f.lists.append(StockSelection(kind));
        f.labels.append(label);
    }
    // The detailed lists: the item of each category with the most batches.
    for (const StockCategory& category : StockCategories()) {
        QList<StockTreeChild> children = ListStockTreeChildren(f.frame->database(), category.kind);
        // bestCount starts at -1 so that the first child wins even with zero rows. A category with
        // no children appends a default StockSelection.
        StockSelection best;
        int bestCount = -1;
        // Only the first 60 children are counted, which keeps setup short. The strict > keeps the
        // earliest child on a tie.
        for (const StockTreeChild& child : children.mid(0, 60)) {
            const StockSelection s{category.kind, child.text, child.value};
            const int n = CountStockList(f.frame->database(), s, QDate::currentDate(), 30).value;
            if (n > bestCount) {
                best = s;
                bestCount = n;
            }
        }
        f.lists.append(best);
        f.labels.append(category.text);
    }
    // The empty first tab puts the stock query page second, where ShowStockQuerySubPage finds it.
    f.views = std::make_unique<QTabWidget>();
    f.views->addTab(new QWidget, QStringLiteral("出入库查询"));
    f.page = new StockQuerySubPage(*f.frame, f.views.get());
    f.views->addTab(f.page, QStringLiteral("库存查询"));
    f.views->resize(1164, 640);
    f.views->show();
    f.page->ShowStockQuerySubPage();
    // Lets the pending show and layout events run before any timing starts.
    QApplication::processEvents();
    return true;
}

// Index 0 to 5 picks a common list; 6 and up picks a category's busiest item.
const StockSelection& ListOf(const benchmark::State& state) { return g_fixture->lists[int(state.range(0))]; }

// rows is recorded as a counter next to the list's label.
void Label(benchmark::State& state, qsizetype rows) {
    state.counters["rows"] = double(rows);
    state.SetLabel(g_fixture->labels[int(state.range(0))].toStdString());
}

void BM_StockListPage(benchmark::State& state) {
    auto* grid = g_fixture->page->findChild<DataGrid*>(QStringLiteral("高级表格_库存查询"));
    for (auto _ : state) g_fixture->page->RunList(ListOf(state));
    // One is taken off because the grid's row count includes one row that holds no data (data rows
    // start at 1).
    Label(state, grid->rows() - 1);
}

void BM_StockListLogic(benchmark::State& state) {
    qsizetype rows = 0;
    const StockListContext context{CurrentUserRights, CurrentUserName, QDate::currentDate(), ExpiryReminderDays};
    for (auto _ : state) rows = RunStockList(g_fixture->frame->database(), ListOf(state), context).rows.size();
    Label(state, rows);
}

void BM_StockListBareSql(benchmark::State& state) {
    const StockSql statement = StockListStatement(ListOf(state), QDate::currentDate(), ExpiryReminderDays);
    qsizetype rows = 0;
    for (auto _ : state) rows = StepStatement(g_fixture->frame->database(), statement.sql, statement.params);
    Label(state, rows);
}

void BM_StockListCount(benchmark::State& state) {
    int count = 0;
    for (auto _ : state)
        count =
            CountStockList(g_fixture->frame->database(), ListOf(state), QDate::currentDate(), ExpiryReminderDays).value;
    Label(state, count);
}

// DenseRange(0, 10) runs indices 0 to 10, and each of them must exist in g_fixture->lists.
BENCHMARK(BM_StockListPage)->DenseRange(0, 10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StockListLogic)->DenseRange(0, 10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StockListBareSql)->DenseRange(0, 10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StockListCount)->DenseRange(0, 10)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // An explicit platform is kept; otherwise the grid is built offscreen, with no display needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // A fixed font, so the grid is laid out with the same text metrics wherever it runs.
    QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 9));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (!PrepareFixture()) {
        std::fprintf(stderr, "cannot set up the stock query view\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Deleting the fixture frees the tab widget, the page and the frame after the last benchmark.
    delete g_fixture;
    return 0;
}
