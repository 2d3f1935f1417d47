/*
 * Tests the exit routine that offers a backup before the program ends, the host-side backup folder
 * rules, and the nine-character code that opens the database upgrade window after a password
 * prompt. Each test gets a fresh TempProgram, so log counts and backup files start at zero.
 * MessageScript records every message box and input box and answers them from a script. The
 * file-save dialog is swapped for a lambda that returns chosen_, and HOME points at a temporary
 * folder, so no test touches a real user folder.
 */
#include <QtTest>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QDir>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include "admin/backup.h"
#include "admin/database_upgrade_window.h"
#include "admin/exit_routine.h"
#include "admin/file_choosers.h"
#include "app/login_window.h"
#include "app/globals.h"
#include "platform/database.h"
#include "platform/ini_file.h"
#include "platform/message_box.h"
#include "stockin/stock_in_page.h"
#include "support/controls.h"
#include "support/database_files.h"
#include "support/fake_frame.h"
#include "support/temp_program.h"

class ExitAndUpgradeWindowsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TempProgram> program_;
    // Serves as HOME for the whole run; the host backup's fallback folder is created inside it.
    QTemporaryDir home_;
    // Holds the real dialog hooks so cleanupTestCase can put them back after every test has run.
    FileChoosers saved_;
    // The save dialog's scripted answer; an empty string stands for a cancelled dialog.
    QString chosen_;

    // Opens a new connection on each call, so it sees rows written through any other connection.
    int LogRows(const QString& item) {
        return program_->open()->scalar("SELECT count(*) FROM 用户操作信息 WHERE 操作事项 = ?", {item}).toInt();
    }
    QString Backups() const { return program_->path("备份"); }

private slots:
    void initTestCase() {
        qputenv("HOME", home_.path().toUtf8());
        saved_ = FileDialogs();
        FileDialogs().saveFile = [this](QWidget*, const QString&, const QString&, const QString&) { return chosen_; };
    }
    void cleanupTestCase() { FileDialogs() = saved_; }
    void init() {
        program_ = std::make_unique<TempProgram>();
        // Creates the configured backup folder and records it in the ini file, so host backups in
        // exitRoutine have a usable target.
        QDir().mkpath(Backups());
        WriteIni("数据备份目录", "路径", Backups());
        CurrentUserName = "张三";
        // Without this, a path from the previous test row would answer the save dialog.
        chosen_.clear();
    }
    void cleanup() { program_.reset(); }

    void exitRoutine_data() {
        QTest::addColumn<bool>("client");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("chosen");  // the save dialog's answer, relative to the program folder
        QTest::addColumn<bool>("ends");
        QTest::addColumn<QString>("message");  // the last message shown
        QTest::addColumn<QString>("logItem");  // the backup's usage-log row, if any
        const QString done = "软件数据已备份成功!当需要时可以用〖数据恢复〗功能进行恢复!";
        // Cancel keeps the program running and shows nothing after the prompt; No ends it without
        // a backup.
        QTest::newRow("host, cancel") << false << Mb::IdCancel << "" << false << ""
                                      << "";
        QTest::newRow("host, no") << false << Mb::IdNo << "" << true << ""
                                  << "";
        QTest::newRow("host, yes") << false << Mb::IdYes << "" << true << done << "主机端备份软件数据";
        QTest::newRow("client, cancel") << true << Mb::IdCancel << "" << false << ""
                                        << "";
        QTest::newRow("client, no") << true << Mb::IdNo << "" << true << ""
                                    << "";
        // A cancelled dialog, or a copy into a folder that does not exist, keeps the program
        // running and shows a warning instead of the success text.
        QTest::newRow("client, yes, dialog cancelled")
            << true << Mb::IdYes << "" << false
            << "你已终止了软件数据的移动硬盘备份,强烈建议在主机服务器中备份软件数据!"
            << "";
        QTest::newRow("client, yes, copy fails") << true << Mb::IdYes << "没有的目录/x.bak" << false
                                                 << "软件数据备份失败,强烈建议在主机服务器中备份软件数据!"
                                                 << "";
        QTest::newRow("client, yes") << true << Mb::IdYes << "u盘.bak" << true << done << "客户端备份软件数据";
    }
    void exitRoutine() {
        QFETCH(bool, client);
        QFETCH(int, answer);
        QFETCH(QString, chosen);
        QFETCH(bool, ends);
        QFETCH(QString, message);
        QFETCH(QString, logItem);
        // Turns the row's relative path into an absolute one inside the temporary program folder.
        if (!chosen.isEmpty()) chosen_ = program_->path(chosen);
        auto db = program_->open();
        MessageScript script;
        script.answer(answer);
        // The return value tells the caller whether the program should end.
        QCOMPARE(ExitWithBackupPrompt(*db, client, nullptr), ends);
        QCOMPARE(script.shown().first().title, client ? QString("软件备份提示") : QString("数据备份友情提示:"));
        QCOMPARE(script.shown().first().flags, 35);
        // When only the prompt was shown, the expected message is empty; otherwise only the last
        // message's first line is compared.
        QCOMPARE(script.shown().size() > 1 ? script.last().text.section('\n', 0, 0) : QString(), message);
        if (!logItem.isEmpty()) {
            QCOMPARE(LogRows(logItem), 1);
            // A client backup lands where the save dialog pointed, here the program folder; a host
            // backup lands in the configured folder.
            const QString dir = client ? program_->folder() : Backups();
            QCOMPARE(script.last().text.section('\n', 1), "备份文件已存入文件夹〖" + dir + "〗。");
            QCOMPARE(QDir(dir).entryList({"*.bak"}, QDir::Files).size(), 1);
            // A successful backup also records its time in the ini file.
            QVERIFY(!ReadIni("数据备份目录", "最后备份时间").isEmpty());
        }
    }

    void hostBackupGoesToTheDefaultFolderOnlyWhileNoneIsChosen_data() {
        QTest::addColumn<QString>("chosen");  // relative to the program folder; "文件" is an ordinary file
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("defaultFolderBackups");
        QTest::newRow("none chosen") << ""
                                     << "软件数据已备份成功!当需要时可以用〖数据恢复〗功能进行恢复!" << 1;
        QTest::newRow("chosen, unusable") << "文件/备份"
                                          << "软件数据备份失败!" << 0;
    }
    void hostBackupGoesToTheDefaultFolderOnlyWhileNoneIsChosen() {
        QFETCH(QString, chosen);
        QFETCH(QString, message);
        QFETCH(int, defaultFolderBackups);
        WriteBytes(program_->path("文件"), "text");
        // An empty key means no folder is chosen. "文件/备份" lies under an ordinary file, so it
        // cannot be created.
        const QString key = chosen.isEmpty() ? QString() : program_->path(chosen);
        WriteIni("数据备份目录", "路径", key);
        const QString fallback = home_.filePath("试剂管理系统数据_备份");
        // home_ outlives each test, so any earlier fallback folder is removed to keep the count
        // exact.
        QDir(fallback).removeRecursively();
        auto db = program_->open();
        MessageScript script;
        BackupDatabaseOnHost(*db, nullptr);
        QCOMPARE(script.last().text.section('\n', 0, 0), message);
        QCOMPARE(script.last().text.section('\n', 1),
                 key.isEmpty()
                     ? "备份文件已存入文件夹〖" + fallback + "〗。"
                     : "备份文件夹〖" + key + "〗不能使用：路径中的〖" + program_->path("文件") + "〗是文件，不是文件夹");
        // An unusable chosen folder is reported and does not fall back: zero backups and no log
        // row.
        QCOMPARE(QDir(fallback).entryList({"*.bak"}, QDir::Files).size(), defaultFolderBackups);
        // Neither outcome rewrites the configured path, so the fallback never becomes the chosen
        // folder.
        QCOMPARE(ReadIni("数据备份目录", "路径"), key);
        QCOMPARE(LogRows("主机端备份软件数据"), defaultFolderBackups);
    }

    void theCodeAsksForTheAdministratorsPassword() {
        bool cleared = false;
        MessageScript script;
        // Eight characters are not yet the code: the call returns false and the clearing callback
        // is not run.
        QVERIFY(!OpenUpgradeWindowOnCode("50821693", 0, nullptr, [&] { cleared = true; }));
        QVERIFY(!cleared);
        script.answerInput("1234");
        // With nine characters the code is recognised and the field is cleared even though the
        // scripted password is refused.
        QVERIFY(OpenUpgradeWindowOnCode("508216934", 0, nullptr, [&] { cleared = true; }));
        QVERIFY(cleared);
        QCOMPARE(script.last().text, QString("密码不正确,不能进行数据库升级!"));

        script.answerInput("3917");
        bool opened = false;
        // The timer fires inside the upgrade window's modal loop. It checks the window's title and
        // closes the window so the call can return.
        QTimer::singleShot(0, [&] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                opened = w->windowTitle() == "数据库升级";
                w->close();
            }
        });
        QVERIFY(OpenUpgradeWindowOnCode("508216934", 1, nullptr, [] {}));
        QVERIFY(opened);
        // The requested start tab is kept in a global that the window reads when it is built.
        QCOMPARE(UpgradeWindowStartTab, 1);
    }

    void theCodeIsTakenFromTheLoginPasswordAndTheStockInPlace() {
        LoginWindow login;
        QVERIFY(login.Initialize());
        FakeFrame frame(program_->databasePath());
        StockInPage page(frame);
        auto* password = Child<QLineEdit>(login, "编辑框_登陆密码");
        QLineEdit* place = Child<QComboBox>(page, "组合框_存放地点")->lineEdit();
        for (QLineEdit* box : {password, place}) {
            MessageScript script;
            QTest::keyClicks(box, "50821693");
            QVERIFY(script.shown().isEmpty());
            // Neither box reacts until the ninth character arrives. Then an input box asks for the
            // password and the box is emptied.
            QTest::keyClicks(box, "4");  // the ninth character completes the code
            QVERIFY(script.last().input);
            QVERIFY(box->text().isEmpty());
        }
    }

    void upgradeWindowAppendsEachStepsLines() {
        // Set before construction, because the window picks its opening tab from this global.
        UpgradeWindowStartTab = 0;
        DatabaseUpgradeWindow w;
        QCOMPARE(Child<QTabWidget>(w, "高级选择夹1")->currentIndex(), 0);
        MessageScript script;
        QTest::mouseClick(Child<QPushButton>(w, "按钮_升级使用日志表"), Qt::LeftButton);
        QTest::mouseClick(Child<QPushButton>(w, "按钮_升级数据库1"), Qt::LeftButton);
        // Each button appends its own result line, in click order. Only the log-table step also
        // shows a message box.
        QCOMPARE(w.results()->toPlainText(),
                 QString("[用户操作信息]表--已存在无需要创建！\n[试剂信息表]表--[条码输出]已存在，无需升级\n"));
        QCOMPARE(script.texts(), QStringList({"用户操作信息已存在无需创建！"}));
    }
};

QTEST_MAIN(ExitAndUpgradeWindowsTest)
#include "exit_and_upgrade_windows_test.moc"
