#include "platform/program_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

#include "platform/file_system.h"

namespace {

QString& OverriddenFolder() {
    static QString folder;
    return folder;
}

bool IsWritableFolder(const QString& folder) {
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) return false;
    QTemporaryFile probe(folder + "/.write-probe-XXXXXX");
    return probe.open();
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

QString ProgramFolder() {
    QString& folder = OverriddenFolder();
    if (folder.isEmpty()) folder = DetectProgramFolder();
    return folder;
}

void SetProgramFolder(const QString& folder) { OverriddenFolder() = QDir::cleanPath(QDir(folder).absolutePath()); }

QString ProgramPath(const QString& relative) { return QDir::cleanPath(ProgramFolder() + "/" + relative); }

QString DatabaseFilePath() { return ProgramPath("date/qksjk.mdb"); }

QString IniFilePath() { return ProgramPath("qkpz.ini"); }
