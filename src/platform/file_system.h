#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QFileDevice>
#include <QString>

#include <functional>

#include "platform/removed_when_ended.h"

// --- Where the data lies

// True for the type name of a file system that reaches another computer: NFS, SMB/CIFS
// and the like, and FUSE mounts whose type names such a file system ("fuse.sshfs").
// Local file systems, and FUSE mounts of any other kind (an encrypted home folder),
// are not.
bool IsNetworkFileSystemType(const QString& type);

// True when the path lies on a network file system (see IsNetworkFileSystemType).
bool IsOnNetworkFileSystem(const QString& path);

// 1 when the program's database lies on a network file system (the program then runs
// on a client of the machine that holds the data), 0 when it is local (the host).
int IsRunningOnClient();

// --- Files the program writes

// The files and folders the program writes are its user's alone: they hold the
// laboratory's data, and qkpz.ini can hold passwords.
constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Makes every file and folder the process creates from now on owner-only, also those
// that libraries write (workbooks, printed PDFs, the database's journals). Programs the
// process starts get the mask the process started with. Called once at start.
void RestrictNewFilesToOwner();
// The file-creation mask the process had before RestrictNewFilesToOwner.
unsigned StartingFileMask();

// Lets a write that would take a file past the size limit of the user's session (ulimit -f)
// fail with the system's "文件太大" (EFBIG), told by every writer as any other failed write, where
// the system would otherwise end the program on the spot (SIGXFSZ): its files cut short, its
// lock and the database's log files left behind. Programs the process starts meet the limit as
// usual. Called once at start, before anything is written.
void SurviveFileSizeLimit();

// Creates `folder` and every missing folder above it readable by their owner only; the
// folders that exist are left as they are. False, with the reason, when one cannot be made.
bool MakeOwnerOnlyFolder(const QString& folder, QString* error = nullptr);

// Why nothing can be reached at `path` because a part of it above is an ordinary file (or
// anything else that is no folder), naming that part: "路径中的〖…〗是文件，不是文件夹".
// Empty when every part above `path` that exists is a folder.
QString PathThroughFileReason(const QString& path);

// Why nothing can be reached at `path` because a folder above it may not be entered (its
// owner lets nobody else through), naming that folder: "没有进入文件夹〖…〗的权限". Empty when
// `path` can be looked up, or fails to be for another reason (it is missing, say).
QString NoEntryAboveReason(const QString& path);

// Why `path` could not be opened, looked up or made, for the system's error number
// `error`: a refusal that comes from a folder above it that may not be entered names that
// folder (NoEntryAboveReason); a path too long gives its length where the whole is too long
// (PathTooLongReason); any other cause is the system's reason (SystemReason).
QString PathFailureReason(const QString& path, int error);

// What is at a path, as far as the user may look.
struct PathLookup {
    enum Kind { Missing, File, Folder, Other, Unknown };
    Kind kind = Missing;
    QString reason;  // Unknown: why the path cannot be looked up (PathFailureReason)
};

// Looks `path` up. Missing only when the system says that nothing is there; a look-up that
// is refused (a folder above that may not be entered) or fails otherwise is Unknown, so
// that a file the user cannot reach is never taken for one that is gone.
PathLookup LookUpPath(const QString& path);

// The system's error number for the making of a new file in `folder` now, and for the writing
// of `bytes` bytes into it, 0 when that can be done: so a library that reports the failure of
// a later step in place of it, or none at all, can be told right. The file made to find out
// is removed at once.
int NewFileError(const QString& folder, qint64 bytes = 0);

// Makes the file at `path` owner-only before a writer opens it: creates it empty when it
// is missing, or takes away the rights of others when it exists. Writers that open a
// file to write keep the rights it has, so this covers those that open the file
// themselves (libraries, QSaveFile) as well. False, with the reason, when it cannot.
bool PrepareOwnerOnlyFile(const QString& path, QString* error = nullptr);

// A file read or written through the system's own calls, so that every failure keeps its
// cause and is told in the users' words: QFile words most causes in English and takes a
// write that comes up short (the disk filling up) for no failure at all ("未知错误").
// Closed when it goes.
class SystemFile {
public:
    SystemFile() = default;
    ~SystemFile();
    SystemFile(const SystemFile&) = delete;
    SystemFile& operator=(const SystemFile&) = delete;

    // Opens the file at `path` to read; a folder there is refused as one.
    bool openToRead(const QString& path);
    // Opens the file at `path` to write it anew, owner-only: a missing file is made so, an
    // existing one loses the rights of others and only then is emptied, so that a file the
    // user may not make his own is left as it was.
    bool openToWrite(const QString& path);
    // Makes a new owner-only file at `path` and opens it to write; refused (EEXIST) when
    // anything is there already, a link included.
    bool openNew(const QString& path);
    // Reads up to `size` bytes into `data`: how many it read, 0 at the end, -1 on a failure.
    qint64 read(char* data, qint64 size);
    // Writes all of `bytes`, going on after a write that comes up short: a disk that fills
    // up says so only in the write that follows.
    bool write(QByteArrayView bytes);
    // Closes the file; false when closing reports a failure of the writes before it, as
    // network file systems may.
    bool close();

    // Why the last step failed (PathFailureReason), and the system's error number for it.
    const QString& reason() const { return reason_; }
    int error() const { return error_; }
    // The system's descriptor of the open file, -1 when none is open.
    int descriptor() const { return fd_; }

private:
    bool fail(int error);

    QString path_;
    int fd_ = -1;
    QString reason_;
    int error_ = 0;
};

// Reads the whole file at `path` into `bytes` (SystemFile). False, with the reason, on failure.
bool ReadWholeFile(const QString& path, QByteArray& bytes, QString* error = nullptr);

// A file written whole beside its final name and put in its place only once it is whole and
// on the disk, so that a write that is refused or fails part-way (a full disk, another
// account's file in a shared folder) leaves the file already there byte for byte as it was.
// The temporary copy is made anew, owner-only, in the final name's folder, under a name
// nothing else has (StagedFileName); it is removed on any failure, when the object goes
// without being installed, and when the program is asked to end meanwhile (RemovedWhenEnded).
// While it is there the object holds a lock on it, so that no other run of the program takes
// it for one a killed program left (RemoveLeftStagedFiles). The program writes it through
// write(); a library that writes a file by its name (the workbook library, SQLite) writes the
// one temporaryPath() names. A final name that is a symbolic link is written where the link
// points, so the link stays. Every failure keeps the system's reason (PathFailureReason).
class StagedFile {
public:
    explicit StagedFile(const QString& path);
    ~StagedFile();
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    // Makes the temporary copy, empty. False, with the reason, when it cannot be made.
    bool open();
    // The temporary copy, for a library that writes a file by its name; empty before open().
    const QString& temporaryPath() const { return temporary_; }
    // The six letters or digits that tell the temporary copy's name from others (StagedFileName).
    const QString& tag() const { return tag_; }
    // Appends `bytes` to the temporary copy. Small writes are gathered, so that a writer that
    // goes in many small steps (Qt's PDF writer) costs few calls of the system.
    bool write(QByteArrayView bytes);
    // Puts the temporary copy in place of the final name (MoveFile: its data synced first, its
    // folder after), replacing what was there. False, with the reason, when it could not; the
    // older file then stays as it was, unless the folder alone could not be synced after the
    // move, when the new file stands at the final name without the promise that it lasts.
    bool install();
    // Removes the temporary copy: nothing is put in place.
    void discard();

    // Why the last step failed.
    const QString& reason() const { return reason_; }

private:
    // Writes the gathered writes into the temporary copy. False, with the reason, when it could
    // not take them.
    bool flush();
    bool fail(const QString& reason);
    // Lets the lock on the temporary copy go.
    void unlock();

    QString final_;
    QString temporary_;
    QString tag_;
    SystemFile file_;
    int lock_ = -1;  // the open copy that holds the lock, which closing file_ keeps
    RemovedWhenEnded ended_;
    QByteArray pending_;
    bool failed_ = false;
    QString reason_;
};

// The mark every temporary name the program makes bears before its tag: the program's own name,
// which no name a user gives a file has, so that a user's "预算.xlsx.backup.part" is never taken
// for a copy a killed run left. Copies that earlier releases made without it ("<name>.<tag>.part")
// cannot be told from a user's files, and are left.
inline const QString kTemporaryMark = QStringLiteral("reagent-stock-");

// The name a StagedFile of the file `finalName` (a name without its folder) is written under
// before it is put in place: `finalName`, then "." and kTemporaryMark, `tag` (six letters or
// digits) and ".part". A final name of at most kMaxFileNameBytes - kStagedNameExtraBytes bytes
// stands in it whole; a longer one gives way at the end of its stem, between two characters, and
// keeps its extension (".xlsx", ".pdf"), so that the copy a killed run leaves is still known as
// that of a workbook or a PDF.
QString StagedFileName(const QString& finalName, const QString& tag);
constexpr int kStagedNameExtraBytes = 26;  // "." + kTemporaryMark + tag + ".part"
// The tag of a StagedFile's temporary copy and of what goes with it, as a regular expression:
// six small letters or digits.
inline const QString kStagedTagForm = QStringLiteral("[0-9a-z]{6}");

// The final name a temporary name of StagedFileName holds (its start, where it was cut); empty
// text for any other name. So the half-written copies a killed program leaves are known.
QString FinalNameOfStagedFile(const QString& name);

// Removes the file at `path` when it is a copy the program made as StagedFile makes them (a
// plain file of this account, owner-only: 0600, with no other name, the link at `path` not
// followed) and no writer holds it: a StagedFile's copy being written, in this run of the
// program or in another (another user's, or one of another program folder). A file that cannot
// be opened to write, or lies where locks cannot be taken, is left too; so is one with a second
// name (a hard link), which the program never makes: that name is a user's. True when it was
// removed.
bool RemoveUnlessHeld(const QString& path);

// Removes from `folder` what earlier runs of the program, killed while writing, left of the
// files whose final names `isOwn` takes: their temporary copies (StagedFileName's form, case
// and all) that no writer holds (RemoveUnlessHeld). `pattern`, a wildcard of the final name,
// picks the candidates; no other file is touched.
void RemoveLeftStagedFiles(const QString& folder, const QString& pattern,
                           const std::function<bool(const QString& finalName)>& isOwn);

// Removes the folder at `path` that a writer killed meanwhile left, with what it holds, when it
// is plainly that writer's: a folder of this account, owner-only (0700), holding nothing but
// plain files of this account, owner-only (0600) and of one name, whose names `isOwn` takes. A
// link, at `path` or in the folder, is never followed; anything else found leaves the folder as
// it is. True when it was removed.
bool RemoveLeftFolder(const QString& path, const std::function<bool(const QString& name)>& isOwn);

// Writes `bytes` as the whole of the owner-only file at `path` (StagedFile): an older file
// there is replaced only once the new one is whole, and stays as it was when it is not.
// False, with the reason, on failure.
bool WriteWholeFile(const QString& path, QByteArrayView bytes, QString* error = nullptr);

// Moves the file `from` to `to` in one step, replacing a file of that name, so that it lasts
// a power cut that follows: its data reach the disk before the move, the folder (and the
// folder it left) after it, before the move is reported done. False, with the system's
// reason, on failure: the file has not moved, unless a folder alone could not be synced.
bool MoveFile(const QString& from, const QString& to, QString* error = nullptr);

// The steps by which a file comes to last, shown to a test in the order they are taken; it may
// make one fail as the system would, returning the error number (0: the step is taken).
// Unset in the program.
enum class DiskStep { SyncFile, Rename, SyncFolder };
using DiskStepWatch = std::function<int(DiskStep step, const QString& path)>;
DiskStepWatch& DiskStepWatcher();

// --- File names

// The most bytes a file system takes for one name (UTF-8 on disk).
constexpr int kMaxFileNameBytes = 255;

// The one way a file name is made from text that comes from data (a user name, a
// document number): `head` + `data` + `tail`, where `tail` ends with the extension.
// Characters that would move the file elsewhere or make its name read otherwise than it
// is become "_": path separators, control characters, the characters FAT and NTFS disks
// refuse (: * ? " < > |) and the bidirectional controls. The name never starts with a dot or a
// blank. When its UTF-8 exceeds `maxBytes`, `data` gives way from its end; only when
// head and tail alone are too long is the rest cut before the extension. No cut splits
// a character.
QString FileNameFromData(const QString& head, const QString& data, const QString& tail,
                         int maxBytes = kMaxFileNameBytes);
