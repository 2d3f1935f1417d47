// Undo and correction of recorded lines on a large laboratory: 5,000 reagents and 1,000,000
// movements, generated once into REAGENT_BENCH_DIR (default /tmp/reagent-bench). The work
// runs on a scratch copy, so the shared data stays clean.
//
// Each figure is taken twice: through the logic the pages call, and as the bare statements
// that logic runs.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <cstdio>
#include <memory>

#include "bench_data.h"
#include "data/date_text.h"
#include "data/schema.h"
#include "data/usage_log.h"
#include "platform/database.h"
#include "stockout/movement_corrections.h"
#include "stockout/movement_undo.h"

namespace {

// Built in main: PrepareScratch fills scratch and db, and PrepareLines fills the ids and
// reagentName.
struct Fixture {
    QString scratch;
    Database db;
    qint64 undoBatch = 0;    // a stocked batch the undo figures book from and give back to
    qint64 correctLine = 0;  // a stock-in line the correction figures rewrite
    double correctBase = 0;  // its quantity before the run
    QString reagentName;
};

Fixture* g = nullptr;

// A compact copy of the generated database, with this build's indexes.
bool PrepareScratch(const QString& folder) {
    g->scratch = folder + "-fix-scratch";
    // Any leftover folder from an earlier run is removed first, because VACUUM INTO refuses a
    // target file that already holds data.
    QDir(g->scratch).removeRecursively();
    // The copy keeps the date/qksjk.mdb layout of the generated folder.
    if (!QDir().mkpath(g->scratch + "/date")) return false;
    {
        // The source connection lives only in this block, so it is closed before the copy is
        // opened.
        Database source;
        if (!source.open(folder + "/date/qksjk.mdb") ||
            !source.execute("VACUUM INTO ?", {g->scratch + "/date/qksjk.mdb"}))
            return false;
    }
    QString error;
    return g->db.open(g->scratch + "/date/qksjk.mdb") && EnsureSchemaIndexes(g->db, &error);
}

bool PrepareLines() {
    // Takes the two newest batches with more than 2 in stock, each joined to the stock-in line
    // whose id is the batch id. The newest becomes the undo batch and the next one the correction
    // line.
    Recordset rs = g->db.query(
        "SELECT k.入库ID, v.数量, r.试剂名称 FROM 库存表 k JOIN 试剂变动 v ON v.变动ID = k.入库ID "
        "JOIN 试剂信息表 r ON r.试剂ID = k.试剂ID WHERE k.数量 > 2 ORDER BY k.入库ID DESC LIMIT 2");
    if (rs.rowCount() < 2) return false;
    g->undoBatch = rs.integer(1);
    g->reagentName = rs.text(3);
    rs.moveNext();
    // The correction line's id is also its batch id, and the bare correction uses it as both.
    g->correctLine = rs.integer(1);
    g->correctBase = rs.number(2);
    return true;
}

// What a stock-out booking leaves behind: a line of 1 taken from the undo batch.
qint64 BookOneOut() {
    Database& db = g->db;
    db.execute(
        "INSERT INTO 试剂变动 (变动标志, 单号, 登记日期, 试剂ID, 批号, 有效期, 数量, 单价, 认领部门, 认领人, 供应商ID, "
        "操作者ID, 入库ID, 存放地点) SELECT '2', '[出]20261214-001', '2026-12-14', 试剂ID, 批号, 有效期, 1, 单价, "
        "'检验科', '李四', 供应商ID, 1, 入库ID, 存放地点 FROM 库存表 WHERE 入库ID = ?",
        {g->undoBatch});
    // The new line's id is read right after the insert, before the update runs.
    const qint64 id = db.lastInsertId();
    // The stock goes down by 1 as a booking would, so the undo's return of 1 leaves the batch
    // where it started.
    db.execute("UPDATE 库存表 SET 数量 = 数量 - 1 WHERE 入库ID = ?", {g->undoBatch});
    return id;
}

// --- One undo

void BM_UndoLogic(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        const qint64 line = BookOneOut();
        state.ResumeTiming();
        // Only the undo is timed; the first failure ends the benchmark with an error.
        if (!UndoMovement(g->db, MovementKind::StockOut, line, g->reagentName, QStringLiteral("管理员")).ok) {
            state.SkipWithError("the undo failed");
            break;
        }
    }
}

void BM_UndoSql(benchmark::State& state) {
    Database& db = g->db;
    for (auto _ : state) {
        state.PauseTiming();
        const qint64 line = BookOneOut();
        state.ResumeTiming();
        // Read, delete, return and log run in one transaction, and the commit falls inside the
        // timing.
        Transaction tx(db);
        Recordset rs = db.query(
            "SELECT v.数量, v.入库ID, r.单位 FROM 试剂变动 v LEFT JOIN 试剂信息表 r ON r.试剂ID = v.试剂ID "
            "WHERE v.变动ID = ? AND v.变动标志 = '2'",
            {line});
        db.execute("DELETE FROM 试剂变动 WHERE 变动ID = ? AND 变动标志 = '2'", {line});
        // Column 1 is the line's quantity and column 2 its batch id, so the batch gets back
        // exactly what the line took.
        db.execute("UPDATE 库存表 SET 数量 = 数量 + ? WHERE 入库ID = ?", {rs.number(1), rs.integer(2)});
        WriteUsageLog(db, HostName(), QStringLiteral("管理员"), FormatDateTimeText(), QStringLiteral("试剂出库"),
                      QStringLiteral("撤消[x]的出库记录"));
        tx.commit();
    }
}

// --- One correction of a stock-in line (its quantity goes up and down by one)

void BM_CorrectionLogic(benchmark::State& state) {
    // Every field but the quantity stays the same on each iteration.
    StockInLineCorrection c;
    c.movementId = g->correctLine;
    c.reagentName = g->reagentName;
    c.userName = QStringLiteral("管理员");
    c.batch = QStringLiteral("B2026");
    c.expiry = QDate(2028, 1, 31);
    c.place = QStringLiteral("常温库房A区");
    c.invoice = QStringLiteral("NO:2026121410");
    c.priceText = QStringLiteral("12.5");
    int flip = 0;
    for (auto _ : state) {
        // flip gives 1, 0, 1, 0, so a base of 5 is saved as 6, then 5; with 200 iterations the
        // line ends at its base.
        c.quantityText = QString::number(g->correctBase + (++flip % 2));
        if (!SaveStockInLineCorrection(g->db, c, nullptr).ok) {
            state.SkipWithError("the correction failed");
            break;
        }
    }
}

void BM_CorrectionSql(benchmark::State& state) {
    Database& db = g->db;
    const qint64 id = g->correctLine;
    int flip = 0;
    for (auto _ : state) {
        const double quantity = g->correctBase + (++flip % 2);
        Transaction tx(db);
        // The old quantity, the taken total and the stock are read first, as the logic reads them;
        // the total is read only to be timed.
        const double old = db.scalar("SELECT 数量 FROM 试剂变动 WHERE 变动ID = ? AND 变动标志 = '1'", {id}).toDouble();
        benchmark::DoNotOptimize(
            db.scalar("SELECT total(数量) FROM 试剂变动 WHERE 入库ID = ? AND 变动标志 IN ('2', '3')", {id}));
        const double stock = db.scalar("SELECT 数量 FROM 库存表 WHERE 入库ID = ?", {id}).toDouble();
        // The null supplier leaves the line's own supplier in place through COALESCE.
        db.execute(
            "UPDATE 试剂变动 SET 批号 = ?, 有效期 = ?, 存放地点 = COALESCE(?, 存放地点), 发票号 = ?, "
            "供应商ID = COALESCE(?, 供应商ID), 数量 = ?, 单价 = ? WHERE 变动ID = ? AND 变动标志 = '1'",
            {"B2026", "2028-01-31", "常温库房A区", "NO:2026121410", QVariant(), quantity, 12.5, id});
        // The stock row is rebuilt from the corrected line, so batch, expiry and place follow it.
        // Its quantity moves by the change: stock 10, old 5 and new 6 give 11.
        db.execute("DELETE FROM 库存表 WHERE 入库ID = ?", {id});
        db.execute(
            "INSERT INTO 库存表 (入库ID, 试剂ID, 批号, 有效期, 数量, 单价, 存放地点, 供应商ID) "
            "SELECT 变动ID, 试剂ID, 批号, 有效期, ?, 单价, 存放地点, 供应商ID FROM 试剂变动 WHERE 变动ID = ?",
            {stock + quantity - old, id});
        benchmark::DoNotOptimize(
            db.query("SELECT v.批号, v.有效期, v.数量, v.单价, v.存放地点, s.名称, v.发票号 FROM 试剂变动 v "
                     "LEFT JOIN 供应商 s ON s.供应商ID = v.供应商ID WHERE v.变动ID = ?",
                     {id}));
        WriteUsageLog(db, HostName(), QStringLiteral("管理员"), FormatDateTimeText(), QStringLiteral("试剂入库"),
                      QStringLiteral("修改[x]的入库记录"));
        tx.commit();
    }
}

// A fixed count: each undo iteration books a line first, and an even count returns the correction
// line to its base.
BENCHMARK(BM_UndoLogic)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_UndoSql)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_CorrectionLogic)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_CorrectionSql)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    const QString folder = PrepareLaboratoryFolder();
    g = new Fixture;
    // Any failed step exits with code 1 before a benchmark runs.
    if (folder.isEmpty() || !PrepareScratch(folder) || !PrepareLines()) {
        std::fprintf(stderr, "cannot prepare the scratch database\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The path is kept so the folder can be removed after the Fixture is deleted.
    const QString scratch = g->scratch;
    delete g;
    QDir(scratch).removeRecursively();
    return 0;
}
