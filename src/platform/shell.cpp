#include "platform/shell.h"

#include "platform/file_system.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>

namespace {

// Runs `found` with its arguments through the shell with the mask this program started
// with: only this program's own files are owner-only, and what a desktop program saves
// follows the user's usual rights. The shell takes the program and its arguments as
// parameters, never as script text.
QStringList WithUsualRights(const QString& found, const QStringList& arguments) {
    const QString script =
        QStringLiteral("umask %1 && exec \"$0\" \"$@\"").arg(StartingFileMask(), 4, 8, QLatin1Char('0'));
    return QStringList{"-c", script, found} + arguments;
}

// Why the desktop's opener could not open a file, from how it ended; empty when it ended well.
QString DesktopOpenerReason(int exitCode, bool crashed) {
    if (crashed) return QStringLiteral("打开文件的程序异常终止");
    // The exit codes the desktop's opener documents.
    switch (exitCode) {
        case 0:
            return {};
        case 2:
            return QStringLiteral("打开文件的程序找不到这个文件");
        case 3:
            return QStringLiteral("没有找到能打开这种文件的程序");
        case 4:
            return QStringLiteral("打开文件的程序没能打开它");
        default:
            return QStringLiteral("打开文件的程序出错（返回值%1）").arg(exitCode);
    }
}

}  // namespace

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
    return QProcess::startDetached(QStringLiteral("/bin/sh"), WithUsualRights(found, arguments));
}

void OpenWithDesktop(const QString& file, OpenFailed failed) {
    const QString opener = FindDesktopProgram({"xdg-open"});
    if (opener.isEmpty()) {
        if (failed) failed(QStringLiteral("没有找到打开文件的程序（xdg-open）"));
        return;
    }
    // Not detached, so that its end can be heard. The program it starts for the file may run
    // on after it and after this program: it gets no pipe of ours, which would break under it
    // once this program is gone.
    auto* process = new QProcess(QCoreApplication::instance());
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(process, &QProcess::finished, process,
                     [process, failed](int exitCode, QProcess::ExitStatus status) {
                         process->deleteLater();
                         const QString reason = DesktopOpenerReason(exitCode, status == QProcess::CrashExit);
                         if (!reason.isEmpty() && failed) failed(reason);
                     });
    QObject::connect(process, &QProcess::errorOccurred, process, [process, failed](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart) return;  // a crash ends in `finished` too
        process->deleteLater();
        if (failed) failed(QStringLiteral("不能启动打开文件的程序（xdg-open）"));
    });
    process->start(QStringLiteral("/bin/sh"), WithUsualRights(opener, {file}));
}
