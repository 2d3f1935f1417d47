/*
 * Builds printed sheets and workbook exports from rows shaped like a movement query's result or a
 * reagent ledger's. Each test then checks texts, merges, sizes, fonts and print settings, with
 * rows and columns counted from 1. Small helpers supply the inputs: a sparse line widened to a
 * fixed number of cells, a last-month stock-in basis with one supplier filter, and ledger body
 * rows with or without a carried row. Nothing here touches a database, so the sheet layout is
 * checked apart from querying.
 */
#include "reports/movement_report_sheets.h"

#include <QtTest>

#include "ui/report_printer.h"

namespace {

using Range = ReportGrid::Range;

// A merge counts only when its four bounds equal the given range exactly.
bool HasMerge(const ReportGrid& sheet, const Range& range) {
    return std::find(sheet.merges().begin(), sheet.merges().end(), range) != sheet.merges().end();
}

// Cells left unnamed stay empty strings; each named column must be below columns.
QStringList Line(std::initializer_list<std::pair<int, QString>> cells, int columns) {
    QStringList line(columns);
    for (const auto& [column, text] : cells) line[column] = text;
    return line;
}

// The query's day and the print day differ: the title's period comes from today (December 2025),
// and the print time comes from printDay.
MovementReportBasis LastMonthStockIns() {
    MovementReportBasis basis;
    basis.request.kind = MovementKind::StockIn;
    basis.request.period = MovementPeriod::LastMonth;
    basis.request.today = {2026, 1, 10};
    basis.request.supplier = {true, 1, "瑞祥"};
    basis.titlePrefix = "市一医院";
    basis.printDay = {2026, 2, 3};
    return basis;
}

// The heading row comes first, as the query's own list has it, followed by one line of 18 cells.
QList<QStringList> OneQueryLine() {
    QStringList header = MovementHeaders(MovementKind::StockIn);
    QStringList line = Line({{0, "1"},
                             {1, "2025年12月5日"},
                             {2, "甲试剂"},
                             {6, "1"},
                             {7, "1,234.50"},
                             {8, "盒"},
                             {9, "1234.50"},
                             {13, "瑞祥"},
                             {14, "D1"},
                             {17, "王五"}},
                            kMovementColumns);
    return {header, line};
}

LedgerSheetBasis LedgerBasis(bool forPeriod) {
    LedgerSheetBasis basis;
    // The title uses reagentText, while the reagent data row uses info; the two deliberately
    // differ here.
    basis.reagentText = "乙(已停用)";
    basis.info = {"乙", "1ml", "支", "Z1", "已停用", "美康"};
    basis.forPeriod = forPeriod;
    basis.userName = "张三";
    basis.printDay = {2026, 2, 3};
    return basis;
}

// The ledger's rows below its two title rows: a carried row for a period, one movement, totals.
QList<QStringList> LedgerRows(bool forPeriod) {
    QList<QStringList> rows;
    // Only a period ledger opens with a carried row.
    if (forPeriod)
        rows.append(Line({{1, "承历史数据〖2026年1月1日〗前"}, {6, "10"}, {15, "10"}, {17, "25"}}, kLedgerColumns));
    rows.append(Line({{0, "1"}, {1, "2026年1月5日"}, {2, "出库"}, {3, "D2"}, {4, "乙"}, {9, "4"}, {18, "王五"}},
                     kLedgerColumns));
    rows.append(Line({{1, "周 期 内 数 量 统 计 合 计:"}, {9, "4"}, {15, "6"}}, kLedgerColumns));
    return rows;
}

}  // namespace

class MovementReportSheetsTest : public QObject {
    Q_OBJECT
private slots:
    // Five rows: title, conditions, column headings, the one line, and the amount in words. Twelve
    // of the line's 18 cells print, so the supplier in cell 13 lands in column 7 and the price in
    // cell 7 lands in column 10. The total 1234.5 becomes both 壹仟贰佰叁拾肆元伍角整 and ￥1,234.50.
    void queryLineMakesTheFiveRowSheet() {
        ReportGrid sheet;
        BuildMovementQueryPrintSheet(sheet, OneQueryLine(), 1234.5, LastMonthStockIns());
        QCOMPARE(sheet.rowCount(), 5);
        QCOMPARE(sheet.columnCount(), 12);
        QCOMPARE(sheet.text(1, 1), "市一医院试剂入库查询报表〖2025年12月〗");
        QCOMPARE(sheet.text(2, 1),
                 "打印时间：2026年2月3日    查询条件:〖供应商〗瑞祥 〖组别〗不限 〖试剂名称〗不限 〖生产厂家〗不限");
        QCOMPARE(sheet.rowHeight(1), 55.0);
        QCOMPARE(sheet.fontSize(2, 1), 25.0);
        QVERIFY(!sheet.bold(2, 1));
        const QStringList heading{"序号",   "登记时间", "试剂名称", "试剂规格", "试剂批号", "生产厂商",
                                  "供应商", "单号",     "数量",     "单价",     "单位",     "金额"};
        for (int c = 1; c <= 12; ++c) QCOMPARE(sheet.text(3, c), heading[c - 1]);
        QCOMPARE(sheet.text(4, 7), "瑞祥");
        QCOMPARE(sheet.text(4, 10), "1,234.50");
        QCOMPARE(sheet.columnWidth(8), 230.0);
        QCOMPARE(sheet.text(5, 1), "金额（大写）：");
        QCOMPARE(sheet.text(5, 3), "人民币：壹仟贰佰叁拾肆元伍角整");
        QCOMPARE(sheet.text(5, 10), "￥1,234.50");
        QVERIFY(HasMerge(sheet, {5, 3, 5, 9}));
        // Three head rows: title, conditions and headings.
        QCOMPARE(sheet.headRowCount(), 3);
        QCOMPARE(sheet.printRecord().word(PrintWord::Orientation), 1);
    }

    // The custom bounds are given back to front, yet every name shows 1 January before 31 January.
    // The workbook keeps all 18 query columns.
    void queryWorkbookNamesKindAndPeriod() {
        MovementReportBasis basis = LastMonthStockIns();
        basis.request.kind = MovementKind::StockOut;
        basis.request.period = MovementPeriod::Custom;
        basis.request.start = {2026, 1, 31};
        basis.request.end = {2026, 1, 1};
        const WorkbookExport job = MovementQueryWorkbook(OneQueryLine(), basis);
        QCOMPARE(job.defaultFileName, "市一医院试剂出库查询报表");
        QCOMPARE(job.sheetName, "市一医院试剂出库查询报表〖2026年1月1日-2026年1月31日〗");
        QCOMPARE(job.titleText, "市一医院试剂出库查询报表—查询时段〖2026年1月1日-2026年1月31日〗");
        QCOMPARE(job.successMessage, "市一医院试剂出库查询报表〖2026年1月1日-2026年1月31日〗试剂查询报表导出成功!");
        QCOMPARE(job.columns, 18);
        QCOMPARE(job.titleColumns, 18);
        QCOMPARE(job.rows.size(), 2);
    }

    void ledgerSheetWritesItsHeadingsAndSpansTheCarriedRow_data() {
        QTest::addColumn<bool>("forPeriod");
        QTest::newRow("period") << true;
        QTest::newRow("whole history") << false;
    }
    void ledgerSheetWritesItsHeadingsAndSpansTheCarriedRow() {
        QFETCH(bool, forPeriod);
        ReportGrid sheet;
        BuildReagentLedgerPrintSheet(sheet, LedgerRows(forPeriod), LedgerBasis(forPeriod));
        // Body rows are the ledger's rows: three with the carried row, two without. The sheet adds
        // four head rows and one footer row.
        const int body = forPeriod ? 3 : 2;
        QCOMPARE(sheet.rowCount(), 4 + body + 1);
        QCOMPARE(sheet.columnCount(), 19);
        QCOMPARE(sheet.text(1, 1), "〖乙(已停用)〗台账");
        QCOMPARE(sheet.rowHeight(1), 50.0);
        QCOMPARE(sheet.text(2, 1), "        试剂名称:乙       规格:1ml     单位:支   生产厂家:美康");
        QCOMPARE(sheet.alignment(2, 1), 4);
        QVERIFY(sheet.bold(2, 1));

        // The head is two rows deep. Single headings span both rows, and a group heading spans
        // three columns over its sub-headings.
        QVERIFY(HasMerge(sheet, {3, 1, 4, 1}));
        QVERIFY(HasMerge(sheet, {3, 19, 4, 19}));
        QCOMPARE(sheet.text(3, 19), "经办人");
        QVERIFY(HasMerge(sheet, {3, 16, 3, 18}));
        QCOMPARE(sheet.text(3, 13), "报损信息");
        QCOMPARE(sheet.text(4, 15), "金额");
        QCOMPARE(sheet.columnWidth(2), 170.0);
        QCOMPARE(sheet.columnWidth(19), 100.0);

        const int first = 5;
        // The carried row's text spans columns 2 to 6 only when there is a period.
        QCOMPARE(HasMerge(sheet, {first, 2, first, 6}), forPeriod);
        const int movement = forPeriod ? 6 : 5;
        // A ledger row's cell n prints in column n + 1, so the document number in cell 3 lands in
        // column 4.
        QCOMPARE(sheet.text(movement, 4), "D2");
        QCOMPARE(sheet.text(movement, 19), "王五");
        QCOMPARE(sheet.text(movement, 10), "4");
        const int totals = 4 + body;
        QVERIFY(HasMerge(sheet, {totals, 1, totals, 6}));
        QCOMPARE(sheet.text(totals, 1), "周 期 内 数 量 统 计 合 计:");
        QCOMPARE(sheet.fontSize(totals, 1), 20.0);
        QCOMPARE(sheet.rowHeight(totals), 50.0);
        // The totals row has no background colour of its own, and the heading row keeps its top
        // line.
        QVERIFY(!sheet.background(totals, 1).isValid());
        QCOMPARE(sheet.edges(3, 7) & ReportLine::Top, ReportLine::Top);

        const int footer = totals + 1;
        QCOMPARE(sheet.text(footer, 1), "        打印人员:张三              打印时间:2026年2月3日");
        QVERIFY(HasMerge(sheet, {footer, 1, footer, 19}));
        QVERIFY(sheet.bold(footer, 1));
        // The footer may at most keep a top line that borders the row above it.
        QCOMPARE(sheet.edges(footer, 1) & ~ReportLine::Top, 0);  // the footer has no lines of its own
        QCOMPARE(sheet.headRowCount(), 4);
        QCOMPARE(sheet.printRecord().word(PrintWord::Orientation), 1);
    }

    // The workbook has 18 columns against the printed sheet's 19.
    void ledgerWorkbookLeavesTheOperatorOut() {
        const WorkbookExport job = ReagentLedgerWorkbook({LedgerHeadings()}, "甲");
        QCOMPARE(job.defaultFileName, "试剂台账报表");
        QCOMPARE(job.sheetName, "〖甲〗试剂台账报表");
        QCOMPARE(job.titleText, "〖甲〗试剂台账报表");
        QCOMPARE(job.columns, 18);
        QCOMPARE(job.successMessage, "〖甲〗试剂台账报表导出成功!");
    }
};

QTEST_MAIN(MovementReportSheetsTest)
#include "movement_report_sheets_test.moc"
