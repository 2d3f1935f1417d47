// Purchasing on a large laboratory: 5,000 reagents and 1,000,000 movements over ten years,
// generated once into REAGENT_BENCH_DIR (default /tmp/reagent-bench) and copied into a
// scratch folder. Where the data holds no purchase orders, ten years of monthly orders per
// supplier are added to the copy.
//
// Each figure is taken twice: through the logic the purchase page calls, and as the bare
// statements that logic runs. The forecast covers every reagent in use (a custom module
// linking them all); the tree is one kind's years, a year's months and a month's orders; the
// save stores a twenty-line order.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <cstdio>

#include "bench_data.h"
#include "bench_frame.h"
#include "data/date_text.h"
#include "platform/database.h"
#include "platform/program_folder.h"
#include "purchase/purchase_forecast.h"
#include "purchase/purchase_orders.h"

namespace {

struct Fixture {
    QString scratch;
    Database db;
    ForecastRequest everyReagent;
    QString kind = QStringLiteral("1");
    int year = 0;
    int month = 0;
    SaveOrderRequest save;
    int saves = 0;
};

Fixture* g = nullptr;

const QString kCovering = QStringLiteral("试剂变动_标志试剂日期数量");

// The base figures of the forecast for every reagent: span of its stock-outs and what left
// between them, read from the movements only.
const QString kBaseQuery = QStringLiteral(
    "SELECT d.试剂ID, d.首次, d.末次, (SELECT total(c.数量) FROM 试剂变动 c WHERE c.变动标志 IN ('2', '3') "
    "AND c.试剂ID = d.试剂ID AND c.登记日期 BETWEEN d.首次 AND d.末次) FROM (SELECT 试剂ID, min(登记日期) AS 首次, "
    "max(登记日期) AS 末次 FROM 试剂变动 WHERE 变动标志 = '2' GROUP BY 试剂ID) d");

bool AddOrders() {
    if (g->db.scalar("SELECT count(*) FROM 订单明细").toLongLong() > 0) return true;
    // Per supplier and month, twenty of its reagents; the first approved.
    return g->db.execute(
        "WITH RECURSIVE months(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM months WHERE n < 119), "
        "lines(k) AS (SELECT 0 UNION ALL SELECT k + 1 FROM lines WHERE k < 19) "
        "INSERT INTO 订单明细 (下单时间, 供应商ID, 下单人员, 试剂ID, 库存量, 拟采购量, 单价, 转入库, 序号, 订单号, "
        "审核, 订单类型, 到货数量) "
        "SELECT strftime('%Y-%m-%d 09:00:00', 'now', '-' || m.n || ' months'), s.供应商ID, '管理员', "
        "1 + (s.供应商ID * 97 + m.n * 13 + l.k) % 5000, 3, 5, 10, '1', "
        "row_number() OVER (), '[' || s.名称 || ']' || strftime('%Y-%m-%d 09:00:00', 'now', '-' || m.n || ' months'), "
        "CASE WHEN m.n > 0 THEN '1' ELSE '0' END, CAST(1 + s.供应商ID % 4 AS TEXT), 5 "
        "FROM 供应商 s, months m, lines l");
}

bool Prepare(const QString& folder) {
    g->scratch = PrepareScratchFolder(folder, "-purchase-scratch");
    if (g->scratch.isEmpty() || !g->db.open(DatabaseFilePath()) || !AddOrders()) return false;
    g->db.execute("DELETE FROM 模块名称 WHERE 名称 = '全部试剂'");
    g->db.execute("INSERT INTO 模块名称 (名称, 模块类型, 生成人员) VALUES ('全部试剂', '自定义', '管理员')");
    const qint64 module = g->db.lastInsertId();
    g->db.execute("INSERT INTO 关联 (试剂ID, 测试, 模块ID) SELECT 试剂ID, 1, ? FROM 试剂信息表 WHERE 停用 = '1'",
                  {module});
    g->db.execute("ANALYZE");
    ForecastRequest& r = g->everyReagent;
    r.kind = OrderSourceKind::CustomModule;
    r.source = {QStringLiteral("全部试剂"), module};
    r.generator = ForecastGenerator::AllReagents;
    r.lookBackDays = 730;
    r.cycleDays = 30;
    r.today = StoredDate(g->db.scalar("SELECT max(登记日期) FROM 试剂变动"));
    const QList<int> years = OrderYears(g->db, g->kind);
    if (years.size() < 2) return false;
    g->year = years[years.size() - 2];
    g->month = OrderMonths(g->db, g->kind, g->year).value(0);

    ForecastRequest supplier = r;
    supplier.kind = OrderSourceKind::Supplier;
    supplier.source = OrderSources(g->db, OrderSourceKind::Supplier).value(0);
    const PurchaseProposal proposal = GenerateForecastOrder(g->db, supplier);
    g->save.kind = OrderSourceKind::Supplier;
    g->save.sourceName = supplier.source.name;
    g->save.rows = PurchaseLineRows(proposal.lines.mid(0, 20));
    for (QStringList& row : g->save.rows) row[PurchaseColumn::Quantity] = QStringLiteral("5");
    g->save.userName = QStringLiteral("管理员");
    return g->save.rows.size() == 20 && g->month > 0;
}

// The covering index on or off for the figures that compare the two.
void UseCoveringIndex(bool on) {
    if (on)
        g->db.execute("CREATE INDEX IF NOT EXISTS " + kCovering + " ON 试剂变动 (变动标志, 试剂ID, 登记日期, 数量)");
    else
        g->db.execute("DROP INDEX IF EXISTS " + kCovering);
}

void BM_ForecastBaseQueryBare(benchmark::State& state) {
    UseCoveringIndex(state.range(0) != 0);
    qsizetype rows = 0;
    for (auto _ : state) rows = StepStatement(g->db, kBaseQuery, {});
    state.counters["rows"] = double(rows);
    state.SetLabel(state.range(0) ? "covering index" : "plain index");
    UseCoveringIndex(true);
}

void BM_ForecastEveryReagent(benchmark::State& state) {
    UseCoveringIndex(state.range(0) != 0);
    qsizetype lines = 0;
    for (auto _ : state) lines = GenerateForecastOrder(g->db, g->everyReagent).lines.size();
    state.counters["lines"] = double(lines);
    state.SetLabel(state.range(0) ? "covering index" : "plain index");
    UseCoveringIndex(true);
}

void BM_ForecastEveryReagentBare(benchmark::State& state) {
    qsizetype rows = 0;
    for (auto _ : state) {
        rows = 0;
        for (const ForecastStatement& s : ForecastStatements(g->everyReagent))
            rows += StepStatement(g->db, s.sql, s.params);
    }
    state.counters["rows"] = double(rows);
}

void BM_OrderTree(benchmark::State& state) {
    qsizetype orders = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(OrderYears(g->db, g->kind));
        benchmark::DoNotOptimize(OrderMonths(g->db, g->kind, g->year));
        orders = OrderNumbers(g->db, g->kind, g->year, g->month).size();
    }
    state.counters["orders"] = double(orders);
}

void BM_OrderTreeBare(benchmark::State& state) {
    const StoredDateRange year = StoredYearRange(g->year);
    const StoredDateRange month = StoredMonthRange(g->year, g->month);
    // The years are found one index step each: from the start, then after each year found.
    QStringList yearSteps = {QStringLiteral("")};
    for (int y : OrderYears(g->db, g->kind)) yearSteps.append(StoredYearRange(y).before);
    qsizetype orders = 0;
    for (auto _ : state) {
        for (const QString& after : yearSteps)
            StepStatement(g->db, "SELECT min(下单时间) FROM 订单明细 WHERE 订单类型 = ? AND 下单时间 >= ?",
                          {g->kind, after});
        StepStatement(g->db,
                      "SELECT DISTINCT CAST(substr(下单时间, 6, 2) AS INTEGER) FROM 订单明细 WHERE 订单类型 = ? "
                      "AND 下单时间 >= ? AND 下单时间 < ? ORDER BY 1",
                      {g->kind, year.from, year.before});
        orders = StepStatement(g->db,
                               "SELECT DISTINCT 订单号 FROM 订单明细 WHERE 订单类型 = ? AND 下单时间 >= ? "
                               "AND 下单时间 < ? ORDER BY 订单号",
                               {g->kind, month.from, month.before});
    }
    state.counters["orders"] = double(orders);
}

void BM_SaveOrder(benchmark::State& state) {
    for (auto _ : state) {
        g->save.now = QDateTime(QDate(2099, 1, 1), QTime(0, 0)).addSecs(++g->saves);
        if (!SavePurchaseOrder(g->db, g->save).ok) state.SkipWithError("save failed");
    }
}

// The save's statements: the number check, the largest sequence, twenty inserts and the log row.
void BM_SaveOrderBare(benchmark::State& state) {
    QList<PurchaseLine> lines;
    ReadPurchaseLines(g->save.rows, &lines);
    for (auto _ : state) {
        const QString time = FormatDateTimeText(QDateTime(QDate(2098, 1, 1), QTime(0, 0)).addSecs(++g->saves));
        const QString number = "[" + g->save.sourceName + "]" + time;
        Transaction tx(g->db);
        g->db.scalar("SELECT count(*) FROM 订单明细 WHERE 订单号 = ?", {number});
        const qint64 base = g->db.scalar("SELECT max(序号) FROM 订单明细").toLongLong();
        for (int i = 0; i < lines.size(); ++i) {
            const PurchaseLine& l = lines[i];
            g->db.execute(
                "INSERT INTO 订单明细 (下单时间, 供应商ID, 下单人员, 试剂ID, 库存量, 拟采购量, 单价, 转入库, 序号, "
                "订单号, 审核, 订单类型, 到货数量) VALUES (?, ?, ?, ?, ?, ?, ?, '1', ?, ?, '0', '1', ?)",
                {time, l.supplierId, g->save.userName, l.reagentId, l.stock, l.quantity, l.price, base + i + 1, number,
                 l.quantity});
        }
        g->db.execute(
            "INSERT INTO 用户操作信息 (计算机名, 用户名, 操作时间, 操作类别, 操作事项) VALUES (?, ?, ?, ?, ?)",
            {"bench", g->save.userName, time, "采购订单", "生成采购订单号为:" + number});
        tx.commit();
    }
}

BENCHMARK(BM_ForecastBaseQueryBare)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ForecastEveryReagent)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ForecastEveryReagentBare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OrderTree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OrderTreeBare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveOrder)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveOrderBare)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    const QString folder = PrepareLaboratoryFolder();
    g = new Fixture;
    if (folder.isEmpty() || !Prepare(folder)) {
        std::fprintf(stderr, "cannot prepare the scratch database\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const QString scratch = g->scratch;
    delete g;
    QDir(scratch).removeRecursively();
    return 0;
}
