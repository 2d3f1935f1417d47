/*
 * Decides which folder the program keeps its ini file and database in, and says why a folder
 * cannot be written. ProgramFolder stores its answer in a function-local static on the first call,
 * unless SetProgramFolder has set one first; ProgramPath and the file paths below are built from
 * it. ProgramFolderFor keeps the executable's folder when it holds the database or is writable,
 * and otherwise makes and uses an owner-only data folder.
 */
#include "platform/program_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include "platform/file_system.h"
#include "platform/system_reason.h"

namespace {

const QString kDatabaseFile = QStringLiteral("date/qksjk.mdb");

QString& OverriddenFolder() {
    static QString folder;
    return folder;
}

}  // namespace

QString ProgramFolderFor(const QString& executableFolder) {
    // Any lookup result but Missing counts, so a date folder that cannot be looked into still
    // keeps the program here.
    const bool holdsDatabase = LookUpPath(QDir(executableFolder).filePath(kDatabaseFile)).kind != PathLookup::Missing;
    if (holdsDatabase || IsWritableFolder(executableFolder)) return executableFolder;
    QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // Used only when Qt reports no writable application data location.
    if (data.isEmpty()) data = QDir::homePath() + "/.reagent-stock";
    MakeOwnerOnlyFolder(data);
    return data;
}

QString FolderWriteRefusal(const QString& folder) {
    if (folder.isEmpty()) return SystemReason(ENOENT);
    const QByteArray path = QFile::encodeName(folder);
    struct stat st {};
    if (::stat(path.constData(), &st) != 0) return PathFailureReason(folder, errno);
    if (!S_ISDIR(st.st_mode)) return SystemReason(ENOTDIR);
    // Judged by the rights the process acts with, as the calls that make files judge them.
    if (::faccessat(AT_FDCWD, path.constData(), W_OK | X_OK, AT_EACCESS) == 0) return {};
    // Told as the making of a file in it would be: a folder that may not be entered is named.
    return PathFailureReason(QDir(folder).filePath(QStringLiteral("x")), errno);
}

bool IsWritableFolder(const QString& folder) { return FolderWriteRefusal(folder).isEmpty(); }

QString ProgramFolder() {
    QString& folder = OverriddenFolder();
    // Decided once; a folder that later becomes writable or unwritable does not change the answer.
    if (folder.isEmpty()) folder = ProgramFolderFor(QCoreApplication::applicationDirPath());
    return folder;
}

void SetProgramFolder(const QString& folder) { OverriddenFolder() = QDir::cleanPath(QDir(folder).absolutePath()); }

// cleanPath folds separators and "..": "date/../qkpz.ini" gives <folder>/qkpz.ini.
QString ProgramPath(const QString& relative) { return QDir::cleanPath(ProgramFolder() + "/" + relative); }

QString DatabaseFilePath() { return ProgramPath(kDatabaseFile); }

QString IniFilePath() { return ProgramPath("qkpz.ini"); }
