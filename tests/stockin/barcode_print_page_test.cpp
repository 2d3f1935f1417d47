/*
 * Drives the barcode print page end to end in a Qt widget test. Before each test, init builds a
 * fresh temporary program folder and a database with one user, one manufacturer, two suppliers,
 * two reagents and three stock-in lines, and sets the PDF printer as the label printer. Each test
 * selects tree nodes, ticks and edits grid rows, and clicks buttons, while a MessageScript answers
 * the message boxes. It then checks the grid cells, the board image, the PDF files in the label
 * folder, and the rows of the operation log. The external tools pdfinfo, pdftoppm, pdftotext and
 * zbarimg read the PDFs back and decode the bars. cleanup tears everything down in the reverse
 * order of init.
 */
#include <QtTest>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <optional>

#include "app/globals.h"
#include "app/main_frame.h"
#include "platform/data_grid.h"
#include "platform/database.h"
#include "platform/ini_file.h"
#include "platform/lazy_tree.h"
#include "platform/message_box.h"
#include "platform/program_folder.h"
#include "stockin/barcode_print_page.h"
#include "support/controls.h"
#include "support/disk_space.h"
#include "support/fake_frame.h"
#include "support/file_mode.h"
#include "support/temp_program.h"
#include "ui/barcode_control.h"

namespace {

// initTestCase sets this as the application font before any page is built.
const QString kFont = QStringLiteral("Noto Sans CJK SC");
const QString kBarcode = QStringLiteral("9625168100006");
const QString kNoTitle = QStringLiteral("信息：");  // what a message given no title shows

// The defaults, exit code -1 and empty output, stand for a tool that did not finish.
struct ToolRun {
    int exitCode = -1;
    QString output;
};

// Waits up to 60 seconds. On a timeout it returns the defaults. Only standard output is kept,
// decoded as UTF-8.
ToolRun Run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000)) return {};
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput())};
}

}  // namespace

class BarcodePrintPageTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TempProgram> program_;
    std::unique_ptr<Database> db_;
    std::unique_ptr<FakeFrame> frame_;
    std::unique_ptr<BarcodePrintPage> page_;

    // Looks the control up by object name among the page's descendants. A missing control logs its
    // name and returns null, so the log shows the name before the test fails on the null pointer.
    template <typename T>
    T* Find(const char* name) const {
        T* found = page_->findChild<T*>(QString::fromUtf8(name));
        if (!found) qWarning("control %s not found", name);
        return found;
    }
    DataGrid* Grid() const { return Find<DataGrid>("高级表格_条码打印"); }
    LazyTree* Tree() const { return Find<LazyTree>("树型框_条码打印"); }
    void Click(const char* button) const { QTest::mouseClick(Find<QPushButton>(button), Qt::LeftButton); }

    void Exec(const QString& sql, const QVariantList& params = {}) {
        QVERIFY2(db_->execute(sql, params), qPrintable(db_->lastError()));
    }

    // Returns the first direct child whose column-0 text matches. It returns null for a null item
    // or when no child matches, and the callers QVERIFY the result.
    static QTreeWidgetItem* Child(QTreeWidgetItem* item, const QString& text) {
        for (int i = 0; item && i < item->childCount(); ++i)
            if (item->child(i)->text(0) == text) return item->child(i);
        return nullptr;
    }

    // Opens the page and selects a leaf of 2016, the given month, under the given mode.
    void SelectLeaf(int mode, const QString& month, const QString& leaf) {
        // Navigating first rebuilds the page. The mode is changed before the tree is walked, and
        // each node is expanded before its children are searched. Making the leaf current is what
        // fills the grid in the tests below.
        page_->OnBarcodeNavLabelClicked();
        Find<QComboBox>("组合框_条码打印组织方式")->setCurrentIndex(mode);
        QTreeWidgetItem* year = Child(Tree()->topLevelItem(0), "2016年");
        QVERIFY(year);
        Tree()->expandItem(year);
        QTreeWidgetItem* monthItem = Child(year, month);
        QVERIFY(monthItem);
        Tree()->expandItem(monthItem);
        QTreeWidgetItem* leafItem = Child(monthItem, leaf);
        QVERIFY(leafItem);
        Tree()->setCurrentItem(leafItem);
    }

    // Column 13 holds the print tick. Grid rows count from 1 because row 0 is the header, so model
    // row row - 1 is used.
    bool Ticked(int row) const { return Grid()->isCellTicked(row, 13); }
    // As a click on the tick box does
    void Tick(int row, bool on) const {
        QAbstractItemModel* model = Grid()->model();
        QVERIFY(model->setData(model->index(row - 1, 13), on ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole));
    }

    // Returns full paths sorted by name. The list is empty when the label folder does not exist.
    QStringList PdfFiles() const {
        QDir dir(BarcodePrintPage::LabelPdfFolder());
        QStringList files;
        for (const QString& name : dir.entryList({"*.pdf"}, QDir::Files, QDir::Name)) files.append(dir.filePath(name));
        return files;
    }
    // Returns only the 条码打印 entries, oldest first. The single selected column is read as column 1.
    QStringList LogItems() const {
        QStringList items;
        for (Recordset rs = db_->query("SELECT 操作事项 FROM 用户操作信息 WHERE 操作类别 = '条码打印' ORDER BY ID");
             !rs.atEnd(); rs.moveNext())
            items.append(rs.text(1));
        return items;
    }

    // Ticks only the first line (乙肝表面抗原, 9625168100006) with `copies`.
    void OnlyFirstLine(const QString& copies) {
        // RK-20160507-001 in May gives the header plus two lines. The second line is unticked
        // explicitly, so the test does not depend on its 条码输出 value. Column 14 holds the copy
        // count.
        SelectLeaf(0, "5月", "RK-20160507-001");
        QCOMPARE(Grid()->rows(), 3);
        Tick(1, true);
        Tick(2, false);
        Grid()->setCell(1, 14, copies);
    }

    // Ticks only the first line, named `name`, for one label.
    void OnlyFirstLineNamed(const QString& name) {
        // The reagent is renamed before the leaf is selected, so the grid and the label read the
        // new name.
        Exec("UPDATE 试剂信息表 SET 试剂名称 = ? WHERE 试剂ID = 1", {name});
        OnlyFirstLine("1");
    }
    // Prints the ticked lines, the run's question answered; the label files there are then.
    QStringList PrintTicked() const {
        // The script answers OK to the run's confirmation. The PDF files are listed after the
        // click returns.
        MessageScript script;
        script.answer(Mb::IdOk);
        Click("按钮_打印条码");
        return PdfFiles();
    }

private slots:
    void initTestCase() {
        QApplication::setFont(QFont(kFont, 10));
        // If any one of the four tools is missing, every test is skipped, because the PDF and
        // barcode checks depend on them.
        for (const char* tool : {"pdfinfo", "pdftoppm", "pdftotext", "zbarimg"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                QSKIP(qPrintable(QStringLiteral("%1 is not installed").arg(QString::fromLatin1(tool))));
    }

    void init() {
        program_ = std::make_unique<TempProgram>();
        db_ = program_->open();
        // The page reads the current user from these globals. User 2 is also inserted into the
        // database, so the operator name joins as 张三.
        CurrentUserName = "张三";
        CurrentUserId = "2";
        CurrentUserRights = QString(33, '1');
        Exec("INSERT INTO 用户名称及权限 (ID, 用户, 密码, 权限) VALUES (2, ?, '', ?)", {"张三", CurrentUserRights});
        Exec("INSERT INTO 厂商 (厂商ID, 名称) VALUES (1, ?)", {"科华生物"});
        Exec("INSERT INTO 供应商 (供应商ID, 名称) VALUES (1, ?), (2, ?)", {"华康", "远方"});
        Exec(
            "INSERT INTO 试剂信息表 (试剂ID, 试剂名称, 规格, 单位, 条形码, 条码输出) VALUES "
            "(1, ?, '48人份', '盒', ?, '1'), (2, ?, '2x50ml', '瓶', '4006381333931', '0')",
            {"乙肝表面抗原", kBarcode, "葡萄糖测定试剂"});
        const QString line =
            "INSERT INTO 试剂变动 (变动标志, 单号, 发票号, 登记日期, 试剂ID, 批号, 有效期, 数量, 单价, "
            "供应商ID, 操作者ID, 存放地点, 厂家ID) VALUES ('1', ?, ?, ?, ?, ?, ?, ?, ?, ?, 2, ?, 1)";
        // The first two lines share a document and supplier 1. The third line has another document
        // and supplier 2. Reagent 2 has 条码输出 '0', so its line starts unticked.
        Exec(line, {"RK-20160507-001", "NO:111", "2016-05-07", 1, "B1", "2017-05-31", 10, 12.5, 1, "冰箱1"});
        Exec(line, {"RK-20160507-001", "NO:111", "2016-05-07", 2, "G7", "2016-12-01", 2.5, 3, 1, "冰箱2"});
        Exec(line, {"RK-20160520-001", "NO:222", "2016-05-20", 1, "B2", "2017-06-30", 4, 12, 2, "冰箱1"});
        QVERIFY(WriteIni("打印机", "条码默认打印机", BarcodePrintPage::kPdfPrinter));

        // The barcode controls must exist before the page is built. The main control is hosted on
        // the page's board at 3,5 with a size of 210x70, which a later test reads back.
        CreateBarcodeControls();
        frame_ = std::make_unique<FakeFrame>(program_->databasePath());
        page_ = std::make_unique<BarcodePrintPage>(*frame_);
        MainBarcodeControl()->host(page_->board(), 3, 5, 210, 70);
        page_->resize(1100, 600);
        page_->show();
        QVERIFY(QTest::qWaitForWindowExposed(page_.get()));
    }

    // The page is destroyed before the barcode controls are released, and the database before the
    // program folder, which reverses the order of init.
    void cleanup() {
        page_.reset();
        ReleaseBarcodeControls();
        frame_.reset();
        db_.reset();
        program_.reset();
    }

    // Tooltips are empty while help tips are off. After 帮助提醒 is set to 打开, the next navigation
    // sets them, so the setting is read on each navigation.
    void navigationBuildsTreePrintersAndTips() {
        CurrentNavPage = 1;
        page_->OnBarcodeNavLabelClicked();
        QCOMPARE(CurrentNavPage, 6);
        QCOMPARE(frame_->selected, int(MainFrame::PageBarcode));
        QCOMPARE(frame_->highlighted, int(MainFrame::NavBarcode));
        auto* mode = Find<QComboBox>("组合框_条码打印组织方式");
        QCOMPARE(mode->count(), 4);
        QCOMPARE(mode->currentText(), QString("按入库单号"));
        QTreeWidgetItem* root = Tree()->topLevelItem(0);
        QCOMPARE(root->text(0), QString("按入库单号组织查询"));
        QVERIFY(root->isExpanded());
        QCOMPARE(root->childCount(), 1);
        QCOMPARE(root->child(0)->text(0), QString("2016年"));
        auto* printers = Find<QComboBox>("组合框_打印机");
        QCOMPARE(printers->itemText(printers->count() - 1), BarcodePrintPage::kPdfPrinter);
        QCOMPARE(Grid()->cols(), 15);
        QCOMPARE(Grid()->columnWidthPx(12), 92);
        QVERIFY(Find<QPushButton>("按钮_打印条码")->toolTip().isEmpty());

        QVERIFY(WriteIni("设置", "帮助提醒", "打开"));
        page_->OnBarcodeNavLabelClicked();
        QCOMPARE(Find<QPushButton>("按钮_打印条码")->toolTip(), QString("将左侧列表中的试剂条码信息进行打印输出。"));
        QCOMPARE(Grid()->toolTip(), QString("友情提示：双击[打印]和[份数]列可以修改是否打印条码及打印条码的份数！"));
    }

    // In supplier mode, 华康 in May lists both lines of supplier 1. Header cell 7 names the mode.
    // Dates use the 年月日 form and prices show two decimals. The copies column starts equal to the
    // quantity, for example 10 and 2.5.
    void leafFillsTheListAndTheBoardShowsTheCurrentLine() {
        SelectLeaf(1, "5月", "华康");
        DataGrid* grid = Grid();
        QCOMPARE(grid->cell(0, 7), QString("供应商"));
        QCOMPARE(grid->rows(), 3);
        const QStringList first = {"1",    "乙肝表面抗原", "2016年5月7日", "48人份", "B1", "2017年5月31日", "科华生物",
                                   "华康", "张三",         "10",           "12.50",  "盒", kBarcode,        "",
                                   "10"};
        for (int c = 0; c < 15; ++c) QCOMPARE(grid->cell(1, c), first[c]);
        QCOMPARE(grid->cell(2, 9), QString("2.5"));
        QCOMPARE(grid->cell(2, 14), QString("2.5"));
        QVERIFY(Ticked(1));   // 条码输出 "1"
        QVERIFY(!Ticked(2));  // 条码输出 "0"
        QVERIFY(grid->model()->flags(grid->model()->index(0, 13)) & Qt::ItemIsUserCheckable);
        // Row 0 means no line is current, even though the grid holds lines.
        QCOMPARE(grid->currentRowNumber(), 0);  // no line current yet

        // Making row 1 current puts its barcode on the board. A grab of the board must then decode
        // back to the same digits.
        grid->setCurrentCellAt(1, 1);
        auto* control = MainBarcodeControl();
        QCOMPARE(control->symbolDigits(), kBarcode);
        QCOMPARE(control->widget()->geometry(), QRect(3, 5, 210, 70));
        QTemporaryDir dir;
        const QString png = dir.filePath("board.png");
        QVERIFY(page_->board()->grab().save(png));
        QCOMPARE(Run("zbarimg", {"--raw", "-q", png}).output.trimmed(), kBarcode);

        // 全选 ticks every line. 反选 inverts each tick, so with both lines ticked it unticks both.
        Click("按钮_全选");
        QVERIFY(Ticked(1) && Ticked(2));
        Click("按钮_反选");
        QVERIFY(!Ticked(1) && !Ticked(2));

        // "3份" is read by its leading number and applied to every line. A cancelled box leaves the
        // copies unchanged.
        MessageScript script;
        script.answerInput("3份");
        Click("按钮_设置份数");
        QCOMPARE(script.last().text, QString("请输入条码打印份数"));
        QCOMPARE(grid->cell(1, 14), QString("3"));
        QCOMPARE(grid->cell(2, 14), QString("3"));
        script.cancelInput();
        Click("按钮_设置份数");
        QCOMPARE(grid->cell(1, 14), QString("3"));

        // Showing the page again rebuilds combo, tree and headers; the lines stay.
        page_->ShowBarcodePrintPage();
        QCOMPARE(Find<QComboBox>("组合框_条码打印组织方式")->currentIndex(), 0);
        QCOMPARE(grid->cell(0, 7), QString("入库单号"));
        QCOMPARE(grid->rows(), 3);
        QCOMPARE(grid->cell(2, 1), QString("葡萄糖测定试剂"));

        // A month node lists nothing.
        Tree()->expandItem(Tree()->topLevelItem(0)->child(0));
        Tree()->setCurrentItem(Tree()->topLevelItem(0)->child(0)->child(0));
        QCOMPARE(grid->rows(), 1);
        QVERIFY(!control->hasSymbol());
    }

    // "25" typed the moment the copies box opens is what Enter applies a second later.
    void copiesTypedAsTheBoxOpensAreApplied() {
        SelectLeaf(1, "5月", "华康");
        // The zero-delay timer fires once the input box's modal loop runs. The one-second timer
        // presses Return only if KeyboardFront still returns a widget.
        QTimer::singleShot(0, [&] { QTest::keyClicks(KeyboardFront(), QStringLiteral("25")); });
        QTimer::singleShot(1000, [&] {
            if (KeyboardFront()) QTest::keyClick(KeyboardFront(), Qt::Key_Return);
        });
        Click("按钮_设置份数");
        QCOMPARE(Grid()->cell(1, 14), QString("25"));
        QCOMPARE(Grid()->cell(2, 14), QString("25"));
    }

    void printsEachCopyAsItsOwnLabelPage() {
        // A loose umask of 022 shows that the 0700 and 0600 modes checked below are set by the
        // page rather than inherited.
        const ScopedFileMask loose(022);
        OnlyFirstLine("2");
        MessageScript script;
        script.answer(Mb::IdOk);
        Click("按钮_打印条码");
        // Two messages are shown: the confirmation, which states the copy total, and the final
        // report.
        QCOMPARE(script.shown().size(), 2);
        QCOMPARE(script.shown()[0].flags, 33);
        QVERIFY(
            script.shown()[0].text.startsWith("试剂条形码将通过打印机[ PDF文件 ]打印输出，你确定其为条码打印机吗？"));
        QVERIFY(script.shown()[0].text.contains("本次将打印[ 2 ]份试剂条码！"));

        const QStringList files = PdfFiles();
        QCOMPARE(files.size(), 2);
        QCOMPARE(ModeOf(BarcodePrintPage::LabelPdfFolder()), 0700);
        // Each copy is its own one-page PDF, and copy i reads "i+1/2".
        for (int i = 0; i < files.size(); ++i) {
            QCOMPARE(ModeOf(files[i]), 0600);
            const QString info = Run("pdfinfo", {files[i]}).output;
            QVERIFY2(info.contains(QRegularExpression("Pages:\\s+1\\n")), qPrintable(info));
            QVERIFY(info.contains(QRegularExpression("Title:\\s+条形码打印\\n")));
            const QRegularExpressionMatch size =
                QRegularExpression("Page size:\\s+([0-9.]+) x ([0-9.]+) pts").match(info);
            QVERIFY(size.hasMatch());
            // 48 mm across, 25 mm down, to the whole point the PDF writer rounds its page sizes to.
            QVERIFY2(qAbs(size.captured(1).toDouble() - 48 / 25.4 * 72) <= 0.5, qPrintable(info));
            QVERIFY2(qAbs(size.captured(2).toDouble() - 25 / 25.4 * 72) <= 0.5, qPrintable(info));
            QVERIFY(info.contains(QRegularExpression("Page rot:\\s+0\\n")));

            const QString text = Run("pdftotext", {files[i], "-"}).output;
            QVERIFY2(text.contains(QString("编号：%1/2").arg(i + 1)), qPrintable(text));
            // 乙 reads back as itself, not as the radical the font draws it with.
            QVERIFY2(text.contains("试剂名称：乙肝表面抗原"), qPrintable(text));
            QVERIFY(text.contains("：2016-5-7"));
            QVERIFY(text.contains("失效：2017-5-31"));
            QVERIFY(text.contains("员：张三"));

            // chopped(4) strips ".pdf". With -singlefile, pdftoppm writes the image to that base
            // name plus ".png". The 600 dpi render gives zbarimg enough pixels per bar.
            const QString image = files[i].chopped(4);
            QCOMPARE(Run("pdftoppm", {"-r", "600", "-png", "-singlefile", files[i], image}).exitCode, 0);
            QCOMPARE(Run("zbarimg", {"--raw", "-q", image + ".png"}).output.trimmed(), kBarcode);
        }
        // The run writes one log row for both copies.
        QCOMPARE(LogItems(), QStringList{"打印入库单形码：乙肝表面抗原[9625168100006]2份"});
        QVERIFY(script.last().text.contains("[ 2 ]份试剂条码已输出为PDF文件"));
    }

    // A name too long for the label at the board's size: whole on the board and on paper,
    // in a smaller size or on a second line, inside the label's width, so that its method
    // tells it apart; the dates stay whole below it and the bars still read.
    void longNameFitsTheLabel_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("chemiluminescence") << QStringLiteral("游离甲状腺素检测试剂盒(化学发光法)");
        QTest::newRow("ELISA") << QStringLiteral("游离甲状腺素检测试剂盒(酶联免疫法)");
        // The longest names of the sample data, on two lines.
        QTest::newRow("two lines, ELISA") << QStringLiteral("结核分枝杆菌抗体检测试剂盒(酶联免疫法)");
        QTest::newRow("two lines, PCR") << QStringLiteral("结核分枝杆菌核酸检测试剂盒(PCR-荧光探针法)");
        QTest::newRow("two lines, longest") << QStringLiteral("人类免疫缺陷病毒抗体检测试剂盒(磁微粒化学发光法)");
    }

    void longNameFitsTheLabel() {
        QFETCH(QString, name);
        OnlyFirstLineNamed(name);
        Grid()->setCurrentCellAt(1, 1);
        const QImage board = page_->board()->grab().toImage();
        // Rows 77 to 92 lie between the name's text row at y 77 and the dates at y 95. Pixels
        // darker than gray 160 count as ink.
        int inkRight = -1;  // in the name's row, under the bars and above the dates
        for (int x = 0; x < board.width(); ++x)
            for (int y = 77; y < 93; ++y)
                if (qGray(board.pixel(x, y)) < 160) inkRight = x;
        // The name must reach past x 150 yet stop at least two pixels short of the board's right
        // edge.
        QVERIFY(inkRight > 150);
        QVERIFY2(inkRight < board.width() - 2, qPrintable(QString::number(inkRight)));

        const QStringList files = PrintTicked();
        QCOMPARE(files.size(), 1);
        const QString pdf = files.first();
        // Read as a user searching the PDF would, whatever code points the PDF gives its glyphs.
        const auto plain = [](QString text) {
            // NFKC maps compatibility glyph code points to ordinary characters. Removing
            // whitespace lets a name broken over two lines match as one string.
            text = text.normalized(QString::NormalizationForm_KC);
            text.remove(QRegularExpression("\\s"));
            return text;
        };
        const QString text = plain(Run("pdftotext", {pdf, "-"}).output);
        for (const QString& line :
             {"试剂名称：" + name, QStringLiteral("入库：2016-5-7"), QStringLiteral("失效：2017-5-31"),
              QStringLiteral("入库人员：张三"), QStringLiteral("编号：1/1")})
            QVERIFY2(text.contains(plain(line)), qPrintable(text));
        QVERIFY(!text.contains("..."));  // "…" as NFKC reads it

        // Every word inside the page, 48 mm = 136 points across (the rows' ink against the
        // paper's lower edge is measured where the texts are set).
        const QString boxes = Run("pdftotext", {"-bbox", pdf, "-"}).output;
        const QRegularExpression right("xMax=\"([0-9.]+)\"");
        int words = 0;
        // Each xMax in the bounding-box output belongs to one word. Every word must end within the
        // 136-point page width.
        for (auto m = right.globalMatch(boxes); m.hasNext(); ++words) {
            const double xMax = m.next().captured(1).toDouble();
            QVERIFY2(xMax <= 136, qPrintable(boxes));
        }
        // This check ensures the loop above actually saw words and did not pass on empty output.
        QVERIFY(words > 0);

        const QString image = pdf.chopped(4);
        QCOMPARE(Run("pdftoppm", {"-r", "600", "-png", "-singlefile", pdf, image}).exitCode, 0);
        QCOMPARE(Run("zbarimg", {"--raw", "-q", image + ".png"}).output.trimmed(), kBarcode);
    }

    // A name with digits or "…" after a Latin letter, which the label's font draws with glyphs
    // of their own, reads back from the label's PDF as drawn, for searching and copying.
    void nameReadsBackAsDrawn_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("C3") << QStringLiteral("补体C3校准品");
        QTest::newRow("B12") << QStringLiteral("维生素B12质控品");
        QTest::newRow("A1") << QStringLiteral("载脂蛋白A1校准品");
        QTest::newRow("A1, on two lines") << QStringLiteral("载脂蛋白A1测定试剂盒(免疫比浊法)");
        QTest::newRow("HbA1c") << QStringLiteral("糖化血红蛋白HbA1c");
        QTest::newRow("CA19-9") << QStringLiteral("CA19-9测定试剂盒");
        QTest::newRow("ellipsis after a letter") << QStringLiteral("ABC…");
    }

    void nameReadsBackAsDrawn() {
        QFETCH(QString, name);
        OnlyFirstLineNamed(name);
        const QStringList files = PrintTicked();
        QCOMPARE(files.size(), 1);
        // Only whitespace is removed here, with no NFKC step, so the name must come back with its
        // exact code points.
        QString text = Run("pdftotext", {files.first(), "-"}).output;
        text.remove(QRegularExpression("\\s"));  // a name on two lines reads as one
        QVERIFY2(text.contains("试剂名称：" + name), qPrintable(text));
    }

    void refusedRunsPrintAndLogNothing_data() {
        QTest::addColumn<QString>("rights");
        QTest::addColumn<QString>("printer");
        QTest::addColumn<QString>("copies");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("flags");
        const QString all(33, '1');
        // Dropping the last character of the rights string refuses right 33.
        QTest::newRow("right 33 refused")
            << all.left(32) + "0"
            << "PDF文件"
            << "2"
            << "用户〖张三〗目前没有打印入库订单条码权限，如果要使用本功能请与管理员联系！" << kTipTitle << 64;
        QTest::newRow("label printer not installed")
            << all << "不存在的打印机"
            << "2"
            << "你所设置的条码默认打印机[不存在的打印机]不存在，请重新设置!" << kNoTitle << 0;
        QTest::newRow("no label printer set") << all << ""
                                              << "2"
                                              << "你所设置的条码默认打印机[]不存在，请重新设置!" << kNoTitle << 0;
        // "0.9" copies give 0 whole copies, so nothing is left to print.
        QTest::newRow("copies below one") << all << "PDF文件"
                                          << "0.9"
                                          << "你没有在列表中选择[打印]或打印人数为零，请检查！" << kTipTitle << 64;
        // An empty message skips the text check. Flags 33 are those of the confirmation, which is
        // answered with Cancel.
        QTest::newRow("cancelled") << all << "PDF文件"
                                   << "2"
                                   << "" << kTipTitle << 33;
    }

    void refusedRunsPrintAndLogNothing() {
        QFETCH(QString, rights);
        QFETCH(QString, printer);
        QFETCH(QString, copies);
        QFETCH(QString, message);
        QFETCH(QString, title);
        QFETCH(int, flags);
        // The rights and the printer are set before the leaf is selected and before the click. In
        // every case, exactly one message is shown and no PDF or log row is left.
        CurrentUserRights = rights;
        QVERIFY(WriteIni("打印机", "条码默认打印机", printer));
        OnlyFirstLine(copies);
        MessageScript script;
        script.answer(Mb::IdCancel);
        Click("按钮_打印条码");
        QCOMPARE(script.shown().size(), 1);
        if (!message.isEmpty()) QCOMPARE(script.last().text, message);
        QCOMPARE(script.last().title, title);
        QCOMPARE(script.last().flags, flags);
        QVERIFY(PdfFiles().isEmpty());
        QVERIFY(LogItems().isEmpty());
    }

    void failedJobIsReportedAndNotLogged_data() {
        QTest::addColumn<QString>("obstacle");
        QTest::addColumn<QString>("reason");  // what the message says went wrong; {folder} is the label folder
        // A file where the label folder should be: no PDF can be written.
        QTest::newRow("a file for the folder") << "file"
                                               << "（不能建立文件夹[{folder}]：〖{folder}〗不是文件夹）";
        // A disk that fills up while the PDF is written: the system's reason, not a label
        // taken for printed.
        QTest::newRow("a disk that fills up") << "full"
                                              << ".pdf]：文件太大）";
    }
    void failedJobIsReportedAndNotLogged() {
        QFETCH(QString, obstacle);
        QFETCH(QString, reason);
        // A regular file is created at the folder's path, so the folder cannot be made.
        if (obstacle == "file") {
            QFile blocker(BarcodePrintPage::LabelPdfFolder());
            QVERIFY(blocker.open(QIODevice::WriteOnly));
        }
        OnlyFirstLine("2");
        MessageScript script;
        script.answer(Mb::IdOk);
        {
            std::optional<FileSizeLimit> room;
            // The size limit applies only inside this block, which is while the click writes the
            // PDF.
            if (obstacle == "full") room.emplace(2000);
            Click("按钮_打印条码");
        }
        // The run stops at the first failed copy. The report says copy 1/2 failed, none were
        // printed and 2 remain, and no log row is written.
        QCOMPARE(script.shown().size(), 2);
        QCOMPARE(script.last().flags, 48);
        QVERIFY2(script.last().text.startsWith("试剂[乙肝表面抗原]的第[ 1/2 ]份条码打印失败"),
                 qPrintable(script.last().text));
        // The message shows the folder with native separators.
        reason.replace("{folder}", QDir::toNativeSeparators(BarcodePrintPage::LabelPdfFolder()));
        QVERIFY2(script.last().text.contains(reason), qPrintable(script.last().text));
        QVERIFY(script.last().text.contains("本次已打印[ 0 ]份，其余[ 2 ]份没有打印"));
        QVERIFY(LogItems().isEmpty());
        // A partly written PDF must not be left in the folder.
        if (obstacle == "full") QCOMPARE(PdfFiles(), QStringList());
    }

    void labelPrinterIsStoredOnlyWhenItExists() {
        page_->OnBarcodeNavLabelClicked();
        QVERIFY(WriteIni("打印机", "条码默认打印机", ""));
        auto* printers = Find<QComboBox>("组合框_打印机");
        MessageScript script;

        // The combo box gets a printer that does not exist on the system. Storing it fails and
        // leaves the setting empty.
        printers->addItem("不存在的打印机");
        printers->setCurrentIndex(printers->count() - 1);
        Click("按钮_默认打印机");
        QCOMPARE(script.last().text, QString("设置默认打印机失败！"));
        QCOMPARE(ReadIni("打印机", "条码默认打印机"), QString());

        printers->setCurrentIndex(printers->findText(BarcodePrintPage::kPdfPrinter));
        Click("按钮_默认打印机");
        QCOMPARE(script.last().text, QString("已将打印机[PDF文件]设为条码默认打印机！"));
        QCOMPARE(script.last().flags, 64);
        QVERIFY(program_->readIni().contains("[打印机]"));
        QCOMPARE(ReadIni("打印机", "条码默认打印机"), BarcodePrintPage::kPdfPrinter);
    }

    // A label printer that cannot be stored says why, naming the settings file, and the older
    // file stays as it was.
    void labelPrinterThatCannotBeStoredSaysWhy() {
        page_->OnBarcodeNavLabelClicked();
        // The settings file is padded past 3000 bytes, so rewriting it under the 2000-byte limit
        // fails.
        program_->writeIni("[打印机]\r\n条码默认打印机=旧的打印机\r\n; " + QByteArray(3000, 'x') + "\r\n");
        const QByteArray older = program_->readIni();
        auto* printers = Find<QComboBox>("组合框_打印机");
        printers->setCurrentIndex(printers->findText(BarcodePrintPage::kPdfPrinter));
        MessageScript script;
        {
            const FileSizeLimit limit(2000);
            Click("按钮_默认打印机");
        }
        QCOMPARE(script.shown().size(), 1);
        QCOMPARE(script.last().text, "设置默认打印机失败！\n设置文件〖" + IniFilePath() + "〗不能写入：文件太大");
        QCOMPARE(script.last().title, kTipTitle);
        QCOMPARE(script.last().flags, 64);
        // The failed write must leave the settings file byte for byte as it was.
        QCOMPARE(program_->readIni(), older);
    }

    void repairRunsNothingAndSaysSo() {
        page_->OnBarcodeNavLabelClicked();
        MessageScript script;
        // Exactly one message is shown, and it says that nothing is run.
        Click("按钮_修复条码显示");
        QCOMPARE(script.shown().size(), 1);
        QVERIFY(script.last().text.contains("不执行任何程序"));
    }
};

QTEST_MAIN(BarcodePrintPageTest)
#include "barcode_print_page_test.moc"
