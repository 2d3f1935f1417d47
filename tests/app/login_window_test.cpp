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
#include "support/disk_space.h"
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

    QTemporaryDir home_;

private slots:
    void initTestCase() { qputenv("HOME", home_.path().toUtf8()); }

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

    // A start that is refused writes nothing anywhere: no qkpz.ini, no backup folder in the
    // home folder, no lock file, and the database file stays as it was.
    void aRefusedStartEndsAndMakesNothing_data() {
        QTest::addColumn<QString>("kind");
        // How the message begins; {file} is the database, {date} its folder, {lock} the lock file.
        QTest::addColumn<QString>("message");
        const QString unfit = "数据库文件〖{file}〗不是本软件可以使用的数据库：";
        QTest::newRow("empty") << "empty" << unfit + "不是数据库文件（空文件）";
        QTest::newRow("text") << "text" << unfit + "不是数据库文件";
        QTest::newRow("another program's") << "foreign" << unfit + "缺少本软件的数据表：试剂信息表、";
        // Reading through the log makes SQLite's shared-memory file beside it.
        QTest::newRow("another program's, with its log")
            << "foreign with log" << unfit + "缺少本软件的数据表：试剂信息表、";
        QTest::newRow("no administrator") << "no administrator" << unfit + "没有用户〖管理员〗，任何人都不能登陆";
        // Its own database, which this account may not read.
        QTest::newRow("unreadable") << "unreadable"
                                    << "数据库文件〖{file}〗不能读取：权限被拒绝。";
        // Its database in a folder this account may not enter: no missing file to make anew.
        QTest::newRow("in another account's folder")
            << "foreign folder"
            << "数据库文件〖{file}〗不能读取：没有进入文件夹〖{date}〗的权限。";
        QTest::newRow("in the user's folder at 0600")
            << "shut folder"
            << "数据库文件〖{file}〗不能读取：没有进入文件夹〖{date}〗的权限。";
        // A first start whose new database the disk cannot take: not even its folder stays.
        QTest::newRow("a new database that cannot be written") << "cannot build"
                                                               << "数据库文件〖{file}〗无法建立：";
        // A disk too full for the database's log files: the files the failed open made go again.
        QTest::newRow("a database whose log files cannot be written") << "cannot open"
                                                                      << "数据库文件〖{file}〗打不开：文件太大";
        // A program folder the lock file cannot be made in is no other copy running.
        QTest::newRow("a lock file that cannot be made") << "no lock"
                                                         << "运行锁文件〖{lock}〗不能使用：权限被拒绝。\n软件将退出。";
    }
    void aRefusedStartEndsAndMakesNothing() {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        const bool inFolder = kind.endsWith("folder");
        Database other;  // another program's, open on its own file
        // No settings file, so that a start that went on would write one and make the
        // default backup folder in the home folder.
        TempProgram program(kind == "no administrator" || kind == "unreadable" || inFolder || kind == "no lock" ||
                            kind == "cannot open");
        const QString file = program.databasePath();
        const QString date = program.path("date");
        if (kind != "cannot build") QDir().mkpath(date);
        if (kind == "empty") WriteBytes(file, {});
        if (kind == "text") WriteBytes(file, "this is not a database file, only some text that is long enough....");
        if (kind == "foreign") MakeForeignDatabase(file);
        if (kind == "foreign with log") {
            // Copied with its log while the other program holds its newest rows there.
            const QString origin = program.path("origin.db");
            MakeForeignDatabase(origin);
            QVERIFY(other.open(origin));
            QVERIFY(other.execute("PRAGMA wal_autocheckpoint = 0"));
            QVERIFY(other.execute("INSERT INTO 别的表 VALUES ('只在日志中')"));
            QVERIFY(QFile::copy(origin, file));
            QVERIFY(QFile::copy(origin + "-wal", file + "-wal"));
            QVERIFY(QFileInfo(file + "-wal").size() > 0);
        }
        if (kind == "no administrator") AlterDatabase(file, {"DELETE FROM 用户名称及权限"});
        const bool existed = QFileInfo::exists(file);
        const QByteArray bytes = existed ? ReadBytes(file) : QByteArray();
        const QFile::Permissions permissions = QFileInfo(file).permissions();
        const auto listings = [&] {
            return QList<QStringList>{FolderTree(program.folder()), FolderTree(home_.path())};
        };
        const QList<QStringList> before = listings();

        MessageScript script;
        {
            std::optional<ScopedMode> shut;
            if (kind == "unreadable") shut.emplace(file, 0);
            // Another account's folder lets only that account in.
            if (kind == "foreign folder")
                shut.emplace(date, ::chown(QFile::encodeName(date).constData(), 65534, 65534) == 0 ? 0700 : 0);
            if (kind == "shut folder") shut.emplace(date, 0600);
            if (kind == "no lock") shut.emplace(program.folder(), 0500);
            std::optional<FileSizeLimit> room;
            if (kind == "cannot build" || kind == "cannot open") room.emplace(0);
            const PermissionsBind plain;
            if (shut && !plain.binds()) QSKIP(PermissionsBind::kCannot);
            QCOMPARE(RunProgram(*qApp), 1);
        }
        message.replace("{file}", file).replace("{date}", date).replace("{lock}", program.path(".reagent-stock.lock"));
        QCOMPARE(script.shown().size(), 1);
        QVERIFY2(script.last().text.startsWith(message), qPrintable(script.last().text));
        QCOMPARE(script.last().flags, 16);
        QCOMPARE(listings(), before);
        if (existed) {
            QCOMPARE(ReadBytes(file), bytes);
            QCOMPARE(QFileInfo(file).permissions(), permissions);
        }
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
