// Stock-out page benchmarks on a large laboratory: 5,000 reagents and 1,000,000 movements over
// ten years, generated once into REAGENT_BENCH_DIR (default /tmp/reagent-bench, shared with
// the other benchmarks). The bookings run on a scratch copy, so the shared data stays clean.
//
// Each figure is taken twice: through the page's own code (offscreen, grids filled) and as
// the bare queries the page runs for it.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <memory>

#include "app/globals.h"
#include "app/main_frame.h"
#include "bench_data.h"
#include "bench_frame.h"
#include "platform/data_grid.h"
#include "platform/database.h"
#include "platform/message_box.h"
#include "stockout/movement_documents.h"
#include "stockout/stock_out.h"
#include "stockout/stock_out_page.h"
#include "stockout/stock_out_search.h"
#include "widget_bench_main.h"

namespace {

struct Fixture {
    BenchFrame frame;
    std::unique_ptr<StockOutPage> page;
    QString barcode;  // a stocked reagent whose first batch never runs out or expires here
    QString pinyin;   // its pinyin code

    QLineEdit* box(const char* name) { return page->findChild<QLineEdit*>(QString::fromUtf8(name)); }
};

Fixture* g_fixture = nullptr;

bool PrepareFixture() {
    LogInBenchUser();
    g_fixture = new Fixture;
    Fixture& f = *g_fixture;
    Database& db = f.frame.database();
    // The reagent with the most stocked batches: its batches get a far expiry and plenty of
    // stock, so that every scan books at once.
    Recordset busy = db.query(
        "SELECT r.试剂ID, r.条形码, r.拼音代码 FROM 库存表 k JOIN 试剂信息表 r ON r.试剂ID = k.试剂ID "
        "WHERE r.条形码 <> '' GROUP BY r.试剂ID ORDER BY count(*) DESC LIMIT 1");
    if (busy.atEnd()) return false;
    f.barcode = busy.text(2);
    f.pinyin = busy.text(3);
    db.execute("UPDATE 库存表 SET 有效期 = '2099-12-31', 数量 = 1000000 WHERE 试剂ID = ?", {busy.integer(1)});
    f.page = std::make_unique<StockOutPage>(f.frame);
    f.page->resize(1366, 700);
    f.page->show();
    f.page->ShowStockOutPage();
    QApplication::processEvents();
    return !f.barcode.isEmpty();
}

// --- A keystroke in the search box

QString KeystrokeText(int index) {
    switch (index) {
        case 0:
            return QStringLiteral("G");
        case 1:
            return QStringLiteral("GBZ");
        case 2:
            return QStringLiteral("谷丙");
        default:
            return g_fixture->pinyin;
    }
}

void BM_SearchKeystrokePage(benchmark::State& state) {
    TimeTyping(state, g_fixture->box("编辑框_出库试剂拼音检索"), KeystrokeText(int(state.range(0))));
    state.counters["rows"] = g_fixture->page->searchGrid()->rows() - 1;
}

void BM_SearchKeystrokeSql(benchmark::State& state) {
    Database& db = g_fixture->frame.database();
    const QString text = KeystrokeText(int(state.range(0)));
    qsizetype rows = 0;
    for (auto _ : state) rows = SearchStockBatches(db, text).rows.size();
    state.counters["rows"] = double(rows);
    state.SetLabel(text.toStdString());
}

// --- A scanned barcode: search, row choice, checks, the booking of one unit and the document

void BM_QuickStockOutPage(benchmark::State& state) {
    QLineEdit* box = g_fixture->box("编辑框_出库试剂拼音检索");
    for (auto _ : state) {
        state.PauseTiming();
        {
            const QSignalBlocker quiet(box);
            box->clear();
        }
        state.ResumeTiming();
        box->setText(g_fixture->barcode);
    }
}

// The entry the page makes for the first batch of a search.
OutEntry EntryFor(Database& db, const StockBatch& batch, const QString& quantity) {
    OutEntry e;
    e.rights = CurrentUserRights;
    e.userName = CurrentUserName;
    e.userId = 1;
    e.date = QDate::currentDate();
    e.slipNumber = DefaultOutSlipNumber(db, MovementKind::StockOut, e.date);
    e.departmentChosen = e.personChosen = true;
    e.department = QStringLiteral("生化室");
    e.person = QStringLiteral("李四");
    e.hasRows = e.rowChosen = true;
    e.batch = batch;
    e.nameText = batch.name;
    e.unitText = batch.unit;
    e.quantityText = quantity;
    return e;
}

void BM_QuickStockOutSql(benchmark::State& state) {
    Database& db = g_fixture->frame.database();
    const QDateTime now = QDateTime::currentDateTime();
    for (auto _ : state) {
        const StockSearchResult found = SearchStockBatches(db, g_fixture->barcode);
        const StockBatch& first = found.rows.front();
        benchmark::DoNotOptimize(StockInDateOf(db, first.stockInId));
        const OutEntry e = EntryFor(db, first, QStringLiteral("1"));
        if (CheckQuickEntry(e, now).state != NoticeState::None || !BookOutEntry(db, e, now, true).ok) {
            state.SkipWithError("the scan did not book");
            break;
        }
        benchmark::DoNotOptimize(ListMovementSlipLines(db, MovementKind::StockOut, e.slipNumber));
    }
}

// --- One normal booking: checks, booking, the document and the search rebuilt

// The grid row of the busy reagent's first batch (its pinyin code may match others too).
int BusyRow() {
    DataGrid* grid = g_fixture->page->searchGrid();
    for (int row = 1; row < grid->rows(); ++row)
        if (grid->cell(row, StockCol::Barcode) == g_fixture->barcode) return row;
    return 1;
}

StockBatch BusyBatch(Database& db) {
    for (const StockBatch& b : SearchStockBatches(db, g_fixture->pinyin).rows)
        if (b.barcode == g_fixture->barcode) return b;
    return {};
}

void BM_BookingPage(benchmark::State& state) {
    Fixture& f = *g_fixture;
    MessageScript script;
    QLineEdit* search = f.box("编辑框_出库试剂拼音检索");
    QLineEdit* quantity = f.box("编辑框_出库数量");
    for (auto _ : state) {
        state.PauseTiming();
        script.clear();
        search->setText(f.pinyin);
        f.page->searchGrid()->setCurrentCellAt(BusyRow(), 1);
        quantity->setText(QStringLiteral("0.5"));
        state.ResumeTiming();
        f.page->ConfirmBooking();
        state.PauseTiming();
        const bool booked = !script.texts().isEmpty() && script.texts().last().contains(QStringLiteral("已成功出库"));
        state.ResumeTiming();
        if (!booked) {
            state.SkipWithError("the booking failed");
            break;
        }
    }
}

void BM_BookingSql(benchmark::State& state) {
    Database& db = g_fixture->frame.database();
    const QDateTime now = QDateTime::currentDateTime();
    const StockBatch first = BusyBatch(db);
    for (auto _ : state) {
        const OutEntry e = EntryFor(db, first, QStringLiteral("0.5"));
        if (!CheckOutEntry(e, now).ok || !BookOutEntry(db, e, now, false).ok) {
            state.SkipWithError("the booking failed");
            break;
        }
        benchmark::DoNotOptimize(ListMovementSlipLines(db, MovementKind::StockOut, e.slipNumber));
        benchmark::DoNotOptimize(SearchStockBatches(db, g_fixture->pinyin));
    }
}

// --- Showing the page: its lists, today's number and document, and the stock-in documents of batch mode

void BM_ShowPagePage(benchmark::State& state) {
    for (auto _ : state) g_fixture->page->ShowStockOutPage();
}

void BM_ShowPageSql(benchmark::State& state) {
    Database& db = g_fixture->frame.database();
    for (auto _ : state) {
        benchmark::DoNotOptimize(db.query("SELECT 试剂基础设置ID, 内容 FROM 试剂基础设置 WHERE FID = ? ORDER BY 序号",
                                          {QStringLiteral("1")}));
        benchmark::DoNotOptimize(db.query("SELECT 试剂基础设置ID, 内容 FROM 试剂基础设置 WHERE FID = ? ORDER BY 序号",
                                          {QStringLiteral("2")}));
        const QString number = DefaultOutSlipNumber(db, MovementKind::StockOut, QDate::currentDate());
        benchmark::DoNotOptimize(ListMovementSlipLines(db, MovementKind::StockOut, number));
    }
}

// Switching to batch mode reads every stock-in document number into its list.
void BM_BatchModeListPage(benchmark::State& state) {
    for (auto _ : state) g_fixture->page->OnStockOutModeSelected(1);
    state.counters["documents"] = g_fixture->page->batchSourceBox()->count();
    g_fixture->page->OnStockOutModeSelected(0);
}

void BM_BatchModeListSql(benchmark::State& state) {
    Database& db = g_fixture->frame.database();
    qsizetype documents = 0;
    for (auto _ : state) documents = ListStockInSlipNumbers(db).size();
    state.counters["documents"] = double(documents);
}

BENCHMARK(BM_SearchKeystrokePage)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchKeystrokeSql)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuickStockOutPage)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_QuickStockOutSql)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_BookingPage)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_BookingSql)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_ShowPagePage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShowPageSql)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BatchModeListPage)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BatchModeListSql)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    return RunScratchBenchmarks(
        argc, argv, QStringLiteral("-stockout-scratch"), PrepareFixture, [] { delete g_fixture; },
        "cannot set up the stock-out page");
}
