/*
 * Drives the report query page's yearly ledger sub-page against the yearly fixture: the year list,
 * the query, the grid's merged cells, the print sheet and the workbook export. init runs before
 * each test and gives it a fresh temporary program and page, with 2026 chosen and the by-month
 * grouping checked. cleanup tears them down in the reverse order. The page reads and changes the
 * globals set in init, so the tests check them after each action. Message boxes are read through
 * MessageScript, and the export's choice and opening of a file are replaced through
 * WorkbookExportService.
 */
#include <QHeaderView>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QtTest>

#include "app/globals.h"
#include "data/date_text.h"
#include "platform/data_grid.h"
#include "platform/message_box.h"
#include "reports/report_query_page.h"
#include "reports/yearly_summary_page.h"
#include "reports/yearly_summary_print.h"
#include "stockout/slip_sheets.h"
#include "support/controls.h"
#include "support/fake_frame.h"
#include "support/page_host.h"
#include "support/temp_program.h"
#include "support/xlsx_contents.h"
#include "ui/print_layout.h"
#include "ui/report_preview.h"
#include "ui/report_printer.h"
#include "ui/workbook_export.h"
#include "ui/window_parts.h"
#include "yearly_fixture.h"

using namespace reports_test;

namespace {

// What the view shows in the merged cell that holds grid cell (row, col): the text of the
// span's first cell, when the view spans it over the merge's columns.
QString ShownInMerge(const DataGrid& grid, int row, int col) {
    // The view's rows start one below the grid's, because grid row 0 is the header. March's block
    // is grid rows 9 to 12, yet the view reports its span at row 8, hence merge.top() - 1.
    const QRect merge = grid.mergedCells(row, col);
    // Each way the check can fail returns its own text, so a failed comparison tells a missing
    // merge from one the view does not span.
    if (merge.isNull()) return QStringLiteral("(no merge)");
    if (grid.columnSpan(merge.top() - 1, merge.left()) != merge.width()) return QStringLiteral("(not spanned)");
    return grid.model()->index(merge.top() - 1, merge.left()).data().toString();
}

}  // namespace

class YearlySummaryPageTest : public QObject {
    Q_OBJECT
private slots:
    // The fixture is written before the frame opens the database by its path, so the sub-page's
    // year list already holds 2025 to 2027 when it is shown.
    void init() {
        CreatePrintLayout();
        program_ = std::make_unique<TempProgram>();
        FillYearlyFixture(*program_->open());
        LogInAdministrator();
        ReportTitlePrefix = QStringLiteral("市人民医院");
        StockReportMode = QStringLiteral("1");
        frame_ = std::make_unique<FakeFrame>(program_->databasePath());
        page_ = std::make_unique<ReportQueryPage>(*frame_);
        page_->ShowGeneralLedgerSubPage();
        grid_ = Child<DataGrid>(*page_, "高级表格_总账查询");
        years_ = Child<QComboBox>(*page_, "组合框_查询年度");
        // setCurrentIndex does not emit activated, so this only picks the year; nothing is queried
        // until a test clicks or emits.
        years_->setCurrentIndex(years_->findText("2026"));
    }
    // The export service is reset here because a test's chooseFile and openFile lambdas capture
    // that test's locals and must not outlive it.
    void cleanup() {
        if (ReportPreview* preview = PrintDataSourcePrinter().previewDialog()) delete preview;
        WorkbookExportService() = {};
        // page_ was built on *frame_, so it goes first, then the frame, then the program whose
        // files the frame opened.
        page_.reset();
        frame_.reset();
        program_.reset();
        ReleasePrintLayout();
    }

    // The three years are those of the fixture's lines, from the 2027 急诊室 stock-out down to 2025.
    // The export tooltip stays empty until the ini turns the help reminder on and the sub-page is
    // shown again.
    void showingListsTheYearsNewestFirst() {
        QCOMPARE(page_->views()->currentWidget()->objectName(), QStringLiteral("GeneralLedgerSubPage"));
        QCOMPARE(LastQueryKind, 5);
        QCOMPARE(ReportSubPage, 3);
        QCOMPARE(years_->count(), 3);
        QCOMPARE(years_->itemText(0), QStringLiteral("2027"));
        QVERIFY(Child<QRadioButton>(*page_, "单选框_按月汇总")->isChecked());
        auto* exportButton = Child<QPushButton>(*page_, "按钮_导出总账查询报表");
        QVERIFY(exportButton->toolTip().isEmpty());
        program_->writeIni("[设置]\r\n帮助提醒=打开\r\n");
        page_->ShowGeneralLedgerSubPage();
        QCOMPARE(exportButton->toolTip(), QStringLiteral("将右侧表格按年度汇总查询的总账导出到Excel。"));
    }

    // The 14 rows are the header, twelve months and the totals row. January's 14.16 is 10.83 out
    // (7.50 from 3 @ 2.5, plus 3.33) and 3.33 written off.
    void queryFillsTheCheckedGroupingWithItsFigures() {
        Child<QPushButton>(*page_, "按钮_确定查询2")->click();
        QCOMPARE(StockReportMode, QStringLiteral("2"));
        QCOMPARE(grid_->rows(), 14);
        QCOMPARE(grid_->cols(), 5);
        QCOMPARE(grid_->cell(0, 1), QStringLiteral("月   份"));
        QCOMPARE(grid_->cell(1, 4), QStringLiteral("14.16"));
        QCOMPARE(grid_->cell(13, 4), QStringLiteral("28.29"));
        QCOMPARE(grid_->cellNumber(13, 4).value_or(-1), 28.29);
        QCOMPARE(grid_->cellNumber(1, 2).value_or(-1), 10.83);
        QCOMPARE(grid_->cellAlignment(7, 3), Qt::AlignCenter);
        QCOMPARE(grid_->columnWidthPx(1), 130);
        QCOMPARE(Child<OneLineLabel>(*page_, "标签_查询总账信息")->wholeText(),
                 QStringLiteral("  2026年试剂出库及报损情况汇总表〖按月份汇总〗"));
    }

    // The grid merges what the sheets merge: months and their totals over their blocks, the totals' labels.
    void monthBlocksAndTotalsShowMerged() {
        Child<QPushButton>(*page_, "按钮_确定查询2")->click();
        // Merges are QRects of columns by rows, so this range is columns 0 and 1 of the totals
        // row.
        QCOMPARE(grid_->mergedCells(13, 1), QRect(QPoint(0, 13), QPoint(1, 13)));
        QVERIFY(grid_->mergedCells(12, 0).isNull());

        Child<QRadioButton>(*page_, "单选框_按月份及部门明细汇总")->click();
        Child<QPushButton>(*page_, "按钮_确定查询2")->click();
        // The 50 rows are the header, twelve blocks of four departments and the totals row.
        // March's block is grid rows 9 to 12, which rowSpan, counting in view rows, reports at row
        // 8.
        QCOMPARE(grid_->rows(), 50);
        QCOMPARE(grid_->mergedCells(11, 0), QRect(QPoint(0, 9), QPoint(0, 12)));  // March
        QCOMPARE(grid_->mergedCells(10, 5), QRect(QPoint(5, 9), QPoint(5, 12)));
        QCOMPARE(grid_->rowSpan(8, 5), 4);
        // In this layout the totals row also merges the department-total and month-total columns,
        // and its view row 48 is 35 high.
        QCOMPARE(grid_->mergedCells(49, 0), QRect(QPoint(0, 49), QPoint(1, 49)));
        QCOMPARE(grid_->mergedCells(49, 5), QRect(QPoint(4, 49), QPoint(5, 49)));
        QCOMPARE(grid_->rowHeight(48), 35);

        Child<QRadioButton>(*page_, "单选框_按部门汇总")->click();
        Child<QPushButton>(*page_, "按钮_确定查询2")->click();
        QVERIFY(grid_->mergedCells(1, 0).isNull());
        QCOMPARE(grid_->rowSpan(0, 0), 1);
        QCOMPARE(grid_->rowHeight(grid_->rows() - 2), grid_->verticalHeader()->defaultSectionSize());
    }

    // The month layouts merge the totals row's first two cells; the merged cell reads "金额合计:",
    // and the sheet and the workbook made of the grid carry a caption there too.
    void totalsCaptionShowsInItsMergedCell_data() {
        QTest::addColumn<QString>("radio");
        QTest::addColumn<int>("totalsRow");
        QTest::newRow("按月份汇总") << "单选框_按月汇总" << 13;
        QTest::newRow("按月份及部门明细汇总") << "单选框_按月份及部门明细汇总" << 49;
    }
    // The caption reads "金额合计:" in the grid and the workbook, but "合计金额:" on the print sheet,
    // whose rows and columns count from 1.
    void totalsCaptionShowsInItsMergedCell() {
        QFETCH(QString, radio);
        QFETCH(int, totalsRow);
        Child<QRadioButton>(*page_, radio.toUtf8().constData())->click();
        Child<QPushButton>(*page_, "按钮_确定查询2")->click();
        QCOMPARE(grid_->rows(), totalsRow + 1);
        QCOMPARE(grid_->mergedCells(totalsRow, 1), QRect(0, totalsRow, 2, 1));
        QCOMPARE(ShownInMerge(*grid_, totalsRow, 1), QStringLiteral("金额合计:"));
        QCOMPARE(grid_->cell(totalsRow, 4), QStringLiteral("28.29"));

        Child<QPushButton>(*page_, "按钮_打印总账查询报表")->click();
        const ReportGrid& sheet = PrintDataSource();
        QCOMPARE(sheet.text(sheet.rowCount(), 1), QStringLiteral("合计金额:"));
        QVERIFY(sheet.mergeAt(sheet.rowCount(), 2) && sheet.mergeAt(sheet.rowCount(), 2)->left == 1);

        QString written;
        WorkbookExportService().chooseFile = [&](const QString&) { return program_->path("totals.xlsx"); };
        WorkbookExportService().openFile = [&written](const QString& path, const OpenFailed&) { written = path; };
        MessageScript script;
        Child<QPushButton>(*page_, "按钮_导出总账查询报表")->click();
        const XlsxContents book = ReadXlsx(written);
        QVERIFY(book.read);
        // The workbook puts a title row above the grid's rows, and its rows count from 1, so its
        // last row is totalsRow + 2, e.g. 15 for the month grouping.
        QCOMPARE(book.lastRow, totalsRow + 2);
        // The workbook merges nothing there: the caption stands in column B.
        QCOMPARE(book.cells.value("A" + QString::number(book.lastRow)), QString());
        QCOMPARE(book.cells.value("B" + QString::number(book.lastRow)), QStringLiteral("金额合计:"));
        QCOMPARE(book.cells.value("E" + QString::number(book.lastRow)), QStringLiteral("28.29"));
    }

    void yearChoiceRerunsTheCheckedGroupingUnderTheQueryRight() {
        auto* detail = Child<QRadioButton>(*page_, "单选框_按月份及部门明细汇总");
        detail->click();
        Child<QPushButton>(*page_, "按钮_确定查询2")->click();
        QCOMPARE(grid_->rows(), 1 + 48 + 1);
        QCOMPARE(grid_->cellNumber(1, 5).value_or(-1), 14.16);

        // A period query in between marks its own layout; the year's table takes the mark back.
        StockReportMode = QStringLiteral("1");
        // Emitting activated stands in for a user's pick. 2025 holds only 2 @ 1.005 of 31
        // December, shown as 2.01 in totals row 49, and the yearly table sets the mode back to
        // "2".
        const int year2025 = years_->findText("2025");
        years_->setCurrentIndex(year2025);
        emit years_->activated(year2025);
        QCOMPARE(grid_->cell(1, 0), QStringLiteral("2025年1月"));
        QCOMPARE(StockReportMode, QStringLiteral("2"));
        QCOMPARE(grid_->cell(49, 2), QStringLiteral("2.01"));

        // Index 18 of the rights is the query right. With it off, the 2026 pick is refused, naming
        // the logged-in 管理员, and the grid keeps 2025's table.
        CurrentUserRights = QString(18, '1') + "0" + QString(14, '1');
        MessageScript script;
        const int year2026 = years_->findText("2026");
        years_->setCurrentIndex(year2026);
        emit years_->activated(year2026);
        QCOMPARE(script.texts(),
                 QStringList{QStringLiteral("用户〖管理员〗目前没有总账查询的权限，如果要使用本功能请与管理员联系！")});
        QCOMPARE(grid_->cell(1, 0), QStringLiteral("2025年1月"));
    }

    // Print and export refuse the grid a grouping click has emptied. (The period ledger's list
    // in the grid is tested with the general ledger's buttons.)
    void outputsRefuseAnEmptiedGrid_data() {
        QTest::addColumn<bool>("print");
        QTest::addColumn<QString>("message");
        QTest::newRow("print") << true << QStringLiteral("目前还没有可打印的总账查询报表内容！");
        QTest::newRow("export") << false << QStringLiteral("目前没有可导出的试剂总账信息,请查询后再执行本操作!");
    }
    // Clicking a grouping without querying empties the grid to one cell and sets the panel's
    // grouping. chooseFile records any call, which shows the export stops before asking for a
    // file.
    void outputsRefuseAnEmptiedGrid() {
        QFETCH(bool, print);
        QFETCH(QString, message);
        Child<QPushButton>(*page_, "按钮_确定查询2")->click();
        Child<QRadioButton>(*page_, "单选框_按部门汇总")->click();
        QCOMPARE(grid_->rows(), 1);
        QCOMPARE(grid_->cols(), 1);
        QCOMPARE(page_->findChild<YearlyLedgerPanel*>()->grouping(), YearlyGrouping::ByDepartment);
        bool chosen = false;
        WorkbookExportService().chooseFile = [&chosen](const QString&) {
            chosen = true;
            return QString();
        };
        MessageScript script;
        Child<QPushButton>(*page_, print ? "按钮_打印总账查询报表" : "按钮_导出总账查询报表")->click();
        QCOMPARE(script.texts(), QStringList{message});
        QVERIFY(!PrintDataSourcePrinter().previewDialog());
        QVERIFY(!chosen);
    }

    // The sheet puts two title rows above the grid's 50, so grid row r lands on sheet row r + 3:
    // March's block, grid rows 9 to 12, becomes sheet rows 12 to 15. Its 14.00 is 2 @ 5 out plus 1
    // @ 4 written off.
    void printShowsTheDetailSheetWithItsMonthBlocks() {
        Child<QRadioButton>(*page_, "单选框_按月份及部门明细汇总")->click();
        Child<QPushButton>(*page_, "按钮_确定查询2")->click();
        Child<QPushButton>(*page_, "按钮_打印总账查询报表")->click();
        ReportPreview* preview = PrintDataSourcePrinter().previewDialog();
        QVERIFY(preview && preview->isVisible());
        const ReportGrid& sheet = PrintDataSource();
        QCOMPARE(sheet.columnCount(), 6);
        QCOMPARE(sheet.rowCount(), 2 + 50);
        QCOMPARE(sheet.text(1, 1), QStringLiteral("市人民医院试剂总账明细报表"));
        QCOMPARE(sheet.text(2, 1), QStringLiteral("打印时间：") + DateText(QDate::currentDate()) +
                                       QStringLiteral("    查询条件：按月份及部门明细汇总"));
        QCOMPARE(sheet.text(3, 6), QStringLiteral("月份合计"));
        QCOMPARE(sheet.text(12, 6), QStringLiteral("14.00"));  // March, its block from row 12
        const ReportGrid::Range march{12, 6, 15, 6};
        QVERIFY(sheet.mergeAt(14, 6) && *sheet.mergeAt(14, 6) == march);
        QVERIFY(sheet.mergeAt(15, 1) && sheet.mergeAt(15, 1)->top == 12);
        const int last = sheet.rowCount();
        QCOMPARE(sheet.text(last, 1), QStringLiteral("合计金额:"));
        QCOMPARE(sheet.text(last, 5), QStringLiteral("28.29"));
        QVERIFY(sheet.mergeAt(last, 6) && sheet.mergeAt(last, 6)->left == 5);
        QCOMPARE(sheet.rowHeight(last), 60.0);
        QCOMPARE(sheet.fontSize(4, 2), 22.0);
        QCOMPARE(sheet.headRowCount(), 3);
        QCOMPARE(sheet.printRecord().word(PrintWord::Orientation), 2);
    }

    // Built straight from a header and a totals row, as a table without departments gives: two
    // title rows plus those two make 4, and the empty prefix leaves the title bare.
    void summarySheetOfTheDepartmentsWithoutDepartments() {
        const QList<QStringList> rows = {{"序号", "认领部门", "出库金额", "报损金额", "合计金额"},
                                         {"", "部门合计:", "0.00", "0.00", "0.00"}};
        ReportGrid sheet;
        BuildYearlyLedgerPrintSheet(sheet, rows, YearlyGrouping::ByDepartment, "", QDate(2026, 5, 7));
        QCOMPARE(sheet.rowCount(), 4);
        QCOMPARE(sheet.text(1, 1), QStringLiteral("试剂总账报表"));
        QCOMPARE(sheet.text(4, 1), QStringLiteral("合计金额:"));
        QCOMPARE(sheet.rowHeight(3), 40.0);
        QCOMPARE(sheet.columnWidth(2), 150.0);
        QVERIFY(sheet.mergeAt(4, 2) && sheet.mergeAt(4, 2)->left == 1);
        QCOMPARE(sheet.edges(4, 5) & ReportLine::Bottom, ReportLine::Bottom);
    }

    // The dialog is offered the bare report name, and the chosen "yearly.xls" is saved and opened
    // as "yearly.xlsx". The merged title in row 1 sits above the grid's 50 rows, so January's
    // month total lands in F3 and the totals in E51.
    void exportWritesTheGroupingsColumnsUnderItsTitle() {
        Child<QRadioButton>(*page_, "单选框_按月份及部门明细汇总")->click();
        Child<QPushButton>(*page_, "按钮_确定查询2")->click();
        QString offered, opened;
        WorkbookExportService().chooseFile = [&](const QString& name) {
            offered = name;
            return program_->path("yearly.xls");
        };
        WorkbookExportService().openFile = [&opened](const QString& path, const OpenFailed&) { opened = path; };
        MessageScript script;
        Child<QPushButton>(*page_, "按钮_导出总账查询报表")->click();
        QCOMPARE(offered, QStringLiteral("试剂总账查询报表"));
        QCOMPARE(script.texts(), QStringList{WorkbookSavedText(
                                     QStringLiteral("试剂总账查询报表〖2026〗 时间:按月份及部门明细汇总导出成功!"),
                                     program_->path("yearly.xlsx"))});
        QCOMPARE(opened, program_->path("yearly.xlsx"));
        const XlsxContents book = ReadXlsx(opened);
        QVERIFY(book.read);
        QCOMPARE(book.merges, QStringList{QStringLiteral("A1:F1")});
        QCOMPARE(book.cells.value("A1"), QStringLiteral("试剂总账查询报表〖2026〗 查询条件:按月份及部门明细汇总"));
        QCOMPARE(book.cells.value("F2"), QStringLiteral("月份合计"));
        QCOMPARE(book.cells.value("F3"), QStringLiteral("14.16"));
        QCOMPARE(book.cells.value("E51"), QStringLiteral("28.29"));
        QCOMPARE(book.lastRow, 51);
        QVERIFY(book.allText);
    }

private:
    std::unique_ptr<TempProgram> program_;
    std::unique_ptr<FakeFrame> frame_;
    std::unique_ptr<ReportQueryPage> page_;
    // grid_ and years_ point into page_ and are valid only between init and cleanup.
    DataGrid* grid_ = nullptr;
    QComboBox* years_ = nullptr;
};

QTEST_MAIN(YearlySummaryPageTest)
#include "yearly_summary_page_test.moc"
