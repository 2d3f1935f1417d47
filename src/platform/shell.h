#pragma once

#include <QString>
#include <QStringList>

// The desktop's own programs and file associations.

// The first of `candidates` found on PATH, or empty text.
QString FindDesktopProgram(const QStringList& candidates);

// The desktop's calculator and text editor, found among the usual ones.
QString DesktopCalculator();
QString DesktopTextEditor();

// Starts a program detached; false when it cannot be started.
bool StartDetached(const QString& program, const QStringList& arguments = {});

// Opens a file with the program the desktop associates with its type; false when no
// opener can be started.
bool OpenWithDesktop(const QString& file);
