#include "platform/shell.h"

#include "platform/file_system.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTimer>
#include <vector>

extern char** environ;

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

// Starts /bin/sh with `arguments`, its input and outputs on /dev/null and the signals as a
// new program expects them. The child's process id, or -1 when it could not be started.
pid_t StartShell(const QStringList& arguments) {
    std::vector<QByteArray> encoded{QByteArrayLiteral("/bin/sh")};
    for (const QString& argument : arguments) encoded.push_back(QFile::encodeName(argument));
    std::vector<char*> argv;
    for (QByteArray& argument : encoded) argv.push_back(argument.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
        posix_spawn_file_actions_addopen(&files, fd, "/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY, 0);
    // Qt leaves a broken pipe ignored in this program; the child starts with every signal as usual.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, usual;
    sigemptyset(&none);
    sigemptyset(&usual);
    sigaddset(&usual, SIGPIPE);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &usual);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    const bool started = ::posix_spawn(&pid, "/bin/sh", &files, &attributes, argv.data(), environ) == 0;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&files);
    return started ? pid : -1;
}

// Hears the end of the desktop's opener and tells a failure. It never ends the opener: it
// goes with the application object, and an opener still running then runs on, unheard.
// (A QProcess would kill it, and then report its end while the application is gone.)
class OpenerWatch : public QObject {
public:
    OpenerWatch(pid_t pid, OpenFailed failed) : QObject(QCoreApplication::instance()), pid_(pid), failed_(failed) {
        // The system tells when the process ends; where it cannot, the process is asked after.
        pidfd_ = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
        if (pidfd_ >= 0) {
            auto* notifier = new QSocketNotifier(pidfd_, QSocketNotifier::Read, this);
            connect(notifier, &QSocketNotifier::activated, this, &OpenerWatch::check);
        } else {
            auto* timer = new QTimer(this);
            connect(timer, &QTimer::timeout, this, &OpenerWatch::check);
            timer->start(500);
        }
    }
    ~OpenerWatch() override {
        if (pidfd_ >= 0) ::close(pidfd_);
    }

private:
    void check() {
        int status = 0;
        pid_t reaped;
        do reaped = ::waitpid(pid_, &status, WNOHANG);
        while (reaped < 0 && errno == EINTR);
        if (reaped == 0 || heard_) return;  // still running, or told already
        heard_ = true;
        deleteLater();
        const QString reason = reaped < 0          ? QString()
                               : WIFEXITED(status) ? DesktopOpenerReason(WEXITSTATUS(status), false)
                                                   : DesktopOpenerReason(0, true);
        if (!reason.isEmpty() && failed_) failed_(reason);
    }

    pid_t pid_;
    int pidfd_ = -1;
    OpenFailed failed_;
    bool heard_ = false;
};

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
    const pid_t pid = StartShell(WithUsualRights(opener, {file}));
    if (pid < 0) {
        if (failed) failed(QStringLiteral("不能启动打开文件的程序（xdg-open）"));
        return;
    }
    new OpenerWatch(pid, std::move(failed));
}
