#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <unistd.h>

#include <atomic>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "admin/backup.h"
#include "app/login.h"
#include "platform/database.h"
#include "platform/file_system.h"
#include "platform/ini_file.h"
#include "platform/sqlite_file.h"
#include "support/child_process.h"
#include "support/database_files.h"
#include "support/deep_folder.h"
#include "support/disk_space.h"
#include "support/file_mode.h"
#include "support/temp_program.h"

namespace {

int Count(const QString& file, const QString& table) {
    Database db;
    if (!db.open(file)) return -1;
    return db.scalar("SELECT count(*) FROM " + table, {}, -1).toInt();
}

// Rows of 500 characters in 运行信息, so that the file has pages to damage and to check.
QString ManyRows(int count) {
    return QString(
               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
               "INSERT INTO 运行信息 (内容) SELECT printf('%.500d', i) FROM n")
        .arg(count);
}

QFile::Permissions PermissionsOf(const QString& file) {
    return QFileInfo(file).permissions() & (QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                            QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther);
}

// A copy of the backup `from` at `to` with its log beside it, as a backup copied with its log
// while the program ran: the log holds `rows` rows the file itself lacks. A `pageSize` given
// (not 0) makes the pages smaller first, so that a log of many pages takes few bytes.
void MakeBackupWithLog(const QString& from, const QString& to, int pageSize, int rows) {
    ASSERT_TRUE(QFile::copy(from, to));
    if (pageSize > 0) {
        AlterDatabase(to, {"PRAGMA journal_mode = DELETE", QString("PRAGMA page_size = %1").arg(pageSize), "VACUUM"});
        Database db;  // back in write-ahead-log mode, as the program's databases are
        ASSERT_TRUE(db.open(to));
    }
    const QString base = to + ".base";
    const QString log = to + ".log";
    ASSERT_TRUE(QFile::copy(to, base));
    {
        Database db;
        ASSERT_TRUE(db.open(to));
        ASSERT_TRUE(db.execute("PRAGMA wal_autocheckpoint = 0"));
        ASSERT_TRUE(db.execute(ManyRows(rows)));
        ASSERT_TRUE(QFile::copy(to + "-wal", log));
    }
    ASSERT_TRUE(QFile::remove(to));
    ASSERT_TRUE(QFile::rename(base, to));
    ASSERT_TRUE(QFile::rename(log, to + "-wal"));
}

class BackupTest : public ::testing::Test {
protected:
    void SetUp() override { qputenv("HOME", home_.path().toUtf8()); }

    QString Backup() {
        auto db = program_.open();
        const QString target = program_.path("take.bak");
        QString error;
        EXPECT_TRUE(BackupDatabase(*db, target, &error)) << error.toStdString();
        return target;
    }

    QTemporaryDir home_;
    TempProgram program_;
};

}  // namespace

TEST(BackupName, NamesUserAndTimeAndKeepsOneFileName) {
    const QDateTime at(QDate(2016, 5, 7), QTime(9, 5, 0));
    EXPECT_EQ(BackupFileName("张三", at), "4.2版张三于2016年5月7日9时5分备份.bak");
    EXPECT_EQ(BackupFileName("../a\\b\tc", at), "4.2版.._a_b_c于2016年5月7日9时5分备份.bak");
    EXPECT_EQ(BackupFileName(QString("张") + QChar(0x202E) + "kab.exe", at),
              "4.2版张_kab.exe于2016年5月7日9时5分备份.bak");
}

TEST_F(BackupTest, AUserNameOfSeventyCharactersStillGivesABackup) {
    const QDateTime at(QDate(2016, 12, 17), QTime(19, 55, 59));
    const QString name = BackupFileName(QString(70, QChar(0x68C0)), at);
    // The user name gives way; the time stays, and so does room for the names of the copy
    // under construction and of its journal.
    EXPECT_EQ(name, "4.2版" + QString(56, QChar(0x68C0)) + "于2016年12月17日19时55分59秒备份.bak");
    EXPECT_LE(StagedFileName(name, "abcdef").toUtf8().size() + qstrlen("-journal"), 255);
    auto db = program_.open();
    const QString target = program_.path(name);
    QString error;
    EXPECT_TRUE(BackupDatabase(*db, target, &error)) << error.toStdString();
    EXPECT_TRUE(CheckDatabaseFile(target, IntegrityCheck::Full).ok());
}

TEST_F(BackupTest, BackupFolderIsTheChosenOneAndTheDefaultOnlyWhileNoneIsChosen) {
    const QString fallback = QDir(home_.path()).filePath("试剂管理系统数据_备份");
    const QString good = program_.path("备份");
    ASSERT_TRUE(QDir().mkpath(good));
    WriteBytes(program_.path("文件"), "text");
    const QString missing = "文件夹不存在，请接上存放它的磁盘，或重新设置数据备份目录";
    const QString throughFile = "路径中的〖" + program_.path("文件") + "〗是文件，不是文件夹";
    // Another account's folder that lets nobody else in, with the chosen folder inside it.
    ASSERT_TRUE(QDir().mkpath(program_.path("锁住/备份")));
    const ScopedMode locked(program_.path("锁住"), 0);
    const PermissionsBind plain;
    if (!plain.binds()) GTEST_SKIP() << PermissionsBind::kCannot;
    const struct {
        QString key;
        QString path;
        bool chosen;
        QString reason;  // the end of what makes it unusable; empty: usable
    } cases[] = {
        // The unusable ones first: the default folder must not appear for them. A chosen
        // folder that is missing is never made: its disk may be away.
        {program_.path("文件/备份"), program_.path("文件/备份"), true, throughFile},
        {program_.path("文件/备份/今年"), program_.path("文件/备份/今年"), true, throughFile},
        {program_.path("盘/备份"), program_.path("盘/备份"), true, missing},
        {program_.path("锁住/备份"), program_.path("锁住/备份"), true,
         "没有进入文件夹〖" + program_.path("锁住") + "〗的权限"},
        {program_.path("文件"), program_.path("文件"), true, "不是文件夹"},
        {good, good, true, ""},
        {fallback, fallback, true, ""},  // the default folder, as the reset names it, is made
        {"", fallback, false, ""},
        {"   ", fallback, false, ""},
    };
    for (const auto& c : cases) {
        WriteIni("数据备份目录", "路径", c.key);
        const BackupFolder folder = BackupFolderInUse();
        EXPECT_EQ(folder.path, c.path) << c.key.toStdString();
        EXPECT_EQ(folder.chosen, c.chosen) << c.key.toStdString();
        EXPECT_EQ(folder.usable(), c.reason.isEmpty()) << c.key.toStdString();
        EXPECT_EQ(folder.problem, c.reason) << c.key.toStdString();
        EXPECT_EQ(QFileInfo(c.path).isDir(), c.reason.isEmpty()) << c.key.toStdString();
        EXPECT_EQ(QFileInfo::exists(fallback), c.path == fallback) << c.key.toStdString();
        EXPECT_FALSE(QFileInfo::exists(program_.path("盘")));
    }
}

TEST_F(BackupTest, ABackupIntoAnUnusableChosenFolderFailsNamingItAndWritesNothingElsewhere) {
    const QString chosen = program_.path("文件/备份");
    WriteBytes(program_.path("文件"), "text");
    WriteIni("数据备份目录", "路径", chosen);
    auto db = program_.open();
    const BackupOutcome out = BackupIntoFolderInUse(*db, "张三");
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(out.line,
              "备份文件夹〖" + chosen + "〗不能使用：路径中的〖" + program_.path("文件") + "〗是文件，不是文件夹");
    EXPECT_FALSE(QFileInfo::exists(QDir(home_.path()).filePath("试剂管理系统数据_备份")));
    EXPECT_EQ(ReadIni("数据备份目录", "路径"), chosen);
    EXPECT_TRUE(ReadIni("数据备份目录", "最后备份时间").isEmpty());
}

// A backup folder may lie as deep as the system takes a path: SQLite's own limit (512 bytes) is
// no reason to refuse it. Past the system's limit the backup is refused for the true reason,
// never as a folder that is missing.
TEST_F(BackupTest, ABackupGoesIntoAFolderOfAnyPathTheSystemTakes) {
    const struct {
        int bytes;     // the folder's path
        bool written;  // else refused for the length of the path
    } cases[] = {{430, true}, {600, true}, {3990, true}, {4060, false}, {4200, false}};
    auto db = program_.open();
    ASSERT_TRUE(db->execute(ManyRows(20)));
    for (const auto& c : cases) {
        const DeepFolder folder(program_.folder(), c.bytes);
        ASSERT_TRUE(folder.made()) << c.bytes;
        ASSERT_EQ(QFile::encodeName(folder.path()).size(), c.bytes);
        WriteIni("数据备份目录", "路径", folder.path());
        const BackupOutcome out = BackupIntoFolderInUse(*db, "张三");
        EXPECT_EQ(out.ok, c.written) << c.bytes << ": " << out.line.toStdString();
        if (c.written) {
            EXPECT_EQ(out.line, BackupDoneLine(out.file));
            EXPECT_EQ(FolderListing(folder.path()), QStringList{QFileInfo(out.file).fileName()});
            EXPECT_TRUE(CheckDatabaseFile(out.file, IntegrityCheck::Full).ok()) << c.bytes;
            QStringList rows;  // read as the restore reads it: Qt's connections take short paths only
            EXPECT_TRUE(SqliteFile(out.file, SqliteFile::Mode::Untouched).column("SELECT count(*) FROM 运行信息", rows));
            EXPECT_EQ(rows, QStringList{"20"}) << c.bytes;
            EXPECT_EQ(PermissionsOf(out.file), kOwnerOnly);
        } else {
            const QString refused = "备份文件夹〖" + folder.path() + "〗不能使用：路径太长：共 ";
            EXPECT_TRUE(out.line.startsWith(refused)) << c.bytes << ": " << out.line.right(80).toStdString();
            EXPECT_TRUE(out.line.endsWith(" 字节，系统只接受 4095 字节以内的路径")) << out.line.right(80).toStdString();
            if (c.bytes < 4096) {
                EXPECT_EQ(FolderListing(folder.path()), QStringList());
            }
        }
    }
}

TEST_F(BackupTest, BackupTakenWhileAnotherConnectionWritesIsSoundAndOwnerOnly) {
    std::atomic<bool> stop = false;
    std::atomic<int> written = 0;
    std::thread writer([&] {
        Database db;
        if (!db.open(program_.databasePath())) {
            written = -1;
            return;
        }
        while (!stop) {
            Transaction tx(db);
            for (int i = 0; i < 50; ++i) db.execute("INSERT INTO 运行信息 (内容) VALUES (?)", {QString(200, 'x')});
            if (tx.commit()) written += 50;
        }
    });
    while (written >= 0 && written < 500) std::this_thread::yield();
    if (written < 0) {
        writer.join();
        FAIL() << "the writer could not open the database";
    }
    const QString target = Backup();
    stop = true;
    writer.join();

    EXPECT_TRUE(CheckDatabaseFile(target, IntegrityCheck::Full).ok());
    const int copied = Count(target, "运行信息");
    EXPECT_EQ(copied % 50, 0);  // whole units only
    EXPECT_GE(copied, 500);
    EXPECT_LE(copied, written.load());
    EXPECT_EQ(PermissionsOf(target), kOwnerOnly);
    // No copy under construction is left beside it.
    EXPECT_EQ(QDir(QFileInfo(target).path()).entryList({"take.bak*"}, QDir::Files | QDir::Hidden),
              QStringList{"take.bak"});
}

TEST_F(BackupTest, BackupReplacesAFileOfTheSameName) {
    const QString target = program_.path("take.bak");
    WriteBytes(target, "old text");
    Backup();
    EXPECT_TRUE(CheckDatabaseFile(target, IntegrityCheck::Full).ok());
}

TEST_F(BackupTest, OnlyABackupOfThisProgramIsRestoredAndARefusalTouchesNothing) {
    const QString offered = program_.path("offered");
    ASSERT_TRUE(QDir().mkpath(offered));
    const QString backup = Backup();
    const auto file = [&](const char* name) { return QDir(offered).filePath(QString::fromUtf8(name)); };
    const auto copyOfBackup = [&](const char* name, const QStringList& statements) {
        QFile::copy(backup, file(name));
        AlterDatabase(file(name), statements);
        return file(name);
    };
    WriteBytes(file("text.bak"), "这不是数据库\n");
    WriteBytes(file("empty.bak"), {});
    WriteBytes(file("truncated.bak"), ReadBytes(backup).left(8192));
    WriteBytes(file("garbage.bak"), QByteArray("SQLite format 3\0", 16) + QByteArray(4096, '\x5a'));
    MakeForeignDatabase(file("foreign.bak"));
    MakeLookalikeDatabase(file("lookalike.bak"));
    copyOfBackup("no-administrator.bak", {"DELETE FROM 用户名称及权限 WHERE 用户 = '管理员'"});
    // A sound backup that this account may not read: told apart from a file that is none.
    QFile::copy(backup, file("unreadable.bak"));
    const ScopedMode unreadable(file("unreadable.bak"), 0);
    // Sound backups in a folder this account may not enter, never told as missing: another
    // account's folder that lets only that account in, and the user's own folder at 0600.
    for (const char* folder : {"olocked", "own"}) {
        ASSERT_TRUE(QDir(offered).mkdir(folder));
        ASSERT_TRUE(QFile::copy(backup, file(folder) + "/inside.bak"));
    }
    const bool foreign = ::chown(QFile::encodeName(file("olocked")).constData(), 65534, 65534) == 0;
    const ScopedMode othersFolder(file("olocked"), foreign ? 0700 : 0);
    const ScopedMode ownFolder(file("own"), 0600);
    const PermissionsBind plain;
    if (!plain.binds()) GTEST_SKIP() << PermissionsBind::kCannot;
    copyOfBackup("damaged.bak", {ManyRows(400)});
    {
        QFile damaged(file("damaged.bak"));
        ASSERT_TRUE(damaged.open(QIODevice::ReadWrite));
        const qint64 size = damaged.size();
        damaged.seek(size / 2);
        damaged.write(QByteArray(static_cast<int>(size / 2), '\x5a'));  // the later pages overwritten
    }
    const struct {
        QString file;
        DatabaseProblem expected;
        QString lockedFolder = {};  // the folder the reason names, for a file behind one
    } cases[] = {
        {file("text.bak"), DatabaseProblem::NotADatabase},
        {file("empty.bak"), DatabaseProblem::NotADatabase},
        {file("missing.bak"), DatabaseProblem::Missing},
        {file("garbage.bak"), DatabaseProblem::NotADatabase},
        {file("truncated.bak"), DatabaseProblem::Damaged},
        {file("foreign.bak"), DatabaseProblem::TablesMissing},
        {file("lookalike.bak"), DatabaseProblem::ColumnsDiffer},
        {file("no-administrator.bak"), DatabaseProblem::NoAdministrator},
        {file("damaged.bak"), DatabaseProblem::Damaged},
        {file("unreadable.bak"), DatabaseProblem::Unreadable},
        {file("olocked/inside.bak"), DatabaseProblem::Unreadable, file("olocked")},
        {file("own/inside.bak"), DatabaseProblem::Unreadable, file("own")},
    };
    const QByteArray live = ReadBytes(program_.databasePath());
    const QStringList dateFolder = FolderListing(program_.path("date"));
    for (const auto& c : cases) {
        const QStringList offeredFolder = FolderListing(offered);
        const QByteArray bytes = ReadBytes(c.file);
        const RestoreOutcome out = RestoreDatabase(c.file, program_.databasePath());
        EXPECT_FALSE(out.ok) << c.file.toStdString();
        EXPECT_EQ(out.check.problem, c.expected) << c.file.toStdString();
        if (!c.lockedFolder.isEmpty()) {
            EXPECT_EQ(out.check.detail, "没有进入文件夹〖" + c.lockedFolder + "〗的权限") << c.file.toStdString();
        }
        EXPECT_EQ(ReadBytes(program_.databasePath()), live) << c.file.toStdString();
        EXPECT_EQ(FolderListing(program_.path("date")), dateFolder) << c.file.toStdString();
        EXPECT_EQ(FolderListing(offered), offeredFolder) << c.file.toStdString();
        EXPECT_EQ(ReadBytes(c.file), bytes) << c.file.toStdString();
    }
}

TEST_F(BackupTest, ABackupInWriteAheadLogModeIsRestoredWithItsLogAndLeftAsItWas) {
    const QString offered = program_.path("offered");
    ASSERT_TRUE(QDir().mkpath(offered));
    const QString chosen = QDir(offered).filePath("wal.bak");
    {
        // The program's database copied with its log while a connection holds the newest
        // row in the log alone.
        auto db = program_.open();
        ASSERT_TRUE(db->execute("PRAGMA wal_autocheckpoint = 0"));
        ASSERT_TRUE(db->execute("INSERT INTO 试剂信息表 (试剂名称) VALUES ('只在日志中')"));
        ASSERT_TRUE(QFile::copy(program_.databasePath(), chosen));
        ASSERT_TRUE(QFile::copy(program_.databasePath() + "-wal", chosen + "-wal"));
        ASSERT_TRUE(db->execute("DELETE FROM 试剂信息表"));
    }
    const QStringList before = FolderListing(offered);
    ASSERT_EQ(before, QStringList({"wal.bak", "wal.bak-wal"}));
    const QByteArray bytes = ReadBytes(chosen);

    const RestoreOutcome out = RestoreDatabase(chosen, program_.databasePath());
    ASSERT_TRUE(out.ok) << out.error.toStdString();
    EXPECT_EQ(FolderListing(offered), before);
    EXPECT_EQ(ReadBytes(chosen), bytes);
    Database restored;
    ASSERT_TRUE(restored.open(program_.databasePath()));
    EXPECT_EQ(restored.scalar("SELECT 试剂名称 FROM 试剂信息表").toString(), "只在日志中");
}

TEST_F(BackupTest, ARestoreStoppedByItsProgressReportLeavesNothingBehind) {
    {
        auto db = program_.open();
        ASSERT_TRUE(db->execute(ManyRows(3000)));
    }
    const QString backup = Backup();
    const QByteArray live = ReadBytes(program_.databasePath());
    const QStringList dateFolder = FolderListing(program_.path("date"));
    // Stops in the copy (the report knows the size) or in the check (it does not).
    for (const bool inCopy : {true, false}) {
        bool asked = false;
        DatabaseRestore restore(backup, program_.databasePath());
        EXPECT_FALSE(restore.stage(IntegrityCheck::Full, [&](qint64, qint64 total) {
            if ((total > 0) != inCopy) return true;
            asked = true;
            return false;
        }));
        EXPECT_TRUE(asked) << inCopy;
        EXPECT_TRUE(restore.check().cancelled) << inCopy;
        EXPECT_TRUE(restore.error().isEmpty()) << inCopy;
        EXPECT_EQ(FolderListing(program_.path("date")), dateFolder) << inCopy;
    }
    EXPECT_EQ(ReadBytes(program_.databasePath()), live);
}

TEST_F(BackupTest, HalfMadeFilesOfAKilledBackupOrRestoreGoAtTheNextStartBackupOrRestore) {
    const QString backups = program_.path("备份");
    WriteIni("数据备份目录", "路径", backups);
    ASSERT_TRUE(QDir().mkpath(backups));
    const QString date = program_.path("date");
    const QStringList restoreLeftovers = {"qksjk.mdb.restore",
                                          "qksjk.mdb.restore.part",
                                          "qksjk.mdb.restore.part-wal",
                                          "qksjk.mdb.new",
                                          "qksjk.mdb.new-journal",
                                          "恢复前的数据_20260101_080000.mdb.part",
                                          "恢复前的数据_20260101_080000.mdb.reagent-stock-k3v9x0.part"};
    // Every form of the date-time text, a user name that holds "于", and the longest user
    // part a name has room for; copies named as earlier releases named them, and as now.
    const QString time = "于2016年12月17日19时55分59秒备份.bak.reagent-stock-0a1b2c.part";
    const QStringList backupLeftovers = {"4.2版张三于2026年1月1日8时备份.bak.part",
                                         "4.2版张三于2026年1月1日备份.bak.part",
                                         "4.2版张三于2026年1月1日0时5分备份.bak.part",
                                         "4.2版张三于2026年1月1日8时0分9秒备份.bak.part",
                                         "4.2版李于四于2026年10月31日23时59分1秒备份.bak.part",
                                         "4.2版张三于2026年1月1日8时备份.bak.reagent-stock-zz09ab.part",
                                         "4.2版" + QString(56, QChar(0x68C0)) + time};
    // Files of the users' own, and finished copies, stay, whatever the case of their names; so do
    // names with a tag but without the program's mark, which earlier releases gave their copies
    // and a user may give a file.
    const QStringList kept = {"qksjk.mdb.restore.txt",
                              "恢复前的数据_20260101_080000.mdb",
                              "我的.part",
                              "恢复前的数据_20260101_080000.MDB.PART",
                              "恢复前的数据_我的.mdb.part",
                              "恢复前的数据_abcdefgh_ijklmn.mdb.part",
                              "恢复前的数据_20260101_080000.mdb.reagent-stock-k3v9x.part",
                              "恢复前的数据_20260101_080000.mdb.k3v9x0.part"};
    // Names the program never gives: no time, a leading zero, a part the text leaves out, a
    // date that is none, a character a name never holds, a user part longer than the room.
    const QStringList keptBackups = {"4.2版张三于2026年1月1日8时备份.bak",
                                     "别的.part",
                                     "X.BAK.PART",
                                     "我的.bak.part",
                                     "4.2版张三于2026年1月1日8时备份.BAK.PART",
                                     "4.2版x备份.bak.part",
                                     "4.2版张三于2026年01月1日8时备份.bak.part",
                                     "4.2版张三于2026年1月1日8时0分备份.bak.part",
                                     "4.2版张三于2026年2月30日8时备份.bak.part",
                                     "4.2版张:三于2026年1月1日8时备份.bak.part",
                                     "4.2版张三于2026年1月1日8时备份.bak.reagent-stock-ZZ09AB.part",
                                     "4.2版张三于2026年1月1日8时备份.bak.reagent-stock-zz09a.part",
                                     "4.2版张三于2026年1月1日8时备份.bak.zz09ab.part",
                                     "新的.bak.k3v9x0.part",
                                     "4.2版" + QString(57, QChar(0x68C0)) + time};

    // Half-made copies of the very name a backup is made under, whatever that name: they go with it.
    const QStringList ownNameLeftovers = {"新的.bak.part", "新的.bak.reagent-stock-k3v9x0.part"};

    // A backup another running copy of the program (of another program folder) is writing into
    // the same folder stays.
    StagedFile writing(QDir(backups).filePath("4.2版李四于2026年1月1日9时备份.bak"));
    ASSERT_TRUE(writing.open()) << writing.reason().toStdString();

    const struct {
        const char* action;
        bool cleansDate;
        bool cleansBackups;
    } cases[] = {{"start", true, true}, {"backup", false, true}, {"restore", true, false}};
    for (const auto& c : cases) {
        // Owner-only, as the program makes its copies, so that only their names tell them apart.
        for (const QString& name : restoreLeftovers + kept) WriteOwnerOnly(QDir(date).filePath(name), "x");
        for (const QString& name : backupLeftovers + keptBackups + ownNameLeftovers)
            WriteOwnerOnly(QDir(backups).filePath(name), "x");
        const QString action = c.action;
        if (action == "start") {
            PrepareStartupSettings();
        } else if (action == "backup") {
            auto db = program_.open();
            ASSERT_TRUE(BackupDatabase(*db, QDir(backups).filePath("新的.bak")));
            QFile::remove(QDir(backups).filePath("新的.bak"));
        } else {
            DatabaseRestore(program_.path("没有的.bak"), program_.databasePath()).stage(IntegrityCheck::None);
        }
        for (const QString& name : restoreLeftovers)
            EXPECT_EQ(QFileInfo::exists(QDir(date).filePath(name)), !c.cleansDate) << c.action << name.toStdString();
        for (const QString& name : backupLeftovers)
            EXPECT_EQ(QFileInfo::exists(QDir(backups).filePath(name)), !c.cleansBackups)
                << c.action << name.toStdString();
        for (const QString& name : ownNameLeftovers)
            EXPECT_EQ(QFileInfo::exists(QDir(backups).filePath(name)), action != "backup") << c.action;
        for (const QString& name : kept) EXPECT_TRUE(QFileInfo::exists(QDir(date).filePath(name))) << c.action;
        for (const QString& name : keptBackups)
            EXPECT_TRUE(QFileInfo::exists(QDir(backups).filePath(name))) << c.action;
        EXPECT_TRUE(QFileInfo::exists(writing.temporaryPath())) << c.action;
    }
}

TEST_F(BackupTest, RestoreReplacesTheDatabaseWithTheBackupAndKeepsASafetyCopy) {
    auto db = program_.open();
    ASSERT_TRUE(db->execute("INSERT INTO 试剂信息表 (试剂名称) VALUES ('葡萄糖')"));
    const QString backup = Backup();
    ASSERT_TRUE(db->execute("INSERT INTO 试剂信息表 (试剂名称) VALUES ('青霉素')"));
    ASSERT_TRUE(db->execute("INSERT INTO 运行信息 (内容) VALUES ('运行中')"));

    const RestoreOutcome out = RestoreDatabase(backup, program_.databasePath());
    ASSERT_TRUE(out.ok) << out.error.toStdString();
    EXPECT_FALSE(db->isOpen());  // every connection was closed for the replacement

    Database restored;
    ASSERT_TRUE(restored.open(program_.databasePath()));
    Recordset names = restored.query("SELECT 试剂名称 FROM 试剂信息表");
    ASSERT_EQ(names.rowCount(), 1);
    EXPECT_EQ(names.text(1), "葡萄糖");
    EXPECT_EQ(restored.scalar("SELECT count(*) FROM 运行信息").toInt(), 0);
    EXPECT_EQ(PermissionsOf(program_.databasePath()), kOwnerOnly);

    EXPECT_EQ(Count(out.safetyCopy, "试剂信息表"), 2);
    EXPECT_EQ(Count(out.safetyCopy, "运行信息"), 1);
    EXPECT_EQ(PermissionsOf(out.safetyCopy), kOwnerOnly);
    EXPECT_EQ(QDir(program_.path("date")).entryList({"*.restore*"}, QDir::Files), QStringList());
}

// A restore told as done lasts a power cut that follows: the checked copy, the safety copy and
// the restored database each reach the disk before they take their names, and the folder holds
// each name on the disk before the next step, and before the restore is done.
TEST_F(BackupTest, EveryFileARestoreMovesIntoPlaceIsOnTheDiskBeforeTheRestoreIsDone) {
    const QString backup = Backup();
    const QString date = program_.path("date");
    const QString live = program_.databasePath();
    std::vector<std::pair<DiskStep, QString>> steps;
    DiskStepWatcher() = [&steps](DiskStep step, const QString& path) {
        steps.emplace_back(step, path);
        return 0;
    };
    const RestoreOutcome out = RestoreDatabase(backup, live);
    DiskStepWatcher() = nullptr;
    ASSERT_TRUE(out.ok) << out.error.toStdString();
    ASSERT_EQ(steps.size(), 9u);
    const std::pair<DiskStep, QString> syncedFolder{DiskStep::SyncFolder, date};
    // The checked copy, the safety copy (made beside its name), the database.
    EXPECT_EQ(steps[0], std::make_pair(DiskStep::SyncFile, live + ".restore.part"));
    EXPECT_EQ(steps[1], std::make_pair(DiskStep::Rename, live + ".restore"));
    EXPECT_EQ(steps[2], syncedFolder);
    EXPECT_EQ(steps[3].first, DiskStep::SyncFile);
    EXPECT_EQ(FinalNameOfStagedFile(QFileInfo(steps[3].second).fileName()), QFileInfo(out.safetyCopy).fileName());
    EXPECT_EQ(steps[4], std::make_pair(DiskStep::Rename, out.safetyCopy));
    EXPECT_EQ(steps[5], syncedFolder);
    EXPECT_EQ(steps[6], std::make_pair(DiskStep::SyncFile, live + ".restore"));
    EXPECT_EQ(steps[7], std::make_pair(DiskStep::Rename, live));
    EXPECT_EQ(steps[8], syncedFolder);
}

// A database replaced whose folder then cannot be synced is told as not restored, and the
// safety copy, which alone holds the data replaced, stays.
TEST_F(BackupTest, AReplacementThatCannotBeMadeToLastKeepsTheSafetyCopy) {
    const QString backup = Backup();
    ASSERT_TRUE(program_.open()->execute("INSERT INTO 试剂信息表 (试剂名称) VALUES ('青霉素')"));
    const QString live = program_.databasePath();
    QString safetyCopy;
    {
        DatabaseRestore restore(backup, live);
        ASSERT_TRUE(restore.stage(IntegrityCheck::None));
        ASSERT_TRUE(restore.makeSafetyCopy());
        safetyCopy = restore.safetyCopy();
        const QStringList closed = CloseDatabaseConnections();
        bool moved = false;
        DiskStepWatcher() = [&moved, &live](DiskStep step, const QString& path) {
            moved = moved || (step == DiskStep::Rename && path == live);
            return moved && step == DiskStep::SyncFolder ? EIO : 0;
        };
        EXPECT_FALSE(restore.install());
        DiskStepWatcher() = nullptr;
        EXPECT_EQ(restore.error(), "恢复的数据不能替换文件〖" + live + "〗：输入/输出错误");
        ReopenDatabaseConnections(closed);
    }
    EXPECT_EQ(Count(live, "试剂信息表"), Count(backup, "试剂信息表"));  // restored
    EXPECT_EQ(Count(safetyCopy, "试剂信息表"), Count(backup, "试剂信息表") + 1);
}

// The install fails when the checked copy has gone: it says so, the database stays as it
// was, and the connections opened again get all that opening gives.
TEST_F(BackupTest, AFailedInstallSaysWhyAndLeavesTheDatabaseAndItsConnectionsWhole) {
    auto db = program_.open();
    const QString backup = Backup();
    DatabaseRestore restore(backup, program_.databasePath());
    ASSERT_TRUE(restore.stage(IntegrityCheck::None));
    ASSERT_TRUE(restore.makeSafetyCopy());
    ASSERT_TRUE(QFile::remove(program_.databasePath() + ".restore"));
    const QStringList closed = CloseDatabaseConnections();
    ASSERT_TRUE(closed.contains(db->connectionName()));
    const QByteArray live = ReadBytes(program_.databasePath());
    EXPECT_FALSE(restore.install());
    EXPECT_EQ(restore.error(), "检查过的备份副本〖" + program_.databasePath() + ".restore〗已不存在");
    EXPECT_EQ(ReadBytes(program_.databasePath()), live);
    ReopenDatabaseConnections(closed);

    ASSERT_TRUE(db->isOpen());
    EXPECT_DOUBLE_EQ(db->scalar("SELECT sum_as_shown(x) FROM (SELECT 1.005 AS x UNION ALL SELECT 2.004)").toDouble(),
                     3.01)
        << db->lastError().toStdString();
    EXPECT_EQ(db->scalar("PRAGMA synchronous").toInt(), 2);  // FULL
    EXPECT_EQ(db->scalar("PRAGMA journal_mode").toString(), "wal");
}

// Each step that fails says what it could not do with which file or folder, and the
// system's reason in the users' words: one cause reads alike at every step. The database
// stays as it was.
TEST_F(BackupTest, AFailedRestoreStepNamesWhatItCouldNotDoAndLeavesTheDatabaseWhole) {
    const QString backup = Backup();
    {
        // The database grows beyond its backup, so that a limit on the size of files can
        // let the copy of the backup through and stop the safety copy.
        auto db = program_.open();
        ASSERT_TRUE(db->execute(ManyRows(2000)));
    }
    const qint64 backupSize = QFileInfo(backup).size();
    const qint64 liveSize = QFileInfo(program_.databasePath()).size();
    ASSERT_GT(liveSize, 2 * backupSize);
    const QString journal = backup + "-journal";
    const QString date = program_.path("date");
    const QString live = program_.databasePath();
    enum Step { Stage, SafetyCopy, Install };
    enum Cause { Denied, FolderInTheWay, RunsOutOfRoom };
    // In the users' words whatever the desktop's language: the same for every step.
    const QString reasons[] = {"权限被拒绝", "是文件夹，不是文件", "文件太大"};
    const struct {
        const char* what;
        Step failing;
        Cause cause;
        QString path;  // Denied: shut by `mode`; FolderInTheWay: a folder made there
        mode_t mode;
        qint64 room;    // RunsOutOfRoom: the most a file may grow to
        QString error;  // what the step says before the reason
    } cases[] = {
        {"the backup's journal is unreadable", Stage, Denied, journal, 0, 0, "备份文件〖" + journal + "〗不能读取："},
        {"the copy cannot be written", Stage, Denied, date, 0500, 0, "不能把备份复制到〖" + live + ".restore.part〗："},
        {"a folder where the copy goes", Stage, FolderInTheWay, live + ".restore.part", 0, 0,
         "不能把备份复制到〖" + live + ".restore.part〗："},
        {"a folder where the checked copy goes", Stage, FolderInTheWay, live + ".restore", 0, 0,
         "不能把备份复制到〖" + live + ".restore〗："},
        {"the copy runs out of room",
         Stage,
         RunsOutOfRoom,
         {},
         0,
         backupSize / 2,
         "不能把备份复制到〖" + live + ".restore.part〗："},
        {"the database is unreadable", SafetyCopy, Denied, live, 0, 0, "数据库文件〖" + live + "〗不能读取："},
        {"the safety copy cannot be written", SafetyCopy, Denied, date, 0500, 0,
         "不能在文件夹〖" + date + "〗中写入恢复前数据的副本："},
        {"the safety copy runs out of room",
         SafetyCopy,
         RunsOutOfRoom,
         {},
         0,
         (backupSize + liveSize) / 2,
         "不能在文件夹〖" + date + "〗中写入恢复前数据的副本："},
        {"the database cannot be replaced", Install, Denied, date, 0500, 0, "恢复的数据不能替换文件〖" + live + "〗："},
    };
    const PermissionsBind plain;
    if (!plain.binds()) GTEST_SKIP() << PermissionsBind::kCannot;
    for (const auto& c : cases) {
        if (c.path == journal) WriteBytes(journal, {});
        if (c.cause == FolderInTheWay) {
            ASSERT_TRUE(QDir().mkdir(c.path)) << c.what;
        }
        const QByteArray before = ReadBytes(live);
        // The steps up to the failing one, whether each was done, and the restore's error.
        const auto restore = [&] {
            DatabaseRestore restore(backup, live);
            QStringList said;
            bool done = true;
            for (int step = Stage; done && step <= c.failing; ++step) {
                std::optional<ScopedMode> shut;
                if (step == c.failing && c.cause == Denied) shut.emplace(c.path, c.mode);
                done = step == Stage        ? restore.stage(IntegrityCheck::None)
                       : step == SafetyCopy ? restore.makeSafetyCopy()
                                            : restore.install();
                said << (done ? "done" : "failed");
            }
            return said << restore.error();
        };
        // A limit on the size of files holds for the whole restore, as the user's session sets
        // it; the program lives on to say why.
        const ChildRun run =
            RunWithFileSizeLimit(c.cause == RunsOutOfRoom ? std::optional<qint64>(c.room) : std::nullopt, restore);
        ASSERT_TRUE(run.lived) << c.what << ": " << run.ending.toStdString();
        QStringList steps(c.failing - Stage, "done");
        steps << "failed" << c.error + reasons[c.cause];
        EXPECT_EQ(run.said, steps) << c.what << ": " << run.said.join(" / ").toStdString();
        EXPECT_EQ(ReadBytes(live), before) << c.what;
        QFile::remove(journal);
        if (c.cause == FolderInTheWay) QDir().rmdir(c.path);
    }
}

// A backup past the limit on the size of files that the user's session sets is told with the
// system's reason, as the backups at exit tell it; an older backup of that name stays as it was,
// nothing of the new one is left, and the program lives on.
TEST_F(BackupTest, ABackupPastTheFileSizeLimitIsToldAndTheProgramLivesOn) {
    {
        auto db = program_.open();
        ASSERT_TRUE(db->execute(ManyRows(2000)));
    }
    const qint64 size = QFileInfo(program_.databasePath()).size();
    const QString folder = program_.path("备份");
    ASSERT_TRUE(QDir().mkdir(folder));
    WriteIni("数据备份目录", "路径", folder);
    const QString picked = folder + "/picked.bak";
    WriteBytes(picked, "an older backup");
    enum Way { IntoFolderInUse, IntoPickedFile };
    const struct {
        const char* what;
        Way way;
        QString said;
    } cases[] = {
        {"into the backup folder, as at exit on the host", IntoFolderInUse,
         "备份文件夹〖" + folder + "〗不能使用：文件太大"},
        {"into a file the user picked, as at exit on a client", IntoPickedFile, "文件太大"},
    };
    for (const auto& c : cases) {
        const ChildRun run = RunUnderFileSizeLimit(size / 2, [&] {
            auto db = program_.open();
            if (c.way == IntoFolderInUse) {
                const BackupOutcome out = BackupIntoFolderInUse(*db, "管理员");
                return QStringList{out.ok ? "backed up" : "failed", out.line};
            }
            QString error;
            return QStringList{BackupAndRecordTime(*db, picked, &error) ? "backed up" : "failed", error};
        });
        ASSERT_TRUE(run.lived) << c.what << ": " << run.ending.toStdString();
        EXPECT_EQ(run.said, (QStringList{"failed", c.said})) << c.what << ": " << run.said.join(" / ").toStdString();
        EXPECT_EQ(FolderListing(folder), QStringList{"picked.bak"}) << c.what;
        EXPECT_EQ(ReadBytes(picked), "an older backup") << c.what;
    }
}

// A disk that fills up is told by the system's reason at every copy: the backup, the copy
// of the chosen backup beside the database, the log folded into that copy, the upgrade of an
// older release's backup on it, and the safety copy. A good backup is never called damaged.
TEST_F(BackupTest, ACopyOntoAFullDiskSaysThereIsNoSpaceLeft) {
    const QString small = Backup();
    const QString older = program_.path("older.bak");
    ASSERT_TRUE(QFile::copy(small, older));
    // An older release's order lines lack 审核, which the upgrade adds and fills in every
    // line: the lines are written anew.
    AlterDatabase(older, QStringList{"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                                     "INSERT INTO 订单明细 (订单号) SELECT printf('%.300d', i) FROM n",
                                     "ALTER TABLE 订单明细 DROP COLUMN 审核", "VACUUM"} +
                             OlderReleaseStatements());
    const QString logged = program_.path("logged.bak");
    MakeBackupWithLog(small, logged, 0, 2000);
    // A log of more pages than one region of its index covers (4096), in pages of 512 bytes.
    const QString indexed = program_.path("indexed.bak");
    MakeBackupWithLog(small, indexed, 512, 6000);
    {
        auto db = program_.open();
        ASSERT_TRUE(db->execute(ManyRows(2000)));
    }
    const QString big = program_.path("big.bak");
    ASSERT_TRUE(BackupDatabase(*program_.open(), big));
    const qint64 smallSize = QFileInfo(small).size();
    const qint64 bigSize = QFileInfo(big).size();
    const qint64 olderSize = QFileInfo(older).size();
    const qint64 loggedSize = QFileInfo(logged).size() + QFileInfo(logged + "-wal").size();
    const qint64 indexedSize = QFileInfo(indexed).size() + QFileInfo(indexed + "-wal").size();
    constexpr qint64 kSpare = 64 << 10;
    constexpr qint64 kIndexRegion = 32 << 10;  // one region of a log's index
    ASSERT_GT(bigSize, smallSize + 2 * kSpare);
    const QString noSpace = "设备中已没有剩余空间";
    enum Copy { IntoBackup, RestoreCopy, FoldLog, Upgrade, SafetyCopy };
    const struct {
        const char* what;
        Copy copy;
        qint64 diskSize;
        QString database;  // the database on the small disk, copied from this file
        QString chosen;    // the backup restored
    } cases[] = {
        {"backup", IntoBackup, kSpare, {}, {}},
        {"copy of the chosen backup", RestoreCopy, smallSize + kSpare, small, big},
        {"log folded into the copy", FoldLog, smallSize + loggedSize + kSpare, small, logged},
        // Room for the first region of the log's index and not for the second: SQLite cannot
        // read the copy through, which is no damage of the backup's.
        {"index of the log beside the copy", FoldLog, smallSize + indexedSize + kIndexRegion + (8 << 10), small,
         indexed},
        {"upgrade of an older release's backup", Upgrade, smallSize + olderSize + kSpare, small, older},
        {"safety copy", SafetyCopy, bigSize + smallSize + kSpare, big, small},
    };
    for (const auto& c : cases) {
        const SmallDisk disk(c.diskSize);
        if (!disk.mounted()) GTEST_SKIP() << SmallDisk::kCannot;
        QString error;
        if (c.copy == IntoBackup) {
            EXPECT_FALSE(BackupDatabase(*program_.open(), disk.path("full.bak"), &error));
            EXPECT_EQ(error, noSpace) << c.what;
            EXPECT_EQ(FolderListing(disk.path(".")), QStringList()) << c.what;
            continue;
        }
        ASSERT_TRUE(QDir().mkdir(disk.path("date")));
        const QString live = disk.path("date/qksjk.mdb");
        ASSERT_TRUE(QFile::copy(c.database, live));
        const QByteArray before = ReadBytes(live);
        {
            DatabaseRestore restore(c.chosen, live);
            const bool staged = restore.stage(IntegrityCheck::Full);
            EXPECT_EQ(staged, c.copy == SafetyCopy) << c.what << ": " << restore.error().toStdString();
            EXPECT_EQ(restore.check().problem, DatabaseProblem::None)
                << c.what << ": " << restore.check().detail.toStdString();
            if (staged) {
                EXPECT_FALSE(restore.makeSafetyCopy()) << c.what;
            }
            const QString copy = live + ".restore.part";
            const QString where = c.copy == SafetyCopy
                                      ? "不能在文件夹〖" + disk.path("date") + "〗中写入恢复前数据的副本："
                                  : c.copy == Upgrade ? "旧版本的备份不能在副本〖" + copy + "〗上升级："
                                                      : "不能把备份复制到〖" + copy + "〗：";
            // The upgrade's statements add the database's own words after the reason.
            const QString said =
                c.copy == Upgrade ? restore.error().left(where.size() + noSpace.size()) : restore.error();
            EXPECT_EQ(said, where + noSpace) << c.what << ": " << restore.error().toStdString();
        }
        EXPECT_EQ(ReadBytes(live), before) << c.what;
        EXPECT_EQ(FolderListing(disk.path("date")), QStringList{"qksjk.mdb"}) << c.what;
    }
}

TEST_F(BackupTest, AnOlderReleasesBackupIsRestoredUpgradedWithItsRows) {
    {
        auto db = program_.open();
        ASSERT_TRUE(db->execute("INSERT INTO 试剂信息表 (试剂名称) VALUES ('葡萄糖'), ('青霉素')"));
    }
    const QString offered = program_.path("offered");
    ASSERT_TRUE(QDir().mkpath(offered));
    const QString older = QDir(offered).filePath("older.bak");
    ASSERT_TRUE(QFile::copy(Backup(), older));
    AlterDatabase(older, OlderReleaseStatements());
    ASSERT_EQ(CheckDatabaseFile(older).problem, DatabaseProblem::OlderSchema);
    const QByteArray bytes = ReadBytes(older);
    const QStringList offeredFolder = FolderListing(offered);

    const RestoreOutcome out = RestoreDatabase(older, program_.databasePath());
    ASSERT_TRUE(out.ok) << out.error.toStdString() << out.check.detail.toStdString();
    EXPECT_TRUE(out.upgraded);
    EXPECT_TRUE(CheckDatabaseFile(program_.databasePath(), IntegrityCheck::Full).ok());
    Database restored;
    ASSERT_TRUE(restored.open(program_.databasePath()));
    Recordset rows = restored.query("SELECT 试剂名称, 条码输出 FROM 试剂信息表 ORDER BY 试剂ID");
    ASSERT_EQ(rows.rowCount(), 2);
    EXPECT_EQ(rows.text(1), "葡萄糖");
    EXPECT_EQ(rows.text(2), "1");  // rows that were there before the column print their barcode
    rows.moveNext();
    EXPECT_EQ(rows.text(1), "青霉素");
    EXPECT_TRUE(restored.execute("INSERT INTO 关联 (试剂ID, 测试, 模块ID) VALUES (1, 2, 1)"));
    // The chosen file is only read.
    EXPECT_EQ(ReadBytes(older), bytes);
    EXPECT_EQ(FolderListing(offered), offeredFolder);
}
