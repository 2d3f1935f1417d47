// Stock-in page benchmarks on a large laboratory: 5,000 reagents and 1,000,000 movements over
// ten years, generated once into REAGENT_BENCH_DIR (default /tmp/reagent-bench, shared with
// the start-up benchmark). The bookings run on a scratch copy, so the shared data stays clean.
//
// Each figure is taken twice: through the page's own code (offscreen, grids filled) and as
// the bare queries the page runs for it.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidgetItem>
#include <memory>

#include "app/globals.h"
#include "app/main_frame.h"
#include "bench_data.h"
#include "bench_frame.h"
#include "platform/data_grid.h"
#include "platform/database.h"
#include "platform/date_box.h"
#include "platform/item_combo_box.h"
#include "platform/lazy_tree.h"
#include "platform/message_box.h"
#include "stockin/stock_in.h"
#include "stockin/stock_in_documents.h"
#include "stockin/stock_in_page.h"
#include "stockin/stock_in_search.h"
#include "widget_bench_main.h"

namespace {

// State shared by every benchmark in this file, filled once by PrepareFixture.
struct Fixture {
    BenchFrame frame;
    std::unique_ptr<StockInPage> page;
    // Picked as the number with the most stock-in rows (变动标志 '1'), so the document grid has the
    // largest fill.
    QString documentNumber;  // the largest stock-in document
    // One less than the year of the latest stock-in. For example, a latest date of '2025-03-14'
    // gives 2024, which has all twelve months.
    int year = 0;            // the last full year
    // A fixed month inside the chosen year; the month benchmarks look this node up by its value.
    int month = 6;
    QString barcode;  // a busy reagent's barcode
    QString supplierName;

    // Looks a widget up by object name anywhere under the page; gives null when no child has that
    // name.
    template <typename T>
    T* child(const char* name) {
        return page->findChild<T*>(QString::fromUtf8(name));
    }
};

// Allocated in PrepareFixture and deleted by the cleanup lambda passed in main.
Fixture* g_fixture = nullptr;

bool PrepareFixture() {
    // The bench user is logged in before the page is built.
    LogInBenchUser();
    g_fixture = new Fixture;
    Fixture& f = *g_fixture;
    Database& db = f.frame.database();
    // Ties on row count go to the larger document number, so the pick is the same on every run.
    f.documentNumber = db.scalar(
                             "SELECT 单号 FROM 试剂变动 WHERE 变动标志 = '1' GROUP BY 单号 "
                             "ORDER BY count(*) DESC, 单号 DESC LIMIT 1")
                           .toString();
    // With no stock-in rows, the empty date gives 0, the year becomes -1, and the final check
    // fails.
    f.year = db.scalar("SELECT max(登记日期) FROM 试剂变动 WHERE 变动标志 = '1'").toString().left(4).toInt() - 1;
    // The latest stock-in whose reagent and supplier pass both 停用 filters. Its columns are read as
    // 1 and 2 below, and an empty result leaves barcode empty.
    Recordset busy = db.query(
        "SELECT r.条形码, s.名称 FROM 试剂变动 v JOIN 试剂信息表 r ON r.试剂ID = v.试剂ID "
        "JOIN 供应商 s ON s.供应商ID = v.供应商ID WHERE v.变动标志 = '1' AND r.停用 = '1' AND s.停用 = '使用中' "
        "ORDER BY v.变动ID DESC LIMIT 1");
    f.barcode = busy.text(1);
    f.supplierName = busy.text(2);
    f.page = std::make_unique<StockInPage>(f.frame);
    f.page->resize(1260, 760);
    f.page->show();
    f.page->ShowStockInPage();
    QApplication::processEvents();
    // The page is still shown before this check. Setup fails when any of the three values was not
    // found.
    return !f.documentNumber.isEmpty() && f.year > 0 && !f.barcode.isEmpty();
}

// --- A keystroke in the search box

const char* const kKeystrokes[] = {"G", "GBZ", "谷丙", "", nullptr};  // the barcode is added at run time

// Indices 0 to 3 come from the table, including the empty text, which lists all reagents. Index 4
// is the busy reagent's barcode; the table's null slot is never read.
QString KeystrokeText(int index) { return index < 4 ? QString::fromUtf8(kKeystrokes[index]) : g_fixture->barcode; }

void BM_SearchKeystrokePage(benchmark::State& state) {
    TimeTyping(state, g_fixture->child<QLineEdit>("编辑框_试剂名称拼音"), KeystrokeText(int(state.range(0))));
    // One is taken off because the grid's row count includes one row that holds no data.
    state.counters["rows"] = g_fixture->child<DataGrid>("高级表格_检索")->rows() - 1;
}

void BM_SearchKeystrokeSql(benchmark::State& state) {
    Database& db = g_fixture->frame.database();
    const QString text = KeystrokeText(int(state.range(0)));
    qsizetype rows = 0;
    for (auto _ : state) rows = SearchReagentsForStockIn(db, text, false, -1, QDate::currentDate()).rows.size();
    state.counters["rows"] = double(rows);
    state.SetLabel(text.isEmpty() ? "(empty: all)" : text.toStdString());
}

// --- The document grid of one document

void BM_DocumentGridPage(benchmark::State& state) {
    // The clear runs outside the timer and with signals blocked, so it does not refill the grid.
    // Each timed setText then changes an empty box to the document number.
    auto* box = g_fixture->child<QLineEdit>("编辑框_入库单号");
    for (auto _ : state) {
        state.PauseTiming();
        {
            const QSignalBlocker quiet(box);
            box->clear();
        }
        state.ResumeTiming();
        box->setText(g_fixture->documentNumber);
    }
    state.counters["rows"] = g_fixture->child<DataGrid>("高级表格_入库信息")->rows() - 1;
}

void BM_DocumentGridSql(benchmark::State& state) {
    Database& db = g_fixture->frame.database();
    qsizetype rows = 0;
    // Only the line list is counted; there are no widgets in this figure.
    for (auto _ : state) rows = ListStockInSlipLines(db, g_fixture->documentNumber).size();
    state.counters["rows"] = double(rows);
}

// --- Expanding the history tree

QTreeWidgetItem* YearNode(LazyTree* tree, int year) {
    // Year nodes are children of the first top-level item. Null is returned when there is no root
    // or no node has that year's value.
    QTreeWidgetItem* root = tree->topLevelItem(0);
    for (int i = 0; root && i < root->childCount(); ++i)
        if (LazyTree::valueOf(root->child(i)) == year) return root->child(i);
    return nullptr;
}

QTreeWidgetItem* MonthNode(QTreeWidgetItem* year, int month) {
    // A null year is allowed: the loop does not run and null comes back.
    for (int i = 0; year && i < year->childCount(); ++i)
        if (LazyTree::valueOf(year->child(i)) == month) return year->child(i);
    return nullptr;
}

LazyTree* OpenTree() {
    // The toggle runs only while the button reads ">>", so a panel left open by an earlier
    // benchmark stays open.
    auto* toggle = g_fixture->child<QPushButton>("按钮_入库扩展收缩");
    if (toggle->text() == QLatin1String(">>")) g_fixture->page->ToggleStockInSlipPanel();
    return g_fixture->child<LazyTree>("树型框_入库单号扩展");
}

void BM_ExpandYearPage(benchmark::State& state) {
    LazyTree* tree = OpenTree();
    QTreeWidgetItem* year = YearNode(tree, g_fixture->year);
    // Without the year node there is nothing to expand, so the benchmark reports an error instead
    // of timing.
    if (!year) {
        state.SkipWithError("no year node");
        return;
    }
    TimeExpansion(state, year);
}

void BM_ExpandYearSql(benchmark::State& state) {
    Database& db = g_fixture->frame.database();
    qsizetype months = 0;
    for (auto _ : state) months = ListStockInMonths(db, g_fixture->year).size();
    state.counters["children"] = double(months);
}

void BM_ExpandMonthPage(benchmark::State& state) {
    LazyTree* tree = OpenTree();
    QTreeWidgetItem* year = YearNode(tree, g_fixture->year);
    // The year is expanded first so that its month children are present when MonthNode searches
    // them.
    if (year) year->setExpanded(true);
    QTreeWidgetItem* month = MonthNode(year, g_fixture->month);
    if (!month) {
        state.SkipWithError("no month node");
        return;
    }
    TimeExpansion(state, month);
}

void BM_ExpandMonthSql(benchmark::State& state) {
    Database& db = g_fixture->frame.database();
    qsizetype leaves = 0;
    // Lists the month's leaves grouped ByDocument, for the same year and month as the page
    // benchmark.
    for (auto _ : state) leaves = ListStockInTreeLeaves(db, ByDocument, g_fixture->year, g_fixture->month).size();
    state.counters["children"] = double(leaves);
}

// Choosing a month node lists every stock-in line of the month (not one of the targets).
void BM_SelectMonthPage(benchmark::State& state) {
    // The tree is prepared as in BM_ExpandMonthPage, so that the month node exists before
    // selection.
    LazyTree* tree = OpenTree();
    QTreeWidgetItem* year = YearNode(tree, g_fixture->year);
    if (year) year->setExpanded(true);
    QTreeWidgetItem* month = MonthNode(year, g_fixture->month);
    if (!month) {
        state.SkipWithError("no month node");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        // Selecting the root, outside the timer, lets each timed selection of the month fill the
        // grid from empty.
        tree->setCurrentItem(tree->topLevelItem(0));  // the root empties the grid
        state.ResumeTiming();
        tree->setCurrentItem(month);
    }
    state.counters["rows"] = g_fixture->child<DataGrid>("高级表格_入库信息")->rows() - 1;
}

void BM_SelectMonthSql(benchmark::State& state) {
    Database& db = g_fixture->frame.database();
    qsizetype rows = 0;
    // Five iterations each, like the page figure, because the whole month's lines are listed every
    // time.
    for (auto _ : state) rows = ListStockInLinesOfMonth(db, g_fixture->year, g_fixture->month).size();
    state.counters["rows"] = double(rows);
}

// --- One booking

// Fills the entry pane for one line as a user would: supplier, invoice, the reagent by its
// barcode, batch, quantity, price and place.
bool FillEntryPane() {
    // Returns false when the supplier is not listed or the barcode does not pick a reagent; the
    // caller then skips the booking.
    Fixture& f = *g_fixture;
    auto* supplier = f.child<ItemComboBox>("组合框_供应商");
    // findText gives -1 when the supplier name is not in the box.
    const int index = supplier->findText(f.supplierName);
    if (index < 0) return false;
    supplier->setCurrentIndex(index);
    // The page's supplier handler is called explicitly after the index is set.
    f.page->OnStockInSupplierSelected(index);
    // Typing the whole barcode lets the search's exact match choose the reagent, which shows as a
    // non-zero chosenReagentId.
    f.child<QLineEdit>("编辑框_试剂名称拼音")->setText(f.barcode);  // the exact pick takes it over
    if (f.page->chosenReagentId() == 0) return false;
    f.child<QLineEdit>("编辑框_试剂批号")->setText(QStringLiteral("B2026"));
    f.child<QLineEdit>("编辑框_数量")->setText(QStringLiteral("2"));
    f.child<QLineEdit>("编辑框_单价")->setText(QStringLiteral("12.5"));
    auto* place = f.child<ItemComboBox>("组合框_存放地点");
    // A place already shown is kept; only an empty choice is set to the first entry.
    if (place->currentIndex() < 0) place->setCurrentIndex(0);
    return true;
}

// Only ConfirmStockIn is timed. The filling runs outside the timer, and success is read from the
// last message the script recorded.
void BM_BookingPage(benchmark::State& state) {
    MessageScript script;
    for (auto _ : state) {
        state.PauseTiming();
        // Clearing the recorded texts per iteration means the last text checked below belongs to
        // this booking.
        script.clear();
        if (!FillEntryPane()) {
            state.SkipWithError("cannot fill the entry pane");
            break;
        }
        state.ResumeTiming();
        // Each booking adds a line to the scratch copy, so later iterations book into a larger
        // document.
        g_fixture->page->ConfirmStockIn();
        state.PauseTiming();
        if (script.texts().isEmpty() || !script.texts().last().contains(QStringLiteral("已成功入库"))) {
            state.SkipWithError("the booking failed");
            state.ResumeTiming();
            break;
        }
        state.ResumeTiming();
    }
}

// The entry is built once outside the timer, so every iteration books the same line under the same
// document number.
void BM_BookingSql(benchmark::State& state) {
    Fixture& f = *g_fixture;
    Database& db = f.frame.database();
    StockInEntry e;
    e.rights = CurrentUserRights;
    e.userName = CurrentUserName;
    e.userId = 1;
    e.date = QDate::currentDate();
    // Computed once, so all 30 bookings land in one document and its line list grows each
    // iteration.
    e.slipNumber = DefaultStockInSlipNumber(db, e.date);
    e.supplierChosen = true;
    // Looked up by the same name the page chooses in its supplier box.
    e.supplierId = db.scalar("SELECT 供应商ID FROM 供应商 WHERE 名称 = ?", {f.supplierName}).toLongLong();
    e.invoice = QStringLiteral("2026121410");
    const StockInSearchResult found = SearchReagentsForStockIn(db, f.barcode, false, -1, e.date);
    // The barcode search must return at least one row; its first row supplies the reagent fields
    // below.
    if (found.rows.isEmpty()) {
        state.SkipWithError("no reagent");
        return;
    }
    e.reagentId = found.rows[0].reagentId;
    e.manufacturerId = found.rows[0].manufacturerId.toLongLong();
    e.reagentName = found.rows[0].name;
    e.unit = found.rows[0].unit;
    e.batch = QStringLiteral("B2026");
    // Expiry is set a year after today.
    e.expiry = e.date.addYears(1);
    e.placeChosen = true;
    e.place = QStringLiteral("常温库房A区");
    e.quantityText = QStringLiteral("2");
    e.priceText = QStringLiteral("12.5");
    for (auto _ : state) {
        // What the page's booking runs against the database: the defaults of the reagent,
        // the booking, the document's lines again and the emptied search box's list.
        benchmark::DoNotOptimize(LatestStockInDefaults(db, e.reagentId));
        // A failed booking stops the loop and marks the run as an error.
        if (!BookStockIn(db, e, QDateTime::currentDateTime()).ok) {
            state.SkipWithError("the booking failed");
            break;
        }
        benchmark::DoNotOptimize(ListStockInSlipLines(db, e.slipNumber));
        benchmark::DoNotOptimize(SearchReagentsForStockIn(db, QString(), false, -1, e.date));
    }
}

// Indices 0 to 4 match the five texts of KeystrokeText.
BENCHMARK(BM_SearchKeystrokePage)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchKeystrokeSql)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DocumentGridPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DocumentGridSql)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExpandYearPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExpandYearSql)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExpandMonthPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExpandMonthSql)->Unit(benchmark::kMillisecond);
// Only five iterations, because selecting the month lists every stock-in line of that month.
BENCHMARK(BM_SelectMonthPage)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SelectMonthSql)->Unit(benchmark::kMillisecond)->Iterations(5);
// Thirty bookings per figure, each of them written to the scratch data.
BENCHMARK(BM_BookingPage)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_BookingSql)->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace

// Passes the fixture setup, the cleanup that deletes the fixture, and the message for a failed
// setup.
int main(int argc, char** argv) {
    return RunScratchBenchmarks(
        argc, argv, QStringLiteral("-stockin-scratch"), PrepareFixture, [] { delete g_fixture; },
        "cannot set up the stock-in page");
}
