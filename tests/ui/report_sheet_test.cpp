/*
 * Tests the ReportSheet helpers that lay out a printable report in a ReportGrid, and tests the
 * grid itself. Most sheet tests build in one order: Start, AppendRows, FormatBody,
 * AppendAmountTotalRow, then Finish. They read back texts, fonts, heights, lines and the print
 * record. A randomized test drives a ReportGrid and CellByCell, a plain per-cell model, through
 * the same 400 seeded operations. After each step it compares every cell, including a one-cell
 * margin outside the grid. A data-driven test checks the capital and figure texts of the total
 * row.
 */
#include "ui/report_sheet.h"

#include <QRandomGenerator>
#include <QtTest>

#include "ui/report_printer.h"

namespace {

using Range = ReportGrid::Range;

// Builds the frame shared by most tests: four columns, a 50-unit title row, and a bold,
// left-aligned second row at font size 20.
ReportSheet::Frame FourColumns() {
    ReportSheet::Frame frame;
    frame.columns = 4;
    frame.title = "市一医院试剂入库查询报表";
    frame.titleHeight = 50;
    frame.secondRow = "打印时间：2026年12月14日";
    frame.secondRowFont = 20;
    frame.secondRowAlignment = ReportSheet::kLeft;
    frame.secondRowBold = true;
    // One width per column in column order; startLaysOutTheHeadRows reads 190 back from column 2
    // and 140 from column 4.
    frame.widths = {90, 190, 180, 140};
    return frame;
}

// A sheet as most reports build it: the frame, a heading row and two lines copied from a
// grid by a column mapping, the body formatted, the totals row.
ReportGrid TwoLineSheet(double total) {
    ReportGrid sheet;
    ReportSheet::Start(sheet, FourColumns());
    // Sheet column 1 takes grid column 0, column 2 takes grid column 2 and column 3 takes grid
    // column 3, so each "x" is dropped. The rows land at sheet rows 3 to 5, below the two head
    // rows. The last grid row has no index 3, so sheet cell (5, 3) stays empty.
    ReportSheet::AppendRows(sheet, {{"序号", "x", "名称", "金额"}, {"1", "x", "甲", "12.50"}, {"2", "x", "乙"}},
                            {0, 2, 3});
    ReportSheet::FormatBody(sheet, {});
    // The list holds the first and last column of three spans: label, capitals and figures. Here
    // each span is one column (1, 2 and 3), and the row lands at row 6.
    ReportSheet::AppendAmountTotalRow(sheet, total, {1, 1, 2, 2, 3, 3});
    // The tests expect headRowCount() to read back 3 afterwards: the two head rows plus the
    // heading row.
    ReportSheet::Finish(sheet, 3, ReportSheet::kLandscape);
    return sheet;
}

// A grid as a table of cells, each holding its own text and format: what ReportGrid must read
// back, however it keeps them.
struct CellByCell {
    // The defaults are what ReportGrid must report for a cell never set, and for any position
    // outside the grid.
    struct Cell {
        QString text;
        double fontSize = ReportGrid::kDefaultFontSize;
        bool bold = false;
        int alignment = ReportGrid::kDefaultAlignment;
        // A default QColor is invalid, so "no background" compares unequal to white.
        QColor background;
        int edges = 0;
    };
    int rows = 0, columns = 0;
    std::vector<std::vector<Cell>> cells;

    // Keeps cells at their positions, fills new ones with defaults and drops trailing rows or
    // columns. setRowCount and setColumnCount must match this.
    void resize(int newRows, int newColumns) {
        cells.resize(size_t(newRows));
        for (auto& row : cells) row.resize(size_t(newColumns));
        rows = newRows;
        columns = newColumns;
    }
    // Swaps reversed corners and clips the range to the grid, so a range wholly in row 0 changes
    // nothing. For example, (0, 3, 2, 1) on a 6×5 grid covers rows 1–2 and columns 1–3. The flags
    // mark the first and last row and column of the clipped range, not of the range as asked.
    template <typename Change>
    void change(int top, int left, int bottom, int right, Change change) {
        if (top > bottom) std::swap(top, bottom);
        if (left > right) std::swap(left, right);
        top = std::max(top, 1);
        left = std::max(left, 1);
        bottom = std::min(bottom, rows);
        right = std::min(right, columns);
        for (int r = top; r <= bottom; ++r)
            for (int c = left; c <= right; ++c)
                change(cells[size_t(r - 1)][size_t(c - 1)], r == top, r == bottom, c == left, c == right);
    }
};

}  // namespace

// Each private slot runs as one Qt Test case.
class ReportSheetTest : public QObject {
    Q_OBJECT
private slots:
    // Start must drop the previous 9×9 grid and its text, leaving two rows, each merged across all
    // four columns.
    void startLaysOutTheHeadRows() {
        ReportGrid sheet;
        sheet.reset(9, 9);
        sheet.setText(5, 5, "last sheet");
        ReportSheet::Start(sheet, FourColumns());
        QCOMPARE(sheet.rowCount(), 2);
        QCOMPARE(sheet.columnCount(), 4);
        QCOMPARE(sheet.merges(), (std::vector<Range>{{1, 1, 1, 4}, {2, 1, 2, 4}}));
        QCOMPARE(sheet.text(1, 1), "市一医院试剂入库查询报表");
        QCOMPARE(sheet.rowHeight(1), 50.0);
        // The title's format reaches column 4, so it covers the whole merged row, not only its
        // first cell.
        QCOMPARE(sheet.fontSize(1, 4), 35.0);
        QVERIFY(sheet.bold(1, 1));
        QCOMPARE(sheet.alignment(1, 1), ReportSheet::kCentred);
        QCOMPARE(sheet.rowHeight(2), 40.0);
        QCOMPARE(sheet.fontSize(2, 1), 20.0);
        QVERIFY(sheet.bold(2, 1));
        QCOMPARE(sheet.alignment(2, 4), ReportSheet::kLeft);
        QCOMPARE(sheet.columnWidth(2), 190.0);
        QCOMPARE(sheet.columnWidth(4), 140.0);
    }

    // Expected body format: heading row at font 27 and bold, data rows at 25 and not bold, and
    // body rows 50 high and centred.
    void copiesRowsByTheColumnMappingAndFormatsTheBody() {
        const ReportGrid sheet = TwoLineSheet(12.5);
        QCOMPARE(sheet.rowCount(), 6);
        QCOMPARE(sheet.text(3, 2), "名称");
        QCOMPARE(sheet.text(4, 3), "12.50");
        QCOMPARE(sheet.text(5, 3), "");  // a short grid row leaves its cells empty
        QCOMPARE(sheet.fontSize(3, 1), 27.0);
        QVERIFY(sheet.bold(3, 4));
        QCOMPARE(sheet.fontSize(4, 1), 25.0);
        QVERIFY(!sheet.bold(5, 1));
        QCOMPARE(sheet.rowHeight(5), 50.0);
        QCOMPARE(sheet.alignment(5, 2), ReportSheet::kCentred);
        // Body cells get all four lines, while the head rows above get none.
        QCOMPARE(sheet.edges(3, 1), ReportLine::Left | ReportLine::Top | ReportLine::Right | ReportLine::Bottom);
        QCOMPARE(sheet.edges(2, 1), 0);  // the head rows have no lines
        QCOMPARE(sheet.background(1, 1), QColor(Qt::white));
        QCOMPARE(sheet.headRowCount(), 3);
        QCOMPARE(sheet.printRecord().word(PrintWord::Orientation), 1);
        QCOMPARE(sheet.printRecord().word(PrintWord::PageNumberPosition), 6);
        QCOMPARE(sheet.printRecord().word(PrintWord::Scaling), -1);
    }

    // A name too long for its column wraps, and its row grows to hold its lines; a figure keeps
    // to one line (the printer narrows its type), so its row keeps the body's height.
    void wrappedNamesMakeTheirRowsTaller() {
        ReportGrid sheet;
        ReportSheet::Start(sheet, FourColumns());
        ReportSheet::AppendRows(sheet,
                                {{"序号", "名称", "时间"},
                                 {"1", "乙肝核心抗体检测试剂盒(酶联免疫法)", "2026年12月14日"},
                                 {"2", "甲", "2026年12月14日12时30分45秒"}},
                                {0, 1, 2});
        ReportSheet::FormatBody(sheet, {});
        // 2 × 25 × 1.3 = 65: the test's floor for two wrapped lines of the long name in 190-wide
        // column 2.
        QVERIFY(sheet.rowHeight(4) >= 2 * 25 * 1.3);  // two lines of the 25-unit type
        // Row 5's time text in column 3 is longer still, yet the row keeps the body height.
        QCOMPARE(sheet.rowHeight(5), 50.0);
        QCOMPARE(sheet.rowHeight(3), 50.0);
    }

    // The total row uses height 60, font 30, bold and centred type, unlike the body's 50 and 25.
    void totalRowKeepsItsOwnLookBelowTheBody() {
        const ReportGrid sheet = TwoLineSheet(1234.5);
        QCOMPARE(sheet.text(6, 1), "金额（大写）：");
        QCOMPARE(sheet.text(6, 2), "人民币：壹仟贰佰叁拾肆元伍角整");
        // Money style puts a thousands separator in the figures: 1234.5 reads back as "￥1,234.50".
        QCOMPARE(sheet.text(6, 3), "￥1,234.50");
        QCOMPARE(sheet.rowHeight(6), 60.0);
        QCOMPARE(sheet.fontSize(6, 3), 30.0);
        QVERIFY(sheet.bold(6, 1));
        QCOMPARE(sheet.alignment(6, 2), ReportSheet::kCentred);
        QCOMPARE(sheet.background(6, 4), QColor(Qt::white));
        QVERIFY(sheet.edges(6, 4) & ReportLine::Bottom);
    }

    // A copy of a grid (what a preview keeps) stays as it was whatever becomes of the grid:
    // written over, given more or fewer columns, rebuilt; its columns keep their texts.
    void aCopyOfAGridStaysAsItWas() {
        ReportGrid grid = TwoLineSheet(12.5);
        const ReportGrid kept = grid;
        grid.setText(4, 2, QStringLiteral("丙"));
        // Widening keeps columns 1–4 as they were and adds empty columns 5 and 6.
        grid.setColumnCount(6);
        QCOMPARE(grid.text(4, 2), QStringLiteral("丙"));
        QCOMPARE(grid.text(4, 3), QStringLiteral("12.50"));
        QCOMPARE(grid.text(5, 2), QStringLiteral("乙"));
        QCOMPARE(grid.text(4, 6), QString());
        // Narrowing to two columns drops column 3's text, so reading it gives an empty string.
        grid.setColumnCount(2);
        QCOMPARE(grid.text(5, 2), QStringLiteral("乙"));
        QCOMPARE(grid.text(4, 3), QString());
        grid.reset(1, 1);

        QCOMPARE(kept.rowCount(), 6);
        QCOMPARE(kept.columnCount(), 4);
        QCOMPARE(kept.text(4, 2), QStringLiteral("甲"));
        QCOMPARE(kept.text(4, 3), QStringLiteral("12.50"));
        QCOMPARE(kept.text(5, 2), QStringLiteral("乙"));
        QCOMPARE(kept.headRowCount(), 3);
        QCOMPARE(grid.rowCount(), 1);
        QCOMPARE(grid.printRecord(), kept.printRecord());  // a reset keeps the print record
    }

    // However a sheet is built (formats over ranges that overlap, rows shared with a data grid
    // and then written over, rows and columns added and dropped), each cell reads back the text
    // and the format its last setters gave it.
    void eachCellReadsWhatItsRangesGaveIt() {
        // A fixed seed makes each run draw the same operations, so a failing step number can be
        // reproduced.
        QRandomGenerator random(37);
        ReportGrid grid;
        CellByCell cells;
        grid.reset(6, 5);
        cells.resize(6, 5);
        const QList<QColor> colours{QColor(), Qt::white, Qt::yellow, QColor(0xc0, 0xc0, 0xc0)};
        for (int step = 0; step < 400; ++step) {
            // bounded's upper end is exclusive, so corners run from 0 to one past the last row or
            // column. Every setter is therefore tried on ranges that stick out of the grid.
            int top = random.bounded(0, cells.rows + 2), bottom = random.bounded(0, cells.rows + 2);
            int left = random.bounded(0, cells.columns + 2), right = random.bounded(0, cells.columns + 2);
            const int wanted = random.bounded(0, 10);
            // Choices 0–4 keep corners possibly reversed and 5–9 sort them, so most setters are
            // hit both ways. Alignment is only tried unsorted, lines only sorted, and 9 does
            // nothing.
            if (wanted >= 5) {
                if (top > bottom) std::swap(top, bottom);
                if (left > right) std::swap(left, right);
            }
            // Values run from 1 to 63 and feed every setter: size, bold parity, alignment, colour
            // index, line bits and sub-choice.
            const int value = random.bounded(1, 64);
            switch (wanted) {
                case 0:
                case 5:
                    grid.setFontSize(top, left, bottom, right, value);
                    cells.change(top, left, bottom, right, [&](auto& c, auto...) { c.fontSize = value; });
                    break;
                case 1:
                case 6:
                    grid.setBold(top, left, bottom, right, value % 2);
                    cells.change(top, left, bottom, right, [&](auto& c, auto...) { c.bold = value % 2; });
                    break;
                case 2:
                    // value % 11 runs 0–10; the model keeps 1–9 and expects 0 or 10 to fall back
                    // to the default. For example, 22 gives 0, so the default applies, while 14
                    // gives 3.
                    grid.setAlignment(top, left, bottom, right, value % 11);
                    cells.change(top, left, bottom, right, [&](auto& c, auto...) {
                        c.alignment = value % 11 >= 1 && value % 11 <= 9 ? value % 11 : ReportGrid::kDefaultAlignment;
                    });
                    break;
                case 3:
                case 7:
                    // The list includes an invalid QColor, so setting it must read back as invalid
                    // again.
                    grid.setBackground(top, left, bottom, right, colours[value % 4]);
                    cells.change(top, left, bottom, right,
                                 [&](auto& c, auto...) { c.background = colours[value % 4]; });
                    break;
                case 8:
                    // value is read as a ReportLine bitmask, and edges only accumulate, never
                    // clear. Outer bits reach only the border cells of the clipped range. Inner
                    // bits mark both sides of each inner boundary. For example, InnerHorizontal on
                    // rows 2–4 gives row 2 a bottom line, row 3 both and row 4 a top line.
                    grid.setLines(top, left, bottom, right, value);
                    cells.change(top, left, bottom, right,
                                 [&](auto& c, bool first, bool last, bool leftmost, bool rightmost) {
                                     if ((value & ReportLine::Left) && leftmost) c.edges |= ReportLine::Left;
                                     if ((value & ReportLine::Right) && rightmost) c.edges |= ReportLine::Right;
                                     if ((value & ReportLine::Top) && first) c.edges |= ReportLine::Top;
                                     if ((value & ReportLine::Bottom) && last) c.edges |= ReportLine::Bottom;
                                     if ((value & ReportLine::InnerHorizontal) && !first) c.edges |= ReportLine::Top;
                                     if ((value & ReportLine::InnerHorizontal) && !last) c.edges |= ReportLine::Bottom;
                                     if ((value & ReportLine::InnerVertical) && !leftmost) c.edges |= ReportLine::Left;
                                     if ((value & ReportLine::InnerVertical) && !rightmost)
                                         c.edges |= ReportLine::Right;
                                 });
                    break;
                case 4: {  // a text written, rows or columns added or dropped, rows shared with a grid
                    const int what = value % 4;
                    if (what == 0) {
                        const QString text = QString::number(step);
                        // A position outside the grid must leave every cell unchanged; the model
                        // writes only when the position is inside.
                        grid.setText(top, left, text);
                        if (top >= 1 && top <= cells.rows && left >= 1 && left <= cells.columns)
                            cells.cells[size_t(top - 1)][size_t(left - 1)].text = text;
                    } else if (what == 1) {
                        // New row counts run from 1 to 11, and new column counts (below) from 1 to
                        // 7.
                        const int rows = random.bounded(1, 12);
                        grid.setRowCount(rows);
                        cells.resize(rows, cells.columns);
                    } else if (what == 2) {
                        const int columns = random.bounded(1, 8);
                        grid.setColumnCount(columns);
                        cells.resize(cells.rows, columns);
                    } else {
                        QList<QStringList> source;
                        for (int r = 0; r < 3; ++r)
                            source.append(
                                {QStringLiteral("%1a%2").arg(step).arg(r), QStringLiteral("%1b%2").arg(step).arg(r)});
                        // Sheet column c + 1 takes source column mapping[c]. Entries of -1 and 5
                        // name no source column, so those cells must get an empty text. Appended
                        // rows keep default formats.
                        const QList<int> mapping{1, -1, 0, 1, 5, 0, 0, 1};
                        grid.appendRows(source, mapping);
                        const int first = cells.rows;
                        cells.resize(first + 3, cells.columns);
                        for (int r = 0; r < 3; ++r)
                            for (int c = 0; c < cells.columns; ++c)
                                cells.cells[size_t(first + r)][size_t(c)].text = source[r].value(mapping.value(c, -1));
                    }
                    break;
                }
                default:
                    break;
            }
            QCOMPARE(grid.rowCount(), cells.rows);
            QCOMPARE(grid.columnCount(), cells.columns);
            // The loop also reads row and column 0 and one past the end, where every getter must
            // return the defaults.
            for (int r = 0; r <= cells.rows + 1; ++r) {
                for (int c = 0; c <= cells.columns + 1; ++c) {
                    const bool inside = r >= 1 && r <= cells.rows && c >= 1 && c <= cells.columns;
                    const CellByCell::Cell cell =
                        inside ? cells.cells[size_t(r - 1)][size_t(c - 1)] : CellByCell::Cell{};
                    const QByteArray where = QStringLiteral("step %1, cell %2,%3").arg(step).arg(r).arg(c).toUtf8();
                    QVERIFY2(grid.text(r, c) == cell.text, where);
                    QVERIFY2(grid.fontSize(r, c) == cell.fontSize, where);
                    QVERIFY2(grid.bold(r, c) == cell.bold, where);
                    QVERIFY2(grid.alignment(r, c) == cell.alignment, where);
                    QVERIFY2(grid.background(r, c) == cell.background, where);
                    QVERIFY2(grid.edges(r, c) == cell.edges, where);
                }
            }
        }
    }

    // style carries a TotalFigures value as an int. Plain style writes figures without thousands
    // separators, as "￥1834.52" shows, while Money style adds them.
    void totalRowFigures_data() {
        QTest::addColumn<double>("total");
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("capitals");
        QTest::addColumn<QString>("figures");
        const int money = int(ReportSheet::TotalFigures::Money);
        const int plain = int(ReportSheet::TotalFigures::Plain);
        QTest::newRow("zero") << 0.0 << money << "人民币：零"
                              << "￥0.00";
        QTest::newRow("plain") << 1834.52 << plain << "人民币：壹仟捌佰叁拾肆元伍角贰分"
                               << "￥1834.52";
        QTest::newRow("hundred million") << 100010000.0 << money << "人民币：壹亿零壹万元整"
                                         << "￥100,010,000.00";
    }
    // The total row is appended to an empty 2×12 grid, so it becomes row 3. The span list {1, 2,
    // 3, 9, 10, 12} gives merges 1–2, 3–9 and 10–12, so the capitals sit in column 3 and the
    // figures in column 10.
    void totalRowFigures() {
        QFETCH(double, total);
        QFETCH(int, style);
        QFETCH(QString, capitals);
        QFETCH(QString, figures);
        ReportGrid sheet;
        sheet.reset(2, 12);
        const int row =
            ReportSheet::AppendAmountTotalRow(sheet, total, {1, 2, 3, 9, 10, 12}, ReportSheet::TotalFigures(style));
        QCOMPARE(row, 3);
        QCOMPARE(sheet.merges(), (std::vector<Range>{{3, 1, 3, 2}, {3, 3, 3, 9}, {3, 10, 3, 12}}));
        QCOMPARE(sheet.text(3, 3), capitals);
        QCOMPARE(sheet.text(3, 10), figures);
        QVERIFY(!sheet.background(3, 1).isValid());  // no background above, none here
    }
};

// QTEST_MAIN supplies main(), which runs every slot. The .moc include provides the meta-object
// code that Q_OBJECT needs for a class defined in a .cpp file.
QTEST_MAIN(ReportSheetTest)
#include "report_sheet_test.moc"
