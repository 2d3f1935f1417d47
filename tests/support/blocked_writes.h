#pragma once

#include <QString>
#include <optional>
#include <ostream>

#include "support/disk_space.h"
#include "support/file_mode.h"
#include "support/temp_program.h"

// What keeps the program's writes from its database for a scope, and the reason the program
// is to name for it: the size limit of the session on files (ulimit -f), reached by the log
// beside the database, or a database file its user may only read (mode 0400), which binds here
// as it binds an ordinary account. A connection opened in the scope is opened as the program
// opens one at start on such a file.
enum class WriteObstacle { SizeLimit, ReadOnlyFile };

inline void PrintTo(WriteObstacle obstacle, std::ostream* os) {
    *os << (obstacle == WriteObstacle::SizeLimit ? "size limit" : "read-only file");
}

// What the user is told of a save: whether it went through, and the message with its icon.
struct Told {
    bool ok = false;
    QString message;
    int flags = 0;
};

template <class Outcome>
Told TellOf(const Outcome& outcome) {
    return {outcome.ok, outcome.message, outcome.flags};
}

class BlockedWrites {
public:
    BlockedWrites(const TempProgram& program, WriteObstacle obstacle) {
        if (obstacle == WriteObstacle::ReadOnlyFile) {
            readOnly_.emplace(program.databasePath(), 0400);
            plain_.emplace();
            ready_ = plain_->binds();
            reason_ = QStringLiteral("权限被拒绝");
        } else {
            limit_.emplace(1);  // the log may grow no further
            ready_ = true;
            reason_ = "日志文件〖" + program.databasePath() + "-wal〗不能写入：文件太大";
        }
    }

    // False where the permission bits cannot be made to bind (PermissionsBind::kCannot).
    bool ready() const { return ready_; }
    const QString& reason() const { return reason_; }

private:
    std::optional<ScopedMode> readOnly_;
    std::optional<PermissionsBind> plain_;
    std::optional<FileSizeLimit> limit_;
    bool ready_ = false;
    QString reason_;
};
