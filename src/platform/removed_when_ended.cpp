#include "platform/removed_when_ended.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstring>

#include <QFile>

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

extern "C" void RemoveHeldAndEnd(int signal) {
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
    ::signal(signal, SIG_DFL);
    ::raise(signal);  // delivered as the handler returns: the program ends as the signal ends it
}

}  // namespace

void RemoveHeldFilesWhenEnded() {
    struct sigaction action {};
    action.sa_handler = RemoveHeldAndEnd;
    sigemptyset(&action.sa_mask);
    for (int signal : kEndingSignals) sigaddset(&action.sa_mask, signal);
    for (int signal : kEndingSignals) {
        // A signal the process was started to ignore (a program run with nohup) stays ignored.
        struct sigaction before {};
        if (::sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
        ::sigaction(signal, &action, nullptr);
    }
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
