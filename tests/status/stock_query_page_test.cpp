/*
 * Exercises the stock query page inside a tab widget, as a user would. Choosing a list in the tree
 * fills the grid and the caption and tints the batches by expiry. The detailed tree expands
 * lazily, column widths are saved per list, and the list on display can be printed or exported.
 * init builds a FakeFrame over a TempProgram filled with the stock fixture at the real date, sets
 * the user, rights, reminder days and report title globals, and shows the page. cleanup resets the
 * export hooks and removes the preview before the widgets and the database go. MessageScript
 * captures the message boxes so each test can read their text and flags.
 */
#include "status/stock_query_page.h"

#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include "app/globals.h"
#include "platform/data_grid.h"
#include "platform/lazy_tree.h"
#include "platform/message_box.h"
#include "stock_fixture.h"
#include "support/broken_reads.h"
#include "support/controls.h"
#include "support/fake_frame.h"
#include "support/grid_fit.h"
#include "support/temp_program.h"
#include "support/xlsx_contents.h"
#include "ui/report_preview.h"
#include "ui/report_printer.h"
#include "ui/workbook_export.h"

using namespace status_test;

namespace {

// Reads a cell's text colour by grid row. Grid row 0 is the header, so model row row - 1 holds the
// data. The role may hold a QColor or a QBrush, and an unset role gives an invalid QColor.
QColor TextColour(DataGrid* grid, int row, int col) {
    const QVariant v = grid->model()->index(row - 1, col).data(Qt::ForegroundRole);
    if (v.typeId() == QMetaType::QColor) return v.value<QColor>();
    return v.isValid() ? v.value<QBrush>().color() : QColor();
}

// Returns the first item anywhere in the tree whose text matches exactly, or null when none does.
QTreeWidgetItem* ItemNamed(LazyTree* tree, const QString& text) {
    const QList<QTreeWidgetItem*> found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

}  // namespace

class StockQueryPageTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        program_ = std::make_unique<TempProgram>();
        frame_ = std::make_unique<FakeFrame>(program_->databasePath());
        // The fixture is dated from the real day, so the expected expiry lists and tints hold at
        // the fixture's offsets from today.
        FillStockFixture(frame_->database(), QDate::currentDate());
        CurrentUserName = "张三";
        CurrentUserRights = QString(33, '1');
        ExpiryReminderDays = 30;
        ReportTitlePrefix = "市一医院";
        // A placeholder tab comes first so the test can check that showing the page makes its tab
        // current.
        views_ = std::make_unique<QTabWidget>();
        views_->addTab(new QWidget, "出入库查询");
        page_ = new StockQuerySubPage(*frame_, views_.get());
        views_->addTab(page_, "库存查询");
        views_->resize(1164, 640);
        views_->show();
        page_->ShowStockQuerySubPage();
        grid_ = Child<DataGrid>(*page_, "高级表格_库存查询");
        tree_ = Child<LazyTree>(*page_, "树型框_库存查询");
    }
    void cleanup() {
        // Resets the export hooks a test may have replaced, and deletes any preview dialog still
        // left open.
        WorkbookExportService() = {};
        if (ReportPreview* preview = page_->reportPrinter().previewDialog()) delete preview;
        // The page lives in views_ and uses the frame's database, which was opened on program_'s
        // path, so each is destroyed before what it depends on.
        views_.reset();
        frame_.reset();
        program_.reset();
    }

    void fillsItsArea() {
        QCOMPARE(views_->currentWidget(), page_);
        QCOMPARE(LastQueryKind, 4);
        QCOMPARE(ReportSubPage, 2);
        QCOMPARE(grid_->geometry().right(), page_->width() - 1);
        QCOMPARE(grid_->geometry().bottom(), page_->height() - 1);
        auto* print = Child<QPushButton>(*page_, "超级按钮_打印库存报表");
        QVERIFY(print->mapTo(page_, QPoint(0, print->height())).y() <= page_->height());
        QCOMPARE(Child<QLabel>(*page_, "标签_查询库存信息")->text(), "  请选择查询条件后单击“查询数据”！");
        // The first top-level item holds the six common lists.
        QCOMPARE(tree_->topLevelItem(0)->childCount(), 6);
        QCOMPARE(grid_->cell(0, 13), "供应商");  // the batch layout waits for the first list
    }

    void commonLists_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("cols");
        QTest::addColumn<QString>("captionStart");
        QTest::newRow("all") << "全部库存试剂" << 6 << 14 << "  〖全部库存〗试剂共有6条";
        QTest::newRow("zero") << "零库存试剂" << 1 << 8 << "  〖零库存试剂〗共有1条";
        QTest::newRow("near") << "将要过期试剂" << 1 << 14 << "  〖将要过期〗的试剂共有1条";
        QTest::newRow("expired") << "已经过期试剂" << 1 << 14 << "  〖已经过期〗的试剂共有1条";
        QTest::newRow("below") << "超下限试剂" << 2 << 8 << "  〖低于库存下限的试剂〗共有2条";
        QTest::newRow("above") << "超上限试剂" << 1 << 8 << "  〖高于库存上限的试剂〗共有1条";
    }
    void commonLists() {
        QFETCH(QString, item);
        QFETCH(int, rows);
        QFETCH(int, cols);
        QFETCH(QString, captionStart);
        tree_->setCurrentItem(ItemNamed(tree_, item));
        // rows() counts the header row, hence the minus one.
        QCOMPARE(grid_->rows() - 1, rows);
        QCOMPARE(grid_->cols(), cols);
        QVERIFY(Child<QLabel>(*page_, "标签_查询库存信息")->text().startsWith(captionStart));
        // The report mode follows the layout: 14 columns means the batch mode.
        QCOMPARE(StockReportMode, cols == 14 ? kBatchListMode : kReagentListMode);
    }

    // A list that cannot be read whole replaces the one shown with no row and no caption
    // figure, and says why.
    void aListThatCannotBeReadShowsNoRowButWhy() {
        tree_->setCurrentItem(ItemNamed(tree_, "全部库存试剂"));
        QCOMPARE(grid_->rows() - 1, 6);
        // Breaks one batch's row after the full list is shown, so the next list must replace the
        // six rows instead of keeping them.
        BreakReadsOf(frame_->database(), "库存表", "入库ID = 41");
        MessageScript script;
        tree_->setCurrentItem(ItemNamed(tree_, "将要过期试剂"));
        QCOMPARE(script.shown().size(), 1);
        QVERIFY(script.last().text.startsWith("数据读取失败，请重新查询！\n原因："));
        QCOMPARE(script.last().flags, 16);
        // Exactly one message is shown, and the grid is left with only its header row.
        QCOMPARE(grid_->rows(), 1);
        QVERIFY(!Child<QLabel>(*page_, "标签_查询库存信息")->text().contains("共有"));
    }

    void allStockTintedByExpiry() {
        tree_->setCurrentItem(ItemNamed(tree_, "全部库存试剂"));
        const QColor none;
        // Rows follow stock id. Batch 11, expired yesterday, is red. Batches 12, 22 and 41, at 29,
        // 30 and 59 days, are blue. Batches 21, due today, and 31, at 60 days, keep no colour. The
        // first column stays uncoloured throughout.
        const QColor tints[] = {QColor(255, 0, 0), QColor(0, 0, 255), none, QColor(0, 0, 255), none, QColor(0, 0, 255)};
        for (int row = 1; row <= 6; ++row) {
            QCOMPARE(TextColour(grid_, row, 13), tints[row - 1]);
            QCOMPARE(TextColour(grid_, row, 0), none);
        }
    }

    void detailedTreeReadsAtEachExpansion() {
        // Index 1 switches to the detailed tree, whose categories hold a loading placeholder until
        // they are expanded.
        Child<QTabWidget>(*page_, "高级选择夹_库存查询")->setCurrentIndex(1);
        QTreeWidgetItem* places = ItemNamed(tree_, "按存放地点查询");
        QVERIFY(places);
        QCOMPARE(places->child(0)->text(0), "正在加载数据......");
        // After expanding, collapsing and expanding again, the category holds the fixture's two
        // places and nothing more.
        places->setExpanded(true);
        places->setExpanded(false);
        places->setExpanded(true);
        QCOMPARE(places->childCount(), 2);
        tree_->setCurrentItem(places);
        QCOMPARE(grid_->rows(), 1);  // a category lists nothing
        tree_->setCurrentItem(places->child(1));
        QCOMPARE(grid_->rows() - 1, 1);
        // The condition names both the category and the chosen child.
        QCOMPARE(page_->stockQueryCondition(), "〖存放地点〗冰箱B");
        QCOMPARE(grid_->cell(1, 1), "丙试剂");
    }

    void refusedListKeepsTheOneOnDisplay() {
        tree_->setCurrentItem(ItemNamed(tree_, "零库存试剂"));
        // The rights lose the character at index 15 after the zero-stock list is shown; the
        // refused list leaves that list's 8 columns and the reagent mode in place.
        CurrentUserRights[15] = '0';
        MessageScript script;
        tree_->setCurrentItem(ItemNamed(tree_, "全部库存试剂"));
        QCOMPARE(script.last().text, "用户〖张三〗目前没有使用本功能的权限，如果要使用本功能请与管理员联系！");
        QCOMPARE(grid_->cols(), 8);
        QCOMPARE(StockReportMode, kReagentListMode);
    }

    void showingAgainKeepsTheModeOfTheList() {
        tree_->setCurrentItem(ItemNamed(tree_, "超上限试剂"));
        StockReportMode = "1";  // the general ledger used it meanwhile
        // Showing the page again restores the mode of the list it holds and keeps that list's
        // rows.
        page_->ShowStockQuerySubPage();
        QCOMPARE(StockReportMode, kReagentListMode);
        QCOMPARE(grid_->rows() - 1, 1);
    }

    // The lists at their default widths show a large batch's figures whole: an expiry date with
    // a two-digit month and day, a five-figure price and its amount, the approval number.
    void listsShowTheirFiguresWhole_data() {
        QTest::addColumn<QString>("list");
        QTest::newRow("batches") << "全部库存试剂";
        QTest::newRow("reagents above their limit") << "超上限试剂";
    }
    void listsShowTheirFiguresWhole() {
        QFETCH(QString, list);
        // 丁 gets a batch with large figures: quantity 999.5, price 14208.48, and an expiry with a
        // two-digit month and day. Its 999.5 passes 丁's upper limit of 9, so 丁 also appears in the
        // above-upper list.
        const qint64 ding =
            frame_->database().scalar("SELECT 试剂ID FROM 试剂信息表 WHERE 试剂名称 = '丁试剂'").toLongLong();
        AddBatch(frame_->database(), 2026122801, ding, QDate(2099, 12, 28), 999.5, 14208.48, 0);
        tree_->setCurrentItem(ItemNamed(tree_, list));
        QVERIFY(grid_->rows() > 1);
        // An empty result means no figure in the grid is cut.
        QCOMPARE(CutFigures(*grid_), QStringList());
    }

    void widthsSavedUnderTheListOnDisplay() {
        tree_->setCurrentItem(ItemNamed(tree_, "零库存试剂"));
        // A width change by the user is saved under a section named for the list on display, here
        // the zero-stock list.
        grid_->setColumnWidthPx(1, 150);
        emit grid_->columnWidthsChangedByUser();
        const QString ini = QString::fromUtf8(program_->readIni());
        QVERIFY(ini.contains("[库存查询列表零库存]"));
        // The approval numbers widened the last column beyond its default 42.
        QVERIFY(ini.contains("39,150,89,70,91,95,72," + QString::number(grid_->columnWidthPx(7))));
        QVERIFY(!ini.contains("[库存查询列表]"));
    }

    void reportRefusals_data() {
        QTest::addColumn<bool>("print");
        QTest::addColumn<bool>("right");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("flags");
        // With no list shown, both reports are refused as empty. The no-right rows first show a
        // list and then clear the character at index 25.
        QTest::newRow("print, empty") << true << true << "目前还没有可打印的试剂库存报表信息！" << 48;
        QTest::newRow("export, empty") << false << true << "表格中没有可导出的库存查询数据!" << 64;
        QTest::newRow("print, no right") << true << false
                                         << "用户〖张三〗目前没有打印库存报表的权限，如果要使用本功能请与管理员联系！"
                                         << 64;
        QTest::newRow("export, no right")
            << false << false << "用户〖张三〗目前没有导出查询报表的权限，如果要使用本功能请与管理员联系！" << 64;
    }
    void reportRefusals() {
        QFETCH(bool, print);
        QFETCH(bool, right);
        QFETCH(QString, message);
        QFETCH(int, flags);
        if (!right) {
            tree_->setCurrentItem(ItemNamed(tree_, "全部库存试剂"));
            CurrentUserRights[25] = '0';
        }
        // A refused report must never reach the file chooser.
        bool chosen = false;
        WorkbookExportService().chooseFile = [&](const QString&) {
            chosen = true;
            return QString();
        };
        MessageScript script;
        if (print)
            page_->OnPrintStockReportClicked();
        else
            page_->OnExportStockReportClicked();
        QCOMPARE(script.last().text, message);
        QCOMPARE(script.last().flags, flags);
        QVERIFY(!chosen);
        QVERIFY(!page_->reportPrinter().previewDialog());
    }

    void printsTheBatchListWithItsTotal() {
        tree_->setCurrentItem(ItemNamed(tree_, "全部库存试剂"));
        page_->OnPrintStockReportClicked();
        QVERIFY(page_->reportPrinter().previewDialog());
        const ReportGrid& sheet = page_->reportSheet();
        QCOMPARE(sheet.columnCount(), 13);
        // The sheet has two leading rows, the header, six batches and then the total row. It has
        // 13 columns, one fewer than the grid, because the approval number is not printed.
        QCOMPARE(sheet.rowCount(), 2 + 7 + 1);
        QCOMPARE(sheet.text(1, 1), "市一医院试剂库存报表");
        QCOMPARE(sheet.text(3, 13), "金额");
        // The total of 1834.52 appears in the total row both in words and in figures.
        QCOMPARE(sheet.text(10, 3), "人民币：壹仟捌佰叁拾肆元伍角贰分");
        QCOMPARE(sheet.text(10, 11), "￥1834.52");
        QTemporaryDir dir;
        const QString pdf = dir.filePath("stock.pdf");
        QVERIFY(page_->reportPrinter().printToPdf(pdf));
        QProcess text;
        // pdftotext must be on the path; waitForFinished returns false if the process cannot
        // start.
        text.start("pdftotext", {"-layout", pdf, "-"});
        QVERIFY(text.waitForFinished());
        // The PDF's font maps some ideographs to their radical forms; NFKC brings them back.
        const QString out = QString::fromUtf8(text.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
        auto has = [&out](const QString& s) { return out.contains(s.normalized(QString::NormalizationForm_KC)); };
        QVERIFY(has("市一医院试剂库存报表"));
        QVERIFY(has("查询条件：全部库存试剂"));
        QVERIFY(has("壹仟捌佰叁拾肆元"));
        QVERIFY(has("￥1834.52"));
        QVERIFY(!has("国械注准"));  // the approval number is not printed
    }

    void printedTotalFootsTheAmountColumn() {
        // Shown as 3 x 0.33 but amounting to 1.00: the total sums the amounts the grid shows.
        frame_->database().execute("UPDATE 库存表 SET 数量 = 3, 单价 = 0.333 WHERE 入库ID = 11");
        tree_->setCurrentItem(ItemNamed(tree_, "已经过期试剂"));
        QCOMPARE(grid_->cell(1, 8), "0.33");
        QCOMPARE(grid_->cell(1, 10), "1.00");
        QCOMPARE(grid_->cellNumber(1, 10).value_or(0), 0.999);
        QVERIFY(Child<QLabel>(*page_, "标签_查询库存信息")->text().endsWith("￥1.00"));
        page_->OnPrintStockReportClicked();
        const ReportGrid& sheet = page_->reportSheet();
        QCOMPARE(sheet.text(4, 13), "1.00");
        QCOMPARE(sheet.text(5, 11), "￥1");  // 0.99 when read as 3 x 0.33
        QCOMPARE(sheet.text(5, 3), "人民币：壹元整");
    }

    void printsTheReagentListWithoutTotal() {
        tree_->setCurrentItem(ItemNamed(tree_, "超下限试剂"));
        page_->OnPrintStockReportClicked();
        const ReportGrid& sheet = page_->reportSheet();
        QCOMPARE(sheet.columnCount(), 8);
        // 2 + 3 rows: the same two leading rows as the batch sheet, then the header and the two
        // reagents below their lower limit, with no total row.
        QCOMPARE(sheet.rowCount(), 2 + 3);
        QCOMPARE(sheet.text(3, 8), "报警下限值");
    }

    void exportsTheWorkbookAndShowsIt() {
        tree_->setCurrentItem(ItemNamed(tree_, "全部库存试剂"));
        QTemporaryDir dir;
        QString offered;
        // The chooser is offered a name without an extension and returns a path without one; the
        // saved file gains .xlsx.
        WorkbookExportService().chooseFile = [&](const QString& name) {
            offered = name;
            return dir.filePath("库存试剂报表");
        };
        QString shown;
        // Records the path the export would open, instead of opening it.
        WorkbookExportService().openFile = [&](const QString& path, const OpenFailed&) { shown = path; };
        MessageScript script;
        page_->OnExportStockReportClicked();
        QCOMPARE(script.last().text,
                 WorkbookSavedText("库存试剂查询报表〖全部库存试剂〗导出成功!", dir.filePath("库存试剂报表.xlsx")));
        QCOMPARE(offered, "库存试剂报表");
        QCOMPARE(shown, dir.filePath("库存试剂报表.xlsx"));
        const XlsxContents x = ReadXlsx(shown);
        QCOMPARE(x.sheetName, "库存试剂报表〖全部库存试剂〗");
        // The title is merged across all 14 columns, A to N. Row 2 holds the headers, and row 8 is
        // the sixth batch, whose approval number sits in column M.
        QCOMPARE(x.merges, QStringList{"A1:N1"});
        QCOMPARE(x.cells.value("A1"), "库存试剂查询报表〖全部库存试剂〗");
        QCOMPARE(x.cells.value("N2"), "供应商");
        QCOMPARE(x.cells.value("M8"), "国械注准20203400001");
        QCOMPARE(x.lastRow, 8);
        QVERIFY(x.allText);
    }

    void reportsAWorkbookItCannotWrite() {
        tree_->setCurrentItem(ItemNamed(tree_, "零库存试剂"));
        QTemporaryDir dir;
        // A path inside a folder that does not exist cannot be written, so the message starts with
        // that path and the file is never opened.
        WorkbookExportService().chooseFile = [&](const QString&) { return dir.filePath("no such folder/a.xlsx"); };
        bool shown = false;
        WorkbookExportService().openFile = [&](const QString&, const OpenFailed&) { shown = true; };
        MessageScript script;
        page_->OnExportStockReportClicked();
        QVERIFY(script.last().text.startsWith("文件〖" + dir.filePath("no such folder/a.xlsx") + "〗不能写入"));
        QCOMPARE(script.last().flags, 48);
        QVERIFY(!shown);
    }

private:
    // Created fresh in init and released in cleanup; page_, grid_ and tree_ point into views_ and
    // are not owned here.
    std::unique_ptr<TempProgram> program_;
    std::unique_ptr<FakeFrame> frame_;
    std::unique_ptr<QTabWidget> views_;
    StockQuerySubPage* page_ = nullptr;
    DataGrid* grid_ = nullptr;
    LazyTree* tree_ = nullptr;
};

QTEST_MAIN(StockQueryPageTest)
#include "stock_query_page_test.moc"
