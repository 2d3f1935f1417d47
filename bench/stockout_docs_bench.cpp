// Stock-out document benchmarks on a large laboratory: 5,000 reagents and 1,000,000 movements
// over ten years, generated once into REAGENT_BENCH_DIR (default /tmp/reagent-bench, shared
// with the other benchmarks). Nothing here writes movements.
//
// Each figure is taken twice: through the document area of the stock-out page (offscreen,
// grid filled, tree items made) and as the bare queries it runs for it.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTreeWidgetItem>
#include <cstdio>
#include <memory>

#include "app/globals.h"
#include "bench_data.h"
#include "bench_frame.h"
#include "data/schema.h"
#include "platform/data_grid.h"
#include "platform/date_box.h"
#include "platform/lazy_tree.h"
#include "platform/program_folder.h"
#include "stockout/movement_documents.h"
#include "stockout/movement_slip_view.h"
#include "widget_bench_main.h"

namespace {

// Every view and query here uses this kind; its rows carry the flag '2' in the SQL of
// PrepareFixture.
constexpr MovementKind kOut = MovementKind::StockOut;

// One shared set-up made by PrepareFixture. The frame supplies the database, and the number box
// and view are children of page, so Qt deletes them with it.
struct Fixture {
    BenchFrame frame;
    QWidget page;
    QLineEdit* number = nullptr;
    MovementSlipView* view = nullptr;
    QString documentNumber;  // the largest stock-out document
    int year = 0;            // the last full year
    int month = 6;
};

// Made by PrepareFixture and deleted by the finish step in main once the benchmarks are done.
Fixture* g_fixture = nullptr;

// Sets the program folder and user before the Fixture is built. It then adds the schema's indexes,
// picks the document and year, and shows the page; it returns false when any of these is missing.
bool PrepareFixture() {
    const QString folder = PrepareLaboratoryFolder();
    if (folder.isEmpty()) return false;
    SetProgramFolder(folder);
    CurrentUserName = QStringLiteral("管理员");
    g_fixture = new Fixture;
    Fixture& f = *g_fixture;
    Database& db = f.frame.database();
    QString error;
    if (!EnsureSchemaIndexes(db, &error)) {
        std::fprintf(stderr, "cannot add indexes: %s\n", qPrintable(error));
        return false;
    }
    // The stock-out document with the most lines; a tie goes to the highest number, so repeated
    // runs pick the same one.
    f.documentNumber = db.scalar(
                             "SELECT 单号 FROM 试剂变动 WHERE 变动标志 = '2' GROUP BY 单号 "
                             "ORDER BY count(*) DESC, 单号 DESC LIMIT 1")
                           .toString();
    // The year of the latest stock-out date, minus one: a latest date of 2026-12-14 gives 2025.
    // With no stock-out rows the text is empty, toInt gives 0 and the year is -1, which fails the
    // check at the end.
    f.year = db.scalar("SELECT max(登记日期) FROM 试剂变动 WHERE 变动标志 = '2'").toString().left(4).toInt() - 1;
    f.page.resize(1366, 700);
    f.number = new QLineEdit(&f.page);
    f.view = new MovementSlipView(f.frame, kOut, &f.page, f.number, new DateBox(&f.page));
    // The grid benchmark drives the view only through this connection, as typing a number would.
    QObject::connect(f.number, &QLineEdit::textChanged, f.view, &MovementSlipView::LoadSlip);
    f.view->Layout(230, 1366, 700, 1366);
    f.page.show();
    // Lets the pending show and layout events run before any timing starts.
    QApplication::processEvents();
    return !f.documentNumber.isEmpty() && f.year > 0;
}

// --- The document grid of the largest document

void BM_DocumentGridView(benchmark::State& state) {
    QLineEdit* box = g_fixture->number;
    for (auto _ : state) {
        state.PauseTiming();
        {
            // Clearing is untimed and silent, so no empty slip loads. It makes the timed setText a
            // real change, since QLineEdit emits textChanged only when the text differs.
            const QSignalBlocker quiet(box);
            box->clear();
        }
        state.ResumeTiming();
        box->setText(g_fixture->documentNumber);  // the page's change handler loads the grid
    }
    state.counters["rows"] = g_fixture->view->grid()->rows() - 1;
}

void BM_DocumentGridSql(benchmark::State& state) {
    Database& db = g_fixture->frame.database();
    qsizetype rows = 0;
    // The grid's query without the widgets; its size is kept so the result is used and reported.
    for (auto _ : state) rows = ListMovementSlipLines(db, kOut, g_fixture->documentNumber).size();
    state.counters["rows"] = double(rows);
}

// --- Expanding the history tree

QTreeWidgetItem* ChildWithValue(QTreeWidgetItem* item, int value) {
    // A linear scan of the direct children; a null item, or no child with that value, gives
    // nullptr.
    for (int i = 0; item && i < item->childCount(); ++i)
        if (LazyTree::valueOf(item->child(i)) == value) return item->child(i);
    return nullptr;
}

QTreeWidgetItem* YearNode() {
    // TogglePanel flips the panel, so it is called only while the panel is closed.
    if (!g_fixture->view->panelOpen()) g_fixture->view->TogglePanel();
    // The year is looked for under the first top-level item; if it is missing, TimeNodeExpansion
    // ends the benchmark.
    return ChildWithValue(g_fixture->view->tree()->topLevelItem(0), g_fixture->year);
}

// Expands a node again and again; a missing node ends the benchmark.
void TimeNodeExpansion(benchmark::State& state, QTreeWidgetItem* node) {
    if (node)
        TimeExpansion(state, node);
    else
        state.SkipWithError("no node");
}

void BM_ExpandYearView(benchmark::State& state) { TimeNodeExpansion(state, YearNode()); }

void BM_ExpandYearSql(benchmark::State& state) {
    Database& db = g_fixture->frame.database();
    qsizetype months = 0;
    for (auto _ : state) months = ListMovementMonths(db, kOut, g_fixture->year).size();
    state.counters["children"] = double(months);
}

void BM_ExpandMonthView(benchmark::State& state) {
    QTreeWidgetItem* year = YearNode();
    // The year is expanded first so that its month children are there to be found.
    if (year) year->setExpanded(true);
    TimeNodeExpansion(state, ChildWithValue(year, g_fixture->month));
}

void BM_ExpandMonthSql(benchmark::State& state) {
    Database& db = g_fixture->frame.database();
    qsizetype leaves = 0;
    for (auto _ : state) leaves = ListMovementTreeLeaves(db, kOut, BySlip, g_fixture->year, g_fixture->month).size();
    state.counters["children"] = double(leaves);
}

BENCHMARK(BM_DocumentGridView)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DocumentGridSql)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExpandYearView)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExpandYearSql)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExpandMonthView)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExpandMonthSql)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return RunWidgetBenchmarks(
        argc, argv,
        [] {
            if (PrepareFixture()) return true;
            std::fprintf(stderr, "cannot set up the stock-out documents\n");
            return false;
        },
        [] { delete g_fixture; });
}
