/*
 * Tests the shared print-layout record and the pagination built on it. A record is a row of
 * integer words plus a file name, each word read by index through PrintWord. CreatePrintLayout and
 * ReleasePrintLayout bracket a shared record that SetReportPrintLayout and
 * PrepareReportPrintLayout rewrite and PrintLayout reads back. ResolvePrintLayout clamps each word
 * into a ResolvedPrintLayout, and PaginateReport turns that, with row heights and a page height,
 * into numbered pages of body grid rows.
 */
#include "ui/print_layout.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Copies every word in index order so a whole record compares against one literal vector.
std::vector<qint32> Words(const PrintLayoutRecord& record) {
    std::vector<qint32> words;
    for (int i = 0; i < PrintWord::Count; ++i) words.push_back(record.word(i));
    return words;
}

// Each fixture test starts with a freshly created shared record and releases it after, so no
// record carries over between tests.
class PrintLayoutTest : public ::testing::Test {
protected:
    void SetUp() override { CreatePrintLayout(); }
    void TearDown() override { ReleasePrintLayout(); }
};

TEST_F(PrintLayoutTest, StartupRecord) {
    const PrintLayoutRecord record = StartupPrintLayout();
    // From the start-up record: paper, orientation and page-number position are 0, the four
    // margins are 230, copies and first page number are 1, range-first is 1 and scaling is 0.
    EXPECT_EQ(Words(record), (std::vector<qint32>{0, 0, 230, 230, 230, 230, 0, 1, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}));
    EXPECT_TRUE(record.fileName.isEmpty());
    // The shared record created in SetUp holds the start-up values until something rewrites it.
    EXPECT_EQ(PrintLayout(), record);

    // Releasing inside the test and again in TearDown is expected to be harmless.
    ReleasePrintLayout();
    EXPECT_FALSE(HasPrintLayout());
}

TEST_F(PrintLayoutTest, FileNameIsTheTextWord) {
    PrintLayoutRecord record;
    record.setWord(PrintWord::FileName, 77);
    record.fileName = QStringLiteral("报表.pdf");
    // The file-name word reads 0 whatever is set, because the name lives in the fileName string.
    EXPECT_EQ(record.word(PrintWord::FileName), 0);
    EXPECT_EQ(ResolvePrintLayout(record).fileName, QStringLiteral("报表.pdf"));
}

TEST_F(PrintLayoutTest, SetReportPrintLayoutTakesLeftRightTopBottom) {
    SetReportPrintLayout(2, 2, 160, 160, 150, 200, -1);
    // Margins arrive as left, right, top, bottom but are stored in the order left, top, right,
    // bottom, so 160, 160, 150, 200 becomes 160, 150, 160, 200.
    EXPECT_EQ(Words(PrintLayout()),
              (std::vector<qint32>{2, 2, 160, 150, 160, 200, 0, 1, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, -1}));

    // Distinct margins show which argument lands in which word.
    SetReportPrintLayout(1, 9, 11, 22, 33, 44, 75);
    const PrintLayoutRecord& r = PrintLayout();
    EXPECT_EQ(r.word(PrintWord::Orientation), 1);
    EXPECT_EQ(r.word(PrintWord::Paper), 9);
    EXPECT_EQ(r.word(PrintWord::LeftMargin), 11);
    EXPECT_EQ(r.word(PrintWord::RightMargin), 22);
    EXPECT_EQ(r.word(PrintWord::TopMargin), 33);
    EXPECT_EQ(r.word(PrintWord::BottomMargin), 44);
    EXPECT_EQ(r.word(PrintWord::Scaling), 75);
}

TEST_F(PrintLayoutTest, PreparationReplacesPrintLayoutAndHandsTheRecordBack) {
    // A value left over from an earlier print, which preparation must overwrite.
    PrintLayout().setWord(PrintWord::Copies, 9);  // the previous print's record

    PrintLayoutRecord grid = StartupPrintLayout();
    grid.setWord(PrintWord::RowsPerPage, 12);
    grid.setWord(PrintWord::PageNumberPosition, 2);
    grid.setWord(PrintWord::FillLastPage, 1);
    grid.setWord(PrintWord::GridLines, 1);
    grid.setWord(PrintWord::FirstPageNumber, 5);
    grid.setWord(PrintWord::PrintToFile, 1);
    grid.fileName = QStringLiteral("/tmp/台账.pdf");

    // Preparation rewrites the given record and makes the shared record equal to it.
    PrepareReportPrintLayout(grid, 1);

    // Traced: orientation comes from the argument (1); paper, margins and scaling come from the
    // report defaults (2, 160/150/160/200, -1). Page-number position becomes 6, rows per page and
    // fill-last-page become 0. First page number 5, print-to-file and grid lines are kept.
    EXPECT_EQ(Words(grid), (std::vector<qint32>{2, 1, 160, 150, 160, 200, 6, 1, 5, 1, 0, 0, 1, 0, 0, 1, 0, 0, -1}));
    EXPECT_EQ(grid.fileName, QStringLiteral("/tmp/台账.pdf"));
    EXPECT_EQ(PrintLayout(), grid);  // the old record (9 copies) is gone

    // Preparing an already prepared record again changes only the orientation.
    PrepareReportPrintLayout(grid, 2);
    EXPECT_EQ(grid.word(PrintWord::Orientation), 2);
    EXPECT_EQ(PrintLayout(), grid);
}

TEST(PrintLayoutClamp, WordsOutOfRange) {
    struct Case {
        int word;
        qint32 value;
        int (*clamp)(int);
        int expected;
    };
    // Each case checks the clamp function and the matching field of ResolvePrintLayout, so both
    // must agree.
    const Case cases[] = {
        {PrintWord::Paper, -3, ClampPaperWord, 0},
        {PrintWord::Paper, 16, ClampPaperWord, 16},
        {PrintWord::Paper, 17, ClampPaperWord, 0},
        {PrintWord::Paper, 999, ClampPaperWord, 0},
        {PrintWord::Paper, 1008, ClampPaperWord, 1008},
        {PrintWord::LeftMargin, -5, ClampMarginWord, 0},
        {PrintWord::BottomMargin, 200, ClampMarginWord, 200},
        {PrintWord::PageNumberPosition, -1, ClampPageNumberPosition, 0},
        {PrintWord::PageNumberPosition, 9, ClampPageNumberPosition, 6},
        {PrintWord::PageNumberPosition, 4, ClampPageNumberPosition, 4},
        {PrintWord::Copies, -2, ClampCopies, 0},
        {PrintWord::FirstPageNumber, -7, ClampFirstPageNumber, 0},
        {PrintWord::FirstPageNumber, 0, ClampFirstPageNumber, 0},
        {PrintWord::OddEvenPages, 3, ClampOddEvenPages, 2},
        {PrintWord::OddEvenPages, -1, ClampOddEvenPages, 0},
        {PrintWord::PrintRange, 5, ClampPrintRange, 2},
        {PrintWord::PrintRange, -4, ClampPrintRange, 0},
        {PrintWord::RangeFirst, 0, ClampRangeFirst, 1},
        {PrintWord::RangeFirst, -3, ClampRangeFirst, 1},
        {PrintWord::RangeLast, -1, ClampRangeLast, 0},
        {PrintWord::RowsPerPage, -8, ClampRowsPerPage, 0},
        {PrintWord::Scaling, -1, ClampScaling, -1},
        {PrintWord::Scaling, -2, ClampScaling, -2},
        {PrintWord::Scaling, -3, ClampScaling, 100},
        {PrintWord::Scaling, 0, ClampScaling, 100},
        {PrintWord::Scaling, 80, ClampScaling, 80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "word " << c.word << " = " << c.value);
        EXPECT_EQ(c.clamp(c.value), c.expected);

        // Start-up values elsewhere keep other words from affecting the word under test.
        PrintLayoutRecord record = StartupPrintLayout();
        record.setWord(c.word, c.value);
        const ResolvedPrintLayout r = ResolvePrintLayout(record);
        // Laid out so that resolved[word] is the field for that word. Slot 10 is a plain 0 because
        // no case uses that index.
        const int resolved[] = {r.paper,
                                r.landscape,
                                r.leftMargin,
                                r.topMargin,
                                r.rightMargin,
                                r.bottomMargin,
                                r.pageNumberPosition,
                                r.copies,
                                r.firstPageNumber,
                                r.printToFile,
                                0,
                                r.fillLastPage,
                                r.gridLines,
                                r.oddEvenPages,
                                r.printRange,
                                r.rangeFirst,
                                r.rangeLast,
                                r.rowsPerPage,
                                r.scaling};
        // Paper accepts 0..16 and 1008 (999 plus a system code) and maps 17 and 999 to 0. Scaling
        // keeps -1 and -2 and turns 0 or -3 into 100.
        EXPECT_EQ(resolved[c.word], c.expected);
    }

    PrintLayoutRecord record;
    // Only orientation 1 means landscape; 0, 2 and out-of-range values all resolve to portrait.
    for (int orientation : {0, 2, -1, 3}) {
        record.setWord(PrintWord::Orientation, orientation);
        EXPECT_FALSE(ResolvePrintLayout(record).landscape) << orientation;
    }
    record.setWord(PrintWord::Orientation, 1);
    EXPECT_TRUE(ResolvePrintLayout(record).landscape);
    // Any nonzero flag word, negative or above 1, resolves to true.
    record.setWord(PrintWord::PrintToFile, -4);
    record.setWord(PrintWord::FillLastPage, 2);
    record.setWord(PrintWord::GridLines, 7);
    const ResolvedPrintLayout r = ResolvePrintLayout(record);
    EXPECT_TRUE(r.printToFile && r.fillLastPage && r.gridLines);
}

// Pagination. Two head rows of height 10 and body rows of height 10 on pages 50 high leave
// room for three body rows per page unless a case says otherwise.
struct PageCase {
    const char* name;
    std::vector<double> heights;
    int headRows;
    double pageHeight;
    ResolvedPrintLayout layout;
    std::vector<ReportPage> expected;
};

// Builds a resolved layout from start-up words plus the listed overrides, so each case names only
// the words it changes.
ResolvedPrintLayout Layout(std::initializer_list<std::pair<int, int>> words) {
    PrintLayoutRecord record = StartupPrintLayout();
    for (auto [word, value] : words) record.setWord(word, value);
    return ResolvePrintLayout(record);
}

TEST(PaginateReport, Cases) {
    // With 50-high pages, the two 10-high head rows leave 30 for the body, so 3 body rows fit per
    // page.
    const std::vector<double> tenRows(10, 10.0);  // rows 1-2 head, 3-10 body
    using W = std::pair<int, int>;
    // Page numbers count from FirstPageNumber. The height check allows a tiny rounding error
    // (49.999999999999 still fits 3 rows). A row taller than the page gets a page to itself.
    // RowsPerPage caps a page but never overfills it. FillLastPage pads with repeats of the last
    // row. Row ranges count grid rows, head rows included, while page ranges and odd/even filters
    // keep the original page numbers.
    const PageCase cases[] = {
        {"fit by height", tenRows, 2, 50, Layout({}), {{1, {3, 4, 5}}, {2, {6, 7, 8}}, {3, {9, 10}}}},
        {"exact fit keeps the row",
         tenRows,
         2,
         49.999999999999,
         Layout({}),
         {{1, {3, 4, 5}}, {2, {6, 7, 8}}, {3, {9, 10}}}},
        {"tall row moves on", {10, 10, 10, 25, 10, 10}, 2, 50, Layout({}), {{1, {3}}, {2, {4}}, {3, {5, 6}}}},
        {"row taller than the page still prints", {10, 10, 90, 10}, 2, 50, Layout({}), {{1, {3}}, {2, {4}}}},
        {"rows per page",
         tenRows,
         2,
         1000,
         Layout({W{PrintWord::RowsPerPage, 5}}),
         {{1, {3, 4, 5, 6, 7}}, {2, {8, 9, 10}}}},
        {"rows per page never overfills",
         tenRows,
         2,
         50,
         Layout({W{PrintWord::RowsPerPage, 5}}),
         {{1, {3, 4, 5}}, {2, {6, 7, 8}}, {3, {9, 10}}}},
        {"fill the last page",
         tenRows,
         2,
         50,
         Layout({W{PrintWord::FillLastPage, 1}}),
         {{1, {3, 4, 5}}, {2, {6, 7, 8}}, {3, {9, 10, 10}}}},
        {"fill up to rows per page",
         tenRows,
         2,
         1000,
         Layout({W{PrintWord::FillLastPage, 1}, W{PrintWord::RowsPerPage, 6}}),
         {{1, {3, 4, 5, 6, 7, 8}}, {2, {9, 10, 10, 10, 10, 10}}}},
        {"first page number",
         tenRows,
         2,
         50,
         Layout({W{PrintWord::FirstPageNumber, 0}}),
         {{0, {3, 4, 5}}, {1, {6, 7, 8}}, {2, {9, 10}}}},
        {"range of rows counts grid rows",
         tenRows,
         2,
         50,
         Layout({W{PrintWord::PrintRange, 2}, W{PrintWord::RangeFirst, 1}, W{PrintWord::RangeLast, 6}}),
         {{1, {3, 4, 5}}, {2, {6}}}},
        {"range of rows to the end",
         tenRows,
         2,
         50,
         Layout({W{PrintWord::PrintRange, 2}, W{PrintWord::RangeFirst, 8}}),
         {{1, {8, 9, 10}}}},
        {"range of pages keeps numbers",
         tenRows,
         2,
         50,
         Layout({W{PrintWord::PrintRange, 1}, W{PrintWord::RangeFirst, 2}, W{PrintWord::RangeLast, 2}}),
         {{2, {6, 7, 8}}}},
        {"range words ignored when printing all",
         tenRows,
         2,
         50,
         Layout({W{PrintWord::RangeFirst, 2}, W{PrintWord::RangeLast, 2}}),
         {{1, {3, 4, 5}}, {2, {6, 7, 8}}, {3, {9, 10}}}},
        {"odd pages", tenRows, 2, 50, Layout({W{PrintWord::OddEvenPages, 1}}), {{1, {3, 4, 5}}, {3, {9, 10}}}},
        {"even pages of a page range",
         tenRows,
         2,
         50,
         Layout({W{PrintWord::OddEvenPages, 2}, W{PrintWord::PrintRange, 1}, W{PrintWord::RangeFirst, 1}}),
         {{2, {6, 7, 8}}}},
        {"only head rows", {10, 10}, 2, 50, Layout({W{PrintWord::FillLastPage, 1}}), {{1, {}}}},
        {"no head rows", {10, 10, 10, 10, 10, 10}, 0, 50, Layout({}), {{1, {1, 2, 3, 4, 5}}, {2, {6}}}},
    };
    // Only page numbers and body-row lists are compared; head rows are not listed in bodyRows.
    for (const PageCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<ReportPage> pages = PaginateReport(c.heights, c.headRows, c.pageHeight, c.layout);
        // ASSERT stops the case before the loop can index past the shorter of the two lists.
        ASSERT_EQ(pages.size(), c.expected.size());
        for (size_t i = 0; i < pages.size(); ++i) {
            EXPECT_EQ(pages[i].number, c.expected[i].number) << "page " << i;
            EXPECT_EQ(pages[i].bodyRows, c.expected[i].bodyRows) << "page " << i;
        }
    }
}

}  // namespace
