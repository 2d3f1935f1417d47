#pragma once

#include <QString>

struct sqlite3;

// The one source of the words a message gives for a failure of the system. They are the
// users' language whatever language the desktop runs in, and whichever layer met the
// failure (the program's own file calls, a library, SQLite), so that one cause
// reads alike at every step: a refused rename says what a refused copy says.

// The reason for the system's error number `error` (an errno value).
QString SystemReason(int error);

// The reason the system refused a path of `bytes` bytes as too long (ENAMETOOLONG): where the
// whole path is longer than the system takes, its length and the system's limit; otherwise one of
// its names is too long (SystemReason).
QString PathTooLongReason(qsizetype bytes);

// The reason for SQLite's result `code` on the connection `db` (which may be null): the
// system's reason where the system caused it (a file that could not be opened, read or
// written, or made beside the database; a disk that is full; a write past the size limit of
// the session, naming the log file that reached it; a write refused because the database
// file, a log file beside it or its folder may not be written, naming the log file or the
// folder), otherwise SQLite's own words
// (a damaged file, a busy one): `sqliteWords` where the caller has them, else those `db` or
// the code gives.
QString SqliteFailureReason(sqlite3* db, int code, const QString& sqliteWords = {});
