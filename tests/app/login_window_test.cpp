#include <QtTest>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <unistd.h>

#include <optional>

#include "app/globals.h"
#include "app/login_window.h"
#include "app/main_window.h"
#include "platform/database.h"
#include "platform/ini_file.h"
#include "platform/item_combo_box.h"
#include "platform/message_box.h"
#include "platform/password_hash.h"
#include "app/program.h"
#include "support/database_files.h"
#include "support/file_mode.h"
#include "support/temp_program.h"

class LoginWindowTest : public QObject {
    Q_OBJECT

    // A program folder whose backup folder lies inside it.
    static std::unique_ptr<TempProgram> Program(bool withDatabase = true) {
        auto program = std::make_unique<TempProgram>(withDatabase);
        WriteIni("数据备份目录", "路径", program->path("backup"));
        return program;
    }

    static void Type(QLineEdit* edit, const QString& text) {
        edit->setFocus();
        QTest::keyClicks(edit, text);
    }

private slots:
    void firstStartMakesTheDatabaseAndListsTheAdministrator() {
        auto program = Program(false);
        LoginWindow login;
        QVERIFY(login.Initialize());
        QVERIFY(QFile::exists(program->databasePath()));
        auto* users = login.findChild<ItemComboBox*>("组合框_用户名称");
        QVERIFY(users);
        QCOMPARE(users->count(), 1);
        QCOMPARE(users->currentText(), QString("管理员"));
        QCOMPARE(users->currentValue(), 1);
        QCOMPARE(ReadIni("运行次数", "次数"), QString("1"));
        QVERIFY(login.findChild<QLineEdit*>("编辑框_登陆密码")->toolTip().contains("3917"));
        QCOMPARE(ExpiryReminderDays, 30);
    }

    void wrongPasswordIsRefusedAndTheBoxEmptied() {
        auto program = Program();
        LoginWindow login;
        QVERIFY(login.Initialize());
        login.show();
        auto* password = login.findChild<QLineEdit*>("编辑框_登陆密码");
        MessageScript script;
        Type(password, "1234");
        QTest::mouseClick(login.findChild<QPushButton*>("图形按钮_登陆软件"), Qt::LeftButton);
        QCOMPARE(script.shown().size(), 1);
        QCOMPARE(script.last().text, QString("登陆密码不正确，不能进入试剂管理系统！"));
        QCOMPARE(script.last().title, QString("朔禾软件友情提示："));
        QCOMPARE(script.last().flags, 16);
        QVERIFY(password->text().isEmpty());
        QVERIFY(!login.mainWindow());
        QVERIFY(login.isVisible());
        QCOMPARE(program->open()->scalar("SELECT count(*) FROM 用户操作信息").toInt(), 0);
    }

    void rightPasswordByEnterOpensTheMainWindowAndLogs() {
        auto program = Program();
        {
            auto db = program->open();
            QVERIFY(db->execute("INSERT INTO 用户名称及权限 (用户, 密码, 权限) VALUES ('张三', ?, ?)",
                                {HashPassword("zs"), QString(33, '1')}));
        }
        LoginWindow login;
        QVERIFY(login.Initialize());
        login.show();
        auto* users = login.findChild<ItemComboBox*>("组合框_用户名称");
        auto* password = login.findChild<QLineEdit*>("编辑框_登陆密码");
        MessageScript script;
        users->setCurrentIndex(1);
        Type(password, "zs");
        QTest::keyClick(password, Qt::Key_Return);
        QVERIFY(script.shown().isEmpty());
        QVERIFY(login.mainWindow());
        QVERIFY(login.mainWindow()->isVisible());
        QVERIFY(!login.isVisible());
        QCOMPARE(CurrentUserName, QString("张三"));
        Recordset log = program->open()->query("SELECT 用户名, 操作类别, 操作事项 FROM 用户操作信息");
        QCOMPARE(log.rowCount(), 1);
        QCOMPARE(log.text(1), QString("张三"));
        QCOMPARE(log.text(3), QString("登陆管理系统"));
        login.mainWindow()->ExitProgram();
    }

    void choosingAnotherUserEmptiesThePassword() {
        auto program = Program();
        LoginWindow login;
        QVERIFY(login.Initialize());
        auto* users = login.findChild<ItemComboBox*>("组合框_用户名称");
        auto* password = login.findChild<QLineEdit*>("编辑框_登陆密码");
        password->setText("abc");
        emit users->activated(0);
        QVERIFY(password->text().isEmpty());
    }

    void userDeletedMeanwhileIsRefused() {
        auto program = Program();
        {
            auto db = program->open();
            QVERIFY(db->execute("INSERT INTO 用户名称及权限 (用户, 密码, 权限) VALUES ('临时', '', ?)",
                                {QString(33, '1')}));
        }
        LoginWindow login;
        QVERIFY(login.Initialize());
        program->open()->execute("DELETE FROM 用户名称及权限 WHERE 用户 = '临时'");
        login.findChild<ItemComboBox*>("组合框_用户名称")->setCurrentIndex(1);
        MessageScript script;
        login.OnLoginClicked();
        QCOMPARE(script.last().text, QString("登陆密码不正确，不能进入试剂管理系统！"));
        QVERIFY(!login.mainWindow());
    }

    void helpSwitchIsWrittenToTheIniFile() {
        auto program = Program();
        WriteIni("设置", "帮助提醒", "打开");
        LoginWindow login;
        QVERIFY(login.Initialize());
        auto* help = login.findChild<QCheckBox*>("选择框_使用说明开关");
        QVERIFY(help->isChecked());
        login.show();
        QTest::mouseClick(help, Qt::LeftButton);
        QCOMPARE(ReadIni("设置", "帮助提醒"), QString("关闭"));
        QVERIFY(program->readIni().contains("[设置]"));
    }

    void aFileThatIsNotItsDatabaseEndsTheStartAndStaysAsItWas_data() {
        QTest::addColumn<QString>("kind");
        // What the message says is wrong; {date} is the database's folder.
        QTest::addColumn<QString>("reason");
        const QString unfit = "不是本软件可以使用的数据库：";
        QTest::newRow("empty") << "empty" << unfit + "不是数据库文件（空文件）";
        QTest::newRow("text") << "text" << unfit + "不是数据库文件";
        QTest::newRow("another program's") << "foreign" << unfit + "缺少本软件的数据表：试剂信息表、";
        // Reading through the log makes SQLite's shared-memory file beside it.
        QTest::newRow("another program's, with its log")
            << "foreign with log" << unfit + "缺少本软件的数据表：试剂信息表、";
        QTest::newRow("no administrator") << "no administrator" << unfit + "没有用户〖管理员〗，任何人都不能登陆";
        // Its own database, which this account may not read.
        QTest::newRow("unreadable") << "unreadable"
                                    << "不能读取：权限被拒绝。";
        // Its database in a folder this account may not enter: no missing file to make anew.
        QTest::newRow("in another account's folder") << "foreign folder"
                                                     << "不能读取：没有进入文件夹〖{date}〗的权限。";
        QTest::newRow("in the user's folder at 0600") << "shut folder"
                                                      << "不能读取：没有进入文件夹〖{date}〗的权限。";
    }
    void aFileThatIsNotItsDatabaseEndsTheStartAndStaysAsItWas() {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        const bool inFolder = kind.endsWith("folder");
        auto program = Program(kind == "no administrator" || kind == "unreadable" || inFolder);
        const QString file = program->databasePath();
        QDir().mkpath(program->path("date"));
        if (kind == "empty") WriteBytes(file, {});
        if (kind == "text") WriteBytes(file, "this is not a database file, only some text that is long enough....");
        if (kind == "foreign") MakeForeignDatabase(file);
        if (kind == "foreign with log") {
            // Copied with its log while the other program holds its newest rows there.
            const QString origin = program->path("origin.db");
            MakeForeignDatabase(origin);
            Database other;
            QVERIFY(other.open(origin));
            QVERIFY(other.execute("PRAGMA wal_autocheckpoint = 0"));
            QVERIFY(other.execute("INSERT INTO 别的表 VALUES ('只在日志中')"));
            QVERIFY(QFile::copy(origin, file));
            QVERIFY(QFile::copy(origin + "-wal", file + "-wal"));
            QVERIFY(QFileInfo(file + "-wal").size() > 0);
        }
        if (kind == "no administrator") AlterDatabase(file, {"DELETE FROM 用户名称及权限"});
        const QByteArray bytes = ReadBytes(file);
        const QStringList folder = FolderListing(program->path("date"));
        const QFile::Permissions permissions = QFileInfo(file).permissions();

        MessageScript script;
        {
            const QString date = program->path("date");
            std::optional<ScopedMode> shut;
            if (kind == "unreadable") shut.emplace(file, 0);
            // Another account's folder lets only that account in.
            if (kind == "foreign folder")
                shut.emplace(date, ::chown(QFile::encodeName(date).constData(), 65534, 65534) == 0 ? 0700 : 0);
            if (kind == "shut folder") shut.emplace(date, 0600);
            const PermissionsBind plain;
            if (shut && !plain.binds()) QSKIP(PermissionsBind::kCannot);
            QCOMPARE(RunProgram(*qApp), 1);
        }
        reason.replace("{date}", program->path("date"));
        QCOMPARE(script.shown().size(), 1);
        QVERIFY2(script.last().text.startsWith("数据库文件〖" + file + "〗" + reason), qPrintable(script.last().text));
        QCOMPARE(script.last().flags, 16);
        QCOMPARE(ReadBytes(file), bytes);
        QCOMPARE(FolderListing(program->path("date")), folder);
        QCOMPARE(QFileInfo(file).permissions(), permissions);
        for (QWidget* w : QApplication::topLevelWidgets()) QVERIFY2(!w->isVisible(), qPrintable(w->objectName()));
    }

    void aDatabaseReadableByOthersBecomesItsOwnersAlone() {
        auto program = Program();
        const QString file = program->databasePath();
        WriteBytes(file + "-wal", {});
        const auto open = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
        for (const QString& part : {file, file + "-wal"}) QVERIFY(QFile::setPermissions(part, open));
        LoginWindow login;
        QVERIFY(login.Initialize());
        for (const QString& part : {file, file + "-wal"}) {
            const QFile::Permissions others = QFileInfo(part).permissions() & (QFile::ReadGroup | QFile::WriteGroup |
                                                                               QFile::ReadOther | QFile::WriteOther);
            QVERIFY2(others == QFile::Permissions(), qPrintable(part));
        }
    }

    void anOlderReleasesDatabaseStartsWithAdviceToUpgrade() {
        auto program = Program();
        AlterDatabase(program->databasePath(), OlderReleaseStatements());
        MessageScript script;
        LoginWindow login;
        QVERIFY(login.Initialize());
        QCOMPARE(script.shown().size(), 1);
        QCOMPARE(script.last().flags, 48);
        QVERIFY(script.last().text.contains("是本软件旧版本的数据库，缺少：试剂信息表（条码输出）、关联"));
        QVERIFY(script.last().text.contains("〖数据库升级〗"));
        QCOMPARE(login.findChild<ItemComboBox*>("组合框_用户名称")->currentText(), QString("管理员"));
    }

    // The file goes while the advice is read, between the check and the first connection.
    void aDatabaseGoneAfterTheCheckIsToldMissingOnce() {
        auto program = Program();
        const QString file = program->databasePath();
        AlterDatabase(file, OlderReleaseStatements());
        MessageScript script;
        script.meanwhile([&] { QVERIFY(QFile::remove(file)); });
        LoginWindow login;
        QVERIFY(!login.Initialize());
        QCOMPARE(script.shown().size(), 2);
        QCOMPARE(script.last().text, "数据库文件〖" + file + "〗不存在。\n软件将退出。");
        QCOMPARE(script.last().flags, 16);
    }
};

QTEST_MAIN(LoginWindowTest)
#include "login_window_test.moc"
