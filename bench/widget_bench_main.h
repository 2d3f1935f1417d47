#pragma once

#include <QString>
#include <functional>

// Runs the registered benchmarks inside an offscreen widget application set in the program's
// font: `prepare` first (it reports its own failure on stderr), then the benchmarks, then
// `finish`, while the application still stands. Returns the process exit code.
int RunWidgetBenchmarks(int argc, char** argv, const std::function<bool()>& prepare,
                        const std::function<void()>& finish = {});

// The same for a page that books: the shared laboratory is copied into the scratch folder
// named by `suffix` first and made the program folder; `prepare` sets up the page (false
// ends the run, `failure` on stderr); the scratch folder goes after `finish`.
int RunScratchBenchmarks(int argc, char** argv, const QString& suffix, const std::function<bool()>& prepare,
                         const std::function<void()>& finish, const char* failure);
