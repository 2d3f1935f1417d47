#pragma once

#include <QString>

#include <functional>

class QSocketNotifier;

// Makes the program, when it is asked to end (SIGTERM, as a logout sends; SIGINT; SIGHUP),
// remove the half-written files and the writers' folders that RemovedWhenEnded objects hold at
// that moment, and then end as the signal ends it; while an EndingSignalNotice lives, the signal
// is handed to the event loop instead. A program killed outright (SIGKILL) leaves them, for the
// next writer into that folder or the next start to remove. Programs the process starts end as
// usual. Called once at start, before any other thread runs.
void RemoveHeldFilesWhenEnded();

// While it lives, a signal that asks the program to end is handed to `end`, on the thread that
// made the notice (the main thread), from whatever event loop runs there when the step under way
// has returned to it: the main window's, a modal dialog's, a progress dialog's. So `end` may do
// what the program does at a normal end (close the database, remove the run's lock) before it
// ends the program (EndAsSignalled); it is expected not to return. A file being written when the
// signal came is finished (or fails) first. Signals that follow the first change nothing. Where no
// event loop takes the signal up within ten seconds (a long step keeps it away), the program ends
// as without a notice. Needs RemoveHeldFilesWhenEnded first; without it the notice does nothing.
class EndingSignalNotice {
public:
    explicit EndingSignalNotice(const std::function<void(int signal)>& end);
    ~EndingSignalNotice();
    EndingSignalNotice(const EndingSignalNotice&) = delete;
    EndingSignalNotice& operator=(const EndingSignalNotice&) = delete;

private:
    QSocketNotifier* notifier_ = nullptr;
};

// Removes what RemovedWhenEnded objects hold and ends the program as `signal` ends it.
[[noreturn]] void EndAsSignalled(int signal);

// A half-written file, or a writer's folder of its own (removed when empty), that goes if the
// program is asked to end while the object holds it. At most a few are held at a time; one
// held beyond them is left, as a killed program leaves it.
class RemovedWhenEnded {
public:
    enum class Kind { File, EmptyFolder };

    RemovedWhenEnded() = default;
    ~RemovedWhenEnded() { release(); }
    RemovedWhenEnded(const RemovedWhenEnded&) = delete;
    RemovedWhenEnded& operator=(const RemovedWhenEnded&) = delete;

    // Holds `path` (releasing what was held before).
    void hold(const QString& path, Kind kind);
    // Lets the path go: it is put in place, or removed, by its writer.
    void release();

private:
    int slot_ = -1;
};
