#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "app/globals.h"
#include "app/login.h"
#include "data/control_info.h"
#include "platform/database.h"
#include "platform/file_system.h"
#include "platform/ini_file.h"
#include "platform/password_hash.h"
#include "support/broken_reads.h"
#include "support/database_files.h"
#include "support/file_mode.h"
#include "support/temp_program.h"

namespace {

qint64 AddUser(Database& db, const QString& name, const QVariant& stored, const QString& rights = QString(33, '1')) {
    EXPECT_TRUE(db.execute("INSERT INTO 用户名称及权限 (用户, 密码, 权限) VALUES (?, ?, ?)", {name, stored, rights}));
    return db.lastInsertId();
}

int LogRows(Database& db) { return db.scalar("SELECT count(*) FROM 用户操作信息").toInt(); }

void ClearUser() {
    CurrentUserName.clear();
    CurrentUserId.clear();
    CurrentUserRights.clear();
}

}  // namespace

TEST(Login, ListsUsersInDatabaseOrder) {
    TempProgram program;
    auto db = program.open();
    AddUser(*db, "张三", HashPassword("1"));
    AddUser(*db, "李四", HashPassword("2"));
    const QList<LoginUser> users = ListLoginUsers(*db);
    ASSERT_EQ(users.size(), 3);
    EXPECT_EQ(users[0].name, "管理员");
    EXPECT_EQ(users[0].id, 1);
    EXPECT_EQ(users[2].name, "李四");
    // A list that cannot be read whole lists nobody, and says why.
    BreakReadsOf(*db, "用户名称及权限", "用户 = '李四'");
    const RowsRead<LoginUser> unread = ListLoginUsers(*db);
    EXPECT_TRUE(unread.isEmpty());
    EXPECT_TRUE(unread.failure.startsWith("数据读取失败，请重新查询！\n原因：")) << unread.failure.toStdString();
}

TEST(Login, RightPasswordSetsTheCurrentUserAndLogsTheLogin) {
    TempProgram program;
    auto db = program.open();
    ClearUser();
    const qint64 id = AddUser(*db, "张三", HashPassword("abc"), "1010");
    ASSERT_TRUE(TryLogin(*db, id, "abc"));
    EXPECT_EQ(CurrentUserName, "张三");
    EXPECT_EQ(CurrentUserId, QString::number(id));
    EXPECT_EQ(CurrentUserRights, "1010");
    Recordset log = db->query("SELECT 用户名, 操作类别, 操作事项 FROM 用户操作信息");
    ASSERT_EQ(log.rowCount(), 1);
    EXPECT_EQ(log.text(1), "张三");
    EXPECT_EQ(log.text(2), "登陆退出");
    EXPECT_EQ(log.text(3), "登陆管理系统");
}

TEST(Login, AFileThatCannotBeWrittenIsNamedOnceAtStart) {
    TempProgram program;
    EXPECT_TRUE(DatabaseWriteWarning(*program.open(), program.databasePath()).isEmpty());
    auto db = program.openReadOnly();
    const QString warning = DatabaseWriteWarning(*db, program.databasePath());
    EXPECT_TRUE(warning.startsWith("数据库文件〖" + QDir::toNativeSeparators(program.databasePath()) +
                                   "〗不能写入，所做的登记和修改都无法保存！\n原因："))
        << warning.toStdString();
}

TEST(Login, RefusesWithoutChangingAnything) {
    TempProgram program;
    auto db = program.open();
    ClearUser();
    const qint64 nullPassword = AddUser(*db, "空", QVariant());
    const qint64 foreign = AddUser(*db, "旧", "YtD8nZ1Oa6QQ95E20QohxXJYjOo9");  // an enciphered, not hashed, value
    const qint64 gone = AddUser(*db, "已删", HashPassword("x"));
    ASSERT_TRUE(db->execute("DELETE FROM 用户名称及权限 WHERE ID = ?", {gone}));

    const std::pair<qint64, QString> refused[] = {
        {1, "3918"}, {1, ""}, {1, " 3917"}, {nullPassword, "x"}, {foreign, "检验科试剂库存"},
        {gone, "x"}, {0, ""}, {-1, "3917"},
    };
    for (const auto& [id, password] : refused) {
        EXPECT_FALSE(TryLogin(*db, id, password)) << id << " " << password.toStdString();
    }
    EXPECT_TRUE(CurrentUserName.isEmpty());
    EXPECT_EQ(LogRows(*db), 0);

    EXPECT_TRUE(TryLogin(*db, nullPassword, ""));  // a user without a password logs in with an empty box
    EXPECT_TRUE(TryLogin(*db, 1, "3917"));
}

TEST(Login, ControlInfoFillsTheLaboratoryGlobals) {
    TempProgram program;
    auto db = program.open();
    ControlInfoRecord info = ReadControlInfo(*db);
    info.TXTS = "15.9";
    info.DWMC = "第一人民医院检验科";
    info.YJDM = "一院";
    ASSERT_TRUE(WriteControlInfo(*db, info));
    LoadControlInfoGlobals(*db);
    EXPECT_EQ(ExpiryReminderDays, 15);
    EXPECT_EQ(UnitName, "第一人民医院检验科");
    EXPECT_EQ(ReportTitlePrefix, "一院");

    ASSERT_TRUE(db->execute("DELETE FROM KZXX"));
    EXPECT_EQ(LoadControlInfoGlobals(*db), "");  // a missing row is no failure: the defaults apply
    EXPECT_EQ(ExpiryReminderDays, 0);
    EXPECT_EQ(UnitName, "");
}

// Neither the settings nor the user row may be taken for "defaults" or "wrong password"
// when they could not be read: the login is refused with the failure.
TEST(Login, UnreadableSettingsOrUserRowsSayTheyCouldNotBeRead) {
    TempProgram program;
    auto db = program.open();
    const qint64 id = AddUser(*db, "张三", HashPassword("abc"));

    BreakReadsOf(*db, "KZXX");
    EXPECT_TRUE(LoadControlInfoGlobals(*db).startsWith("数据读取失败，请重新查询！"));
    MendReadsOf(*db, "KZXX");
    EXPECT_EQ(LoadControlInfoGlobals(*db), "");

    BreakReadsOf(*db, "用户名称及权限");
    QString failure;
    ClearUser();
    EXPECT_FALSE(TryLogin(*db, id, "abc", &failure));
    EXPECT_TRUE(failure.startsWith("数据读取失败，请重新查询！")) << failure.toStdString();
    EXPECT_EQ(CurrentUserName, "");
    MendReadsOf(*db, "用户名称及权限");
    failure.clear();
    EXPECT_FALSE(TryLogin(*db, id, "wrong", &failure));
    EXPECT_EQ(failure, "");  // a wrong password is no read failure
}

TEST(Login, StartupMakesTheDefaultBackupFolderOnlyAndCountsRuns) {
    const ScopedFileMask loose(022);
    TempProgram program(false);
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", home.path().toUtf8());
    PrepareStartupSettings();
    qputenv("HOME", oldHome);
    EXPECT_EQ(ModeOf(home.filePath("试剂管理系统数据_备份")), 0700);
    EXPECT_EQ(ReadIni("运行次数", "次数"), "1");
    EXPECT_EQ(ReadIni("数据备份目录", "路径"), "");  // the key stays empty

    const QString configured = program.path("备份/检验科");
    WriteIni("数据备份目录", "路径", configured);
    PrepareStartupSettings();
    // A chosen folder that is missing stays missing: its disk may be away.
    EXPECT_FALSE(QFileInfo::exists(program.path("备份")));
    EXPECT_EQ(ReadIni("运行次数", "次数"), "2");
}

// What a run killed while it wrote left half written in the program's own folders (the INI
// file, label PDFs, transfer reports) goes at the next start; a copy being written stays, and
// no file of another name is touched.
TEST(Login, StartupRemovesWhatAKilledRunLeftHalfWritten) {
    TempProgram program;
    const QString labels = program.path("条码标签");
    const QString reports = program.path("ddzrk/cg");
    const QString failedReports = program.path("ddzrk/sb");
    for (const QString& folder : {labels, reports, failedReports}) ASSERT_TRUE(QDir().mkpath(folder));
    const QStringList left = {"qkpz.ini.reagent-stock-k3v9x0.part",
                              "条码标签/条形码打印_20261216_101010_123_001.pdf.reagent-stock-0a1b2c.part",
                              "ddzrk/cg/2026年12月16日9时5分7秒[入]20261216-001.txt.reagent-stock-aaaaaa.part",
                              "ddzrk/sb/2026年12月16日[入]20261216-002.txt.reagent-stock-zz09ab.part"};
    // The names of earlier releases' copies, without the program's mark, stay with the rest:
    // they cannot be told from a user's.
    const QStringList kept = {"qkpz.ini.part",
                              "qkpz.ini.reagent-stock-K3V9X0.part",
                              "qkpz.ini.k3v9x0.part",
                              "我的.ini.reagent-stock-k3v9x0.part",
                              "条码标签/我的.pdf.reagent-stock-0a1b2c.part",
                              "条码标签/条形码打印_20261216_101010_123_001.pdf",
                              "条码标签/条形码打印_20261216_101010_123_001.pdf.0a1b2c.part",
                              "ddzrk/cg/我的.txt.reagent-stock-aaaaaa.part"};
    // Owner-only, as the program makes its copies, so that only their names tell them apart.
    for (const QString& name : left + kept) WriteOwnerOnly(program.path(name), "x");
    // A second name of a user's file, in the copies' form: the program never gives a copy two.
    const QString linked = "ddzrk/sb/2026年12月16日[入]20261216-003.txt.reagent-stock-k3v9x1.part";
    WriteOwnerOnly(program.path("我的.txt"), "x");
    ASSERT_EQ(::link(QFile::encodeName(program.path("我的.txt")).constData(),
                     QFile::encodeName(program.path(linked)).constData()),
              0);
    StagedFile writing(program.path("条码标签/条形码打印_20261216_101010_999_001.pdf"));
    ASSERT_TRUE(writing.open()) << writing.reason().toStdString();

    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", home.path().toUtf8());
    PrepareStartupSettings();
    qputenv("HOME", oldHome);
    for (const QString& name : left) EXPECT_FALSE(QFileInfo::exists(program.path(name))) << name.toStdString();
    for (const QString& name : kept) EXPECT_TRUE(QFileInfo::exists(program.path(name))) << name.toStdString();
    EXPECT_TRUE(QFileInfo::exists(program.path(linked)));
    EXPECT_TRUE(QFileInfo::exists(writing.temporaryPath()));
}
