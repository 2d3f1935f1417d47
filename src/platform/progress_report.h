#pragma once

#include <QtGlobal>
#include <functional>

// How a long step (a copy, a check) tells how far it has come, and learns whether to go
// on: called now and then with the work done and the whole work (0 when the step cannot
// tell), it returns false when the step is to stop. It may be called on a worker thread.
using ProgressReport = std::function<bool(qint64 done, qint64 total)>;
