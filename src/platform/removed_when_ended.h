#pragma once

#include <QString>

// Makes the program, when it is asked to end (SIGTERM, as a logout sends; SIGINT; SIGHUP),
// remove the half-written files and the writers' folders that RemovedWhenEnded objects hold at
// that moment, and then end as the signal ends it. A program killed outright (SIGKILL) leaves
// them, for the next writer into that folder or the next start to remove. Programs the process
// starts end as usual. Called once at start.
void RemoveHeldFilesWhenEnded();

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
