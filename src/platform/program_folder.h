#pragma once

#include <QString>

// The program folder holds qkpz.ini, date/qksjk.mdb and the transfer-report folders.
// It is the executable's folder when that is writable, else the user's data folder.
QString ProgramFolder();

// Whether the user may make files in `folder`: his rights there and a file system mounted for
// writing, never the room left on it. A full disk keeps the program in its folder, where it
// says why it cannot work, rather than moving it to another folder and a new, empty database.
bool IsWritableFolder(const QString& folder);

// Points the program at another folder (start-up tests, benchmarks, tools).
void SetProgramFolder(const QString& folder);

// A path below the program folder; `relative` uses "/" as separator.
QString ProgramPath(const QString& relative);

QString DatabaseFilePath();  // <program folder>/date/qksjk.mdb
QString IniFilePath();       // <program folder>/qkpz.ini
