#include <QtTest>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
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
#include "platform/program_folder.h"
#include "platform/removed_when_ended.h"
#include "data/database_check.h"
#include "stockin/stock_in.h"
#include "stockin/stock_in_fixture.h"
#include "support/child_process.h"
#include "support/database_files.h"
#include "support/disk_space.h"
#include "support/file_mode.h"
#include "support/temp_program.h"
#include "support/xlsx_contents.h"
#include "ui/workbook_writer.h"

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

    // Settings that cannot be written at start (the run count, under "ulimit -f") are told once,
    // naming the file and the reason, and the start goes on to the login window; the help box
    // ticked there cannot be stored either, and is not told again. The older file stays.
    void settingsThatCannotBeWrittenAreToldOnceAndTheStartGoesOn() {
        auto program = Program();
        program->writeIni(program->readIni() + "[运行次数]\r\n次数=7\r\n[设置]\r\n帮助提醒=关闭\r\n; " +
                          QByteArray(60000, 'x') + "\r\n");
        const QByteArray older = program->readIni();
        const auto start = [] {
            MessageScript script;
            QStringList said{QString::number(RunProgram(*qApp, [](LoginWindow& login) {
                QTest::mouseClick(login.findChild<QCheckBox*>("选择框_使用说明开关"), Qt::LeftButton);
                QCoreApplication::exit(login.findChild<QCheckBox*>("选择框_使用说明开关")->isChecked() ? 0 : 2);
            }))};
            for (const ShownMessage& shown : script.shown()) said << shown.text << QString::number(shown.flags);
            return said;
        };
        // Room for the database's shared-memory file, not for a new settings file.
        const ChildRun run = RunUnderFileSizeLimit(48 << 10, start);
        QVERIFY2(run.lived, qPrintable(run.ending));
        QCOMPARE(run.said, (QStringList{"0", "设置文件〖" + IniFilePath() + "〗不能写入：文件太大", "48"}));
        QCOMPARE(program->readIni(), older);
        QCOMPARE(FolderListing(program->folder()), (QStringList{"date", "qkpz.ini"}));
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
        // Its own database in another account's folder, which it may enter but not write: the
        // database's log files cannot be made beside it, and the folder is named.
        QTest::newRow("in another account's folder that may not be written")
            << "foreign folder, open"
            << "数据库文件〖{file}〗打不开：文件夹〖{date}〗不能写入：权限被拒绝";
        // Log files another account's session left beside its own database, which it may not read.
        QTest::newRow("beside another account's log files")
            << "foreign log files"
            << "数据库文件〖{file}〗打不开：日志文件〖{file}-wal〗不能读取：权限被拒绝";
        // A first start whose new database the disk cannot take: not even its folder stays.
        QTest::newRow("a new database that cannot be written") << "cannot build"
                                                               << "数据库文件〖{file}〗无法建立：";
        // A size limit of the session (ulimit -f) too small for the index of the database's log,
        // without which SQLite reads nothing: the file that cannot be written is named, and the
        // files the failed open made go again. So also where a killed run left a log to be read
        // through, which the check before the first connection reads: the database itself may be
        // read.
        QTest::newRow("a database whose log files cannot be written")
            << "cannot open"
            << "数据库文件〖{file}〗打不开：日志文件〖{file}-shm〗不能写入：文件太大";
        QTest::newRow("a database whose log a killed run left, under a file-size limit")
            << "cannot open, log left"
            << "数据库文件〖{file}〗打不开：日志文件〖{file}-shm〗不能写入：文件太大。\n软件将退出，该文件没有被改动。";
        // Not one more file on the disk, with the lock file of a copy that died already there: the
        // log files cannot be made, and the reason is that of their making.
        QTest::newRow("a database whose log files find no inode left")
            << "no inode"
            << "数据库文件〖{file}〗打不开：设备中已没有剩余空间";
        // A lock file that cannot be taken is no other copy running.
        QTest::newRow("a lock file that cannot be made")
            << "no lock"
            << "运行锁文件〖{lock}〗不能使用：是文件夹，不是文件。\n软件将退出。";
        // The laboratory's database in a folder the user may not write: it stays the program
        // folder, and nothing is begun in the user's data folder.
        QTest::newRow("a program folder that may not be written, holding the database")
            << "shut program folder"
            << "程序文件夹〖{folder}〗不能写入：权限被拒绝。\n软件将退出。";
        // Where a copy that died left its lock file, the lock is taken there, yet the settings
        // cannot be written beside it.
        QTest::newRow("a program folder that may not be written, with a lock file left in it")
            << "shut program folder, lock left"
            << "程序文件夹〖{folder}〗不能写入：权限被拒绝。\n软件将退出。";
        QTest::newRow("a read-only mount holding the database")
            << "read-only mount"
            << "程序文件夹〖{folder}〗不能写入：只读文件系统。\n软件将退出。";
    }
    void aRefusedStartEndsAndMakesNothing() {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        const bool shutProgramFolder = kind.startsWith("shut program folder");
        const bool inFolder = kind.startsWith("foreign folder") || kind == "shut folder";
        Database other;  // another program's, open on its own file
        // No settings file, so that a start that went on would write one and make the
        // default backup folder in the home folder.
        TempProgram program(kind == "no administrator" || kind == "unreadable" || inFolder || kind == "no lock" ||
                            kind.startsWith("cannot open") || shutProgramFolder || kind == "read-only mount" ||
                            kind == "no inode" || kind == "foreign log files");
        std::optional<SmallDisk> disk;
        QString folder = program.folder();
        if (kind == "no inode") {
            // The disk's own folder, the program folder, its date folder, the database and the
            // lock file: not one inode more.
            disk.emplace(4 << 20, 5);
            if (!disk->mounted()) QSKIP(SmallDisk::kCannot);
            folder = disk->path("程序");
            QVERIFY(QDir().mkpath(folder + "/date"));
            QVERIFY(QFile::copy(program.databasePath(), folder + "/date/qksjk.mdb"));
            WriteBytes(folder + "/.reagent-stock.lock", {});
            QVERIFY(!QFile(folder + "/one more").open(QIODevice::WriteOnly));
            SetProgramFolder(folder);
        }
        const QString file = folder + "/date/qksjk.mdb";
        const QString date = folder + "/date";
        const QString lock = folder + "/.reagent-stock.lock";
        if (kind != "cannot build") QDir().mkpath(date);
        if (kind == "no lock") QVERIFY(QDir().mkdir(lock));
        if (kind == "shut program folder, lock left") WriteBytes(lock, {});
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
        if (kind == "cannot open, log left") {
            // Copied with its log while another connection holds its newest rows there.
            const QString origin = program.path("origin.db");
            QVERIFY(QFile::copy(file, origin));
            QVERIFY(other.open(origin));
            QVERIFY(other.execute("PRAGMA wal_autocheckpoint = 0"));
            QVERIFY(other.execute("INSERT INTO 运行信息 (内容) VALUES ('只在日志中')"));
            QVERIFY(QFile::remove(file));
            QVERIFY(QFile::copy(origin, file));
            QVERIFY(QFile::copy(origin + "-wal", file + "-wal"));
            QVERIFY(QFileInfo(file + "-wal").size() > 0);
        }
        if (kind == "no administrator") AlterDatabase(file, {"DELETE FROM 用户名称及权限"});
        if (kind == "foreign log files") {
            for (const QString& log : {file + "-wal", file + "-shm"}) {
                WriteBytes(log, {});
                if (::chown(QFile::encodeName(log).constData(), 65534, 65534) != 0) QSKIP(OtherAccountsFile::kCannot);
                QVERIFY(QFile::setPermissions(log, QFile::ReadOwner | QFile::WriteOwner));
            }
        }
        const bool existed = QFileInfo::exists(file);
        const QByteArray bytes = existed ? ReadBytes(file) : QByteArray();
        const QFile::Permissions permissions = QFileInfo(file).permissions();
        const auto listings = [&] { return QList<QStringList>{FolderTree(folder), FolderTree(home_.path())}; };
        QList<QStringList> before = listings();
        // The lock file a copy that died left is the program's own: it goes when the start ends.
        if (kind == "no inode") before[0].removeAll(".reagent-stock.lock");

        // The start's code, and each message with its flags. A start that goes on to show the
        // login window ends there.
        const auto start = [] {
            MessageScript script;
            QStringList said{QString::number(RunProgram(*qApp, [](LoginWindow&) { QCoreApplication::exit(0); }))};
            for (const ShownMessage& shown : script.shown()) said << shown.text << QString::number(shown.flags);
            return said;
        };
        QStringList said;
        {
            std::optional<ScopedMode> shut;
            if (kind == "unreadable") shut.emplace(file, 0);
            // Another account's folder lets only that account in.
            if (kind.startsWith("foreign folder")) {
                const bool given = ::chown(QFile::encodeName(date).constData(), 65534, 65534) == 0;
                shut.emplace(date, kind == "foreign folder" ? (given ? 0700 : 0) : (given ? 0755 : 0555));
            }
            if (kind == "shut folder") shut.emplace(date, 0600);
            if (shutProgramFolder) shut.emplace(folder, 0555);
            std::optional<ReadOnlyMount> readOnly;
            if (kind == "read-only mount") {
                readOnly.emplace(folder);
                if (!readOnly->mounted()) QSKIP(ReadOnlyMount::kCannot);
            }
            const PermissionsBind plain;
            if ((shut || kind == "foreign log files") && !plain.binds()) QSKIP(PermissionsBind::kCannot);
            // The program folder is chosen as at a start from that folder.
            if (shut || readOnly) SetProgramFolder(ProgramFolderFor(folder));
            // Under the limit, as a start under "ulimit -f 0": the program lives to say why.
            const bool limited = kind == "cannot build" || kind.startsWith("cannot open");
            const ChildRun run = RunWithFileSizeLimit(limited ? std::optional<qint64>(0) : std::nullopt, start);
            QVERIFY2(run.lived, qPrintable(run.ending));
            said = run.said;
        }
        message.replace("{file}", file).replace("{date}", date).replace("{lock}", lock).replace("{folder}", folder);
        QCOMPARE(said.value(0), QString("1"));
        QCOMPARE(said.size(), 3);  // one message
        QVERIFY2(said[1].startsWith(message), qPrintable(said[1]));
        QCOMPARE(said[2], QString("16"));
        QCOMPARE(listings(), before);
        if (existed) {
            QCOMPARE(ReadBytes(file), bytes);
            QCOMPARE(QFileInfo(file).permissions(), permissions);
        }
        for (QWidget* w : QApplication::topLevelWidgets()) QVERIFY2(!w->isVisible(), qPrintable(w->objectName()));
    }

    // A folder that holds no database is left for the user's data folder only where the user
    // may not write there, and the program starts there on a new database.
    void aFolderWithoutADatabaseIsLeftOnlyWhereItMayNotBeWritten_data() {
        QTest::addColumn<bool>("writable");
        QTest::newRow("a folder that may be written") << true;
        QTest::newRow("a folder that may not be written") << false;
    }
    void aFolderWithoutADatabaseIsLeftOnlyWhereItMayNotBeWritten() {
        QFETCH(bool, writable);
        TempProgram program(false);
        const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        QVERIFY(data.startsWith(home_.path()));
        const QStringList before = FolderTree(program.folder());
        MessageScript script;
        int code;
        {
            std::optional<ScopedMode> shut;
            if (!writable) shut.emplace(program.folder(), 0555);
            const PermissionsBind plain;
            if (shut && !plain.binds()) QSKIP(PermissionsBind::kCannot);
            SetProgramFolder(ProgramFolderFor(program.folder()));
            code = RunProgram(*qApp, [](LoginWindow&) { QCoreApplication::exit(0); });
        }
        QCOMPARE(code, 0);
        QCOMPARE(script.texts(), QStringList());
        const QString where = writable ? program.folder() : data;
        QCOMPARE(ProgramFolder(), where);
        QVERIFY(QFileInfo::exists(where + "/date/qksjk.mdb"));
        if (!writable) QCOMPARE(FolderTree(program.folder()), before);
        QDir(data).removeRecursively();
    }

    // Also one its owner made read-only, which keeps his own rights.
    void aDatabaseReadableByOthersBecomesItsOwnersAlone_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("owners");
        QTest::newRow("one its owner may write") << 0644 << 0600;
        QTest::newRow("one its owner may only read") << 0444 << 0400;
    }
    void aDatabaseReadableByOthersBecomesItsOwnersAlone() {
        QFETCH(int, mode);
        QFETCH(int, owners);
        auto program = Program();
        const QString file = program->databasePath();
        WriteBytes(file + "-wal", {});
        for (const QString& part : {file, file + "-wal"}) QCOMPARE(::chmod(QFile::encodeName(part).constData(), mode), 0);
        const PermissionsBind plain;
        if (!plain.binds()) QSKIP(PermissionsBind::kCannot);
        MessageScript script;  // a file its owner may only read is told
        LoginWindow login;
        QVERIFY(login.Initialize());
        QCOMPARE(ModeOf(file), owners);
        QCOMPARE(ModeOf(file + "-wal") & 077, 0);
    }

    // A start on a database its user may not write warns once, with the cause, and books
    // nothing; SQLite leaves the database's log files behind with the database's rights, read-only.
    // Once the database may be written again, the next start books as ever: the user's own log
    // files get their right to write back. Another account's, which the program may not change,
    // is named as the cause.
    void aSessionOnAReadOnlyDatabaseBlocksNoLaterBooking_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");  // the second start's warning; empty: none, and the booking is saved
        QTest::newRow("its own log files") << "own" << "";
        QTest::newRow("another account's shared-memory file")
            << "foreign" << "日志文件〖{file}-shm〗不能写入：权限被拒绝";
    }
    void aSessionOnAReadOnlyDatabaseBlocksNoLaterBooking() {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        auto program = Program();
        const QString file = program->databasePath();
        const QDate day(2026, 12, 14);
        StockInEntry entry;
        {
            auto db = program->open();
            entry.supplierId = stockin_test::AddSupplier(*db, "瑞祥医疗器械");
            entry.manufacturerId = stockin_test::AddManufacturer(*db, "华康生物");
            entry.reagentId = stockin_test::AddReagent(
                *db, {"谷丙转氨酶测定试剂盒", "GBZAMCDSJH", "6901234567892", entry.manufacturerId});
        }
        entry.rights = QString(33, '1');
        entry.userName = "管理员";
        entry.userId = 1;
        entry.date = day;
        entry.slipNumber = "[入]20261214-001";
        entry.supplierChosen = true;
        entry.invoice = "2026121410";
        entry.reagentName = "谷丙转氨酶测定试剂盒";
        entry.batch = "A2612";
        entry.expiry = day.addYears(1);
        entry.unit = "盒";
        entry.placeChosen = true;
        entry.place = "冰箱A";
        entry.quantityText = "3";
        entry.priceText = "12.5";
        // A start, then a booking on a connection of its own, as a page makes it; the session ends
        // as the program does. How far it came.
        const auto session = [&] {
            LoginWindow login;
            if (!login.Initialize()) return QString("refused");
            Database page;
            if (!page.open(file)) return QString("not opened");
            return QString(BookStockIn(page, entry, QDateTime(day, QTime(9, 30))).ok ? "booked" : "not booked");
        };
        const QString warning = "数据库文件〖" + file + "〗不能写入，所做的登记和修改都无法保存！\n原因：";

        // The program folder is an ordinary account's, and the program runs as that account, as
        // SQLite acts otherwise for root.
        if (::geteuid() != 0) QSKIP("the program can act as an ordinary account only when the test runs as root");
        const uid_t user = OtherAccountsFile::kUser;
        const QByteArray folder = QFile::encodeName(program->folder());
        for (const QByteArray& path : {folder, folder + "/date", folder + "/qkpz.ini", QFile::encodeName(file)})
            QCOMPARE(::chown(path.constData(), user, user), 0);
        std::optional<ActingAsAccount> acting(std::in_place, user);
        QVERIFY(acting->acting());
        {
            const ScopedMode readOnly(file, 0400);
            MessageScript script;
            QCOMPARE(session(), QString("not booked"));
            QCOMPARE(script.shown().size(), 1);
            QVERIFY2(script.last().text.startsWith(warning + "权限被拒绝"), qPrintable(script.last().text));
            QCOMPARE(script.last().flags, 48);
            QCOMPARE(ModeOf(file + "-wal"), 0400);  // as SQLite leaves them
            QCOMPARE(ModeOf(file + "-shm"), 0400);
        }
        QCOMPARE(ModeOf(file), 0600);
        if (kind == "foreign") {
            // Another account's, which this one may read but not write.
            acting.reset();
            const QByteArray shm = QFile::encodeName(file + "-shm");
            QCOMPARE(::chown(shm.constData(), OtherAccountsFile::kOwner, OtherAccountsFile::kOwner), 0);
            QCOMPARE(::chmod(shm.constData(), 0644), 0);
            acting.emplace(user);
        }

        MessageScript script;
        QCOMPARE(session(), QString(reason.isEmpty() ? "booked" : "not booked"));
        if (reason.isEmpty()) {
            QCOMPARE(script.texts(), QStringList());
            QCOMPARE(program->open()->scalar("SELECT count(*) FROM 试剂变动").toInt(), 1);
        } else {
            QCOMPARE(script.shown().size(), 1);
            QVERIFY2(script.last().text.startsWith(warning + QString(reason).replace("{file}", file)),
                     qPrintable(script.last().text));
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
    // A signal that asks the program to end (a logout's SIGTERM and SIGHUP, Ctrl+C's SIGINT) ends
    // it as a normal end leaves the program folder: the database closed, its log files gone, the
    // run's lock file gone; also from a modal dialog's own event loop, and while a workbook is
    // being written, which is finished first. The program then ends as the signal ends it.
    void aSignalThatEndsTheProgramLeavesTheFolderAsAnExitDoes_data() {
        QTest::addColumn<int>("signal");
        QTest::addColumn<QString>("where");
        QTest::addColumn<int>("then");  // a second signal right after the first; 0: none
        QTest::newRow("SIGTERM at the login window") << int(SIGTERM) << "login" << 0;
        QTest::newRow("SIGINT at the main window") << int(SIGINT) << "main" << 0;
        QTest::newRow("SIGHUP in a question over the main window") << int(SIGHUP) << "question" << 0;
        QTest::newRow("SIGTERM then SIGHUP in a question, as a logout sends them")
            << int(SIGTERM) << "question" << int(SIGHUP);
        QTest::newRow("SIGTERM while a workbook is written") << int(SIGTERM) << "workbook" << 0;
    }
    void aSignalThatEndsTheProgramLeavesTheFolderAsAnExitDoes() {
        QFETCH(int, signal);
        QFETCH(QString, where);
        QFETCH(int, then);
        auto program = Program();
        const QStringList before = FolderTree(program->folder());
        const QString workbook = program->path("入库查询.xlsx");
        const ChildRun run = RunUnderFileSizeLimit(qint64(1) << 40, [&] {
            RemoveHeldFilesWhenEnded();  // as the program's start sets it up
            RunProgram(*qApp, [&](LoginWindow& login) {
                const auto ask = [signal, then] {
                    ::raise(signal);
                    if (then != 0) ::raise(then);
                };
                if (where == "login") return ask();
                Type(login.findChild<QLineEdit*>("编辑框_登陆密码"), "3917");
                QTest::keyClick(login.findChild<QLineEdit*>("编辑框_登陆密码"), Qt::Key_Return);
                if (where == "main") return ask();
                if (where == "workbook") {
                    ask();
                    WorkbookWriter writer(workbook);
                    writer.addSheet("入库查询");
                    for (int row = 0; row < 3000; ++row) writer.writeTextCell(row, 0, QString::number(row));
                    writer.close();
                    return;
                }
                QMessageBox question(QMessageBox::Question, "数据备份友情提示:", "退出试剂管理系统之前是否将软件数据进行备份？",
                                     QMessageBox::Yes | QMessageBox::No, login.mainWindow());
                QTimer::singleShot(50, ask);
                QTimer::singleShot(5000, &question, &QMessageBox::reject);  // only where the signal was not taken up
                question.exec();
                QCoreApplication::exit(0);
            });
            return QStringList{"lived on"};
        });
        QVERIFY2(!run.lived, qPrintable(run.said.join(' ')));
        QVERIFY2(run.ending.startsWith(QStringLiteral("ended by signal %1 ").arg(signal)), qPrintable(run.ending));
        QStringList expected = before;
        if (where == "workbook") {
            expected.append("入库查询.xlsx");
            expected.sort();
            QCOMPARE(ReadXlsx(workbook).lastRow, 3000);
        }
        QCOMPARE(FolderTree(program->folder()), expected);
        QVERIFY(CheckDatabaseFile(program->databasePath(), IntegrityCheck::Full).ok());
    }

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
