#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// The desktop's own programs and file associations.

// The first of `candidates` found on PATH, or empty text.
QString FindDesktopProgram(const QStringList& candidates);

// The desktop's calculator and text editor, found among the usual ones.
QString DesktopCalculator();
QString DesktopTextEditor();

// Starts a program detached; false when it cannot be started.
bool StartDetached(const QString& program, const QStringList& arguments = {});

// Told why the desktop could not open a file, in the program's words.
using OpenFailed = std::function<void(const QString& reason)>;

// Opens a file with the program the desktop associates with its type. The desktop's opener
// runs on while the program goes on: `failed` is called, later, when none can be started or
// it ends saying that it could not open the file (no program for the type, say). The opener
// is never ended by this program: when the application ends first, the opener runs on and
// `failed` is no longer called.
void OpenWithDesktop(const QString& file, OpenFailed failed);
