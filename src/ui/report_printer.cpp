#include "ui/report_printer.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QScreen>
#include <QShortcut>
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
    bool valid = false;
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

    const double natural = g.dpi / kUnitsPerInch;
    const double width = grid_.totalWidth();
    const double fit = width > 0 ? g.content.width() / width : natural;
    switch (g.layout.scaling) {
        case -1:
            g.scale = fit;
            break;
        case -2:
            g.scale = std::min(natural, fit);
            break;
        default:
            g.scale = natural * g.layout.scaling / 100.0;
            break;
    }
    g.valid = g.content.width() > 0 && g.content.height() > 0 && g.scale > 0;
    return g;
}

std::vector<ReportPage> ReportPrinter::paginate(QPrinter& printer) const {
    const Geometry g = geometry(printer);
    if (!g.valid) return {};
    std::vector<double> heights;
    heights.reserve(static_cast<size_t>(grid_.rowCount()));
    for (int row = 1; row <= grid_.rowCount(); ++row) heights.push_back(grid_.rowHeight(row));
    std::vector<ReportPage> pages =
        PaginateReport(heights, grid_.headRowCount(), g.content.height() / g.scale, g.layout);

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
    const std::vector<ReportPage> pages = paginate(*printer);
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
        const double h = grid_.rowHeight(row) * g.scale;
        placed.push_back({row, y, h});
        y += h;
    };
    for (int row = 1; row <= std::min(grid_.headRowCount(), grid_.rowCount()); ++row) place(row);
    for (int row : page.bodyRows) place(row);

    std::vector<double> columnX{g.content.left()};
    for (int c = 1; c <= grid_.columnCount(); ++c) columnX.push_back(columnX.back() + grid_.columnWidth(c) * g.scale);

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
    const std::vector<ReportPage> pages = paginate(printer);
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
    const double logicalDpi = painter.device() ? painter.device()->logicalDpiY() : g.dpi;
    for (const Block& b : blocks) {
        const QString text = grid_.text(b.row, b.column);
        if (text.isEmpty()) continue;
        const double pixels = grid_.fontSize(b.row, b.column) * g.scale;
        if (pixels <= 0) continue;
        QFont font = ReportFont(pixels * 72.0 / logicalDpi, grid_.bold(b.row, b.column));
        const QRectF inner = b.rect.adjusted(kCellPaddingX * g.scale, kCellPaddingY * g.scale, -kCellPaddingX * g.scale,
                                             -kCellPaddingY * g.scale);
        int flags = static_cast<int>(AlignmentOfCode(grid_.alignment(b.row, b.column)));
        if (IsFigureText(text)) {
            // A figure on one line, whole: a smaller type where the cell is too narrow for it.
            const double wide = QFontMetricsF(font, painter.device()).horizontalAdvance(text);
            if (wide > inner.width() && inner.width() > 0)
                font.setPointSizeF(font.pointSizeF() * inner.width() / wide * kFigureShrinkRoom);
        } else {
            flags |= Qt::TextWordWrap;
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
