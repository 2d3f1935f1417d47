#include "support/child_process.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QIODevice>
#include <QThreadPool>

#include <cerrno>
#include <cstring>

#include "platform/file_system.h"

namespace {

bool WriteAll(int fd, const QByteArray& bytes) {
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += n;
    }
    return true;
}

QByteArray ReadAll(int fd) {
    QByteArray bytes;
    char chunk[4096];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return bytes;
        bytes.append(chunk, n);
    }
}

// The names of the threads of this process other than the calling one and QtTest's watchdog
// (which only waits, holding nothing), once those ending have ended: empty when none is left.
QStringList ThreadsWhenOthersEnd() {
    const QString self = QString::number(::gettid());
    QStringList running;
    QElapsedTimer waited;
    waited.start();
    do {
        if (QCoreApplication::instance()) QCoreApplication::processEvents();
        running.clear();
        const QDir tasks(QStringLiteral("/proc/self/task"));
        for (const QString& tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            if (tid == self) continue;
            QFile comm(tasks.filePath(tid + QStringLiteral("/comm")));
            const QString name =
                comm.open(QIODevice::ReadOnly) ? QString::fromUtf8(comm.readAll()).trimmed() : QString();
            if (name != QStringLiteral("QtTest Watchdog")) running.append(name);
        }
        if (!running.isEmpty()) ::usleep(10000);
    } while (!running.isEmpty() && waited.elapsed() < 10000);
    return running;
}

}  // namespace

ChildRun RunUnderFileSizeLimit(qint64 bytes, const std::function<QStringList()>& work) {
    // A child has the calling thread alone: a lock another thread holds at that moment (the
    // font cache of a sheet being laid out) would stay held there for ever, and threads the
    // pool keeps waiting for work would be missing while the pool counts on them.
    QThreadPool::globalInstance()->waitForDone();
    if (const QStringList running = ThreadsWhenOthersEnd(); !running.isEmpty())
        return {false, QStringLiteral("threads still running: ") + running.join(QStringLiteral(", ")), {}};
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return {false, QStringLiteral("no pipe to the child"), {}};
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        return {false, QStringLiteral("no child process"), {}};
    }
    if (pid == 0) {
        ::close(pipeFds[0]);
        ::signal(SIGXFSZ, SIG_DFL);
        SurviveFileSizeLimit();
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = static_cast<rlim_t>(bytes);
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const QStringList said = work();
        // The pipe is no file: the limit does not bind it.
        QByteArray out;
        QDataStream stream(&out, QIODevice::WriteOnly);
        stream << said;
        // Ended at once: what the test process holds (its objects, its temporary folders) is
        // the test's to release, not the child's.
        ::_exit(WriteAll(pipeFds[1], out) ? 0 : 3);
    }
    ::close(pipeFds[1]);
    const QByteArray in = ReadAll(pipeFds[0]);
    ::close(pipeFds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    ChildRun run;
    if (WIFSIGNALED(status)) {
        run.ending = QStringLiteral("ended by signal %1 (%2)").arg(WTERMSIG(status)).arg(strsignal(WTERMSIG(status)));
        return run;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        run.ending = QStringLiteral("exit code %1").arg(WEXITSTATUS(status));
        return run;
    }
    QDataStream stream(in);
    stream >> run.said;
    run.lived = stream.status() == QDataStream::Ok;
    if (!run.lived) run.ending = QStringLiteral("handed back nothing readable");
    return run;
}

ChildRun RunWithFileSizeLimit(std::optional<qint64> bytes, const std::function<QStringList()>& work) {
    if (bytes) return RunUnderFileSizeLimit(*bytes, work);
    return {true, {}, work()};
}
