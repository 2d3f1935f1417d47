/*
 * Tests the general ledger sub-page of the report query page on the fixture's data, hosted in a
 * FakeFrame. Tests set the period and group through RunQuery and click query, print and export
 * buttons. They then check the grid, the globals LastQueryKind, ReportSubPage and StockReportMode,
 * the print data source's sheet, and what the workbook export service was asked. The period ledger
 * (按钮_确定查询1, 14 columns) and the yearly summary (按钮_确定查询2, 5 columns) share one grid, and several
 * tests check that each output acts only on its own list.
 */
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

#include "app/globals.h"
#include "general_ledger_fixture.h"
#include "platform/data_grid.h"
#include "platform/date_box.h"
#include "platform/ini_file.h"
#include "platform/item_combo_box.h"
#include "platform/message_box.h"
#include "reports/general_ledger_page.h"
#include "reports/report_query_page.h"
#include "stockout/slip_sheets.h"
#include "support/controls.h"
#include "support/fake_frame.h"
#include "support/grid_drag.h"
#include "support/page_host.h"
#include "support/temp_program.h"
#include "support/xlsx_contents.h"
#include "ui/print_layout.h"
#include "ui/report_preview.h"
#include "ui/report_printer.h"
#include "ui/workbook_export.h"
#include "ui/workbook_writer.h"
#include "ui/window_parts.h"

using namespace reports_test;

class GeneralLedgerPageTest : public QObject {
    Q_OBJECT
private slots:
    // The database handle used to fill the fixture is dropped at the end of its statement; the
    // frame opens the file again by path, so the fill must come first.
    void init() {
        program_ = std::make_unique<TempProgram>();
        FillGeneralLedgerFixture(*program_->open());
        LogInAdministrator();
        ReportTitlePrefix = QStringLiteral("市医院");
        frame_ = std::make_unique<FakeFrame>(program_->databasePath());
        page_ = std::make_unique<ReportQueryPage>(*frame_);
        page_->ShowGeneralLedgerSubPage();
        grid_ = Child<DataGrid>(*page_, "高级表格_总账查询");
        groups_ = Child<ItemComboBox>(*page_, "组合框_总账查询");
    }
    void cleanup() {
        // Deletes any preview a print left open, so the next test's previewDialog checks start
        // from none.
        if (ReportPreview* preview = PrintDataSourcePrinter().previewDialog()) delete preview;
        // Resets the export service so chooseFile and openFile lambdas capturing this test's
        // locals do not outlive it.
        WorkbookExportService() = {};
        page_.reset();
        frame_.reset();
        program_.reset();
    }

    // Showing the sub-page records the query kind and sub-page number, sets the period from the
    // first of this month to today, and lists "all groups" plus the one fixture group.
    void showingSetsTheViewUp() {
        QCOMPARE(LastQueryKind, 5);
        QCOMPARE(ReportSubPage, 3);
        QCOMPARE(page_->views()->currentWidget(), page_->generalLedger());
        const QDate today = QDate::currentDate();
        QCOMPARE(Child<DateBox>(*page_, "日期框_起始时间_总账")->date(), QDate(today.year(), today.month(), 1));
        QCOMPARE(Child<DateBox>(*page_, "日期框_终止时间_总账")->date(), today);
        QCOMPARE(groups_->count(), 2);
        QCOMPARE(groups_->itemText(0), QStringLiteral("全部组别试剂"));
        auto* years = Child<QComboBox>(*page_, "组合框_查询年度");
        QCOMPARE(years->count(), 3);
        QCOMPARE(years->currentText(), QStringLiteral("2026"));
        QCOMPARE(Child<OneLineLabel>(*page_, "标签_查询总账信息")->wholeText(),
                 QStringLiteral("  请选择查询条件后单击“查询数据”！"));
        QVERIFY(groups_->toolTip().isEmpty());

        // With help reminders turned on in the ini file, showing again resets the group to the
        // first item and gives the print button its tooltip.
        program_->writeIni("[设置]\r\n帮助提醒=打开\r\n");
        groups_->setCurrentIndex(1);
        page_->ShowGeneralLedgerSubPage();
        QCOMPARE(groups_->currentIndex(), 0);
        QCOMPARE(Child<QPushButton>(*page_, "按钮_打印查询报表1")->toolTip(),
                 QStringLiteral("将右侧表格中的试剂总账信息打印输出。"));
    }

    // A period box refusing a date that does not exist stops the query its click on 查询数据
    // started: no period the box put back in its place is run.
    void anImpossiblePeriodDateRunsNoQuery() {
        // The page must be shown and active for typed keys to reach the date box.
        QVERIFY(ShowActive(*page_, 1164, 640));
        auto* end = Child<DateBox>(*page_, "日期框_终止时间_总账");
        const QDate shown = end->date();
        MessageScript script;
        TypeDateThenClick(end, "2026-13-40", Child<QPushButton>(*page_, "按钮_确定查询1"));
        // Waits until the refusal appears instead of comparing once right after the click.
        QTRY_COMPARE(script.texts(), QStringList{DateRefusal("结束时间")});
        QCOMPARE(end->date(), shown);
        QCOMPARE(Child<OneLineLabel>(*page_, "标签_查询总账信息")->wholeText(),
                 QStringLiteral("  请选择查询条件后单击“查询数据”！"));
    }

    // Start and end are given the wrong way round, and the label shows the period in order; only
    // 甲, 乙 and 丙 moved in it, so 丁 adds no row and the grid has a header plus three rows.
    void queryFillsTheGridWithNumbersBesideTheTexts() {
        StockReportMode.clear();
        RunQuery(QDate(2026, 1, 10), QDate(2025, 12, 1), 0);
        QCOMPARE(StockReportMode, QStringLiteral("1"));
        QCOMPARE(grid_->rows(), 4);
        QCOMPARE(grid_->cols(), 14);
        QCOMPARE(grid_->cell(0, 13), QStringLiteral("库存金额"));
        QCOMPARE(grid_->cell(1, 1), QStringLiteral("甲试剂"));
        QCOMPARE(grid_->cell(1, 3), QStringLiteral("华康"));
        // 甲's inflow in the period is 2 × 1234.5 + 1 × 0.125 = 2469.125, shown to two places;
        // cellNumber keeps the value beside the text.
        QCOMPARE(grid_->cell(1, 10), QStringLiteral("2469.13"));
        QCOMPARE(grid_->cellNumber(1, 10).value_or(-1), 2469.13);
        QCOMPARE(grid_->cellNumber(1, 8).value_or(-1), 1.5);
        // 丙's stock is 3 × 0.125 = 0.375, stored rounded as 0.38.
        QCOMPARE(grid_->cellNumber(3, 13).value_or(-1), 0.38);
        QCOMPARE(grid_->cellAlignment(2, 4) & Qt::AlignHCenter, Qt::AlignHCenter);
        QCOMPARE(Child<OneLineLabel>(*page_, "标签_查询总账信息")->wholeText(),
                 QStringLiteral("  2025年12月1日至2026年1月10日试剂出入库及库存情况表〖全部组别试剂〗"));
    }

    // Runs a 生化 query first, so the grid holds only 甲; the refused query still sets the mode back
    // to "1" but leaves that grid as it was.
    void refusedQueryStillSetsTheModeAndLeavesTheGrid() {
        RunQuery(QDate(2025, 12, 1), QDate(2026, 1, 10), 1);
        StockReportMode = QStringLiteral("2");
        // 33 rights with only index 18 cleared, the one the ledger query checks.
        CurrentUserRights = QString(18, '1') + "0" + QString(14, '1');
        MessageScript script;
        Child<QPushButton>(*page_, "按钮_确定查询1")->click();
        QCOMPARE(script.texts(),
                 QStringList{QStringLiteral("用户〖管理员〗目前没有总账查询的权限，如果要使用本功能请与管理员联系！")});
        QCOMPARE(StockReportMode, QStringLiteral("1"));
        QCOMPARE(grid_->rows(), 2);
        QCOMPARE(grid_->cell(1, 1), QStringLiteral("甲试剂"));
    }

    // Changing the boxes after the query must not change the sheet, which names the period and
    // group on display.
    void printShowsTheLedgerAsQueriedWithItsTotals() {
        RunQuery(QDate(2025, 12, 1), QDate(2026, 1, 10), 0);
        // The boxes changed since: the sheet still names the period on display.
        Child<DateBox>(*page_, "日期框_起始时间_总账")->setDate(QDate(2020, 1, 1));
        groups_->setCurrentIndex(1);
        Child<QPushButton>(*page_, "按钮_打印查询报表1")->click();
        ReportPreview* preview = PrintDataSourcePrinter().previewDialog();
        QVERIFY(preview && preview->isVisible());
        const ReportGrid& sheet = PrintDataSource();
        QCOMPARE(sheet.columnCount(), 14);
        // Two title rows, the four grid rows and one totals row.
        QCOMPARE(sheet.rowCount(), 2 + 4 + 1);
        QCOMPARE(sheet.text(1, 1), QStringLiteral("市医院试剂总账报表"));
        QVERIFY(
            sheet.text(2, 1).endsWith(QStringLiteral("查询条件：〖全部组别试剂〗 时间:2025年12月1日－2026年1月10日")));
        QCOMPARE(sheet.text(3, 2), QStringLiteral("试剂名称"));
        QCOMPARE(sheet.text(6, 2), QStringLiteral("丙试剂"));
        QCOMPARE(sheet.text(7, 1), QStringLiteral("查  询  合  计："));
        QCOMPARE(sheet.text(7, 6), QStringLiteral("6"));  // quantities as plain numbers
        QCOMPARE(sheet.text(7, 9), QStringLiteral("4.5"));
        QCOMPARE(sheet.text(7, 10), QString());
        QCOMPARE(sheet.text(7, 11), QStringLiteral("￥2469.51"));
        QCOMPARE(sheet.text(7, 14), QStringLiteral("￥1234.94"));
        QVERIFY(sheet.mergeAt(7, 5) && sheet.mergeAt(7, 5)->left == 1);
        QCOMPARE(sheet.rowHeight(7), 60.0);
        QVERIFY(sheet.bold(7, 11));
        QCOMPARE(sheet.fontSize(4, 2), 25.0);
        QCOMPARE(sheet.headRowCount(), 3);
        QCOMPARE(sheet.printRecord().word(PrintWord::Orientation), 1);
    }

    // Before any query, print and export each show one message, offer no save and open no preview.
    void printAndExportRefuseWhatTheyCannotWrite_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("message");
        QTest::newRow("print before a query") << "按钮_打印查询报表1"
                                              << "目前还没有可打印的总账查询报表内容！";
        QTest::newRow("export before a query") << "按钮_导出总账查询表"
                                               << "目前没有可导出的试剂总账信息,请查询后再执行本操作!";
    }
    void printAndExportRefuseWhatTheyCannotWrite() {
        QFETCH(QString, button);
        QFETCH(QString, message);
        const Click click = ClickWithSavesCancelled(button);
        QCOMPARE(click.messages, QStringList{message});
        QVERIFY(!click.saveOffered);
        QVERIFY(!PrintDataSourcePrinter().previewDialog());
    }

    // The period ledger and the yearly summaries share the grid. Each one's print and export
    // buttons make their sheet or workbook of their own list only, and leave the other's list
    // alone: no sheet, no workbook, and no message that would call the list on screen empty.
    void outputsLeaveTheOtherSummarysListAlone_data() {
        QTest::addColumn<bool>("periodList");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("sheetColumns");  // 0: no sheet
        QTest::addColumn<bool>("workbook");
        QTest::addColumn<QStringList>("messages");
        // A print leaves the other list alone without a word; an export says why it writes nothing.
        const QStringList yearlyShown{"表格中为年度部门试剂总账,不是试剂总账查询信息,请查询试剂总账后再执行本操作!"};
        const QStringList periodShown{
            "表格中为试剂总账查询信息,不是年度部门试剂总账,请查询年度部门试剂总账后再执行本操作!"};
        const struct {
            const char* name;
            const char* button;
            int periodSheet, yearlySheet;
            bool periodWorkbook, yearlyWorkbook;
            QStringList periodMessages, yearlyMessages;
        } buttons[] = {
            {"打印报表", "按钮_打印查询报表1", 14, 0, false, false, {}, {}},
            {"导出Excel", "按钮_导出总账查询表", 0, 0, true, false, {}, yearlyShown},
            {"打印总账报表", "按钮_打印总账查询报表", 0, 5, false, false, {}, {}},
            {"年度导出Excel", "按钮_导出总账查询报表", 0, 0, false, true, periodShown, {}},
        };
        // Each button yields two rows, one per list, each with its own expected sheet width,
        // workbook and messages.
        for (const auto& b : buttons) {
            QTest::addRow("period list, %s", b.name)
                << true << b.button << b.periodSheet << b.periodWorkbook << b.periodMessages;
            QTest::addRow("yearly list, %s", b.name)
                << false << b.button << b.yearlySheet << b.yearlyWorkbook << b.yearlyMessages;
        }
    }
    // The list queried second ends up on screen, so the order of the two clicks depends on
    // periodList.
    void outputsLeaveTheOtherSummarysListAlone() {
        QFETCH(bool, periodList);
        QFETCH(QString, button);
        QFETCH(int, sheetColumns);
        QFETCH(bool, workbook);
        QFETCH(QStringList, messages);
        // Both have shown a list; the later one is on screen.
        if (periodList) Child<QPushButton>(*page_, "按钮_确定查询2")->click();
        RunQuery(QDate(2025, 12, 1), QDate(2026, 1, 10), 0);
        if (!periodList) Child<QPushButton>(*page_, "按钮_确定查询2")->click();
        QCOMPARE(grid_->cols(), periodList ? 14 : 5);
        QVERIFY(grid_->rows() >= 2);
        const Click click = ClickWithSavesCancelled(button);
        QCOMPARE(click.messages, messages);
        QCOMPARE(click.saveOffered, workbook);
        QCOMPARE(PrintDataSourcePrinter().previewDialog() != nullptr, sheetColumns > 0);
        if (sheetColumns > 0) QCOMPARE(PrintDataSource().columnCount(), sheetColumns);
    }

    // A refused query marks its layout without filling the grid: the grid, not the mark,
    // decides which of the two reports may print it.
    void refusedYearlyQueryLeavesTheLedgerPrintable() {
        RunQuery(QDate(2025, 12, 1), QDate(2026, 1, 10), 0);
        CurrentUserRights = QString(18, '1') + "0" + QString(14, '1');
        MessageScript script;
        Child<QPushButton>(*page_, "按钮_确定查询2")->click();
        QCOMPARE(StockReportMode, QStringLiteral("2"));
        QCOMPARE(script.texts().size(), 1);
        Child<QPushButton>(*page_, "按钮_打印总账查询报表")->click();
        QCOMPARE(script.texts().size(), 1);
        QVERIFY(!PrintDataSourcePrinter().previewDialog());
        Child<QPushButton>(*page_, "按钮_打印查询报表1")->click();
        QCOMPARE(script.texts().size(), 1);
        QVERIFY(PrintDataSourcePrinter().previewDialog());
        QCOMPARE(PrintDataSource().columnCount(), 14);
    }

    // Only the period layout's widths are kept, under its own section.
    void userWidthsAreKeptForThePeriodLayoutAlone() {
        QVERIFY(ShowActive(*page_, 1200, 600));
        Child<QPushButton>(*page_, "按钮_确定查询2")->click();
        CurrentUserRights = QString(18, '1') + "0" + QString(14, '1');
        MessageScript script;
        Child<QPushButton>(*page_, "按钮_确定查询1")->click();  // refused: the yearly table stays
        QCOMPARE(StockReportMode, QStringLiteral("1"));
        DragColumnBorder(*grid_, 1, 20);
        QVERIFY(ReadIni(kGeneralLedgerWidthSection, QStringLiteral("列宽")).isEmpty());

        // Logging in again restores the full rights, so the query that follows is allowed.
        LogInAdministrator();
        RunQuery(QDate(2025, 12, 1), QDate(2026, 1, 10), 0);
        DragColumnBorder(*grid_, 1, 20);
        QCOMPARE(ReadIni(kGeneralLedgerWidthSection, QStringLiteral("列宽")),
                 QStringLiteral("41,93,75,103,67,60,60,60,60,45,69,74,70,70"));
    }

    // The offered file name drops the title prefix and the condition, and the chosen "ledger" is
    // saved with .xlsx added; the title is merged over A1:N1, the headers fill row 2, and 甲 alone
    // is in row 3.
    void exportWritesTheGridUnderTheFullTitle() {
        RunQuery(QDate(2025, 12, 1), QDate(2026, 1, 10), 1);
        QString offered, opened;
        WorkbookExportService().chooseFile = [&](const QString& name) {
            offered = name;
            return program_->path("ledger");
        };
        WorkbookExportService().openFile = [&opened](const QString& path, const OpenFailed&) { opened = path; };
        MessageScript script;
        Child<QPushButton>(*page_, "按钮_导出总账查询表")->click();
        const QString title = QStringLiteral("试剂总账报表〖生化〗 时间:2025年12月1日－2026年1月10日");
        QCOMPARE(offered, QStringLiteral("试剂总账报表"));
        QCOMPARE(script.last().text,
                 WorkbookSavedText(title + QStringLiteral("导出成功!"), program_->path("ledger.xlsx")));
        QCOMPARE(opened, program_->path("ledger.xlsx"));
        const XlsxContents book = ReadXlsx(opened);
        QVERIFY(book.read);
        QCOMPARE(book.sheetName, CleanSheetName(title));
        QCOMPARE(book.cells.value("A1"), title);
        QCOMPARE(book.merges, QStringList{QStringLiteral("A1:N1")});
        QCOMPARE(book.cells.value("N2"), QStringLiteral("库存金额"));
        QCOMPARE(book.cells.value("B3"), QStringLiteral("甲试剂"));
        QCOMPARE(book.cells.value("K3"), QStringLiteral("2469.13"));
        QCOMPARE(book.lastRow, 3);
        QVERIFY(book.allText);
    }

private:
    // What a click on the button showed, the save dialog cancelled.
    struct Click {
        QStringList messages;
        bool saveOffered = false;
    };
    // Installs a chooseFile that records the offer and returns an empty name to cancel, and
    // replaces it after the click so the lambda holding the local click does not outlive it.
    Click ClickWithSavesCancelled(const QString& button) {
        Click click;
        WorkbookExportService().chooseFile = [&click](const QString&) {
            click.saveOffered = true;
            return QString();
        };
        MessageScript script;
        // Child takes a char pointer, hence the UTF-8 conversion.
        Child<QPushButton>(*page_, button.toUtf8().constData())->click();
        WorkbookExportService().chooseFile = [](const QString&) { return QString(); };
        click.messages = script.texts();
        return click;
    }

    // Sets both dates through setDateQuietly, then the group index, and clicks the period query.
    void RunQuery(const QDate& start, const QDate& end, int group) {
        Child<DateBox>(*page_, "日期框_起始时间_总账")->setDateQuietly(start);
        Child<DateBox>(*page_, "日期框_终止时间_总账")->setDateQuietly(end);
        groups_->setCurrentIndex(group);
        Child<QPushButton>(*page_, "按钮_确定查询1")->click();
    }

    std::unique_ptr<TempProgram> program_;
    std::unique_ptr<FakeFrame> frame_;
    std::unique_ptr<ReportQueryPage> page_;
    // grid_ and groups_ point into page_ and are valid only until cleanup resets it.
    DataGrid* grid_ = nullptr;
    ItemComboBox* groups_ = nullptr;
};

QTEST_MAIN(GeneralLedgerPageTest)
#include "general_ledger_page_test.moc"
