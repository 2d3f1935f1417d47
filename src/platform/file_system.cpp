#include "platform/file_system.h"

#include "platform/program_folder.h"
#include "platform/system_reason.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QStringList>
#include <QTextBoundaryFinder>

namespace {

// Kernel file systems that reach another computer.
const QStringList kNetworkTypes = {"nfs", "nfs4", "cifs", "smb3", "smbfs", "ncpfs", "afs", "ceph", "9p"};
// FUSE programs that mount another computer's files (the type reads "fuse.<program>").
const QStringList kNetworkFuseTypes = {"sshfs",    "rclone",    "s3fs",      "curlftpfs", "davfs",
                                       "smbnetfs", "glusterfs", "ceph-fuse", "gcsfuse",   "juicefs"};

bool Fail(QString* error, const QString& text) {
    if (error) *error = text;
    return false;
}

// The nearest folder above `path` that exists (the path itself when it does).
QString NearestExisting(const QString& path) {
    QString probe = QFileInfo(path).absoluteFilePath();
    while (!QFileInfo::exists(probe)) {
        const QString parent = QFileInfo(probe).absolutePath();
        if (parent == probe) return {};
        probe = parent;
    }
    return probe;
}

// The mask the process had when this was first asked (a process reads its mask only by
// setting it, so this is asked once, at start).
mode_t StartingMask() {
    static const mode_t mask = [] {
        const mode_t current = ::umask(0);
        ::umask(current);
        return current;
    }();
    return mask;
}

// The Unicode characters that change the direction in which the text around them is shown.
bool IsBidiControl(char32_t c) {
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// One UTF-16 unit outside a surrogate pair.
bool IsUnsafeInName(char16_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || IsBidiControl(c) || QStringView(u"/\\:*?\"<>|").contains(QChar(c));
}

QString Clean(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out += c;
            out += text[++i];
        } else if (c.isSurrogate() || IsUnsafeInName(c.unicode())) {
            out += QLatin1Char('_');
        } else {
            out += c;
        }
    }
    return out;
}

qsizetype Utf8Size(QStringView text) { return text.toUtf8().size(); }

// The longest start of `text` whose UTF-8 takes at most `bytes`, ending between two
// characters as a reader sees them (a letter with its marks stays whole).
QString CutToBytes(const QString& text, qsizetype bytes) {
    if (Utf8Size(text) <= bytes) return text;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype fit = 0;
    qsizetype used = 0;
    for (qsizetype next = finder.toNextBoundary(); next > 0; next = finder.toNextBoundary()) {
        used += Utf8Size(QStringView(text).mid(fit, next - fit));
        if (used > bytes) break;
        fit = next;
    }
    return text.left(fit);
}

bool IsDotOrBlank(QChar c) { return c == QLatin1Char('.') || c.isSpace(); }

// Opens `path` to write with `flags` added, owner-only: made so when it is missing, and
// the rights of others taken away when it exists. The descriptor, or -1 with the reason.
int OpenOwnerOnly(const QString& path, int flags, QString* error) {
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_CLOEXEC | flags, S_IRUSR | S_IWUSR);
    if (fd < 0) {
        Fail(error, PathFailureReason(path, errno));
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) == 0 && (st.st_mode & (S_IRWXG | S_IRWXO)) == 0) return fd;
    if (st.st_mode != 0 && ::fchmod(fd, S_IRUSR | S_IWUSR) == 0) return fd;
    Fail(error, QStringLiteral("不能把〖%1〗设为只有本用户可以读写：%2")
                    .arg(QDir::toNativeSeparators(path), SystemReason(errno)));
    ::close(fd);
    return -1;
}

}  // namespace

bool IsNetworkFileSystemType(const QString& type) {
    const QString name = type.trimmed().toLower();
    if (name.startsWith(QLatin1String("fuse."))) return kNetworkFuseTypes.contains(name.mid(5));
    return kNetworkTypes.contains(name);
}

bool IsOnNetworkFileSystem(const QString& path) {
    // The file itself may not exist yet: its folder decides.
    const QString existing = NearestExisting(path);
    if (existing.isEmpty()) return false;
    const QStorageInfo storage(existing);
    return storage.isValid() && IsNetworkFileSystemType(QString::fromUtf8(storage.fileSystemType()));
}

int IsRunningOnClient() { return IsOnNetworkFileSystem(DatabaseFilePath()) ? 1 : 0; }

void RestrictNewFilesToOwner() {
    StartingMask();
    ::umask(S_IRWXG | S_IRWXO);
}

unsigned StartingFileMask() { return StartingMask(); }

QString PathThroughFileReason(const QString& path) {
    const QString above = NearestExisting(QFileInfo(path).absolutePath());
    if (above.isEmpty() || QFileInfo(above).isDir()) return {};
    return QStringLiteral("路径中的〖") + QDir::toNativeSeparators(above) + QStringLiteral("〗是文件，不是文件夹");
}

QString NoEntryAboveReason(const QString& path) {
    const auto refused = [](const QString& probe) {
        struct stat st {};
        return ::stat(QFile::encodeName(probe).constData(), &st) != 0 && errno == EACCES;
    };
    QString probe = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (!refused(probe)) return {};
    // The look-up is refused below the deepest folder that can itself be looked up.
    do {
        const QString parent = QFileInfo(probe).absolutePath();
        if (parent == probe) return {};
        probe = parent;
    } while (refused(probe));
    return QStringLiteral("没有进入文件夹〖") + QDir::toNativeSeparators(probe) + QStringLiteral("〗的权限");
}

QString PathFailureReason(const QString& path, int error) {
    if (error == EACCES)
        if (const QString locked = NoEntryAboveReason(path); !locked.isEmpty()) return locked;
    return SystemReason(error);
}

PathLookup LookUpPath(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) == 0) {
        if (S_ISREG(st.st_mode)) return {PathLookup::File, {}};
        return {S_ISDIR(st.st_mode) ? PathLookup::Folder : PathLookup::Other, {}};
    }
    const int error = errno;
    // Nothing there, or a part above that is no folder: nothing can be there.
    if (error == ENOENT || error == ENOTDIR) return {PathLookup::Missing, {}};
    return {PathLookup::Unknown, PathFailureReason(path, error)};
}

bool MakeOwnerOnlyFolder(const QString& folder, QString* error) {
    const QString target = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    if (const QString reason = PathThroughFileReason(target); !reason.isEmpty()) return Fail(error, reason);
    QStringList missing;
    for (QString probe = target;;) {
        const PathLookup found = LookUpPath(probe);
        // A folder that cannot be looked up may well be there: it is not made again.
        if (found.kind == PathLookup::Unknown) return Fail(error, found.reason);
        if (found.kind != PathLookup::Missing) break;
        missing.prepend(probe);
        const QString parent = QFileInfo(probe).absolutePath();
        if (parent == probe) break;
        probe = parent;
    }
    for (const QString& path : missing) {
        if (::mkdir(QFile::encodeName(path).constData(), S_IRWXU) == 0) continue;
        const int reason = errno;
        if (!QFileInfo(path).isDir())  // unless another process made it meanwhile
            return Fail(error, QStringLiteral("不能建立文件夹〖%1〗：%2")
                                   .arg(QDir::toNativeSeparators(path), PathFailureReason(path, reason)));
    }
    return QFileInfo(target).isDir()
               ? true
               : Fail(error, QStringLiteral("〖%1〗不是文件夹").arg(QDir::toNativeSeparators(target)));
}

bool PrepareOwnerOnlyFile(const QString& path, QString* error) {
    // Appending leaves an existing file whole.
    const int fd = OpenOwnerOnly(path, O_APPEND, error);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

SystemFile::~SystemFile() {
    if (fd_ >= 0) ::close(fd_);
}

bool SystemFile::fail(int error) {
    reason_ = PathFailureReason(path_, error);
    return false;
}

bool SystemFile::openToRead(const QString& path) {
    path_ = path;
    fd_ = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) return fail(errno);
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return fail(errno);
    return !S_ISDIR(st.st_mode) || fail(EISDIR);
}

bool SystemFile::openToWrite(const QString& path) {
    path_ = path;
    fd_ = OpenOwnerOnly(path, O_TRUNC, &reason_);
    return fd_ >= 0;
}

qint64 SystemFile::read(char* data, qint64 size) {
    ssize_t got;
    do got = ::read(fd_, data, static_cast<size_t>(size));
    while (got < 0 && errno == EINTR);
    if (got < 0) fail(errno);
    return got;
}

bool SystemFile::write(QByteArrayView bytes) {
    const char* data = bytes.data();
    for (qsizetype left = bytes.size(); left > 0;) {
        const ssize_t written = ::write(fd_, data, static_cast<size_t>(left));
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) return fail(errno);
        if (written == 0) return fail(EIO);  // no progress and no reason: the device took nothing
        data += written;
        left -= written;
    }
    return true;
}

bool SystemFile::close() {
    if (fd_ < 0) return true;
    // The descriptor is released even when closing reports a failure.
    return ::close(std::exchange(fd_, -1)) == 0 || errno == EINTR || fail(errno);
}

bool ReadWholeFile(const QString& path, QByteArray& bytes, QString* error) {
    SystemFile file;
    if (!file.openToRead(path)) return Fail(error, file.reason());
    bytes.clear();
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    for (qint64 got; (got = file.read(chunk.data(), chunk.size())) != 0;) {
        if (got < 0) return Fail(error, file.reason());
        bytes.append(chunk.constData(), got);
    }
    return true;
}

bool WriteWholeFile(const QString& path, QByteArrayView bytes, QString* error) {
    SystemFile file;
    if (!file.openToWrite(path)) return Fail(error, file.reason());
    if (file.write(bytes) && file.close()) return true;
    QFile::remove(path);
    return Fail(error, file.reason());
}

bool MoveFile(const QString& from, const QString& to, QString* error) {
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0) return true;
    return Fail(error, PathFailureReason(to, errno));
}

QString FileNameFromData(const QString& head, const QString& data, const QString& tail, int maxBytes) {
    const QString cleanHead = Clean(head);
    QString cleanData = Clean(data);
    const QString cleanTail = Clean(tail);
    const qsizetype dot = cleanTail.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot < 0 ? QString() : cleanTail.mid(dot);
    const QString tailStem = cleanTail.left(cleanTail.size() - extension.size());

    const qsizetype room = maxBytes - Utf8Size(extension);
    const qsizetype fixed = Utf8Size(cleanHead) + Utf8Size(tailStem);
    cleanData = CutToBytes(cleanData, std::max<qsizetype>(room - fixed, 0));
    QString stem = CutToBytes(cleanHead + cleanData + tailStem, std::max<qsizetype>(room, 0));

    // A leading dot hides the file; FAT and NTFS disks drop trailing dots and blanks of a name.
    qsizetype start = 0;
    while (start < stem.size() && IsDotOrBlank(stem[start])) ++start;
    stem.remove(0, start);
    if (extension.isEmpty())
        while (!stem.isEmpty() && IsDotOrBlank(stem.back())) stem.chop(1);
    if (stem.isEmpty()) stem = QStringLiteral("_");
    return CutToBytes(stem + extension, maxBytes);
}
