#include "platform/shell.h"

#include "platform/file_system.h"

#include <QProcess>
#include <QStandardPaths>

QString FindDesktopProgram(const QStringList& candidates) {
    for (const QString& name : candidates) {
        const QString found = QStandardPaths::findExecutable(name);
        if (!found.isEmpty()) return found;
    }
    return {};
}

QString DesktopCalculator() {
    return FindDesktopProgram(
        {"gnome-calculator", "kcalc", "mate-calc", "galculator", "qalculate-gtk", "speedcrunch", "xcalc"});
}

QString DesktopTextEditor() {
    return FindDesktopProgram(
        {"gnome-text-editor", "gedit", "kate", "kwrite", "mousepad", "pluma", "xed", "featherpad", "leafpad", "xedit"});
}

bool StartDetached(const QString& program, const QStringList& arguments) {
    const QString found = program.isEmpty() ? QString() : QStandardPaths::findExecutable(program);
    if (found.isEmpty()) return false;
    // Only this program's own files are owner-only: what a desktop program saves follows
    // the user's usual rights, so it starts with the mask this program started with. The
    // shell takes the program and its arguments as parameters, never as script text.
    const QString script =
        QStringLiteral("umask %1 && exec \"$0\" \"$@\"").arg(StartingFileMask(), 4, 8, QLatin1Char('0'));
    return QProcess::startDetached(QStringLiteral("/bin/sh"), QStringList{"-c", script, found} + arguments);
}

bool OpenWithDesktop(const QString& file) { return StartDetached(FindDesktopProgram({"xdg-open"}), {file}); }
