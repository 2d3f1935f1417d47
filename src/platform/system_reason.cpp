#include "platform/system_reason.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/file_system.h"

namespace {

// The causes a file, folder or database step meets. The words of Qt's own Chinese
// catalogue where it has them (权限被拒绝, 此文件或目录不存在, 设备中已没有剩余空间, 打开的文件太多),
// so that a reason Qt words elsewhere reads the same.
const char* ChineseWords(int error) {
    switch (error) {
        case EPERM:
            return "不允许的操作";
        case ENOENT:
            return "此文件或目录不存在";
        case EINTR:
            return "操作被中断";
        case EIO:
            return "输入/输出错误";
        case ENXIO:
            return "设备或地址不存在";
        case EBADF:
            return "文件描述符无效";
        case EAGAIN:
            return "资源暂时不可用";
        case ENOMEM:
            return "内存不足";
        case EACCES:
            return "权限被拒绝";
        case EBUSY:
            return "设备或资源忙";
        case EEXIST:
            return "文件已存在";
        case EXDEV:
            return "不能在两个文件系统之间移动";
        case ENODEV:
            return "设备不存在";
        case ENOTDIR:
            return "不是文件夹";
        case EISDIR:
            return "是文件夹，不是文件";
        case EINVAL:
            return "参数无效";
        case ENFILE:
            return "系统中打开的文件太多";
        case EMFILE:
            return "打开的文件太多";
        case ETXTBSY:
            return "文件正在使用";
        case EFBIG:
            return "文件太大";
        case ENOSPC:
            return "设备中已没有剩余空间";
        case ESPIPE:
            return "不能在该文件中定位";
        case EROFS:
            return "只读文件系统";
        case EMLINK:
            return "链接太多";
        case ENAMETOOLONG:
            return "文件名太长";
        case ENOLCK:
            return "没有可用的锁";
        case ENOSYS:
            return "系统不支持该功能";
        case ENOTEMPTY:
            return "文件夹不是空的";
        case ELOOP:
            return "符号链接的层次太多";
        case EOVERFLOW:
            return "数值太大，超出了能表示的范围";
        case EOPNOTSUPP:
            return "不支持该操作";
        case ENOTCONN:
            return "网络连接已断开";
        case ETIMEDOUT:
            return "连接超时";
        case EHOSTDOWN:
            return "主机已关闭";
        case EHOSTUNREACH:
            return "无法连接到主机";
        case ESTALE:
            return "网络文件句柄已失效";
        case EDQUOT:
            return "超出磁盘配额";
        case ECANCELED:
            return "操作已取消";
        default:
            return nullptr;
    }
}

// Why SQLite could not open a file beside the database on `db`, which it keeps as "no such
// file": a log file (or the log's index) that it cannot make, it opens once more only to read
// it, and keeps the reason of that second open. The reason it could not be made is told by
// making a file there. A database that is itself missing stays so.
int MadeBesideError(sqlite3* db) {
    const char* file = sqlite3_db_filename(db, "main");
    if (!file || !*file || LookUpPath(QFile::decodeName(file)).kind != PathLookup::File) return ENOENT;
    const int error = NewFileError(QFileInfo(QFile::decodeName(file)).absolutePath());
    return error != 0 ? error : ENOENT;
}

// The system's error number for using `path` as `rights` (R_OK, W_OK) ask, by the rights the
// process acts with; 0 when it may, or when nothing is there. Judged by name only: a file
// this process opened and closed again would lose SQLite's locks on it.
int AccessError(const QString& path, int rights) {
    if (::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), rights, AT_EACCESS) == 0) return 0;
    return errno == ENOENT ? 0 : errno;
}

// The database file of `db`; empty for none.
QString DatabaseFileOf(sqlite3* db) {
    const char* name = db ? sqlite3_db_filename(db, "main") : nullptr;
    return name ? QFile::decodeName(name) : QString();
}

// A log file beside a database that cannot be written (`writing`) or read, named with the
// system's reason for `error`.
QString LogFileFailure(const QString& log, bool writing, int error) {
    return QStringLiteral("日志文件〖") + QDir::toNativeSeparators(log) +
           (writing ? QStringLiteral("〗不能写入：") : QStringLiteral("〗不能读取：")) + SystemReason(error);
}

// The first log file beside the database `file` ("-wal", "-shm") that may not be used as
// `rights` ask (another account's, say), named with the system's reason; empty for none.
QString LogFileReason(const QString& file, int rights) {
    for (const QString& log : {file + QStringLiteral("-wal"), file + QStringLiteral("-shm")}) {
        if (const int error = AccessError(log, rights); error != 0) return LogFileFailure(log, rights & W_OK, error);
    }
    return {};
}

// Why SQLite could not write a file of `db` (extended result `code`), where the size limit of the
// session (ulimit -f) is the cause: "文件太大", naming the log file that reached it, or alone for
// the database file itself. SQLite keeps the system's error number of a failed write only by
// chance (`error`, 0 where it lost it), but a write past the limit leaves its file at the limit,
// or found it beyond: the log and the journal are looked at before the database, which on a disk
// with a limit below its size is always beyond it. Empty where no file of the database has
// reached a limit, or the failure is another cause's.
QString SizeLimitReason(sqlite3* db, int code, int error) {
    if (error != 0 && error != EFBIG) return {};
    const QString file = DatabaseFileOf(db);
    rlimit limit{};
    if (file.isEmpty() || ::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return {};
    // The log's index is made a few bytes long, then grows a page at a time, and fails before it
    // reaches the limit: only its error number tells.
    if (code == SQLITE_IOERR_SHMOPEN || code == SQLITE_IOERR_SHMSIZE)
        return error == EFBIG ? LogFileFailure(file + QStringLiteral("-shm"), true, EFBIG) : QString();
    if (code != SQLITE_IOERR_WRITE && code != SQLITE_IOERR_TRUNCATE) return {};
    const auto reached = [&limit](const QString& path) {
        const QFileInfo info(path);
        return info.exists() && quint64(info.size()) >= quint64(limit.rlim_cur);
    };
    for (const QString& log : {file + QStringLiteral("-wal"), file + QStringLiteral("-journal")})
        if (reached(log)) return LogFileFailure(log, true, EFBIG);
    return reached(file) ? SystemReason(EFBIG) : QString();
}

// Why SQLite could not open a file of `db` for the system's `error`: a log file beside a
// database that may be read is named; otherwise the error's reason.
QString CannotOpenReason(sqlite3* db, int error) {
    if (error == ENOENT) return SystemReason(MadeBesideError(db));
    const QString file = DatabaseFileOf(db);
    if (!file.isEmpty() && AccessError(file, R_OK) == 0) {
        if (const QString log = LogFileReason(file, R_OK); !log.isEmpty()) return log;
    }
    return SystemReason(error);
}

// Why SQLite refused a write on `db` (SQLITE_READONLY, extended `code`), where the files say
// so: the database's folder, where a log file that is missing cannot be made; the database
// file itself; a log file beside it. Empty where none of them is the cause (a connection
// opened to read only).
QString ReadOnlyReason(sqlite3* db, int code) {
    const QString file = DatabaseFileOf(db);
    if (file.isEmpty()) return {};
    if (code == SQLITE_READONLY_DIRECTORY) {
        const QString folder = QFileInfo(file).absolutePath();
        if (const int error = NewFileError(folder); error != 0)
            return QStringLiteral("文件夹〖") + QDir::toNativeSeparators(folder) + QStringLiteral("〗不能写入：") +
                   SystemReason(error);
    }
    if (sqlite3_db_readonly(db, "main") == 1) {
        if (const int error = AccessError(file, W_OK); error != 0) return SystemReason(error);
    }
    return LogFileReason(file, W_OK);
}

}  // namespace

QString SystemReason(int error) {
    if (const char* words = ChineseWords(error)) return QString::fromUtf8(words);
    // A cause no file step is known to meet: its number, and the system's own words.
    return QStringLiteral("系统错误 %1：%2").arg(error).arg(qt_error_string(error));
}

QString PathTooLongReason(qsizetype bytes) {
    if (bytes < PATH_MAX) return SystemReason(ENAMETOOLONG);
    return QStringLiteral("路径太长：共 %1 字节，系统只接受 %2 字节以内的路径").arg(bytes).arg(PATH_MAX - 1);
}

QString SqliteFailureReason(sqlite3* db, int code, const QString& sqliteWords) {
    switch (code & 0xFF) {
        case SQLITE_FULL:  // SQLite keeps no error number for a full disk
            return SystemReason(ENOSPC);
        case SQLITE_IOERR: {
            const int error = db ? sqlite3_system_errno(db) : 0;
            const int extended = code != SQLITE_IOERR || !db ? code : sqlite3_extended_errcode(db);
            if (const QString limited = SizeLimitReason(db, extended, error); !limited.isEmpty()) return limited;
            if (error != 0) return SystemReason(error);
            break;
        }
        case SQLITE_CANTOPEN:
            if (const int error = db ? sqlite3_system_errno(db) : 0; error != 0) return CannotOpenReason(db, error);
            break;
        case SQLITE_READONLY: {
            // Only the extended code tells a folder in which the log cannot be made.
            const int extended = code != SQLITE_READONLY || !db ? code : sqlite3_extended_errcode(db);
            if (const QString reason = ReadOnlyReason(db, extended); !reason.isEmpty()) return reason;
            break;
        }
        default:
            break;
    }
    if (!sqliteWords.isEmpty()) return sqliteWords;
    if (db && (sqlite3_errcode(db) & 0xFF) == (code & 0xFF)) return QString::fromUtf8(sqlite3_errmsg(db));
    return QString::fromUtf8(sqlite3_errstr(code));
}
