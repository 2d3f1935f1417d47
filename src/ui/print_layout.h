#pragma once

#include <QString>
#include <QtGlobal>

#include <array>
#include <vector>

// The print settings of a report grid: nineteen 32-bit words. Word 10 is a text (the file
// name for printing to a file); it lives in `fileName`, and its slot in `words` stays 0.
// Margins are in tenths of a millimetre.
namespace PrintWord {
constexpr int Paper = 0;        // 0 printer default, 1 A3 ... 16 Folio, >= 1000 system paper code + 999
constexpr int Orientation = 1;  // 1 landscape, any other value portrait
constexpr int LeftMargin = 2;
constexpr int TopMargin = 3;
constexpr int RightMargin = 4;
constexpr int BottomMargin = 5;
constexpr int PageNumberPosition = 6;  // 0 none, 1-3 top left/centre/right, 4-6 bottom left/centre/right
constexpr int Copies = 7;
constexpr int FirstPageNumber = 8;  // the number printed on the first page
constexpr int PrintToFile = 9;      // 0 no, other yes
constexpr int FileName = 10;        // the text word
constexpr int FillLastPage = 11;    // repeat the last row to fill the last page
constexpr int GridLines = 12;       // draw every cell's lines
constexpr int OddEvenPages = 13;    // 0 all, 1 odd only, 2 even only
constexpr int PrintRange = 14;      // 0 all pages, 1 a range of pages, 2 a range of rows
constexpr int RangeFirst = 15;
constexpr int RangeLast = 16;    // 0 = to the end
constexpr int RowsPerPage = 17;  // 0 = as many as fit
constexpr int Scaling = 18;      // -1 fit to the paper width, -2 shrink only when wider, >= 0 percent
constexpr int Count = 19;
}  // namespace PrintWord

// Values of the paper word that name a paper of their own.
namespace PrintPaper {
constexpr int PrinterDefault = 0, A3 = 1, A4 = 2, A5 = 3, B4 = 4, B5 = 5, Quarto = 6, K16 = 7, K32 = 8, Letter = 9,
              Legal = 10, Executive = 11, Statement = 12, Tabloid = 13, Note = 14, Ledger = 15, Folio = 16;
constexpr int LastListed = 16;
constexpr int SystemCodeBase = 999;  // word value = system paper code + 999 (from 1000 on)
}  // namespace PrintPaper

struct PrintLayoutRecord {
    std::array<qint32, PrintWord::Count> words{};
    QString fileName;  // word 10

    // Integer words; word 10 reads 0 and setWord(10, ...) is ignored (use fileName).
    qint32 word(int index) const;
    void setWord(int index, qint32 value);

    bool operator==(const PrintLayoutRecord&) const = default;
};

// The record made at start: 0, 0, 230, 230, 230, 230, 0, 1, 1, 0, "", 0, 0, 0, 0, 1, 0, 0, 0.
PrintLayoutRecord StartupPrintLayout();

// The program-wide current record. CreatePrintLayout() makes it with the start-up values,
// ReleasePrintLayout() drops it (at the end of the program). PrintLayout() creates it
// on first use when the start-up code has not.
void CreatePrintLayout();
void ReleasePrintLayout();
bool HasPrintLayout();
PrintLayoutRecord& PrintLayout();

// Writes seven words of PrintLayout(): 1 orientation, 0 paper, 2 left, 4 right, 3 top,
// 5 bottom, 18 scaling. Note the argument order: left, right, top, bottom.
void SetReportPrintLayout(int orientation, int paper, int left, int right, int top, int bottom, int scaling);

// The sequence every report print follows: the grid's record replaces PrintLayout; A4 with
// margins left/right 16 mm, top 15 mm, bottom 20 mm, fitted to the paper width, in the given
// orientation (1 landscape, 2 portrait); rows per page automatic, page number bottom right,
// no filling of the last page; the record goes back into `gridRecord`.
void PrepareReportPrintLayout(PrintLayoutRecord& gridRecord, int orientation);

// The words as the printer applies them, out-of-range values clamped.
struct ResolvedPrintLayout {
    int paper = 0;  // 0..16 or >= 1000; any other value counts as 0 (printer default)
    bool landscape = false;
    int leftMargin = 0;  // 0.1 mm, never negative
    int topMargin = 0;
    int rightMargin = 0;
    int bottomMargin = 0;
    int pageNumberPosition = 0;  // 0..6
    int copies = 0;              // never negative; the printer is given at least one copy
    int firstPageNumber = 0;     // never negative
    bool printToFile = false;
    QString fileName;
    bool fillLastPage = false;
    bool gridLines = false;
    int oddEvenPages = 0;  // 0..2
    int printRange = 0;    // 0..2
    int rangeFirst = 1;    // >= 1
    int rangeLast = 0;     // 0 = to the end; negative counts as 0
    int rowsPerPage = 0;   // 0 = as many as fit; negative counts as 0
    int scaling = 0;       // -1, -2 or a percentage >= 1 (0 and values below -2 mean 100)
};

int ClampPaperWord(int value);
int ClampMarginWord(int value);
int ClampPageNumberPosition(int value);
int ClampCopies(int value);
int ClampFirstPageNumber(int value);
int ClampOddEvenPages(int value);
int ClampPrintRange(int value);
int ClampRangeFirst(int value);
int ClampRangeLast(int value);
int ClampRowsPerPage(int value);
int ClampScaling(int value);

ResolvedPrintLayout ResolvePrintLayout(const PrintLayoutRecord& record);

// "第 %d 页".
QString PageNumberText(int number);

// One printed page: its number as printed and the body rows below the head rows, in order
// (grid rows count from 1; a row repeated to fill the last page appears more than once).
struct ReportPage {
    int number = 0;
    std::vector<int> bodyRows;
    bool operator==(const ReportPage&) const = default;
};

// Splits a report into pages. `rowHeights[i]` is the height of grid row i + 1; the first
// `headRowCount` rows are printed at the top of every page and the rest are body rows;
// `pageHeight` is the height available for head and body rows, in the same unit.
// Honours rows per page (a cap: a page never takes more rows than fit, and always at least
// one), filling of the last page, the range of rows (grid row numbers), the range of
// pages and odd or even pages (both counted by position in the whole report, from 1), and
// the number of the first page. A report without body rows has one page of head rows.
std::vector<ReportPage> PaginateReport(const std::vector<double>& rowHeights, int headRowCount, double pageHeight,
                                       const ResolvedPrintLayout& layout);
