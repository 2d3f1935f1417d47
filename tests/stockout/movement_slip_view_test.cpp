/*
 * Exercises the document area shared by the stock-out and write-off pages. This covers a grid
 * reloaded from the page's number box, a caption with line count and money total, and a side panel
 * whose tree groups documents by a chosen mode and fills lazily. It also covers column widths
 * stored per kind and workbook export. Each test books lines through AddOut for the reagent made
 * in init, builds a Host that lays the view out on a 1366-wide page, then drives the number box,
 * toggle, tree and mode combo. cleanup resets the export hooks so one test's file choosers do not
 * reach the next.
 */
#include <QtTest>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

#include "app/globals.h"
#include "platform/data_grid.h"
#include "platform/date_box.h"
#include "platform/lazy_tree.h"
#include "platform/message_box.h"
#include "slip_fixture.h"
#include "stockout/movement_slip_view.h"
#include "support/controls.h"
#include "support/fake_frame.h"
#include "support/grid_fit.h"
#include "support/temp_program.h"
#include "support/xlsx_contents.h"
#include "ui/window_parts.h"
#include "ui/workbook_export.h"

using namespace slip_test;

// The document area hosted on a plain page, as the stock-out and write-off pages host it:
// the page's number box reloads the grid on every change.
struct Host {
    // Lays the view out before showing the page, so width and geometry checks see the 1366-wide
    // layout.
    Host(const QString& databaseFile, MovementKind kind) : frame(databaseFile) {
        page.resize(1366, 600);
        number = new QLineEdit(&page);
        date = new DateBox(QDate(2026, 1, 1), &page);
        view = new MovementSlipView(frame, kind, &page, number, date);
        // Counts every panelToggled emission; the panel test relies on a second close emitting
        // nothing.
        QObject::connect(view, &MovementSlipView::panelToggled, view, [this] { ++toggles; });
        view->Layout(200, 1366, 600, 1366);
        page.show();
    }
    // Reads every cell of row r across the grid's current columns, so the list length follows the
    // kind's column count.
    QStringList row(int r) const {
        QStringList cells;
        for (int c = 0; c < view->grid()->cols(); ++c) cells << view->grid()->cell(r, c);
        return cells;
    }

    FakeFrame frame;
    QWidget page;
    QLineEdit* number;
    DateBox* date;
    MovementSlipView* view;
    int toggles = 0;
};

class MovementSlipViewTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TempProgram> program_;
    std::unique_ptr<Database> db_;
    qint64 reagent_ = 0;

    // Every line is booked for the one reagent made in init.
    qint64 Add(OutRow row) {
        row.reagent = reagent_;
        return AddOut(*db_, row);
    }
    // Finds a direct child by its column-0 text; a null item or no match gives nullptr.
    static QTreeWidgetItem* Node(QTreeWidgetItem* item, const QString& text) {
        for (int i = 0; item && i < item->childCount(); ++i)
            if (item->child(i)->text(0) == text) return item->child(i);
        return nullptr;
    }
    // Column-0 texts of the direct children in order; empty for a null item.
    static QStringList Texts(QTreeWidgetItem* item) {
        QStringList texts;
        for (int i = 0; item && i < item->childCount(); ++i) texts << item->child(i)->text(0);
        return texts;
    }

private slots:
    void init() {
        program_ = std::make_unique<TempProgram>();
        db_ = program_->open();
        reagent_ = AddSlipReagent(*db_);
        CurrentUserName = QStringLiteral("张三");
        CurrentUserRights = QString(33, '1');
    }
    // Drops the database before the program that opened it.
    void cleanup() {
        WorkbookExportService() = {};
        db_.reset();
        program_.reset();
    }

    void documentGridOfEachKind_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("gridName");
        QTest::addColumn<QString>("caption");
        // Amounts are 10 × 1.234 = 12.34 and 1 × 1222.5 = 1222.50, totalling 1,234.84 with a
        // thousands separator.
        QTest::newRow("stock-out") << int(MovementKind::StockOut) << "[出]20260507-001"
                                   << "高级表格_出库信息"
                                   << "出库单号〖[出]20260507-001〗共有2条试剂信息,金额总计：￥1,234.84";
        QTest::newRow("write-off") << int(MovementKind::WriteOff) << "[报]20260507-001"
                                   << "高级表格_报损信息"
                                   << "报损单号〖[报]20260507-001〗共有2条试剂信息,金额总计：￥1,234.84";
    }
    void documentGridOfEachKind() {
        QFETCH(int, kind);
        QFETCH(QString, number);
        QFETCH(QString, gridName);
        QFETCH(QString, caption);
        const auto k = MovementKind(kind);
        // Both lines share the document number; the second copies the first with another quantity
        // and price.
        OutRow a = Row(k, number, "2026-05-07");
        a.quantity = 10;
        a.price = 1.234;
        a.reason = "试剂过期";
        a.stockInId = 7;
        const qint64 first = Add(a);
        OutRow b = a;
        b.quantity = 1;
        b.price = 1222.5;
        Add(b);

        Host host(program_->databasePath(), k);
        host.number->setText(number);
        DataGrid* grid = Child<DataGrid>(host.page, gridName.toUtf8().constData());
        // A header row plus the two lines.
        QCOMPARE(grid->rows(), 3);
        // The price shows rounded to 1.23, yet the amount 12.34 comes from the unrounded 1.234 ×
        // 10, not from 1.23 × 10.
        QStringList expected{"1",       "2026年5月7日", "谷丙转氨酶测定试剂盒",
                             "2×50ml",  "B1",           "检验科",
                             "李四",    "10",           "1.23",
                             "盒",      "12.34",        "管理员",
                             "生化试剂"};
        // Write-offs insert the reason before the number. The hidden keys then follow: the line's
        // movement id and its stock-in id 7.
        if (k == MovementKind::WriteOff) expected << "试剂过期";
        expected << number << QString::number(first) << "7";
        QCOMPARE(host.row(1), expected);
        QCOMPARE(host.view->caption()->text(), caption);
        QCOMPARE(grid->cell(0, 1), k == MovementKind::WriteOff ? QString("报损日期") : QString("出库日期"));
        // 变动ID and 入库ID are hidden; prices and amounts stand right.
        QCOMPARE(grid->columnWidthPx(grid->cols() - 1), 0);
        QCOMPARE(grid->columnWidthPx(grid->cols() - 2), 0);
        QVERIFY(grid->columnWidthPx(2) > 0);
        QVERIFY(grid->cellAlignment(2, MovementCol::Amount) & Qt::AlignRight);
        QVERIFY(grid->cellAlignment(1, MovementCol::Price) & Qt::AlignRight);

        // currentMovementId reads the hidden id of the current row.
        grid->setCurrentCellAt(1, 0);
        QCOMPARE(host.view->currentMovementId(), first);
        // Each edit reloads; an unknown number leaves only the header, and with no line current
        // the id is 0.
        host.number->setText(number + "x");  // no such document
        QCOMPARE(grid->rows(), 1);
        QCOMPARE(host.view->currentMovementId(), qint64(0));
    }

    // At their default widths the document grids show long figures whole: a date with a
    // two-digit month and day, a quantity with decimals, a five-figure price and its amount.
    void documentFiguresShowWhole_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("number");
        QTest::newRow("stock-out") << int(MovementKind::StockOut) << "[出]20261228-001";
        QTest::newRow("write-off") << int(MovementKind::WriteOff) << "[报]20261228-001";
    }
    // The one line's amount, 999.5 × 14208.48 = 14,201,375.76, is the widest figure; no cell may
    // be clipped.
    void documentFiguresShowWhole() {
        QFETCH(int, kind);
        QFETCH(QString, number);
        OutRow row = Row(MovementKind(kind), number, "2026-12-28");
        row.quantity = 999.5;
        row.price = 14208.48;
        row.reason = "试剂过期";
        Add(row);
        Host host(program_->databasePath(), MovementKind(kind));
        host.number->setText(number);
        QCOMPARE(host.view->grid()->rows(), 2);
        QCOMPARE(CutFigures(*host.view->grid()), QStringList());
    }

    // The panel starts at zero width with the grid at the left edge. Opening it empties the grid,
    // pushes the grid right by the 220-pixel panel and shows year nodes whose months wait behind a
    // placeholder.
    void panelOpensWithTheTreeAndClosesAgain() {
        Add(Row(MovementKind::StockOut, "[出]20260507-001", "2026-05-07"));
        Host host(program_->databasePath(), MovementKind::StockOut);
        host.number->setText("[出]20260507-001");
        DataGrid* grid = host.view->grid();
        QCOMPARE(grid->rows(), 2);
        auto* panel = Child<QWidget>(host.page, "外形框_出库单号控制");
        QCOMPARE(panel->width(), 0);
        QCOMPARE(grid->geometry().left(), 0);

        QTest::mouseClick(host.view->toggleButton(), Qt::LeftButton);
        QCOMPARE(host.view->toggleButton()->text(), QString("<<"));
        QCOMPARE(host.toggles, 1);
        QCOMPARE(grid->rows(), 1);  // the click empties the grid; the caption stays
        QVERIFY(host.view->caption()->text().startsWith("出库单号〖[出]20260507-001〗"));
        QCOMPARE(panel->width(), 220);
        QCOMPARE(grid->geometry().left(), 220);
        QCOMPARE(grid->geometry().right(), 1365);
        // The tree is two pixels narrower than its 220-pixel panel.
        QCOMPARE(host.view->tree()->width(), 218);
        QTreeWidgetItem* root = host.view->tree()->topLevelItem(0);
        QCOMPARE(root->text(0), QString("按出库单号组织查询"));
        QVERIFY(root->isExpanded());
        QCOMPARE(Texts(root), QStringList{"2026年"});
        // A year node holds only the placeholder until it is expanded.
        QCOMPARE(Texts(root->child(0)), QStringList{LazyTree::kPlaceholder});

        // A booking closes the panel and keeps the grid it loaded.
        host.view->LoadSlip();
        // LoadSlip refilled the grid, and ClosePanel keeps those rows while giving the grid the
        // full 1366 width.
        host.view->ClosePanel();
        QCOMPARE(host.view->toggleButton()->text(), QString(">>"));
        QCOMPARE(panel->width(), 0);
        QCOMPARE(grid->geometry().width(), 1366);
        QCOMPARE(grid->rows(), 2);
        host.view->ClosePanel();  // closed already: nothing changes
        // One toggle from the click and one from the first close; the second close emitted none.
        QCOMPARE(host.toggles, 2);
    }

    // Write-off tree: years, then months, then leaves by the chosen mode, with each month read
    // from the database on every expansion.
    void treeExpandsAndChoosesByMode() {
        OutRow expired = Row(MovementKind::WriteOff, "[报]20260514-001", "2026-05-14");
        expired.quantity = 2;
        expired.price = 3;
        expired.reason = "试剂过期";
        const qint64 doc = Add(expired);
        OutRow broken = Row(MovementKind::WriteOff, "[报]20260520-001", "2026-05-20");
        broken.department = "急诊检验";
        broken.person = "王五";
        broken.reason = "试剂破损";
        Add(broken);
        Add(Row(MovementKind::WriteOff, "[报]20240101-001", "2024-01-01"));
        Host host(program_->databasePath(), MovementKind::WriteOff);
        host.number->setText("[报]20990101-001");
        host.view->TogglePanel();
        LazyTree* tree = host.view->tree();
        QTreeWidgetItem* root = tree->topLevelItem(0);
        // Years from all bookings, ascending.
        QCOMPARE(Texts(root), (QStringList{"2024年", "2026年"}));

        QTreeWidgetItem* year = Node(root, "2026年");
        year->setExpanded(true);
        QCOMPARE(Texts(year), QStringList{"5月"});
        QTreeWidgetItem* month = year->child(0);
        QCOMPARE(Texts(month), QStringList{LazyTree::kPlaceholder});
        month->setExpanded(true);
        QCOMPARE(Texts(month), (QStringList{"[报]20260514-001", "[报]20260520-001"}));
        // Booked after the first expansion, so it shows only because expanding reads again.
        Add(Row(MovementKind::WriteOff, "[报]20260531-001", "2026-05-31"));
        month->setExpanded(false);
        month->setExpanded(true);  // each expansion reads again
        QCOMPARE(Texts(month).size(), 3);

        // A document leaf becomes the page's document and date, and stays the node shown.
        tree->setCurrentItem(month->child(0));
        QCOMPARE(tree->currentItem(), month->child(0));
        QCOMPARE(host.number->text(), QString("[报]20260514-001"));
        QCOMPARE(host.date->date(), QDate(2026, 5, 14));
        QCOMPARE(host.view->grid()->rows(), 2);
        // Column 15 is the write-off grid's hidden movement id.
        QCOMPARE(host.view->grid()->cell(1, 15), QString::number(doc));
        QCOMPARE(host.view->caption()->text(),
                 QString("2026年5月报损单号为〖[报]20260514-001〗共有1条试剂信息,金额总计：￥6.00"));

        tree->setCurrentItem(month);
        // The month selects all three May lines: header plus three rows, totalling 8.00, of which
        // the first line gives 6.00.
        QCOMPARE(host.view->grid()->rows(), 4);
        QCOMPARE(host.view->caption()->text(), QString("2026年5月共有3条试剂报损信息,金额总计：￥8.00"));
        tree->setCurrentItem(root);
        // The root selects nothing: header only and a prompt caption.
        QCOMPARE(host.view->grid()->rows(), 1);
        QCOMPARE(host.view->caption()->text(), QString(" 请选择报损查询条件"));

        // Another mode rebuilds the tree and leaves the grid; a reason leaf keeps the boxes.
        tree->setCurrentItem(year);
        // Rows loaded by the year selection, to show that the mode change leaves the grid alone.
        const int rows = host.view->grid()->rows();
        QComboBox* combo = host.view->organisationBox();
        // setCurrentIndex does not emit activated, so the test emits it as a user's pick would.
        combo->setCurrentIndex(3);
        emit combo->activated(3);
        QCOMPARE(tree->topLevelItem(0)->text(0), QString("按报损原因组织查询"));
        QCOMPARE(host.view->grid()->rows(), rows);
        year = Node(tree->topLevelItem(0), "2026年");
        year->setExpanded(true);
        month = year->child(0);
        month->setExpanded(true);
        // Reason leaves sort with the empty reason first; the later line booked with Row names
        // none.
        QCOMPARE(Texts(month), (QStringList{"", "试剂破损", "试剂过期"}));
        tree->setCurrentItem(Node(month, "试剂破损"));
        QCOMPARE(host.view->caption()->text(),
                 QString("2026年5月报损原因为〖试剂破损〗共有1条试剂信息,金额总计：￥1.00"));
        // A reason leaf leaves the number box on the document picked earlier.
        QCOMPARE(host.number->text(), QString("[报]20260514-001"));
        tree->setCurrentItem(Node(month, ""));  // the line that names no reason
        QCOMPARE(host.view->grid()->rows(), 2);

        // The panel opens by documents again.
        host.view->TogglePanel();
        host.view->TogglePanel();
        // Reopening resets the mode to documents.
        QCOMPARE(combo->currentIndex(), 0);
        QCOMPARE(tree->topLevelItem(0)->text(0), QString("按报损单号组织查询"));
    }

    // Widths come only from the kind's own ini section and apply only when their count matches the
    // kind's columns, 16 for stock-out and 17 for write-off. Otherwise the name column keeps the
    // kind's default of 78 or 65.
    void storedWidthsOfTheKindsSection_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<int>("nameWidth");
        QTest::newRow("stock-out, 16 widths")
            << int(MovementKind::StockOut)
            << QByteArray("[出库试剂信息列表]\r\n列宽=1,2,150,4,5,6,7,8,9,10,11,12,13,14,0,0\r\n") << 150;
        QTest::newRow("stock-out, 15 widths")
            << int(MovementKind::StockOut)
            << QByteArray("[出库试剂信息列表]\r\n列宽=1,2,150,4,5,6,7,8,9,10,11,12,13,14,0\r\n") << 78;
        QTest::newRow("write-off, 17 widths")
            << int(MovementKind::WriteOff)
            << QByteArray("[报损试剂信息列表]\r\n列宽=1,2,140,4,5,6,7,8,9,10,11,12,13,14,15,0,0\r\n") << 140;
        QTest::newRow("write-off reads its own section")
            << int(MovementKind::WriteOff)
            << QByteArray("[出库试剂信息列表]\r\n列宽=1,2,140,4,5,6,7,8,9,10,11,12,13,14,15,0,0\r\n") << 65;
    }
    void storedWidthsOfTheKindsSection() {
        QFETCH(int, kind);
        QFETCH(QByteArray, ini);
        QFETCH(int, nameWidth);
        program_->writeIni(ini);
        Host host(program_->databasePath(), MovementKind(kind));
        host.view->LoadSlip();
        QCOMPARE(host.view->grid()->columnWidthPx(MovementCol::Name), nameWidth);
    }

    // The write-off sheet reaches one column further for its reason. right is the 1-based place in
    // CurrentUserRights of the character that grants this kind's export.
    void exportWritesTheDocumentLines_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("number");
        QTest::addColumn<int>("right");
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("lastColumn");  // the last one exported, before the keys
        QTest::newRow("stock-out") << int(MovementKind::StockOut) << "[出]20260507-001" << 24 << "出库"
                                   << "N";
        QTest::newRow("write-off") << int(MovementKind::WriteOff) << "[报]20260507-001" << 25 << "报损"
                                   << "O";
    }
    void exportWritesTheDocumentLines() {
        QFETCH(int, kind);
        QFETCH(QString, number);
        QFETCH(int, right);
        QFETCH(QString, word);
        QFETCH(QString, lastColumn);
        Add(Row(MovementKind(kind), number, "2026-05-07"));
        Host host(program_->databasePath(), MovementKind(kind));
        QString opened;
        // The hooks replace choosing and opening the file: the workbook goes under the temp
        // program and the opened path is kept for reading back.
        WorkbookExportService().chooseFile = [this](const QString&) { return program_->path("单据"); };
        WorkbookExportService().openFile = [&opened](const QString& path, const OpenFailed&) { opened = path; };
        MessageScript script;
        QTest::mouseClick(host.view->exportButton(), Qt::LeftButton);
        // With no document loaded, the export refuses before checking rights.
        QCOMPARE(script.texts(), QStringList{"目前还没有可导出的试剂" + word + "信息！"});
        QCOMPARE(script.last().flags, 48);

        host.number->setText(number);
        // Withdraws only this kind's export right; the refusal names the user and nothing is
        // opened.
        CurrentUserRights[right - 1] = '0';
        script.clear();
        QTest::mouseClick(host.view->exportButton(), Qt::LeftButton);
        QCOMPARE(script.texts(),
                 QStringList{"用户〖张三〗目前没有导出" + word + "单的权限，如果要使用本功能请与管理员联系！"});
        QVERIFY(opened.isEmpty());

        CurrentUserRights = QString(33, '1');
        script.clear();
        QTest::mouseClick(host.view->exportButton(), Qt::LeftButton);
        const QString caption = host.view->caption()->text().trimmed();
        // The success text is built from the trimmed caption and the saved path.
        QCOMPARE(script.texts(), QStringList{WorkbookSavedText(caption + "导出成功!", opened)});
        const XlsxContents x = ReadXlsx(opened);
        QCOMPARE(x.cells.value("A1"), caption);
        // The hidden keys are not exported, so the number is the last column: 16 − 2 = 14 columns
        // reach N for stock-outs, and 17 − 2 = 15 reach O for write-offs. The title in A1 spans
        // them all.
        QCOMPARE(x.merges, QStringList{"A1:" + lastColumn + "1"});
        QCOMPARE(x.cells.value(lastColumn + "2"), "单号");
        QCOMPARE(x.cells.value(lastColumn + "3"), number);
        // Title, header and one line make three rows.
        QCOMPARE(x.lastRow, 3);
    }
};

QTEST_MAIN(MovementSlipViewTest)
#include "movement_slip_view_test.moc"
