#pragma once

#include <QString>

// The program folder holds qkpz.ini, date/qksjk.mdb and the transfer-report folders.
// It is the executable's folder when that is writable, else the user's data folder.
QString ProgramFolder();

// Points the program at another folder (start-up tests, benchmarks, tools).
void SetProgramFolder(const QString& folder);

// A path below the program folder; `relative` uses "/" as separator.
QString ProgramPath(const QString& relative);

QString DatabaseFilePath();  // <program folder>/date/qksjk.mdb
QString IniFilePath();       // <program folder>/qkpz.ini
