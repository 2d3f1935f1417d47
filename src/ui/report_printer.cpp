#include "ui/report_printer.h"

#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QPaintEngine>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QStandardPaths>
#include <QTextLayout>

#include <algorithm>
#include <climits>
#include <cmath>
#include <iterator>
#include <map>
#include <tuple>

#include "app/globals.h"
#include "data/figure_text.h"

#include "platform/file_system.h"
#include "platform/message_box.h"
#include "platform/pdf_text.h"
#include "ui/print_font.h"
#include "ui/report_preview.h"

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

// A cell's text laid out in lines of its cell's width: broken between words, and inside a
// word only where the word alone is wider than the line, so that every letter prints inside
// the cell. The row fit, the cut of a row held to its page and the paint all lay lines out
// here, so that a row is as tall as its printed lines.
class CellLines {
public:
    CellLines(const QString& text, const QFont& font, const QPaintDevice* device, double width,
              Qt::Alignment horizontal = Qt::AlignLeft)
        : layout_(AsLaidOut(text), font, device) {
        QTextOption option(horizontal);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout_.setTextOption(option);
        const double leading = std::max(0.0, QFontMetricsF(font, device).leading());
        // Placed as QPainter places wrapped text: each line below the one above and its leading.
        layout_.beginLayout();
        for (QTextLine line = layout_.createLine(); line.isValid(); line = layout_.createLine()) {
            line.setLineWidth(std::max(width, 1.0));
            height_ += leading;
            line.setPosition(QPointF(0, height_));
            height_ += line.height();
            starts_.push_back(line.textStart());
        }
        layout_.endLayout();
    }

    double height() const { return height_; }
    const std::vector<int>& lineStarts() const { return starts_; }

    // Draws the lines in `rect`, placed within it as `vertical` says (centred where the lines
    // are taller than the rect, as QPainter does).
    void draw(QPainter& painter, const QRectF& rect, Qt::Alignment vertical) {
        double top = rect.top();
        if (vertical & Qt::AlignBottom)
            top = rect.bottom() - height_;
        else if (vertical & Qt::AlignVCenter)
            top = rect.top() + (rect.height() - height_) / 2;
        layout_.draw(&painter, QPointF(rect.left(), top));
    }

private:
    // As QPainter reads a text it wraps: a carriage return is a blank, a newline breaks the line.
    static QString AsLaidOut(QString text) {
        text.replace(QLatin1Char('\r'), QLatin1Char(' '));
        text.replace(QLatin1Char('\n'), QChar::LineSeparator);
        return text;
    }

    QTextLayout layout_;
    double height_ = 0;
    std::vector<int> starts_;  // where each line begins in the text
};

// Whether the text prints on one line of `width` at these metrics.
bool OneLine(const QString& text, const QFontMetricsF& metrics, double width) {
    return !text.contains(QLatin1Char('\n')) && metrics.horizontalAdvance(text) <= width;
}

// The text as it prints wrapped within `room`: whole where it fits, otherwise the lines
// that fit, the last of them ending in "…" so that the reader sees the text goes on.
QString WrappedWithin(const QString& text, const QFont& font, const QPaintDevice* device, const QSizeF& room) {
    const QFontMetricsF metrics(font, device);
    auto fits = [&](const QString& shown) {
        return CellLines(shown, font, device, room.width()).height() <= room.height();
    };
    if (fits(text)) return text;
    const std::vector<int> starts = CellLines(text, font, device, room.width()).lineStarts();
    if (starts.empty()) return text;
    auto cutAfter = [&](size_t lines) {
        const int last = starts[lines - 1];
        QString rest = text.mid(last);
        rest.replace(QLatin1Char('\r'), QLatin1Char(' '));
        rest.replace(QLatin1Char('\n'), QLatin1Char(' '));
        return text.left(last) + metrics.elidedText(rest, Qt::ElideRight, room.width());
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

ReportGrid::ReportGrid() : d_(new Sheet), record_(StartupPrintLayout()) {
    d_->formats.push_back(Format{});
    d_->styles.emplace_back();
}

void ReportGrid::reset(int rows, int columns) {
    // A fresh sheet, never a copy of the old one that a preview may still share.
    d_ = new Sheet;
    d_->formats.push_back(Format{});
    d_->styles.emplace_back();
    setColumnCount(columns);
    setRowCount(rows);
}

void ReportGrid::setRowCount(int rows) {
    rows = std::max(rows, 0);
    Sheet& s = *d_;
    const auto count = static_cast<size_t>(rows);
    s.texts.resize(count);
    s.rowStyles.resize(count, 0);
    s.rowHeights.resize(count, kDefaultRowHeight);
    s.rows = rows;
    std::erase_if(s.merges, [rows](const Range& m) { return m.bottom > rows; });
    std::erase_if(s.yielding, [rows](const auto& cell) { return cell.first.first > rows; });
}

void ReportGrid::setColumnCount(int columns) {
    columns = std::max(columns, 0);
    Sheet& s = *d_;
    if (columns < s.columns) {  // the texts of the columns dropped go with them
        for (RowTexts& row : s.texts)
            if (row.map < 0 && row.texts.size() > columns) row.texts.resize(columns);
        for (QList<int>& map : s.columnMaps)
            if (map.size() > columns) map.resize(columns);
    }
    for (std::vector<int>& style : s.styles) style.resize(static_cast<size_t>(columns), 0);
    s.columnWidths.resize(static_cast<size_t>(columns), kDefaultColumnWidth);
    s.columns = columns;
    std::erase_if(s.merges, [columns](const Range& m) { return m.right > columns; });
    std::erase_if(s.yielding, [columns](const auto& cell) { return cell.first.second > columns; });
}

int ReportGrid::appendRow() {
    setRowCount(d_->rows + 1);
    return d_->rows;
}

void ReportGrid::appendRows(const QList<QStringList>& rows, const QList<int>& columns) {
    const int first = d_->rows;
    setRowCount(first + int(rows.size()));
    Sheet& s = *d_;
    const int map = int(s.columnMaps.size());
    s.columnMaps.push_back(columns.mid(0, s.columns));
    for (qsizetype i = 0; i < rows.size(); ++i) s.texts[static_cast<size_t>(first + i)] = {rows[i], map};
}

bool ReportGrid::validCell(int row, int column) const {
    return row >= 1 && row <= d_->rows && column >= 1 && column <= d_->columns;
}

const QString& ReportGrid::textAt(int row, int column) const {
    static const QString empty;
    if (!validCell(row, column)) return empty;
    const RowTexts& texts = d_->texts[static_cast<size_t>(row - 1)];
    const qsizetype at =
        texts.map < 0 ? column - 1 : d_->columnMaps[static_cast<size_t>(texts.map)].value(column - 1, -1);
    return at >= 0 && at < texts.texts.size() ? texts.texts.at(at) : empty;
}

const ReportGrid::Format& ReportGrid::format(int row, int column) const {
    const Sheet& s = *d_;
    if (!validCell(row, column)) return s.formats.front();
    const std::vector<int>& style = s.styles[static_cast<size_t>(s.rowStyles[static_cast<size_t>(row - 1)])];
    return s.formats[static_cast<size_t>(style[static_cast<size_t>(column - 1)])];
}

void ReportGrid::clampRange(int& top, int& left, int& bottom, int& right) const {
    if (top > bottom) std::swap(top, bottom);
    if (left > right) std::swap(left, right);
    top = std::max(top, 1);
    left = std::max(left, 1);
    bottom = std::min(bottom, d_->rows);
    right = std::min(right, d_->columns);
}

// Rows of a range that had one style take one new style, and cells that had one format one new
// format, so that a change over a whole sheet costs a step per row, not per cell.
template <typename Change>
void ReportGrid::changeFormats(int top, int left, int bottom, int right, Change change) {
    clampRange(top, left, bottom, right);
    if (top > bottom || left > right) return;
    Sheet& s = *d_;
    auto formatIndex = [&s](const Format& format) {
        const auto found = std::find(s.formats.begin(), s.formats.end(), format);
        if (found != s.formats.end()) return int(found - s.formats.begin());
        s.formats.push_back(format);
        return int(s.formats.size()) - 1;
    };
    std::map<std::vector<int>, int> styleIndex;
    for (size_t i = 0; i < s.styles.size(); ++i) styleIndex.emplace(s.styles[i], int(i));
    // By (the old format or style, the place in the range): the new one.
    std::map<std::tuple<int, bool, bool, bool, bool>, int> changedFormats;
    std::map<std::tuple<int, bool, bool>, int> changedStyles;
    for (int r = top; r <= bottom; ++r) {
        int& rowStyle = s.rowStyles[static_cast<size_t>(r - 1)];
        const std::tuple styleKey{rowStyle, r == top, r == bottom};
        auto known = changedStyles.find(styleKey);
        if (known == changedStyles.end()) {
            std::vector<int> style = s.styles[static_cast<size_t>(rowStyle)];
            for (int c = left; c <= right; ++c) {
                int& f = style[static_cast<size_t>(c - 1)];
                const std::tuple formatKey{f, r == top, r == bottom, c == left, c == right};
                auto done = changedFormats.find(formatKey);
                if (done == changedFormats.end()) {
                    Format changed = s.formats[static_cast<size_t>(f)];
                    change(changed, r == top, r == bottom, c == left, c == right);
                    done = changedFormats.emplace(formatKey, formatIndex(changed)).first;
                }
                f = done->second;
            }
            auto [found, added] = styleIndex.emplace(style, int(s.styles.size()));
            if (added) s.styles.push_back(std::move(style));
            known = changedStyles.emplace(styleKey, found->second).first;
        }
        rowStyle = known->second;
    }
}

void ReportGrid::setText(int row, int column, const QString& text) {
    if (!validCell(row, column)) return;
    Sheet& s = *d_;
    RowTexts& texts = s.texts[static_cast<size_t>(row - 1)];
    if (texts.map >= 0) {  // the row takes texts of its own
        QStringList own;
        own.reserve(s.columns);
        for (int c = 1; c <= s.columns; ++c) own.append(textAt(row, c));
        texts = {own, -1};
    }
    if (texts.texts.size() < s.columns) texts.texts.resize(s.columns);
    texts.texts[column - 1] = text;
    if (!s.yielding.empty()) s.yielding.erase({row, column});
}

void ReportGrid::setYieldingParts(int row, int column, const std::vector<TextSpan>& parts) {
    if (!validCell(row, column)) return;
    if (parts.empty())
        d_->yielding.erase({row, column});
    else
        d_->yielding[{row, column}] = parts;
}

std::vector<ReportGrid::TextSpan> ReportGrid::yieldingParts(int row, int column) const {
    auto it = d_->yielding.find({row, column});
    return it == d_->yielding.end() ? std::vector<TextSpan>{} : it->second;
}

QString ReportGrid::text(int row, int column) const { return textAt(row, column); }

void ReportGrid::setRowHeight(int row, double height) {
    if (row >= 1 && row <= d_->rows) d_->rowHeights[static_cast<size_t>(row - 1)] = std::max(height, 0.0);
}

void ReportGrid::setRowHeights(int firstRow, int lastRow, double height) {
    if (firstRow > lastRow) std::swap(firstRow, lastRow);
    for (int row = firstRow; row <= lastRow; ++row) setRowHeight(row, height);
}

double ReportGrid::rowHeight(int row) const {
    return row >= 1 && row <= d_->rows ? d_->rowHeights[static_cast<size_t>(row - 1)] : 0;
}

void ReportGrid::fitRowHeights(int firstRow, int lastRow) {
    if (firstRow > lastRow) std::swap(firstRow, lastRow);
    firstRow = std::max(firstRow, 1);
    lastRow = std::min(lastRow, d_->rows);
    // Long lists repeat their names: each text is laid out once per column and type. A figure
    // keeps to one line, so it is as tall as its type's line, whatever it reads.
    struct Type {
        QFont font;
        QFontMetricsF metrics;
        double room;
        double line;  // a row's height for one line
        QHash<QString, double> heights;
    };
    std::map<std::tuple<int, double, bool>, Type> types;
    auto rowFor = [](double text) { return std::ceil(text) + 2 * kCellPaddingY + 2; };
    std::vector<Type*> last(static_cast<size_t>(d_->columns), nullptr);  // each column's type in the row above
    for (int row = firstRow; row <= lastRow; ++row) {
        double needed = rowHeight(row);
        for (int column = 1; column <= d_->columns; ++column) {
            const QString& text = textAt(row, column);
            if (text.isEmpty() || (!d_->merges.empty() && mergeAt(row, column))) continue;
            const Format& f = format(row, column);
            Type*& type = last[static_cast<size_t>(column - 1)];
            if (!type || type->font.bold() != f.bold || type->font.pixelSize() != std::max(1, qRound(f.fontSize))) {
                auto found = types.find({column, f.fontSize, f.bold});
                if (found == types.end()) {
                    QFont font = ReportFont(1, f.bold);
                    font.setPixelSize(std::max(1, qRound(f.fontSize)));  // grid units are pixels at 100 %
                    const QFontMetricsF metrics(font);
                    found = types
                                .emplace(std::tuple{column, f.fontSize, f.bold},
                                         Type{font,
                                              metrics,
                                              std::max(1.0, columnWidth(column) - 2 * kCellPaddingX),
                                              rowFor(metrics.height()),
                                              {}})
                                .first;
                }
                type = &found->second;
            }
            if (IsFigureText(text)) {
                needed = std::max(needed, type->line);
                continue;
            }
            auto known = type->heights.constFind(text);
            if (known == type->heights.cend()) {
                const bool oneLine = OneLine(text, type->metrics, type->room);
                known = type->heights.insert(
                    text, oneLine ? type->line : rowFor(CellLines(text, type->font, nullptr, type->room).height()));
            }
            needed = std::max(needed, *known);
        }
        setRowHeight(row, needed);
    }
}

void ReportGrid::setColumnWidth(int column, double width) {
    if (column >= 1 && column <= d_->columns) d_->columnWidths[static_cast<size_t>(column - 1)] = std::max(width, 0.0);
}

double ReportGrid::columnWidth(int column) const {
    return column >= 1 && column <= d_->columns ? d_->columnWidths[static_cast<size_t>(column - 1)] : 0;
}

double ReportGrid::totalWidth() const {
    double total = 0;
    for (double width : d_->columnWidths) total += width;
    return total;
}

void ReportGrid::merge(int top, int left, int bottom, int right) {
    if (top > bottom) std::swap(top, bottom);
    if (left > right) std::swap(left, right);
    Range range{std::max(top, 1), std::max(left, 1), std::min(bottom, d_->rows), std::min(right, d_->columns)};
    if (range.top > range.bottom || range.left > range.right) return;
    std::erase_if(d_->merges, [&range](const Range& m) {
        return m.top <= range.bottom && range.top <= m.bottom && m.left <= range.right && range.left <= m.right;
    });
    if (range.top != range.bottom || range.left != range.right) d_->merges.push_back(range);
}

const ReportGrid::Range* ReportGrid::mergeAt(int row, int column) const {
    for (const Range& m : d_->merges)
        if (m.contains(row, column)) return &m;
    return nullptr;
}

void ReportGrid::setFontSize(int top, int left, int bottom, int right, double size) {
    changeFormats(top, left, bottom, right, [size](Format& f, auto...) { f.fontSize = std::max(size, 0.0); });
}

void ReportGrid::setBold(int top, int left, int bottom, int right, bool bold) {
    changeFormats(top, left, bottom, right, [bold](Format& f, auto...) { f.bold = bold; });
}

void ReportGrid::setAlignment(int top, int left, int bottom, int right, int code) {
    if (code < 1 || code > 9) code = kDefaultAlignment;
    changeFormats(top, left, bottom, right, [code](Format& f, auto...) { f.alignment = code; });
}

void ReportGrid::setBackground(int top, int left, int bottom, int right, const QColor& colour) {
    changeFormats(top, left, bottom, right, [&colour](Format& f, auto...) { f.background = colour; });
}

void ReportGrid::setLines(int top, int left, int bottom, int right, int bits) {
    changeFormats(top, left, bottom, right, [bits](Format& f, bool first, bool last, bool leftmost, bool rightmost) {
        int& e = f.edges;
        if ((bits & ReportLine::Left) && leftmost) e |= ReportLine::Left;
        if ((bits & ReportLine::Right) && rightmost) e |= ReportLine::Right;
        if ((bits & ReportLine::Top) && first) e |= ReportLine::Top;
        if ((bits & ReportLine::Bottom) && last) e |= ReportLine::Bottom;
        if (bits & ReportLine::InnerHorizontal) {
            if (!first) e |= ReportLine::Top;
            if (!last) e |= ReportLine::Bottom;
        }
        if (bits & ReportLine::InnerVertical) {
            if (!leftmost) e |= ReportLine::Left;
            if (!rightmost) e |= ReportLine::Right;
        }
    });
}

double ReportGrid::fontSize(int row, int column) const { return format(row, column).fontSize; }
bool ReportGrid::bold(int row, int column) const { return format(row, column).bold; }
int ReportGrid::alignment(int row, int column) const { return format(row, column).alignment; }
QColor ReportGrid::background(int row, int column) const { return format(row, column).background; }
int ReportGrid::edges(int row, int column) const { return format(row, column).edges; }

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
    // Texts that print with their yielding parts shortened, by (row, column).
    std::map<std::pair<int, int>, QString> shortened;
    bool valid = false;
    bool fitsPaper = false;  // valid, and the paper holds the sheet
    // Colours are painted as their grey, as a printer set to print in grey paints them.
    bool grey = false;
    const std::atomic<bool>* stop = nullptr;  // a layout no longer wanted ends early

    bool stopped() const { return stop && stop->load(std::memory_order_relaxed); }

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
            if (OneLine(text, m, width)) return m.height();
            return CellLines(text, ReportFont(points, bold), device_, width).height();
        });
    }
    // The height of one line.
    double lineHeight(double points, bool bold) {
        return cached(lines_, QString(), points, bold, [&](const QFontMetricsF& m) { return m.height(); });
    }
    // Whether every letter of the text fits within `width` device pixels, so that the text
    // can be broken into lines that stay inside it.
    bool lettersFit(const QString& text, double points, bool bold, double width) {
        return cached(widestLetters_, text, points, bold, [&](const QFontMetricsF& m) {
                   double widest = 0;
                   for (int i = 0; i < text.size(); ++i) {
                       const int length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
                       widest = std::max(widest, m.horizontalAdvance(text.mid(i, length)));
                       i += length - 1;
                   }
                   return widest;
               }) <= width;
    }

private:
    using Cache = std::map<std::pair<double, bool>, QHash<QString, double>>;
    template <typename Measure>
    double cached(Cache& cache, const QString& text, double points, bool bold, Measure measure) {
        QHash<QString, double>& known = cache[{points, bold}];
        auto it = known.constFind(text);
        if (it == known.cend()) it = known.insert(text, measure(metrics(points, bold)));
        return *it;
    }
    // One set of metrics per type, so that the font is looked up once, not once per text.
    const QFontMetricsF& metrics(double points, bool bold) {
        auto it = metrics_.find({points, bold});
        if (it == metrics_.end())
            it = metrics_.emplace(std::pair{points, bold}, QFontMetricsF(ReportFont(points, bold), device_)).first;
        return it->second;
    }
    const QPaintDevice* device_;
    Cache advances_, narrowest_, lines_, widestLetters_;
    std::map<double, Cache> heights_;  // by the width wrapped within
    std::map<std::pair<double, bool>, QFontMetricsF> metrics_;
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

ReportPaper ReportPaper::Of(const QPrinter& printer) {
    ReportPaper paper;
    paper.pageLayout = printer.pageLayout();
    paper.resolution = printer.resolution();
    paper.dpiX = printer.logicalDpiX();
    paper.dpiY = printer.logicalDpiY();
    paper.pageRange = printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0;
    paper.fromPage = printer.fromPage();
    paper.toPage = printer.toPage();
    return paper;
}

ReportPrinter::Geometry ReportPrinter::geometry(QPrinter& printer) const {
    return geometry(ReportPaper::Of(printer), printer);
}

ReportPrinter::Geometry ReportPrinter::geometry(const ReportPaper& paper, const QPaintDevice& metrics,
                                                const std::atomic<bool>* stop) const {
    Geometry g;
    g.stop = stop;
    g.layout = ResolvePrintLayout(grid_.printRecord());
    g.dpi = paper.resolution;
    const QPageLayout& pageLayout = paper.pageLayout;
    const QRectF full = pageLayout.fullRect(QPageLayout::Point);
    const double pixelsPerPoint = g.dpi / 72.0;
    g.paper = QRectF(0, 0, full.width() * pixelsPerPoint, full.height() * pixelsPerPoint);
    const QMarginsF margins = pageLayout.margins(QPageLayout::Point) * pixelsPerPoint;
    g.content = g.paper.marginsRemoved(margins);

    const int position = g.layout.pageNumberPosition;
    if (position != 0) {
        const double band = QFontMetricsF(ReportFont(kPageNumberPoints), &metrics).height();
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
    TypeMeasure measure(&metrics);
    const bool figuresFit = fitColumns(g, measure);
    fitRows(g, measure);
    g.cut.assign(g.heights.size(), false);
    fitHeadRows(g, measure);
    g.fitsPaper = holdRowsToPage(g, measure) && figuresFit;
    if (g.stopped()) g.valid = g.fitsPaper = false;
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

// Every cell or merged range that shows a text, as its range (a cell is a range of one); none
// once `stop` turns true.
template <typename Visit>
void ForEachTextBlock(const ReportGrid& grid, Visit visit, int firstRow = 1, int lastRow = INT_MAX,
                      const std::atomic<bool>* stop = nullptr) {
    for (int r = std::max(firstRow, 1); r <= std::min(lastRow, grid.rowCount()); ++r) {
        if (stop && r % 256 == 0 && stop->load(std::memory_order_relaxed)) return;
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

// The text with its yielding parts kept to their first `keep[i]` characters, each part
// shortened ending in "…". Parts outside the text or over an earlier part count as none.
QString WithPartsKept(const QString& text, const std::vector<ReportGrid::TextSpan>& parts,
                      const std::vector<int>& keep) {
    std::vector<size_t> order(parts.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return parts[a].start < parts[b].start; });
    QString shown;
    int at = 0;
    for (size_t i : order) {
        const ReportGrid::TextSpan& part = parts[i];
        if (part.start < at || part.length <= 0 || part.start + part.length > text.size()) continue;
        shown += text.mid(at, part.start - at);
        int kept = std::clamp(keep[i], 0, part.length);
        if (kept == part.length) {
            shown += text.mid(part.start, part.length);
        } else {
            if (kept > 0 && text.at(part.start + kept - 1).isHighSurrogate()) --kept;
            shown += text.mid(part.start, kept) + QStringLiteral("…");
        }
        at = part.start + part.length;
    }
    return shown + text.mid(at);
}

// What head rows may take of a page: the rest is for the lines below them.
constexpr double kHeadRowsShare = 0.5;

}  // namespace

// Head rows print on every page: each grows to hold its texts, together up to a share of the
// page or the height the sheet gave them, where that is more. Beyond that the texts' yielding
// parts give way (the upper rows keep the most of theirs), and what still does not fit is cut
// after its last line that fits, the lower rows first.
void ReportPrinter::fitHeadRows(Geometry& g, TypeMeasure& measure) const {
    const int heads = std::clamp(grid_.headRowCount(), 0, grid_.rowCount());
    if (heads == 0) return;
    const std::vector<double> designed(g.heights.begin(), g.heights.begin() + heads);
    const double limit = std::max(Sum(g.heights, 1, heads), g.content.height() / g.scale * kHeadRowsShare);

    struct HeadText {
        ReportGrid::Range block;
        QString text;
        double points;
        bool bold;
        double room;  // device pixels
        std::vector<ReportGrid::TextSpan> parts;
    };
    // A row's height for a text: as it is while the text fits it, else the text's height.
    auto heightFor = [&](const HeadText& t, const QString& shown, double height) {
        const double needed = (IsFigureText(shown) ? measure.lineHeight(t.points, t.bold)
                                                   : measure.wrappedHeight(shown, t.points, t.bold, t.room)) /
                                  g.scale +
                              2 * kCellPaddingY;
        return needed > height + 1e-9 ? needed + 2 : height;
    };
    auto givenWay = [](const HeadText& t) {
        return WithPartsKept(t.text, t.parts, std::vector<int>(t.parts.size(), 0));
    };
    // The text with the most of its parts that keeps its row within `room`: the first part
    // gives way before the next, each to "…" at the least.
    auto shortenedToFit = [&](const HeadText& t, double room, double height) {
        std::vector<int> keep;
        for (const ReportGrid::TextSpan& part : t.parts) keep.push_back(part.length);
        auto fits = [&] { return heightFor(t, WithPartsKept(t.text, t.parts, keep), height) <= room + 1e-9; };
        for (size_t i = 0; i < keep.size() && !fits(); ++i) {
            int lo = 0, hi = keep[i] - 1;  // the most characters of part i that fit, if any
            keep[i] = 0;
            if (!fits()) continue;
            while (lo < hi) {
                const int mid = (lo + hi + 1) / 2;
                keep[i] = mid;
                if (fits())
                    lo = mid;
                else
                    hi = mid - 1;
            }
            keep[i] = lo;
        }
        return WithPartsKept(t.text, t.parts, keep);
    };
    std::vector<HeadText> texts, tall;
    ForEachTextBlock(
        grid_,
        [&](const ReportGrid::Range& b) {
            if (b.bottom > heads) return;
            const HeadText t{
                b,
                grid_.text(b.top, b.left),
                g.points(grid_.fontSize(b.top, b.left)),
                grid_.bold(b.top, b.left),
                std::max((Sum(g.widths, b.left, b.right) - 2 * kCellPaddingX) * g.scale, 1.0),
                b.top == b.bottom ? grid_.yieldingParts(b.top, b.left) : std::vector<ReportGrid::TextSpan>{}};
            (b.top == b.bottom ? texts : tall).push_back(t);
        },
        1, heads);

    // Each row with its texts whole, and with their names given way.
    std::vector<double> whole(designed), least(designed);
    for (const HeadText& t : texts) {
        const size_t row = static_cast<size_t>(t.block.top - 1);
        whole[row] = std::max(whole[row], heightFor(t, t.text, designed[row]));
        least[row] = std::max(least[row], heightFor(t, t.parts.empty() ? t.text : givenWay(t), designed[row]));
    }
    double total = 0;
    for (double h : whole) total += h;
    if (total <= limit) {
        std::copy(whole.begin(), whole.end(), g.heights.begin());
    } else {
        double spare = limit;
        for (double h : least) spare -= h;
        for (size_t row = 0; row < designed.size(); ++row) {
            const double room = least[row] + std::max(spare, 0.0);
            double height = least[row];
            for (const HeadText& t : texts) {
                if (static_cast<size_t>(t.block.top - 1) != row || t.parts.empty()) continue;
                const QString shown = shortenedToFit(t, room, designed[row]);
                if (shown != t.text) g.shortened[{t.block.top, t.block.left}] = shown;
                height = std::max(height, heightFor(t, shown, designed[row]));
            }
            spare -= height - least[row];
            g.heights[row] = height;
        }
    }
    // Texts merged over several head rows grow the last of them.
    for (const HeadText& t : tall) {
        const double others = Sum(g.heights, t.block.top, t.block.bottom - 1);
        double& last = g.heights[static_cast<size_t>(t.block.bottom - 1)];
        last = std::max(last, heightFor(t, t.text, others + last) - others);
    }

    double excess = Sum(g.heights, 1, heads) - limit;
    for (int row = heads; row >= 1 && excess > 1e-9; --row) {
        const size_t i = static_cast<size_t>(row - 1);
        const double give = std::min(excess, g.heights[i] - designed[i]);
        if (give <= 0) continue;
        g.heights[i] -= give;
        g.cut[i] = true;
        excess -= give;
    }
}

// A figure column too narrow for its widest figure at the smallest type takes the room it
// lacks from the columns of texts: first what they have beyond their longest text (nothing
// wraps), then what the columns of names have down to half the width the sheet gave them,
// never below their widest word that fits the width the sheet gave them (the names wrap, and
// a word wider than that breaks in any case). A column whose texts all fit
// on one line as the sheet was laid out keeps them on one line. What the texts cannot give
// widens the sheet, and the fit to the paper then narrows everything a little, so the
// columns are measured again. Texts merged over several columns keep the room of their range.
bool ReportPrinter::fitColumns(Geometry& g, TypeMeasure& measure) const {
    const size_t columns = static_cast<size_t>(grid_.columnCount());
    // By column: its widest figure at the smallest type, in device pixels, and its texts' largest type.
    std::vector<double> figurePixels(columns, 0), textPoints(columns, 0);
    for (int round = 0; round < kWideningRounds; ++round) {
        std::vector<double> figure(columns, 0), oneLine(columns, 0), narrowest(columns, 0);
        std::vector<bool> figures(columns, false), texts(columns, false);
        ForEachTextBlock(
            grid_,
            [&](const ReportGrid::Range& b) {
                if (b.left != b.right) return;
                const size_t i = static_cast<size_t>(b.left - 1);
                const QString text = grid_.text(b.top, b.left);
                const bool bold = grid_.bold(b.top, b.left);
                if (IsFigureText(text)) {
                    figures[i] = true;
                    const double pixels = measure.advance(text, kSmallestPrintedPoints, bold);
                    figurePixels[i] = std::max(figurePixels[i], pixels);
                    figure[i] = std::max(figure[i], pixels / kFigureShrinkRoom / g.scale + 2 * kCellPaddingX);
                } else {
                    texts[i] = true;
                    const double points = g.points(grid_.fontSize(b.top, b.left));
                    textPoints[i] = std::max(textPoints[i], points);
                    oneLine[i] =
                        std::max(oneLine[i], measure.advance(text, points, bold) / g.scale + 2 * kCellPaddingX);
                    narrowest[i] =
                        std::max(narrowest[i], measure.narrowest(text, points, bold) / g.scale + 2 * kCellPaddingX);
                }
            },
            1, INT_MAX, g.stop);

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
                    wraps[i] = std::max(0.0, std::min(g.widths[i], keepLine) -
                                                 std::max(std::min(narrowest[i], designed), designed / 2));
                spareLines += lines[i];
                spareWraps += wraps[i];
            }
            lacking += std::max(0.0, need[i] - g.widths[i]);
        }
        if (lacking < 1e-6) return lettersFit(g, measure, figurePixels, textPoints);
        const double fromLines = std::min(lacking, spareLines);
        const double fromWraps = std::min(lacking - fromLines, spareWraps);
        for (size_t i = 0; i < columns; ++i) {
            g.widths[i] = std::max(g.widths[i], need[i]);
            if (spareLines > 0) g.widths[i] -= fromLines * lines[i] / spareLines;
            if (spareWraps > 0) g.widths[i] -= fromWraps * wraps[i] / spareWraps;
        }
        if (lacking - fromLines - fromWraps < 1e-6)  // the sheet keeps its width, and so its scale
            return lettersFit(g, measure, figurePixels, textPoints);
        g.scale = scaleFor(g, Sum(g.widths, 1, int(columns)));
    }
    return lettersFit(g, measure, figurePixels, textPoints);
}

// Each figure must fit its cell at the smallest type, and each letter of a text its cell at
// the text's type, or the paper is too narrow for the sheet. Only columns narrower than one
// and a half letters of their largest type, and merged ranges, need their texts' letters read.
bool ReportPrinter::lettersFit(const Geometry& g, TypeMeasure& measure, const std::vector<double>& figurePixels,
                               const std::vector<double>& textPoints) const {
    const double pixelsPerPoint = g.dpi / 72.0;
    std::vector<bool> narrow(figurePixels.size(), false);
    bool anyNarrow = false;
    for (size_t i = 0; i < figurePixels.size(); ++i) {
        const double room = (g.widths[i] - 2 * kCellPaddingX) * g.scale;
        if (figurePixels[i] > room) return false;
        narrow[i] = room < 1.5 * textPoints[i] * pixelsPerPoint;
        anyNarrow = anyNarrow || narrow[i];
    }
    auto fits = [&](const ReportGrid::Range& b) {
        const QString text = grid_.text(b.top, b.left);
        if (text.isEmpty() || grid_.fontSize(b.top, b.left) <= 0 || IsFigureText(text)) return true;
        const double room = (Sum(g.widths, b.left, b.right) - 2 * kCellPaddingX) * g.scale;
        return measure.lettersFit(text, g.points(grid_.fontSize(b.top, b.left)), grid_.bold(b.top, b.left), room);
    };
    for (const ReportGrid::Range& m : grid_.merges())
        if (!fits(m)) return false;
    bool fit = true;
    if (anyNarrow) {
        ForEachTextBlock(
            grid_,
            [&](const ReportGrid::Range& b) {
                if (fit && b.left == b.right && narrow[static_cast<size_t>(b.left - 1)]) fit = fits(b);
            },
            1, INT_MAX, g.stop);
    }
    return fit;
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
    ForEachTextBlock(
        grid_,
        [&](const ReportGrid::Range& b) {
            if (b.top == b.bottom)
                fit(b);
            else
                tall.push_back(b);
        },
        1, INT_MAX, g.stop);
    for (const ReportGrid::Range& b : tall) fit(b);
}

// The room a body row has is what the paginator gives one: the page's content less the head
// rows repeated on it. A row held to less than one line of its type would print no line whole:
// the paper is too small for the sheet.
bool ReportPrinter::holdRowsToPage(Geometry& g, TypeMeasure& measure) const {
    const int headRows = std::clamp(grid_.headRowCount(), 0, grid_.rowCount());
    const double body = g.content.height() / g.scale - Sum(g.heights, 1, headRows);
    if (headRows == grid_.rowCount()) return body > -1e-9;
    if (body <= 0) return false;
    bool fits = true;
    for (size_t i = static_cast<size_t>(headRows); i < g.heights.size(); ++i) {
        if (g.heights[i] <= body) continue;
        if (fits) {
            ForEachTextBlock(
                grid_,
                [&](const ReportGrid::Range& b) {
                    const double line =
                        measure.lineHeight(g.points(grid_.fontSize(b.top, b.left)), grid_.bold(b.top, b.left)) /
                            g.scale +
                        2 * kCellPaddingY;
                    if (line > body) fits = false;
                },
                int(i) + 1, int(i) + 1);
        }
        g.heights[i] = body;
        g.cut[i] = true;
    }
    return fits;
}

bool ReportPrinter::fitsPaper(QPrinter& printer) const { return geometry(printer).fitsPaper; }

QString PaperTooSmallText() {
    return QStringLiteral("所选纸张太小，一页放不下本报表的表头和一行内容，不能打印！请选择更大的纸张或减小页边距。");
}

std::vector<ReportPage> ReportPrinter::paginate(QPrinter& printer) const {
    return paginate(ReportPaper::Of(printer), geometry(printer));
}

std::vector<ReportPage> ReportPrinter::paginate(const ReportPaper& paper, const Geometry& g) const {
    if (!g.valid) return {};
    std::vector<ReportPage> pages =
        PaginateReport(g.heights, grid_.headRowCount(), g.content.height() / g.scale, g.layout);

    // A page range chosen in the print dialog counts the pages selected by the record.
    if (paper.pageRange) {
        const int from = paper.fromPage;
        const int to = paper.toPage > 0 ? paper.toPage : static_cast<int>(pages.size());
        std::vector<ReportPage> chosen;
        for (int i = from; i <= to && i <= static_cast<int>(pages.size()); ++i)
            chosen.push_back(pages[static_cast<size_t>(i - 1)]);
        pages = std::move(chosen);
    }
    return pages;
}

namespace {

// Whether the printer is painting the pages of a print preview rather than printing: the
// preview lends it an engine that records pictures.
bool PaintsPreview(QPrinter& printer) {
    const QPaintEngine* engine = printer.paintEngine();
    return engine && engine->type() == QPaintEngine::Picture;
}

// A preview's one page for a sheet its paper is too small for, saying so.
void PaintPaperTooSmall(QPainter& painter, const QRectF& paper) {
    painter.setFont(ReportFont(kPageNumberPoints));
    painter.drawText(paper.marginsRemoved(QMarginsF(1, 1, 1, 1) * paper.width() / 20),
                     Qt::AlignCenter | Qt::TextWordWrap, PaperTooSmallText());
}

}  // namespace

bool ReportPrinter::render(QPrinter* printer) const { return printer && renderPages(*printer) == Printed::Pages; }

ReportPrinter::Printed ReportPrinter::renderPages(QPrinter& printer, QString* told,
                                                  const ProgressReport& progress) const {
    Geometry g = geometry(printer);
    const bool preview = PaintsPreview(printer);
    if (!g.fitsPaper) {
        if (preview) {
            // The preview says why there is nothing to print, on the paper chosen.
            QPainter painter;
            if (painter.begin(&printer)) PaintPaperTooSmall(painter, g.paper);
        } else if (told) {
            *told = PaperTooSmallText();
        }
        return Printed::PaperTooSmall;
    }
    if (preview) return paint(printer, printer, g) ? Printed::Pages : Printed::Nothing;
    if (!PrintsToPdfFile(printer)) {
        // A report printed to a file is the program's file: owner-only, as the others are.
        if (!printer.outputFileName().isEmpty() && !PrepareOwnerOnlyFile(printer.outputFileName()))
            return Printed::Nothing;
        return paint(printer, printer, g, progress) ? Printed::Pages : Printed::Nothing;
    }
    // The PDF the program writes in the printer's stead has no grey mode of its own: a sheet to
    // print in grey paints its colours grey itself, as the printer would have.
    g.grey = printer.colorMode() == QPrinter::GrayScale;
    QString failure;
    if (PrintToPdfFile(
            printer, [&](QPagedPaintDevice& device) { return paint(printer, device, g, progress); }, &failure))
        return Printed::Pages;
    if (told) *told = failure;
    return Printed::Nothing;
}

bool ReportPrinter::paint(QPrinter& printer, QPagedPaintDevice& device, const Geometry& g,
                          const ProgressReport& progress) const {
    const std::vector<ReportPage> pages = paginate(ReportPaper::Of(printer), g);
    if (pages.empty()) return false;
    const auto count = static_cast<qint64>(pages.size());
    auto goOn = [&](qint64 done) { return !progress || progress(done, count); };
    if (!goOn(0)) return false;
    QPainter painter;
    if (!painter.begin(&device)) return false;
    bool stopped = false;
    for (size_t i = 0; i < pages.size(); ++i) {
        if (i > 0 && !goOn(static_cast<qint64>(i))) {
            stopped = true;
            break;
        }
        if (i > 0 && !device.newPage()) break;
        paintPage(painter, g, pages[i]);
    }
    if (!stopped && goOn(count)) return painter.end();
    // Stopped: the printer drops the job where it can; a PDF cut short is not kept by its caller.
    if (&device == &printer) printer.abort();
    painter.end();
    return false;
}

struct ReportPrinter::Block {
    int firstRow, lastRow;  // a run of consecutive grid rows on the page
    int left, right;
    int row, column;  // the cell whose text and format the block shows
    QRectF rect;      // device pixels
};

std::vector<ReportPrinter::PlacedRow> ReportPrinter::placeRows(const Geometry& g, const ReportPage& page) const {
    std::vector<PlacedRow> placed;
    double y = g.content.top();
    auto place = [&](int row) {
        const double h = g.heights[static_cast<size_t>(row - 1)] * g.scale;
        placed.push_back({row, y, h});
        y += h;
    };
    for (int row = 1; row <= headRowsPrinted(); ++row) place(row);
    for (int row : page.bodyRows) place(row);
    return placed;
}

int ReportPrinter::headRowsPrinted() const { return std::min(grid_.headRowCount(), grid_.rowCount()); }

std::vector<ReportPrinter::Block> ReportPrinter::layoutPage(const Geometry& g, const ReportPage& page) const {
    const std::vector<PlacedRow> placed = placeRows(g, page);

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
    const std::vector<ReportPage> pages = paginate(ReportPaper::Of(printer), g);
    for (size_t i = 0; i < pages.size(); ++i)
        for (const Block& b : layoutPage(g, pages[i]))
            cells.push_back({static_cast<int>(i) + 1, b.row, b.column,
                             QRectF(b.rect.topLeft() * pointsPerPixel, b.rect.bottomRight() * pointsPerPixel)});
    return cells;
}

// ---------------------------------------------------------------------------------------------
// Pages painted one at a time

namespace {

// A device of the printer's resolution to measure type on, away from the printer: the type is
// measured, and the texts broken into lines, as the printer measures and breaks them.
void SetPrinterResolution(QImage& image, int dpiX, int dpiY) {
    image.setDotsPerMeterX(qRound(dpiX / 0.0254));
    image.setDotsPerMeterY(qRound(dpiY / 0.0254));
}

}  // namespace

ReportPrinter::Pages::Pages(const ReportPrinter& printer) : printer_(printer) {}

ReportPrinter::Pages::~Pages() = default;

int ReportPrinter::Pages::count() const { return g_->fitsPaper ? static_cast<int>(pages_.size()) : 1; }

bool ReportPrinter::Pages::fitsPaper() const { return g_->fitsPaper; }

QSizeF ReportPrinter::Pages::paperPixels() const { return g_->paper.size(); }

int ReportPrinter::Pages::pageOfRow(int row) const {
    if (!g_->fitsPaper) return -1;
    for (size_t i = 0; i < pages_.size(); ++i)
        if (!pages_[i].bodyRows.empty() && pages_[i].bodyRows.back() >= row) return static_cast<int>(i);
    return -1;
}

std::vector<ReportPrinter::PlacedRow> ReportPrinter::Pages::bodyRows(int index) const {
    if (!g_->fitsPaper || index < 0 || index >= static_cast<int>(pages_.size())) return {};
    std::vector<PlacedRow> rows = printer_.placeRows(*g_, pages_[static_cast<size_t>(index)]);
    rows.erase(rows.begin(), rows.begin() + printer_.headRowsPrinted());
    return rows;
}

QImage ReportPrinter::Pages::image(int index, double scale, const QRect& part) const {
    QImage image(part.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    SetPrinterResolution(image, dpiX_, dpiY_);
    QPainter painter(&image);
    painter.translate(-part.topLeft());
    painter.scale(scale, scale);
    if (!g_->fitsPaper)
        PaintPaperTooSmall(painter, g_->paper);
    else if (index >= 0 && index < static_cast<int>(pages_.size()))
        printer_.paintPage(painter, *g_, pages_[static_cast<size_t>(index)]);
    painter.end();
    return image;
}

std::unique_ptr<ReportPrinter::Pages> ReportPrinter::layOutPages(const ReportPaper& paper,
                                                                 const std::atomic<bool>* stop) const {
    QImage metrics(1, 1, QImage::Format_ARGB32_Premultiplied);
    SetPrinterResolution(metrics, paper.dpiX, paper.dpiY);
    std::unique_ptr<Pages> pages(new Pages(*this));
    pages->g_ = std::make_unique<Geometry>(geometry(paper, metrics, stop));
    if (stop && stop->load()) return nullptr;
    if (pages->g_->fitsPaper) pages->pages_ = paginate(paper, *pages->g_);
    pages->dpiX_ = paper.dpiX;
    pages->dpiY_ = paper.dpiY;
    return pages;
}

void ReportPrinter::paintPage(QPainter& painter, const Geometry& g, const ReportPage& page) const {
    const std::vector<Block> blocks = layoutPage(g, page);
    const double lineWidth = std::max(1.0, g.dpi * kLineWidthMm / 25.4);
    painter.save();
    painter.setClipRect(g.content.adjusted(-lineWidth, -lineWidth, lineWidth, lineWidth));

    for (const Block& b : blocks) {
        QColor colour = grid_.background(b.row, b.column);
        if (g.grey && colour.isValid()) {
            const int grey = qGray(colour.rgb());
            colour.setRgb(grey, grey, grey, colour.alpha());
        }
        if (colour.isValid()) painter.fillRect(b.rect, colour);
    }

    painter.setPen(Qt::black);
    for (const Block& b : blocks) {
        QString text = grid_.text(b.row, b.column);
        if (text.isEmpty() || grid_.fontSize(b.row, b.column) <= 0) continue;
        QFont font = ReportFont(g.points(grid_.fontSize(b.row, b.column)), grid_.bold(b.row, b.column));
        const QRectF inner = b.rect.adjusted(kCellPaddingX * g.scale, kCellPaddingY * g.scale, -kCellPaddingX * g.scale,
                                             -kCellPaddingY * g.scale);
        const Qt::Alignment alignment = AlignmentOfCode(grid_.alignment(b.row, b.column));
        if (IsFigureText(text)) {
            // A figure on one line, whole: a smaller type where the cell is too narrow for it,
            // never below the smallest (its column was widened to hold it at that size).
            const double wide = QFontMetricsF(font, painter.device()).horizontalAdvance(text);
            if (wide > inner.width() && inner.width() > 0)
                font.setPointSizeF(
                    std::max(font.pointSizeF() * inner.width() / wide * kFigureShrinkRoom, kSmallestPrintedPoints));
            painter.setFont(font);
            painter.drawText(inner, static_cast<int>(alignment), text);
            continue;
        }
        if (!g.shortened.empty()) {
            auto it = g.shortened.find({b.row, b.column});
            if (it != g.shortened.end()) text = it->second;
        }
        const bool cut = std::any_of(g.cut.begin() + (b.firstRow - 1), g.cut.begin() + b.lastRow,
                                     [](bool rowCut) { return rowCut; });
        if (cut) text = WrappedWithin(text, font, painter.device(), inner.size());
        painter.setFont(font);
        CellLines(text, font, painter.device(), inner.width(), alignment & Qt::AlignHorizontal_Mask)
            .draw(painter, inner, alignment & Qt::AlignVertical_Mask);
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

bool ReportPrinter::printToPdf(const QString& path, QString* failure) {
    QPrinter printer(QPrinter::HighResolution);
    configurePrinter(printer);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    return renderPages(printer, failure) == Printed::Pages;
}

bool ReportPrinter::printDirect(QString* failure) {
    const ResolvedPrintLayout r = ResolvePrintLayout(grid_.printRecord());
    if (r.printToFile && r.fileName.isEmpty()) return false;
    QPrinter printer(QPrinter::HighResolution);
    configurePrinter(printer);
    return renderPages(printer, failure) == Printed::Pages;
}

bool ReportPrinter::print(QWidget* parent) {
    QPrinter printer(QPrinter::HighResolution);
    configurePrinter(printer);
    proposeOutputFile(printer);
    QPrintDialog dialog(&printer, parent);
    const int pages = static_cast<int>(paginate(printer).size());
    dialog.setMinMax(1, std::max(pages, 1));
    if (dialog.exec() != QDialog::Accepted) return false;
    QString told;
    const Printed printed = renderPages(printer, &told);
    if (!told.isEmpty()) ShowMessage(told, kTipTitle, Mb::IconWarning, parent);
    return printed == Printed::Pages;
}

bool ReportPrinter::printOn(QPrinter& printer, QString* failure, const ProgressReport& progress) const {
    return renderPages(printer, failure, progress) == Printed::Pages;
}

ReportPreview* ReportPrinter::previewDialog() const { return preview_.data(); }

void ReportPrinter::showPreview(QWidget* parent) {
    if (!previewPrinter_) previewPrinter_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    configurePrinter(*previewPrinter_);
    // The preview's printer lives on from sheet to sheet; the file it last wrote is not
    // offered for the next sheet, which would overwrite it.
    proposeOutputFile(*previewPrinter_);
    if (!preview_) preview_ = new ReportPreview(previewPrinter_.get(), parent);
    preview_->showSheet(std::make_shared<const ReportGrid>(grid_));
}
