#include <gtest/gtest.h>

#include <QFile>

#include "platform/ini_file.h"
#include "platform/program_folder.h"
#include "support/file_mode.h"
#include "support/temp_program.h"

TEST(IniFile, ReadsChineseNamesCommentsAndAbsentKeys) {
    TempProgram program(false);
    program.writeIni(
        "; workstation settings\r\n[设置]\r\n帮助提醒 = 打开\r\n[软件使用日志表]\r\n列宽=20,60,60,100,120,0\r\n");
    EXPECT_EQ(ReadIni("设置", "帮助提醒"), "打开");
    EXPECT_EQ(ReadIni("软件使用日志表", "列宽"), "20,60,60,100,120,0");
    EXPECT_EQ(ReadIni("设置", "没有的键"), "");
    EXPECT_EQ(ReadIni("没有的节", "列宽"), "");
}

TEST(IniFile, WriteRewritesOneLineAndKeepsTheRest) {
    TempProgram program(false);
    program.writeIni("\xEF\xBB\xBF; keep me\r\n[设置]\r\n帮助提醒=关闭\r\n\r\n[其他]\r\nx=1\r\n");
    ASSERT_TRUE(WriteIni("设置", "帮助提醒", "打开"));
    EXPECT_EQ(program.readIni(),
              QByteArray("\xEF\xBB\xBF; keep me\r\n[设置]\r\n帮助提醒=打开\r\n\r\n[其他]\r\nx=1\r\n"));

    ASSERT_TRUE(WriteIni("设置", "新键", "值"));     // a new key joins its section
    ASSERT_TRUE(WriteIni("运行次数", "次数", "1"));  // a new section goes at the end
    EXPECT_EQ(program.readIni(),
              QByteArray("\xEF\xBB\xBF; keep me\r\n[设置]\r\n帮助提醒=打开\r\n新键=值\r\n\r\n[其他]\r\nx=1\r\n"
                         "\r\n[运行次数]\r\n次数=1\r\n"));
    EXPECT_EQ(ReadIni("设置", "新键"), "值");
}

TEST(IniFile, CreatesTheFileAndKeepsLongValuesWhole) {
    TempProgram program(false);
    const QString longPath = "/数据" + QString(300, QChar(0x5907)) + "/备份";
    ASSERT_TRUE(WriteIni("数据备份目录", "路径", longPath));
    EXPECT_EQ(ReadIni("数据备份目录", "路径"), longPath);
    ASSERT_TRUE(WriteIni("数据备份目录", "路径", "a\nb"));
    EXPECT_EQ(ReadIni("数据备份目录", "路径"), "a b");
}

TEST(IniFile, NamesCompareWithoutCaseForAsciiAndFirstSectionWins) {
    TempProgram program(false);
    program.writeIni("[Print]\nKey=first\n[print]\nkey=second\n");
    EXPECT_EQ(ReadIni("PRINT", "KEY"), "first");
    ASSERT_TRUE(WriteIni("print", "key", "changed"));
    EXPECT_EQ(program.readIni(), QByteArray("[Print]\nKey=changed\n[print]\nkey=second\n"));
}

TEST(IniFile, WritesLeaveTheFileToItsOwnerOnly) {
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
