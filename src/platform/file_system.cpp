#include "platform/file_system.h"

#include "platform/program_folder.h"
#include "platform/system_reason.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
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
// the rights of others taken away when it exists. O_TRUNC empties the file only once it is
// the owner's alone: a file the user may not make so is left as it was. The descriptor, or
// -1 with the reason.
int OpenOwnerOnly(const QString& path, int flags, QString* error) {
    const bool empty = flags & O_TRUNC;
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_CLOEXEC | (flags & ~O_TRUNC),
                          S_IRUSR | S_IWUSR);
    if (fd < 0) {
        Fail(error, PathFailureReason(path, errno));
        return -1;
    }
    struct stat st {};
    const bool ownerOnly =
        ::fstat(fd, &st) == 0 && ((st.st_mode & (S_IRWXG | S_IRWXO)) == 0 || ::fchmod(fd, S_IRUSR | S_IWUSR) == 0);
    if (!ownerOnly) {
        Fail(error, QStringLiteral("不能把〖%1〗设为只有本用户可以读写：%2")
                        .arg(QDir::toNativeSeparators(path), SystemReason(errno)));
    } else if (empty && ::ftruncate(fd, 0) != 0) {
        Fail(error, PathFailureReason(path, errno));
    } else {
        return fd;
    }
    ::close(fd);
    return -1;
}

// Errors of a sync that say the file system keeps no such order (some network and FUSE
// file systems for folders): there is nothing more to do.
bool NothingToSync(int error) { return error == EINVAL || error == EOPNOTSUPP || error == EROFS; }

// Shows `step` on `path` to a watching test as it is taken: the error number the test makes
// it fail with, 0 to take it.
int Watched(DiskStep step, const QString& path) {
    const DiskStepWatch& watch = DiskStepWatcher();
    return watch ? watch(step, path) : 0;
}

// Brings what is at `path` to the disk: a file's data (DiskStep::SyncFile), or a folder's
// names (DiskStep::SyncFolder), so that a file moved there is found there after a power cut.
// A folder the user may write in but not read cannot be synced by him, and is taken as it is.
// False, with the reason, when it cannot.
bool Sync(DiskStep step, const QString& path, QString* error) {
    if (const int failed = Watched(step, path)) return Fail(error, SystemReason(failed));
    const bool folder = step == DiskStep::SyncFolder;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | (folder ? O_DIRECTORY : 0));
    if (fd < 0) return (folder && errno == EACCES) || Fail(error, PathFailureReason(path, errno));
    int result;
    do result = ::fsync(fd);
    while (result != 0 && errno == EINTR);
    const int cause = errno;
    ::close(fd);
    return result == 0 || NothingToSync(cause) || Fail(error, SystemReason(cause));
}

// Where a file written at `path` belongs: where a symbolic link there points, so that the
// link stays; `path` itself otherwise.
QString WrittenPath(const QString& path) {
    const QFileInfo info(path);
    if (!info.isSymLink()) return path;
    const QString target = info.canonicalFilePath();
    return target.isEmpty() ? info.symLinkTarget() : target;
}

const QRegularExpression& StagedNameForm() {
    static const QRegularExpression form(QRegularExpression::anchoredPattern(
        "(.+)\\." + QRegularExpression::escape(kTemporaryMark) + kStagedTagForm + "\\.part"));
    return form;
}

QString RandomTag() {
    static constexpr char kCharacters[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    QString tag;
    for (int i = 0; i < 6; ++i)
        tag += QLatin1Char(kCharacters[QRandomGenerator::global()->bounded(int(sizeof kCharacters) - 1)]);
    return tag;
}

constexpr qsizetype kGatheredWrites = 1 << 20;

// The longest extension (its dot included) that a temporary name cut short keeps.
constexpr qsizetype kKeptExtensionBytes = 16;

// Takes the lock that marks a temporary copy as being written: a write lock on its first byte,
// held by the open file (not the process), so that closing another descriptor of the same file
// keeps it, and away from the bytes SQLite locks in a database it writes. Whether it was taken;
// errno says why not.
bool LockAsWritten(int fd) {
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 1;
    return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

// Whether what `st` describes is made as the program makes its temporary copies and their
// folders: by this account, for it alone, with exactly the rights `mode`, of the kind asked for,
// and, for a file, under one name. What a user, another account or another program made there is
// no leftover of the program's, whatever its name; nor is a second name of a file (a hard link),
// which the program never gives one.
bool MadeAsOwnTemporary(const struct stat& st, mode_t kind, mode_t mode) {
    return (st.st_mode & S_IFMT) == kind && st.st_uid == ::geteuid() && (st.st_mode & 07777) == mode &&
           (kind != S_IFREG || st.st_nlink == 1);
}

// Whether `path` names the file open on `fd`, and not one made there after it was removed.
bool StillThere(int fd, const QByteArray& path) {
    struct stat opened {};
    struct stat there {};
    return ::fstat(fd, &opened) == 0 && ::lstat(path.constData(), &there) == 0 && opened.st_dev == there.st_dev &&
           opened.st_ino == there.st_ino;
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

void SurviveFileSizeLimit() {
    // Caught rather than ignored: the write fails alike, and a handler, unlike an ignored
    // signal, does not pass into the programs the process starts.
    struct sigaction action {};
    action.sa_handler = [](int) {};
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGXFSZ, &action, nullptr);
}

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
    if (error == ENAMETOOLONG) return PathTooLongReason(QFile::encodeName(QFileInfo(path).absoluteFilePath()).size());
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

int NewFileError(const QString& folder, qint64 bytes) {
    QByteArray name =
        QFile::encodeName(QDir(folder).filePath(QLatin1Char('.') + kTemporaryMark + QStringLiteral("probe-XXXXXX")));
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) return errno;
    static const char kZeros[64 * 1024] = {};
    int error = 0;
    for (qint64 done = 0; done < bytes && error == 0;) {
        const ssize_t n = ::write(fd, kZeros, size_t(std::min<qint64>(bytes - done, sizeof kZeros)));
        if (n > 0)
            done += n;
        else if (n == 0 || errno != EINTR)
            error = n == 0 ? EIO : errno;
    }
    if (::close(fd) != 0 && error == 0 && errno != EINTR) error = errno;
    ::unlink(name.constData());
    return error;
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
    error_ = error;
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

bool SystemFile::openNew(const QString& path) {
    path_ = path;
    fd_ = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd_ < 0) return fail(errno);
    // A mask that takes the owner's own rights away would keep a library from writing it by name.
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || ((st.st_mode & 0777) != (S_IRUSR | S_IWUSR) && ::fchmod(fd_, S_IRUSR | S_IWUSR) != 0))
        return fail(errno);
    return true;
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

StagedFile::StagedFile(const QString& path) : final_(WrittenPath(path)) {}

StagedFile::~StagedFile() { discard(); }

bool StagedFile::fail(const QString& reason) {
    if (!failed_) reason_ = reason;
    failed_ = true;
    discard();
    return false;
}

bool StagedFile::open() {
    const QFileInfo info(final_);
    const QDir folder = info.absoluteDir();
    // A name another writer took meanwhile is passed by; any other refusal is the answer.
    for (int tries = 0; tries < 100; ++tries) {
        const QString tag = RandomTag();
        const QString candidate = folder.filePath(StagedFileName(info.fileName(), tag));
        if (!file_.openNew(candidate)) {
            if (file_.error() != EEXIST) break;
            continue;
        }
        // Another run of the program that swept the copy away before it was locked, or holds it
        // for that, makes it another name's turn. Where no lock can be taken (a file system
        // that keeps none) the copy goes unlocked, and no run of the program sweeps it there.
        const int fd = file_.descriptor();
        if ((!LockAsWritten(fd) && (errno == EAGAIN || errno == EACCES)) ||
            !StillThere(fd, QFile::encodeName(candidate))) {
            file_.close();
            continue;
        }
        lock_ = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
        temporary_ = candidate;
        tag_ = tag;
        ended_.hold(temporary_, RemovedWhenEnded::Kind::File);
        return true;
    }
    return fail(file_.reason());
}

void StagedFile::unlock() {
    ended_.release();
    if (lock_ >= 0) ::close(std::exchange(lock_, -1));
}

bool StagedFile::flush() {
    if (failed_) return false;
    if (pending_.isEmpty()) return true;
    const bool written = file_.write(pending_);
    pending_.clear();
    return written || fail(file_.reason());
}

bool StagedFile::write(QByteArrayView bytes) {
    if (failed_ || temporary_.isEmpty()) return false;
    if (pending_.size() + bytes.size() > kGatheredWrites && !flush()) return false;
    if (bytes.size() >= kGatheredWrites) return file_.write(bytes) || fail(file_.reason());
    pending_.append(bytes);
    return true;
}

bool StagedFile::install() {
    if (temporary_.isEmpty() || !flush()) return false;
    if (!file_.close()) return fail(file_.reason());
    QString reason;
    if (!MoveFile(temporary_, final_, &reason)) return fail(reason);
    temporary_.clear();
    unlock();
    return true;
}

void StagedFile::discard() {
    file_.close();
    pending_.clear();
    if (!temporary_.isEmpty()) ::unlink(QFile::encodeName(std::exchange(temporary_, QString())).constData());
    unlock();
}

QString StagedFileName(const QString& finalName, const QString& tag) {
    const int room = kMaxFileNameBytes - kStagedNameExtraBytes;
    QString kept = finalName;
    if (Utf8Size(finalName) > room) {
        // The extension stays, so that the copy a killed run leaves is still known by it as the
        // copy of a workbook or a PDF; only a short one counts as such.
        const qsizetype dot = finalName.lastIndexOf(QLatin1Char('.'));
        const QString extension = dot > 0 ? finalName.mid(dot) : QString();
        const bool keepsExtension = extension.size() > 1 && Utf8Size(extension) <= kKeptExtensionBytes;
        kept = keepsExtension ? CutToBytes(finalName.left(dot), room - Utf8Size(extension)) + extension
                              : CutToBytes(finalName, room);
    }
    return kept + QLatin1Char('.') + kTemporaryMark + tag + QStringLiteral(".part");
}

QString FinalNameOfStagedFile(const QString& name) {
    const QRegularExpressionMatch parts = StagedNameForm().match(name);
    return parts.hasMatch() ? parts.captured(1) : QString();
}

bool RemoveUnlessHeld(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    const bool removed = ::fstat(fd, &st) == 0 && MadeAsOwnTemporary(st, S_IFREG, S_IRUSR | S_IWUSR) &&
                         LockAsWritten(fd) && StillThere(fd, name) && ::unlink(name.constData()) == 0;
    ::close(fd);
    return removed;
}

void RemoveLeftStagedFiles(const QString& folder, const QString& pattern,
                           const std::function<bool(const QString& finalName)>& isOwn) {
    const QDir dir(folder, pattern + QStringLiteral("*.") + kTemporaryMark + QStringLiteral("*.part"), QDir::Name,
                   QDir::Files | QDir::Hidden | QDir::CaseSensitive);
    for (const QString& name : dir.entryList())
        if (const QString finalName = FinalNameOfStagedFile(name); !finalName.isEmpty() && isOwn(finalName))
            RemoveUnlessHeld(dir.filePath(name));
}

bool RemoveLeftFolder(const QString& path, const std::function<bool(const QString& name)>& isOwn) {
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    bool own = ::fstat(fd, &st) == 0 && MadeAsOwnTemporary(st, S_IFDIR, S_IRWXU);
    // Looked at and emptied through the folder opened, so that nothing is read or removed past a link.
    std::vector<QByteArray> files;
    const int listing = own ? ::dup(fd) : -1;
    DIR* dir = listing >= 0 ? ::fdopendir(listing) : nullptr;
    if (!dir && listing >= 0) ::close(listing);
    own = own && dir;
    while (own) {
        const dirent* entry = ::readdir(dir);
        if (!entry) break;
        const QByteArray file(entry->d_name);
        if (file == "." || file == "..") continue;
        struct stat inside {};
        own = ::fstatat(fd, entry->d_name, &inside, AT_SYMLINK_NOFOLLOW) == 0 &&
              MadeAsOwnTemporary(inside, S_IFREG, S_IRUSR | S_IWUSR) && isOwn(QFile::decodeName(file));
        files.push_back(file);
    }
    if (dir) ::closedir(dir);
    own = own && StillThere(fd, name);
    for (const QByteArray& file : files) own = own && ::unlinkat(fd, file.constData(), 0) == 0;
    const bool removed = own && ::rmdir(name.constData()) == 0;
    ::close(fd);
    return removed;
}

bool WriteWholeFile(const QString& path, QByteArrayView bytes, QString* error) {
    StagedFile file(path);
    return (file.open() && file.write(bytes) && file.install()) || Fail(error, file.reason());
}

bool MoveFile(const QString& from, const QString& to, QString* error) {
    if (!Sync(DiskStep::SyncFile, from, error)) return false;
    if (const int failed = Watched(DiskStep::Rename, to)) return Fail(error, SystemReason(failed));
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        return Fail(error, PathFailureReason(to, errno));
    const QString into = QFileInfo(to).absolutePath();
    const QString left = QFileInfo(from).absolutePath();
    return Sync(DiskStep::SyncFolder, into, error) && (left == into || Sync(DiskStep::SyncFolder, left, error));
}

DiskStepWatch& DiskStepWatcher() {
    static DiskStepWatch watch;
    return watch;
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
