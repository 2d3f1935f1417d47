/*
 * Each built-in value is read from ini section 系统参数, with a default kept in the code.
 */
#include "platform/built_in_settings.h"

#include "platform/ini_file.h"

namespace {

QString Setting(const QString& key, const QString& fallback) {
    const QString value = ReadIni(QStringLiteral("系统参数"), key);
    // An empty setting counts as absent and gives the fallback.
    return value.isEmpty() ? fallback : value;
}

}  // namespace

QString InitialAdminPassword() { return Setting(QStringLiteral("初始密码"), QStringLiteral("3917")); }

QString UpgradeAccessCode() { return Setting(QStringLiteral("升级口令"), QStringLiteral("508216934")); }

QString SettingsTextKey() { return Setting(QStringLiteral("设置密钥"), QStringLiteral("QKSJKZXX")); }
