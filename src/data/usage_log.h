#pragma once

#include <QString>

class Database;

// The computer's host name, written into every usage-log row.
QString HostName();

// Writes one row of the usage log on the caller's connection (inside the caller's
// transaction when one is open). Returns whether the row was written; callers that
// write it as a follow-up of their own transaction fail the whole unit on false.
bool WriteUsageLog(Database& db, const QString& computer, const QString& user, const QString& time,
                   const QString& category, const QString& item);

// The usual call: this host, CurrentUserName and the current time.
bool WriteUsageLog(Database& db, const QString& category, const QString& item);
