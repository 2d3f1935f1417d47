/*
 * Drives the movement query sub-page in a shown window over the movement fixture, reading its
 * grid, caption, tree, print data source and exported workbook. The rights, user name and report
 * prefix come from globals set in init before the page is built. Tests flip single rights
 * characters to reach the refusals. A query fills the grid with a header and one line per
 * movement. The lazy tree gives a second list with other columns, and print and export accept only
 * the query's list. Messages are captured by MessageScript, and workbook export goes through
 * replaceable file hooks.
 */
#include "reports/movement_query_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "app/globals.h"
#include "movement_fixture.h"
#include "platform/data_grid.h"
#include "platform/date_box.h"
#include "platform/item_combo_box.h"
#include "platform/lazy_tree.h"
#include "platform/message_box.h"
#include "support/broken_reads.h"
#include "support/controls.h"
#include "support/fake_frame.h"
#include "support/grid_fit.h"
#include "support/temp_program.h"
#include "support/xlsx_contents.h"
#include "stockout/slip_sheets.h"
#include "ui/report_preview.h"
#include "ui/report_printer.h"
#include "ui/workbook_export.h"

using namespace reports_test;

class MovementQueryPageTest : public QObject {
    Q_OBJECT
private slots:
    // Order matters here. The frame needs the temporary program's database path, and the fixture
    // must exist before the page loads its filter combos. The globals must be set before the page
    // is built. 不限时间 is chosen so every dated movement counts.
    void init() {
        program_ = std::make_unique<TempProgram>();
        frame_ = std::make_unique<FakeFrame>(program_->databasePath());
        f_ = FillMovementFixture(frame_->database());
        CurrentUserName = "张三";
        CurrentUserRights = QString(33, '1');
        ReportTitlePrefix = "市一医院";
        page_ = std::make_unique<MovementQuerySubPage>(*frame_);
        page_->resize(1164, 640);
        page_->show();
        page_->FillMovementQueryFilters();
        grid_ = Child<DataGrid>(*page_, "高级表格_出入库查询");
        caption_ = Child<QLabel>(*page_, "标签_查询信息");
        Child<QRadioButton>(*page_, "单选框_不限时间")->setChecked(true);
    }
    void cleanup() {
        // Clears any export hooks a test installed and deletes any preview a print left open. It
        // then destroys the page before the frame it was built on, and the frame before the
        // program that holds its database.
        WorkbookExportService() = {};
        if (ReportPreview* preview = PrintDataSourcePrinter().previewDialog()) delete preview;
        page_.reset();
        frame_.reset();
        program_.reset();
    }

    void fillsTheGridAndCaption() {
        QCOMPARE(caption_->text(), "  请选择查询条件后单击“查询数据”！");
        // Before any query, the grid fits inside the page and the caption asks for a query.
        QVERIFY(grid_->geometry().bottom() <= page_->height() - 1);
        Child<QPushButton>(*page_, "按钮_确定查询")->click();
        // Four rows are the header plus three stock-ins; the fixture's fourth stock-in, for
        // reagent 999, which is missing from the catalogue, is not listed. The total 2469.00 +
        // 0.38 + 10.00 = 2479.38 leaves out that reagent's 5.00.
        QCOMPARE(grid_->rows(), 4);
        QCOMPARE(grid_->cols(), 18);
        QCOMPARE(grid_->cell(0, 17), "操作人员");
        QCOMPARE(grid_->cell(1, 7), "1,234.50");
        QCOMPARE(grid_->cell(3, 2), "甲试剂");
        QCOMPARE(caption_->text(), "  〖所有时间〗入库试剂记录共：3条，合计金额：￥2,479.38");
    }

    void kindEmptiesTheGridAndItsQueryIsGuarded_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<int>("rows");
        // position is the 1-based rights character for the kind's query. rows counts the header
        // plus that kind's movements under 不限时间: two stock-outs, or one write-off.
        QTest::newRow("stock-out") << 2 << 14 << "用户〖张三〗目前没有出库查询的权限，如果要使用本功能请与管理员联系！"
                                   << 3;
        QTest::newRow("write-off") << 3 << 15 << "用户〖张三〗目前没有报损查询的权限，如果要使用本功能请与管理员联系！"
                                   << 2;
    }
    void kindEmptiesTheGridAndItsQueryIsGuarded() {
        QFETCH(int, kind);
        QFETCH(int, position);
        QFETCH(QString, refusal);
        QFETCH(int, rows);
        Child<QPushButton>(*page_, "按钮_确定查询")->click();
        page_->SelectKind(static_cast<MovementKind>(kind));
        // Switching kind after a stock-in query leaves only the header row and resets the caption,
        // so lines of one kind never sit under another kind's heading.
        QCOMPARE(grid_->rows(), 1);
        QCOMPARE(caption_->text(), "  请选择查询条件后单击“查询数据”!");

        // With the kind's right off, the next query refuses with that kind's message and leaves
        // the grid empty; restoring the right runs the query normally.
        CurrentUserRights[position - 1] = '0';
        MessageScript script;
        Child<QPushButton>(*page_, "按钮_确定查询")->click();
        QCOMPARE(script.last().text, refusal);
        QCOMPARE(script.last().flags, 64);
        QCOMPARE(grid_->rows(), 1);

        CurrentUserRights[position - 1] = '1';
        Child<QPushButton>(*page_, "按钮_确定查询")->click();
        QCOMPARE(grid_->rows(), rows);
    }

    // A period box refusing a date that does not exist stops the query its click on 查询数据
    // started: no period the box put back in its place is run.
    void anImpossiblePeriodDateRunsNoQuery() {
        // The page is made the active window first so the typed date reaches the date box.
        page_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(page_.get()));
        Child<QRadioButton>(*page_, "单选框_自定义时间")->setChecked(true);
        auto* start = Child<DateBox>(*page_, "日期框_起始时间");
        const QDate shown = start->date();
        MessageScript script;
        // 30 February does not exist. The box refuses it and keeps the date it showed, and the
        // click runs no query, so caption and grid stay as they were.
        TypeDateThenClick(start, "2025-02-30", Child<QPushButton>(*page_, "按钮_确定查询"));
        QTRY_COMPARE(script.texts(), QStringList{DateRefusal("起始时间")});
        QCOMPARE(start->date(), shown);
        QCOMPARE(caption_->text(), "  请选择查询条件后单击“查询数据”！");
        QCOMPARE(grid_->rows(), 1);
    }

    // A query that cannot be read whole shows no line and no total, says why, and leaves
    // nothing to print.
    void aQueryThatStopsEarlyShowsNothingButWhy() {
        Child<QPushButton>(*page_, "按钮_确定查询")->click();
        QCOMPARE(grid_->rows(), 4);
        // Reads of the 康泰 supplier row now fail, so the stock-in supplied by 康泰 cannot be
        // completed. The whole query then fails rather than showing the other lines.
        BreakReadsOf(frame_->database(), "供应商", "供应商ID = " + QString::number(f_.supplierB));
        MessageScript script;
        Child<QPushButton>(*page_, "按钮_确定查询")->click();
        QCOMPARE(script.shown().size(), 1);
        QVERIFY(script.last().text.startsWith("数据读取失败，请重新查询！\n原因："));
        // One error message with flags 16. The earlier result is cleared too, so a later print
        // finds nothing.
        QCOMPARE(script.last().flags, 16);
        QCOMPARE(grid_->rows(), 1);
        QCOMPARE(caption_->text(), "  请选择查询条件后单击“查询数据”！");
        script.clear();
        Child<QPushButton>(*page_, "按钮_打印查询报表")->click();
        QCOMPARE(script.texts(), QStringList{"目前还没有可打印的试剂查询报表信息！"});
    }

    // The quick tree shows a kind's movements only to a user with the query right of that
    // kind: loading it, expanding a year or a month and choosing a node are refused with the
    // query's own message and show nothing; the root alone lists nothing and asks nothing.
    void treeNeedsTheQueryRightOfItsKind_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("stock-in") << 1 << 13 << "用户〖张三〗目前没有入库查询的权限，如果要使用本功能请与管理员联系！";
        QTest::newRow("stock-out") << 2 << 14 << "用户〖张三〗目前没有出库查询的权限，如果要使用本功能请与管理员联系！";
        QTest::newRow("write-off") << 3 << 15 << "用户〖张三〗目前没有报损查询的权限，如果要使用本功能请与管理员联系！";
    }
    void treeNeedsTheQueryRightOfItsKind() {
        QFETCH(int, kind);
        QFETCH(int, position);
        QFETCH(QString, refusal);
        const auto movementKind = static_cast<MovementKind>(kind);
        auto* tree = Child<LazyTree>(*page_, "树型框_出入库查询");
        page_->SelectKind(movementKind);
        // With the right off, setting up the tree adds no root and shows exactly one refusal.
        CurrentUserRights[position - 1] = '0';
        MessageScript script;
        page_->SetupQueryTree(movementKind);
        QCOMPARE(tree->topLevelItemCount(), 0);
        QCOMPARE(script.texts(), QStringList{refusal});
        QCOMPARE(script.last().flags, 64);

        CurrentUserRights[position - 1] = '1';
        script.clear();
        page_->SetupQueryTree(movementKind);
        QTreeWidgetItem* root = tree->topLevelItem(0);
        QTreeWidgetItem* year = root->child(0);
        year->setExpanded(true);
        QTreeWidgetItem* month = year->child(0);
        // A month under an expanded year stays lazy until it is expanded itself, and nothing is
        // asked while the right holds.
        QVERIFY(month && LazyTree::isLazy(month));
        QVERIFY(script.shown().isEmpty());

        // The right taken away while the tree is open: a month lists no values, a year no months.
        CurrentUserRights[position - 1] = '0';
        month->setExpanded(true);
        QCOMPARE(month->childCount(), 0);
        QCOMPARE(script.texts(), QStringList{refusal});
        script.clear();
        // Collapsing and expanding the year again reloads it; the reload is refused and leaves the
        // year without months.
        year->setExpanded(false);
        year->setExpanded(true);
        QCOMPARE(year->childCount(), 0);
        QCOMPARE(script.texts(), QStringList{refusal});
        script.clear();
        // Choosing the year is refused, and the grid keeps the query's empty 18-column list rather
        // than the tree's list. Choosing the root asks nothing.
        tree->setCurrentItem(year);
        QCOMPARE(script.texts(), QStringList{refusal});
        QCOMPARE(grid_->rows(), 1);
        QCOMPARE(grid_->cols(), 18);  // still the query's empty list
        QCOMPARE(caption_->text(), "  请选择查询条件后单击“查询数据”!");
        script.clear();
        tree->setCurrentItem(root);
        QVERIFY(script.shown().isEmpty());

        // With the right back, reloading the year lists its months and choosing it fills the grid.
        CurrentUserRights[position - 1] = '1';
        year->setExpanded(false);
        year->setExpanded(true);
        QVERIFY(year->childCount() > 0);
        tree->setCurrentItem(year);
        QVERIFY(script.shown().isEmpty());
        QVERIFY(grid_->rows() > 1);
    }

    // Every kind's list at its default widths shows long figures whole: dates with two-digit
    // months and days, document, invoice and batch numbers, five-figure prices and their amounts.
    void listsShowTheirFiguresWhole_data() {
        QTest::addColumn<int>("kind");
        QTest::newRow("stock-in") << int(MovementKind::StockIn);
        QTest::newRow("stock-out") << int(MovementKind::StockOut);
        QTest::newRow("write-off") << int(MovementKind::WriteOff);
    }
    void listsShowTheirFiguresWhole() {
        QFETCH(int, kind);
        // Adds one movement of the kind under test, whose flag is the kind number as text. It has
        // long document, invoice and batch numbers, a five-figure price and a fractional quantity.
        frame_->database().execute(
            "INSERT INTO 试剂变动 (变动标志, 单号, 发票号, 登记日期, 试剂ID, 批号, 有效期, 数量, 单价, 供应商ID, "
            "厂家ID, 操作者ID, 认领部门, 认领人, 报损原因, 存放地点) VALUES (?, '[入]20261228-001', 'NO:37374988', "
            "'2026-12-28', ?, 'B2026122801', '2028-12-28', 999.5, 14208.48, ?, ?, ?, '检验科', '张三', '试剂过期', "
            "'冰箱A')",
            {QString::number(kind), f_.jia, f_.supplierA, f_.makerA, f_.user});
        page_->SelectKind(static_cast<MovementKind>(kind));
        Child<QPushButton>(*page_, "按钮_确定查询")->click();
        QVERIFY(grid_->rows() > 2);
        // The empty result from CutFigures is this test's claim that no cell of any line is cut at
        // the default widths.
        QCOMPARE(CutFigures(*grid_), QStringList());
    }

    void filtersAndPinyinSearchNarrowTheQuery() {
        auto* supplier = Child<ItemComboBox>(*page_, "组合框_试剂供应商");
        // Three entries: a blank one for no supplier filter, then the two suppliers, with 康泰 at
        // index 1.
        QCOMPARE(supplier->count(), 3);
        QCOMPARE(supplier->itemText(0), "");
        supplier->setCurrentIndex(1);  // 康泰
        Child<QPushButton>(*page_, "按钮_确定查询")->click();
        QCOMPARE(grid_->rows(), 2);
        // 康泰 supplied only 乙's stock-in of 3 x 0.125 = 0.375, which is shown and totalled as 0.38.
        QCOMPARE(caption_->text(), "  〖所有时间〗由康泰提供的入库试剂记录共：1条，合计金额：￥0.38");

        auto* reagent = Child<ItemComboBox>(*page_, "组合框_试剂名称");
        QCOMPARE(reagent->count(), 4);
        auto* pinyin = Child<QLineEdit>(*page_, "编辑框_试剂查询名称检索拼音");
        // The pinyin text narrows the reagent combo by code. 乙试剂 is stopped, so it appears only
        // once 选择框_出入库检索 is checked.
        pinyin->setText("SJ");
        QCOMPARE(reagent->count(), 2);  // the stopped 乙试剂 only with 检索停用
        Child<QCheckBox>(*page_, "选择框_出入库检索")->setChecked(true);
        pinyin->setText("YSJ");
        QCOMPARE(reagent->count(), 2);
        QCOMPARE(reagent->itemText(1), "乙试剂");
    }

    void treeBrowsesYearsMonthsAndValues() {
        // Setting up the stock-in tree records kind 1 in LastQueryKind. Its root organises by
        // document number and holds one node per year, 2025 and 2026.
        page_->SetupQueryTree(MovementKind::StockIn);
        QCOMPARE(LastQueryKind, 1);
        auto* tree = Child<LazyTree>(*page_, "树型框_出入库查询");
        QTreeWidgetItem* root = tree->topLevelItem(0);
        QCOMPARE(root->text(0), "按入库单号组织查询");
        QCOMPARE(root->childCount(), 2);
        QTreeWidgetItem* year = root->child(0);
        QCOMPARE(year->text(0), "2025年");
        year->setExpanded(true);
        QCOMPARE(year->childCount(), 1);
        QTreeWidgetItem* december = year->child(0);
        QCOMPARE(december->text(0), "12月");
        december->setExpanded(true);
        QCOMPARE(december->childCount(), 1);
        // Every fixture movement has document number D1, so December 2025 holds a single value.
        QCOMPARE(december->child(0)->text(0), "D1");

        // Choosing a month lists its stock-ins in the tree's 20 columns: 2 x 1234.5 and 3 x 0.125
        // give 2469.00 + 0.38 = 2469.38. Prices here have no thousands separator, unlike the query
        // list.
        tree->setCurrentItem(december);
        QCOMPARE(grid_->cols(), 20);
        QCOMPARE(grid_->rows(), 3);
        QCOMPARE(grid_->cell(1, 8), "1234.50");
        QCOMPARE(caption_->text(), "2025年12月共有2条试剂入库信息,金额总计：￥2,469.38");
        // Choosing the root clears the list back to its header.
        tree->setCurrentItem(root);
        QCOMPARE(grid_->rows(), 1);
        QCOMPARE(caption_->text(), " 请选择入库查询条件");

        auto* grouping = Child<QComboBox>(*page_, "组合框_出入库查询组织方式");
        // Index 3 regroups the tree by storage place once the tree is reloaded.
        grouping->setCurrentIndex(3);
        page_->LoadMovementQueryTree();
        QCOMPARE(tree->topLevelItem(0)->text(0), "按存放地点组织查询");

        // Setting up another kind resets the grouping to its first entry and relabels it. The
        // write-off list has 17 columns, and the only write-off, 1 x 2 in 2024, gives ￥2.00.
        page_->SetupQueryTree(MovementKind::WriteOff);
        QCOMPARE(grouping->currentIndex(), 0);
        QCOMPARE(grouping->count(), 4);
        QCOMPARE(Child<QLabel>(*page_, "标签_查询方式")->text(), "报损查询组织方式:");
        tree->setCurrentItem(tree->topLevelItem(0)->child(0));
        QCOMPARE(grid_->cols(), 17);
        QCOMPARE(caption_->text(), "2024年共有1条试剂报损信息,金额总计：￥2.00");
    }

    void printsTheQueryItFilledWithTheFootedTotal() {
        Child<QPushButton>(*page_, "按钮_确定查询")->click();
        // The radios and combos move on; the sheet stays with the query on display.
        Child<QRadioButton>(*page_, "单选框_今年")->setChecked(true);
        Child<ItemComboBox>(*page_, "组合框_试剂供应商")->setCurrentIndex(1);
        Child<QPushButton>(*page_, "按钮_打印查询报表")->click();
        QVERIFY(PrintDataSourcePrinter().previewDialog());
        const ReportGrid& sheet = PrintDataSource();
        // The rows are two heading rows, the column header, three lines and a footing row.
        QCOMPARE(sheet.rowCount(), 2 + 1 + 3 + 1);
        QCOMPARE(sheet.text(1, 1), "市一医院试剂入库查询报表〖不限时间〗");
        QVERIFY(sheet.text(2, 1).endsWith("查询条件:〖供应商〗不限 〖组别〗不限 〖试剂名称〗不限 〖生产厂家〗不限"));
        QCOMPARE(sheet.text(4, 10), "1,234.50");
        // 3 x 0.125 shows as 0.38: the total foots the amounts as shown, as the caption does.
        QCOMPARE(sheet.text(7, 3), "人民币：贰仟肆佰柒拾玖元叁角捌分");
        QCOMPARE(sheet.text(7, 10), "￥2,479.38");
        // The grid stores the amount rounded as shown, so 0.375 reads back as 0.38.
        QCOMPARE(grid_->cellNumber(2, kMovementAmountColumn), std::optional<double>(0.38));
    }

    void exportsTheQueryWithTitleAndGrid() {
        QString offered, opened;
        // The chooser hook records the name offered and returns a path without an extension; the
        // saved file gets .xlsx.
        WorkbookExportService().chooseFile = [&](const QString& name) {
            offered = name;
            return program_->path("查询");
        };
        WorkbookExportService().openFile = [&](const QString& path, const OpenFailed&) { opened = path; };
        // The query title offered as the file name carries no period, while the sheet name and A1
        // add it.
        Child<ItemComboBox>(*page_, "组合框_试剂供应商")->setCurrentIndex(1);  // 康泰: one line
        Child<QPushButton>(*page_, "按钮_确定查询")->click();
        MessageScript script;
        Child<QPushButton>(*page_, "按钮_导出入出库查询信息")->click();
        QCOMPARE(offered, "市一医院试剂入库查询报表");
        QCOMPARE(script.texts(),
                 QStringList{WorkbookSavedText("市一医院试剂入库查询报表〖不限时间〗试剂查询报表导出成功!",
                                               program_->path("查询.xlsx"))});
        QCOMPARE(opened, program_->path("查询.xlsx"));
        const XlsxContents x = ReadXlsx(opened);
        QCOMPARE(x.sheetName, "市一医院试剂入库查询报表〖不限时间〗");
        // A1:R1 spans the grid's 18 columns. Row 2 is the header and row 3 the single 康泰 line, so
        // the last row is 3.
        QCOMPARE(x.merges, QStringList{"A1:R1"});
        QCOMPARE(x.cells.value("A1"), "市一医院试剂入库查询报表—查询时段〖不限时间〗");
        QCOMPARE(x.cells.value("R2"), "操作人员");
        QCOMPARE(x.cells.value("N3"), "康泰");
        QCOMPARE(x.lastRow, 3);
        QVERIFY(x.allText);
    }

    void printAndExportRefuse_data() {
        QTest::addColumn<bool>("print");
        QTest::addColumn<QString>("fill");  // "query", "tree", "tree root" or "" (the title row alone)
        QTest::addColumn<bool>("right");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("flags");
        QTest::newRow("print, no right") << true << "query" << false
                                         << "用户〖张三〗目前没有打印查询报表的权限，如果要使用本功能请与管理员联系！"
                                         << 64;
        QTest::newRow("export, no right")
            << false << "query" << false << "用户〖张三〗目前没有导出查询报表的权限，如果要使用本功能请与管理员联系！"
            << 64;
        QTest::newRow("print, empty") << true << "" << true << "目前还没有可打印的试剂查询报表信息！" << 48;
        QTest::newRow("export, empty") << false << "" << true << "目前还没有可导出的试剂查询报表信息！" << 48;
        // The tree's list has other columns than the report: the refusal says where to print it.
        const QString treeList = QStringLiteral(
            "快捷查询的列表与查询报表的栏目不同，不能直接%1。请在〖高级查询〗中"
            "选择查询时间和条件，单击“查询数据”后再%2。");
        QTest::newRow("print, tree list") << true << "tree" << true << treeList.arg("打印", "打印报表") << 64;
        QTest::newRow("export, tree list") << false << "tree" << true << treeList.arg("导出", "导出Excel") << 64;
        QTest::newRow("print, tree root")
            << true << "tree root" << true << "目前还没有可打印的试剂查询报表信息！" << 48;
        QTest::newRow("export, tree root")
            << false << "tree root" << true << "目前还没有可导出的试剂查询报表信息！" << 48;
    }
    void printAndExportRefuse() {
        QFETCH(bool, print);
        QFETCH(QString, fill);
        QFETCH(bool, right);
        QFETCH(QString, message);
        QFETCH(int, flags);
        Child<QPushButton>(*page_, "按钮_确定查询")->click();
        // An empty fill switches kind after the query, leaving only the header row.
        if (fill.isEmpty()) page_->SelectKind(MovementKind::StockOut);
        if (fill.startsWith("tree")) {
            page_->SetupQueryTree(MovementKind::StockIn);
            auto* tree = Child<LazyTree>(*page_, "树型框_出入库查询");
            // Expanding the first year and choosing its first month, December 2025, lists two
            // stock-ins under the header.
            tree->topLevelItem(0)->child(0)->setExpanded(true);
            tree->setCurrentItem(tree->topLevelItem(0)->child(0)->child(0));
            QCOMPARE(grid_->rows(), 3);
            if (fill == "tree root") {
                tree->setCurrentItem(tree->topLevelItem(0));
                QCOMPARE(grid_->rows(), 1);
            }
        }
        // The 26th rights character gates both printing and exporting the query report.
        if (!right) CurrentUserRights[25] = '0';
        bool chosen = false;
        // The chooser only records that it was reached. Every case here is refused first, so it
        // must not be called and no preview may open.
        WorkbookExportService().chooseFile = [&](const QString&) {
            chosen = true;
            return QString();
        };
        MessageScript script;
        Child<QPushButton>(*page_, print ? "按钮_打印查询报表" : "按钮_导出入出库查询信息")->click();
        QCOMPARE(script.texts(), QStringList{message});
        QCOMPARE(script.last().flags, flags);
        QVERIFY(!chosen);
        QVERIFY(!PrintDataSourcePrinter().previewDialog());
    }

private:
    std::unique_ptr<TempProgram> program_;
    std::unique_ptr<FakeFrame> frame_;
    std::unique_ptr<MovementQuerySubPage> page_;
    MovementFixture f_;
    // Looked up again in each init, because every test builds a new page.
    DataGrid* grid_ = nullptr;
    QLabel* caption_ = nullptr;
};

QTEST_MAIN(MovementQueryPageTest)
#include "movement_query_page_test.moc"
