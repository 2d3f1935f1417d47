#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <atomic>
#include <thread>

#include "admin/backup.h"
#include "platform/database.h"
#include "platform/ini_file.h"
#include "support/temp_program.h"

namespace {

constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner;

int Count(const QString& file, const QString& table) {
    Database db;
    if (!db.open(file)) return -1;
    return db.scalar("SELECT count(*) FROM " + table, {}, -1).toInt();
}

QFile::Permissions PermissionsOf(const QString& file) {
    return QFileInfo(file).permissions() & (QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                            QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther);
}

void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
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
    EXPECT_EQ(name, "4.2版" + QString(63, QChar(0x68C0)) + "于2016年12月17日19时55分59秒备份.bak");
    EXPECT_LE(name.toUtf8().size() + qstrlen(".part-journal"), 255);
    auto db = program_.open();
    const QString target = program_.path(name);
    QString error;
    EXPECT_TRUE(BackupDatabase(*db, target, &error)) << error.toStdString();
    EXPECT_EQ(CheckBackupFile(target), BackupCheck::Ok);
}

TEST_F(BackupTest, BackupFolderFallsBackToTheDefaultWhenEmptyOrUnusable) {
    const QString fallback = QDir(home_.path()).filePath("试剂管理系统数据_备份");
    const QString good = program_.path("备份");
    const struct {
        QString key;
        QString expected;
    } cases[] = {{"", fallback}, {"   ", fallback}, {"/proc/不能建立", fallback}, {good, good}};
    for (const auto& c : cases) {
        WriteIni("数据备份目录", "路径", c.key);
        EXPECT_EQ(UsableBackupFolder(), c.expected) << c.key.toStdString();
        EXPECT_TRUE(QFileInfo(c.expected).isDir());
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

    EXPECT_EQ(CheckBackupFile(target), BackupCheck::Ok);
    const int copied = Count(target, "运行信息");
    EXPECT_EQ(copied % 50, 0);  // whole units only
    EXPECT_GE(copied, 500);
    EXPECT_LE(copied, written.load());
    EXPECT_EQ(PermissionsOf(target), kOwnerOnly);
    EXPECT_FALSE(QFileInfo::exists(target + ".part"));
}

TEST_F(BackupTest, BackupReplacesAFileOfTheSameName) {
    const QString target = program_.path("take.bak");
    WriteFile(target, "old text");
    Backup();
    EXPECT_EQ(CheckBackupFile(target), BackupCheck::Ok);
}

TEST_F(BackupTest, FilesThatAreNoBackupOfThisProgramAreRefused) {
    const QString damaged = Backup();
    {
        QFile f(damaged);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        const qint64 size = f.size();
        f.seek(size / 2);
        f.write(QByteArray(static_cast<int>(size / 2), '\x5a'));  // the later pages overwritten
    }
    const QString foreign = program_.path("foreign.bak");
    {
        Database db;
        WriteFile(foreign, {});
        ASSERT_TRUE(db.open(foreign));
        ASSERT_TRUE(db.execute("CREATE TABLE 别的表 (a TEXT)"));
    }
    const QString text = program_.path("text.bak");
    WriteFile(text, "这不是数据库\n");
    const QString empty = program_.path("empty.bak");
    WriteFile(empty, {});

    const struct {
        QString file;
        BackupCheck expected;
    } cases[] = {{text, BackupCheck::NotOurs},
                 {empty, BackupCheck::NotOurs},
                 {program_.path("missing.bak"), BackupCheck::NotOurs},
                 {foreign, BackupCheck::NotOurs},
                 {damaged, BackupCheck::Damaged}};
    for (const auto& c : cases) EXPECT_EQ(CheckBackupFile(c.file), c.expected) << c.file.toStdString();
    EXPECT_EQ(CheckBackupFile(text), BackupCheck::NotOurs);
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("这不是数据库\n"));  // checked, not touched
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
