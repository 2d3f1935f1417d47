#pragma once

#include "platform/progress_report.h"
#include "ui/print_layout.h"

#include <QColor>
#include <QDate>
#include <QImage>
#include <QObject>
#include <QPageLayout>
#include <QPageSize>
#include <QPointer>
#include <QSharedData>
#include <QSharedDataPointer>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <atomic>
#include <map>
#include <memory>
#include <utility>
#include <vector>

class QPagedPaintDevice;
class QPainter;
class QPrinter;
class QWidget;
class ReportPreview;

// Line bits of ReportGrid::setLines.
namespace ReportLine {
constexpr int Left = 1, Top = 2, Right = 4, Bottom = 8, InnerHorizontal = 16, InnerVertical = 32, All = 63;
}

// The table a report sheet is built in: text cells with merged ranges, row heights, column
// widths, font size and bold, alignment, background colour and lines, a count of head rows
// printed at the top of every page, and the print settings record of its printer.
//
// Rows and columns count from 1, as the sheets number them. Heights, widths and font sizes
// are in the grid's own unit (at 100 % one unit is 1/96 inch; font sizes are the height of
// the font in the same unit); fitting to the paper width scales them together.
// Alignment codes: 1-3 top left/centre/right, 4-6 middle, 7-9 bottom; other codes count as 4.
// Range setters take the corners in any order and ignore cells outside the grid.
class ReportGrid {
public:
    static constexpr double kDefaultRowHeight = 30;
    static constexpr double kDefaultColumnWidth = 80;
    static constexpr double kDefaultFontSize = 18;
    static constexpr int kDefaultAlignment = 4;

    ReportGrid();

    // Empties the grid (cells, merges, formats, head rows) and gives it rows x columns of
    // default cells. The print record is kept.
    void reset(int rows = 0, int columns = 0);
    int rowCount() const { return d_->rows; }
    int columnCount() const { return d_->columns; }
    void setRowCount(int rows);        // new rows have default cells and height
    void setColumnCount(int columns);  // new columns have default cells and width
    int appendRow();                   // returns the new row's number
    // Appends a row of default cells per source row, whose column c shows the source's column
    // columns[c - 1]. The rows' texts are shared with the source, not copied.
    void appendRows(const QList<QStringList>& rows, const QList<int>& columns);

    // Forgets the parts that give way (below) of a text it replaces.
    void setText(int row, int column, const QString& text);
    QString text(int row, int column) const;

    // Parts of a cell's text (names, as a rule) that give way where a head row cannot hold the
    // text whole on the page: the first part is shortened, down to "…", before the next, so
    // that the words around them still print.
    struct TextSpan {
        int start = 0, length = 0;
        bool operator==(const TextSpan&) const = default;
    };
    void setYieldingParts(int row, int column, const std::vector<TextSpan>& parts);
    std::vector<TextSpan> yieldingParts(int row, int column) const;

    void setRowHeight(int row, double height);
    void setRowHeights(int firstRow, int lastRow, double height);
    double rowHeight(int row) const;
    // Makes rows firstRow..lastRow at least as tall as their texts take, wrapped within their
    // columns at their fonts, so that no line of a long name is cut off; cells of merged ranges
    // keep to their rows, and a figure keeps to one line (the printer narrows its type instead).
    void fitRowHeights(int firstRow, int lastRow);
    void setColumnWidth(int column, double width);
    double columnWidth(int column) const;
    double totalWidth() const;

    // Merged ranges show the text of their top-left cell over the whole range; a new merge
    // that overlaps older ones replaces them.
    void merge(int top, int left, int bottom, int right);
    void mergeRow(int row) { merge(row, 1, row, d_->columns); }
    struct Range {
        int top = 0, left = 0, bottom = 0, right = 0;
        bool contains(int row, int column) const {
            return row >= top && row <= bottom && column >= left && column <= right;
        }
        bool operator==(const Range&) const = default;
    };
    const std::vector<Range>& merges() const { return d_->merges; }
    const Range* mergeAt(int row, int column) const;

    void setFontSize(int top, int left, int bottom, int right, double size);
    void setBold(int top, int left, int bottom, int right, bool bold);
    void setAlignment(int top, int left, int bottom, int right, int code);
    void setBackground(int top, int left, int bottom, int right, const QColor& colour);
    // Adds the chosen lines (ReportLine bits) of the range; lines already there stay.
    void setLines(int top, int left, int bottom, int right, int bits);

    double fontSize(int row, int column) const;
    bool bold(int row, int column) const;
    int alignment(int row, int column) const;
    QColor background(int row, int column) const;  // invalid = none
    // The cell's own edges as ReportLine::Left/Top/Right/Bottom bits.
    int edges(int row, int column) const;

    void setHeadRowCount(int count) { d_->headRows = count; }
    int headRowCount() const { return d_->headRows; }

    const PrintLayoutRecord& printRecord() const { return record_; }
    void setPrintRecord(const PrintLayoutRecord& record) { record_ = record; }

private:
    // What a cell looks like, apart from its text.
    struct Format {
        double fontSize = kDefaultFontSize;
        bool bold = false;
        int alignment = kDefaultAlignment;
        QColor background;
        int edges = 0;
        bool operator==(const Format&) const = default;
    };
    // A row's texts: its own, in column order, or a source row (a data grid's) it shares,
    // whose column columnMaps[map][c - 1] the sheet's column c shows.
    struct RowTexts {
        QStringList texts;
        int map = -1;  // -1: its own
    };
    bool validCell(int row, int column) const;
    const QString& textAt(int row, int column) const;  // an empty text outside the grid
    const Format& format(int row, int column) const;
    // Orders the corners and cuts the range to the grid.
    void clampRange(int& top, int& left, int& bottom, int& right) const;
    // Changes the format of every cell of the range as `change(format, top row, bottom row,
    // left column, right column)` says, a cell's place in the range being all it may go by.
    template <typename Change>
    void changeFormats(int top, int left, int bottom, int right, Change change);

    // The cells and their shape, shared by copies of the grid until one of them changes: a
    // preview's copy of a long sheet costs nothing, and a sheet built anew after it is reset
    // leaves that copy as it was. A long sheet's rows are alike: a row's formats are one of a
    // few styles (a format per column, each one of a few distinct formats), and its texts are
    // the data grid's own row, so a sheet of any length holds a few numbers a row.
    struct Sheet : QSharedData {
        int rows = 0;
        int columns = 0;
        std::vector<RowTexts> texts;  // by row
        std::vector<QList<int>> columnMaps;
        std::vector<Format> formats;           // distinct; [0] the default
        std::vector<std::vector<int>> styles;  // a format per column; [0] all default
        std::vector<int> rowStyles;            // by row
        std::vector<double> rowHeights;
        std::vector<double> columnWidths;
        std::vector<Range> merges;
        std::map<std::pair<int, int>, std::vector<TextSpan>> yielding;  // by (row, column)
        int headRows = 0;
    };
    QSharedDataPointer<Sheet> d_;
    PrintLayoutRecord record_;
};

// The report print sequence on a grid: its record goes through PrepareReportPrintLayout
// (it becomes PrintLayout) and comes back; orientation 1 landscape, 2 portrait.
void PrepareReportPrint(ReportGrid& grid, int orientation);

// The page size a paper word stands for; an invalid size for 0 (keep the printer's own).
// Codes from 1000 on are system paper codes + 999; a code Qt does not know gives A4.
QPageSize ReportPaperSize(int paperWord);

// The file a sheet printed to a file is offered under: its title and the day, as
// "<title> 2026-05-14.pdf" in `folder`, with " (2)", " (3)" ... before the extension while
// a file of that name exists, so that printing a new sheet never overwrites an earlier one.
// Characters a file name cannot hold become "_" (FileNameFromData); an empty title reads "打印".
QString FreshPrintFileName(const QString& folder, const QString& title, const QDate& day);

// The smallest type any printed sheet uses, in points. A text that the fit to the paper
// would make smaller prints at this size (a name wraps, its row grows); a figure narrowed
// to its cell stops at it, and a figure too wide even so takes the width it needs from the
// sheet's name and text columns, which wrap.
constexpr double kSmallestPrintedPoints = 6;

// What a sheet whose paper is too small for it says instead of printing.
QString PaperTooSmallText();

// What a sheet's layout reads of its printer: the paper and margins, the resolution, the type's
// measure and the pages chosen in a print dialog. Read on the window's thread, it lets the
// layout itself run on another.
struct ReportPaper {
    QPageLayout pageLayout;
    int resolution = 0;      // the printer's device pixels per inch
    int dpiX = 0, dpiY = 0;  // the resolution the printer measures type at
    bool pageRange = false;  // the pages fromPage..toPage (0: to the end) only
    int fromPage = 0, toPage = 0;

    static ReportPaper Of(const QPrinter& printer);
};

// Prints a ReportGrid under its print record: pagination with head rows on every page,
// page numbers, scaling, ranges; to a PDF file, a printer or a print preview window.
// A cell's text wraps within its cell, between words, and inside a word only where the word
// alone is wider than the cell, so that every letter prints inside it; a figure
// (IsFigureText) never wraps and, where its cell is too narrow for it, is printed whole in a
// smaller type, down to kSmallestPrintedPoints. A head row grows to hold its text, the head
// rows together up to half a page (or the height the sheet gave them, where that is more);
// beyond that its yielding parts give way, and what still does not fit is cut after its last
// line that fits, which ends in "…". A body row is never taller than a page's body, so that
// all its cells print on one page, cut the same way. A paper too small for the head rows and
// one line of any body row, or for the figures at the smallest type, prints nothing: its
// preview shows PaperTooSmallText(). The grid must outlive the printer.
class ReportPrinter : public QObject {
    Q_OBJECT
public:
    explicit ReportPrinter(const ReportGrid& grid, QObject* parent = nullptr);
    ~ReportPrinter() override;

    // Writes the report as a PDF file (whatever words 9 and 10 say). False when the file
    // cannot be written whole (none is left), the paper is too small or no page is selected;
    // `failure` then gets what to tell the user, where there is something to tell: which file
    // could not be written and the system's reason (PdfNotWrittenText), or PaperTooSmallText().
    bool printToPdf(const QString& path, QString* failure = nullptr);
    // Prints without asking: to word 10's file as PDF when word 9 is set, otherwise to the
    // system's default printer. False as printToPdf, with its `failure`.
    bool printDirect(QString* failure = nullptr);
    // Asks for the printer in a print dialog, then prints. False when cancelled or nothing was
    // printed, which the user is told over `parent` as printToPdf words it.
    bool print(QWidget* parent = nullptr);

    // Prints on the printer as it is set up (its page layout, page range, output file), as
    // print() does once its dialog is accepted. False as printToPdf, with its `failure`.
    // `progress` hears (0, pages) before the first page, (n, pages) before page n + 1 and
    // (pages, pages) once the last is painted, when the job is sent or its file written whole;
    // where it answers false, the print stops there: nothing is written, an older file stays,
    // and a printer is told to drop the job (Qt's CUPS printing cannot, and prints the pages
    // painted so far). It may run on any thread while nobody changes the grid or the printer.
    bool printOn(QPrinter& printer, QString* failure = nullptr, const ProgressReport& progress = {}) const;

    // Shows the print preview window (ReportPreview): titled "打印预览", maximised, not modal.
    // Asked for again while open, it shows the grid's current contents and comes to the front.
    // The preview keeps its own copy of the sheet, so the grid may be rebuilt meanwhile.
    void showPreview(QWidget* parent = nullptr);
    ReportPreview* previewDialog() const;  // null while no preview is open

    // Applies the record's paper, orientation, margins, copies and output file to a printer.
    void configurePrinter(QPrinter& printer) const;
    // A printer that writes a PDF file is given a new file for this sheet (FreshPrintFileName
    // in the folder of its last file, or the documents folder), unless the record names the
    // file. A printer set to a paper printer is left alone.
    void proposeOutputFile(QPrinter& printer) const;
    // The pages the printer's current page layout gives.
    std::vector<ReportPage> paginate(QPrinter& printer) const;
    // Paints all selected pages on the printer, or writes them to its PDF file as printToPdf
    // does. False when nothing was painted; a preview of a sheet too large for its paper shows
    // one page saying so.
    bool render(QPrinter* printer) const;
    // Whether the printer's paper, under its page layout, holds the sheet.
    bool fitsPaper(QPrinter& printer) const;

    // Where each cell or merged range is printed: its page (from 1), the cell whose text it
    // shows, and its box in points from the paper's top left corner.
    struct PrintedCell {
        int page = 0;
        int row = 0, column = 0;
        QRectF rect;
    };
    std::vector<PrintedCell> printedCells(QPrinter& printer) const;

    // A grid row where a page prints it: its top and height in device pixels from the paper's
    // corner.
    struct PlacedRow {
        int row = 0;
        double top = 0, height = 0;
    };

private:
    struct Geometry;

public:
    // The sheet laid out once on a paper, its pages then painted one at a time, in any order,
    // each as the printer prints it: what a preview shows of it. It reads the grid while it
    // paints, through the printer that laid it out, which must outlive it.
    class Pages {
    public:
        ~Pages();
        // The pages to show: one saying so where the paper is too small for the sheet.
        int count() const;
        bool fitsPaper() const;
        QSizeF paperPixels() const;  // the paper in the printer's device pixels
        // The part `part` of page `index` (from 0), at `scale` image pixels to a device pixel;
        // `part` in image pixels from the page's corner. Its texts are broken into lines at the
        // printer's measure, so the image is the printed page scaled.
        QImage image(int index, double scale, const QRect& part) const;
        // The first page (from 0) that prints grid row `row` as a body row, or where none does
        // (a range of pages or rows chosen), the first that prints a row after it; -1 for none.
        int pageOfRow(int row) const;
        // The body rows page `index` prints, top to bottom.
        std::vector<PlacedRow> bodyRows(int index) const;

    private:
        friend class ReportPrinter;
        explicit Pages(const ReportPrinter& printer);
        const ReportPrinter& printer_;
        std::unique_ptr<Geometry> g_;
        std::vector<ReportPage> pages_;
        int dpiX_ = 0, dpiY_ = 0;
    };
    // Lays the sheet out on `paper` without touching a printer, so that it may run on any
    // thread while nobody changes the grid. Where `stop` turns true meanwhile, it ends early
    // and gives nothing.
    std::unique_ptr<Pages> layOutPages(const ReportPaper& paper, const std::atomic<bool>* stop = nullptr) const;

private:
    struct Block;
    class TypeMeasure;
    std::vector<Block> layoutPage(const Geometry& g, const ReportPage& page) const;
    // The rows of a page where they print: the head rows, then the page's body rows.
    std::vector<PlacedRow> placeRows(const Geometry& g, const ReportPage& page) const;
    int headRowsPrinted() const;
    std::vector<ReportPage> paginate(const ReportPaper& paper, const Geometry& g) const;
    // Device pixels per grid unit for a sheet `totalWidth` units wide under g's scaling word.
    static double scaleFor(const Geometry& g, double totalWidth);
    // False where the figures or the letters do not fit their columns (lettersFit).
    bool fitColumns(Geometry& g, TypeMeasure& measure) const;
    bool lettersFit(const Geometry& g, TypeMeasure& measure, const std::vector<double>& figurePixels,
                    const std::vector<double>& textPoints) const;
    void fitRows(Geometry& g, TypeMeasure& measure) const;
    void fitHeadRows(Geometry& g, TypeMeasure& measure) const;
    // Holds every body row to the height of a page's body, marking those it shortens; false
    // where that leaves a row no room for one line.
    bool holdRowsToPage(Geometry& g, TypeMeasure& measure) const;
    // What a print came to: its pages, nothing (the printer failed, the file could not be
    // written), or nothing because the paper is too small for the sheet.
    enum class Printed { Pages, Nothing, PaperTooSmall };
    // Paints the pages of a sheet the paper holds on `device`: the printer, or the PDF made in
    // its stead; the printer's page range selects them.
    bool paint(QPrinter& printer, QPagedPaintDevice& device, const Geometry& g,
               const ProgressReport& progress = {}) const;
    // render(), saying why nothing was painted: a preview's one page says the paper is too
    // small; a print gives `told` what to tell the user (printToPdf's `failure`).
    Printed renderPages(QPrinter& printer, QString* told = nullptr, const ProgressReport& progress = {}) const;
    Geometry geometry(QPrinter& printer) const;
    // The layout for `paper`, its type measured on `metrics` (a device of the paper's resolution).
    Geometry geometry(const ReportPaper& paper, const QPaintDevice& metrics,
                      const std::atomic<bool>* stop = nullptr) const;
    void paintPage(QPainter& painter, const Geometry& g, const ReportPage& page) const;

    const ReportGrid& grid_;
    std::unique_ptr<QPrinter> previewPrinter_;
    QPointer<ReportPreview> preview_;
};
