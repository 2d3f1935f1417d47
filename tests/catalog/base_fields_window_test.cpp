/*
 * Drives the base-fields window and its two entry points (the star button and the menu) through Qt
 * Test. Each test gets a fresh TempProgram and resets the globals that the openers and the window
 * read and write: user, rights, start category, opener name and category name. RunModal queues a
 * zero-delay timer before calling an entry point that runs the window modally. The timer fires
 * inside that modal loop, hands the window to an inspection callback, then rejects it. Other tests
 * build the window directly and click its buttons by object name. MessageScript records message
 * boxes and answers confirmations, and a counting callback stands in for refilling the opener's
 * lists.
 */
#include <QtTest>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <functional>

#include "app/globals.h"
#include "catalog/base_fields.h"
#include "catalog/base_fields_window.h"
#include "platform/data_grid.h"
#include "platform/database.h"
#include "platform/lazy_tree.h"
#include "platform/message_box.h"
#include "support/controls.h"
#include "support/temp_program.h"

class BaseFieldsWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TempProgram> program_;
    // Number of times the window called the reload callback; cleared in init so each test counts
    // from zero.
    int reloads_ = 0;

    std::function<void()> CountReloads() {
        // Captures this; the window may keep the callback, and the test object outlives every
        // window it builds.
        return [this] { ++reloads_; };
    }
    static void Click(QWidget& w, const char* button) { Child<QPushButton>(w, button)->click(); }
    // Row 0 is the header, holding the category name in column 1, so data rows start at 1. Column
    // 0 holds the 1-based position and column 1 the text.
    static QStringList Column(DataGrid* grid, int col) {
        QStringList texts;
        for (int row = 1; row < grid->rows(); ++row) texts.append(grid->cell(row, col));
        return texts;
    }
    void Put(qint64 category, const QString& text, int sequence) {
        // Each call opens its own connection, so rows can be planted before a window exists.
        auto db = program_->open();
        db->execute("INSERT INTO 试剂基础设置 (FID, 内容, 序号) VALUES (?, ?, ?)",
                    {QString::number(category), text, sequence});
    }
    // Reads through a separate connection, showing what the window actually committed.
    QStringList Stored(qint64 category) {
        auto db = program_->open();
        QStringList texts;
        for (const BaseFieldItem& item : ListBaseFieldItems(*db, category)) texts.append(item.text);
        return texts;
    }

    // Runs an entry point that opens the window modally; `inspect` sees the open window
    // before it is closed. Returns whether a window opened.
    static bool RunModal(const std::function<void()>& open, const std::function<void(BaseFieldsWindow&)>& inspect) {
        bool opened = false;
        // Queued before open() so that, when a modal window starts, the timer runs from inside its
        // event loop. The reference captures hold because the timer fires before RunModal returns,
        // either inside open() or in the processEvents below.
        QTimer::singleShot(0, [&] {
            if (auto* w = qobject_cast<BaseFieldsWindow*>(QApplication::activeModalWidget())) {
                opened = true;
                inspect(*w);
                // Rejecting ends the modal loop so that open() can return.
                w->reject();
            }
        });
        open();
        QCoreApplication::processEvents();  // a refused opening leaves the timer to run here
        return opened;
    }

private slots:
    void init() {
        program_ = std::make_unique<TempProgram>();
        CurrentUserName = "张三";
        // Thirty-three '1' characters grant every right; tests clear single positions to take one
        // away.
        CurrentUserRights = QString(33, '1');
        // 0 means no list has been chosen yet, so the menu opens on the bare root.
        BaseFieldStartCategory = 0;
        BaseFieldOpener.clear();
        BaseFieldCategoryName.clear();
        reloads_ = 0;
    }
    void cleanup() { program_.reset(); }

    void theStarButtonOpensOnItsListAndTheMenuKeepsIt() {
        // The 序号 values are planted in reverse so the grid's order can be seen to follow 序号: 冰箱B
        // (1) before 冰箱A (2).
        Put(kStoragePlacesCategory, "冰箱A", 2);
        Put(kStoragePlacesCategory, "冰箱B", 1);
        auto showsStoragePlaces = [](BaseFieldsWindow& w) {
            QCOMPARE(w.categoryTree()->currentItem()->text(0), QString("存放地点"));
            QCOMPARE(Child<QLabel>(w, "标签_编辑提示信息")->text(), QString("当前编辑字段： 存放地点"));
            DataGrid* grid = w.itemGrid();
            QCOMPARE(grid->cell(0, 1), QString("存放地点"));
            QCOMPARE(Column(grid, 1), (QStringList{"冰箱B", "冰箱A"}));
            QCOMPARE(Column(grid, 0), (QStringList{"1", "2"}));
            // Column 2 exists but has zero width.
            QCOMPARE(grid->columnWidthPx(2), 0);
            QCOMPARE(grid->currentRowNumber(), 1);
            // The first data row is current, and its text is copied into the entry box.
            QCOMPARE(Child<QLineEdit>(w, "编辑框_信息操作框")->text(), QString("冰箱B"));
        };
        QVERIFY(
            RunModal([this] { OpenBaseFieldsFor(nullptr, 5, "试剂编辑窗口", CountReloads()); }, showsStoragePlaces));
        // The star button records who opened the window and which category it showed.
        QCOMPARE(BaseFieldOpener, QString("试剂编辑窗口"));
        QCOMPARE(BaseFieldCategoryName, QString("存放地点"));

        // The menu then reopens on the remembered category 5 but records the main window as
        // opener.
        QVERIFY(RunModal([this] { OnBaseFieldSettingsMenuSelected(nullptr, CountReloads()); }, showsStoragePlaces));
        QCOMPARE(BaseFieldOpener, QString("主窗口"));
        QCOMPARE(BaseFieldStartCategory, 5);
    }

    void theMenuBeforeAnyStarButtonShowsTheBareRoot() {
        QVERIFY(RunModal([this] { OnBaseFieldSettingsMenuSelected(nullptr, CountReloads()); },
                         [](BaseFieldsWindow& w) {
                             QCOMPARE(LazyTree::levelOf(w.categoryTree()->currentItem()), 1);
                             QCOMPARE(w.categoryTree()->topLevelItem(0)->childCount(), 5);
                             QVERIFY(Child<QLabel>(w, "标签_编辑提示信息")->text().isEmpty());
                             QCOMPARE(w.itemGrid()->currentRowNumber(), 0);
                             // Delete, move and add with nothing chosen each give one message, in
                             // click order.
                             MessageScript script;
                             Click(w, "按钮_删除记录");
                             Click(w, "按钮_上移");
                             // With no list chosen an add must not create a sixth list.
                             Child<QLineEdit>(w, "编辑框_信息操作框")->setText("冰箱");
                             Click(w, "按钮_添加记录");
                             QCOMPARE(script.texts(), (QStringList{"请选择你要删除的", "请选择要移动的项目!",
                                                                   "请先在左边的列表中选择要编辑的基础字段！"}));
                         }));
        auto db = program_->open();
        QCOMPARE(ListBaseFieldCategories(*db).size(), 5);
    }

    void withoutRightOneNeitherTheMenuNorAStarButtonOpens() {
        // Only the first character is cleared. That one right guards the menu and the star button
        // for any category or opener.
        CurrentUserRights = "0" + QString(32, '1');
        const QString refusal("用户〖张三〗目前没有使用本功能的权限，如果要使用本功能请与管理员联系！");
        const QList<std::function<void()>> openers = {
            [this] { OnBaseFieldSettingsMenuSelected(nullptr, CountReloads()); },
            [this] { OpenBaseFieldsFor(nullptr, 5, "主窗口", CountReloads()); },
            [this] { OpenBaseFieldsFor(nullptr, 3, "试剂编辑窗口", CountReloads()); },
        };
        for (const auto& open : openers) {
            MessageScript script;
            // Each opener shows exactly one message and never opens the window.
            QVERIFY(!RunModal(open, [](BaseFieldsWindow&) {}));
            QCOMPARE(script.shown().size(), 1);
            QCOMPARE(script.last().text, refusal);
            QCOMPARE(script.last().flags, 64);
            QCOMPARE(script.last().title, QString("朔禾软件友情提示："));
        }
    }

    void addAndRenameRefillTheOpenersLists() {
        // Start category 4 is the units list, as the 计量单位 messages below show.
        BaseFieldStartCategory = 4;
        Put(kUnitsCategory, "盒", 1);
        BaseFieldsWindow w(CountReloads());
        auto* entry = Child<QLineEdit>(w, "编辑框_信息操作框");
        MessageScript script;

        entry->setText("mL");
        Click(w, "按钮_添加记录");
        QCOMPARE(script.last().text, QString("〖计量单位〗添加成功！"));
        // A successful add calls the reload once; after it the grid is refilled and its first item
        // made current.
        QCOMPARE(reloads_, 1);
        QCOMPARE(Column(w.itemGrid(), 1), (QStringList{"盒", "mL"}));
        QCOMPARE(entry->text(), QString("盒"));  // the reload makes the first item current

        entry->setText(" ML ");
        Click(w, "按钮_添加记录");
        QCOMPARE(script.last().text, QString("列表中已有 【 ML 】记录，请检查后再执行添加操作！"));
        // A refused duplicate does not call the reload.
        QCOMPARE(reloads_, 1);

        // Choosing a cell fills the entry box with that row's text, which the modify then
        // replaces.
        w.itemGrid()->setCurrentCellAt(2, 1);
        QCOMPARE(entry->text(), QString("mL"));
        entry->setText("ml");
        Click(w, "按钮_修改记录");
        QCOMPARE(script.last().text, QString("〖计量单位〗修改成功！"));
        QCOMPARE(reloads_, 2);
        QCOMPARE(Stored(kUnitsCategory), (QStringList{"盒", "ml"}));
        QCOMPARE(Column(w.itemGrid(), 1), (QStringList{"盒", "ml"}));

        // Choosing the root leaves the list on show, but adds nothing to it.
        w.categoryTree()->setCurrentItem(w.categoryTree()->topLevelItem(0));
        QCOMPARE(Column(w.itemGrid(), 1), (QStringList{"盒", "ml"}));
        entry->setText("瓶");
        Click(w, "按钮_添加记录");
        QCOMPARE(script.last().text, QString("请先在左边的列表中选择要编辑的基础字段！"));
        QCOMPARE(Stored(kUnitsCategory), (QStringList{"盒", "ml"}));
        QCOMPARE(reloads_, 2);
    }

    void deleteAsksFirstAndRefillsOnlyWhenDone() {
        BaseFieldStartCategory = 4;
        Put(kUnitsCategory, "盒", 1);
        Put(kUnitsCategory, "瓶", 2);
        BaseFieldsWindow w(CountReloads());
        w.itemGrid()->setCurrentCellAt(2, 1);

        MessageScript script;
        // Cancel is scripted first, so the confirmation is shown but nothing is deleted or
        // reloaded.
        script.answer(Mb::IdCancel);
        Click(w, "按钮_删除记录");
        QCOMPARE(script.last().text, QString("您真的要删除〖瓶〗吗？"));
        QCOMPARE(script.last().flags, 49);
        QCOMPARE(script.last().title, QString("删除提示"));
        QCOMPARE(Stored(kUnitsCategory), (QStringList{"盒", "瓶"}));
        QCOMPARE(reloads_, 0);

        script.clear();
        script.answer(Mb::IdOk);
        Click(w, "按钮_删除记录");
        // With OK the confirmation and the success message come in that order, and the reload runs
        // exactly once.
        QCOMPARE(script.texts(), (QStringList{"您真的要删除〖瓶〗吗？", "〖计量单位〗删除成功！"}));
        QCOMPARE(Stored(kUnitsCategory), QStringList{"盒"});
        QCOMPARE(Column(w.itemGrid(), 1), QStringList{"盒"});
        QCOMPARE(reloads_, 1);
    }

    void movesReorderTheGridAndKeepTheMovedItemChosen() {
        BaseFieldStartCategory = 1;
        Put(kDepartmentsCategory, "检验科", 1);
        Put(kDepartmentsCategory, "急诊", 2);
        Put(kDepartmentsCategory, "门诊", 3);
        BaseFieldsWindow w(CountReloads());
        DataGrid* grid = w.itemGrid();
        auto* entry = Child<QLineEdit>(w, "编辑框_信息操作框");
        MessageScript script;

        grid->setCurrentCellAt(2, 1);
        // A successful move shows no message. The moved item stays chosen in its new row, and the
        // entry box follows it.
        Click(w, "按钮_上移");
        QVERIFY(script.shown().isEmpty());
        QCOMPARE(Column(grid, 1), (QStringList{"急诊", "检验科", "门诊"}));
        // The position column is renumbered, so it reads 1, 2, 3 after the swap.
        QCOMPARE(Column(grid, 0), (QStringList{"1", "2", "3"}));
        QCOMPARE(grid->currentRowNumber(), 1);
        QCOMPARE(entry->text(), QString("急诊"));
        QCOMPARE(Stored(kDepartmentsCategory), Column(grid, 1));

        Click(w, "按钮_上移");
        QCOMPARE(script.last().text, QString("〖急诊〗为第一条记录,不能进行上移操作!"));
        Click(w, "按钮_下移");
        Click(w, "按钮_下移");
        // Two moves down carry 急诊 from row 1 to row 3, the last row; the third is refused.
        QCOMPARE(Column(grid, 1), (QStringList{"检验科", "门诊", "急诊"}));
        QCOMPARE(grid->currentRowNumber(), 3);
        Click(w, "按钮_下移");
        QCOMPARE(script.last().text, QString("〖急诊〗为最后一条记录,不能进行下移操作!"));
        QCOMPARE(Stored(kDepartmentsCategory), Column(grid, 1));
        // A move changes no list's content, so the reload is never called.
        QCOMPARE(reloads_, 0);  // a move changes no list's content
    }

    void helpTipsFollowTheSetting() {
        BaseFieldStartCategory = 1;
        {
            BaseFieldsWindow w(CountReloads());
            QVERIFY(Child<QPushButton>(w, "按钮_添加记录")->toolTip().isEmpty());
        }
        program_->writeIni(QString("[设置]\n帮助提醒=打开\n").toUtf8());
        BaseFieldsWindow w(CountReloads());
        QCOMPARE(Child<QPushButton>(w, "按钮_上移")->toolTip(), QString("单击上移选中的表项，建议将常用的表项上移。"));
    }
};

QTEST_MAIN(BaseFieldsWindowTest)
#include "base_fields_window_test.moc"
