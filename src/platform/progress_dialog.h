#pragma once

#include <QString>
#include <functional>

#include "platform/progress_report.h"

class QWidget;

// Runs `work` on a worker thread while a modal progress dialog over `parent` shows
// `label` and how far the work has come; the window's events keep being handled, so
// every window repaints meanwhile. When `cancellable`, the dialog's cancel button (and
// Esc, and closing it) makes the work's next progress report return false; the dialog
// stays until the work has ended. `work` must not touch widgets or the program's
// database connections, which belong to the window's thread. Returns false when the
// user cancelled.
bool RunWithProgressDialog(QWidget* parent, const QString& label,
                           const std::function<void(const ProgressReport& report)>& work, bool cancellable = true);

// What a progress dialog says at a stage of its work, and whether 取消 can still stop it there:
// a work whose result is being handed on whole (a file put in place, a job sent) can no longer
// be stopped, and 取消 greys rather than promise it.
struct ProgressStage {
    QString label;
    bool stoppable = true;
};

// The same, cancellable, its label and 取消 following the work: `stage(done, total)` gives them
// for the work's last report (0 and 0 before the first). The stage is also asked as the work
// reports, on its thread, so that a cancel and a report that leaves the stoppable stages never
// cross: the cancel came first, and that report returns false, or the cancel is refused. So
// `stage` must be a plain function of its figures.
bool RunWithProgressDialog(QWidget* parent, const std::function<ProgressStage(qint64 done, qint64 total)>& stage,
                           const std::function<void(const ProgressReport& report)>& work);
