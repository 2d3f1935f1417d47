#include "platform/removed_when_ended.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <utility>

#include <QFile>
#include <QSocketNotifier>

namespace {

// The paths held, in slots a signal handler may read: it reads only what async-signal-safe
// code may, a slot's path is written whole before the slot is marked held, and no slot is
// written anew once the program is ending, so the handler never reads a path being rewritten.
enum SlotState { kFree, kWriting, kHeld };

struct Slot {
    std::atomic<int> state{kFree};
    bool folder = false;
    char path[PATH_MAX] = {};
};

constexpr int kSlots = 8;
Slot gSlots[kSlots];
std::atomic<bool> gEnding{false};

constexpr int kEndingSignals[] = {SIGTERM, SIGINT, SIGHUP};

// How long the event loop has to take up a signal handed to it, before the program ends as a
// signal ends it at once: a step that keeps the loop away (a long query) must not keep a logout
// waiting for ever.
constexpr unsigned kGraceSeconds = 10;

// The pipe through which the signal handler tells the event loop that the program is asked to
// end, while an EndingSignalNotice lives; the signal asked for, once one came.
int gNoticePipe[2] = {-1, -1};
std::atomic<bool> gHandedToLoop{false};
std::atomic<int> gAsked{0};

// Removes the half-written files held, then their writers' folders.
void RemoveHeld() {
    gEnding.store(true);
    // Files first: a writer's folder can only go once the files in it have.
    for (bool folders : {false, true}) {
        for (Slot& slot : gSlots) {
            if (slot.state.load() != kHeld || slot.folder != folders) continue;
            if (folders)
                ::rmdir(slot.path);
            else
                ::unlink(slot.path);
        }
    }
}

// Ends the program as `signal` ends it, from a handler or not.
[[noreturn]] void EndBySignal(int signal) {
    ::signal(signal, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(signal);
    ::_exit(128 + signal);  // only where the signal's default does not end a process
}

extern "C" void RemoveHeldAndEnd(int signal) {
    RemoveHeld();
    EndBySignal(signal);
}

extern "C" void OnEndingSignal(int signal) {
    if (!gHandedToLoop.load()) RemoveHeldAndEnd(signal);
    // The first signal is told to the event loop; one that follows while the end is under way
    // (a logout sends SIGHUP after SIGTERM) changes nothing.
    int none = 0;
    if (!gAsked.compare_exchange_strong(none, signal)) return;
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signal);
    if (::write(gNoticePipe[1], &byte, 1) != 1) RemoveHeldAndEnd(signal);
    ::alarm(kGraceSeconds);
    errno = saved;
}

extern "C" void OnGraceOver(int) { RemoveHeldAndEnd(gAsked.load()); }

void Handle(int signal, void (*handler)(int), bool blockEnding) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    if (blockEnding)
        for (int ending : kEndingSignals) sigaddset(&action.sa_mask, ending);
    action.sa_flags = SA_RESTART;
    ::sigaction(signal, &action, nullptr);
}

}  // namespace

void RemoveHeldFilesWhenEnded() {
    // Made anew in a process forked from one that made it: the pipe is this process's own.
    for (int& end : gNoticePipe)
        if (end >= 0) ::close(std::exchange(end, -1));
    if (::pipe2(gNoticePipe, O_CLOEXEC | O_NONBLOCK) != 0) gNoticePipe[0] = gNoticePipe[1] = -1;
    for (int signal : kEndingSignals) {
        // A signal the process was started to ignore (a program run with nohup) stays ignored.
        struct sigaction before {};
        if (::sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
        Handle(signal, OnEndingSignal, true);
    }
}

EndingSignalNotice::EndingSignalNotice(const std::function<void(int signal)>& end) {
    if (gNoticePipe[0] < 0) return;
    notifier_ = new QSocketNotifier(gNoticePipe[0], QSocketNotifier::Read);
    QObject::connect(notifier_, &QSocketNotifier::activated, notifier_, [this, end] {
        unsigned char byte = 0;
        while (::read(gNoticePipe[0], &byte, 1) == 1) {
        }
        notifier_->setEnabled(false);
        end(gAsked.load());
    });
    Handle(SIGALRM, OnGraceOver, true);
    gHandedToLoop.store(true);
}

EndingSignalNotice::~EndingSignalNotice() {
    if (!notifier_) return;
    gHandedToLoop.store(false);
    delete notifier_;
}

void EndAsSignalled(int signal) {
    RemoveHeld();
    EndBySignal(signal);
}

void RemovedWhenEnded::hold(const QString& path, Kind kind) {
    release();
    const QByteArray name = QFile::encodeName(path);
    if (name.isEmpty() || name.size() >= PATH_MAX) return;
    for (int i = 0; i < kSlots; ++i) {
        int expected = kFree;
        if (!gSlots[i].state.compare_exchange_strong(expected, kWriting)) continue;
        // A handler already running has read the slots: the path is left, as a killed program leaves it.
        if (gEnding.load()) {
            gSlots[i].state.store(kFree);
            return;
        }
        std::memcpy(gSlots[i].path, name.constData(), size_t(name.size()) + 1);
        gSlots[i].folder = kind == Kind::EmptyFolder;
        gSlots[i].state.store(kHeld);
        slot_ = i;
        return;
    }
}

void RemovedWhenEnded::release() {
    if (slot_ < 0) return;
    gSlots[slot_].state.store(kFree);
    slot_ = -1;
}
