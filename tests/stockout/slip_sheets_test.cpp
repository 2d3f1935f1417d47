/*
 * Tests printing of stock-out, write-off and stock-in sheets. Each test builds rows in a temporary
 * database and drives either a MovementSlipView or a hand-filled DataGrid through
 * PrintMovementSlip or PrintStockInSlip. It then checks the shared print data source and its print
 * record, the preview dialog and the operation log. It also checks the text that pdftotext
 * extracts from the sheet printed to PDF. init sets the user, rights and title-prefix globals that
 * printing reads, and cleanup tears them down in reverse order. Page text is compared only after
 * folding and removing blanks, and only for the order of the texts.
 */
#include <QtTest>

#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <memory>

#include "app/globals.h"
#include "data/date_text.h"
#include "platform/data_grid.h"
#include "platform/date_box.h"
#include "platform/lazy_tree.h"
#include "platform/message_box.h"
#include "slip_fixture.h"
#include "stockin/stock_in_page_parts.h"
#include "stockout/movement_slip_view.h"
#include "stockout/slip_sheets.h"
#include "support/fake_frame.h"
#include "support/temp_program.h"
#include "ui/print_layout.h"
#include "ui/report_preview.h"
#include "ui/report_printer.h"

using namespace slip_test;

namespace {

// Text compared in a form that survives the PDF: Qt's PDF writer may name an ideograph by
// the radical of the same shape (日 as ⽇, 民 as ⺠), and compatibility forms fold (￥ to ¥).
QString Comparable(const QString& text) {
    // NFKC folds compatibility forms; the three replacements map radical code points this fold
    // leaves in place to the ideographs the sheets print. Page and expected texts both pass
    // through here, so both sides fold alike.
    QString folded = text.normalized(QString::NormalizationForm_KC);
    folded.replace(QChar(0x2EA0), QChar(0x6C11))
        .replace(QChar(0x2ED4), QChar(0x95E8))
        .replace(QChar(0x2EDA), QChar(0x9875));
    return folded;
}

// The text of each page of a PDF, blanks removed.
QStringList PdfPages(const QString& path) {
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    // On a 30-second timeout the result is empty, so checks on pages or on value(0) fail instead
    // of hanging.
    if (!process.waitForFinished(30000)) return {};
    // pdftotext ends each page with a form feed, which leaves an empty last piece that is dropped
    // next.
    QStringList pages = Comparable(QString::fromUtf8(process.readAllStandardOutput())).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
    // All whitespace goes, so layout spacing and line wraps do not matter; an expected text that
    // contains a blank can therefore never match.
    for (QString& page : pages) page.remove(QRegularExpression(QStringLiteral("\\s")));
    return pages;
}

// Whether the texts stand in the page in this order.
bool InOrder(const QString& page, const QStringList& texts) {
    // Each search starts after the previous match, so the texts must appear in order without
    // overlap: for the page "AB" and the texts {"B","A"}, B is found at 1, from becomes 2, and A
    // is not found.
    qsizetype from = 0;
    for (const QString& text : texts) {
        const QString wanted = Comparable(text);
        from = page.indexOf(wanted, from);
        if (from < 0) return false;
        from += wanted.size();
    }
    return true;
}

}  // namespace

class SlipSheetsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TempProgram> program_;
    std::unique_ptr<Database> db_;
    QTemporaryDir dir_;
    qint64 reagent_ = 0;

    qint64 LogRows() { return db_->scalar("SELECT count(*) FROM 用户操作信息").toLongLong(); }
    // Prints the current print data source through the shared printer into the temporary
    // directory; on failure the empty path leaves PdfPages with no pages.
    QString PrintedPdf(const QString& name) {
        const QString path = dir_.filePath(name);
        return PrintDataSourcePrinter().printToPdf(path) ? path : QString();
    }

private slots:
    // Runs before each test: the print layout first, then a fresh database, the reagent, and a
    // user holding all 33 rights.
    void init() {
        CreatePrintLayout();
        program_ = std::make_unique<TempProgram>();
        db_ = program_->open();
        reagent_ = AddSlipReagent(*db_);
        CurrentUserName = QStringLiteral("张三");
        CurrentUserRights = QString(33, '1');
        ReportTitlePrefix = QStringLiteral("市人民医院");
    }
    void cleanup() {
        // Deletes any preview a test left, then closes the database before its temporary program
        // goes, and releases the layout last.
        if (ReportPreview* preview = PrintDataSourcePrinter().previewDialog()) delete preview;
        db_.reset();
        program_.reset();
        ReleasePrintLayout();
    }

    void stockOutSheetTakesItsHeaderFromTheBoxesOrTheTree() {
        // One line at 12000.1 and 24 at 13.5 give 12000.1 + 24 × 13.5 = 12324.1, printed as
        // ￥12,324.10.
        for (int i = 0; i < 25; ++i) {
            OutRow row = Row(MovementKind::StockOut, "[出]20260507-002", "2026-05-07");
            row.reagent = reagent_;
            row.quantity = 1;
            row.price = i == 0 ? 12000.1 : 13.5;
            AddOut(*db_, row);
        }
        FakeFrame frame(program_->databasePath());
        QWidget page;
        auto* number = new QLineEdit(&page);
        auto* date = new DateBox(QDate(2026, 5, 7), &page);
        MovementSlipView view(frame, MovementKind::StockOut, &page, number, date);
        view.Layout(200, 1366, 700, 1366);
        page.show();
        // The number is typed before LoadSlip, so that slip fills the grid: one title row plus 25
        // lines gives 26.
        number->setText("[出]20260507-002");
        view.LoadSlip();
        QCOMPARE(view.grid()->rows(), 26);

        PrintMovementSlip(frame, view, &page);
        ReportPreview* preview = PrintDataSourcePrinter().previewDialog();
        QVERIFY(preview && preview->isVisible());
        QCOMPARE(LogRows(), 1);
        const ReportGrid& sheet = PrintDataSource();
        // Three head rows, the 25 lines and one row after them.
        QCOMPARE(sheet.rowCount(), 3 + 25 + 1);
        QCOMPARE(sheet.headRowCount(), 3);
        QCOMPARE(sheet.printRecord().word(PrintWord::PageNumberPosition), 6);
        QCOMPARE(sheet.printRecord().word(PrintWord::Orientation), 1);
        QCOMPARE(PrintLayout(), sheet.printRecord());

        // The history panel never opened: the document number stands without a label.
        QCOMPARE(sheet.text(2, 5), QString());
        QCOMPARE(sheet.text(2, 6), QStringLiteral("[出]20260507-002"));
        const QStringList pages = PdfPages(PrintedPdf("boxes.pdf"));
        // Twenty-five lines span at least two pages, and every page repeats the title, header and
        // column titles; the signature line is checked on the last page only.
        QVERIFY(pages.size() >= 2);
        for (const QString& text : pages) {
            QVERIFY2(InOrder(text, {"市人民医院试剂出库报表", "出库时间:", "2026年5月7日", "[出]20260507-002", "金额:",
                                    "￥12,324.10", "序号", "试剂组别"}),
                     qPrintable(text));
            QVERIFY(!text.contains("出库单号:"));
            QVERIFY(!text.contains("操作人员"));
        }
        QVERIFY(InOrder(pages.last(),
                        {"领导审批：", "制表：张三", "经办人：", "打印时间：" + DateText(QDate::currentDate())}));

        // The panel open on a year: the period alone, no document and no label.
        view.TogglePanel();
        QTreeWidgetItem* year = view.tree()->topLevelItem(0)->child(0);
        view.tree()->setCurrentItem(year);
        PrintMovementSlip(frame, view, &page);
        // A second print reuses the open preview rather than making a new one, and writes a second
        // log row.
        QCOMPARE(PrintDataSourcePrinter().previewDialog(), preview);  // the same window, in front
        QCOMPARE(LogRows(), 2);
        const QString yearPage = PdfPages(PrintedPdf("year.pdf")).value(0);
        QVERIFY2(InOrder(yearPage, {"出库时间:", "2026年", "金额:", "￥12,324.10"}), qPrintable(yearPage));
        QVERIFY(!yearPage.contains("出库单号:"));

        // A document leaf: its month and number, labelled by the mode.
        year->setExpanded(true);
        QTreeWidgetItem* month = year->child(0);
        month->setExpanded(true);
        view.tree()->setCurrentItem(month->child(0));
        PrintMovementSlip(frame, view, &page);
        const QString leafPage = PdfPages(PrintedPdf("leaf.pdf")).value(0);
        QVERIFY2(InOrder(leafPage, {"2026年5月", "出库单号:", "[出]20260507-002"}), qPrintable(leafPage));

        // The panel closed again with that leaf current: the boxes' date and number, and the
        // leaf's label.
        view.TogglePanel();
        view.LoadSlip();
        PrintMovementSlip(frame, view, &page);
        // The date comes from the date box (day precision), while the label still comes from the
        // current leaf.
        QCOMPARE(PrintDataSource().text(2, 3), QStringLiteral("2026年5月7日"));
        QCOMPARE(PrintDataSource().text(2, 5), QStringLiteral("出库单号:"));
        QCOMPARE(PrintDataSource().text(2, 6), QStringLiteral("[出]20260507-002"));
    }

    void aLongNameMakesItsLineTaller() {
        // BuildSlipSheet is driven directly, without a database or a view.
        SlipSheetContent content;
        content.title = QStringLiteral("试剂出库报表");
        content.columnWidths = {90, 190, 190};
        content.table = {{"序号", "出库日期", "试剂名称"},
                         {"1", "2026年5月7日", "乙肝核心抗体检测试剂盒(酶联免疫法)"},
                         {"2", "2026年5月7日", "样本杯"}};
        ReportGrid grid;
        BuildSlipSheet(grid, content);
        // The line with the short name keeps a height of 50, while the long name wraps in its
        // 190-wide column to at least 2 × 22 × 1.3 = 57.2.
        QCOMPARE(grid.rowHeight(4), 50.0);
        QVERIFY(grid.rowHeight(3) >= 2 * 22 * 1.3);  // two lines of the 22-unit font
    }

    void refusalsBuildNoSheetAndWriteNoLog_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("rights");
        QTest::addColumn<QString>("message");
        QString noWriteOff(33, '1');
        // Clearing index 24 denies the write-off printing right.
        noWriteOff[24] = '0';
        QTest::newRow("no right") << int(MovementKind::WriteOff) << noWriteOff
                                  << "用户〖张三〗目前没有打印报损单的权限，如果要使用本功能请与管理员联系！";
        // A stock-out view with only a write-off line stored loads nothing, so there is nothing to
        // print.
        QTest::newRow("no rows") << int(MovementKind::StockOut) << QString(33, '1')
                                 << "目前还没有可打印的试剂出库信息！";
    }
    void refusalsBuildNoSheetAndWriteNoLog() {
        QFETCH(int, kind);
        QFETCH(QString, rights);
        QFETCH(QString, message);
        OutRow row = Row(MovementKind::WriteOff, "[报]20260507-001", "2026-05-07");
        row.reagent = reagent_;
        AddOut(*db_, row);
        CurrentUserRights = rights;
        FakeFrame frame(program_->databasePath());
        QWidget page;
        auto* number = new QLineEdit(QStringLiteral("[报]20260507-001"), &page);
        MovementSlipView view(frame, MovementKind(kind), &page, number, new DateBox(&page));
        view.LoadSlip();
        // A 1×1 source marks the state before the call; a refusal must leave it untouched.
        PrintDataSource().reset(1, 1);
        // Records the message boxes shown while it lives; exactly one is expected.
        MessageScript script;
        PrintMovementSlip(frame, view, &page);
        QCOMPARE(script.texts(), QStringList{message});
        QCOMPARE(script.last().title, kTipTitle);
        QCOMPARE(PrintDataSource().rowCount(), 1);
        QVERIFY(!PrintDataSourcePrinter().previewDialog());
        QCOMPARE(LogRows(), 0);
    }

    void stockInSheetPrintsTheDocumentGrid() {
        DataGrid grid;
        // The grid is filled by hand with SlipCol::Count columns: a title row and three lines,
        // each with amount 1.00, giving ￥3.00.
        grid.setCols(SlipCol::Count);
        const QStringList titles{"序号",   "入库日期", "试剂名称", "试剂规格", "批  号",   "有 效 期", "生产厂家",
                                 "数 量",  "单 价",    "单 位",    "金 额",    "存放地点", "操作者",   "组 别",
                                 "供应商", "批准文号", "入库单号", "发票号码", "厂家ID",   "变动ID"};
        for (int c = 0; c < titles.size(); ++c) grid.setCell(0, c, titles[c]);
        QList<QStringList> rows;
        for (int i = 1; i <= 3; ++i)
            rows << QStringList{QString::number(i),
                                "2026年5月14日",
                                "谷丙转氨酶测定试剂盒",
                                "2×50ml",
                                "B1",
                                "2030年1月1日",
                                "华康生物",
                                "3",
                                "0.33",
                                "盒",
                                "1.00",
                                "冰箱A",
                                "管理员",
                                "生化试剂",
                                "瑞祥医疗器械",
                                "国械注准",
                                "[入]20260514-001",
                                "NO:77",
                                "1",
                                QString::number(i)};
        grid.fillRows(rows);

        QWidget owner;
        PrintStockInSlip(*db_, grid, &owner);
        QVERIFY(PrintDataSourcePrinter().previewDialog());
        QCOMPARE(db_->scalar("SELECT 操作事项 || '/' || 操作类别 FROM 用户操作信息").toString(),
                 QString("打印入库报表/试剂入库"));
        // The stock-in header has four rows, with supplier and invoice number on an extra row.
        QCOMPARE(PrintDataSource().headRowCount(), 4);
        const QString page = PdfPages(PrintedPdf("stockin.pdf")).value(0);
        QVERIFY2(InOrder(page, {"市人民医院试剂入库报表", "入库时间:", "2026年5月14日", "入库单号:", "[入]20260514-001",
                                "金额:", "￥3.00", "供应商:", "瑞祥医疗器械", "发票号码:", "NO:77", "序号", "存放地点",
                                "谷丙转氨酶测定试", "冰箱A", "制表：张三"}),
                 qPrintable(page));
        // The approval-number column is not printed.
        QVERIFY(!page.contains("国械注准"));

        // Only the title row remains, so the print is refused.
        grid.setRows(1);
        MessageScript script;
        PrintStockInSlip(*db_, grid, &owner);
        QCOMPARE(script.texts(), QStringList{"目前还没有可打印的试剂入库信息！"});
    }
};

// Creates the application and runs the private slots, with init and cleanup around each one; the
// moc include supplies the meta code for a Q_OBJECT class defined in a .cpp file.
QTEST_MAIN(SlipSheetsTest)
#include "slip_sheets_test.moc"
