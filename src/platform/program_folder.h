#pragma once

#include <QString>

// The program folder holds qkpz.ini, date/qksjk.mdb and the transfer-report folders.
// It is the executable's folder when that holds the database or may be written, else the
// user's data folder.
QString ProgramFolder();

// The program folder of an executable in `executableFolder`. A folder that holds the
// database (date/qksjk.mdb, or a date folder that cannot be looked into) is the program folder
// whether or not the user may write there: the start then says why it cannot work there
// (FolderWriteRefusal), rather than beginning a new, empty database in another folder. A
// folder without one is the program folder when the user may write there; otherwise the
// user's data folder is, made when missing.
QString ProgramFolderFor(const QString& executableFolder);

// Whether the user may make files in `folder`: his rights there and a file system mounted for
// writing, never the room left on it. A full disk keeps the program in its folder, where it
// says why it cannot work, rather than moving it to another folder and a new, empty database.
bool IsWritableFolder(const QString& folder);

// Why the user may not make files in `folder`, in the system's words (PathFailureReason):
// "权限被拒绝", "只读文件系统", a folder above that may not be entered; empty when he may
// (IsWritableFolder).
QString FolderWriteRefusal(const QString& folder);

// Points the program at another folder (start-up tests, benchmarks, tools).
void SetProgramFolder(const QString& folder);

// A path below the program folder; `relative` uses "/" as separator.
QString ProgramPath(const QString& relative);

QString DatabaseFilePath();  // <program folder>/date/qksjk.mdb
QString IniFilePath();       // <program folder>/qkpz.ini
