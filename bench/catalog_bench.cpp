// Reagent catalogue benchmarks on 5,000 reagents: search-as-you-type in the reagent editor
// (the listing query for each successive prefix of a pinyin code, a name and a barcode, and the
// same typed into the window's search box, grid fill included) and the group tree counts.
// The data is generated once into REAGENT_CATALOG_BENCH_DIR (default /tmp/reagent-catalog-bench)
// with 20,000 movements, and reused by later runs.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTreeWidget>
#include <cstdio>

#include "app/globals.h"
#include "catalog/reagent_editor_window.h"
#include "catalog/reagents.h"
#include "data/schema.h"
#include "bench_data.h"
#include "platform/data_grid.h"
#include "platform/database.h"
#include "platform/program_folder.h"
#include "ui/barcode_control.h"
#include "widget_bench_main.h"

namespace {

QString g_folder;
QString g_file;
// What a user types: a reagent's pinyin code, name and barcode, one character at a time.
QString g_pinyin;
QString g_name;
QString g_barcode;

bool PrepareData() {
    SampleDataSpec plan;
    plan.movements = 20000;
    g_folder = PrepareBenchFolder(plan, QStringLiteral("/tmp/reagent-catalog-bench"), "REAGENT_CATALOG_BENCH_DIR");
    g_file = g_folder + "/date/qksjk.mdb";
    return !g_folder.isEmpty();
}

// A reagent from the middle of the catalogue with a long pinyin code and a Chinese name.
bool PickTypedTexts() {
    Database db;
    if (!db.open(g_file)) return false;
    Recordset rs = db.query(
        "SELECT 拼音代码, 试剂名称, 条形码 FROM 试剂信息表 WHERE 试剂ID >= (SELECT max(试剂ID) / 2 FROM 试剂信息表) "
        "AND length(拼音代码) >= 5 AND length(条形码) = 13 ORDER BY 试剂ID LIMIT 1");
    if (rs.atEnd()) return false;
    g_pinyin = rs.text(1).toLower();
    g_name = rs.text(2);
    g_barcode = rs.text(3);
    std::fprintf(stderr, "typing pinyin \"%s\", name \"%s\", barcode \"%s\"\n", qPrintable(g_pinyin),
                 qPrintable(g_name), qPrintable(g_barcode));
    return true;
}

// Runs the editor's listing for every prefix of `typed`, over all groups and states.
void TypeIntoQuery(benchmark::State& state, const QString& typed) {
    Database db;
    db.open(g_file);
    qint64 listed = 0;
    for (auto _ : state) {
        ReagentTextCondition condition;
        for (int n = 1; n <= typed.size(); ++n) {
            ReagentSearch search;
            condition = ClassifyReagentSearch(typed.left(n), condition);
            search.text = condition;
            const QList<ReagentRow> rows = ListReagents(db, search);
            listed += rows.size();
            benchmark::DoNotOptimize(rows.constData());
        }
    }
    state.SetItemsProcessed(state.iterations() * typed.size());  // keystrokes
    state.counters["keystrokes"] = typed.size();
    state.counters["rows_per_keystroke"] =
        benchmark::Counter(double(listed) / double(state.iterations() * typed.size()));
}

void BM_QuerySearchPinyin(benchmark::State& state) { TypeIntoQuery(state, g_pinyin); }
void BM_QuerySearchName(benchmark::State& state) { TypeIntoQuery(state, g_name); }
void BM_QuerySearchBarcode(benchmark::State& state) { TypeIntoQuery(state, g_barcode); }

void BM_QueryListAll(benchmark::State& state) {
    Database db;
    db.open(g_file);
    for (auto _ : state) {
        ReagentSearch search;
        search.text = ClassifyReagentSearch(QString(), {});
        benchmark::DoNotOptimize(ListReagents(db, search).size());
    }
}

void BM_GroupTreeCounts(benchmark::State& state) {
    Database db;
    db.open(g_file);
    int groups = 0;
    for (auto _ : state) {
        const ReagentGroupCounts counts = CountReagentGroups(db);
        groups = int(counts.groups.size());
        benchmark::DoNotOptimize(counts.total);
    }
    state.counters["groups"] = groups;
}

// The window: typing into 编辑框_拼音检索 with the tree's root current, so that each keystroke
// lists over all groups and fills the grid and the detail of the first row.
void TypeIntoWindow(benchmark::State& state, const QString& typed) {
    ReagentEditorWindow window;
    auto* tree = window.findChild<QTreeWidget*>(QStringLiteral("树型框_试剂信息"));
    auto* search = window.findChild<QLineEdit*>(QStringLiteral("编辑框_拼音检索"));
    tree->setCurrentItem(tree->topLevelItem(0));
    for (auto _ : state) {
        for (int n = 1; n <= typed.size(); ++n) search->setText(typed.left(n));
        state.PauseTiming();
        search->setText(QStringLiteral("-"));  // keeps the condition; the next run starts over
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * typed.size());
}

void BM_WindowSearchPinyin(benchmark::State& state) { TypeIntoWindow(state, g_pinyin); }
void BM_WindowSearchName(benchmark::State& state) { TypeIntoWindow(state, g_name); }
void BM_WindowSearchBarcode(benchmark::State& state) { TypeIntoWindow(state, g_barcode); }

// The root of the tree: all 5,000 reagents into the grid.
void BM_WindowListAll(benchmark::State& state) {
    ReagentEditorWindow window;
    auto* tree = window.findChild<QTreeWidget*>(QStringLiteral("树型框_试剂信息"));
    for (auto _ : state) {
        state.PauseTiming();
        tree->setCurrentItem(tree->topLevelItem(0)->child(0));
        state.ResumeTiming();
        tree->setCurrentItem(tree->topLevelItem(0));
    }
    state.counters["rows"] = window.findChild<DataGrid*>(QStringLiteral("高级表格_试剂信息"))->rows() - 1;
}

// Opening the editor: combos, grid, the tree with its counts and the first group's list.
void BM_WindowOpen(benchmark::State& state) {
    for (auto _ : state) {
        ReagentEditorWindow window;
        benchmark::DoNotOptimize(&window);
    }
}

BENCHMARK(BM_QuerySearchPinyin)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuerySearchName)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuerySearchBarcode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QueryListAll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GroupTreeCounts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowSearchPinyin)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowSearchName)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowSearchBarcode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowListAll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowOpen)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return RunWidgetBenchmarks(argc, argv, [] {
        if (!PrepareData() || !PickTypedTexts()) return false;
        SetProgramFolder(g_folder);
        CreateBarcodeControls();
        CurrentUserName = kAdministratorName;
        CurrentUserRights = QString(33, '1');
        return true;
    });
}
