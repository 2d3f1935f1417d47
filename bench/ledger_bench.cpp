// Reagent ledger benchmarks on the large laboratory (5,000 reagents, 1,000,000 movements over
// ten years): the busiest reagent's ledger over its whole history, through the view (grid
// filled), through the logic, and as the bare statement the logic runs (through Qt's driver
// and through the program's own reader).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QTabWidget>
#include <QTreeWidget>
#include <memory>

#include "bench_data.h"
#include "bench_frame.h"
#include "platform/data_grid.h"
#include "reports/reagent_ledger.h"
#include "reports/reagent_ledger_view.h"
#include "widget_bench_main.h"

namespace {

// The view is parented through `owner`, which is destroyed before `frame` because members go in
// reverse order. `item` is the busiest reagent's node in the ledger tree, found in
// `PrepareFixture`.
struct Fixture {
    BenchFrame frame;
    QTabWidget owner;
    ReagentLedgerSubPage* view = nullptr;
    qint64 reagent = 0;
    QTreeWidgetItem* item = nullptr;
};

Fixture* g_fixture = nullptr;

bool PrepareFixture() {
    const QString folder = PrepareLaboratoryFolder();
    // This returns before any fixture exists, so the cleanup then deletes a null pointer.
    if (folder.isEmpty() || PrepareScratchFolder(folder, QStringLiteral("-ledger-scratch")).isEmpty()) return false;
    LogInBenchUser();
    g_fixture = new Fixture;
    Fixture& f = *g_fixture;
    // This picks the reagent with the most movements. With an empty table it yields 0, no tree
    // node matches, and the setup fails.
    f.reagent = f.frame.database()
                    .scalar("SELECT 试剂ID FROM 试剂变动 GROUP BY 试剂ID ORDER BY count(*) DESC LIMIT 1")
                    .toLongLong();
    f.view = new ReagentLedgerSubPage(f.frame, &f.owner);
    f.owner.addTab(f.view, QStringLiteral("试剂台账"));
    f.owner.resize(1260, 700);
    f.owner.show();
    f.view->ShowReagentLedgerSubPage();
    f.view->findChild<QComboBox*>(QStringLiteral("组合框_台账周期"))->setCurrentIndex(0);
    // `heading` may be null when the tree is empty, which the loop guard covers. Nodes are matched
    // by the reagent id kept in their `UserRole` data.
    QTreeWidgetItem* heading = f.view->findChild<QTreeWidget*>(QStringLiteral("树型框_试剂台账"))->topLevelItem(0);
    for (int i = 0; heading && i < heading->childCount(); ++i)
        if (heading->child(i)->data(0, Qt::UserRole).toLongLong() == f.reagent) f.item = heading->child(i);
    QApplication::processEvents();
    return f.item != nullptr;
}

void BM_LedgerView(benchmark::State& state) {
    QTreeWidget* tree = g_fixture->item->treeWidget();
    for (auto _ : state) {
        // Selecting an item that is already selected changes nothing in Qt, so the selection is
        // cleared first, untimed, to make each timed selection a real change.
        state.PauseTiming();
        tree->clearSelection();
        state.ResumeTiming();
        g_fixture->item->setSelected(true);
    }
    state.counters["rows"] = g_fixture->view->findChild<DataGrid*>(QStringLiteral("高级表格_试剂台账"))->rows() - 1;
}

void BM_LedgerLogic(benchmark::State& state) {
    // The request is built once, so each pass times only the load.
    const LedgerRequest request{g_fixture->reagent,   "", LedgerPeriod::SinceStart,
                                QDate::currentDate(), "", QString(33, '1')};
    qsizetype rows = 0;
    for (auto _ : state) rows = LoadReagentLedger(g_fixture->frame.database(), request).rows.size();
    state.counters["rows"] = double(rows);
}

// The left joins keep movements that have no supplier or user. Ordering by `变动ID` after the date
// keeps same-day movements in their entry order.
const QString kLedgerStatement = QStringLiteral(
    "SELECT v.变动标志, v.单号, v.登记日期, v.数量, v.单价, s.名称, u.用户 FROM 试剂变动 v "
    "LEFT JOIN 供应商 s ON s.供应商ID = v.供应商ID "
    "LEFT JOIN 用户名称及权限 u ON u.ID = v.操作者ID WHERE v.试剂ID = ? "
    "ORDER BY v.登记日期, v.变动ID");

// The bare statement stepped through Qt's driver, as the other benchmarks' bare statements are.
void BM_LedgerSql(benchmark::State& state) {
    qsizetype rows = 0;
    // The statement and parameters are the same as in the direct variant, so the two figures
    // differ only in the reader.
    for (auto _ : state) rows = StepStatement(g_fixture->frame.database(), kLedgerStatement, {g_fixture->reagent});
    state.counters["rows"] = double(rows);
}

// The same through the program's own reader.
void BM_LedgerSqlDirect(benchmark::State& state) {
    qsizetype rows = 0;
    for (auto _ : state)
        rows = StepStatementDirect(g_fixture->frame.database(), kLedgerStatement, {g_fixture->reagent});
    state.counters["rows"] = double(rows);
}

BENCHMARK(BM_LedgerView)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LedgerLogic)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LedgerSql)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LedgerSqlDirect)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Resetting `g_fixture` after the delete leaves no dangling pointer behind.
    return RunWidgetBenchmarks(argc, argv, PrepareFixture, [] {
        delete g_fixture;
        g_fixture = nullptr;
    });
}
