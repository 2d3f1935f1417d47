#pragma once

#include <QString>

// Built-in passwords, key texts and access codes. Each is a setting of qkpz.ini,
// section "系统参数", whose default is the value the program ships with.
QString InitialAdminPassword();  // key 初始密码, default "3917"
QString UpgradeAccessCode();     // key 升级口令, default "508216934"
QString SettingsTextKey();       // key 设置密钥: the key text of the control row's values
