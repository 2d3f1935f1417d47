#pragma once

#include <QString>

#include "platform/progress_report.h"

// What makes a file unfit to serve as this program's database, in the order the check
// finds it.
enum class DatabaseProblem {
    None,
    Missing,          // no file at that path
    Unreadable,       // a file that may not be read (no rights to it, or behind a folder that may not be
                      // entered), or that the system fails to read through (a disk error, no room for
                      // the log's index beside it): the reason, naming that folder
    Unopenable,       // a file that may be read, but not opened to read, as a file that reading needs
                      // beside it cannot be written: the log's index, past the size limit of the
                      // session (ulimit -f); the reason, naming that file
    NotADatabase,     // empty, or no SQLite database
    TablesMissing,    // an SQLite database without this program's tables
    ColumnsDiffer,    // this program's table names with other columns
    NoAdministrator,  // no user row of the administrator: nobody could log in
    OlderSchema,      // a database of an older release: the upgrade window completes it
    Damaged,          // fails the integrity check, or SQLite finds it damaged as it reads
};

// How much of the file's pages the check reads. The structure alone reads the schema
// and one user row; the quick check reads every page; the full check also compares
// every index with its table.
enum class IntegrityCheck { None, Quick, Full };

struct DatabaseCheck {
    DatabaseProblem problem = DatabaseProblem::None;
    QString detail;          // the tables or columns concerned, or the engine's words
    bool cancelled = false;  // the progress report asked to stop before the check ended

    bool ok() const { return problem == DatabaseProblem::None && !cancelled; }
};

// Whether `file` begins as an SQLite database does: Missing when there is no such file,
// Unreadable (with the reason) when it cannot be looked up or opened to read, NotADatabase
// (with the reason: an empty file) when it does not begin so. Reads the first bytes only.
DatabaseCheck CheckDatabaseHeader(const QString& file);

// Checks that `file` holds this program's tables with their columns and the
// administrator's user row, then, as asked, the integrity of its pages. The file is
// only read: nothing is written into it and nothing is left beside it (a log file beside
// it, which a program killed while writing leaves behind, is read through SQLite's usual
// read-only access, whose -shm file goes again unless another connection uses it).
DatabaseCheck CheckDatabaseFile(const QString& file, IntegrityCheck integrity = IntegrityCheck::None,
                                const ProgressReport& progress = {});

// The message of a database the program does not start on, naming the file and what
// is wrong; for an older release's database, the advice to use the upgrade window.
QString DatabaseProblemText(const QString& file, const DatabaseCheck& check);
