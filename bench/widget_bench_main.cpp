/*
 * Runs the registered benchmarks inside a QApplication. RunWidgetBenchmarks sets the platform and
 * font, then runs prepare, the benchmarks and finish while the application stands.
 * RunScratchBenchmarks wraps it, making a scratch copy before the caller's prepare and removing it
 * after the caller's finish.
 */
#include "widget_bench_main.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFont>
#include <cstdio>

#include "bench_data.h"

int RunWidgetBenchmarks(int argc, char** argv, const std::function<bool()>& prepare,
                        const std::function<void()>& finish) {
    // Set only when unset, so a platform chosen in the environment wins; it must be in place
    // before QApplication is built.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 9));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (!prepare()) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (finish) finish();
    return 0;
}

int RunScratchBenchmarks(int argc, char** argv, const QString& suffix, const std::function<bool()>& prepare,
                         const std::function<void()>& finish, const char* failure) {
    // Shared by reference by both lambdas, which run before RunWidgetBenchmarks returns.
    QString scratch;
    return RunWidgetBenchmarks(
        argc, argv,
        [&] {
            const QString folder = PrepareLaboratoryFolder();
            if (!folder.isEmpty()) scratch = PrepareScratchFolder(folder, suffix);
            if (scratch.isEmpty()) return false;
            if (prepare()) return true;
            std::fprintf(stderr, "%s\n", failure);
            return false;
        },
        [&] {
            finish();
            if (!scratch.isEmpty()) QDir(scratch).removeRecursively();
        });
}
