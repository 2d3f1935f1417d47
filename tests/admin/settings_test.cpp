/*
 * Tests the settings functions for reminder days, the startup alert switch, help tips and the
 * laboratory's names. Each test gets a fresh temporary program and database, with the in-memory
 * reminder days set to 30. A refused or failed save must leave the globals, the stored control
 * record and the usage log unchanged. A successful save updates all three. The ini tests also
 * check that an older ini value is carried into the database once and then removed.
 */
#include <gtest/gtest.h>

#include "admin/settings.h"
#include "app/globals.h"
#include "data/control_info.h"
#include "platform/database.h"
#include "platform/ini_file.h"
#include "support/temp_program.h"

namespace {

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        db_ = program_.open();
        ExpiryReminderDays = 30;
        CurrentUserName = "张三";
    }
    // Counts only the settings category, so rows written by other features do not disturb the
    // expected totals.
    int LogRows() { return db_->scalar("SELECT count(*) FROM 用户操作信息 WHERE 操作类别 = '软件设置'").toInt(); }

    TempProgram program_;
    std::unique_ptr<Database> db_;
};

struct RefusedEntry {
    const char* typed;
    const char* message;
};
// Prints only the typed text, so a failing parameter shows which entry was refused wrongly.
void PrintTo(const RefusedEntry& entry, std::ostream* out) { *out << '"' << entry.typed << '"'; }
class RefusedReminderDays : public SettingsTest, public ::testing::WithParamInterface<RefusedEntry> {};

// What a refused or failed save of the laboratory's names must leave as it was.
void ExpectUnitNamesUnchanged(Database& db) {
    // Relies on the new database and the test's own globals both holding the same laboratory name
    // beforehand.
    EXPECT_EQ(UnitName, "检验科");
    EXPECT_EQ(ReportTitlePrefix, "检验科");
    const ControlInfoRecord stored = ReadControlInfo(db);
    EXPECT_EQ(stored.DWMC, "检验科");
    EXPECT_EQ(stored.YJDM, "检验科");
}

}  // namespace

TEST_P(RefusedReminderDays, LeaveEverythingAsItWas) {
    const SettingsOutcome out = SaveReminderDays(*db_, QString::fromUtf8(GetParam().typed));
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(out.message, QString::fromUtf8(GetParam().message));
    EXPECT_EQ(ExpiryReminderDays, 30);
    EXPECT_EQ(ReadControlInfo(*db_).TXTS, "30");
    EXPECT_EQ(LogRows(), 0);
}

constexpr const char* kEmptyOrNegative = "提醒天数不能设置为空或者负数!";
// Less than one whole day would put 0 days in force and hide every near-expiry batch.
constexpr const char* kBelowOneDay = "提醒天数不能少于1天!";
// Blank, zero, negative, non-numeric, infinite and negative-overflow text all share one message.
// Positive overflow such as 1e400, padded with spaces or not, gets its own message. Values from 0
// to below 1 get the below-one-day message.
INSTANTIATE_TEST_SUITE_P(Entries, RefusedReminderDays,
                         ::testing::Values(RefusedEntry{"", kEmptyOrNegative}, RefusedEntry{"  ", kEmptyOrNegative},
                                           RefusedEntry{"0", kEmptyOrNegative}, RefusedEntry{"-3", kEmptyOrNegative},
                                           RefusedEntry{"-0.5", kEmptyOrNegative},
                                           RefusedEntry{"abc", kEmptyOrNegative}, RefusedEntry{"inf", kEmptyOrNegative},
                                           RefusedEntry{"-1e400", kEmptyOrNegative},
                                           RefusedEntry{"1e400", "提醒天数太大，超出了能读取的范围!"},
                                           RefusedEntry{" 1e400 ", "提醒天数太大，超出了能读取的范围!"},
                                           RefusedEntry{"0.5", kBelowOneDay}, RefusedEntry{"0.99", kBelowOneDay}));

TEST_F(SettingsTest, ReminderDaysAreStoredWithTheirLogRow) {
    const struct {
        QString typed;
        QString stored;  // the number as typed; its whole days are in force
        int days;
    } cases[] = {{"7", "7", 7},     {" 45 ", "45", 45},  {"7.5", "7.5", 7},  {"1.9", "1.9", 1},
                 {"007", "007", 7}, {"08.0", "08.0", 8}, {"1e2", "1e2", 100}};
    for (const auto& c : cases) {
        const SettingsOutcome out = SaveReminderDays(*db_, c.typed);
        EXPECT_TRUE(out.ok) << c.typed.toStdString();
        EXPECT_TRUE(out.message.isEmpty());
        EXPECT_EQ(ExpiryReminderDays, c.days) << c.typed.toStdString();
        EXPECT_EQ(ReadControlInfo(*db_).TXTS, c.stored);
        EXPECT_EQ(ReminderDaysFromText(ReadControlInfo(*db_).TXTS), c.days);  // as the next login reads it
        // ORDER BY ID DESC puts the newest log row first, which is the row for this case.
        EXPECT_EQ(db_->scalar("SELECT 操作事项 FROM 用户操作信息 ORDER BY ID DESC").toString(),
                  "设置失效报警天数为[" + c.stored + "]天");
    }
    EXPECT_EQ(LogRows(), 7);
}

TEST_F(SettingsTest, AFailedUpdateKeepsTheOldValueAndSaysSo) {
    // With the control row gone, the update has no row to change and must count as a failure.
    ASSERT_TRUE(db_->execute("DELETE FROM KZXX"));
    const SettingsOutcome out = SaveReminderDays(*db_, "9");
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(out.message, "提醒天数保存失败，请重试!");
    EXPECT_EQ(ExpiryReminderDays, 30);
    EXPECT_EQ(LogRows(), 0);
}

TEST_F(SettingsTest, TheOlderIniSwitchIsTakenOverOnceAndThenTheRowRules) {
    // A new database opens the alert window. The older ini value "假" then turns the switch off, is
    // written into the control row, and the ini key is emptied so it is taken over only once.
    ASSERT_TRUE(LoadStartupAlertSwitch(*db_));  // a new database opens the alert window
    WriteIni("是否加载设置", "加载值", "假");
    EXPECT_FALSE(LoadStartupAlertSwitch(*db_));
    EXPECT_EQ(ReadControlInfo(*db_).JSCK, "不加载窗口");
    EXPECT_EQ(ReadIni("是否加载设置", "加载值"), "");

    ASSERT_TRUE(SaveStartupAlertSwitch(*db_, true));
    EXPECT_TRUE(LoadStartupAlertSwitch(*db_));
    EXPECT_EQ(ReadControlInfo(*db_).JSCK, "加载窗口");
}

TEST_F(SettingsTest, HelpTipsAreOffUnlessTheKeySaysOpen) {
    // With no ini key, tips count as off; only the value "打开" turns them on.
    EXPECT_TRUE(HelpTipsOff());
    SaveHelpTipsOff(false);
    EXPECT_EQ(ReadIni("设置", "帮助提醒"), "打开");
    EXPECT_FALSE(HelpTipsOff());
    SaveHelpTipsOff(true);
    EXPECT_EQ(ReadIni("设置", "帮助提醒"), "关闭");
}

TEST_F(SettingsTest, UnitNamesAreRefusedToAllButTheAdministratorAndWhenEitherIsEmpty) {
    UnitName = ReportTitlePrefix = "检验科";
    const struct {
        const char* user;
        const char* name;
        const char* shortName;  // heads the printed reports
        const char* message;
        const char* field;
    } cases[] = {
        {"张三", "市一医院检验科", "一院", "只有系统管理员才能设置单位名称！", ""},
        {"管理员", "", "一院", "单位名称不能为空!", "编辑框_单位名称"},
        {"管理员", "  ", "一院", "单位名称不能为空!", "编辑框_单位名称"},
        {"管理员", "市一医院检验科", "", "单位简称不能为空!", "编辑框_单位简称"},
        {"管理员", "市一医院检验科", " ", "单位简称不能为空!", "编辑框_单位简称"},
    };
    // The administrator check comes before the empty checks. Blank or space-only names name the
    // edit box to focus, and the rights refusal names none.
    for (const auto& c : cases) {
        const SettingsOutcome out =
            SaveUnitNames(*db_, c.user, QString::fromUtf8(c.name), QString::fromUtf8(c.shortName));
        EXPECT_FALSE(out.ok);
        EXPECT_EQ(out.message, QString::fromUtf8(c.message));
        EXPECT_EQ(out.field, QString::fromUtf8(c.field));
        ExpectUnitNamesUnchanged(*db_);
    }
    EXPECT_EQ(LogRows(), 0);
}

TEST_F(SettingsTest, UnitNamesAreStoredEncipheredWithTheirLogRowAndTakeEffectAtOnce) {
    // Both names are trimmed before use. The globals change at once, and the other control values,
    // such as the reminder days, stay.
    const SettingsOutcome out = SaveUnitNames(*db_, "管理员", " 市第一人民医院检验科 ", " 市一医院 ");
    EXPECT_TRUE(out.ok);
    EXPECT_EQ(out.message, "单位名称设置成功!");
    EXPECT_EQ(UnitName, "市第一人民医院检验科");
    EXPECT_EQ(ReportTitlePrefix, "市一医院");
    const ControlInfoRecord stored = ReadControlInfo(*db_);
    EXPECT_EQ(stored.DWMC, "市第一人民医院检验科");
    EXPECT_EQ(stored.YJDM, "市一医院");
    EXPECT_EQ(stored.TXTS, "30");  // the other values stay
    // Read back through ReadControlInfo the names are plain, but the raw columns do not contain
    // the plain text.
    EXPECT_FALSE(db_->scalar("SELECT DWMC || YJDM FROM KZXX").toString().contains("医院"));
    Recordset log = db_->query("SELECT 用户名, 操作事项 FROM 用户操作信息 WHERE 操作类别 = '软件设置'");
    ASSERT_EQ(log.rowCount(), 1);
    EXPECT_EQ(log.text(1), "管理员");
    EXPECT_EQ(log.text(2), "设置单位名称为[市第一人民医院检验科]，单位简称为[市一医院]");
}

TEST_F(SettingsTest, UnitNamesWhoseLogRowFailsAreNotStored) {
    UnitName = ReportTitlePrefix = "检验科";
    ASSERT_TRUE(
        db_->execute("CREATE TRIGGER full BEFORE INSERT ON 用户操作信息 BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    const SettingsOutcome out = SaveUnitNames(*db_, "管理员", "市一医院检验科", "一院");
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(out.message, "单位名称保存失败，请重试!\n原因：disk full");
    EXPECT_EQ(out.flags, 16);
    ExpectUnitNamesUnchanged(*db_);
}
