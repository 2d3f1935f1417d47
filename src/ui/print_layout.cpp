/*
 * Keeps the program-wide print record and turns its words into the values the printer applies,
 * then splits a report's rows into pages with them. PrintLayout() creates the record on first use.
 * PrepareReportPrintLayout copies a grid's record in, sets the report words through
 * SetReportPrintLayout and setWord, and copies the result back. ResolvePrintLayout clamps every
 * word, and PaginateReport works only from that resolved form.
 */
#include "ui/print_layout.h"

#include <algorithm>
#include <optional>

qint32 PrintLayoutRecord::word(int index) const {
    Q_ASSERT(index >= 0 && index < PrintWord::Count);
    // In a release build a bad index or word 10 reads 0 rather than indexing outside the array.
    if (index < 0 || index >= PrintWord::Count || index == PrintWord::FileName) return 0;
    return words[static_cast<size_t>(index)];
}

void PrintLayoutRecord::setWord(int index, qint32 value) {
    Q_ASSERT(index >= 0 && index < PrintWord::Count);
    if (index < 0 || index >= PrintWord::Count || index == PrintWord::FileName) return;
    words[static_cast<size_t>(index)] = value;
}

PrintLayoutRecord StartupPrintLayout() {
    PrintLayoutRecord record;
    // Nineteen values in word order: slot 10 is the text word and stays 0, with fileName left
    // empty.
    record.words = {0, 0, 230, 230, 230, 230, 0, 1, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0};
    return record;
}

namespace {
// Empty before CreatePrintLayout and after ReleasePrintLayout.
std::optional<PrintLayoutRecord> currentPrintLayout;
}  // namespace

void CreatePrintLayout() { currentPrintLayout = StartupPrintLayout(); }

void ReleasePrintLayout() { currentPrintLayout.reset(); }

bool HasPrintLayout() { return currentPrintLayout.has_value(); }

// The reference points into the optional, so it stays usable until ReleasePrintLayout resets it.
PrintLayoutRecord& PrintLayout() {
    if (!currentPrintLayout) currentPrintLayout = StartupPrintLayout();
    return *currentPrintLayout;
}

void SetReportPrintLayout(int orientation, int paper, int left, int right, int top, int bottom, int scaling) {
    PrintLayoutRecord& record = PrintLayout();
    record.setWord(PrintWord::Orientation, orientation);
    record.setWord(PrintWord::Paper, paper);
    record.setWord(PrintWord::LeftMargin, left);
    record.setWord(PrintWord::RightMargin, right);
    record.setWord(PrintWord::TopMargin, top);
    record.setWord(PrintWord::BottomMargin, bottom);
    record.setWord(PrintWord::Scaling, scaling);
}

void PrepareReportPrintLayout(PrintLayoutRecord& gridRecord, int orientation) {
    // Whole-record assignment: fileName comes from the grid's record too.
    currentPrintLayout = gridRecord;  // the previous record, text and all, is dropped here
    // Margins are tenths of a millimetre: 160 is 16 mm. Scaling -1 fits to the paper width.
    SetReportPrintLayout(orientation, PrintPaper::A4, 160, 160, 150, 200, -1);
    PrintLayoutRecord& record = PrintLayout();
    record.setWord(PrintWord::RowsPerPage, 0);
    // 6 is bottom right.
    record.setWord(PrintWord::PageNumberPosition, 6);
    record.setWord(PrintWord::FillLastPage, 0);
    // Copied back so the grid's record and PrintLayout() hold the same words.
    gridRecord = record;
}

int ClampPaperWord(int value) {
    // For example, 16 and 1000 are kept, while 17, 999 and -3 all become 0.
    if ((value >= PrintPaper::PrinterDefault && value <= PrintPaper::LastListed) || value > PrintPaper::SystemCodeBase)
        return value;
    return PrintPaper::PrinterDefault;
}

int ClampMarginWord(int value) { return std::max(value, 0); }
int ClampPageNumberPosition(int value) { return std::clamp(value, 0, 6); }
int ClampCopies(int value) { return std::max(value, 0); }
int ClampFirstPageNumber(int value) { return std::max(value, 0); }
int ClampOddEvenPages(int value) { return std::clamp(value, 0, 2); }
int ClampPrintRange(int value) { return std::clamp(value, 0, 2); }
// 0 or less becomes 1, the first row or page.
int ClampRangeFirst(int value) { return std::max(value, 1); }
int ClampRangeLast(int value) { return std::max(value, 0); }
int ClampRowsPerPage(int value) { return std::max(value, 0); }

int ClampScaling(int value) {
    if (value == -1 || value == -2 || value >= 1) return value;
    return 100;  // 0 (the start-up value) and unknown negative codes print at natural size
}

// Flag words count as set when nonzero. The file name is taken as it is.
ResolvedPrintLayout ResolvePrintLayout(const PrintLayoutRecord& record) {
    ResolvedPrintLayout r;
    r.paper = ClampPaperWord(record.word(PrintWord::Paper));
    r.landscape = record.word(PrintWord::Orientation) == 1;
    r.leftMargin = ClampMarginWord(record.word(PrintWord::LeftMargin));
    r.topMargin = ClampMarginWord(record.word(PrintWord::TopMargin));
    r.rightMargin = ClampMarginWord(record.word(PrintWord::RightMargin));
    r.bottomMargin = ClampMarginWord(record.word(PrintWord::BottomMargin));
    r.pageNumberPosition = ClampPageNumberPosition(record.word(PrintWord::PageNumberPosition));
    r.copies = ClampCopies(record.word(PrintWord::Copies));
    r.firstPageNumber = ClampFirstPageNumber(record.word(PrintWord::FirstPageNumber));
    r.printToFile = record.word(PrintWord::PrintToFile) != 0;
    r.fileName = record.fileName;
    r.fillLastPage = record.word(PrintWord::FillLastPage) != 0;
    r.gridLines = record.word(PrintWord::GridLines) != 0;
    r.oddEvenPages = ClampOddEvenPages(record.word(PrintWord::OddEvenPages));
    r.printRange = ClampPrintRange(record.word(PrintWord::PrintRange));
    r.rangeFirst = ClampRangeFirst(record.word(PrintWord::RangeFirst));
    r.rangeLast = ClampRangeLast(record.word(PrintWord::RangeLast));
    r.rowsPerPage = ClampRowsPerPage(record.word(PrintWord::RowsPerPage));
    r.scaling = ClampScaling(record.word(PrintWord::Scaling));
    return r;
}

QString PageNumberText(int number) { return QStringLiteral("第 %1 页").arg(number); }

namespace {

bool InRange(int value, int first, int last)  // last 0 = no upper bound
{
    return value >= first && (last == 0 || value <= last);
}

}  // namespace

std::vector<ReportPage> PaginateReport(const std::vector<double>& rowHeights, int headRowCount, double pageHeight,
                                       const ResolvedPrintLayout& layout) {
    const int rowCount = static_cast<int>(rowHeights.size());
    // Five head rows asked of a three-row grid count as three and leave no body rows.
    const int headRows = std::clamp(headRowCount, 0, rowCount);
    // Rows are numbered from 1. A negative height counts as 0.
    auto heightOf = [&](int row) { return std::max(rowHeights[static_cast<size_t>(row - 1)], 0.0); };

    double headHeight = 0;
    for (int row = 1; row <= headRows; ++row) headHeight += heightOf(row);
    // Can be negative when the head rows outgrow the page. Then every page holds just the one row
    // it always takes.
    const double bodyHeight = pageHeight - headHeight;

    std::vector<int> body;
    for (int row = headRows + 1; row <= rowCount; ++row) {
        // The row range filters by grid row number, not by place among the body rows.
        if (layout.printRange == 2 && !InRange(row, layout.rangeFirst, layout.rangeLast)) continue;
        body.push_back(row);
    }

    // A page takes rows while they fit and the cap allows, and always at least one.
    auto pageHasRoom = [&](const std::vector<int>& rows, double used, int next) {
        if (rows.empty()) return true;
        if (layout.rowsPerPage > 0 && static_cast<int>(rows.size()) >= layout.rowsPerPage) return false;
        // The tolerance lets rows whose sum equals the body height fit despite rounding. For
        // example, with a body height of 100 and rows of 30, a page takes three rows (90), and the
        // fourth would make 120.
        return used + heightOf(next) <= bodyHeight + 1e-9;
    };

    std::vector<std::vector<int>> pages;
    std::vector<int> current;
    double used = 0;
    for (int row : body) {
        if (!pageHasRoom(current, used, row)) {
            pages.push_back(std::move(current));
            current.clear();
            used = 0;
        }
        current.push_back(row);
        used += heightOf(row);
    }
    // Filling stops at the cap or when the page is full; a zero-height row without a cap never fills it.
    if (layout.fillLastPage && !current.empty() && (layout.rowsPerPage > 0 || heightOf(current.back()) > 0)) {
        const int last = current.back();
        // Repeats the last row until the cap is reached or the next copy would not fit.
        while (pageHasRoom(current, used, last)) {
            current.push_back(last);
            used += heightOf(last);
        }
    }
    // With no body rows, one empty page still prints the head rows.
    if (!current.empty() || pages.empty()) pages.push_back(std::move(current));

    std::vector<ReportPage> result;
    for (size_t i = 0; i < pages.size(); ++i) {
        const int position = static_cast<int>(i) + 1;
        // Range and odd or even pages both go by position. A skipped page still uses up its
        // number, so with first page number 1 and range 2 to 3, the pages print as 2 and 3.
        if (layout.printRange == 1 && !InRange(position, layout.rangeFirst, layout.rangeLast)) continue;
        if ((layout.oddEvenPages == 1 && position % 2 == 0) || (layout.oddEvenPages == 2 && position % 2 == 1))
            continue;
        // For example, first page number 5 at position 3 prints as 7.
        result.push_back(ReportPage{layout.firstPageNumber + position - 1, std::move(pages[i])});
    }
    return result;
}
