// Start-up benchmarks on a large laboratory: 5,000 reagents and 1,000,000 movements over
// ten years. The data is generated once into REAGENT_BENCH_DIR (default
// /tmp/reagent-bench) and reused by later runs.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <cstdio>

#include "data/schema.h"
#include "bench_data.h"
#include "platform/database.h"

namespace {

// Folder of the generated laboratory, set by PrepareData before any benchmark runs and passed to
// the probe as its first argument.
QString g_folder;
// Path of the probe executable, which main expects to find in the same directory as this
// benchmark.
QString g_probe;

// An empty path from PrepareLaboratoryFolder counts as failure, and main then exits with 1 before
// any benchmark runs.
bool PrepareData() {
    g_folder = PrepareLaboratoryFolder();
    return !g_folder.isEmpty();
}

QProcessEnvironment ProbeEnvironment() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A platform chosen by the caller is kept; otherwise the probe runs offscreen, so its windows
    // can be exposed without a display.
    if (!env.contains("QT_QPA_PLATFORM")) env.insert("QT_QPA_PLATFORM", "offscreen");
    return env;
}

// Timed here from the start call to the probe's exit, so each figure includes process launch,
// loading and teardown, not only the login window.
void BM_ProcessStartToLoginShown(benchmark::State& state) {
    for (auto _ : state) {
        QProcess probe;
        probe.setProcessEnvironment(ProbeEnvironment());
        QElapsedTimer timer;
        timer.start();
        probe.start(g_probe, {g_folder, "login"});
        probe.waitForFinished(-1);
        const double seconds = timer.nsecsElapsed() / 1e9;
        if (probe.exitCode() != 0) state.SkipWithError("the probe failed");
        state.SetIterationTime(seconds);
    }
}

// Unlike the start-up figure, the time comes from the probe itself: it prints the nanoseconds from
// the login click to the main window being exposed, so process launch is left out.
void BM_LoginToMainWindowShown(benchmark::State& state) {
    for (auto _ : state) {
        QProcess probe;
        probe.setProcessEnvironment(ProbeEnvironment());
        probe.start(g_probe, {g_folder, "main"});
        probe.waitForFinished(-1);
        bool ok = false;
        // ok stays false on empty or non-numeric output. For example, "152000000" becomes 0.152 s
        // and is reported as 152 ms.
        const qint64 nanoseconds = probe.readAllStandardOutput().trimmed().toLongLong(&ok);
        if (probe.exitCode() != 0 || !ok) {
            state.SkipWithError("the probe failed");
            break;
        }
        state.SetIterationTime(nanoseconds / 1e9);
    }
}

// With UseManualTime, the reported times are the SetIterationTime values, and each of the 10
// iterations starts a new process.
BENCHMARK(BM_ProcessStartToLoginShown)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_LoginToMainWindowShown)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
    // The application object must exist before applicationDirPath can give the probe's directory.
    QCoreApplication app(argc, argv);
    g_probe = QCoreApplication::applicationDirPath() + "/reagent-startup-probe";
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // The data is prepared only after the flags are accepted, so a bad argument fails without
    // generating the laboratory.
    if (!PrepareData()) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
