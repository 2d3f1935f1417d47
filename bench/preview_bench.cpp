// The print preview and the PDF file of a year's stock-out query on a large laboratory (5,000
// reagents, 1,000,000 movements over ten years, generated once into REAGENT_BENCH_DIR, default
// /tmp/reagent-bench, and copied into a scratch folder): the year with the most stock-outs,
// about 67,000 lines and 5,700 pages.
//
// Through the movement query page as the user goes: the query fills the grid (not timed), then
// 打印报表 opens the preview. Timed: the click to the first page painted on screen; the longest
// pause of the event loop (a 10 ms timer on the window's thread records the longest time
// between two of its turns) while the preview opens and while the user pages through it; the
// peak resident memory (VmHWM, its mark reset before each run). And the same sheet printed to
// a PDF file: time, peak memory and the file's size, printed bare and from the preview, where
// the window's longest pause is timed too.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QAbstractScrollArea>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>

#include "bench_frame.h"
#include "platform/data_grid.h"
#include "platform/date_box.h"
#include "reports/movement_query_page.h"
#include "reports/movement_report_sheets.h"
#include "stockout/slip_sheets.h"
#include "ui/report_preview.h"
#include "ui/report_printer.h"
#include "widget_bench_main.h"

namespace {

struct Fixture {
    BenchFrame frame;
    std::unique_ptr<MovementQuerySubPage> page;
    int year = 0;
    int lines = 0;
};

Fixture* g_fixture = nullptr;

// The process's peak resident memory since the mark was last reset, in MB.
double PeakResidentMb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    return 0;
}

// Starts the peak over from what the process holds now.
void ResetPeakResident() {
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly)) refs.write("5");
}

// The longest time the window's thread went without turning its event loop.
class PauseWatch {
public:
    PauseWatch() {
        tick_.setInterval(10);
        QObject::connect(&tick_, &QTimer::timeout, [this] { longest_ = std::max(longest_, since_.restart()); });
        since_.start();
        tick_.start();
    }
    // Counts the time since the last turn too: a step that never returned to the loop.
    qint64 longest() { return std::max(longest_, since_.elapsed()); }

private:
    QTimer tick_;
    QElapsedTimer since_;
    qint64 longest_ = 0;
};

// Runs the event loop until `done` or `ms` have passed.
bool RunUntil(const std::function<bool()>& done, int ms) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

bool Prepare() {
    LogInBenchUser();
    g_fixture = new Fixture;
    Fixture& f = *g_fixture;
    f.year = f.frame.database()
                 .scalar(
                     "SELECT substr(登记日期, 1, 4) FROM 试剂变动 WHERE 变动标志 = '2' GROUP BY 1 "
                     "ORDER BY count(*) DESC LIMIT 1")
                 .toInt();
    f.page = std::make_unique<MovementQuerySubPage>(f.frame);
    f.page->resize(1164, 640);
    f.page->show();
    f.page->SelectKind(MovementKind::StockOut);
    f.page->FillMovementQueryFilters();
    f.page->findChild<QRadioButton*>(QStringLiteral("单选框_自定义时间"))->setChecked(true);
    f.page->findChild<DateBox*>(QStringLiteral("日期框_起始时间"))->setDateQuietly(QDate(f.year, 1, 1));
    f.page->findChild<DateBox*>(QStringLiteral("日期框_终止时间"))->setDateQuietly(QDate(f.year, 12, 31));
    f.page->findChild<QPushButton*>(QStringLiteral("按钮_确定查询"))->click();
    QApplication::processEvents();
    f.lines = f.page->findChild<DataGrid*>(QStringLiteral("高级表格_出入库查询"))->rows() - 1;
    std::fprintf(stderr, "stock-outs of %d: %d lines\n", f.year, f.lines);
    return f.year > 1900 && f.lines > 0;
}

// Closes the preview, and gives the memory it held back to the system, so that the next
// peak starts from the program without it.
void ClosePreview() {
    delete PrintDataSourcePrinter().previewDialog();
    QApplication::processEvents();
    malloc_trim(0);
}

// Notes when the preview first paints its first page on screen, not a blank paper.
class FirstPagePaint : public QObject {
public:
    FirstPagePaint() { qApp->installEventFilter(this); }
    ~FirstPagePaint() override { qApp->removeEventFilter(this); }
    bool seen() const { return seen_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (seen_ || event->type() != QEvent::Paint) return false;
        auto* view = watched->parent() ? qobject_cast<QAbstractScrollArea*>(watched->parent()) : nullptr;
        if (!view || view->viewport() != watched || view->objectName() != QStringLiteral("区域_预览页面")) return false;
        // A paint that finds the first page painted draws it: the time it takes is a copy.
        ReportPreview* preview = PrintDataSourcePrinter().previewDialog();
        seen_ = preview && preview->paintedPages().contains(1);
        return false;
    }

private:
    bool seen_ = false;
};

// 打印报表 on the filled query to the first page painted in the preview.
void BM_YearStockOutPreviewFirstPage(benchmark::State& state) {
    auto* print = g_fixture->page->findChild<QPushButton*>(QStringLiteral("按钮_打印查询报表"));
    double firstPage = 0, longest = 0, peak = 0;
    int pages = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ClosePreview();
        ResetPeakResident();
        state.counters["start_MB"] = PeakResidentMb();
        state.ResumeTiming();
        QElapsedTimer clock;
        clock.start();
        PauseWatch pauses;
        FirstPagePaint painted;
        print->click();
        if (!RunUntil([&] { return painted.seen(); }, 120000)) {
            state.SkipWithError("no page painted");
            break;
        }
        firstPage = double(clock.elapsed());
        RunUntil([] { return false; }, 500);  // what the preview goes on doing once shown
        longest = double(pauses.longest());
        peak = PeakResidentMb();
        pages = PrintDataSourcePrinter().previewDialog()->pageCount();
    }
    state.counters["first_page_ms"] = firstPage;
    state.counters["longest_pause_ms"] = longest;
    state.counters["peak_MB"] = peak;
    state.counters["pages"] = pages;
    state.counters["lines"] = g_fixture->lines;
}

// Whether every page in view is painted at the view's scale: a zoom is not over while its pages
// show stretched from the former scale.
bool Settled(ReportPreview* preview) {
    for (int page : preview->pagesInView())
        if (preview->paintedPage(page).isNull()) return false;
    return preview->isLaidOut();
}

// Times `print`, which writes the PDF file `path`, from no file there: the peak memory, the
// file's size, and the longest the window's thread went without turning its event loop.
void TimePdfPrint(benchmark::State& state, const QString& path, const std::function<bool()>& print) {
    double longest = 0, start = 0, peak = 0;
    bool written = false;
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(path);
        ResetPeakResident();
        start = PeakResidentMb();
        state.ResumeTiming();
        PauseWatch pauses;
        written = print();
        longest = double(pauses.longest());
        peak = PeakResidentMb();
    }
    if (!written) state.SkipWithError("no file written");
    state.counters["longest_pause_ms"] = longest;
    state.counters["start_MB"] = start;
    state.counters["peak_MB"] = peak;
    state.counters["file_MB"] = double(QFileInfo(path).size()) / 1e6;
}

// A preview opened afresh by 打印报表, once the pages in its view are painted; null where none is.
ReportPreview* OpenSettledPreview() {
    ClosePreview();
    g_fixture->page->findChild<QPushButton*>(QStringLiteral("按钮_打印查询报表"))->click();
    ReportPreview* preview = PrintDataSourcePrinter().previewDialog();
    return preview && RunUntil([&] { return Settled(preview); }, 60000) ? preview : nullptr;
}

// How many pages `page` is from the pages in view: 0 while it is in view.
int PagesAway(const ReportPreview& preview, int page) {
    int away = std::numeric_limits<int>::max();
    for (int shown : preview.pagesInView()) away = std::min(away, std::abs(shown - page));
    return away;
}

// With the preview open, as the user's clicks and wheel would: forward page by page through
// the first twenty pages, the wheel down ten pages, to the middle by the page number and to
// the last page, zoomed in three times, out once and fitted to the width, then the overview of
// all pages and back to single pages. Each step is given the time to paint what it shows; the
// longest pause is over them all, the slowest step the longest wait for its pages. The zoom
// steps note how far the view strays from the page it was on; the overview, the time to every
// page in its view painted and the longest pause while it opens.
void BM_YearStockOutPreviewPaging(benchmark::State& state) {
    ReportPreview* preview = OpenSettledPreview();
    if (!preview) {
        state.SkipWithError("no preview");
        return;
    }
    auto button = [&](const char* name) { return preview->findChild<QToolButton*>(QString::fromUtf8(name)); };
    auto* view = preview->findChild<QAbstractScrollArea*>(QStringLiteral("区域_预览页面"));
    double longest = 0, paging = 0, zooming = 0, overview = 0, overviewPause = 0, strayed = 0;
    for (auto _ : state) {
        PauseWatch pauses;
        // Runs a step and waits for the pages it shows; returns how long that took.
        auto step = [&](const std::function<void()>& move) {
            QElapsedTimer clock;
            clock.start();
            move();
            RunUntil([&] { return Settled(preview); }, 120000);
            const double took = double(clock.elapsed());
            RunUntil([] { return false; }, 20);
            return took;
        };
        for (int page = 2; page <= 20; ++page) paging = std::max(paging, step([&] { button("按钮_下一页")->click(); }));
        for (int notch = 0; notch < 10; ++notch)
            paging = std::max(paging, step([&] {
                                  QWheelEvent wheel(QPointF(100, 100), view->viewport()->mapToGlobal(QPointF(100, 100)),
                                                    QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                                                    Qt::NoScrollPhase, false);
                                  QApplication::sendEvent(view->viewport(), &wheel);
                              }));
        paging = std::max(paging, step([&] {
                              auto* box = preview->findChild<QLineEdit*>(QStringLiteral("编辑框_页码"));
                              box->setText(QString::number(preview->pageCount() / 2));
                              emit box->returnPressed();
                          }));
        paging = std::max(paging, step([&] { button("按钮_最后一页")->click(); }));
        auto zoomStep = [&](const char* name) {
            const int before = preview->currentPage();
            zooming = std::max(zooming, step([&] { button(name)->click(); }));
            strayed = std::max(strayed, double(PagesAway(*preview, before)));
        };
        for (int zoom = 0; zoom < 3; ++zoom) zoomStep("按钮_放大");
        zoomStep("按钮_缩小");
        zoomStep("按钮_适应宽度");
        {
            PauseWatch opening;
            overview = step([&] { button("按钮_全部页面")->click(); });
            overviewPause = double(opening.longest());
        }
        zooming = std::max(zooming, step([&] { button("按钮_单页显示")->click(); }));
        longest = double(pauses.longest());
    }
    state.counters["longest_pause_ms"] = longest;
    state.counters["page_step_ms"] = paging;
    state.counters["zoom_step_ms"] = zooming;
    state.counters["zoom_pages_strayed"] = strayed;
    state.counters["overview_ms"] = overview;
    state.counters["overview_pause_ms"] = overviewPause;
    ClosePreview();
}

// 打印 in the open preview to a PDF file, as once its print dialog is accepted: the time to the
// file written, the longest pause of the window meanwhile, and the peak memory.
void BM_YearStockOutPreviewPdfFile(benchmark::State& state) {
    ReportPreview* preview = OpenSettledPreview();
    if (!preview) {
        state.SkipWithError("no preview");
        return;
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("出库.pdf"));
    preview->printer()->setOutputFormat(QPrinter::PdfFormat);
    preview->printer()->setOutputFileName(path);
    TimePdfPrint(state, path, [preview] { return preview->print(); });
    ClosePreview();
}

MovementReportBasis YearBasis() {
    MovementQueryRequest request;
    request.kind = MovementKind::StockOut;
    request.period = MovementPeriod::Custom;
    request.today = QDate::currentDate();
    request.start = QDate(g_fixture->year, 1, 1);
    request.end = QDate(g_fixture->year, 12, 31);
    return {request, QString(), QDate::currentDate()};
}

// Where the time before a first page goes. The sheet built from the grid's texts, each row
// as tall as its wrapped texts, as 打印报表 does before the preview opens.
void BM_YearStockOutSheet(benchmark::State& state) {
    const auto* grid = g_fixture->page->findChild<DataGrid*>(QStringLiteral("高级表格_出入库查询"));
    ReportGrid sheet;
    for (auto _ : state) BuildMovementQueryPrintSheet(sheet, GridTexts(*grid), 0, YearBasis());
    state.counters["rows"] = sheet.rowCount();
}

// The built sheet laid out on the paper: columns fitted to the figures, rows to the type, held
// to the page, then cut into pages.
void BM_YearStockOutLayout(benchmark::State& state) {
    ReportGrid sheet;
    BuildMovementQueryPrintSheet(
        sheet, GridTexts(*g_fixture->page->findChild<DataGrid*>(QStringLiteral("高级表格_出入库查询"))), 0,
        YearBasis());
    TimePagination(state, sheet);
}

// The same sheet printed to a PDF file, as 打印 to 打印到文件(PDF) does; first of all, so that
// its peak is the print's own, not what a preview left.
void BM_YearStockOutPdfFile(benchmark::State& state) {
    ReportGrid sheet;
    BuildMovementQueryPrintSheet(
        sheet, GridTexts(*g_fixture->page->findChild<DataGrid*>(QStringLiteral("高级表格_出入库查询"))), 0,
        YearBasis());
    ReportPrinter printer(sheet);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("出库.pdf"));
    TimePdfPrint(state, path, [&] { return printer.printToPdf(path); });
}

BENCHMARK(BM_YearStockOutPdfFile)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_YearStockOutSheet)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_YearStockOutLayout)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_YearStockOutPreviewFirstPage)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_YearStockOutPreviewPaging)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_YearStockOutPreviewPdfFile)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    return RunScratchBenchmarks(
        argc, argv, QStringLiteral("-preview-scratch"), Prepare, [] { delete g_fixture; },
        "cannot set up the stock-out query");
}
