/*
 * Drives the reagent ledger sub-page of the report query page through its widgets, against a
 * temporary program whose database holds the ledger fixture, with the administrator logged in.
 * init builds a fresh program, frame and page for every test and finds the tree, grid and period
 * combo by object name. cleanup clears the export hooks, deletes any print preview and tears the
 * objects down in reverse order. Tests select tree items, change periods, set CurrentUserRights or
 * click buttons, then check grid cells and merges, labels, messages captured by MessageScript, the
 * exported workbook and the print data source.
 */
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeWidget>
#include <QtTest>

#include "app/globals.h"
#include "ledger_fixture.h"
#include "platform/data_grid.h"
#include "platform/message_box.h"
#include "reports/reagent_ledger.h"
#include "reports/reagent_ledger_view.h"
#include "reports/report_query_page.h"
#include "support/controls.h"
#include "support/fake_frame.h"
#include "support/page_host.h"
#include "support/temp_program.h"
#include "support/tree_pictures.h"
#include "support/xlsx_contents.h"
#include "stockout/slip_sheets.h"
#include "ui/report_preview.h"
#include "ui/report_printer.h"
#include "ui/workbook_export.h"

using namespace reports_test;

class ReagentLedgerViewTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        // A new temporary program per test, so rows a test adds, such as the reagents 辛 and 壬, do
        // not reach the next test.
        program_ = std::make_unique<TempProgram>();
        // The fixture is written before the frame and page are built on the database path, so the
        // first showing of the sub-page already lists its reagents.
        FillLedgerFixture(*program_->open());
        LogInAdministrator();
        frame_ = std::make_unique<FakeFrame>(program_->databasePath());
        page_ = std::make_unique<ReportQueryPage>(*frame_);
        page_->ShowReagentLedgerSubPage();
        // These widget pointers are owned by the page and stay valid only until page_ is reset in
        // cleanup.
        tree_ = Child<QTreeWidget>(*page_, "树型框_试剂台账");
        grid_ = Child<DataGrid>(*page_, "高级表格_试剂台账");
        periods_ = Child<QComboBox>(*page_, "组合框_台账周期");
    }
    void cleanup() {
        // Drops the chooseFile and openFile hooks the export tests install, so they do not carry
        // into later tests.
        WorkbookExportService() = {};
        // Printing leaves a preview dialog behind; deleting it here lets printRefusals expect no
        // preview.
        if (ReportPreview* preview = PrintDataSourcePrinter().previewDialog()) delete preview;
        // Reverse order of construction: the page was built on the frame, and the frame on the
        // program's database path.
        page_.reset();
        frame_.reset();
        program_.reset();
    }

    void showingListsReagentsWithMovementsAndSelectsNone() {
        // Showing the sub-page alone has already run a query of kind 6, set sub-page 4 and put the
        // period combo on index 1, this year's ledger.
        QCOMPARE(LastQueryKind, 6);
        QCOMPARE(ReportSubPage, 4);
        QCOMPARE(periods_->currentIndex(), 1);
        QTreeWidgetItem* heading = tree_->topLevelItem(0);
        QCOMPARE(heading->text(0), QStringLiteral("所有试剂试剂名称"));
        QCOMPARE(heading->childCount(), 2);
        // The heading's second child is the disabled reagent, listed with a suffix after its name.
        QCOMPARE(heading->child(1)->text(0), QStringLiteral("乙(已停用)"));
        QVERIFY(tree_->selectedItems().isEmpty());
    }

    // The heading and every reagent show the tree's two pictures, closed and open.
    void treeItemsShowTheirPictures() {
        QTreeWidgetItem* heading = tree_->topLevelItem(0);
        QVERIFY(ShowsTwoNodePictures(heading));
        for (int i = 0; i < heading->childCount(); ++i) QVERIFY(ShowsTwoNodePictures(heading->child(i)));
    }

    // Another reagent or another period opens at the ledger's first row and first column,
    // wherever the one before was scrolled to.
    void aNewLedgerOpensAtItsFirstRowAndColumn_data() {
        QTest::addColumn<bool>("otherReagent");
        QTest::newRow("another reagent") << true;
        QTest::newRow("another period") << false;
    }
    // Each case leaves 辛 with 80 movements scrolled to its far corner, then loads a different
    // ledger and expects it at its top-left.
    void aNewLedgerOpensAtItsFirstRowAndColumn() {
        QFETCH(bool, otherReagent);
        {
            // The database handle is scoped so it is closed before the page reads the new rows.
            const std::unique_ptr<Database> db = program_->open();
            const QDate newYear(QDate::currentDate().year(), 1, 1);
            for (const char* name : {"辛", "壬"}) {
                const qint64 reagent = AddReagent(*db, QString::fromUtf8(name), "1", "临检组", 1);
                for (int i = 0; i < 80; ++i) AddLedgerMovement(*db, "1", newYear, reagent, 1, 2);
            }
        }
        // Showing the sub-page again refills the tree so 辛 and 壬 appear in it.
        page_->ShowReagentLedgerSubPage();
        // Narrower than the ledger's nineteen columns: the grid scrolls sideways too.
        page_->resize(900, 600);
        page_->show();
        QVERIFY(QTest::qWaitForWindowExposed(page_.get()));
        const auto reagent = [this](const char* name) {
            return tree_->findItems(QString::fromUtf8(name), Qt::MatchExactly | Qt::MatchRecursive).value(0);
        };
        tree_->setCurrentItem(reagent("辛"));
        QScrollBar* rows = grid_->verticalScrollBar();
        QScrollBar* columns = grid_->horizontalScrollBar();
        // Scroll ranges only appear once the grid has been laid out, so the test waits until both
        // bars can scroll.
        QTRY_VERIFY(rows->maximum() > 0 && columns->maximum() > 0);
        rows->setValue(rows->maximum());
        columns->setValue(columns->maximum());
        if (otherReagent) {
            tree_->setCurrentItem(reagent("壬"));
        } else {
            periods_->setCurrentIndex(0);
            // QComboBox emits activated only for a user's choice, not for setCurrentIndex, so the
            // test emits it itself.
            emit periods_->activated(0);
        }
        // 84 = 2 titles + carried row + 80 movements + totals for 壬 on this year's period;
        // switching 辛 to the whole history (index 0) drops the carried row, giving 83.
        QCOMPARE(grid_->rows(), otherReagent ? 84 : 83);  // titles, carried row of the year, movements, totals
        // Waiting for the new ranges keeps the minimum checks from passing on a grid that is not
        // laid out yet.
        QTRY_VERIFY(rows->maximum() > 0 && columns->maximum() > 0);
        QCOMPARE(rows->value(), rows->minimum());
        QCOMPARE(columns->value(), columns->minimum());
    }

    void helpTipsFollowTheSwitch() {
        QVERIFY(tree_->toolTip().isEmpty());
        // With the 帮助提醒 switch written as 打开, showing the sub-page again gives the buttons their
        // help tips.
        program_->writeIni("[设置]\r\n帮助提醒=打开\r\n");
        page_->ShowReagentLedgerSubPage();
        QCOMPARE(Child<QPushButton>(*page_, "按钮_打印台账")->toolTip(),
                 QStringLiteral("将下表中的试剂台账打印输出。"));
    }

    void selectingAReagentLoadsItsLedger() {
        // Index 0 is the whole history, which has no carried row, hence the nine rows counted
        // below.
        periods_->setCurrentIndex(0);
        tree_->topLevelItem(0)->child(0)->setSelected(true);
        QCOMPARE(grid_->rows(), 9);  // titles, sub-headings, six movements, totals
        QCOMPARE(grid_->cell(0, 6), QStringLiteral("入库信息"));
        QCOMPARE(grid_->cell(1, 14), QStringLiteral("报金额"));
        QCOMPARE(grid_->cell(7, 15), QStringLiteral("18"));
        QCOMPARE(grid_->cell(8, 1), QStringLiteral("周 期 数 量 统 计 合 计:"));
        QCOMPARE(grid_->cell(8, 16), QStringLiteral("2.86"));
        QCOMPARE(Child<QLabel>(*page_, "标签_试剂台账")->text(), QStringLiteral("〖甲〗台账"));
        QCOMPARE(Child<QLabel>(*page_, "标签_台账试剂生产厂家")->text(), QStringLiteral("科华"));
        QCOMPARE(Child<QLabel>(*page_, "标签_台账试剂使用状态")->text(), QStringLiteral("使用中"));

        // A period chosen afterwards reloads the same reagent with a carried row.
        periods_->setCurrentIndex(1);
        emit periods_->activated(1);
        // On this year's period the first body row is the carried row, dated 1 January of the
        // current year.
        QCOMPARE(grid_->cell(2, 1), QStringLiteral("承历史数据〖%1年1月1日〗前").arg(QDate::currentDate().year()));
        QCOMPARE(Child<QLabel>(*page_, "标签_试剂台账")->text(), QStringLiteral("〖甲〗台账"));
    }

    // The two title rows with their merged headings, the merged carried-forward and totals
    // texts, and the totals row's colour.
    void ledgerShowsItsMergesAndTotalsColour() {
        periods_->setCurrentIndex(1);
        tree_->topLevelItem(0)->child(0)->setSelected(true);
        QCOMPARE(grid_->titleRows(), 2);
        QVERIFY(grid_->isRowHidden(0));  // the sub-headings stand in the header
        // Columns 0, 5 and 18 each span both title rows.
        for (int c : {0, 5, 18}) QCOMPARE(grid_->mergedCells(1, c), QRect(c, 0, 1, 2));
        // Four groups of three columns start at 6, 9, 12 and 15, each merged across title row 0;
        // each is looked up from its last column, c + 2.
        for (int c : {6, 9, 12, 15}) QCOMPARE(grid_->mergedCells(0, c + 2), QRect(c, 0, 3, 1));
        QVERIFY(grid_->mergedCells(1, 7).isNull());
        // The carried row merges columns 1 to 5 of body row 2.
        QCOMPARE(grid_->mergedCells(2, 3), QRect(1, 2, 5, 1));
        const int totals = grid_->rows() - 1;
        QCOMPARE(grid_->mergedCells(totals, 5), QRect(1, totals, 5, 1));
        QCOMPARE(grid_->columnSpan(totals - 1, 1), 5);
        // Every totals cell from column 1 on takes this colour; column 0 and the movement row
        // above are checked to have none.
        for (int c = 1; c < kLedgerColumns; ++c) QCOMPARE(grid_->cellBackground(totals, c), QColor(255, 168, 255));
        QVERIFY(!grid_->cellBackground(totals, 0).isValid());
        QVERIFY(!grid_->cellBackground(totals - 1, 6).isValid());

        // The whole history has no carried row: its first movement row is no merge.
        periods_->setCurrentIndex(0);
        emit periods_->activated(0);
        QVERIFY(grid_->mergedCells(2, 3).isNull());
        QCOMPARE(grid_->mergedCells(grid_->rows() - 1, 1).width(), 5);
    }

    void refusalsLeaveTheLedgerOnDisplay_data() {
        QTest::addColumn<QString>("rights");
        QTest::addColumn<bool>("heading");
        QTest::addColumn<QString>("message");
        // A rights string of 33 '1' characters; the second case puts a '0' at index 26, which
        // removes the print right.
        QTest::newRow("heading") << QString(33, '1') << true << QStringLiteral("请在下方树形框中选择试剂名称");
        QTest::newRow("no print right") << QString(26, '1') + "0" + QString(6, '1') << false
                                        << QStringLiteral(
                                               "用户〖管理员〗目前没有打印试剂台账报表的权限，如果要使用本功能请与"
                                               "管理员联系！");
    }
    void refusalsLeaveTheLedgerOnDisplay() {
        QFETCH(QString, rights);
        QFETCH(bool, heading);
        QFETCH(QString, message);
        tree_->topLevelItem(0)->child(0)->setSelected(true);
        // The row count of 甲's ledger, which each refusal must leave unchanged.
        const int rows = grid_->rows();
        CurrentUserRights = rights;
        MessageScript script;
        // Clearing first makes the next setSelected a fresh selection of a single item.
        tree_->clearSelection();
        QTreeWidgetItem* top = tree_->topLevelItem(0);
        (heading ? top : top->child(1))->setSelected(true);
        // Selecting the heading asks for a reagent; selecting the disabled reagent without the
        // print right is refused, and in both cases 甲 stays at cell (3, 4).
        QCOMPARE(script.last().text, message);
        QCOMPARE(grid_->rows(), rows);
        QCOMPARE(grid_->cell(3, 4), QStringLiteral("甲"));
    }

    void periodWithoutReagentAsksForOne() {
        MessageScript script;
        // Activating period 2 with no reagent chosen gives the single prompt and leaves the grid
        // at one row.
        emit periods_->activated(2);
        QCOMPARE(script.texts(), QStringList{QStringLiteral("请在下方树形框中选择试剂名称")});
        QCOMPARE(grid_->rows(), 1);
    }

    void groupChoiceRefillsTheTreeOnly() {
        auto* groups = Child<QComboBox>(*page_, "组合框_试剂台账组别");
        const int immunology = groups->findText(QStringLiteral("免疫组"));
        // The group must be found past index 0, the first entry of the combo.
        QVERIFY(immunology > 0);
        groups->setCurrentIndex(immunology);
        emit groups->activated(immunology);
        QTreeWidgetItem* heading = tree_->topLevelItem(0);
        QCOMPARE(heading->text(0), QStringLiteral("免疫组试剂名称"));
        QCOMPARE(heading->childCount(), 1);
        QCOMPARE(heading->child(0)->text(0), QStringLiteral("乙(已停用)"));
    }

    void exportWritesTheLedgerWithoutTheOperator() {
        QString shown;
        // The chooser answers with ledger.xls, yet the message, the opened file and the workbook
        // read use ledger.xlsx.
        WorkbookExportService().chooseFile = [this](const QString&) { return program_->path("ledger.xls"); };
        WorkbookExportService().openFile = [&shown](const QString& path, const OpenFailed&) { shown = path; };
        periods_->setCurrentIndex(0);
        tree_->topLevelItem(0)->child(0)->setSelected(true);
        tree_->clearSelection();  // the workbook still names the reagent on display
        MessageScript script;
        Child<QPushButton>(*page_, "按钮_导出Excel")->click();
        QCOMPARE(script.last().text,
                 WorkbookSavedText(QStringLiteral("〖甲〗试剂台账报表导出成功!"), program_->path("ledger.xlsx")));
        QCOMPARE(shown, program_->path("ledger.xlsx"));
        const XlsxContents book = ReadXlsx(shown);
        QVERIFY(book.read);
        QCOMPARE(book.sheetName, QStringLiteral("〖甲〗试剂台账报表"));
        // The title row merges A1 to R1, and no S2 cell exists: the workbook holds 18 columns, one
        // fewer than the grid.
        QCOMPARE(book.merges, QStringList{QStringLiteral("A1:R1")});
        QCOMPARE(book.cells.value("A1"), QStringLiteral("〖甲〗试剂台账报表"));
        QCOMPARE(book.cells.value("P2"), QStringLiteral("库存信息"));
        QCOMPARE(book.cells.value("R3"), QStringLiteral("金额"));
        QCOMPARE(book.cells.value("O3"), QStringLiteral("报金额"));
        QCOMPARE(book.cells.value("P4"), QStringLiteral("10"));
        QCOMPARE(book.cells.value("B10"), QStringLiteral("周 期 数 量 统 计 合 计:"));
        // 10 rows: the title, two heading rows, six movements and the totals.
        QCOMPARE(book.lastRow, 10);
        QVERIFY(!book.cells.contains("S2"));
        // allText requires every cell read from the workbook to be stored as text.
        QVERIFY(book.allText);
    }

    void exportRefusals_data() {
        QTest::addColumn<QString>("rights");
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<QString>("message");
        QTest::newRow("no export right")
            << QString(25, '1') + "0" + QString(7, '1') << true
            << QStringLiteral("用户〖管理员〗目前没有导出台账的权限，如果要使用本功能请与管理员联系！");
        QTest::newRow("nothing loaded") << QString(33, '1') << false
                                        << QStringLiteral("表格中没有可导出的库存查询数据!");
    }
    void exportRefusals() {
        QFETCH(QString, rights);
        QFETCH(bool, loaded);
        QFETCH(QString, message);
        if (loaded) tree_->topLevelItem(0)->child(0)->setSelected(true);
        CurrentUserRights = rights;
        bool chosen = false;
        WorkbookExportService().chooseFile = [&chosen](const QString&) {
            chosen = true;
            return QString();
        };
        MessageScript script;
        Child<QPushButton>(*page_, "按钮_导出Excel")->click();
        QCOMPARE(script.texts(), QStringList{message});
        // Both refusals come before the file chooser is asked for a path.
        QVERIFY(!chosen);
    }

    void printFollowsTheLedgerOnDisplay() {
        periods_->setCurrentIndex(0);
        tree_->topLevelItem(0)->child(0)->setSelected(true);
        // The combo is back on this year while the grid still shows the whole history; printing
        // follows the grid.
        page_->ShowReagentLedgerSubPage();  // the period combo back on 本年台账, no reagent chosen
        Child<QPushButton>(*page_, "按钮_打印台账")->click();
        QVERIFY(PrintDataSourcePrinter().previewDialog());
        const ReportGrid& sheet = PrintDataSource();
        // 4 head rows, 6 movements and totals, and 1 footer row.
        QCOMPARE(sheet.rowCount(), 4 + 7 + 1);  // head rows, six movements and totals, footer
        QCOMPARE(sheet.text(1, 1), QStringLiteral("〖甲〗台账"));
        QVERIFY(sheet.text(2, 1).contains(QStringLiteral("规格:100T     单位:盒   生产厂家:科华")));
        QCOMPARE(sheet.text(5, 4), QStringLiteral("D-2025-11-10"));
        QVERIFY(!sheet.mergeAt(5, 3));  // the first movement of a whole history stays unmerged
        QCOMPARE(sheet.text(11, 1), QStringLiteral("周 期 数 量 统 计 合 计:"));
        QVERIFY(sheet.text(12, 1).startsWith(QStringLiteral("        打印人员:管理员")));

        // With the combo on this year, selecting again loads a ledger that starts with a carried
        // row.
        tree_->topLevelItem(0)->child(0)->setSelected(true);  // 本年台账: a carried row first
        Child<QPushButton>(*page_, "按钮_打印台账")->click();
        QCOMPARE(sheet.text(5, 2), QStringLiteral("承历史数据〖%1年1月1日〗前").arg(QDate::currentDate().year()));
        // The carried text spans sheet columns 2 to 6 of row 5.
        QVERIFY(sheet.mergeAt(5, 3) && *sheet.mergeAt(5, 3) == (ReportGrid::Range{5, 2, 5, 6}));
    }

    void printRefusals_data() {
        QTest::addColumn<QString>("rights");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("flags");
        QTest::newRow("no print right")
            << QString(26, '1') + "0" + QString(6, '1')
            << QStringLiteral("用户〖管理员〗目前没有打印试剂台账报表的权限，如果要使用本功能请与管理员联系！") << 64;
        QTest::newRow("nothing loaded") << QString(33, '1') << QStringLiteral("目前还没有可打印的试剂台账信息！") << 48;
    }
    void printRefusals() {
        QFETCH(QString, rights);
        QFETCH(QString, message);
        QFETCH(int, flags);
        CurrentUserRights = rights;
        MessageScript script;
        Child<QPushButton>(*page_, "按钮_打印台账")->click();
        QCOMPARE(script.texts(), QStringList{message});
        QCOMPARE(script.last().flags, flags);
        QVERIFY(!PrintDataSourcePrinter().previewDialog());
    }

private:
    // Owns the temporary program; the frame reads its database path and the tests use it to add
    // rows and write the ini.
    std::unique_ptr<TempProgram> program_;
    std::unique_ptr<FakeFrame> frame_;
    std::unique_ptr<ReportQueryPage> page_;
    // Non-owning pointers into the page, set in init.
    QTreeWidget* tree_ = nullptr;
    DataGrid* grid_ = nullptr;
    QComboBox* periods_ = nullptr;
};

QTEST_MAIN(ReagentLedgerViewTest)
#include "reagent_ledger_view_test.moc"
