#pragma once

#include <QString>

class Database;

// The laboratory's settings that the settings window changes, and the workstation's
// help switch. Control-row values are stored enciphered (see control_info.h).

struct SettingsOutcome {
    bool ok = false;
    QString message;  // empty when nothing is to be shown
    int flags = 64;
    QString title;
    QString field;  // objectName of the control at fault
};

// Stores the near-expiry reminder days: a number as typed (7.5 stays 7.5) of at least one
// whole day, written with its usage-log row in one unit; only then ExpiryReminderDays
// takes its whole days (7).
SettingsOutcome SaveReminderDays(Database& db, const QString& typed);

// Stores the laboratory's name and its short name, which heads the printed and exported
// reports. Only the administrator may, and neither name may be empty; both values are
// stored with their usage-log row in one unit, and only then UnitName and
// ReportTitlePrefix take the new values.
SettingsOutcome SaveUnitNames(Database& db, const QString& user, const QString& name, const QString& shortName);

// Whether the alert window opens at start-up, as the control row holds it. The older
// INI form of the switch (是否加载设置/加载值 "真" or "假") is taken into the control row
// once and then removed, so the two never disagree.
bool LoadStartupAlertSwitch(Database& db);

// Stores the start-up alert switch; false when the row was not written.
bool SaveStartupAlertSwitch(Database& db, bool open);

// The help balloons: the window's box is "off", so a checked box writes "关闭".
bool HelpTipsOff();
void SaveHelpTipsOff(bool off);
