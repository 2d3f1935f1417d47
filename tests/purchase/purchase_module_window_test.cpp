/*
 * Drives PurchaseModuleWindow through its widgets, which are found by object name, against a
 * catalogue database rebuilt before each slot and dropped after it. Each case clicks, types and
 * triggers toolbar actions as a user would, answers dialogs through MessageScript, and checks grid
 * cells, captions, the tree and the stored 关联 rows. The cases cover the opening state, linking a
 * candidate, refusals for a user other than the module's creator, the 测试/人 check and where focus
 * returns after it, unlinking, renaming and deleting, and the window's size.
 */
#include <QtTest>

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <memory>

#include "app/globals.h"
#include "platform/data_grid.h"
#include "platform/lazy_tree.h"
#include "platform/message_box.h"
#include "purchase/purchase_module_window.h"
#include "grid_steps.h"
#include "purchase_catalogue.h"
#include "support/controls.h"
#include "support/page_host.h"
#include "support/temp_program.h"

using namespace purchase_test;

// Qt Test runs init before and cleanup after each private slot, so every case starts with its own
// catalogue, the administrator login and 张三 as the current user.
class PurchaseModuleWindowTest : public QObject, public PurchaseCatalogue {
    Q_OBJECT

    std::unique_ptr<TempProgram> program_;
    // Reset in cleanup before program_, so the database is closed before the temporary program it
    // was opened from goes away.
    std::unique_ptr<Database> db_;

    static DataGrid* Links(QWidget& w) { return Child<DataGrid>(w, "高级表格_模块关联试剂"); }
    static DataGrid* Candidates(QWidget& w) { return Child<DataGrid>(w, "高级表格_侯选"); }
    static LazyTree* Tree(QWidget& w) { return Child<LazyTree>(w, "树型框_模块名称"); }
    static QString Caption(QWidget& w) { return Child<QLabel>(w, "标签_提示信息")->text(); }
    // Button indices as the cases use them: 0 adds, 1 renames and 2 deletes a module.
    static void Toolbar(QWidget& w, int button) { Child<QToolBar>(w, "工具条_申请")->actions()[button]->trigger(); }
    // Rows are 1-based like the grid's other calls, so row 1 is model row 0. The text goes in
    // through the model's EditRole, the path a typed edit takes.
    static void Type(DataGrid* grid, int row, int col, const QString& text) {
        grid->model()->setData(grid->model()->index(row - 1, col), text, Qt::EditRole);
    }
    // Reads the 测试 value stored for one 关联 row, looked up by its ID.
    QString StoredTests(qint64 link) { return db_->scalar("SELECT 测试 FROM 关联 WHERE ID = ?", {link}).toString(); }

private slots:
    void init() {
        program_ = std::make_unique<TempProgram>();
        db_ = program_->open();
        Build(*db_);
        LogInAdministrator();
        CurrentUserName = QStringLiteral("张三");
    }
    void cleanup() {
        db_.reset();
        program_.reset();
    }

    void opensOnTheFirstHeadcountModule() {
        PurchaseModuleWindow w;
        QCOMPARE(w.windowTitle(), QStringLiteral("采购模块管理"));
        QCOMPARE(Child<QComboBox>(w, "组合框_采购模块")->currentText(), QStringLiteral("体检人数采购模块"));
        QCOMPARE(Tree(w)->topLevelItem(0)->text(0), QStringLiteral("体检人数采购模块"));
        QCOMPARE(Tree(w)->currentItem()->text(0), QStringLiteral("机关体检"));
        QCOMPARE(Column(*Links(w), 2), (QStringList{"谷丙转氨酶测定试剂盒", "乙肝表面抗原检测试剂"}));
        // Column 6 holds 测试/人 for each link in the grid's order.
        QCOMPARE(Column(*Links(w), 6), (QStringList{"2", "1"}));
        QCOMPARE(Caption(w), QStringLiteral("  [机关体检]已关联了2种试剂。"));
        QVERIFY(Candidates(w)->rows() <= 1);

        // The custom kind lists its own modules; one without modules shows no links.
        auto* kinds = Child<QComboBox>(w, "组合框_采购模块");
        kinds->setCurrentIndex(1);
        // setCurrentIndex alone does not emit activated, so the case emits it to run the window's
        // handling of a user's choice.
        emit kinds->activated(1);
        QCOMPARE(Tree(w)->currentItem()->text(0), QStringLiteral("急诊常用"));
        QCOMPARE(Column(*Links(w), 2), QStringList{"谷草转氨酶测定试剂盒"});
        // With every head-count module deleted, switching back leaves the links grid at one row
        // and the caption empty.
        db_->execute("DELETE FROM 模块名称 WHERE 模块类型 = '按体检'");
        kinds->setCurrentIndex(0);
        emit kinds->activated(0);
        QCOMPARE(Links(w)->rows(), 1);
        QCOMPARE(Caption(w), QString());
    }

    void linksACandidate() {
        PurchaseModuleWindow w;
        auto* box = Child<QLineEdit>(w, "编辑框1");
        box->setText(QStringLiteral("gc"));
        QCOMPARE(Column(*Candidates(w), 2), QStringList{});  // head-count candidates need tests per unit
        box->setText(QStringLiteral("转氨酶"));
        QCOMPARE(Column(*Candidates(w), 2), QStringList{"谷丙转氨酶测定试剂盒"});

        MessageScript script;
        DoubleClick(Candidates(w), 1, 2);  // linked already
        QCOMPARE(script.texts(), QStringList{"试剂[谷丙转氨酶测定试剂盒]已被关联不能重复添加！"});
        // Giving the AST reagent 5 tests per unit makes it a head-count candidate, so the search
        // for 谷草 now finds it.
        db_->execute("UPDATE 试剂信息表 SET 测试 = 5 WHERE 试剂ID = ?", {ast_});
        box->setText(QStringLiteral("谷草"));
        script.clear();
        DoubleClick(Candidates(w), 1, 2);
        QVERIFY(script.shown().isEmpty());
        // The new link takes grid row 3 with 1 test per person and its 关联 ID in column 8, and the
        // cursor lands on its 测试/人 cell. The grid reports 4 rows for the caption's 3 reagents.
        QCOMPARE(Links(w)->rows(), 4);
        QCOMPARE(Links(w)->cell(3, 6), QStringLiteral("1"));
        QCOMPARE(Links(w)->cell(3, 8), db_->scalar("SELECT max(ID) FROM 关联").toString());
        QCOMPARE(Links(w)->currentRowNumber(), 3);
        QCOMPARE(Links(w)->currentColumnNumber(), 6);
        QCOMPARE(Caption(w), QStringLiteral("  [机关体检]已关联了3种试剂，双击下表中的试剂可以解除关联。"));
        QVERIFY(box->text().isEmpty());
        QCOMPARE(Candidates(w)->rows(), 4);  // the emptied box lists every candidate
    }

    void guardsOtherUsersModules() {
        CurrentUserName = QStringLiteral("李四");
        PurchaseModuleWindow w;
        MessageScript script;
        Child<QLineEdit>(w, "编辑框1")->clear();
        Child<QLineEdit>(w, "编辑框1")->setText(QStringLiteral("乙肝"));
        // Five attempts follow: link, unlink, edit 测试/人, rename and delete. Each is refused with
        // the creator message, and nothing is stored.
        DoubleClick(Candidates(w), 1, 2);
        DoubleClick(Links(w), 1, 2);
        DoubleClick(Links(w), 1, 6);
        Toolbar(w, 1);
        Toolbar(w, 2);
        QCOMPARE(script.shown().size(), 5);
        for (const ShownMessage& m : script.shown())
            QVERIFY2(m.text.startsWith(QStringLiteral("模块〖机关体检〗由[ 张三 ]生成")), qPrintable(m.text));
        QCOMPARE(Count(*db_, "关联"), 3);
        QCOMPARE(Links(w)->rows(), 3);

        // Anyone may add a module; the tree then starts again at the kind's first one.
        script.answerInput(QStringLiteral("学生体检"));
        Toolbar(w, 0);
        QCOMPARE(script.last().text, QStringLiteral("模块名称[ 学生体检 ]已添加成功！"));
        // The head-count root now has two children, but the current item goes back to the kind's
        // first module.
        QCOMPARE(Tree(w)->topLevelItem(0)->childCount(), 2);
        QCOMPARE(Tree(w)->currentItem()->text(0), QStringLiteral("机关体检"));
    }

    // A 测试/人 that is no whole number of at least 1 is refused and gives way to the figure it
    // replaced, the one stored (3, typed a moment before), not the one the cell opened with.
    void editsTestsPerPerson_data() {
        QTest::addColumn<QString>("typed");
        // Each row is a figure the check refuses: negative, fractional, not a number, and zero.
        for (const char* typed : {"-2", "2.5", "abc", "0"}) QTest::newRow(typed) << QString(typed);
    }
    void editsTestsPerPerson() {
        QFETCH(QString, typed);
        PurchaseModuleWindow w;
        MessageScript script;
        // The double click checks the user's right and opens the cell, so the typed figures reach
        // the model.
        DoubleClick(Links(w), 1, 6);
        Type(Links(w), 1, 6, QStringLiteral("3"));
        QCOMPARE(StoredTests(checkupAlt_), QStringLiteral("3"));
        Type(Links(w), 1, 6, typed);
        QCOMPARE(script.texts(), QStringList{"测试/人必须是大于或等于1的整数，请修改后再保存！"});
        QCOMPARE(StoredTests(checkupAlt_), QStringLiteral("3"));
        QCOMPARE(Links(w)->cell(1, 6), QStringLiteral("3"));
    }

    // A refused 测试/人 leaves the focus on its cell once the refusal is answered, wherever the
    // message put it meanwhile, and the next figure, typed without the mouse, goes into it and is
    // stored. Before a double click has tested the user's right to change the module, a typed
    // figure opens nothing.
    void theFocusComesBackToARefusedFigure() {
        PurchaseModuleWindow w;
        // The window must be shown and active so that real focus moves and key clicks can be
        // observed.
        QVERIFY(ShowActive(w, w.width(), w.height()));
        Links(w)->setFocus(Qt::OtherFocusReason);
        Links(w)->setCurrentCellAt(2, 6);
        QTest::keyClicks(Links(w), "4");
        QCOMPARE(QApplication::focusWidget(), Links(w));
        QCOMPARE(Links(w)->cell(2, 6), QStringLiteral("1"));
        MessageScript script;
        // While the refusal is on screen, focus is moved to the combo box, so the case proves the
        // window takes it back.
        script.meanwhile([&] { Child<QComboBox>(w, "组合框_采购模块")->setFocus(Qt::OtherFocusReason); });
        DoubleClick(Links(w), 2, 6);
        QVERIFY(TypeIntoOpenCell(Links(w), "-2"));
        QCOMPARE(script.shown().size(), 1);
        QCOMPARE(QApplication::focusWidget(), Links(w));
        QCOMPARE(Links(w)->currentRowNumber(), 2);
        QCOMPARE(Links(w)->currentColumnNumber(), 6);
        QCOMPARE(Links(w)->cell(2, 6), QStringLiteral("1"));
        QTest::keyClicks(Links(w), "4");
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(editor);
        QTest::keyClick(editor, Qt::Key_Return);
        // QTRY_COMPARE polls because the edit may be committed after the key event returns.
        QTRY_COMPARE(Links(w)->cell(2, 6), QStringLiteral("4"));
        QCOMPARE(script.shown().size(), 1);
        QCOMPARE(StoredTests(Links(w)->cell(2, 8).toLongLong()), QStringLiteral("4"));
    }

    void unlinksRenamesAndDeletes() {
        PurchaseModuleWindow w;
        MessageScript script;
        // Every confirmation in this case is answered Yes.
        script.answer(Mb::IdYes);
        DoubleClick(Links(w), 2, 1);
        QCOMPARE(script.shown()[0].text,
                 QStringLiteral("你确定要把试剂名称[乙肝表面抗原检测试剂]从[机关体检]中删除吗？"));
        QCOMPARE(script.last().text, QStringLiteral("试剂名称[乙肝表面抗原检测试剂]从[机关体检]中删除成功！"));
        QCOMPARE(Links(w)->rows(), 2);

        script.clear();
        script.answerInput(QStringLiteral("机关体检"));  // its own name counts as taken
        Toolbar(w, 1);
        QCOMPARE(script.last().text, QStringLiteral("模块名称为[ 机关体检 ]模块已存在，不能重复添加！"));
        script.answerInput(QStringLiteral("干部体检"));
        Toolbar(w, 1);
        // A fresh name is accepted, and the tree selects the renamed module.
        QCOMPARE(Tree(w)->currentItem()->text(0), QStringLiteral("干部体检"));

        script.clear();
        script.answer(Mb::IdYes);
        Toolbar(w, 2);
        QCOMPARE(script.shown()[0].flags, 52);
        QCOMPARE(script.last().text, QStringLiteral("模块名称[干部体检]删除成功!"));
        QCOMPARE(Tree(w)->topLevelItem(0)->childCount(), 0);
        // Deleting the module takes its remaining link with it, leaving only the custom module's
        // link.
        QCOMPARE(Count(*db_, "关联"), 1);
        script.clear();
        Toolbar(w, 2);  // with only the root left
        QCOMPARE(script.texts(), QStringList{"请在左侧列表中选择模块名称,如果没有模块请先添加模块！"});
    }

    void fitsTheSmallestScreen() {
        PurchaseModuleWindow w;
        QVERIFY(ShowActive(w, w.width(), w.height()));
        // Frame geometry includes the window frame, so the whole window, not just its client area,
        // must fit a 1366 × 768 screen.
        QVERIFY(w.frameGeometry().width() <= 1366);
        QVERIFY(w.frameGeometry().height() <= 768);
    }
};

// Builds the test's main function, which creates the application object the widgets need. The moc
// include after it supplies the Q_OBJECT code for the slots.
QTEST_MAIN(PurchaseModuleWindowTest)
#include "purchase_module_window_test.moc"
