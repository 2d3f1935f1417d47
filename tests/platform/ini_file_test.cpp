/*
 * Tests the settings file routines, which read a value by section and key, rewrite or add one line
 * while keeping the rest of the file byte for byte, and leave the file readable by its owner only.
 * Each test first builds a program folder with TempProgram and may seed the file's raw bytes. When
 * the system refuses a write, the older file must stay unchanged and the refusal must be reported
 * once.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <optional>

#include "platform/ini_file.h"
#include "platform/program_folder.h"
#include "support/database_files.h"
#include "support/disk_space.h"
#include "support/file_mode.h"
#include "support/temp_program.h"

// Spaces around the equals sign are dropped from the value, comment lines are skipped, and an
// absent key or section reads as an empty string.
TEST(IniFile, ReadsChineseNamesCommentsAndAbsentKeys) {
    TempProgram program(false);
    program.writeIni(
        "; workstation settings\r\n[设置]\r\n帮助提醒 = 打开\r\n[软件使用日志表]\r\n列宽=20,60,60,100,120,0\r\n");
    EXPECT_EQ(ReadIni("设置", "帮助提醒"), "打开");
    EXPECT_EQ(ReadIni("软件使用日志表", "列宽"), "20,60,60,100,120,0");
    EXPECT_EQ(ReadIni("设置", "没有的键"), "");
    EXPECT_EQ(ReadIni("没有的节", "列宽"), "");
}

// The leading bytes, comment, blank line and CRLF endings all survive the rewrite; only the
// changed line differs.
TEST(IniFile, WriteRewritesOneLineAndKeepsTheRest) {
    TempProgram program(false);
    program.writeIni("\xEF\xBB\xBF; keep me\r\n[设置]\r\n帮助提醒=关闭\r\n\r\n[其他]\r\nx=1\r\n");
    ASSERT_TRUE(WriteIni("设置", "帮助提醒", "打开"));
    EXPECT_EQ(program.readIni(),
              QByteArray("\xEF\xBB\xBF; keep me\r\n[设置]\r\n帮助提醒=打开\r\n\r\n[其他]\r\nx=1\r\n"));

    // The new key goes after the section's last key and before the blank line that ends the
    // section.
    ASSERT_TRUE(WriteIni("设置", "新键", "值"));     // a new key joins its section
    ASSERT_TRUE(WriteIni("运行次数", "次数", "1"));  // a new section goes at the end
    EXPECT_EQ(program.readIni(),
              QByteArray("\xEF\xBB\xBF; keep me\r\n[设置]\r\n帮助提醒=打开\r\n新键=值\r\n\r\n[其他]\r\nx=1\r\n"
                         "\r\n[运行次数]\r\n次数=1\r\n"));
    EXPECT_EQ(ReadIni("设置", "新键"), "值");
}

// No file exists before the first write, so the write creates it. A 300-character run must come
// back whole, and a line break in a value is stored as a space so the value stays on one line.
TEST(IniFile, CreatesTheFileAndKeepsLongValuesWhole) {
    TempProgram program(false);
    const QString longPath = "/数据" + QString(300, QChar(0x5907)) + "/备份";
    ASSERT_TRUE(WriteIni("数据备份目录", "路径", longPath));
    EXPECT_EQ(ReadIni("数据备份目录", "路径"), longPath);
    ASSERT_TRUE(WriteIni("数据备份目录", "路径", "a\nb"));
    EXPECT_EQ(ReadIni("数据备份目录", "路径"), "a b");
}

// Both sections match "PRINT", and the read and the write both use the first one; the second is
// left untouched.
TEST(IniFile, NamesCompareWithoutCaseForAsciiAndFirstSectionWins) {
    TempProgram program(false);
    program.writeIni("[Print]\nKey=first\n[print]\nkey=second\n");
    EXPECT_EQ(ReadIni("PRINT", "KEY"), "first");
    ASSERT_TRUE(WriteIni("print", "key", "changed"));
    EXPECT_EQ(program.readIni(), QByteArray("[Print]\nKey=changed\n[print]\nkey=second\n"));
}

TEST(IniFile, WritesLeaveTheFileToItsOwnerOnly) {
    // With this mask, a file created plainly would be 0644, so a result of 0600 shows that the
    // write set the mode itself.
    const ScopedFileMask loose(022);
    TempProgram made(false);
    ASSERT_TRUE(WriteIni("设置", "帮助提醒", "打开"));
    EXPECT_EQ(ModeOf(IniFilePath()), 0600);

    TempProgram older(false);  // a file from before, readable by everyone
    older.writeIni("[升级]\r\n升级口令=x\r\n");
    ASSERT_EQ(ModeOf(IniFilePath()), 0644);
    ASSERT_TRUE(WriteIni("设置", "帮助提醒", "打开"));
    EXPECT_EQ(ModeOf(IniFilePath()), 0600);
    EXPECT_EQ(older.readIni(), QByteArray("[升级]\r\n升级口令=x\r\n\r\n[设置]\r\n帮助提醒=打开\r\n"));
}

namespace {

// The four ways a write is refused; each is set up inside the test body.
enum class Obstacle { FileSizeLimit, FullDisk, Unreadable, ReadOnly };

struct RefusedWriteCase {
    const char* what;
    Obstacle obstacle;
    const char* reason;
};
// Lets gtest name each case by its description rather than by its raw bytes.
void PrintTo(const RefusedWriteCase& c, std::ostream* out) { *out << c.what; }

class RefusedIniWriteTest : public ::testing::TestWithParam<RefusedWriteCase> {};

}  // namespace

// A write the disk or the system refuses leaves the older file byte for byte as it was, with
// nothing beside it, and is told once with the file and the reason, however many follow it.
TEST_P(RefusedIniWriteTest, LeavesTheOlderFileAndIsToldOnce) {
    const RefusedWriteCase& c = GetParam();
    TempProgram program(false);
    // A 64 KiB disk (64 << 10 = 65536 bytes); it is used only in the full-disk case.
    const SmallDisk disk(64 << 10);
    if (c.obstacle == Obstacle::FullDisk) {
        if (!disk.mounted()) GTEST_SKIP() << SmallDisk::kCannot;
        SetProgramFolder(disk.path("."));
    }
    // Each write makes the file longer than the older one, which is longer than the limit.
    const QByteArray older = "; 本机设置\r\n[设置]\r\n帮助提醒=打开\r\n[运行次数]\r\n次数=7\r\n[列表]\r\n列宽=" +
                             QByteArray("20,").repeated(1000) + "0\r\n";
    WriteBytes(IniFilePath(), older);
    // The disk is filled after the older file is written, so that file fits and the next write has
    // no room.
    if (c.obstacle == Obstacle::FullDisk) disk.fill();
    // Taken now so that any leftover temporary file would show up as a difference at the end.
    const QStringList listing = FolderListing(ProgramFolder());
    QStringList told;
    const IniWriteNotice notice([&](const QString& line) { told << line; });
    const QString line = "设置文件〖" + IniFilePath() + "〗不能写入：" + c.reason;
    {
        std::optional<FileSizeLimit> limit;
        if (c.obstacle == Obstacle::FileSizeLimit) limit.emplace(1000);
        std::optional<ScopedMode> shut;
        // Mode 0200 allows writing but not reading; 0400 allows reading but not writing.
        if (c.obstacle == Obstacle::Unreadable) shut.emplace(IniFilePath(), 0200);
        if (c.obstacle == Obstacle::ReadOnly) shut.emplace(IniFilePath(), 0400);
        const PermissionsBind plain;
        // Where file modes do not bind this account, the refusal cannot be produced, so the case
        // is skipped.
        if (shut && !plain.binds()) GTEST_SKIP() << PermissionsBind::kCannot;

        QString failure;  // a caller that tells the failure itself
        // When a failure string is passed in, the message goes there and the notice stays silent.
        EXPECT_FALSE(WriteIni("打印机", "条码默认打印机", "PDF文件", &failure));
        EXPECT_EQ(failure, line);
        EXPECT_EQ(told, QStringList());
        EXPECT_FALSE(WriteIni("运行次数", "次数", "8"));
        EXPECT_FALSE(WriteIni("设置", "帮助提醒", "关闭"));
        EXPECT_FALSE(WriteIni("列表", "列宽", QString("30,").repeated(1001) + "0"));
    }
    // Three further failures follow the first, yet the notice has received exactly one line.
    EXPECT_EQ(told, QStringList{line});
    EXPECT_EQ(ReadBytes(IniFilePath()), older);
    EXPECT_EQ(FolderListing(ProgramFolder()), listing);
}

INSTANTIATE_TEST_SUITE_P(
    IniFile, RefusedIniWriteTest,
    ::testing::Values(RefusedWriteCase{"past the file-size limit", Obstacle::FileSizeLimit, "文件太大"},
                      RefusedWriteCase{"on a full disk", Obstacle::FullDisk, "设备中已没有剩余空间"},
                      // A write from a file it cannot read would drop every other setting.
                      RefusedWriteCase{"a file that may not be read", Obstacle::Unreadable, "权限被拒绝"},
                      RefusedWriteCase{"a file that may not be written", Obstacle::ReadOnly, "权限被拒绝"}));
