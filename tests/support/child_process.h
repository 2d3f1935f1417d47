#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// How a piece of work run in a child process ended: whether the child lived to hand back what
// the work said, and, where it did not, how it ended.
struct ChildRun {
    bool lived = false;
    QString ending;    // where it did not live: the signal that ended it, or its exit code
    QStringList said;  // what the work returned
};

// Runs `work` in a child process whose files may grow to `bytes` at most, set up as the program
// sets up its process at start (SurviveFileSizeLimit) and with the file-size signal as a new
// process gets it: a write past the limit ends the child unless the program's own start keeps
// it alive. The child shares nothing with the test after the fork: `work` reports what it finds
// through what it returns, and must leave nothing running. The threads of Qt's global pool are
// ended first, so that the child can start its own.
ChildRun RunUnderFileSizeLimit(qint64 bytes, const std::function<QStringList()>& work);

// `work` run in this process when `bytes` is not given, else as RunUnderFileSizeLimit runs it:
// so that one table holds rows with a limit and rows without.
ChildRun RunWithFileSizeLimit(std::optional<qint64> bytes, const std::function<QStringList()>& work);
