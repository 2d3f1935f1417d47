// Alert window benchmarks on a large laboratory: 5,000 reagents and 1,000,000 movements over
// ten years, generated once into REAGENT_BENCH_DIR (default /tmp/reagent-bench). The window
// runs on a scratch copy to which 10,000 order lines (a third of them short) are added, since
// the generator makes no orders.
//
// Each list is timed through the window (offscreen, tree item chosen, grid filled and
// coloured) and as its bare statement stepped through SQLite; the start-up check likewise.
#include <benchmark/benchmark.h>

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabWidget>
#include <cstdio>
#include <memory>

#include "app/globals.h"
#include "bench_data.h"
#include "bench_frame.h"
#include "data/date_text.h"
#include "platform/data_grid.h"
#include "platform/database.h"
#include "platform/lazy_tree.h"
#include "status/alert_window.h"
#include "status/alerts.h"
#include "status/stock_lists.h"
#include "widget_bench_main.h"

namespace {

// Built once by PrepareFixture and deleted by main's teardown. The window is shown once and
// reused, so each benchmark starts from whatever tab and tree item the previous one left current.
// Members are destroyed in reverse order, so the window goes before the frame that owns the
// connection.
struct Fixture {
    std::unique_ptr<BenchFrame> frame;
    std::unique_ptr<AlertWindow> window;
    QString busiestOrder;

    // Finds a descendant of the window by object name and type, returning null when none matches.
    template <typename T>
    T* child(const char* name) {
        return window->findChild<T*>(QString::fromUtf8(name));
    }
};

Fixture* g_fixture = nullptr;

// Both tables are indexed by the same benchmark argument 0 to 4, so they must stay in the same
// order as each other and as the stock tree's children chosen in BM_StockAlertWindow.
const char* const kStockLabels[] = {"expired", "near expiry", "below lower limit", "above upper limit", "zero stock"};
const StockListKind kStockKinds[] = {StockListKind::Expired, StockListKind::NearExpiry, StockListKind::BelowLowerLimit,
                                     StockListKind::AboveUpperLimit, StockListKind::ZeroStock};

void AddOrders(Database& db) {
    // A database already holding 10,000 or more order lines is left alone, so the lines are not
    // added twice.
    if (db.scalar("SELECT count(*) FROM 订单明细", {}, 0).toInt() >= 10000) return;
    // All 10,000 inserts commit as one transaction rather than one write per statement.
    Transaction tx(db);
    for (int i = 0; i < 10000; ++i) {
        const double planned = 5 + i % 7;
        // Line i goes to order D plus i/10 padded to four digits, at position i%10+1, giving ten
        // lines in each of 1,000 orders. For example, i=123 gives order D0012, position 4, reagent
        // 862, supplier 4 and planned 9; since 123%3 is 0, 7 arrive, a shortfall of 2.
        db.execute(
            "INSERT INTO 订单明细 (订单号, 序号, 试剂ID, 供应商ID, 拟采购量, 到货数量, 单价, 库存量) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, 0)",
            {QStringLiteral("D%1").arg(i / 10, 4, 10, QLatin1Char('0')), i % 10 + 1, 1 + i * 7 % 5000, 1 + i % 20,
             planned, i % 3 == 0 ? planned - 2 : planned, 12.5});
    }
    tx.commit();
}

bool PrepareFixture() {
    const QString folder =
        PrepareBenchFolder(SampleDataSpec(), QStringLiteral("/tmp/reagent-bench"), "REAGENT_BENCH_DIR");
    if (folder.isEmpty() || PrepareScratchFolder(folder, QStringLiteral("-alert-scratch")).isEmpty()) return false;
    CurrentUserName = QStringLiteral("管理员");
    CurrentUserRights = QString(33, '1');
    ExpiryReminderDays = 30;
    g_fixture = new Fixture;
    Fixture& f = *g_fixture;
    f.frame = std::make_unique<BenchFrame>();
    AddOrders(f.frame->database());
    // QList::value(0) gives empty text when there are no short orders, rather than failing.
    f.busiestOrder = ShortOrderNumbers(f.frame->database()).value(0);
    f.window = std::make_unique<AlertWindow>();
    f.window->show();
    return true;
}

// Runs the bare statements on the fixture's own connection, the same one the window reads through.
qsizetype StepStatement(const QString& sql, const QVariantList& params) {
    return StepStatement(g_fixture->frame->database(), sql, params);
}

void StepBare(benchmark::State& state, const QString& sql, const QVariantList& params) {
    qsizetype rows = 0;
    // Only the last round's row count is reported; every round steps the same statement.
    for (auto _ : state) rows = StepStatement(sql, params);
    state.counters["rows"] = double(rows);
}

// Times choosing `item` in a tree of the window, coming each time from the tree's root.
void TimeSelection(benchmark::State& state, LazyTree* tree, QTreeWidgetItem* item) {
    for (auto _ : state) {
        state.PauseTiming();
        // Moving to the root untimed makes each timed selection a real change of current item, so
        // the window's selection handling runs in every round.
        tree->setCurrentItem(tree->topLevelItem(0));
        state.ResumeTiming();
        tree->setCurrentItem(item);
    }
}

void BM_StockAlertWindow(benchmark::State& state) {
    Fixture& f = *g_fixture;
    f.child<QTabWidget>("高级选择夹_警示信息")->setCurrentIndex(0);
    auto* tree = f.child<LazyTree>("树型框_警示信息");
    QTreeWidgetItem* root = tree->topLevelItem(0);
    QTreeWidgetItem* item = root->child(int(state.range(0)));
    TimeSelection(state, tree, item);
    state.counters["rows"] = f.child<DataGrid>("高级表格1")->rows() - 1;
    state.SetLabel(kStockLabels[state.range(0)]);
}

void BM_StockAlertBare(benchmark::State& state) {
    // The thirty days match ExpiryReminderDays as set in PrepareFixture, so the bare statement is
    // the one the window lists.
    const StockSql s = StockListStatement(StockSelection(kStockKinds[state.range(0)]), QDate::currentDate(), 30);
    StepBare(state, s.sql, s.params);
    state.SetLabel(kStockLabels[state.range(0)]);
}

void BM_StockAlertLogic(benchmark::State& state) {
    qsizetype rows = 0;
    for (auto _ : state)
        rows =
            ListStockAlert(g_fixture->frame->database(), StockAlertKind(state.range(0) + 1), QDate::currentDate(), 30)
                .rows.size();
    state.counters["rows"] = double(rows);
    state.SetLabel(kStockLabels[state.range(0)]);
}

// The tree's five counts, as the stock tab builds them each time it is shown.
void BM_StockAlertTreeCounts(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(StockAlertItems(g_fixture->frame->database(), QDate::currentDate(), 30));
}

void BM_ShortageListWindow(benchmark::State& state) {
    Fixture& f = *g_fixture;
    // The shortage tab is made current before its tree is used.
    f.child<QTabWidget>("高级选择夹_警示信息")->setCurrentIndex(1);
    auto* tree = f.child<LazyTree>("树型框_缺货警示");
    QTreeWidgetItem* root = tree->topLevelItem(0);
    QTreeWidgetItem* item = root->child(0);
    TimeSelection(state, tree, item);
    state.counters["rows"] = f.child<DataGrid>("高级表格_订单缺货")->rows() - 1;
    state.counters["orders"] = root->childCount();
}

void BM_ShortageTreeWindow(benchmark::State& state) {
    Fixture& f = *g_fixture;
    f.child<QTabWidget>("高级选择夹_警示信息")->setCurrentIndex(1);
    // Rebuilds the whole shortage tree in every round.
    for (auto _ : state) f.window->LoadShortageAlertTree();
}

void BM_ShortageTreeBare(benchmark::State& state) {
    // On the added lines this yields 1,000 orders, because each order's ten consecutive indexes
    // contain at least three multiples of three, each one short by two.
    StepBare(state, "SELECT 订单号 FROM 订单明细 WHERE (到货数量 - 拟采购量) < 0 GROUP BY 订单号", {});
}

void BM_ShortageListBare(benchmark::State& state) {
    StepBare(state,
             "SELECT o.ID, r.试剂名称, r.规格, m.名称, s.名称, r.组别, o.拟采购量, o.到货数量, o.单价, r.单位 "
             "FROM 订单明细 o LEFT JOIN 试剂信息表 r ON r.试剂ID = o.试剂ID "
             "LEFT JOIN 厂商 m ON m.厂商ID = r.厂商ID LEFT JOIN 供应商 s ON s.供应商ID = o.供应商ID "
             "WHERE o.订单号 = ? AND (o.到货数量 - o.拟采购量) < 0 ORDER BY o.序号, o.ID",
             {g_fixture->busiestOrder});
}

void BM_DueCertificatesWindow(benchmark::State& state) {
    Fixture& f = *g_fixture;
    f.child<QTabWidget>("高级选择夹_警示信息")->setCurrentIndex(2);
    auto* tree = f.child<LazyTree>("树型框_证书过期");
    QTreeWidgetItem* root = tree->topLevelItem(0);
    // Certificate arguments run from 1 to 9, while the root's children are counted from 0.
    QTreeWidgetItem* item = root->child(int(state.range(0)) - 1);
    TimeSelection(state, tree, item);
    state.counters["rows"] = f.child<DataGrid>("高级表格_证件过期")->rows() - 1;
    state.SetLabel(item->text(0).toStdString());
}

void BM_DueCertificatesBare(benchmark::State& state) {
    const CertificateKind* kind = CertificateKindAt(int(state.range(0)));
    // The table and expiry column come from the kind. Empty expiry text is excluded because an
    // empty text sorts before every date text and would otherwise count as due.
    StepBare(
        state,
        "SELECT * FROM " + kind->table + " WHERE " + kind->expiryColumn + " <> '' AND " + kind->expiryColumn + " <= ?",
        {IsoDate(QDate::currentDate())});
}

void BM_StartupCheck(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(StartupAlertsWanted(g_fixture->frame->database(), QDate::currentDate()));
}

// The bare form of the check on this data: the switch's row, then the first count, where
// the check stops.
void BM_StartupCheckBare(benchmark::State& state) {
    // An ISO date text, so SQLite's text comparison orders it the same way as the dates it stands
    // for.
    const QVariantList today{IsoDate(QDate::currentDate())};
    for (auto _ : state) {
        StepStatement("SELECT JSCK FROM KZXX WHERE ID = 1", {});
        StepStatement("SELECT count(*) FROM 库存表 k JOIN 试剂信息表 r ON r.试剂ID = k.试剂ID WHERE k.有效期 < ?",
                      today);
    }
}

// Every count of the check, as when nothing at all is due.
void BM_StartupAllCounts(benchmark::State& state) {
    Database& db = g_fixture->frame->database();
    const QDate today = QDate::currentDate();
    for (auto _ : state) {
        int total = 0;
        for (StockListKind kind : kStockKinds)
            total += CountStockList(db, StockSelection(kind), today, kind == StockListKind::NearExpiry ? 60 : 0).value;
        total += db.scalar("SELECT count(*) FROM 订单明细 WHERE (到货数量 - 拟采购量) < 0", {}, 0).toInt();
        // Covers certificate kinds 1 through 9, the same range as BM_DueCertificatesBare.
        for (int p = 1; p <= 9; ++p) total += int(ListDueCertificates(db, p, today).rows.size());
        // Every count goes into the one kept total, so none of the calls can be dropped.
        benchmark::DoNotOptimize(total);
    }
}

// DenseRange(0, 4) runs the five stock kinds and DenseRange(1, 9) the nine certificate kinds. With
// no Iterations given, the library chooses how many rounds to run.
BENCHMARK(BM_StockAlertWindow)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StockAlertLogic)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StockAlertBare)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StockAlertTreeCounts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShortageTreeWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShortageTreeBare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShortageListWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShortageListBare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DueCertificatesWindow)->DenseRange(1, 9)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DueCertificatesBare)->DenseRange(1, 9)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartupCheck)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartupCheckBare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartupAllCounts)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return RunWidgetBenchmarks(argc, argv, PrepareFixture, [] {
        // Deleting the fixture closes the window before the frame's database connection, because
        // its members are destroyed in reverse order.
        delete g_fixture;
        g_fixture = nullptr;
    });
}
