#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "platform/query_rows.h"

class Database;

// Users and their rights, as the user window and the password change manage them.
// Every check runs in order; the first failing one is returned with its message,
// and nothing is written before all pass.

struct UserRow {
    qint64 id = 0;
    QString name;
    QString rights;
};

struct UserOutcome {
    bool ok = false;
    QString message;            // shown to the user, success or refusal
    int flags = 64;             // message-box flags
    QString title;              // message-box title
    QString field;              // object name of the box at fault, when there is one
    bool missingInput = false;  // a required box was empty
};

constexpr qint64 kAdministratorId = 1;

// All users in the database's order.
RowsRead<UserRow> ListUsers(Database& db);
// The user, or nothing when there is none; the failure when it cannot be read.
ValueRead<std::optional<UserRow>> ReadUser(Database& db, qint64 id);

// Lengthens the user's stored rights to 33 characters with "1" and returns them.
QString PadUserRights(Database& db, qint64 id);

// Adds a user; the name is stored trimmed, the password as a salted hash.
UserOutcome AddUser(Database& db, const QString& name, const QString& password, const QString& rights);

// Changes the chosen user's name, rights and (when `password` is not empty) password.
// The administrator's row keeps its name and every right.
UserOutcome ModifyUser(Database& db, qint64 id, const QString& name, const QString& password, const QString& rights);

// The checks of a deletion that come before the confirmation question: a user still
// named by a movement (or whose movements cannot be counted), the administrator and the
// logged-in user are refused.
UserOutcome CheckUserDeletion(Database& db, qint64 id, const QString& name, qint64 currentUserId);

// Deletes the user and writes its log row, in one transaction.
UserOutcome DeleteUser(Database& db, qint64 id, const QString& name);

// The logged-in user's own password change: the old password is taken without the blanks
// typed around it, the new one as typed.
UserOutcome ChangeOwnPassword(Database& db, qint64 userId, const QString& oldPassword, const QString& newPassword,
                              const QString& confirmation);
