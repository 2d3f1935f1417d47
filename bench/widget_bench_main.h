#pragma once

#include <functional>

// Runs the registered benchmarks inside an offscreen widget application set in the program's
// font: `prepare` first (it reports its own failure on stderr), then the benchmarks, then
// `finish`, while the application still stands. Returns the process exit code.
int RunWidgetBenchmarks(int argc, char** argv, const std::function<bool()>& prepare,
                        const std::function<void()>& finish = {});
