#include "platform/shell.h"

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
    return !program.isEmpty() && QProcess::startDetached(program, arguments);
}

bool OpenWithDesktop(const QString& file) { return StartDetached(FindDesktopProgram({"xdg-open"}), {file}); }
