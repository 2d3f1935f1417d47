/*
 * Validates settings and stores them as enciphered text in row 1 of the KZXX control table, and
 * keeps the help switch in the INI file. Each save writes its value and its usage-log row inside
 * one transaction. Only after the commit does it update the in-memory globals. It reports back
 * through SettingsOutcome: a message, its flags and title, and the field at fault.
 */
#include "admin/settings.h"

#include "admin/usage_log.h"
#include "app/globals.h"
#include "data/control_info.h"
#include "data/date_text.h"
#include "data/number_text.h"
#include "data/usage_log.h"
#include "platform/built_in_settings.h"
#include "platform/cipher.h"
#include "platform/database.h"
#include "platform/ini_file.h"

namespace {

// The JSCK column holds one of these two texts; LoadStartupAlertSwitch treats anything other than
// kLoad as off.
const QString kLoad = QStringLiteral("加载窗口");
const QString kNoLoad = QStringLiteral("不加载窗口");

// Counts as stored only when exactly one row changed, so a missing row 1 is a failure. The column
// name goes into the SQL text itself; the callers here pass only fixed names.
bool UpdateControlValue(Database& db, const QString& column, const QString& value) {
    return db.execute("UPDATE KZXX SET " + column + " = ? WHERE ID = 1", {EncipherText(value, SettingsTextKey())}) &&
           db.rowsAffected() == 1;
}

}  // namespace

SettingsOutcome SaveReminderDays(Database& db, const QString& typed) {
    // The number is stored as typed ("7.5", "08.0") and its whole days are in force, as the
    // login reads them. Less than one whole day would hide every near-expiry batch.
    const QString text = typed.trimmed();
    double value = 0;  // a text that is no number counts as 0
    // Text too large to read gets its own message. Any other unparsed text keeps 0, so "abc" falls
    // to the empty-or-negative check below.
    if (!ParseNumber(text, &value) && IsTooLargeNumber(text))
        return {false, QStringLiteral("提醒天数太大，超出了能读取的范围!"), 64, kTipTitleAscii};
    if (value <= 1e-7) return {false, QStringLiteral("提醒天数不能设置为空或者负数!"), 64, kTipTitleAscii};
    // A value such as "0.5" passes the check above but has no whole day, so it is refused here.
    const int days = ReminderDaysFromText(text);
    if (days < 1) return {false, QStringLiteral("提醒天数不能少于1天!"), 64, kTipTitleAscii};
    bool stored = false;
    {
        Transaction tx(db);
        // The chain stops at the first failing step, so commit is reached only when the update and
        // the log row both succeeded.
        stored = tx.ok() && UpdateControlValue(db, QStringLiteral("TXTS"), text) &&
                 WriteUsageLog(db, QStringLiteral("软件设置"), "设置失效报警天数为[" + text + "]天") && tx.commit();
    }
    if (!stored) return {false, WithDatabaseReason(QStringLiteral("提醒天数保存失败，请重试!"), db), 16, kTipTitleAscii};
    ExpiryReminderDays = days;
    return {true, {}, 64, {}};
}

SettingsOutcome SaveUnitNames(Database& db, const QString& user, const QString& name, const QString& shortName) {
    // The administrator check comes before any validation of the names.
    if (!IsAdministrator(user)) return {false, QStringLiteral("只有系统管理员才能设置单位名称！"), 64, kTipTitle};
    const QString unit = name.trimmed();
    const QString prefix = shortName.trimmed();
    if (unit.isEmpty())
        return {false, QStringLiteral("单位名称不能为空!"), 64, kTipTitleAscii, QStringLiteral("编辑框_单位名称")};
    // The short name heads every printed and exported report.
    if (prefix.isEmpty())
        return {false, QStringLiteral("单位简称不能为空!"), 64, kTipTitleAscii, QStringLiteral("编辑框_单位简称")};
    bool stored = false;
    {
        Transaction tx(db);
        stored = tx.ok() && UpdateControlValue(db, QStringLiteral("DWMC"), unit) &&
                 UpdateControlValue(db, QStringLiteral("YJDM"), prefix) &&
                 WriteUsageLog(db, HostName(), user, FormatDateTimeText(), QStringLiteral("软件设置"),
                               "设置单位名称为[" + unit + "]，单位简称为[" + prefix + "]") &&
                 tx.commit();
    }
    if (!stored) return {false, WithDatabaseReason(QStringLiteral("单位名称保存失败，请重试!"), db), 16, kTipTitleAscii};
    UnitName = unit;
    ReportTitlePrefix = prefix;
    return {true, QStringLiteral("单位名称设置成功!"), 64, kTipTitleAscii};
}

bool LoadStartupAlertSwitch(Database& db) {
    const QString section = QStringLiteral("是否加载设置");
    const QString key = QStringLiteral("加载值");
    const QString legacy = ReadIni(section, key);
    if (legacy == QStringLiteral("真") || legacy == QStringLiteral("假")) {
        // The INI key is blanked only after the control row was written, so a failed write is
        // tried again at the next load.
        if (SaveStartupAlertSwitch(db, legacy == QStringLiteral("真"))) WriteIni(section, key, QString());
    }
    return ReadControlValue(db, QStringLiteral("JSCK"), kNoLoad) == kLoad;
}

bool SaveStartupAlertSwitch(Database& db, bool open) {
    return UpdateControlValue(db, QStringLiteral("JSCK"), open ? kLoad : kNoLoad);
}

// Any value other than "打开", including a missing key, counts as off.
bool HelpTipsOff() { return ReadIni(QStringLiteral("设置"), QStringLiteral("帮助提醒")) != QStringLiteral("打开"); }

void SaveHelpTipsOff(bool off) {
    WriteIni(QStringLiteral("设置"), QStringLiteral("帮助提醒"), off ? QStringLiteral("关闭") : QStringLiteral("打开"));
}
