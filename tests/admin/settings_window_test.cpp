#include <QtTest>

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <unistd.h>

#include <optional>

#include "admin/backup.h"
#include "admin/exit_routine.h"
#include "admin/file_choosers.h"
#include "admin/settings_window.h"
#include "app/globals.h"
#include "app/login.h"
#include "app/program.h"
#include "data/control_info.h"
#include "platform/clickable_label.h"
#include "platform/database.h"
#include "platform/file_system.h"
#include "platform/ini_file.h"
#include "platform/message_box.h"
#include "platform/program_folder.h"
#include "support/controls.h"
#include "support/database_files.h"
#include "support/disk_space.h"
#include "support/file_dialog.h"
#include "support/file_mode.h"
#include "support/temp_program.h"
#include "ui/window_parts.h"

class SettingsWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TempProgram> program_;
    QTemporaryDir home_;
    FileChoosers saved_;
    QString chosen_;  // what the next file or folder dialog answers

    static void Click(SettingsWindow& w, const char* name) {
        QTest::mouseClick(Child<QPushButton>(w, name), Qt::LeftButton);
    }
    QString Backups() const { return program_->path("备份"); }

private slots:
    void initTestCase() {
        qputenv("HOME", home_.path().toUtf8());
        saved_ = FileDialogs();
        FileDialogs().folder = [this](QWidget*, const QString&) { return chosen_; };
        FileDialogs().openNamedFile = [this](QWidget*, const QString&, const QString&, const QString&) {
            return chosen_;
        };
    }
    void cleanupTestCase() { FileDialogs() = saved_; }
    void init() {
        program_ = std::make_unique<TempProgram>();
        CurrentUserName = "张三";
        CurrentUserRights = QString(33, '1');
        ExpiryReminderDays = 30;
        chosen_.clear();
    }
    void cleanup() { program_.reset(); }

    void opensOnTheUnitPageWithWhatIsStored() {
        SettingsWindow w;
        QCOMPARE(w.pages()->currentIndex(), int(SettingsWindow::PageUnit));
        QCOMPARE(Child<QLabel>(w, "标签_主标题")->text(), QString("单位设置"));
        QVERIFY(Child<QLabel>(w, "标签_单位名称设置")->styleSheet().contains("255, 0, 0"));
        QCOMPARE(Child<QLineEdit>(w, "编辑框_单位名称")->text(), QString("检验科"));
        QVERIFY(!Child<QLineEdit>(w, "编辑框_单位简称")->isEnabled());
        QCOMPARE(Child<QLineEdit>(w, "编辑框1")->text(), QString("30"));
        QVERIFY(Child<QCheckBox>(w, "选择框_启动提示")->isChecked());
        QVERIFY(Child<QCheckBox>(w, "选择框_关闭帮助提示")->isChecked());  // no key: balloons off
        QCOMPARE(Child<QLabel>(w, "标签_最近备份时间")->text(), QString("目前软件没有备份数据!"));
        QCOMPARE(Child<OneLineLabel>(w, "标签_上次备份目录")->wholeText(), QString("目前软件没有可恢复的备份数据!"));
        QVERIFY(Child<QLineEdit>(w, "编辑框_备份路径")->text().isEmpty());
    }

    void theAdministratorSetsTheLaboratorysNames() {
        {
            SettingsWindow w;  // anyone else only reads them
            QVERIFY(Child<QLineEdit>(w, "编辑框_单位名称")->isReadOnly());
            QVERIFY(!w.findChild<QPushButton*>("按钮_保存单位名称"));
        }
        CurrentUserName = "管理员";
        UnitName = ReportTitlePrefix = "检验科";
        SettingsWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto* name = Child<QLineEdit>(w, "编辑框_单位名称");
        auto* shortName = Child<QLineEdit>(w, "编辑框_单位简称");
        QVERIFY(!name->isReadOnly());
        QVERIFY(shortName->isEnabled());
        MessageScript script;
        name->clear();
        Click(w, "按钮_保存单位名称");
        QCOMPARE(script.last().text, QString("单位名称不能为空!"));
        QCOMPARE(w.focusWidget(), name);
        QCOMPARE(UnitName, QString("检验科"));

        name->setText(" 市一医院检验科");
        shortName->clear();
        Click(w, "按钮_保存单位名称");
        QCOMPARE(script.last().text, QString("单位简称不能为空!"));
        QCOMPARE(w.focusWidget(), shortName);
        QCOMPARE(ReportTitlePrefix, QString("检验科"));

        shortName->setText("市一医院");
        Click(w, "按钮_保存单位名称");
        QCOMPARE(script.last().text, QString("单位名称设置成功!"));
        QCOMPARE(name->text(), QString("市一医院检验科"));
        QCOMPARE(UnitName, QString("市一医院检验科"));
        QCOMPARE(ReportTitlePrefix, QString("市一医院"));
        QCOMPARE(ReadControlInfo(*program_->open()).DWMC, QString("市一医院检验科"));
    }

    void theExpiryPageNeedsItsRight() {
        CurrentUserRights[20] = '0';
        SettingsWindow w;
        MessageScript script;
        QTest::mouseClick(Child<ClickableLabel>(w, "标签_效期设置"), Qt::LeftButton);
        QCOMPARE(script.last().text, QString("用户〖张三〗目前没有设置效期的权限，如果要使用本功能请与管理员联系！"));
        QCOMPARE(w.pages()->currentIndex(), int(SettingsWindow::PageUnit));

        CurrentUserRights[20] = '1';
        QTest::mouseClick(Child<ClickableLabel>(w, "标签_效期设置"), Qt::LeftButton);
        QCOMPARE(w.pages()->currentIndex(), int(SettingsWindow::PageExpiry));
        QCOMPARE(Child<QLabel>(w, "标签_主标题")->text(), QString("效期设置"));
    }

    void reminderDaysAndSwitchesAreStoredAtOnce() {
        SettingsWindow w;
        w.ChoosePage(SettingsWindow::PageExpiry);
        MessageScript script;
        auto* days = Child<QLineEdit>(w, "编辑框1");
        days->setText("0.5");
        Click(w, "按钮1");
        QCOMPARE(script.last().text, QString("提醒天数不能少于1天!"));
        QCOMPARE(ExpiryReminderDays, 30);
        days->setText("15.5");
        script.clear();
        Click(w, "按钮1");
        QVERIFY(script.shown().isEmpty());
        QCOMPARE(ExpiryReminderDays, 15);

        Child<QCheckBox>(w, "选择框_启动提示")->click();
        Child<QCheckBox>(w, "选择框_关闭帮助提示")->click();
        auto db = program_->open();
        QCOMPARE(ReadControlInfo(*db).JSCK, QString("不加载窗口"));
        QCOMPARE(ReadControlInfo(*db).TXTS, QString("15.5"));
        QCOMPARE(ReadIni("设置", "帮助提醒"), QString("打开"));
    }

    // On a full disk the help switch cannot be stored: the first click says so, naming the
    // settings file and the reason, the next says nothing more, and the older file stays.
    void aSwitchThatCannotBeStoredIsToldOnce() {
        const SmallDisk disk(QFileInfo(program_->databasePath()).size() + (256 << 10));
        if (!disk.mounted()) QSKIP(SmallDisk::kCannot);
        QVERIFY(QDir().mkdir(disk.path("date")));
        QVERIFY(QFile::copy(program_->databasePath(), disk.path("date/qksjk.mdb")));
        SetProgramFolder(disk.path("."));
        QVERIFY(WriteIni("设置", "帮助提醒", "关闭"));
        const QByteArray older = ReadBytes(IniFilePath());
        SettingsWindow w;
        disk.fill();
        const IniWriteNotice notice(TellSettingsWriteFailure);
        MessageScript script;
        Child<QCheckBox>(w, "选择框_关闭帮助提示")->click();
        Child<QCheckBox>(w, "选择框_关闭帮助提示")->click();
        QCOMPARE(script.shown().size(), 1);
        QCOMPARE(script.last().text, "设置文件〖" + IniFilePath() + "〗不能写入：设备中已没有剩余空间");
        QCOMPARE(script.last().title, kTipTitle);
        QCOMPARE(script.last().flags, 48);
        QCOMPARE(ReadBytes(IniFilePath()), older);
    }

    void theResetAndAnEmptyFolderChoiceTakeTheDefaultFolder() {
        const QString fallback = QDir(home_.path()).filePath("试剂管理系统数据_备份");
        WriteIni("数据备份目录", "路径", Backups());
        SettingsWindow w;
        MessageScript script;
        script.answer(Mb::IdYes);
        Click(w, "按钮_一键恢复初始设置");
        QCOMPARE(script.last().text, QString("你确定将软件的各项设置恢复到初始值吗？"));
        QCOMPARE(ReadIni("数据备份目录", "路径"), fallback);
        QCOMPARE(Child<QLineEdit>(w, "编辑框_备份路径")->text(), fallback);

        WriteIni("数据备份目录", "路径", Backups());
        Click(w, "超级按钮_设置数据备份目录");  // the dialog was cancelled
        QCOMPARE(script.last().text, "数据备份路径不合法，系统将使用〖" + fallback + "〗作为数据备份目录！");
        QCOMPARE(ReadIni("数据备份目录", "路径"), fallback);
    }

    // A folder longer than the page is wide gives way with "…" before its last name, never cut
    // at the label's edge, and stands whole in the tooltip; the page keeps its width.
    void aLongBackupFolderIsShortenedVisiblyNotCut() {
        const QString folder = "/srv/" + QString(60, QChar(0x6570)) + "/" + QString(20, 'x') + "/最后的备份";
        WriteIni("数据备份目录", "路径", folder);
        SettingsWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QSize before = w.size();
        w.ChoosePage(SettingsWindow::PageData);
        auto* label = Child<QLabel>(w, "标签_上次备份目录");
        QVERIFY(label->text().contains(QChar(0x2026)));
        QVERIFY(label->text().endsWith("最后的备份"));
        QVERIFY(label->fontMetrics().horizontalAdvance(label->text()) <= label->contentsRect().width());
        QCOMPARE(label->toolTip(), "上次备份目录:" + folder);
        QCOMPARE(w.size(), before);
    }

    void backupGoesIntoTheFolderAndRecordsItsTime() {
        chosen_ = Backups();
        QVERIFY(QDir().mkpath(chosen_));
        SettingsWindow w;
        MessageScript script;
        Click(w, "超级按钮_数据备份");
        QCOMPARE(script.last().text, QString("请选择软件数据的备份路径!"));
        Click(w, "超级按钮_设置数据备份目录");
        Click(w, "超级按钮_数据备份");
        QCOMPARE(script.last().text,
                 "数据已备份成功!当软件数据出错时,可以用〖数据恢复〗功能进行恢复!\n备份文件已存入文件夹〖" + Backups() +
                     "〗。");
        const QStringList files = QDir(Backups()).entryList({"4.2版张三于*备份.bak"}, QDir::Files);
        QCOMPARE(files.size(), 1);
        QVERIFY(CheckDatabaseFile(QDir(Backups()).filePath(files[0]), IntegrityCheck::Full).ok());
        QVERIFY(!ReadIni("数据备份目录", "最后备份时间").isEmpty());
        QCOMPARE(Child<QLabel>(w, "标签_最近备份时间")->text(),
                 "最近备份时间:" + ReadIni("数据备份目录", "最后备份时间"));

        CurrentUserRights[16] = '0';
        Click(w, "超级按钮_数据备份");
        QCOMPARE(script.last().text, QString("用户〖张三〗目前没有数据备份的权限，如果要使用本功能请与管理员联系！"));
    }

    // A backup told as made lasts a power cut that follows: its copy reaches the disk, then
    // takes its name, and the folder holds that name on the disk before the success is told.
    void aBackupIsOnTheDiskBeforeItIsToldMade() {
        chosen_ = Backups();
        QVERIFY(QDir().mkpath(chosen_));
        SettingsWindow w;
        Click(w, "超级按钮_设置数据备份目录");
        QStringList steps;
        // The settings file, written as the backup is recorded, takes its own steps.
        DiskStepWatcher() = [&steps, folder = Backups()](DiskStep step, const QString& path) {
            const char* names[] = {"sync file", "rename to", "sync folder"};
            if (path.startsWith(folder)) steps << names[int(step)] + (" " + path);
            return 0;
        };
        MessageScript script;
        script.meanwhile([&steps] { steps << "told"; });
        Click(w, "超级按钮_数据备份");
        DiskStepWatcher() = nullptr;
        QVERIFY(script.last().text.startsWith("数据已备份成功!"));
        const QStringList files = QDir(Backups()).entryList({"4.2版张三于*备份.bak"}, QDir::Files);
        QCOMPARE(files.size(), 1);
        const QString backup = QDir(Backups()).filePath(files[0]);
        QCOMPARE(steps.size(), 4);
        QVERIFY2(steps[0].startsWith("sync file " + backup + "."), qPrintable(steps[0]));  // its copy beside it
        QCOMPARE(steps.mid(1), QStringList({"rename to " + backup, "sync folder " + Backups(), "told"}));
    }

    // A chosen folder that cannot take the backup: the backup fails naming it, from the
    // button and at exit alike, and nothing is made in its place, nor at the next start.
    void aBackupIntoAnUnusableChosenFolderFailsAndMakesNothing_data() {
        QTest::addColumn<QString>("folder");   // relative to the program folder, or absolute
        QTest::addColumn<QString>("removed");  // what goes after the folder was chosen
        QTest::addColumn<QString>("shut");     // a folder that lets nobody else in after the folder was chosen
        QTest::addColumn<QString>("reason");  // the end of the folder line; 〖文件〗, 〖锁住〗 by their full paths
        // A folder made in the chosen folder at the backup's name, with this ending after
        // "备份.bak"; the line then names it, not the chosen folder.
        QTest::addColumn<QString>("inTheWay");
        const QString missing = "文件夹不存在，请接上存放它的磁盘，或重新设置数据备份目录";
        QTest::newRow("below a file") << "文件/备份"
                                      << ""
                                      << ""
                                      << "路径中的〖文件〗是文件，不是文件夹"
                                      << "";
        // Nobody, not even the system's administrator, writes there.
        QTest::newRow("not writable") << "/proc"
                                      << ""
                                      << ""
                                      << ""
                                      << "";
        QTest::newRow("removed") << "移动硬盘/备份"
                                 << "移动硬盘/备份"
                                 << "" << missing << "";
        QTest::newRow("removed with its parent") << "移动硬盘/备份"
                                                 << "移动硬盘"
                                                 << "" << missing << "";
        QTest::newRow("inside another account's folder") << "锁住/备份"
                                                         << ""
                                                         << "锁住"
                                                         << "没有进入文件夹〖锁住〗的权限"
                                                         << "";
        QTest::newRow("a folder at the backup's name") << "备份"
                                                       << ""
                                                       << ""
                                                       << "是文件夹，不是文件"
                                                       << "〗";
    }
    void aBackupIntoAnUnusableChosenFolderFailsAndMakesNothing() {
        QFETCH(QString, folder);
        QFETCH(QString, removed);
        QFETCH(QString, shut);
        QFETCH(QString, reason);
        QFETCH(QString, inTheWay);
        for (const QString name : {"文件", "锁住"})
            reason.replace("〖" + name + "〗", "〖" + program_->path(name) + "〗");
        WriteBytes(program_->path("文件"), "text");
        const QString chosen = QDir::isAbsolutePath(folder) ? folder : program_->path(folder);
        if (!removed.isEmpty() || !shut.isEmpty() || !inTheWay.isEmpty()) QVERIFY(QDir().mkpath(chosen));
        // The backup is named after the second it starts in: folders stand at the names of
        // the next minute.
        const QDateTime now = QDateTime::currentDateTime();
        for (int second = 0; !inTheWay.isEmpty() && second < 60; ++second)
            QVERIFY(QDir(chosen).mkdir(BackupFileName("张三", now.addSecs(second)) + inTheWay.chopped(1)));
        chosen_ = chosen;
        SettingsWindow w;
        MessageScript script;
        Click(w, "超级按钮_设置数据备份目录");
        QCOMPARE(ReadIni("数据备份目录", "路径"), chosen);
        if (!removed.isEmpty()) QVERIFY(QDir(program_->path(removed)).removeRecursively());
        std::optional<ScopedMode> locked;
        if (!shut.isEmpty()) locked.emplace(program_->path(shut), 0);
        const PermissionsBind plain;
        if (!shut.isEmpty() && !plain.binds()) QSKIP(PermissionsBind::kCannot);
        const QString parent = QFileInfo(chosen).absolutePath();
        const auto listings = [&] {
            return QList<QStringList>{FolderListing(home_.path()), FolderListing(program_->folder()),
                                      FolderListing(parent)};
        };
        const QList<QStringList> before = listings();
        const QByteArray ini = program_->readIni();

        Click(w, "超级按钮_数据备份");
        const QString line =
            inTheWay.isEmpty() ? "备份文件夹〖" + chosen + "〗不能使用：" : "备份文件〖" + chosen + "/4.2版张三于";
        if (!inTheWay.isEmpty()) reason = "备份.bak" + inTheWay + "不能写入：" + reason;
        QVERIFY2(script.last().text.startsWith("数据备份失败!\n" + line), qPrintable(script.last().text));
        QVERIFY2(script.last().text.endsWith(reason), qPrintable(script.last().text));
        auto db = program_->open();
        script.answer(Mb::IdYes);
        QVERIFY(ExitWithBackupPrompt(*db, false, &w));  // the program still ends
        QVERIFY2(script.last().text.startsWith("软件数据备份失败!\n" + line), qPrintable(script.last().text));
        QVERIFY2(script.last().text.endsWith(reason), qPrintable(script.last().text));
        QCOMPARE(program_->readIni(), ini);
        PrepareStartupSettings();
        QCOMPARE(listings(), before);
    }

    void restoreRefusesWhatItCannotUse_data() {
        QTest::addColumn<QString>("kind");
        // 〖f〗 by the chosen file's full path, 〖d〗 by its folder's, 〖c〗 by the copy beside the database
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("flags");
        QTest::newRow("no backup") << "text"
                                   << "〖f〗不是本软件的备份数据,不能进行数据恢复!" << 48;
        QTest::newRow("missing") << "missing"
                                 << "〖f〗文件不存在,不能进行数据恢复!" << 48;
        // A sound backup that this account may not read must not be called no backup; the
        // reason is in the users' words whatever the desktop's language.
        QTest::newRow("unreadable backup") << "unreadable"
                                           << "备份文件〖f〗不能读取：权限被拒绝" << 48;
        // Nor one in a folder it may not enter (a disk mounted for another account) missing.
        QTest::newRow("in another account's folder") << "foreign folder"
                                                     << "备份文件〖f〗不能读取：没有进入文件夹〖d〗的权限" << 48;
        QTest::newRow("in the user's folder at 0600") << "shut folder"
                                                      << "备份文件〖f〗不能读取：没有进入文件夹〖d〗的权限" << 48;
        // Sound backups on a database's disk that is nearly full: never called damaged, nor a
        // failed upgrade of the backup.
        QTest::newRow("its log cannot be folded in, the disk is full")
            << "logged, full disk"
            << "数据恢复失败!\n不能把备份复制到〖c〗：设备中已没有剩余空间" << 64;
        QTest::newRow("an older release's, which the full disk cannot upgrade")
            << "older, full disk"
            << "数据恢复失败!\n旧版本的备份不能在副本〖c〗上升级：设备中已没有剩余空间" << 64;
    }
    void restoreRefusesWhatItCannotUse() {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        QFETCH(int, flags);
        const bool inFolder = kind.endsWith("folder");
        const QString folder = inFolder ? program_->path("锁住") : program_->folder();
        QVERIFY(QDir().mkpath(folder));
        const QString file = folder + "/选中的.bak";
        if (kind == "text") WriteBytes(file, "not a database");
        if (kind == "unreadable" || inFolder) QVERIFY(BackupDatabase(*program_->open(), file));
        std::optional<SmallDisk> disk;
        if (kind.endsWith("full disk")) {
            QVERIFY(BackupDatabase(*program_->open(), file));
            if (kind.startsWith("logged")) {
                // Copied with its log while the program held the newest rows there.
                QVERIFY(QFile::copy(file, file + ".before"));
                Database db;
                QVERIFY(db.open(file));
                QVERIFY(db.execute("PRAGMA wal_autocheckpoint = 0"));
                QVERIFY(
                    db.execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                               "INSERT INTO 运行信息 (内容) SELECT printf('%.500d', i) FROM n"));
                QVERIFY(QFile::copy(file + "-wal", file + ".log"));
                db.close();
                QVERIFY(QFile::remove(file));
                QVERIFY(QFile::rename(file + ".before", file));
                QVERIFY(QFile::rename(file + ".log", file + "-wal"));
            } else {
                // Its order lines lack 审核, which the upgrade adds and writes into every line.
                AlterDatabase(file, QStringList{"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                                "WHERE i < 2000) INSERT INTO 订单明细 (订单号) "
                                                "SELECT printf('%.300d', i) FROM n",
                                                "ALTER TABLE 订单明细 DROP COLUMN 审核", "VACUUM"} +
                                        OlderReleaseStatements());
            }
            // The program folder on a disk with room for the database and the backup's copy.
            const qint64 live = QFileInfo(program_->databasePath()).size();
            disk.emplace(live + QFileInfo(file).size() + QFileInfo(file + "-wal").size() + (64 << 10));
            if (!disk->mounted()) QSKIP(SmallDisk::kCannot);
            QVERIFY(QDir().mkdir(disk->path("date")));
            QVERIFY(QFile::copy(program_->databasePath(), disk->path("date/qksjk.mdb")));
            SetProgramFolder(disk->path("."));
        }
        std::optional<ScopedMode> shut;
        if (kind == "unreadable") shut.emplace(file, 0);
        // Another account's folder lets only that account in.
        if (kind == "foreign folder")
            shut.emplace(folder, ::chown(QFile::encodeName(folder).constData(), 65534, 65534) == 0 ? 0700 : 0);
        if (kind == "shut folder") shut.emplace(folder, 0600);
        const PermissionsBind plain;
        if (shut && !plain.binds()) QSKIP(PermissionsBind::kCannot);
        chosen_ = file;
        SettingsWindow w;
        const QByteArray live = ReadBytes(DatabaseFilePath());
        const QString date = QFileInfo(DatabaseFilePath()).absolutePath();
        const QStringList dateFolder = FolderListing(date);
        MessageScript script;
        Click(w, "超级按钮_选择数据恢复文件");
        QCOMPARE(Child<QLineEdit>(w, "编辑框_数据恢复路径")->text(), file);
        Click(w, "超级按钮_数据恢复");
        QCOMPARE(script.shown().size(), 1);
        message.replace("〖f〗", "〖" + file + "〗")
            .replace("〖d〗", "〖" + folder + "〗")
            .replace("〖c〗", "〖" + DatabaseFilePath() + ".restore.part〗");
        // The upgrade's statements add the database's own words after the reason.
        const QString said = kind.startsWith("older") ? script.last().text.left(message.size()) : script.last().text;
        QCOMPARE(said, message);
        QCOMPARE(script.last().flags, flags);
        QVERIFY(!w.restored());
        QCOMPARE(ReadBytes(DatabaseFilePath()), live);
        QCOMPARE(FolderListing(date), dateFolder);
    }

    // The dialog that chooses a backup hands over the name the user gives, so that the restore
    // can tell why it cannot use the file; its own look-up would call a backup behind a folder
    // the user may not enter "not found".
    void theBackupChooserHandsOverWhatItCannotLookUp_data() {
        QTest::addColumn<bool>("backupFolder");  // the folder chooser of the backup; else the restore's file
        QTest::addColumn<bool>("shut");
        QTest::newRow("a backup, no such file") << false << false;
        QTest::newRow("a backup behind a folder that may not be entered") << false << true;
        QTest::newRow("a backup folder behind a folder that may not be entered") << true << true;
    }
    void theBackupChooserHandsOverWhatItCannotLookUp() {
        QFETCH(bool, backupFolder);
        QFETCH(bool, shut);
        const QString folder = program_->path("锁住");
        QVERIFY(QDir().mkpath(folder));
        const QString name = folder + (backupFolder ? "/备份" : "/选中的.bak");
        if (shut && backupFolder) QVERIFY(QDir().mkdir(name));
        if (shut && !backupFolder) QVERIFY(BackupDatabase(*program_->open(), name));
        std::optional<ScopedMode> locked;
        if (shut) locked.emplace(folder, 0);
        const PermissionsBind plain;
        if (shut && !plain.binds()) QSKIP(PermissionsBind::kCannot);
        const FileDialogAnswer answer(name);
        const QString chosen = backupFolder ? saved_.folder(nullptr, "请选择你要保存备份数据的文件夹:")
                                            : saved_.openNamedFile(nullptr, "请选择你要恢复的备份数据：",
                                                                   program_->folder(), "备份数据 (*.bak)");
        QVERIFY(!answer.refused());
        QCOMPARE(chosen, name);
    }

    void restoreAsksThenReplacesAndEnds() {
        const QString backup = program_->path("take.bak");
        {
            auto db = program_->open();
            QVERIFY(BackupDatabase(*db, backup));
            QVERIFY(db->execute("INSERT INTO 试剂信息表 (试剂名称) VALUES ('青霉素')"));
        }
        chosen_ = backup;
        SettingsWindow w;
        Click(w, "超级按钮_选择数据恢复文件");
        MessageScript script;
        script.answer(Mb::IdNo);
        Click(w, "超级按钮_数据恢复");
        QVERIFY(!w.restored());
        QCOMPARE(program_->open()->scalar("SELECT count(*) FROM 试剂信息表").toInt(), 1);

        script.clear();
        script.answer(Mb::IdYes);
        Click(w, "超级按钮_数据恢复");
        QVERIFY(w.restored());
        QCOMPARE(script.last().text, QString("数据已恢复成功,请重新启动软件!"));
        QCOMPARE(program_->open()->scalar("SELECT count(*) FROM 试剂信息表").toInt(), 0);
    }
};

QTEST_MAIN(SettingsWindowTest)
#include "settings_window_test.moc"
