/*
 * Drives the reagent editor window end to end against a fresh temporary program and database for
 * each test, pressing its buttons, typing into its boxes and then reading back both the controls
 * and the stored rows. init seeds three manufacturers, six lookup entries and four reagent rows,
 * and later checks rely on the fixed values those rows get (lower 2, upper 10, tests 100). Message
 * boxes and input prompts are handled by a MessageScript declared inside a test: the test reads
 * back the texts that were shown through it, and queues answers with answer and answerInput before
 * the click that asks. User name, id and rights are globals reset in init, so a test that clears
 * one right does not affect the next. Barcode pictures are checked with the external zbarimg and
 * pdftoppm tools, and those checks are skipped when the tools are absent.
 */
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QTreeWidget>
#include <QtTest>
#include <memory>

#include "admin/file_choosers.h"
#include "app/globals.h"
#include "catalog/barcode_numbers.h"
#include "catalog/certificate_preview.h"
#include "catalog/ean13.h"
#include "catalog/pinyin.h"
#include "catalog/reagent_editor_window.h"
#include "catalog/reagents.h"
#include "platform/data_grid.h"
#include "platform/database.h"
#include "platform/date_box.h"
#include "platform/focus_highlight.h"
#include "platform/message_box.h"
#include "platform/password_hash.h"
#include "support/controls.h"
#include "support/disk_space.h"
#include "support/file_dialog.h"
#include "support/temp_program.h"
#include "ui/barcode_control.h"

namespace {

// Set as the application font in initTestCase so that widget layout and the rendered barcode board
// come out the same on every run.
const QString kFont = QStringLiteral("Noto Sans CJK SC");
// The stored 13-digit code of the first seeded reagent; several checks compare it whole, or split
// into its first 12 digits and its last digit as the editor shows them.
const QString kTotalProtein = ReagentBarcodeOf(12345);  // 9625168123456

// What a scanner reads from a picture: zbarimg's text, empty when it finds no barcode.
QString Scan(const QImage& image, const QString& path) {
    // Failures return marker texts rather than an empty string, because an empty string is the
    // expected answer when no barcode can be read; a failed save or a hung scanner must not pass
    // that check by accident.
    if (!image.save(path)) return QStringLiteral("<not saved>");
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), path});
    // Waits at most 30000 ms, that is 30 seconds, for the scanner before giving up.
    if (!zbar.waitForFinished(30000)) return QStringLiteral("<zbarimg did not finish>");
    return QString::fromLatin1(zbar.readAllStandardOutput()).trimmed();
}

}  // namespace

// Each test builds its own ReagentEditorWindow as a local, so the window is destroyed before
// cleanup releases the database it read.
class ReagentEditorWindowTest : public QObject {
    Q_OBJECT

private:
    // The file dialog hooks as they were before any test ran; init copies them back so that a test
    // replacing openNamedFile does not leak its lambda into the next test.
    FileChoosers savedDialogs_;
    std::unique_ptr<TempProgram> program_;
    std::unique_ptr<Database> db_;
    // Row ids returned by Maker and Reagent in init, used to find rows in the grid by their hidden
    // id column and to read the stored record back.
    qint64 kehua_ = 0, kehuaBio_ = 0, oldMaker_ = 0;
    qint64 protein_ = 0, albumin_ = 0, antigen_ = 0;

    template <typename T>
    static T* Child(QWidget& window, const char* name) {
        T* child = window.findChild<T*>(QString::fromUtf8(name));
        // qFatal stops the whole run rather than only failing one test, since every later step
        // would otherwise dereference a null pointer.
        if (!child) qFatal("no control %s", name);
        return child;
    }

    qint64 Maker(const QString& name, const QString& state) {
        // The name is stored as its own pinyin code, so manufacturers can be told apart by name
        // alone; the state string decides whether the manufacturer is in use or stopped.
        db_->execute("INSERT INTO 厂商 (名称, 拼音代码, 停用) VALUES (?, ?, ?)", {name, name, state});
        return db_->lastInsertId();
    }

    qint64 Reagent(const QString& name, const QString& pinyin, const QString& group, const QString& unit, qint64 maker,
                   const QString& barcode, const QString& state, const QString& flag, const QString& expiry) {
        // Besides the given values, every seeded reagent gets packing 2x50ml, an approval number,
        // lower limit 2, upper limit 10 and 100 tests. The limit and test checks further down
        // compare against these numbers.
        if (!db_->execute(
                "INSERT INTO 试剂信息表 (试剂名称, 拼音代码, 规格, 单位, 组别, 厂商ID, 批准文号, 条形码, 停用, "
                "下限, 上限, 测试, 条码输出, 证书效期) VALUES (?, ?, '2x50ml', ?, ?, ?, '国械注准1', ?, ?, "
                "2, 10, 100, ?, ?)",
                {name, pinyin, unit, group, QString::number(maker), barcode, state, flag, expiry}))
            qFatal("%s", qPrintable(db_->lastError()));
        return db_->lastInsertId();
    }

    int LogCount(const QString& item) {
        // Counts the log rows of the reagent-editing category that carry exactly this item text,
        // so a check such as 1 for 修改[血清总蛋白]试剂信息 proves that one save wrote one log row under the
        // new name.
        return db_->scalar("SELECT count(*) FROM 用户操作信息 WHERE 操作类别 = '试剂编辑' AND 操作事项 = ?", {item})
            .toInt();
    }

    // Exposes and activates the window so that keyboard focus and key clicks reach its controls;
    // tests that only click buttons or read the grid skip this.
    static void Show(ReagentEditorWindow& window) {
        window.show();
        // QVERIFY inside a helper returns only from the helper, so a failure here is recorded but
        // does not stop the calling test.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        QApplication::setActiveWindow(&window);
    }

    static void SelectRowOf(DataGrid* grid, qint64 id) {
        // Row 0 is not a reagent: a listing of two reagents reports three rows, so the scan starts
        // at 1. Column 14 holds the reagent id, and the row is selected through its column 1 cell.
        for (int row = 1; row < grid->rows(); ++row)
            if (grid->cell(row, 14).toLongLong() == id) return grid->setCurrentCellAt(row, 1);
        // Reached only when no listed row carries the id, for example when the reagent belongs to
        // a group other than the one selected in the tree.
        QFAIL("reagent not listed");
    }

    static void ClosePopups() {
        while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    }

private slots:
    void initTestCase() {
        // The font is 9 point, applied before any window is built.
        QApplication::setFont(QFont(kFont, 9));
        CreateBarcodeControls();
        // Runs once before all tests; init later restores this saved copy before each test.
        savedDialogs_ = FileDialogs();
    }

    // Three manufacturers (one a prefix of another, one stopped), units and groups, and
    // three reagents: two in 免疫 (the first group of the tree), one in 生化, one without group.
    void init() {
        // A fresh program directory and database for every test, so rows added, changed or deleted
        // by one test never reach another.
        program_ = std::make_unique<TempProgram>();
        db_ = program_->open();
        CurrentUserName = QStringLiteral("检验员");
        CurrentUserId = QStringLiteral("1");
        // 33 rights flags, all granted. Right n is at index n-1, so a test clears right 4 with
        // index 3 and right 3 with index 2.
        CurrentUserRights = QString(33, '1');
        // Cleared so that printing falls back to whatever the editor does when no printer hook is
        // set, until a test installs its own.
        AskBarcodePrinter = {};
        FileDialogs() = savedDialogs_;
        // 科华 is a prefix of 科华生物, so a lookup by text rather than by id could pick the wrong one;
        // 旧厂 is stopped and absent from the manufacturer list.
        kehua_ = Maker(QStringLiteral("科华"), QStringLiteral("使用中"));
        kehuaBio_ = Maker(QStringLiteral("科华生物"), QStringLiteral("使用中"));
        oldMaker_ = Maker(QStringLiteral("旧厂"), QStringLiteral("已停用"));
        int sequence = 1;
        // Units get sequence numbers 1 to 4 in this order, so 盒 is at combo index 1 and 瓶 at index
        // 2, and both of those indices are checked later. 盒装 starts with 盒, so only an exact match
        // chooses 盒.
        for (const char* unit : {"盒装", "盒", "瓶", "mL"})
            db_->execute("INSERT INTO 试剂基础设置 (FID, 内容, 序号) VALUES ('4', ?, ?)",
                         {QString::fromUtf8(unit), sequence++});
        // The groups take sequence numbers 5 and 6, continuing from the units.
        for (const char* group : {"生化", "免疫"})
            db_->execute("INSERT INTO 试剂基础设置 (FID, 内容, 序号) VALUES ('3', ?, ?)",
                         {QString::fromUtf8(group), sequence++});
        // A hand-corrected pinyin code that the name would not give.
        protein_ = Reagent(QStringLiteral("总蛋白"), QStringLiteral("TPX"), QStringLiteral("免疫"),
                           QStringLiteral("盒"), kehuaBio_, kTotalProtein, "1", "1", "2027-05-06");
        // The unit 袋 is in no unit list, and the manufacturer is the stopped one. Showing this row
        // therefore leaves both combos with nothing chosen, and its empty expiry leaves the date
        // box blank.
        albumin_ = Reagent(QStringLiteral("白蛋白"), QStringLiteral("BDB"), QStringLiteral("免疫"),
                           QStringLiteral("袋"), oldMaker_, ReagentBarcodeOf(22222), "0", "0", "");
        // The only reagent in 生化, and its expiry is empty; the date tests select it through the
        // tree's second group.
        antigen_ = Reagent(QStringLiteral("乙肝表面抗原"), QStringLiteral("YGBMKY"), QStringLiteral("生化"),
                           QStringLiteral("瓶"), kehua_, ReagentBarcodeOf(33333), "1", "1", "");
        // A row with no group: the root count 全部试剂信息[4] includes it, but no group listing ever
        // shows it.
        db_->execute("INSERT INTO 试剂信息表 (试剂名称, 拼音代码, 停用) VALUES ('无组别', 'WZB', '1')");
    }

    void cleanup() {
        // Popups go first, while the application still has them. The database is then released
        // before the program whose files it uses is removed.
        ClosePopups();
        db_.reset();
        program_.reset();
    }

    void openingIsRefusedWithoutRight4() {
        CurrentUserRights = QString(33, '1');
        // Index 3 is right 4; every other right stays granted, so the refusal can only come from
        // this one.
        CurrentUserRights[3] = '0';
        MessageScript script;
        OpenReagentEditor(nullptr);
        // The refusal is the only message shown, and the loop below confirms that no editor window
        // was left open.
        QCOMPARE(script.shown().size(), 1);
        QCOMPARE(script.last().text,
                 QStringLiteral("用户〖检验员〗目前没有使用本功能的权限，如果要使用本功能请与管理员联系！"));
        QCOMPARE(script.last().title, kTipTitle);
        for (QWidget* w : QApplication::topLevelWidgets()) QVERIFY(!qobject_cast<ReagentEditorWindow*>(w));
    }

    void anOlderFileGainsTheTestsColumnBeforeTheListIsRead() {
        // Builds an older database layout without the 测试 column; the window must add the column
        // back before listing, or reading the list would fail.
        QVERIFY(db_->execute("ALTER TABLE 试剂信息表 DROP COLUMN 测试"));
        MessageScript script;
        ReagentEditorWindow window;
        QVERIFY(script.shown().isEmpty());
        // Three grid rows mean the two reagents of 免疫 plus row 0, and no message was shown on the
        // way.
        QCOMPARE(Child<DataGrid>(window, "高级表格_试剂信息")->rows(), 3);  // the first group's two reagents
        QVERIFY(db_->handle().record(QStringLiteral("试剂信息表")).contains(QStringLiteral("测试")));
    }

    void helpTipsFollowTheIniSwitch() {
        {
            // Built before the ini switch is written, so it shows the default, which is no
            // tooltip.
            ReagentEditorWindow window;
            QCOMPARE(Child<QLineEdit>(window, "编辑框_拼音检索")->toolTip(), QString());
        }
        // The ini text uses CRLF line ends, and the window built after it shows the help tooltips.
        program_->writeIni("[设置]\r\n帮助提醒=打开\r\n");
        ReagentEditorWindow window;
        QCOMPARE(Child<QLineEdit>(window, "编辑框_拼音检索")->toolTip(),
                 QStringLiteral("这里输入试剂名称的拼音代码，软件将自动检索相关试剂到下表中，支持模糊查询。"));
        QVERIFY(
            Child<QPushButton>(window, "超级按钮_修复条码显示")->toolTip().startsWith(QStringLiteral("如果条形码")));
    }

    void treeCountsAndTheListOfTheFirstGroup() {
        ReagentEditorWindow window;
        auto* tree = Child<QTreeWidget>(window, "树型框_试剂信息");
        auto* grid = Child<DataGrid>(window, "高级表格_试剂信息");
        QTreeWidgetItem* root = tree->topLevelItem(0);
        // The root counts all four rows of the table, the groupless one included, while its
        // children count only their own group.
        QCOMPARE(root->text(0), QStringLiteral("全部试剂信息[4]"));
        QCOMPARE(root->childCount(), 2);
        QCOMPARE(root->child(0)->text(0), QStringLiteral("免疫[2]"));
        QCOMPARE(root->child(1)->text(0), QStringLiteral("生化[1]"));
        // 免疫 is opened first, so the grid starts with its two reagents.
        QCOMPARE(tree->currentItem(), root->child(0));

        // In use first, then stopped; the stopped row red from column 2 on.
        QCOMPARE(grid->rows(), 3);
        // The label shows the group's tree text and then the number of reagents listed.
        QCOMPARE(Child<QLabel>(window, "标签_查询信息显示")->text(), QStringLiteral("〖免疫[2]〗共有2试剂信息。"));
        QCOMPARE(grid->cell(1, 1), QStringLiteral("总蛋白"));
        QCOMPARE(grid->cell(1, 3), kTotalProtein);
        QCOMPARE(grid->cell(1, 9), QStringLiteral("科华生物"));
        QCOMPARE(grid->cell(1, 12), QStringLiteral("使用中"));
        QVERIFY(grid->isCellTicked(1, 13));
        QCOMPARE(grid->cell(2, 1), QStringLiteral("白蛋白"));
        QCOMPARE(grid->cell(2, 12), QStringLiteral("已停用"));
        QVERIFY(!grid->isCellTicked(2, 13));
        // The stopped row has red text from column 2 onwards and none in column 1, which the next
        // check confirms.
        QCOMPARE(grid->cellTextColor(2, 2), QColor(255, 0, 0));
        QVERIFY(grid->cellTextColor(2, 1) != QColor(255, 0, 0));
        // Columns 14 (the id) and 10 have zero width, so the id can be read from the grid without
        // being shown.
        QCOMPARE(grid->columnWidthPx(14), 0);
        QCOMPARE(grid->columnWidthPx(10), 0);
        // The first data row is selected as soon as the list is built.
        QCOMPARE(grid->currentRowNumber(), 1);

        // The stopped filter leaves one reagent in 免疫, 白蛋白, plus row 0.
        Child<QRadioButton>(window, "单选框_停用试剂")->click();
        QCOMPARE(grid->rows(), 2);
        QCOMPARE(grid->cell(1, 14).toLongLong(), albumin_);
        Child<QRadioButton>(window, "单选框_所有试剂")->click();
        // Four rows: the three grouped reagents plus row 0, with the groupless row left out as the
        // comment says.
        tree->setCurrentItem(root);  // every group; the reagent without one stays out
        QCOMPARE(grid->rows(), 4);
        // Leading and inner spaces do not prevent the match: exactly one reagent, 白蛋白 with code
        // BDB, is found.
        Child<QLineEdit>(window, "编辑框_拼音检索")->setText(QStringLiteral(" b d"));
        QCOMPARE(grid->rows(), 2);
        QCOMPARE(grid->cell(1, 1), QStringLiteral("白蛋白"));
        // With this text the rows found for " b d" stay listed instead of being replaced.
        Child<QLineEdit>(window, "编辑框_拼音检索")->setText(QStringLiteral("-"));  // keeps the condition
        QCOMPARE(grid->rows(), 2);
        // Digits also search barcodes: the antigen, whose barcode was built from 33333, is the
        // first row found.
        Child<QLineEdit>(window, "编辑框_拼音检索")->setText(QStringLiteral("3333"));
        QCOMPARE(grid->cell(1, 14).toLongLong(), antigen_);
    }

    void showingAReagentSelectsByIdAndExactText() {
        ReagentEditorWindow window;
        Show(window);
        auto* grid = Child<DataGrid>(window, "高级表格_试剂信息");
        auto* maker = Child<QComboBox>(window, "组合框_生产厂家");
        auto* unit = Child<QComboBox>(window, "组合框_试剂单位");
        auto* group = Child<QComboBox>(window, "组合框_试剂组别");
        auto* state = Child<QComboBox>(window, "组合框_是否停用");
        auto* expiry = Child<DateBox>(window, "日期框1");

        SelectRowOf(grid, protein_);
        QCOMPARE(Child<QLineEdit>(window, "编辑框_试剂名称")->text(), QStringLiteral("总蛋白"));
        QCOMPARE(Child<QLineEdit>(window, "编辑框_拼音代码")->text(), QStringLiteral("TPX"));  // as stored
        // The barcode box holds the first 12 digits and the 校验 box the last digit, so a 13-digit
        // code is always shown split 12 + 1.
        QCOMPARE(Child<QLineEdit>(window, "编辑框_条形码")->text(), kTotalProtein.left(12));
        QCOMPARE(Child<QLineEdit>(window, "编辑框_校验")->text(), kTotalProtein.right(1));
        // Chosen by the stored manufacturer id; a text search would match 科华 first, because it is
        // a prefix of 科华生物.
        QCOMPARE(maker->currentText(), QStringLiteral("科华生物"));  // by ID, not the prefix 科华
        QCOMPARE(maker->currentData().toLongLong(), kehuaBio_);
        QCOMPARE(unit->currentText(), QStringLiteral("盒"));  // exact, not 盒装
        // Index 1, the second unit seeded, which shows that 盒 was not resolved to 盒装 at index 0.
        QCOMPARE(unit->currentIndex(), 1);
        QCOMPARE(group->currentText(), QStringLiteral("免疫"));
        QCOMPARE(state->currentText(), QStringLiteral("使用中"));
        // The tests label takes its unit from the unit chosen for the reagent.
        QCOMPARE(Child<QLabel>(window, "标签_测试单位")->text(), QStringLiteral("测试/盒"));
        QCOMPARE(expiry->date(), QDate(2027, 5, 6));

        // Nothing matches: nothing stays chosen from the reagent shown before.
        SelectRowOf(grid, albumin_);
        // The stored unit stays visible as text while no list item is chosen; the earlier choice 盒
        // must not survive into this reagent.
        QCOMPARE(unit->currentIndex(), -1);
        QCOMPARE(unit->currentText(), QStringLiteral("袋"));
        QCOMPARE(maker->currentIndex(), -1);  // a stopped manufacturer is not in the list
        QCOMPARE(state->currentText(), QStringLiteral("已停用"));
        // An empty stored expiry leaves the date box blank rather than showing a default date.
        QCOMPARE(expiry->text().trimmed(), QString());
        QVERIFY(!Child<QCheckBox>(window, "选择框1")->isChecked());

        // Typing a name still refills the code.
        Child<QLineEdit>(window, "编辑框_试剂名称")->setText(QStringLiteral("白蛋白2"));
        // A name typed by hand replaces the code, even though the code stored for 总蛋白 had been
        // hand-corrected.
        QCOMPARE(Child<QLineEdit>(window, "编辑框_拼音代码")->text(), PinyinSearchCode(QStringLiteral("白蛋白2")));

        // A save stops at the unit, which is not chosen.
        MessageScript script;
        // The unit check comes before saving, so nothing is written for 白蛋白 while its unit is
        // unchosen.
        Child<QPushButton>(window, "超级按钮_修改记录")->click();
        QCOMPARE(script.last().text, QStringLiteral("请输入试剂单位才能进行〖修改记录〗操作!"));
        // The focus moves to the unit combo that caused the refusal.
        QCOMPARE(window.focusWidget(), unit);
        ClosePopups();

        // A missing expiry is saved as missing.
        SelectRowOf(grid, protein_);
        // Switches to 生化 after first showing the protein, which has an expiry; saving the antigen
        // then shows whether the protein's date was carried over into it.
        Child<QTreeWidget>(window, "树型框_试剂信息")
            ->setCurrentItem(Child<QTreeWidget>(window, "树型框_试剂信息")->topLevelItem(0)->child(1));
        QCOMPARE(grid->cell(1, 14).toLongLong(), antigen_);
        script.clear();
        Child<QPushButton>(window, "超级按钮_修改记录")->click();
        QCOMPARE(script.last().text, QStringLiteral("试剂名称为[乙肝表面抗原]信息修改成功！"));
        // The antigen had no expiry and still has none once saved, so the date box did not keep
        // the protein's 2027-05-06.
        QCOMPARE(db_->scalar("SELECT 证书效期 FROM 试剂信息表 WHERE 试剂ID = ?", {antigen_}).toString(), QString());
    }

    // A date typed into the blank 注册证有效期 is saved as typed, field by field, or refused
    // before anything is saved; a blank one left by Tab stays empty.
    void aDateTypedIntoTheBlankExpiryIsSaved_data() {
        // Decides how the box receives focus: a click on its first character, or Tab focus, each
        // of which might select or keep text differently.
        QTest::addColumn<bool>("click");  // a click into the box first, else reached by Tab
        QTest::addColumn<QString>("typed");  // "\t" is Tab
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("message");
        const QString saved = QStringLiteral("试剂名称为[乙肝表面抗原]信息修改成功！");
        // Every row expected to be refused carries this message; the test function recognises it
        // by its first character.
        const QString refused = DateRefusal("证书效期");
        QTest::newRow("typed in full") << false << "2028-05-05"
                                       << "2028-05-05" << saved;
        QTest::newRow("digits, left by Tab") << false << "20280505\t"
                                             << "2028-05-05" << saved;
        QTest::newRow("click, then typed") << true << "2028-05-05"
                                           << "2028-05-05" << saved;
        QTest::newRow("click, typed, left by Tab") << true << "20280505\t"
                                                   << "2028-05-05" << saved;
        // Tab moves from year to month to day inside the box instead of leaving it, so 2025, 05
        // and 07 fill the three fields.
        QTest::newRow("Tab after each full field") << false << "2025\t05\t07"
                                                   << "2025-05-07" << saved;
        // Tab alone on a blank box leaves it and keeps it blank; the save then succeeds with no
        // date.
        QTest::newRow("left blank by Tab") << false << "\t"
                                           << "" << saved;
        // Only three digits of the year: a partial date is refused rather than completed or
        // dropped.
        QTest::newRow("begun only") << false << "202"
                                    << "" << refused;
        QTest::newRow("click, begun only") << true << "19"
                                           << "" << refused;
        QTest::newRow("begun, left by Tab") << false << "20\t"
                                            << "" << refused;
        QTest::newRow("30 February") << false << "2028-02-30"
                                     << "" << refused;
        QTest::newRow("31 April") << true << "2027-04-31"
                                  << "" << refused;
        // 2027 is not a leap year, so 29 February does not exist in it.
        QTest::newRow("29 February 2027, left by Tab") << false << "20270229\t"
                                                       << "" << refused;
        QTest::newRow("month 13, day 40") << true << "2028-13-40"
                                          << "" << refused;
    }
    void aDateTypedIntoTheBlankExpiryIsSaved() {
        QFETCH(bool, click);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(QString, message);
        ReagentEditorWindow window;
        Show(window);
        auto* tree = Child<QTreeWidget>(window, "树型框_试剂信息");
        // The second group, 生化, lists only the antigen, which becomes the reagent shown.
        tree->setCurrentItem(tree->topLevelItem(0)->child(1));  // 生化: the antigen, with no expiry
        auto* expiry = Child<DateBox>(window, "日期框1");
        // The box must start blank, because every case types into a blank box.
        QCOMPARE(expiry->text().trimmed(), QString());

        MessageScript script;
        if (click)
            ClickOnCharacter(expiry, 0);
        else
            expiry->setFocus(Qt::TabFocusReason);
        QVERIFY(expiry->hasFocus());
        QTest::keyClicks(expiry, typed);
        // Only the refusal text starts with 〖; the saved message begins with the reagent name
        // text.
        const bool refused = message.startsWith(QStringLiteral("〖"));
        // After a trailing Tab the box keeps focus only when the date is refused. A date that is
        // accepted, or left blank, lets Tab move on.
        if (typed.endsWith('\t')) QCOMPARE(expiry->hasFocus(), refused);  // a refusal keeps the focus
        // Clicked with the mouse rather than click(), so the box first loses focus the way it
        // would for a user.
        QTest::mouseClick(Child<QPushButton>(window, "超级按钮_修改记录"), Qt::LeftButton);
        // QTRY waits for the message, which may be shown after the click has returned; exactly one
        // message is expected.
        QTRY_COMPARE(script.texts(), QStringList{message});
        QCOMPARE(db_->scalar("SELECT 证书效期 FROM 试剂信息表 WHERE 试剂ID = ?", {antigen_}).toString(), stored);
        // What the box shows after the save matches what was stored, which is blank after a
        // refusal.
        QCOMPARE(expiry->text().trimmed(), stored);
    }

    void modifyThroughTheWindowFocusesTheFieldAtFault() {
        ReagentEditorWindow window;
        Show(window);
        auto* grid = Child<DataGrid>(window, "高级表格_试剂信息");
        auto* packing = Child<QLineEdit>(window, "编辑框_试题规格");
        auto* modify = Child<QPushButton>(window, "超级按钮_修改记录");
        SelectRowOf(grid, protein_);

        MessageScript script;
        // A blank packing is the first failure the save meets, so its message comes before any
        // limit check.
        packing->clear();
        modify->click();
        QCOMPARE(script.last().text, QStringLiteral("请输入试剂规格才能进行〖修改记录〗操作!"));
        QCOMPARE(window.focusWidget(), packing);
        // The field at fault is highlighted as well as given focus.
        QCOMPARE(FocusHighlighter::backgroundOf(packing), FocusHighlighter::kFocusColour);
        // Upper 1 against the stored lower 2 makes the limit check fail, once the packing is
        // filled again.
        Child<QLineEdit>(window, "编辑框_库存上限")->setText(QStringLiteral("1"));
        packing->setText(QStringLiteral("4x20ml"));
        modify->click();
        QCOMPARE(script.last().text, QStringLiteral("试剂上限值不能小于下限值,请重新输入!"));
        QCOMPARE(window.focusWidget(), Child<QLineEdit>(window, "编辑框_库存上限"));

        // A number box keeps what was typed; the save names the box instead of storing a part of it.
        QLineEdit* lower = Child<QLineEdit>(window, "编辑框_库存下限");
        lower->clear();
        // 1e309 is beyond the largest double, which is about 1.8e308, so the number cannot be read
        // at all.
        QTest::keyClicks(lower, QStringLiteral("1e309"));
        QCOMPARE(lower->text(), QStringLiteral("1e309"));
        Child<QLineEdit>(window, "编辑框_库存上限")->setText(QStringLiteral("0"));  // no upper limit
        modify->click();
        // The text is refused as not a number, even with the upper limit at 0, and the stored
        // lower stays at the seeded 2.
        QCOMPARE(script.last().text, QStringLiteral("库存下限〖1e309〗不是有效的数字,请重新输入!"));
        QCOMPARE(window.focusWidget(), lower);
        QCOMPARE(ReadReagent(*db_, protein_).value->lower, 2.0);
        lower->setText(QStringLiteral("2"));

        // Twelve digits; the save adds the check digit. Counting weight 1 for odd positions and 3
        // for even ones, 9+2+1+8+9+9=38 and 3×(6+5+6+9+9+9)=132, giving 170, so the check digit is
        // 0.
        Child<QLineEdit>(window, "编辑框_条形码")->setText(QStringLiteral("962516899999"));
        Child<QCheckBox>(window, "选择框1")->setChecked(false);
        Child<QLineEdit>(window, "编辑框_试剂名称")->setText(QStringLiteral("血清总蛋白"));
        modify->click();
        // The success message names the reagent as it was before the rename.
        QCOMPARE(script.last().text, QStringLiteral("试剂名称为[总蛋白]信息修改成功！"));
        const int row = grid->currentRowNumber();
        QCOMPARE(grid->cell(row, 1), QStringLiteral("血清总蛋白"));
        QCOMPARE(grid->cell(row, 3), QStringLiteral("9625168999990"));
        QCOMPARE(grid->cell(row, 4), QStringLiteral("4x20ml"));
        // The upper limit of 0 typed earlier was saved as shown.
        QCOMPARE(grid->cell(row, 10), QStringLiteral("0"));
        QVERIFY(!grid->isCellTicked(row, 13));
        const std::optional<ReagentRow> stored = ReadReagent(*db_, protein_).value;
        QCOMPARE(stored->barcode, QStringLiteral("9625168999990"));
        // The expiry was not touched and survives the save unchanged.
        QCOMPARE(stored->certificateExpiry, QDate(2027, 5, 6));
        QCOMPARE(LogCount(QStringLiteral("修改[血清总蛋白]试剂信息")), 1);

        // The add state refuses a save until a row is clicked.
        Child<QPushButton>(window, "超级按钮_添加记录")->click();
        QCOMPARE(Child<QPushButton>(window, "超级按钮_添加记录")->text(), QStringLiteral("保存新增"));
        modify->click();
        QCOMPARE(script.last().text,
                 QStringLiteral("你处于新增编辑状态，不能进行修改试剂信息操作，单击表项可以取消新增！"));
        // Clicking any other data row ends the add state, and the button returns to 新增记录.
        grid->setCurrentCellAt(row == 1 ? 2 : 1, 1);
        QCOMPARE(Child<QPushButton>(window, "超级按钮_添加记录")->text(), QStringLiteral("新增记录"));
    }

    // What the user types into a number box is what the save checks; a refusal names the box
    // (the focus goes to it) and nothing is stored.
    void numberBoxesAreCheckedAsTyped_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        // The three number boxes whose typed text the save checks.
        const QString tests = QStringLiteral("编辑框_可测人数"), lower = QStringLiteral("编辑框_库存下限"),
                      upper = QStringLiteral("编辑框_库存上限");
        const QString negativeLimit = QStringLiteral("试剂上下限值不能小于0,请重新输入!");
        QTest::newRow("negative tests") << tests << QStringLiteral("-1") << QStringLiteral("可测次数不能为负数!");
        QTest::newRow("negative lower limit") << lower << QStringLiteral("-1") << negativeLimit;
        QTest::newRow("negative upper limit") << upper << QStringLiteral("-1") << negativeLimit;
        // 1e300 is a valid double, so it passes the number check and is refused only by the 1e9
        // ceiling; upper stays at the stored 10.
        QTest::newRow("lower limit beyond 1e9, upper 10")
            << lower << QStringLiteral("1e300") << QStringLiteral("库存下限不能大于1000000000,请重新输入!");
    }

    void numberBoxesAreCheckedAsTyped() {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        ReagentEditorWindow window;
        Show(window);
        SelectRowOf(Child<DataGrid>(window, "高级表格_试剂信息"), protein_);
        auto* edit = Child<QLineEdit>(window, box.toUtf8().constData());
        // Focus and select all, so that the typed text replaces the shown value completely.
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, typed);
        // The box accepts the typed text as it is, minus sign or exponent included; any refusal is
        // left to the save.
        QCOMPARE(edit->text(), typed);

        MessageScript script;
        Child<QPushButton>(window, "超级按钮_修改记录")->click();
        QCOMPARE(script.last().text, message);
        QCOMPARE(window.focusWidget(), edit);
        // The refusal leaves the typed text in place for the user to correct.
        QCOMPARE(edit->text(), typed);
        const std::optional<ReagentRow> stored = ReadReagent(*db_, protein_).value;
        // All three stored numbers keep their seeded values whichever box was refused.
        QCOMPARE(stored->tests, 100);
        QCOMPARE(stored->lower, 2.0);
        QCOMPARE(stored->upper, 10.0);
    }

    void addAndCopyThroughTheWindow() {
        ReagentEditorWindow window;
        Show(window);
        auto* grid = Child<DataGrid>(window, "高级表格_试剂信息");
        auto* add = Child<QPushButton>(window, "超级按钮_添加记录");
        auto* name = Child<QLineEdit>(window, "编辑框_试剂名称");
        auto* barcode = Child<QLineEdit>(window, "编辑框_条形码");
        MessageScript script;

        // The add state clears the name, puts focus in it and proposes a fresh 12-digit barcode
        // starting with the reagent prefix.
        add->click();
        QCOMPARE(add->text(), QStringLiteral("保存新增"));
        QCOMPARE(name->text(), QString());
        QCOMPARE(window.focusWidget(), name);
        QCOMPARE(barcode->text().size(), 12);
        QVERIFY(barcode->text().startsWith(kReagentBarcodePrefix));
        // Pressed again, the button tries to save, and the empty name is refused first.
        add->click();  // nothing typed yet
        QCOMPARE(script.last().text, QStringLiteral("请输入试剂名称才能进行〖保存新增〗操作!"));
        QCOMPARE(window.focusWidget(), name);

        name->setText(QStringLiteral("尿酸"));
        Child<QLineEdit>(window, "编辑框_试题规格")->setText(QStringLiteral("1x100ml"));
        auto* group = Child<QComboBox>(window, "组合框_试剂组别");
        // A group other than 免疫, which is the one listed, so the grid has to show the new row even
        // though it is outside the current group.
        group->setCurrentIndex(group->findText(QStringLiteral("生化")));  // not the listed group
        // The proposed 12 digits are kept so that they can be compared with the 13-digit code
        // built from them.
        const QString body = barcode->text();
        add->click();
        QCOMPARE(script.last().text, QStringLiteral("试剂名称为[尿酸]信息添加成功！"));
        QCOMPARE(add->text(), QStringLiteral("新增记录"));
        const qint64 added = db_->scalar("SELECT 试剂ID FROM 试剂信息表 WHERE 试剂名称 = '尿酸'").toLongLong();
        QVERIFY(added > 0);
        // The new row is made current in the grid.
        QCOMPARE(grid->cell(grid->currentRowNumber(), 14).toLongLong(), added);  // shown although another group
        QCOMPARE(grid->cell(grid->currentRowNumber(), 3), StoredBarcode(body));
        // The unit box was not cleared by the add, so the new reagent takes 盒 from the protein
        // shown before.
        QCOMPARE(ReadReagent(*db_, added).value->unit, QStringLiteral("盒"));  // kept from the reagent shown before

        // Copy: a new name, code and barcode in the add state; saving adds a second row.
        SelectRowOf(grid, protein_);
        // Copy starts the add state with the shown reagent's values, a name prefixed 复制的, a code
        // made from that name and a new barcode.
        Child<QPushButton>(window, "超级按钮_复制试剂信息")->click();
        QCOMPARE(name->text(), QStringLiteral("复制的 总蛋白"));
        QCOMPARE(Child<QLineEdit>(window, "编辑框_拼音代码")->text(),
                 PinyinSearchCode(QStringLiteral("复制的 总蛋白")));
        QCOMPARE(add->text(), QStringLiteral("保存新增"));
        // The copy must not reuse the protein's 12 digits.
        QVERIFY(barcode->text() != kTotalProtein.left(12));
        add->click();
        QCOMPARE(script.last().text, QStringLiteral("试剂名称为[复制的 总蛋白]信息添加成功！"));
        const std::optional<ReagentRow> copy =
            ReadReagent(*db_, grid->cell(grid->currentRowNumber(), 14).toLongLong()).value;
        QCOMPARE(copy->name, QStringLiteral("复制的 总蛋白"));
        // Manufacturer and group come from the protein that was copied.
        QCOMPARE(copy->manufacturerId, kehuaBio_);
        QCOMPARE(copy->group, QStringLiteral("免疫"));
        QCOMPARE(LogCount(QStringLiteral("新增[复制的 总蛋白]试剂信息")), 1);
    }

    void previewBoardScansAsTheThirteenDigits() {
        // The scanner is external; without it the test is skipped rather than failed.
        if (QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty()) QSKIP("zbarimg is not installed");
        ReagentEditorWindow window;
        Show(window);
        SelectRowOf(Child<DataGrid>(window, "高级表格_试剂信息"), protein_);
        // The board draws the reagent name line and the barcode; grab renders it to the image that
        // is scanned.
        ReagentBarcodeBoard* board = window.previewBoard();
        QCOMPARE(board->nameLine(), QStringLiteral("试剂名称：总蛋白"));
        QTemporaryDir dir;
        QCOMPARE(Scan(board->grab().toImage(), dir.filePath("board.png")), kTotalProtein);
        Child<QLineEdit>(window, "编辑框_条形码")->setText(QStringLiteral("962516810000"));
        // Check digit for 962516810000: 9+2+1+8+0+0=20 and 3×(6+5+6+1+0+0)=54, giving 74, so the
        // check digit is 10−4=6.
        QCOMPARE(Child<QLineEdit>(window, "编辑框_校验")->text(), QStringLiteral("6"));
        QCOMPARE(Scan(board->grab().toImage(), dir.filePath("typed.png")), QStringLiteral("9625168100006"));
        // Eight digits are too few for a scannable barcode, and the board then reads as no barcode
        // at all.
        Child<QLineEdit>(window, "编辑框_条形码")->setText(QStringLiteral("96251681"));
        QCOMPARE(Scan(board->grab().toImage(), dir.filePath("short.png")), QString());
    }

    void deleteAsksAndRefusesAReagentInUse() {
        // A stock movement row for the protein marks it as in use, so it cannot be deleted.
        db_->execute("INSERT INTO 试剂变动 (变动标志, 试剂ID, 数量) VALUES ('1', ?, 5)", {protein_});
        ReagentEditorWindow window;
        auto* grid = Child<DataGrid>(window, "高级表格_试剂信息");
        auto* remove = Child<QPushButton>(window, "超级按钮_删除记录");
        MessageScript script;

        SelectRowOf(grid, protein_);
        // The answer is queued before the click, ready for the confirmation question.
        script.answer(Mb::IdOk);
        remove->click();
        // Two messages: the question, and then the refusal after it was confirmed. The protein
        // stays stored.
        QCOMPARE(script.texts(), (QStringList{QStringLiteral("你直的要删除〖总蛋白〗试剂信息吗？"),
                                              QStringLiteral("〖总蛋白〗的试剂信息已被使用,不能对期进行删除操作！")}));
        QCOMPARE(script.shown().first().title, QStringLiteral("删除提示"));
        QVERIFY(ReadReagent(*db_, protein_).value.has_value());

        SelectRowOf(grid, albumin_);
        script.clear();
        // Cancel stops at the question; only that one message is shown and nothing is deleted.
        script.answer(Mb::IdCancel);
        remove->click();
        QCOMPARE(script.shown().size(), 1);
        QVERIFY(ReadReagent(*db_, albumin_).value.has_value());

        script.answer(Mb::IdOk);
        remove->click();
        QCOMPARE(script.last().text, QStringLiteral("〖白蛋白〗删除成功！"));
        QVERIFY(!ReadReagent(*db_, albumin_).value.has_value());
        // Two rows: the protein and row 0. No row is then current, shown by the current row 0, and
        // the detail boxes are emptied.
        QCOMPARE(grid->rows(), 2);
        QCOMPARE(grid->currentRowNumber(), 0);
        QCOMPARE(Child<QLineEdit>(window, "编辑框_试剂名称")->text(), QString());  // the detail is cleared
        QCOMPARE(Child<QLineEdit>(window, "编辑框_条形码")->text(), QString());
        QCOMPARE(LogCount(QStringLiteral("删除[白蛋白]试剂信息")), 1);

        script.clear();
        // With no row current, deleting asks for a selection and asks nothing else.
        remove->click();
        QCOMPARE(script.texts(), QStringList{QStringLiteral("请选择你要删除的试剂信息！")});
    }

    void focusChainMovesWithEnterRightAndLeft() {
        ReagentEditorWindow window;
        Show(window);
        SelectRowOf(Child<DataGrid>(window, "高级表格_试剂信息"), protein_);
        auto* name = Child<QLineEdit>(window, "编辑框_试剂名称");
        auto* packing = Child<QLineEdit>(window, "编辑框_试题规格");
        auto* unit = Child<QComboBox>(window, "组合框_试剂单位");
        auto* group = Child<QComboBox>(window, "组合框_试剂组别");
        auto* approval = Child<QLineEdit>(window, "编辑框_批准文号");
        auto* maker = Child<QComboBox>(window, "组合框_生产厂家");
        auto* barcode = Child<QLineEdit>(window, "编辑框_条形码");
        name->setFocus();
        // Enter in a text box moves focus to the next box in the chain, and the highlight moves
        // with it.
        QTest::keyClick(name, Qt::Key_Return);
        QCOMPARE(window.focusWidget(), packing);
        QCOMPARE(FocusHighlighter::backgroundOf(packing), FocusHighlighter::kFocusColour);
        QCOMPARE(FocusHighlighter::backgroundOf(name), QColor(Qt::white));
        // Right moves along the same chain from a text box as Enter does.
        QTest::keyClick(packing, Qt::Key_Right);
        QCOMPARE(window.focusWidget(), unit);
        ClosePopups();
        // Enter in a combo is left to the combo, so focus stays where it was.
        QTest::keyClick(unit, Qt::Key_Return);  // Enter in a list moves nothing
        QCOMPARE(window.focusWidget(), unit);
        QTest::keyClick(unit, Qt::Key_Right);
        QCOMPARE(window.focusWidget(), group);
        ClosePopups();
        QTest::keyClick(group, Qt::Key_Left);
        QCOMPARE(window.focusWidget(), unit);
        ClosePopups();
        maker->setFocus();
        // Left from the manufacturer goes to the approval box, skipping the tests box.
        QTest::keyClick(maker, Qt::Key_Left);  // back past the tests box
        QCOMPARE(window.focusWidget(), approval);
        maker->setFocus();
        QTest::keyClick(maker, Qt::Key_Right);
        QCOMPARE(window.focusWidget(), barcode);
        // Left from the first box of the chain moves nowhere and must not fail.
        QTest::keyClick(name, Qt::Key_Left);  // nothing before the name
        // Double-clicking the approval box fills in a template text for the approval number.
        QTest::mouseDClick(approval, Qt::LeftButton);
        QCOMPARE(approval->text(), QStringLiteral("X食药监械[准]XXXX第XXX号"));
    }

    // Left and Right move on along the chain from a box whose list is open, as from the box.
    void theChainMovesOnFromAnOpenList_data() {
        QTest::addColumn<QString>("combo");
        QTest::addColumn<int>("key");
        // A row whose target is the combo itself is the end of the chain, where the key moves
        // nothing.
        QTest::addColumn<QString>("target");  // the combo itself: the key stays in its list
        const struct {
            const char* combo;
            const char* left;
            const char* right;
        } chain[] = {
            {"组合框_试剂单位", "编辑框_试题规格", "组合框_试剂组别"},
            {"组合框_试剂组别", "组合框_试剂单位", "编辑框_批准文号"},
            {"组合框_生产厂家", "编辑框_批准文号", "编辑框_条形码"},
            {"组合框_是否停用", "编辑框_库存上限", "组合框_是否停用"},
        };
        // Each chain entry yields two rows, one for Left and one for Right.
        for (const auto& c : chain) {
            QTest::addRow("%s, Left", c.combo) << QString(c.combo) << int(Qt::Key_Left) << QString(c.left);
            QTest::addRow("%s, Right", c.combo) << QString(c.combo) << int(Qt::Key_Right) << QString(c.right);
        }
    }
    void theChainMovesOnFromAnOpenList() {
        QFETCH(QString, combo);
        QFETCH(int, key);
        QFETCH(QString, target);
        ReagentEditorWindow window;
        Show(window);
        // The protein is shown first, so the unit combo holds 盒 and can be checked as unchanged at
        // the end.
        SelectRowOf(Child<DataGrid>(window, "高级表格_试剂信息"), protein_);
        auto* from = Child<QComboBox>(window, qPrintable(combo));
        auto* to = Child<QWidget>(window, qPrintable(target));
        from->setFocus();
        from->showPopup();
        QTRY_VERIFY(from->view()->isVisible());
        // The key is sent to the open list view, not to the combo, just as a user's key press
        // would be.
        QTest::keyClick(from->view(), Qt::Key(key));
        if (to == from) {
            QVERIFY(from->view()->isVisible());  // nothing further along: the list stays open
        } else {
            QTRY_VERIFY(!from->view()->isVisible());
            // ControlOf maps the widget that has focus to its control, so a combo's inner editor
            // counts as the combo itself.
            QCOMPARE(ControlOf(window.focusWidget()), to);
            QCOMPARE(FocusHighlighter::backgroundOf(to), FocusHighlighter::kFocusColour);
            // When the next control is also a combo, its list opens as soon as focus arrives.
            if (auto* next = qobject_cast<QComboBox*>(to)) QTRY_VERIFY(next->view()->isVisible());  // dropped
        }
        // Moving through an open list does not change its chosen item.
        QCOMPARE(window.findChild<QComboBox*>("组合框_试剂单位")->currentText(), QStringLiteral("盒"));
    }

    // Escape closes an open list and nothing more: a reagent being entered is never thrown away
    // by it. Enter in an open list still chooses the item and moves on.
    void escapeClosesOnlyAnOpenList() {
        ReagentEditorWindow window;
        Show(window);
        SelectRowOf(Child<DataGrid>(window, "高级表格_试剂信息"), protein_);
        MessageScript script;
        Child<QPushButton>(window, "超级按钮_添加记录")->click();
        QVERIFY(window.adding());
        Child<QLineEdit>(window, "编辑框_试剂名称")->setText(QStringLiteral("新试剂"));
        auto* unit = Child<QComboBox>(window, "组合框_试剂单位");
        unit->setFocus();
        unit->showPopup();
        QTRY_VERIFY(unit->view()->isVisible());
        // The first Escape closes the open list.
        QTest::keyClick(unit->view(), Qt::Key_Escape);
        QTRY_VERIFY(!unit->view()->isVisible());
        // The second Escape reaches the window with no list open, and must neither close the
        // window nor leave the add state.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);  // meant for a list
        // Gives the window 20 ms to handle a close or cancel, if it were going to.
        QTest::qWait(20);
        QVERIFY(window.isVisible());
        QVERIFY(window.adding());
        QCOMPARE(Child<QLineEdit>(window, "编辑框_试剂名称")->text(), QStringLiteral("新试剂"));

        unit->showPopup();
        QTRY_VERIFY(unit->view()->isVisible());
        // Index 2 is 瓶, the third unit seeded.
        unit->view()->setCurrentIndex(unit->model()->index(2, 0));
        QTest::keyClick(unit->view(), Qt::Key_Return);
        QTRY_VERIFY(!unit->view()->isVisible());
        QCOMPARE(unit->currentText(), QStringLiteral("瓶"));
        // Enter in the list chooses the item and also moves focus on to the group combo.
        QCOMPARE(ControlOf(window.focusWidget()), Child<QComboBox>(window, "组合框_试剂组别"));
    }

    void quickAdditionMatchesExactlyAndAsks() {
        ReagentEditorWindow window;
        Show(window);
        SelectRowOf(Child<DataGrid>(window, "高级表格_试剂信息"), protein_);
        auto* unit = Child<QComboBox>(window, "组合框_试剂单位");
        auto* maker = Child<QComboBox>(window, "组合框_生产厂家");
        auto* name = Child<QLineEdit>(window, "编辑框_试剂名称");
        MessageScript script;

        unit->setFocus();
        // Typed text is compared with the unit list when the combo loses focus, which setting
        // focus to the name does next.
        unit->setEditText(QStringLiteral("ML"));
        name->setFocus();
        // ML is taken as the existing mL and nothing is asked, so no duplicate differing only in
        // case is added.
        QCOMPARE(unit->currentText(), QStringLiteral("mL"));  // the existing item, no question
        QCOMPARE(script.shown().size(), 0);

        unit->setFocus();
        unit->setEditText(QStringLiteral("支"));
        // The Yes answer is queued before the focus change triggers the question.
        script.answer(Mb::IdYes);
        name->setFocus();
        QCOMPARE(script.texts(),
                 (QStringList{QStringLiteral("试剂单位中没有单位名称为[支]信息,是否将其添加到数据库中？"),
                              QStringLiteral("试剂单位〖支〗添加成功！")}));
        QCOMPARE(unit->currentText(), QStringLiteral("支"));
        // The new unit is appended last in the combo and last in lookup 4, the unit list.
        QCOMPARE(unit->itemText(unit->count() - 1), QStringLiteral("支"));
        QCOMPARE(LookupTexts(*db_, 4).last(), QStringLiteral("支"));

        // A manufacturer needs right 3, as the "*" beside it does.
        CurrentUserRights[2] = '0';
        script.clear();
        maker->setFocus();
        maker->setEditText(QStringLiteral("新厂家"));
        name->setFocus();
        QCOMPARE(
            script.texts(),
            QStringList{QStringLiteral("用户〖检验员〗目前没有使用本功能的权限，如果要使用本功能请与管理员联系！")});
        // After the refusal no manufacturer named 新厂家 exists.
        QVERIFY(!FindManufacturer(*db_, QStringLiteral("新厂家")).value);
        // A stopped manufacturer the list leaves out is chosen, not added twice.
        script.clear();
        maker->setFocus();
        // 旧厂 is stopped and absent from the list, yet it is found in the table and chosen by its
        // id without a question.
        maker->setEditText(QStringLiteral("旧厂"));
        name->setFocus();
        QCOMPARE(script.shown().size(), 0);
        QCOMPARE(maker->currentData().toLongLong(), oldMaker_);
    }

    void bulkLimitsValidateAndRefreshGridAndFields() {
        ReagentEditorWindow window;
        auto* grid = Child<DataGrid>(window, "高级表格_试剂信息");
        auto* upper = Child<QLineEdit>(window, "编辑框_库存上限");
        MessageScript script;
        // The input answer is queued for the prompt the button opens; abc is not a whole number.
        script.answerInput(QStringLiteral("abc"));
        Child<QPushButton>(window, "超级按钮_设置试剂上限")->click();
        QCOMPARE(script.last().text, QStringLiteral("试剂上限值必须是不小于0的整数,请重新输入!"));
        // The refusal leaves the protein's stored upper at the seeded 10.
        QCOMPARE(ReadReagent(*db_, protein_).value->upper, 10.0);

        // The limit is the whole number the input begins with: 25.9 sets 25.
        script.clear();
        script.answerInput(QStringLiteral("25.9"));
        script.answer(Mb::IdYes);
        Child<QPushButton>(window, "超级按钮_设置试剂上限")->click();
        // The first recorded text is skipped; the comparison covers the confirmation, which shows
        // 25, and the success message.
        QCOMPARE(script.texts().mid(1), (QStringList{QStringLiteral("所有试剂上限值将设置为:〖25〗,你确定本次操作吗?"),
                                                     QStringLiteral("试剂上限值设置成功!")}));
        QCOMPARE(grid->cell(1, 10), QStringLiteral("25"));
        QCOMPARE(grid->cell(2, 10), QStringLiteral("25"));
        QCOMPARE(upper->text(), QStringLiteral("25"));
        QCOMPARE(ReadReagent(*db_, albumin_).value->upper, 25.0);
        // Only the reagents listed in the grid are changed; the antigen in 生化 keeps its 10.
        QCOMPARE(ReadReagent(*db_, antigen_).value->upper, 10.0);  // not listed

        script.answer(Mb::IdYes);
        // Cancelling limits sets upper and lower to 0 in the boxes and in the grid, where column
        // 11 changes as column 10 did.
        Child<QPushButton>(window, "超级按钮_一键取消上下限")->click();
        QCOMPARE(script.last().text, QStringLiteral("你已成功取消试剂上下限报警设置!"));
        QCOMPARE(upper->text(), QStringLiteral("0"));
        QCOMPARE(Child<QLineEdit>(window, "编辑框_库存下限")->text(), QStringLiteral("0"));
        QCOMPARE(grid->cell(1, 11), QStringLiteral("0"));
    }

    void batchBarcodesNeedTheAdministratorAndHisPassword() {
        // Gives user 1 the password pw as a hash, for the verification prompt to compare against.
        db_->execute("UPDATE 用户名称及权限 SET 密码 = ? WHERE ID = 1", {HashPassword(QStringLiteral("pw"))});
        ReagentEditorWindow window;
        auto* grid = Child<DataGrid>(window, "高级表格_试剂信息");
        auto* batch = Child<QPushButton>(window, "超级按钮_批量定义条码");
        MessageScript script;
        // A user who is not the administrator is refused before any question.
        batch->click();
        QCOMPARE(script.last().text, QStringLiteral("只有系统管理员才有[批量定义条码]这个权限！"));

        // With the administrator's name the Yes answer and the password prompt follow; a wrong
        // password changes no barcode.
        CurrentUserName = kAdministratorName;
        script.answer(Mb::IdYes);
        script.answerInput(QStringLiteral("wrong"));
        batch->click();
        QCOMPARE(script.last().text, QStringLiteral("密码不正确,批量定义条码信息失败，请重新输入验证密码!"));
        QCOMPARE(grid->cell(1, 3), kTotalProtein);

        script.answer(Mb::IdYes);
        script.answerInput(QStringLiteral("pw"));
        batch->click();
        // The success message names the listed group and the two reagents given new codes.
        QVERIFY(
            script.last().text.startsWith(QStringLiteral("〖免疫[2]〗条码信息生成成功！共为2种试剂重新定义了条码")));
        // Each new code is a valid EAN-13 code and is stored exactly as the grid shows it.
        for (int row = 1; row <= 2; ++row) {
            QVERIFY(IsValidEan13(grid->cell(row, 3)));
            QCOMPARE(ReadReagent(*db_, grid->cell(row, 14).toLongLong()).value->barcode, grid->cell(row, 3));
        }
        QCOMPARE(Child<QLineEdit>(window, "编辑框_条形码")->text(), grid->cell(grid->currentRowNumber(), 3).left(12));
        // The antigen is outside the listed group, so its barcode is untouched.
        QCOMPARE(ReadReagent(*db_, antigen_).value->barcode, ReagentBarcodeOf(33333));
        QCOMPARE(LogCount(QStringLiteral("批量定义试剂条码信息")), 1);
    }

    // A label whose PDF file cannot be written whole is told, not logged as printed, and leaves
    // no cut-short file.
    void aLabelPdfTheDiskCannotHoldIsTold() {
        ReagentEditorWindow window;
        Show(window);
        SelectRowOf(Child<DataGrid>(window, "高级表格_试剂信息"), protein_);
        MessageScript script;
        QTemporaryDir dir;
        const QString pdf = dir.filePath("label.pdf");
        // Sends the print to a PDF file and answers the print dialog as accepted.
        AskBarcodePrinter = [&pdf](QPrinter& printer, QWidget*) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        };
        {
            // Limits how large a file may be written while this object lives; the scope ends the
            // limit before the checks below.
            const FileSizeLimit room(2000);
            Child<QPushButton>(window, "超级按钮_打印当前条码")->click();
        }
        // The message names the file and the reason, and the print is not logged.
        QCOMPARE(script.texts(), QStringList{"文件〖" + pdf + "〗不能写入，打印失败！\n原因：文件太大"});
        QCOMPARE(script.last().flags, 48);
        // No partly written PDF is left behind.
        QVERIFY(!QFile::exists(pdf));
        QCOMPARE(LogCount(QStringLiteral("打印[总蛋白]")), 0);
    }

    void printRepairAndPictures() {
        ReagentEditorWindow window;
        Show(window);
        SelectRowOf(Child<DataGrid>(window, "高级表格_试剂信息"), protein_);
        MessageScript script;
        QTemporaryDir dir;

        // A print writes its log row, also one whose print dialog was cancelled.
        AskBarcodePrinter = [](QPrinter&, QWidget*) { return false; };
        Child<QPushButton>(window, "超级按钮_打印当前条码")->click();
        QCOMPARE(LogCount(QStringLiteral("打印[总蛋白]")), 1);
        QVERIFY(script.texts().isEmpty());
        const QString pdf = dir.filePath("label.pdf");
        AskBarcodePrinter = [&pdf](QPrinter& printer, QWidget*) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        };
        Child<QPushButton>(window, "超级按钮_打印当前条码")->click();
        QCOMPARE(LogCount(QStringLiteral("打印[总蛋白]")), 2);
        // The accepted print wrote a PDF that is not empty.
        QVERIFY(QFile(pdf).size() > 0);
        if (!QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty() &&
            !QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty()) {
            // Renders the PDF to one PNG at 600 dpi, so that the page size in millimetres can be
            // checked and the barcode scanned.
            QProcess raster;  // the label page as a 600 dpi scan
            raster.start(QStringLiteral("pdftoppm"),
                         {QStringLiteral("-r"), QStringLiteral("600"), QStringLiteral("-png"),
                          QStringLiteral("-singlefile"), pdf, dir.filePath("label")});
            QVERIFY(raster.waitForFinished(30000));
            const QImage page(dir.filePath("label.png"));
            // Pixels×25.4/600 gives millimetres; a 48 mm wide label is about 1134 pixels wide at
            // 600 dpi.
            QCOMPARE(qRound(page.width() * 25.4 / 600), 48);  // 48 x 25 mm
            QCOMPARE(qRound(page.height() * 25.4 / 600), 25);
            QCOMPARE(Scan(page, dir.filePath("scan.png")), kTotalProtein);
        }
        // The preview board is drawn without a border.
        QVERIFY(!window.previewBoard()->border());
        // Index 32 is the last right, the one printing barcodes requires.
        CurrentUserRights[32] = '0';
        Child<QPushButton>(window, "超级按钮_打印当前条码")->click();
        QCOMPARE(script.last().text,
                 QStringLiteral("用户〖检验员〗目前没有打印条形码权限，如果要使用本功能请与管理员联系！"));

        script.clear();
        Child<QPushButton>(window, "超级按钮_修复条码显示")->click();
        QCOMPARE(script.shown().size(), 1);
        // The repair button shows exactly one message, whose flags differ from those of the failed
        // PDF message.
        QCOMPARE(script.last().flags, 64);

        // Pictures: a cancelled dialog changes nothing, clear empties picture and path.
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::blue);
        const QString picture = dir.filePath("zhengshu.png");
        QVERIFY(image.save(picture));
        // The dialog hook returns the saved picture, as if the user had chosen it.
        FileDialogs().openNamedFile = [&picture](QWidget*, const QString&, const QString&, const QString&) {
            return picture;
        };
        Child<QPushButton>(window, "超级按钮_加入注册证")->click();
        QCOMPARE(window.certificatePath(), picture);
        QVERIFY(Child<QLabel>(window, "图片框_器械注册证")->pixmap().width() > 0);
        FileDialogs().openNamedFile = [](QWidget*, const QString&, const QString&, const QString&) {
            return QString();
        };
        Child<QPushButton>(window, "超级按钮_加入注册证")->click();
        // A dialog returning an empty name keeps the picture and path set before.
        QCOMPARE(window.certificatePath(), picture);
        // The preview is modal; whatever opens is closed again.
        QTimer::singleShot(0, [] {
            if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
        });
        QTest::mouseClick(Child<QLabel>(window, "图片框_器械注册证"), Qt::LeftButton);
        // The preview leaves its caption and picture in globals the test can read; the picture
        // keeps its 40×30 size.
        QCOMPARE(PreviewCaption, QStringLiteral("〖总蛋白〗医疗器械注册证图片"));
        QCOMPARE(PreviewPicture.size(), QSize(40, 30));
        Child<QPushButton>(window, "超级按钮_修改记录")->click();
        // The path is stored only when the reagent is saved.
        QCOMPARE(ReadReagent(*db_, protein_).value->certificatePath, picture);

        Child<QPushButton>(window, "超级按钮_清除注册证图片")->click();
        QCOMPARE(window.certificatePath(), QString());
        script.clear();
        QTest::mouseClick(Child<QLabel>(window, "图片框_器械注册证"), Qt::LeftButton);
        // Once the picture is cleared, a click on the frame tells the user there is nothing to
        // preview.
        QCOMPARE(script.last().text, QStringLiteral("没有可预览的图片信息，请导入照片后再预览！"));
        Child<QPushButton>(window, "超级按钮_修改记录")->click();
        QCOMPARE(ReadReagent(*db_, protein_).value->certificatePath, QString());
    }

    // The picture dialogs hand over the name the user gives, so that the editor can tell why
    // it cannot read the file; the dialog's own look-up would call it "not found".
    void aPictureItCannotReadIsToldWithItsReason_data() {
        QTest::addColumn<QString>("button");
        // Either the file does not exist, or it lies in a folder that cannot be entered.
        QTest::addColumn<bool>("shut");  // in a folder that may not be entered, else no such file
        QTest::newRow("注册证, no such file") << "超级按钮_加入注册证" << false;
        QTest::newRow("注册证, behind a folder that may not be entered") << "超级按钮_加入注册证" << true;
        QTest::newRow("登记表, behind a folder that may not be entered") << "超级按钮_加入登记表图片" << true;
    }
    void aPictureItCannotReadIsToldWithItsReason() {
        QFETCH(QString, button);
        QFETCH(bool, shut);
        ReagentEditorWindow window;
        Show(window);
        SelectRowOf(Child<DataGrid>(window, "高级表格_试剂信息"), protein_);
        // Both paths are kept so that the test can show that a refused picture leaves them as they
        // were.
        const QString certificate = window.certificatePath();
        const QString form = window.formPath();
        const UnreadablePicture picture(program_->path("锁住"), shut);
        // When picture.binds() is false, the case is skipped rather than failed.
        if (!picture.binds()) QSKIP(PermissionsBind::kCannot);
        MessageScript script;
        // The dialog is answered with the unreadable path while this object lives.
        const FileDialogAnswer answer(picture.path());
        Child<QPushButton>(window, button.toUtf8().constData())->click();
        QVERIFY(!answer.refused());
        // Exactly one message is shown, the one the picture helper expects for its case.
        QCOMPARE(script.texts(), QStringList{picture.message()});
        QCOMPARE(window.certificatePath(), certificate);
        QCOMPARE(window.formPath(), form);
    }

    void expiredCertificatesNeedAGroup() {
        // Only 白蛋白 gets an expiry in the past; the protein's is 2027-05-06.
        db_->execute("UPDATE 试剂信息表 SET 证书效期 = '2020-01-01' WHERE 试剂ID = ?", {albumin_});
        ReagentEditorWindow window;
        auto* tree = Child<QTreeWidget>(window, "树型框_试剂信息");
        auto* grid = Child<DataGrid>(window, "高级表格_试剂信息");
        MessageScript script;
        Child<QPushButton>(window, "超级按钮_检索过期证书")->click();
        // The search lists the one reagent with a past expiry in 免疫, plus row 0.
        QCOMPARE(grid->rows(), 2);
        QCOMPARE(grid->cell(1, 14).toLongLong(), albumin_);
        QCOMPARE(Child<QLabel>(window, "标签_查询信息显示")->text(), QStringLiteral("免疫共有1条证书过期记录!"));
        // With the root selected no group is chosen, and the search asks for one instead of
        // searching.
        tree->setCurrentItem(tree->topLevelItem(0));
        Child<QPushButton>(window, "超级按钮_检索过期证书")->click();
        QCOMPARE(script.last().text, QStringLiteral("请选择试剂组别!"));
    }
};

// Creates the QApplication and runs every private slot of the test class as a test.
QTEST_MAIN(ReagentEditorWindowTest)
#include "reagent_editor_window_test.moc"
