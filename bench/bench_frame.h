#pragma once

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFont>
#include <QTreeWidgetItem>
#include <functional>

#include "app/main_frame.h"
#include "platform/database.h"
#include "platform/program_folder.h"

// The main window as the benchmarked pages see it: its own connection to the program
// folder's database, nothing else.
class BenchFrame : public MainFrame {
public:
    BenchFrame() { db_.open(DatabaseFilePath()); }
    Database& database() override { return db_; }
    void ResetNavigationLabels() override {}
    void HighlightNavigationLabel(int) override {}
    void SelectPage(int) override {}
    QWidget* frameWindow() override { return nullptr; }

private:
    Database db_;
};

// Times expanding a tree node again and again (each expansion reloads its children).
inline void TimeExpansion(benchmark::State& state, QTreeWidgetItem* node) {
    for (auto _ : state) {
        state.PauseTiming();
        node->setExpanded(false);
        state.ResumeTiming();
        node->setExpanded(true);
    }
    state.counters["children"] = node->childCount();
}

// The main of a benchmark of windows: an offscreen application with the program's font,
// the fixture made by `prepare` (false ends the run with exit code 1), then the benchmarks;
// `finish` drops the fixture while the application still stands.
inline int RunWindowBenchmarks(int argc, char** argv, const std::function<bool()>& prepare,
                               const std::function<void()>& finish) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 9));
    benchmark::Initialize(&argc, argv);
    const bool ready = !benchmark::ReportUnrecognizedArguments(argc, argv) && prepare();
    if (ready) benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    finish();
    return ready ? 0 : 1;
}
