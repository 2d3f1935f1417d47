#include "ui/report_printer.h"

#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QScreen>
#include <QStandardPaths>
#include <QShortcut>
#include <QTextLayout>
#include <QToolBar>
#include <QToolButton>
#include <QPrintPreviewWidget>
#include <QPrinter>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <tuple>

#include "data/figure_text.h"

#include "platform/file_system.h"
#include "platform/pdf_text.h"
#include "ui/print_font.h"

namespace {

const QString kReportFontFamily = QStringLiteral("Noto Sans CJK SC");
constexpr double kUnitsPerInch = 96;  // one grid unit at 100 %
constexpr double kPageNumberPoints = 10;
constexpr double kCellPaddingX = 3;  // grid units
constexpr double kCellPaddingY = 1;
constexpr double kLineWidthMm = 0.2;
// A figure narrowed to its cell keeps this share of the room, so that rounding in the
// printer's type never takes it over the edge.
constexpr double kFigureShrinkRoom = 0.97;
// Rounds of widening figure columns beyond what the name columns can give; each narrows the
// whole sheet to the paper again, so the room a figure needs in grid units grows a little.
constexpr int kWideningRounds = 6;

QFont ReportFont(double pointSize, bool bold = false) {
    QFont font = WithPlainGlyphs(QFont(kReportFontFamily));
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

Qt::Alignment AlignmentOfCode(int code) {
    if (code < 1 || code > 9) code = ReportGrid::kDefaultAlignment;
    static constexpr Qt::AlignmentFlag horizontal[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    static constexpr Qt::AlignmentFlag vertical[] = {Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom};
    return horizontal[(code - 1) % 3] | vertical[(code - 1) / 3];
}

// The text as it prints wrapped within `room`: whole where it fits, otherwise the lines
// that fit, the last of them ending in "…" so that the reader sees the text goes on.
QString WrappedWithin(const QString& text, const QFont& font, const QPaintDevice* device, const QSizeF& room) {
    const QFontMetricsF metrics(font, device);
    auto fits = [&](const QString& shown) {
        return metrics.boundingRect(QRectF(0, 0, room.width(), 1e9), Qt::TextWordWrap, shown).height() <= room.height();
    };
    if (fits(text)) return text;
    std::vector<int> starts;  // where each wrapped line begins
    QTextLayout layout(text, font, device);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(room.width());
        starts.push_back(line.textStart());
    }
    layout.endLayout();
    if (starts.empty()) return text;
    auto cutAfter = [&](size_t lines) {
        const int last = starts[lines - 1];
        return text.left(last) + metrics.elidedText(text.mid(last), Qt::ElideRight, room.width());
    };
    // A first guess from the line spacing, then line by line to the most that fit; a single
    // line, even too tall for the room, still shows where the text begins.
    size_t lines = std::clamp<size_t>(static_cast<size_t>(room.height() / metrics.lineSpacing()), 1, starts.size());
    while (lines > 1 && !fits(cutAfter(lines))) --lines;
    while (lines < starts.size() && fits(cutAfter(lines + 1))) ++lines;
    return cutAfter(lines);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// ReportGrid

ReportGrid::ReportGrid() : record_(StartupPrintLayout()) {}

void ReportGrid::reset(int rows, int columns) {
    rows_ = 0;
    columns_ = 0;
    cells_.clear();
    rowHeights_.clear();
    columnWidths_.clear();
    merges_.clear();
    headRows_ = 0;
    setColumnCount(columns);
    setRowCount(rows);
}

void ReportGrid::setRowCount(int rows) {
    rows = std::max(rows, 0);
    cells_.resize(static_cast<size_t>(rows), std::vector<Cell>(static_cast<size_t>(columns_)));
    rowHeights_.resize(static_cast<size_t>(rows), kDefaultRowHeight);
    rows_ = rows;
    std::erase_if(merges_, [rows](const Range& m) { return m.bottom > rows; });
}

void ReportGrid::setColumnCount(int columns) {
    columns = std::max(columns, 0);
    for (auto& row : cells_) row.resize(static_cast<size_t>(columns));
    columnWidths_.resize(static_cast<size_t>(columns), kDefaultColumnWidth);
    columns_ = columns;
    std::erase_if(merges_, [columns](const Range& m) { return m.right > columns; });
}

int ReportGrid::appendRow() {
    setRowCount(rows_ + 1);
    return rows_;
}

bool ReportGrid::validCell(int row, int column) const {
    return row >= 1 && row <= rows_ && column >= 1 && column <= columns_;
}

ReportGrid::Cell& ReportGrid::cell(int row, int column) {
    return cells_[static_cast<size_t>(row - 1)][static_cast<size_t>(column - 1)];
}

const ReportGrid::Cell& ReportGrid::cell(int row, int column) const {
    static const Cell empty;
    if (!validCell(row, column)) return empty;
    return cells_[static_cast<size_t>(row - 1)][static_cast<size_t>(column - 1)];
}

void ReportGrid::clampRange(int& top, int& left, int& bottom, int& right) const {
    if (top > bottom) std::swap(top, bottom);
    if (left > right) std::swap(left, right);
    top = std::max(top, 1);
    left = std::max(left, 1);
    bottom = std::min(bottom, rows_);
    right = std::min(right, columns_);
}

template <typename F>
void ReportGrid::forRange(int top, int left, int bottom, int right, F apply) {
    clampRange(top, left, bottom, right);
    for (int r = top; r <= bottom; ++r)
        for (int c = left; c <= right; ++c) apply(cell(r, c));
}

void ReportGrid::setText(int row, int column, const QString& text) {
    if (validCell(row, column)) cell(row, column).text = text;
}

QString ReportGrid::text(int row, int column) const { return cell(row, column).text; }

void ReportGrid::setRowHeight(int row, double height) {
    if (row >= 1 && row <= rows_) rowHeights_[static_cast<size_t>(row - 1)] = std::max(height, 0.0);
}

void ReportGrid::setRowHeights(int firstRow, int lastRow, double height) {
    if (firstRow > lastRow) std::swap(firstRow, lastRow);
    for (int row = firstRow; row <= lastRow; ++row) setRowHeight(row, height);
}

double ReportGrid::rowHeight(int row) const {
    return row >= 1 && row <= rows_ ? rowHeights_[static_cast<size_t>(row - 1)] : 0;
}

void ReportGrid::fitRowHeights(int firstRow, int lastRow) {
    if (firstRow > lastRow) std::swap(firstRow, lastRow);
    firstRow = std::max(firstRow, 1);
    lastRow = std::min(lastRow, rows_);
    // Long lists repeat their names: each text is laid out once per column and type.
    std::map<std::tuple<int, double, bool>, QHash<QString, double>> laidOut;
    for (int row = firstRow; row <= lastRow; ++row) {
        double needed = rowHeight(row);
        for (int column = 1; column <= columns_; ++column) {
            const Cell& c = cell(row, column);
            if (c.text.isEmpty() || mergeAt(row, column)) continue;
            QHash<QString, double>& heights = laidOut[{column, c.fontSize, c.bold}];
            auto known = heights.constFind(c.text);
            if (known == heights.cend()) {
                QFont font = ReportFont(1, c.bold);
                font.setPixelSize(std::max(1, qRound(c.fontSize)));  // grid units are pixels at 100 %
                const QFontMetricsF metrics(font);
                const double room = std::max(1.0, columnWidth(column) - 2 * kCellPaddingX);
                const bool oneLine = IsFigureText(c.text) || metrics.horizontalAdvance(c.text) <= room;
                const double text =
                    oneLine ? metrics.height()
                            : metrics.boundingRect(QRectF(0, 0, room, 1e6), Qt::TextWordWrap, c.text).height();
                known = heights.insert(c.text, std::ceil(text) + 2 * kCellPaddingY + 2);
            }
            needed = std::max(needed, *known);
        }
        setRowHeight(row, needed);
    }
}

void ReportGrid::setColumnWidth(int column, double width) {
    if (column >= 1 && column <= columns_) columnWidths_[static_cast<size_t>(column - 1)] = std::max(width, 0.0);
}

double ReportGrid::columnWidth(int column) const {
    return column >= 1 && column <= columns_ ? columnWidths_[static_cast<size_t>(column - 1)] : 0;
}

double ReportGrid::totalWidth() const {
    double total = 0;
    for (double width : columnWidths_) total += width;
    return total;
}

void ReportGrid::merge(int top, int left, int bottom, int right) {
    if (top > bottom) std::swap(top, bottom);
    if (left > right) std::swap(left, right);
    Range range{std::max(top, 1), std::max(left, 1), std::min(bottom, rows_), std::min(right, columns_)};
    if (range.top > range.bottom || range.left > range.right) return;
    std::erase_if(merges_, [&range](const Range& m) {
        return m.top <= range.bottom && range.top <= m.bottom && m.left <= range.right && range.left <= m.right;
    });
    if (range.top != range.bottom || range.left != range.right) merges_.push_back(range);
}

const ReportGrid::Range* ReportGrid::mergeAt(int row, int column) const {
    for (const Range& m : merges_)
        if (m.contains(row, column)) return &m;
    return nullptr;
}

void ReportGrid::setFontSize(int top, int left, int bottom, int right, double size) {
    forRange(top, left, bottom, right, [size](Cell& c) { c.fontSize = std::max(size, 0.0); });
}

void ReportGrid::setBold(int top, int left, int bottom, int right, bool bold) {
    forRange(top, left, bottom, right, [bold](Cell& c) { c.bold = bold; });
}

void ReportGrid::setAlignment(int top, int left, int bottom, int right, int code) {
    if (code < 1 || code > 9) code = kDefaultAlignment;
    forRange(top, left, bottom, right, [code](Cell& c) { c.alignment = code; });
}

void ReportGrid::setBackground(int top, int left, int bottom, int right, const QColor& colour) {
    forRange(top, left, bottom, right, [&colour](Cell& c) { c.background = colour; });
}

void ReportGrid::setLines(int top, int left, int bottom, int right, int bits) {
    clampRange(top, left, bottom, right);
    for (int r = top; r <= bottom; ++r) {
        for (int c = left; c <= right; ++c) {
            int& e = cell(r, c).edges;
            if ((bits & ReportLine::Left) && c == left) e |= ReportLine::Left;
            if ((bits & ReportLine::Right) && c == right) e |= ReportLine::Right;
            if ((bits & ReportLine::Top) && r == top) e |= ReportLine::Top;
            if ((bits & ReportLine::Bottom) && r == bottom) e |= ReportLine::Bottom;
            if (bits & ReportLine::InnerHorizontal) {
                if (r > top) e |= ReportLine::Top;
                if (r < bottom) e |= ReportLine::Bottom;
            }
            if (bits & ReportLine::InnerVertical) {
                if (c > left) e |= ReportLine::Left;
                if (c < right) e |= ReportLine::Right;
            }
        }
    }
}

double ReportGrid::fontSize(int row, int column) const { return cell(row, column).fontSize; }
bool ReportGrid::bold(int row, int column) const { return cell(row, column).bold; }
int ReportGrid::alignment(int row, int column) const { return cell(row, column).alignment; }
QColor ReportGrid::background(int row, int column) const { return cell(row, column).background; }
int ReportGrid::edges(int row, int column) const { return cell(row, column).edges; }

void PrepareReportPrint(ReportGrid& grid, int orientation) {
    PrintLayoutRecord record = grid.printRecord();
    PrepareReportPrintLayout(record, orientation);
    grid.setPrintRecord(record);
}

// ---------------------------------------------------------------------------------------------
// Paper

QPageSize ReportPaperSize(int paperWord) {
    using P = QPageSize;
    static const P::PageSizeId listed[] = {
        P::A3,
        P::A4,
        P::A5,
        P::JisB4,
        P::JisB5,
        P::Quarto,
        P::Prc16K,
        P::Prc32K,
        P::Letter,
        P::Legal,
        P::ExecutiveStandard,
        P::Statement,
        P::Tabloid,
        P::Note,
        P::Ledger,
        P::Folio,
    };
    static_assert(std::size(listed) == PrintPaper::LastListed);
    paperWord = ClampPaperWord(paperWord);
    if (paperWord == PrintPaper::PrinterDefault) return QPageSize();
    if (paperWord <= PrintPaper::LastListed) return QPageSize(listed[paperWord - 1]);
    const P::PageSizeId id = P::id(paperWord - PrintPaper::SystemCodeBase);
    return QPageSize(id == P::Custom ? P::A4 : id);
}

// ---------------------------------------------------------------------------------------------
// ReportPrinter

struct ReportPrinter::Geometry {
    ResolvedPrintLayout layout;
    QRectF paper;       // device pixels, origin at the paper's corner
    QRectF content;     // where the rows go
    QRectF numberBand;  // where the page number goes; empty without one
    double scale = 1;   // device pixels per grid unit
    double dpi = 96;
    // Column widths and row heights as printed, in grid units: the grid's own, with figure
    // columns widened and rows grown where the smallest type asks for it, and no body row
    // taller than a page's body.
    std::vector<double> widths, heights;
    std::vector<bool> cut;  // by row: held to a page's body, shorter than its texts need
    bool valid = false;

    // Type size in points of a text of `units` grid units, never below the smallest type.
    double points(double units) const { return std::max(units * scale * 72.0 / dpi, kSmallestPrintedPoints); }
};

// Texts measured in the printer's own metrics, each once per type size: long sheets repeat
// their names and figures.
class ReportPrinter::TypeMeasure {
public:
    explicit TypeMeasure(const QPaintDevice* device) : device_(device) {}

    // One line's width, in device pixels.
    double advance(const QString& text, double points, bool bold) {
        return cached(advances_, text, points, bold, [&](const QFontMetricsF& m) { return m.horizontalAdvance(text); });
    }
    // The widest piece of a text that wrapping cannot break (a word, a single ideograph).
    double narrowest(const QString& text, double points, bool bold) {
        return cached(narrowest_, text, points, bold, [&](const QFontMetricsF& m) {
            return m.boundingRect(QRectF(0, 0, 1, 1e9), Qt::TextWordWrap, text).width();
        });
    }
    // The height of a text wrapped within `width` device pixels.
    double wrappedHeight(const QString& text, double points, bool bold, double width) {
        return cached(heights_[width], text, points, bold, [&](const QFontMetricsF& m) {
            if (m.horizontalAdvance(text) <= width) return m.height();
            return m.boundingRect(QRectF(0, 0, std::max(width, 1.0), 1e9), Qt::TextWordWrap, text).height();
        });
    }

private:
    using Cache = std::map<std::pair<double, bool>, QHash<QString, double>>;
    template <typename Measure>
    double cached(Cache& cache, const QString& text, double points, bool bold, Measure measure) {
        QHash<QString, double>& known = cache[{points, bold}];
        auto it = known.constFind(text);
        if (it == known.cend()) it = known.insert(text, measure(QFontMetricsF(ReportFont(points, bold), device_)));
        return *it;
    }
    const QPaintDevice* device_;
    Cache advances_, narrowest_;
    std::map<double, Cache> heights_;  // by the width wrapped within
};

ReportPrinter::ReportPrinter(const ReportGrid& grid, QObject* parent) : QObject(parent), grid_(grid) {}

ReportPrinter::~ReportPrinter() { delete preview_.data(); }

void ReportPrinter::configurePrinter(QPrinter& printer) const {
    const ResolvedPrintLayout r = ResolvePrintLayout(grid_.printRecord());
    printer.setFullPage(true);  // the record's margins are applied by the renderer
    const QPageSize size = ReportPaperSize(r.paper);
    if (size.isValid()) printer.setPageSize(size);
    printer.setPageOrientation(r.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer.setPageMargins(
        QMarginsF(r.leftMargin / 10.0, r.topMargin / 10.0, r.rightMargin / 10.0, r.bottomMargin / 10.0),
        QPageLayout::Millimeter);
    printer.setCopyCount(std::max(r.copies, 1));
    printer.setPrintRange(QPrinter::AllPages);
    printer.setFromTo(0, 0);
    if (r.printToFile && !r.fileName.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(r.fileName);
    }
    if (grid_.rowCount() >= 1 && grid_.columnCount() >= 1 && !grid_.text(1, 1).isEmpty())
        printer.setDocName(grid_.text(1, 1));
}

QString FreshPrintFileName(const QString& folder, const QString& title, const QDate& day) {
    const QString name = title.trimmed().isEmpty() ? QStringLiteral("打印") : title.trimmed();
    const QString dated = QLatin1Char(' ') + day.toString(QStringLiteral("yyyy-MM-dd"));
    const QDir dir(folder);
    for (int n = 1;; ++n) {
        const QString again = n == 1 ? QString() : QStringLiteral(" (%1)").arg(n);
        const QString path = dir.filePath(FileNameFromData(QString(), name, dated + again + QStringLiteral(".pdf")));
        if (!QFileInfo::exists(path)) return path;
    }
}

void ReportPrinter::proposeOutputFile(QPrinter& printer) const {
    const ResolvedPrintLayout r = ResolvePrintLayout(grid_.printRecord());
    if (printer.outputFormat() != QPrinter::PdfFormat || (r.printToFile && !r.fileName.isEmpty())) return;
    QString folder = QFileInfo(printer.outputFileName()).absolutePath();
    if (printer.outputFileName().isEmpty() || !QFileInfo(folder).isDir()) {
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (folder.isEmpty() || !QFileInfo(folder).isDir()) folder = QDir::homePath();
    }
    const QString title = grid_.rowCount() >= 1 && grid_.columnCount() >= 1 ? grid_.text(1, 1) : QString();
    printer.setOutputFileName(FreshPrintFileName(folder, title, QDate::currentDate()));
}

ReportPrinter::Geometry ReportPrinter::geometry(QPrinter& printer) const {
    Geometry g;
    g.layout = ResolvePrintLayout(grid_.printRecord());
    g.dpi = printer.resolution();
    const QPageLayout pageLayout = printer.pageLayout();
    const QRectF full = pageLayout.fullRect(QPageLayout::Point);
    const double pixelsPerPoint = g.dpi / 72.0;
    g.paper = QRectF(0, 0, full.width() * pixelsPerPoint, full.height() * pixelsPerPoint);
    const QMarginsF margins = pageLayout.margins(QPageLayout::Point) * pixelsPerPoint;
    g.content = g.paper.marginsRemoved(margins);

    const int position = g.layout.pageNumberPosition;
    if (position != 0) {
        const double band = QFontMetricsF(ReportFont(kPageNumberPoints), &printer).height();
        if (position <= 3) {
            const double top = margins.top() >= band ? (margins.top() - band) / 2 : 0;
            g.numberBand = QRectF(g.content.left(), top, g.content.width(), band);
            g.content.setTop(std::max(margins.top(), band));
        } else {
            const double space = margins.bottom();
            const double top = space >= band ? g.paper.bottom() - space + (space - band) / 2 : g.paper.bottom() - band;
            g.numberBand = QRectF(g.content.left(), top, g.content.width(), band);
            g.content.setBottom(std::min(g.paper.bottom() - space, g.paper.bottom() - band));
        }
    }

    for (int c = 1; c <= grid_.columnCount(); ++c) g.widths.push_back(grid_.columnWidth(c));
    for (int r = 1; r <= grid_.rowCount(); ++r) g.heights.push_back(grid_.rowHeight(r));
    g.scale = scaleFor(g, grid_.totalWidth());
    g.valid = g.content.width() > 0 && g.content.height() > 0 && g.scale > 0;
    if (!g.valid) return g;
    TypeMeasure measure(&printer);
    fitColumns(g, measure);
    fitRows(g, measure);
    holdRowsToPage(g);
    return g;
}

double ReportPrinter::scaleFor(const Geometry& g, double totalWidth) {
    const double natural = g.dpi / kUnitsPerInch;
    const double fit = totalWidth > 0 ? g.content.width() / totalWidth : natural;
    switch (g.layout.scaling) {
        case -1:
            return fit;
        case -2:
            return std::min(natural, fit);
        default:
            return natural * g.layout.scaling / 100.0;
    }
}

namespace {

// Every cell or merged range that shows a text, as its range (a cell is a range of one).
template <typename Visit>
void ForEachTextBlock(const ReportGrid& grid, Visit visit) {
    for (int r = 1; r <= grid.rowCount(); ++r) {
        for (int c = 1; c <= grid.columnCount(); ++c) {
            if (grid.text(r, c).isEmpty() || grid.fontSize(r, c) <= 0) continue;
            const ReportGrid::Range* m = grid.mergeAt(r, c);
            if (m && (m->top != r || m->left != c)) continue;  // hidden under its range's text
            visit(m ? *m : ReportGrid::Range{r, c, r, c});
        }
    }
}

double Sum(const std::vector<double>& values, int first, int last) {  // 1-based, inclusive
    double sum = 0;
    for (int i = first; i <= last; ++i) sum += values[static_cast<size_t>(i - 1)];
    return sum;
}

}  // namespace

// A figure column too narrow for its widest figure at the smallest type takes the room it
// lacks from the columns of texts: first what they have beyond their longest text (nothing
// wraps), then what the columns of names have down to half the width the sheet gave them,
// never below their widest unbreakable word (the names wrap). A column whose texts all fit
// on one line as the sheet was laid out keeps them on one line. What the texts cannot give
// widens the sheet, and the fit to the paper then narrows everything a little, so the
// columns are measured again. Texts merged over several columns keep the room of their range.
void ReportPrinter::fitColumns(Geometry& g, TypeMeasure& measure) const {
    const size_t columns = static_cast<size_t>(grid_.columnCount());
    for (int round = 0; round < kWideningRounds; ++round) {
        std::vector<double> figure(columns, 0), oneLine(columns, 0), narrowest(columns, 0);
        std::vector<bool> figures(columns, false), texts(columns, false);
        ForEachTextBlock(grid_, [&](const ReportGrid::Range& b) {
            if (b.left != b.right) return;
            const size_t i = static_cast<size_t>(b.left - 1);
            const QString text = grid_.text(b.top, b.left);
            const bool bold = grid_.bold(b.top, b.left);
            if (IsFigureText(text)) {
                figures[i] = true;
                const double wide = measure.advance(text, kSmallestPrintedPoints, bold) / kFigureShrinkRoom;
                figure[i] = std::max(figure[i], wide / g.scale + 2 * kCellPaddingX);
            } else {
                texts[i] = true;
                const double points = g.points(grid_.fontSize(b.top, b.left));
                oneLine[i] = std::max(oneLine[i], measure.advance(text, points, bold) / g.scale + 2 * kCellPaddingX);
                narrowest[i] =
                    std::max(narrowest[i], measure.narrowest(text, points, bold) / g.scale + 2 * kCellPaddingX);
            }
        });

        // What each column must have, and what a column of texts can give: first its room
        // beyond its longest text, then, for names, the room down to where they stop wrapping.
        double lacking = 0, spareLines = 0, spareWraps = 0;
        std::vector<double> need(columns, 0), lines(columns, 0), wraps(columns, 0);
        for (size_t i = 0; i < columns; ++i) {
            if (figures[i]) {
                need[i] = figure[i];
            } else if (texts[i]) {
                const double designed = grid_.columnWidth(int(i) + 1);
                const double keepLine = std::max(oneLine[i], narrowest[i]);
                const bool names = keepLine > designed;  // they wrap as the sheet was laid out
                need[i] = names ? 0 : keepLine;
                lines[i] = std::max(0.0, g.widths[i] - keepLine);
                if (names)
                    wraps[i] = std::max(0.0, std::min(g.widths[i], keepLine) - std::max(narrowest[i], designed / 2));
                spareLines += lines[i];
                spareWraps += wraps[i];
            }
            lacking += std::max(0.0, need[i] - g.widths[i]);
        }
        if (lacking < 1e-6) return;
        const double fromLines = std::min(lacking, spareLines);
        const double fromWraps = std::min(lacking - fromLines, spareWraps);
        for (size_t i = 0; i < columns; ++i) {
            g.widths[i] = std::max(g.widths[i], need[i]);
            if (spareLines > 0) g.widths[i] -= fromLines * lines[i] / spareLines;
            if (spareWraps > 0) g.widths[i] -= fromWraps * wraps[i] / spareWraps;
        }
        if (lacking - fromLines - fromWraps < 1e-6) return;  // the sheet keeps its width, and so its scale
        g.scale = scaleFor(g, Sum(g.widths, 1, int(columns)));
    }
}

// Rows grow where a text wraps into more lines than the grid sized it for: in columns
// narrowed for a figure, or in a type the smallest size has raised. A range merged over
// several rows grows its last row.
void ReportPrinter::fitRows(Geometry& g, TypeMeasure& measure) const {
    std::vector<ReportGrid::Range> tall;  // fitted after the rows they span
    auto fit = [&](const ReportGrid::Range& b) {
        const QString text = grid_.text(b.top, b.left);
        const double units = grid_.fontSize(b.top, b.left);
        const double points = g.points(units);
        const double width = Sum(g.widths, b.left, b.right);
        double designed = 0;
        for (int c = b.left; c <= b.right; ++c) designed += grid_.columnWidth(c);
        const bool raised = points > units * g.scale * 72.0 / g.dpi + 1e-9;
        if (!raised && width >= designed - 1e-9) return;  // as the grid sized it
        const double room = IsFigureText(text) ? 1e9 : (width - 2 * kCellPaddingX) * g.scale;
        const double needed =
            measure.wrappedHeight(text, points, grid_.bold(b.top, b.left), room) / g.scale + 2 * kCellPaddingY + 2;
        const double have = Sum(g.heights, b.top, b.bottom);
        if (needed > have) g.heights[static_cast<size_t>(b.bottom - 1)] += needed - have;
    };
    ForEachTextBlock(grid_, [&](const ReportGrid::Range& b) {
        if (b.top == b.bottom)
            fit(b);
        else
            tall.push_back(b);
    });
    for (const ReportGrid::Range& b : tall) fit(b);
}

// The room a body row has is what the paginator gives one: the page's content less the head
// rows repeated on it. Where the head rows take it all, no height would help, and rows keep theirs.
void ReportPrinter::holdRowsToPage(Geometry& g) const {
    const int headRows = std::clamp(grid_.headRowCount(), 0, grid_.rowCount());
    const double body = g.content.height() / g.scale - Sum(g.heights, 1, headRows);
    g.cut.assign(g.heights.size(), false);
    if (body <= 0) return;
    for (size_t i = static_cast<size_t>(headRows); i < g.heights.size(); ++i) {
        if (g.heights[i] <= body) continue;
        g.heights[i] = body;
        g.cut[i] = true;
    }
}

std::vector<ReportPage> ReportPrinter::paginate(QPrinter& printer) const {
    return paginate(printer, geometry(printer));
}

std::vector<ReportPage> ReportPrinter::paginate(QPrinter& printer, const Geometry& g) const {
    if (!g.valid) return {};
    std::vector<ReportPage> pages =
        PaginateReport(g.heights, grid_.headRowCount(), g.content.height() / g.scale, g.layout);

    // A page range chosen in the print dialog counts the pages selected by the record.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        const int from = printer.fromPage();
        const int to = printer.toPage() > 0 ? printer.toPage() : static_cast<int>(pages.size());
        std::vector<ReportPage> chosen;
        for (int i = from; i <= to && i <= static_cast<int>(pages.size()); ++i)
            chosen.push_back(pages[static_cast<size_t>(i - 1)]);
        pages = std::move(chosen);
    }
    return pages;
}

bool ReportPrinter::render(QPrinter* printer) const {
    if (!printer) return false;
    const Geometry g = geometry(*printer);
    const std::vector<ReportPage> pages = paginate(*printer, g);
    if (!g.valid || pages.empty()) return false;
    QPainter painter;
    if (!painter.begin(printer)) return false;
    for (size_t i = 0; i < pages.size(); ++i) {
        if (i > 0 && !printer->newPage()) break;
        paintPage(painter, g, pages[i]);
    }
    return painter.end();
}

struct ReportPrinter::Block {
    int firstRow, lastRow;  // a run of consecutive grid rows on the page
    int left, right;
    int row, column;  // the cell whose text and format the block shows
    QRectF rect;      // device pixels
};

std::vector<ReportPrinter::Block> ReportPrinter::layoutPage(const Geometry& g, const ReportPage& page) const {
    struct Placed {
        int row;
        double top;
        double height;
    };
    std::vector<Placed> placed;
    double y = g.content.top();
    auto place = [&](int row) {
        const double h = g.heights[static_cast<size_t>(row - 1)] * g.scale;
        placed.push_back({row, y, h});
        y += h;
    };
    for (int row = 1; row <= std::min(grid_.headRowCount(), grid_.rowCount()); ++row) place(row);
    for (int row : page.bodyRows) place(row);

    std::vector<double> columnX{g.content.left()};
    for (double width : g.widths) columnX.push_back(columnX.back() + width * g.scale);

    // Cells and merged ranges become blocks; a merged range cut by a page break or a head row
    // boundary is drawn once per run of consecutive grid rows on the page.
    std::vector<Block> blocks;
    auto add = [&](size_t first, size_t last, int left, int right, int row, int column) {
        const QRectF rect(QPointF(columnX[static_cast<size_t>(left - 1)], placed[first].top),
                          QPointF(columnX[static_cast<size_t>(right)], placed[last].top + placed[last].height));
        blocks.push_back({placed[first].row, placed[last].row, left, right, row, column, rect});
    };
    for (size_t i = 0; i < placed.size(); ++i) {
        const int row = placed[i].row;
        for (int c = 1; c <= grid_.columnCount(); ++c) {
            const ReportGrid::Range* m = grid_.mergeAt(row, c);
            if (!m) {
                add(i, i, c, c, row, c);
                continue;
            }
            if (c != m->left) continue;
            if (i > 0 && placed[i - 1].row == row - 1 && m->contains(row - 1, c))
                continue;  // part of the run started above
            size_t last = i;
            while (last + 1 < placed.size() && placed[last + 1].row == placed[last].row + 1 &&
                   m->contains(placed[last + 1].row, c))
                ++last;
            add(i, last, m->left, m->right, m->top, m->left);
        }
    }
    return blocks;
}

std::vector<ReportPrinter::PrintedCell> ReportPrinter::printedCells(QPrinter& printer) const {
    const Geometry g = geometry(printer);
    std::vector<PrintedCell> cells;
    if (!g.valid) return cells;
    const double pointsPerPixel = 72.0 / g.dpi;
    const std::vector<ReportPage> pages = paginate(printer, g);
    for (size_t i = 0; i < pages.size(); ++i)
        for (const Block& b : layoutPage(g, pages[i]))
            cells.push_back({static_cast<int>(i) + 1, b.row, b.column,
                             QRectF(b.rect.topLeft() * pointsPerPixel, b.rect.bottomRight() * pointsPerPixel)});
    return cells;
}

void ReportPrinter::paintPage(QPainter& painter, const Geometry& g, const ReportPage& page) const {
    const std::vector<Block> blocks = layoutPage(g, page);
    const double lineWidth = std::max(1.0, g.dpi * kLineWidthMm / 25.4);
    painter.save();
    painter.setClipRect(g.content.adjusted(-lineWidth, -lineWidth, lineWidth, lineWidth));

    for (const Block& b : blocks) {
        const QColor colour = grid_.background(b.row, b.column);
        if (colour.isValid()) painter.fillRect(b.rect, colour);
    }

    painter.setPen(Qt::black);
    for (const Block& b : blocks) {
        QString text = grid_.text(b.row, b.column);
        if (text.isEmpty() || grid_.fontSize(b.row, b.column) <= 0) continue;
        QFont font = ReportFont(g.points(grid_.fontSize(b.row, b.column)), grid_.bold(b.row, b.column));
        const QRectF inner = b.rect.adjusted(kCellPaddingX * g.scale, kCellPaddingY * g.scale, -kCellPaddingX * g.scale,
                                             -kCellPaddingY * g.scale);
        int flags = static_cast<int>(AlignmentOfCode(grid_.alignment(b.row, b.column)));
        if (IsFigureText(text)) {
            // A figure on one line, whole: a smaller type where the cell is too narrow for it,
            // never below the smallest (its column was widened to hold it at that size).
            const double wide = QFontMetricsF(font, painter.device()).horizontalAdvance(text);
            if (wide > inner.width() && inner.width() > 0)
                font.setPointSizeF(
                    std::max(font.pointSizeF() * inner.width() / wide * kFigureShrinkRoom, kSmallestPrintedPoints));
        } else {
            flags |= Qt::TextWordWrap;
            const bool cut = std::any_of(g.cut.begin() + (b.firstRow - 1), g.cut.begin() + b.lastRow,
                                         [](bool rowCut) { return rowCut; });
            if (cut) text = WrappedWithin(text, font, painter.device(), inner.size());
        }
        painter.setFont(font);
        painter.drawText(inner, flags, text);
    }

    QPen pen(Qt::black);
    pen.setWidthF(lineWidth);
    pen.setCapStyle(Qt::SquareCap);
    painter.setPen(pen);
    const bool all = g.layout.gridLines;
    for (const Block& b : blocks) {
        bool left = all, right = all, top = all, bottom = all;
        for (int row = b.firstRow; row <= b.lastRow; ++row) {
            left = left || (grid_.edges(row, b.left) & ReportLine::Left) ||
                   (grid_.edges(row, b.left - 1) & ReportLine::Right);
            right = right || (grid_.edges(row, b.right) & ReportLine::Right) ||
                    (grid_.edges(row, b.right + 1) & ReportLine::Left);
        }
        for (int c = b.left; c <= b.right; ++c) {
            top = top || (grid_.edges(b.firstRow, c) & ReportLine::Top) ||
                  (grid_.edges(b.firstRow - 1, c) & ReportLine::Bottom);
            bottom = bottom || (grid_.edges(b.lastRow, c) & ReportLine::Bottom) ||
                     (grid_.edges(b.lastRow + 1, c) & ReportLine::Top);
        }
        const QRectF& r = b.rect;
        if (left) painter.drawLine(r.topLeft(), r.bottomLeft());
        if (right) painter.drawLine(r.topRight(), r.bottomRight());
        if (top) painter.drawLine(r.topLeft(), r.topRight());
        if (bottom) painter.drawLine(r.bottomLeft(), r.bottomRight());
    }
    painter.restore();

    const int position = g.layout.pageNumberPosition;
    if (position != 0) {
        painter.setFont(ReportFont(kPageNumberPoints));
        painter.setPen(Qt::black);
        static constexpr Qt::AlignmentFlag horizontal[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
        painter.drawText(g.numberBand, horizontal[(position - 1) % 3] | Qt::AlignVCenter, PageNumberText(page.number));
    }
}

// ---------------------------------------------------------------------------------------------
// Output

bool ReportPrinter::printToPdf(const QString& path) {
    QPrinter printer(QPrinter::HighResolution);
    configurePrinter(printer);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    return output(printer);
}

bool ReportPrinter::printDirect() {
    const ResolvedPrintLayout r = ResolvePrintLayout(grid_.printRecord());
    if (r.printToFile && r.fileName.isEmpty()) return false;
    QPrinter printer(QPrinter::HighResolution);
    configurePrinter(printer);
    return output(printer);
}

bool ReportPrinter::print(QWidget* parent) {
    QPrinter printer(QPrinter::HighResolution);
    configurePrinter(printer);
    proposeOutputFile(printer);
    QPrintDialog dialog(&printer, parent);
    const int pages = static_cast<int>(paginate(printer).size());
    dialog.setMinMax(1, std::max(pages, 1));
    if (dialog.exec() != QDialog::Accepted) return false;
    return output(printer);
}

bool ReportPrinter::output(QPrinter& printer) const {
    // A report printed to a file is the program's file: owner-only, as the others are.
    if (!printer.outputFileName().isEmpty() && !PrepareOwnerOnlyFile(printer.outputFileName())) return false;
    if (!render(&printer)) return false;
    UnifyPrintedPdfText(printer);
    return true;
}

QPrintPreviewDialog* ReportPrinter::previewDialog() const { return preview_.data(); }

namespace {

// Maximised where a window manager does it; without one the window still covers the
// screen's available area rather than opening at its small default size. It takes the
// keyboard at once: without a window manager nothing else would give it, and Escape
// would reach it only after a click on the page.
void ShowPreviewWindow(QWidget& window) {
    if (const QScreen* screen = window.screen()) window.setGeometry(screen->availableGeometry());
    window.showMaximized();
    window.raise();
    window.activateWindow();
}

// A window covering the screen, maybe without a frame, still shows how to leave it: a
// "关闭" button on its tool bar, and Escape closes it wherever the keyboard is in it.
void AddPreviewClosing(QPrintPreviewDialog& dialog) {
    auto* close = new QToolButton(&dialog);
    close->setObjectName(QStringLiteral("按钮_关闭"));
    close->setText(QStringLiteral("关闭"));
    close->setToolButtonStyle(Qt::ToolButtonTextOnly);
    QObject::connect(close, &QToolButton::clicked, &dialog, &QWidget::close);
    if (auto* bar = dialog.findChild<QToolBar*>()) {
        bar->addSeparator();
        bar->addWidget(close);
    }
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), &dialog);
    escape->setContext(Qt::WindowShortcut);
    QObject::connect(escape, &QShortcut::activated, &dialog, &QWidget::close);
}

}  // namespace

void ReportPrinter::showPreview(QWidget* parent) {
    if (!previewPrinter_) previewPrinter_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    configurePrinter(*previewPrinter_);
    // The preview's printer lives on from sheet to sheet; the file it last wrote is not
    // offered for the next sheet, which would overwrite it.
    proposeOutputFile(*previewPrinter_);
    if (preview_) {
        if (auto* view = preview_->findChild<QPrintPreviewWidget*>()) view->updatePreview();
        ShowPreviewWindow(*preview_);
        return;
    }
    preview_ = new QPrintPreviewDialog(previewPrinter_.get(), parent);
    preview_->setAttribute(Qt::WA_DeleteOnClose);
    preview_->setWindowTitle(QStringLiteral("打印预览"));
    preview_->setWindowModality(Qt::NonModal);
    connect(preview_, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* printer) { render(printer); });
    // The preview's own print button ends the dialog accepted once its job is done; a PDF it
    // wrote reads back as written, as one printed any other way does.
    connect(preview_, &QDialog::accepted, this, [this] {
        if (previewPrinter_) UnifyPrintedPdfText(*previewPrinter_);
    });
    AddPreviewClosing(*preview_);
    ShowPreviewWindow(*preview_);
}
