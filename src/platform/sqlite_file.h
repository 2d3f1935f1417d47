#pragma once

#include <QString>
#include <QStringList>

struct sqlite3;

// A connection of SQLite's own interface to one file, apart from the program's Qt
// connections: for the copies and checks of backups and restores, which run on worker
// threads (Qt connections belong to the thread that made them) and must be able to
// leave a file exactly as it was. A file whose path is longer than SQLite takes (512 bytes) is
// reached through its folder, so that any path the system takes will do. Closed when it goes out
// of scope.
class SqliteFile {
public:
    enum class Mode {
        ReadWrite,
        ReadOnly,   // reads; on a file in write-ahead-log mode SQLite still makes its -shm and -wal beside it
        Untouched,  // reads the file alone and writes nothing, neither into it nor beside it; a log
                    // beside the file is not read
    };

    SqliteFile(const QString& path, Mode mode);
    ~SqliteFile();
    SqliteFile(const SqliteFile&) = delete;
    SqliteFile& operator=(const SqliteFile&) = delete;

    sqlite3* handle() const { return db_; }
    const QString& error() const { return error_; }
    // SQLite's primary result code of the last failure (SQLITE_NOTADB ...), 0 before any.
    int errorCode() const { return code_; }
    // Its extended result code (SQLITE_IOERR_SHMSIZE ...), 0 before any.
    int extendedErrorCode() const { return extended_; }

    // The first column of every row of a query, with `params` bound in order; false when
    // the query fails (error() then says why).
    bool column(const char* sql, QStringList& out, const QStringList& params = {});
    // Runs statements that return no rows; false when one fails.
    bool execute(const char* sql);

    // Stops the statement running on the connection, from any thread; it then fails with
    // SQLITE_INTERRUPT.
    void interrupt();

private:
    // Keeps SQLite's result `rc` of a failed step, and its reason.
    void fail(int rc);

    sqlite3* db_ = nullptr;
    int folder_ = -1;  // the file's folder, open while SQLite reaches the file through it
    QString error_;
    int code_ = 0;
    int extended_ = 0;
};

// Removes the shared-memory file ("-shm") beside `database` when no connection uses it:
// a read of a database in write-ahead-log mode makes one, even a read-only one, and
// leaves it. Every connection holds a shared lock on the file's dead-man-switch byte
// while it uses it, so the file goes only when that byte can be locked exclusively. Meant
// for a file this process has no connection to (the lock is the process's). True when
// the file was removed.
bool RemoveUnusedSharedMemoryFile(const QString& database);

// Gives the database file and the log files beside it ("-wal", "-shm") the rights the
// program keeps on them, where the user owns them: others lose every right, and a log file
// gets back its owner's right to write. SQLite makes the log files with the rights of the
// database file, so a session on a database the user could not write (mode 0400) leaves
// them read-only, and once the database may be written again every connection would take
// them as they are and refuse every write. The database file keeps its owner's own rights (one
// the user made read-only stays so), and no file's contents are touched: a log holds bookings
// not yet in the database. Files of another account stay as they are.
void PrepareDatabaseFileRights(const QString& database);
