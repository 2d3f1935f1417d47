// The purchase page on a large laboratory: 5,000 reagents and 1,000,000 movements over ten
// years, generated once into REAGENT_BENCH_DIR (default /tmp/reagent-bench) and copied into a
// scratch folder. Where the copy holds no purchase orders, one twenty-line order per supplier
// and month of the ten years is added to it.
//
// Timed through the page (offscreen): the order tree of one kind, built and opened down to a
// month's orders, next to the logic's three reads; and one twenty-line save from the grid,
// next to the logic's save of the same rows.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTabWidget>
#include <memory>

#include "bench_data.h"
#include "bench_frame.h"
#include "platform/data_grid.h"
#include "platform/item_combo_box.h"
#include "platform/lazy_tree.h"
#include "platform/message_box.h"
#include "platform/program_folder.h"
#include "purchase/order_generation_sub_page.h"
#include "purchase/order_list_sub_page.h"
#include "purchase/purchase_forecast.h"
#include "purchase/purchase_orders.h"
#include "purchase/purchase_page.h"
#include "widget_bench_main.h"

namespace {

struct Fixture {
    BenchFrame frame;
    std::unique_ptr<PurchasePage> page;
    MessageScript quiet;  // the save's message shows nothing
    QString kind = QStringLiteral("1");
    int year = 0;
    int month = 0;
    SaveOrderRequest save;
    int saves = 0;
};

Fixture* g = nullptr;

Database& Db() { return g->frame.database(); }

// Ten years of monthly orders, one per supplier, twenty lines each; the kind follows the supplier.
bool SeedOrders() {
    if (Db().scalar("SELECT count(*) FROM 订单明细").toLongLong() > 0) return true;
    return Db().execute(
        "WITH RECURSIVE m(k) AS (VALUES(0) UNION ALL SELECT k + 1 FROM m LIMIT 120), "
        "l(j) AS (VALUES(1) UNION ALL SELECT j + 1 FROM l LIMIT 20), "
        "t(k, at) AS (SELECT k, strftime('%Y-%m-%d 10:30:00', 'now', 'start of month', -k || ' months') FROM m) "
        "INSERT INTO 订单明细 (下单时间, 供应商ID, 下单人员, 试剂ID, 库存量, 拟采购量, 单价, 转入库, 序号, 订单号, "
        "审核, 订单类型, 到货数量) "
        "SELECT t.at, s.供应商ID, '管理员', (s.供应商ID * 131 + t.k * 7 + l.j) % 5000 + 1, 2, 6, 12.5, '1', "
        "(t.k * 1000 + s.供应商ID) * 20 + l.j, '[' || s.名称 || ']' || t.at, '0', CAST(s.供应商ID % 4 + 1 AS TEXT), 6 "
        "FROM t, 供应商 s, l");
}

bool Prepare() {
    LogInBenchUser();
    g = new Fixture;
    if (!SeedOrders()) return false;
    Db().execute("ANALYZE");
    const QList<int> years = OrderYears(Db(), g->kind);
    if (years.size() < 2) return false;
    g->year = years[years.size() - 2];
    g->month = OrderMonths(Db(), g->kind, g->year).value(0);

    g->page = std::make_unique<PurchasePage>(g->frame);
    g->page->resize(1366, 640);
    g->page->show();
    g->page->OnPurchaseNavLabelClicked();
    // Twenty lines of the first supplier with stock-outs, each to buy 5.
    LazyTree* sources = g->page->generation()->sourceTree();
    QTreeWidgetItem* root = sources->topLevelItem(0);
    for (int i = 0; i < root->childCount() && g->page->grid()->rows() < 21; ++i) {
        sources->setCurrentItem(root->child(i));
        g->page->OnGenerateAllReagentsOrderMenuSelected();
    }
    DataGrid* grid = g->page->grid();
    if (grid->rows() < 21) return false;
    grid->setRows(21);
    for (int row = 1; row < grid->rows(); ++row) {
        grid->setCell(row, 7, QStringLiteral("5"));
        grid->setCellNumber(row, 7, 5);
    }
    for (int row = 1; row < grid->rows(); ++row) {
        QStringList cells;
        for (int col = 0; col < grid->cols(); ++col) cells.append(grid->cell(row, col));
        g->save.rows.append(cells);
    }
    g->save.kind = OrderSourceKind::Supplier;
    g->save.sourceName = sources->currentItem()->text(0);
    g->save.userName = CurrentUserName;
    g->save.rights = CurrentUserRights;
    QApplication::processEvents();
    return g->month > 0;
}

// The tree of one kind built afresh, its year opened, then the year's first month.
void BM_OrderTreePage(benchmark::State& state) {
    auto* tabs = g->page->findChild<QTabWidget*>(QStringLiteral("高级选择夹_采购订单"));
    tabs->setCurrentIndex(1);
    LazyTree* tree = g->page->orderList()->orderTree();
    qsizetype orders = 0;
    for (auto _ : state) {
        g->page->LoadOrderHistoryTree();
        QTreeWidgetItem* root = tree->topLevelItem(0);
        QTreeWidgetItem* year = nullptr;
        for (int i = 0; i < root->childCount() && !year; ++i)
            if (LazyTree::valueOf(root->child(i)) == g->year) year = root->child(i);
        year->setExpanded(true);
        QTreeWidgetItem* month = year->child(0);
        month->setExpanded(true);
        orders = month->childCount();
    }
    state.counters["orders"] = double(orders);
    tabs->setCurrentIndex(0);
}

void BM_OrderTreeLogic(benchmark::State& state) {
    qsizetype orders = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(OrderYears(Db(), g->kind));
        benchmark::DoNotOptimize(OrderMonths(Db(), g->kind, g->year));
        orders = OrderNumbers(Db(), g->kind, g->year, g->month).size();
    }
    state.counters["orders"] = double(orders);
}

// The save button's work on the twenty lines in the grid; the source is renamed between rounds
// so that each save makes a new order number.
void BM_SaveOrderPage(benchmark::State& state) {
    // The tab switch of the tree's figure emptied the grid: the lines come back as generated.
    g->page->SetupPurchaseOrderGrid();
    g->page->grid()->fillRows(g->save.rows);
    QTreeWidgetItem* source = g->page->generation()->sourceTree()->currentItem();
    const QString name = source->text(0);
    for (auto _ : state) {
        state.PauseTiming();
        source->setText(0, name + QString::number(++g->saves));
        g->quiet.clear();
        state.ResumeTiming();
        g->page->OnSavePurchaseOrderClicked();
    }
    if (!g->quiet.last().text.contains(QStringLiteral("保存成功")))
        state.SkipWithError(qPrintable(QStringLiteral("save failed: ") + g->quiet.last().text));
    source->setText(0, name);
}

void BM_SaveOrderLogic(benchmark::State& state) {
    for (auto _ : state) {
        g->save.sourceName = QStringLiteral("bench") + QString::number(++g->saves);
        g->save.now = QDateTime::currentDateTime();
        if (!SavePurchaseOrder(Db(), g->save).ok) state.SkipWithError("save failed");
    }
}

BENCHMARK(BM_OrderTreePage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OrderTreeLogic)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveOrderPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveOrderLogic)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return RunScratchBenchmarks(
        argc, argv, QStringLiteral("-purchase-page-scratch"), Prepare, [] { delete g; },
        "cannot set up the purchase page");
}
