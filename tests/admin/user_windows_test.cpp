/*
 * Tests the user-management windows and menu handlers. Each test starts a fresh temporary program
 * logged in as administrator, with id "1" and thirty-three '1' rights. Controls are found by
 * object name through Child and clicked with QTest. MessageScript captures messages and answers
 * questions. Database results are checked by direct SQL and by ReadUser.
 */
#include <QtTest>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include "admin/user_windows.h"
#include "admin/users.h"
#include "app/globals.h"
#include "platform/data_grid.h"
#include "platform/database.h"
#include "platform/message_box.h"
#include "platform/password_hash.h"
#include "support/controls.h"
#include "support/temp_program.h"

class UserWindowsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TempProgram> program_;

    // Inserts a user with password pw straight into the table, bypassing AddUser's checks, so a
    // test can store a rights string shorter than 33 characters. Returns the new row's id.
    qint64 AddRow(const QString& name, const QString& rights) {
        auto db = program_->open();
        db->execute("INSERT INTO 用户名称及权限 (用户, 密码, 权限) VALUES (?, ?, ?)",
                    {name, HashPassword("pw"), rights});
        return db->lastInsertId();
    }

private slots:
    void init() {
        program_ = std::make_unique<TempProgram>();
        CurrentUserName = "管理员";
        CurrentUserId = "1";
        CurrentUserRights = QString(33, '1');
    }
    void cleanup() { program_.reset(); }

    // Nineteen '1', a '0', then thirteen '1' makes 33 characters with only index 19 cleared. That
    // is enough for the menu to refuse the window with a single message.
    void aUserWithoutRightTwentyIsRefusedTheWindow() {
        CurrentUserName = "张三";
        CurrentUserRights = QString(19, '1') + "0" + QString(13, '1');
        MessageScript script;
        OnUserManagementMenuSelected(nullptr);
        QCOMPARE(script.shown().size(), 1);
        QCOMPARE(script.last().text, QString("用户〖张三〗目前没有用户管理的权限，如果要使用本功能请与管理员联系！"));
        QCOMPARE(script.last().flags, 64);
        QCOMPARE(script.last().title, QString("朔禾软件友情提示："));
    }

    // The list has 4 rows: the header, the administrator and the two added users. Column 2 is
    // hidden at width 0. The administrator is shown first with all rights checked, and the
    // password box stays empty.
    void listsUsersAndShowsTheChosenOnesRights() {
        AddRow("张三", QString(33, '0'));
        const qint64 old = AddRow("旧账号", "101");  // an older, shorter rights string
        UserAdminWindow w;
        DataGrid* list = w.userList();
        QCOMPARE(list->rows(), 4);
        QCOMPARE(list->cell(1, 1), QString("管理员"));
        QCOMPARE(list->columnWidthPx(2), 0);
        auto* name = Child<QLineEdit>(w, "编辑框_用户名称");
        auto* password = Child<QLineEdit>(w, "编辑框_用户密码");
        auto* all = Child<QCheckBox>(w, "选择框_权限");
        QCOMPARE(name->text(), QString("管理员"));
        QVERIFY(password->text().isEmpty());  // never filled from the database
        QVERIFY(all->isChecked());
        QVERIFY(name->isReadOnly());

        // Thirty-three '0' rights clear the select-all box and every right box.
        list->setCurrentCellAt(2, 1);
        QCOMPARE(name->text(), QString("张三"));
        QVERIFY(!all->isChecked());
        QVERIFY(!w.rightBoxes()[0]->isChecked());

        list->setCurrentCellAt(3, 1);  // padded to 33 with "1" when picked
        auto db = program_->open();
        // Picking the old user writes the padded string back to the database: 101 plus thirty '1'.
        // The right boxes then follow it, so box 1 is clear and box 32 is set by the padding.
        QCOMPARE(ReadUser(*db, old).value->rights, QString("101") + QString(30, '1'));
        QVERIFY(w.rightBoxes()[0]->isChecked());
        QVERIFY(!w.rightBoxes()[1]->isChecked());
        QVERIFY(w.rightBoxes()[32]->isChecked());
        QVERIFY(!all->isChecked());  // a mixed string leaves the select-all box as it was
    }

    // The first click switches the add button into save mode, clears the name and disables modify.
    // A save without a password is refused and stays in that mode.
    void addsAUserInTwoClicks() {
        UserAdminWindow w;
        auto* add = Child<QPushButton>(w, "超级按钮_新增用户");
        auto* name = Child<QLineEdit>(w, "编辑框_用户名称");
        auto* password = Child<QLineEdit>(w, "编辑框_用户密码");
        MessageScript script;
        QTest::mouseClick(add, Qt::LeftButton);
        QCOMPARE(add->text(), QString("保存新增用户"));
        QVERIFY(name->text().isEmpty());
        QVERIFY(!Child<QPushButton>(w, "超级按钮_修改信息")->isEnabled());

        name->setText("张三");
        QTest::mouseClick(add, Qt::LeftButton);  // no password yet: add mode stays
        QCOMPARE(script.last().text, QString("请输入登陆密码!"));
        QCOMPARE(add->text(), QString("保存新增用户"));

        password->setText("zs");
        Child<QCheckBox>(w, "选择框_权限")->click();  // clears all
        // After select-all clears every box, only box 4 is set, so the stored string has '1' at
        // index 4 alone.
        w.rightBoxes()[4]->setChecked(true);
        QTest::mouseClick(add, Qt::LeftButton);
        QCOMPARE(script.last().text, QString("用户〖张三〗添加成功，请牢记你的登陆密码！"));
        QCOMPARE(add->text(), QString("新增用户及权限"));
        // The list now holds the header plus two users.
        QCOMPARE(w.userList()->rows(), 3);
        QCOMPARE(w.userList()->currentRowNumber(), 1);  // the list shows its first user again
        auto db = program_->open();
        QCOMPARE(db->scalar("SELECT 权限 FROM 用户名称及权限 WHERE 用户 = '张三'").toString(),
                 QString(4, '0') + "1" + QString(28, '0'));
    }

    // Cancel keeps the row; Ok deletes it and shrinks the list to header plus administrator. Row
    // 1, the administrator, is refused.
    void deleteAsksAndRemovesTheRow() {
        AddRow("张三", QString(33, '1'));
        UserAdminWindow w;
        w.userList()->setCurrentCellAt(2, 1);
        MessageScript script;
        script.answer(Mb::IdCancel);
        w.OnDeleteUserClicked();
        QCOMPARE(script.last().text, QString("您真的要删除〖张三〗的用户信息吗？"));
        QCOMPARE(script.last().title, QString("删除提示:"));
        QCOMPARE(w.userList()->rows(), 3);
        script.answer(Mb::IdOk);
        w.OnDeleteUserClicked();
        QCOMPARE(script.last().text, QString("〖张三〗删除成功!"));
        QCOMPARE(w.userList()->rows(), 2);

        w.userList()->setCurrentCellAt(1, 1);
        w.OnDeleteUserClicked();
        QCOMPARE(script.last().text, QString("不能对管理员用户进行删除操作！"));
    }

    // The administrator is sent elsewhere by the menu handler. A newly added user then changes his
    // password from pw in the window, whose three boxes all mask input.
    void passwordChangeIsForEveryoneButTheAdministrator() {
        MessageScript script;
        OnChangePasswordMenuSelected(nullptr);
        QCOMPARE(script.last().text, QString("你是管理员,请到软件设置中的用户管理中修改密码!"));
        QCOMPARE(script.last().title, QString("朔禾软件友情提示"));

        const qint64 id = AddRow("张三", QString(33, '1'));
        CurrentUserName = "张三";
        CurrentUserId = QString::number(id);
        PasswordChangeWindow w;
        for (const char* box : {"编辑框_原密码", "编辑框_新密码", "编辑框_新密码确认"})
            QCOMPARE(Child<QLineEdit>(w, box)->echoMode(), QLineEdit::Password);
        Child<QLineEdit>(w, "编辑框_原密码")->setText("pw");
        Child<QLineEdit>(w, "编辑框_新密码")->setText("新");
        Child<QLineEdit>(w, "编辑框_新密码确认")->setText("新");
        QTest::mouseClick(Child<QPushButton>(w, "按钮_修改密码"), Qt::LeftButton);
        QCOMPARE(script.last().text, QString("密码修改成功!"));
        auto db = program_->open();
        // The stored value is a hash, so it is checked with VerifyPassword rather than compared as
        // text.
        QVERIFY(VerifyPassword(db->scalar("SELECT 密码 FROM 用户名称及权限 WHERE ID = ?", {id}).toString(), "新"));
    }
};

QTEST_MAIN(UserWindowsTest)
#include "user_windows_test.moc"
