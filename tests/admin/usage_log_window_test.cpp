/*
 * Tests the usage-log window against a fresh temporary program for each test. The program holds
 * three log rows, with the administrator logged in. Each test builds a UsageLogWindow and drives
 * its tree, grid and delete handlers. It then checks what the grid shows and what is left in
 * 用户操作信息. MessageScript records every message shown and supplies the scripted answer, so deletions
 * run without a dialog waiting for a click.
 */
#include <QtTest>

#include <QMenu>

#include "admin/usage_log_window.h"
#include "app/globals.h"
#include "data/usage_log.h"
#include "platform/data_grid.h"
#include "platform/database.h"
#include "platform/lazy_tree.h"
#include "platform/message_box.h"
#include "support/temp_program.h"

class UsageLogWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TempProgram> program_;

    // Writes two 试剂入库 rows and one 登陆退出 row. The 09:00 row is written before the 08:03 one, so the
    // grid's order checked later (08:03 in row 1, 09:00 in row 2) comes from sorting by time, not
    // from insertion order.
    void Fill() {
        auto db = program_->open();
        WriteUsageLog(*db, "pc1", "张三", "2016-05-07 09:00:00", "试剂入库", "入库[葡萄糖]");
        WriteUsageLog(*db, "pc2", "李四", "2016-05-07 08:03:00", "试剂入库", "入库[青霉素]");
        WriteUsageLog(*db, "pc1", "张三", "2016-05-06 08:00:00", "登陆退出", "登陆管理系统");
    }
    // The condition is pasted into the SQL text as is; the default 1=1 counts every row.
    int Count(const QString& where = "1=1") {
        return program_->open()->scalar("SELECT count(*) FROM 用户操作信息 WHERE " + where).toInt();
    }
    // Looks only at the direct children of the first top-level item, matching column 0 exactly;
    // returns null when no category has that text, so callers must pass a category that still has
    // rows.
    static QTreeWidgetItem* Category(UsageLogWindow& w, const QString& text) {
        QTreeWidgetItem* root = w.tree()->topLevelItem(0);
        for (int i = 0; i < root->childCount(); ++i)
            if (root->child(i)->text(0) == text) return root->child(i);
        return nullptr;
    }

private slots:
    // A new program per test keeps deletions from leaking between tests. The administrator name is
    // set here, and tests that need another user overwrite it before constructing the window.
    void init() {
        program_ = std::make_unique<TempProgram>();
        Fill();
        CurrentUserName = "管理员";
    }
    void cleanup() { program_.reset(); }

    // Grid row 0 is the header, so 3 rows means two stock-in rows. The time 2016-05-07 08:03:00 is
    // shown as 2016年5月7日8时3分, without zero padding. Selecting the root leaves only the header.
    void administratorSeesEveryCategoryAndAllRowsInTimeOrder() {
        UsageLogWindow w;
        QTreeWidgetItem* root = w.tree()->topLevelItem(0);
        QCOMPARE(root->text(0), QString("软件使用日志"));
        QCOMPARE(root->childCount(), 2);
        QVERIFY(root->isExpanded());
        QCOMPARE(w.tree()->currentItem(), root->child(0));

        w.tree()->setCurrentItem(Category(w, "试剂入库"));
        DataGrid* g = w.grid();
        QCOMPARE(g->rows(), 3);
        QCOMPARE(g->cell(0, 4), QString("操 作 事 项"));
        QCOMPARE(g->cell(1, 0), QString("1"));
        QCOMPARE(g->cell(1, 2), QString("李四"));
        QCOMPARE(g->cell(1, 3), QString("2016年5月7日8时3分"));
        QCOMPARE(g->cell(2, 4), QString("入库[葡萄糖]"));
        QCOMPARE(g->columnWidthPx(5), 0);  // the ID column is hidden by default

        w.tree()->setCurrentItem(root);
        QCOMPARE(g->rows(), 1);
    }

    // A category starts with a LazyTree placeholder child and lists its users only when expanded.
    // Collapsing and expanding again re-reads the table, so the row added in between shows up as a
    // third user.
    void categoriesListTheirUsersAfreshOnEachExpansion() {
        UsageLogWindow w;
        QTreeWidgetItem* stockIn = Category(w, "试剂入库");
        QCOMPARE(stockIn->child(0)->text(0), LazyTree::kPlaceholder);
        stockIn->setExpanded(true);
        QCOMPARE(stockIn->childCount(), 2);
        WriteUsageLog(*program_->open(), "pc3", "王五", "2016-05-08 08:00:00", "试剂入库", "x");
        stockIn->setExpanded(false);
        stockIn->setExpanded(true);
        QCOMPARE(stockIn->childCount(), 3);
        w.tree()->setCurrentItem(stockIn->child(0));
        // Each of the three users has exactly one stock-in row, so whichever user is listed first
        // gives one data row below the header.
        QCOMPARE(w.grid()->rows() - 1, 1);
    }

    // A non-administrator's tree holds only the category containing his own row. His grid shows
    // that one row without any selection being made.
    void otherUsersSeeOnlyTheirOwnRows() {
        CurrentUserName = "李四";
        UsageLogWindow w;
        QTreeWidgetItem* root = w.tree()->topLevelItem(0);
        QCOMPARE(root->childCount(), 1);
        QTreeWidgetItem* stockIn = root->child(0);
        stockIn->setExpanded(true);
        QCOMPARE(stockIn->childCount(), 1);
        QCOMPARE(stockIn->child(0)->text(0), QString("李四"));
        QCOMPARE(w.grid()->rows(), 2);
        QCOMPARE(w.grid()->cell(1, 2), QString("李四"));
    }

    // The double-click and the menu handler each refuse with the same message, and the table keeps
    // all three rows.
    void onlyTheAdministratorDeletes() {
        CurrentUserName = "李四";
        UsageLogWindow w;
        MessageScript script;
        w.OnUsageLogGridDoubleClicked(1);
        w.OnDeleteSelectedLogsMenuSelected();
        QCOMPARE(script.texts(),
                 QStringList({"只有管理员才能删除软件使用日志信息！", "只有管理员才能删除软件使用日志信息！"}));
        QCOMPARE(script.last().flags, 64);
        QCOMPARE(Count(), 3);
    }

    // Grid row 1 is the 08:03 row. Answering No leaves the grid and table alone; answering Yes
    // deletes it. The deletion is itself logged as a 软件设置 row that names the deleted item.
    void doubleClickDeletesOneRowAfterYes() {
        UsageLogWindow w;
        w.tree()->setCurrentItem(Category(w, "试剂入库"));
        MessageScript script;
        script.answer(Mb::IdNo);
        w.OnUsageLogGridDoubleClicked(1);
        QCOMPARE(script.last().text, QString("你确定将操作事项为[入库[青霉素]]的操作信息从列表中删除吗？"));
        QCOMPARE(script.last().flags, 52);
        QCOMPARE(w.grid()->rows(), 3);

        script.answer(Mb::IdYes);
        w.OnUsageLogGridDoubleClicked(1);
        QCOMPARE(script.last().text, QString("操作事项为[入库[青霉素]]的操作信息删除成功！"));
        QCOMPARE(w.grid()->rows(), 2);
        QCOMPARE(w.grid()->cell(1, 4), QString("入库[葡萄糖]"));
        QCOMPARE(w.grid()->cell(1, 0), QString("2"));  // numbers stay until the grid is rebuilt
        QCOMPARE(Count("操作事项 = '入库[青霉素]'"), 0);
        QCOMPARE(Count("操作类别 = '软件设置' AND 操作事项 = '将日志名为[入库[青霉素]]的操作信息删除'"), 1);

        w.OnUsageLogGridDoubleClicked(0);  // the header row is no data row
        // Three messages: the question answered No, the question answered Yes, and the success
        // notice. The header double-click added none.
        QCOMPARE(script.shown().size(), 3);
    }

    // The trigger makes every DELETE abort with the text locked, which appears after 原因： in the
    // failure message. Grid row 2 is the 09:00 row, and it stays.
    void aFailedDeletionKeepsTheGridRow() {
        UsageLogWindow w;
        w.tree()->setCurrentItem(Category(w, "试剂入库"));
        QVERIFY(program_->open()->execute(
            "CREATE TRIGGER refuse BEFORE DELETE ON 用户操作信息 BEGIN SELECT RAISE(ABORT, 'locked'); END"));
        MessageScript script;
        script.answer(Mb::IdYes);
        w.OnUsageLogGridDoubleClicked(2);
        QVERIFY2(script.last().text.startsWith("操作事项为[入库[葡萄糖]]的操作信息删除失败！\n原因：locked"),
                 qPrintable(script.last().text));
        QCOMPARE(w.grid()->rows(), 3);
        QCOMPARE(Count(), 3);
    }

    // The menu's first action deletes by the current tree item. A user child deletes only that
    // user's rows in its category; a category deletes all its rows; the root deletes nothing and
    // asks nothing.
    void menuDeletesACategoryOrAUsersRows() {
        UsageLogWindow w;
        QTreeWidgetItem* stockIn = Category(w, "试剂入库");
        stockIn->setExpanded(true);
        w.tree()->setCurrentItem(stockIn->child(0));  // 张三
        MessageScript script;
        script.answer(Mb::IdYes);
        QAction* action = w.deleteMenu()->actions().at(0);
        QCOMPARE(action->text(), QString("删除所选日志"));
        action->trigger();
        QCOMPARE(script.last().text, QString("操作用户为[张三]的操作信息删除成功！"));
        QCOMPARE(Count("用户名 = '张三' AND 操作类别 = '试剂入库'"), 0);
        QCOMPARE(Count("用户名 = '张三'"), 1);
        // That user had only the one stock-in row, so after it is deleted the grid is header only.
        QCOMPARE(w.grid()->rows(), 1);

        w.tree()->setCurrentItem(Category(w, "登陆退出"));
        script.answer(Mb::IdYes);
        action->trigger();
        // The last message is the success notice, so the question is the one before it.
        QCOMPARE(script.shown().at(script.shown().size() - 2).text,
                 QString("你确定将操作类别为[登陆退出]的操作信息从列表中删除吗？"));
        QCOMPARE(Count("操作类别 = '登陆退出'"), 0);
        // One 软件设置 row for each of the two menu deletions.
        QCOMPARE(Count("操作类别 = '软件设置'"), 2);

        w.tree()->setCurrentItem(w.tree()->topLevelItem(0));  // the root: nothing happens
        const qsizetype shown = script.shown().size();
        action->trigger();
        QCOMPARE(script.shown().size(), shown);
    }
};

QTEST_MAIN(UsageLogWindowTest)
#include "usage_log_window_test.moc"
