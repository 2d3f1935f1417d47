#include "platform/program_folder.h"

#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "platform/file_system.h"

namespace {

QString& OverriddenFolder() {
    static QString folder;
    return folder;
}

QString DetectProgramFolder() {
    const QString exeFolder = QCoreApplication::applicationDirPath();
    if (IsWritableFolder(exeFolder)) return exeFolder;
    QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (data.isEmpty()) data = QDir::homePath() + "/.reagent-stock";
    MakeOwnerOnlyFolder(data);
    return data;
}

}  // namespace

bool IsWritableFolder(const QString& folder) {
    return !folder.isEmpty() && QFileInfo(folder).isDir() &&
           ::faccessat(AT_FDCWD, QFile::encodeName(folder).constData(), W_OK | X_OK, AT_EACCESS) == 0;
}

QString ProgramFolder() {
    QString& folder = OverriddenFolder();
    if (folder.isEmpty()) folder = DetectProgramFolder();
    return folder;
}

void SetProgramFolder(const QString& folder) { OverriddenFolder() = QDir::cleanPath(QDir(folder).absolutePath()); }

QString ProgramPath(const QString& relative) { return QDir::cleanPath(ProgramFolder() + "/" + relative); }

QString DatabaseFilePath() { return ProgramPath("date/qksjk.mdb"); }

QString IniFilePath() { return ProgramPath("qkpz.ini"); }
