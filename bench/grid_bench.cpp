// Data grid benchmarks: a year of movements on ten-year data (100,000 rows of 18 columns) filled
// into a shown grid, with the heap the grid keeps measured once against the size of its texts,
// and the same rows laid out as a printed sheet's body, then into pages and onto the first fifty
// of them; the full reagent list (5,000 rows) filled into a grid next to its bare query; and
// lists of 3,000 and 11,000 movements refilled, cut back, shortened by a line and closed with a
// screen reader and without. The reagent data is the catalogue benchmark's, generated once into
// REAGENT_CATALOG_BENCH_DIR (default /tmp/reagent-catalog-bench).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QAccessible>
#include <QApplication>
#include <QPrinter>
#include <QTemporaryDir>
#include <cstdio>

#include "bench_data.h"
#include "bench_frame.h"
#include "catalog/reagents.h"
#include "platform/data_grid.h"
#include "platform/database.h"
#include "ui/report_printer.h"
#include "ui/report_sheet.h"
#include "widget_bench_main.h"

namespace {

constexpr int kLongRows = 100000;
constexpr int kLongCols = 18;

QString g_file;

bool PrepareData() {
    SampleDataSpec plan;
    plan.movements = 20000;
    const QString folder =
        PrepareBenchFolder(plan, QStringLiteral("/tmp/reagent-catalog-bench"), "REAGENT_CATALOG_BENCH_DIR");
    g_file = folder + "/date/qksjk.mdb";
    return !folder.isEmpty();
}

// Texts shaped like a movement list: numbers, dates, names, amounts of ordinary lengths.
QList<QStringList> MovementLikeRows(int count = kLongRows) {
    QList<QStringList> rows;
    rows.reserve(count);
    for (int r = 0; r < count; ++r) {
        QStringList texts;
        texts.reserve(kLongCols);
        texts << QString::number(r + 1) << QStringLiteral("2025年%1月%2日").arg(r % 12 + 1).arg(r % 28 + 1)
              << QStringLiteral("乙肝表面抗原诊断试剂%1").arg(r % 500) << QStringLiteral("48人份/盒")
              << QStringLiteral("B%1").arg(20250000 + r % 9000) << QStringLiteral("2027年5月31日")
              << QStringLiteral("科华生物工程股份有限公司") << QString::number(r % 40 + 1)
              << QString::number((r % 900) / 10.0 + 5, 'f', 2) << QStringLiteral("盒")
              << QString::number((r % 40 + 1) * ((r % 900) / 10.0 + 5), 'f', 2) << QStringLiteral("常温库房A区")
              << QStringLiteral("张三") << QStringLiteral("免疫组") << QStringLiteral("华康医疗器械有限公司")
              << QStringLiteral("国食药监械(准)字2013第3400123号")
              << QStringLiteral("CK2025%1").arg(r % 3000, 6, 10, QChar('0')) << QString::number(1000000 + r);
        rows.append(texts);
    }
    return rows;
}

qsizetype TextBytes(const QList<QStringList>& rows) {
    qsizetype chars = 0;
    for (const QStringList& texts : rows)
        for (const QString& text : texts) chars += text.size();
    return chars * qsizetype(sizeof(QChar));
}

std::unique_ptr<DataGrid> ShownGrid(int cols) {
    auto grid = std::make_unique<DataGrid>();
    grid->setCols(cols);
    for (int c = 0; c < cols; ++c) grid->setCell(0, c, QStringLiteral("列%1").arg(c));
    grid->resize(1200, 600);
    grid->show();
    QApplication::processEvents();
    return grid;
}

// The fill, and the grid's first paint of it.
void BM_Fill100kBy18(benchmark::State& state) {
    const QList<QStringList> rows = MovementLikeRows();
    auto grid = ShownGrid(kLongCols);
    for (auto _ : state) {
        grid->fillRows(rows);
        grid->repaint();
    }
    state.counters["rows"] = grid->rows() - 1;
}

// Heap in use, as the allocator counts it.
double HeapBytes() { return double(mallinfo2().uordblks); }

// Once: what the grid keeps of a 100,000-row list after the caller's own list is gone,
// next to the texts' own UTF-16 bytes and to what building the list took.
void BM_Fill100kBy18Memory(benchmark::State& state) {
    auto grid = ShownGrid(kLongCols);
    double list = 0, kept = 0, texts = 0;
    for (auto _ : state) {
        const double start = HeapBytes();
        {
            const QList<QStringList> rows = MovementLikeRows();
            texts = double(TextBytes(rows));
            list = HeapBytes() - start;
            grid->fillRows(rows);
            grid->repaint();
        }
        kept = HeapBytes() - start;
        grid->setRows(1);
    }
    state.counters["text_MB"] = texts / 1e6;
    state.counters["list_MB"] = list / 1e6;
    state.counters["grid_MB"] = kept / 1e6;
    state.counters["grid_per_text"] = kept / texts;
}

// The movement rows as a printed sheet's body: copied in, then formatted, which gives every
// row the height its wrapped texts take.
void LayPrintSheet(ReportGrid& sheet, const QList<QStringList>& rows) {
    ReportSheet::Frame frame;
    frame.columns = 12;
    frame.widths = {90, 190, 180, 170, 170, 150, 180, 230, 110, 110, 120, 140};
    ReportSheet::Start(sheet, frame);
    ReportSheet::AppendRows(sheet, rows, {0, 1, 2, 3, 4, 5, 6, 14, 7, 8, 9, 10});
    ReportSheet::FormatBody(sheet, {});
}

void BM_PrintSheetBody100k(benchmark::State& state) {
    const QList<QStringList> rows = MovementLikeRows();
    for (auto _ : state) {
        ReportGrid sheet;
        LayPrintSheet(sheet, rows);
        benchmark::DoNotOptimize(sheet.rowHeight(sheet.rowCount()));
    }
    state.counters["rows"] = double(rows.size());
}

// The laid-out sheet as the printer takes it: every row measured at the printer's type and
// held to the page, then paginated under its three head rows.
void BM_PrintSheetPages100k(benchmark::State& state) {
    ReportGrid sheet;
    LayPrintSheet(sheet, MovementLikeRows());
    ReportSheet::Finish(sheet, 3, ReportSheet::kLandscape);
    TimePagination(state, sheet);
}

// The same sheet's first fifty pages printed to a PDF file: the whole sheet's layout, then
// each of those pages painted.
void BM_PrintSheetFirstPagesPdf100k(benchmark::State& state) {
    ReportGrid sheet;
    LayPrintSheet(sheet, MovementLikeRows());
    ReportSheet::Finish(sheet, 3, ReportSheet::kLandscape);
    PrintLayoutRecord record = sheet.printRecord();
    record.setWord(PrintWord::PrintRange, 1);
    record.setWord(PrintWord::RangeFirst, 1);
    record.setWord(PrintWord::RangeLast, 50);
    sheet.setPrintRecord(record);
    ReportPrinter printer(sheet);
    QTemporaryDir dir;
    for (auto _ : state) benchmark::DoNotOptimize(printer.printToPdf(dir.filePath(QStringLiteral("sheet.pdf"))));
}

ReagentSearch AllReagents() {
    ReagentSearch search;
    search.text = ClassifyReagentSearch(QString(), {});
    return search;
}

void BM_ReagentListQuery(benchmark::State& state) {
    Database db;
    db.open(g_file);
    qsizetype rows = 0;
    for (auto _ : state) rows = ListReagents(db, AllReagents()).size();
    state.counters["rows"] = double(rows);
}

// The reagent editor's columns of each row.
QList<QStringList> ReagentTexts(const QList<ReagentRow>& reagents) {
    QList<QStringList> rows;
    rows.reserve(reagents.size());
    for (const ReagentRow& r : reagents)
        rows.append({QString::number(rows.size() + 1), r.name, r.pinyin, r.barcode, r.packageSize,
                     QString::number(r.tests), r.unit, r.group, r.approval, r.manufacturerName,
                     QString::number(r.upper), QString::number(r.lower), r.stateText(), QString(),
                     QString::number(r.id)});
    return rows;
}

// The query with its rows turned into texts: what a fill costs beyond this is the grid's.
void BM_ReagentListTexts(benchmark::State& state) {
    Database db;
    db.open(g_file);
    qsizetype rows = 0;
    for (auto _ : state) rows = ReagentTexts(ListReagents(db, AllReagents())).size();
    state.counters["rows"] = double(rows);
}

// The texts filled into a shown grid (painting, a cost that does not grow with the list, left
// out). As the pages do, the old list is let go before the query runs.
void BM_ReagentListFill(benchmark::State& state) {
    Database db;
    db.open(g_file);
    auto grid = ShownGrid(15);
    for (auto _ : state) {
        grid->setRows(1);
        grid->fillRows(ReagentTexts(ListReagents(db, AllReagents())));
    }
    state.counters["rows"] = grid->rows() - 1;
}

// A screen reader at work on a history list of n rows (argument 0), when argument 1 is 1: it
// has asked for every cell of the grid once, as a reader walking the table does, so that Qt
// keeps an accessible interface, with a persistent index, per cell. Qt follows the grid's changes
// for those interfaces only where an assistive technology is on (under X with the desktop's
// accessibility bus: QT_QPA_PLATFORM=xcb QT_ACCESSIBILITY=1 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1);
// the counter "active" tells whether it was. Argument 1 is 0 for the same without a reader.
void WalkAsReader(DataGrid& grid) {
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(&grid);
    for (int i = 0, n = table->childCount(); i < n; ++i) benchmark::DoNotOptimize(table->child(i));
}

// A grid of the list's rows with a current line, walked by the reader where there is one.
void ShowList(DataGrid& grid, const QList<QStringList>& rows, const benchmark::State& state) {
    grid.fillRows(rows);
    grid.setCurrentCellAt(3, 0);
    QApplication::processEvents();
    if (state.range(1) != 0) WalkAsReader(grid);
}

void CountReader(benchmark::State& state) { state.counters["active"] = QAccessible::isActive() ? 1 : 0; }

// Times `step` on a shown grid holding the list afresh each time, read by the reader if any.
template <typename Step>
void TimeOnList(benchmark::State& state, Step step) {
    const QList<QStringList> rows = MovementLikeRows(int(state.range(0)));
    auto grid = ShownGrid(kLongCols);
    for (auto _ : state) {
        state.PauseTiming();
        ShowList(*grid, rows, state);
        state.ResumeTiming();
        step(*grid, rows);
        QApplication::processEvents();
    }
    CountReader(state);
}

// The list shown again for another tree node: cut back to its titles, then filled.
void BM_ScreenReaderRefill(benchmark::State& state) {
    TimeOnList(state, [](DataGrid& grid, const QList<QStringList>& rows) {
        grid.setRows(1);
        grid.fillRows(rows);
    });
}

// The list cut back to its titles alone.
void BM_ScreenReaderCutBack(benchmark::State& state) {
    TimeOnList(state, [](DataGrid& grid, const QList<QStringList>&) { grid.setRows(1); });
}

// The first line of the list taken away, which moves every line below it up.
void BM_ScreenReaderRemoveLine(benchmark::State& state) {
    TimeOnList(state, [](DataGrid& grid, const QList<QStringList>&) { grid.removeDataRow(1); });
}

// The grid closed with the list in it, as the program's windows are when it ends.
void BM_ScreenReaderClose(benchmark::State& state) {
    const QList<QStringList> rows = MovementLikeRows(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        auto grid = ShownGrid(kLongCols);
        ShowList(*grid, rows, state);
        state.ResumeTiming();
        grid.reset();
    }
    CountReader(state);
}

BENCHMARK(BM_Fill100kBy18)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Fill100kBy18Memory)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PrintSheetBody100k)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PrintSheetPages100k)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PrintSheetFirstPagesPdf100k)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReagentListQuery)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReagentListTexts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReagentListFill)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScreenReaderRefill)->ArgsProduct({{3000, 11000}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScreenReaderCutBack)->ArgsProduct({{3000, 11000}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScreenReaderRemoveLine)->ArgsProduct({{3000, 11000}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScreenReaderClose)->ArgsProduct({{3000, 11000}, {0, 1}})->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunWidgetBenchmarks(argc, argv, PrepareData); }
