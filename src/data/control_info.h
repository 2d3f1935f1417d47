#pragma once

#include <QString>

class Database;

// The laboratory's settings, the one row of KZXX with ID 1. Values are held here
// deciphered; the table stores each one enciphered under SettingsTextKey().
struct ControlInfoRecord {
    QString TXTS;  // near-expiry reminder days, a number as text
    QString DWMC;  // the unit's name
    QString DWJC;  // read and not used
    QString BFCK;  // read and not used
    QString JSCK;  // "加载窗口" or "不加载窗口"
    QString YJDM;  // the unit's short name, the report-title prefix
};

// What a new database holds.
ControlInfoRecord NewDatabaseControlInfo();

// Reads and deciphers the row. A missing row gives the defaults: 0 days, empty
// texts and "不加载窗口". A value that does not decipher reads as empty text.
// A query that fails gives the same defaults and, when `failure` is given, the
// message that says the settings could not be read.
ControlInfoRecord ReadControlInfo(Database& db, QString* failure = nullptr);

// One value of the row (a column of KZXX), deciphered alone; `fallback` when the row is
// missing. For the checks that need one value, since each deciphering costs a key set-up.
QString ReadControlValue(Database& db, const QString& column, const QString& fallback);

// Writes the whole row, enciphered (inserting it when it is missing).
bool WriteControlInfo(Database& db, const ControlInfoRecord& info);

// The whole part of the reminder-days text: "30" -> 30, "15.9" -> 15, "" -> 0.
int ReminderDaysFromText(const QString& text);
