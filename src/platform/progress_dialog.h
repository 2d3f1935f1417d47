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
