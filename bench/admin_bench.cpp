// Backup and restore of a large laboratory's database (5,000 reagents, 1,000,000
// movements over ten years, generated once into REAGENT_BENCH_DIR, default
// /tmp/reagent-bench), each beside a plain copy of the same file. Everything runs on a
// scratch copy, so the shared data stays clean.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <filesystem>

#include "admin/backup.h"
#include "bench_data.h"
#include "platform/database.h"

namespace {

QString g_scratch;  // holds date/qksjk.mdb and the backups

QString DatabaseFile() { return g_scratch + "/date/qksjk.mdb"; }
QString BackupFile() { return g_scratch + "/backup.bak"; }

bool Prepare() {
    const QString folder = PrepareLaboratoryFolder();
    if (folder.isEmpty()) return false;
    g_scratch = folder + "-admin-scratch";
    QDir(g_scratch).removeRecursively();
    if (!QDir().mkpath(g_scratch + "/date")) return false;
    {
        Database db;  // the shared file complete without its log, so a copy of it is whole
        if (!db.open(folder + "/date/qksjk.mdb")) return false;
        db.execute("PRAGMA wal_checkpoint(TRUNCATE)");
    }
    if (!QFile::copy(folder + "/date/qksjk.mdb", DatabaseFile())) return false;
    Database db;
    if (!db.open(DatabaseFile()) || !BackupDatabase(db, BackupFile())) return false;
    std::fprintf(stderr, "database: %.0f MB\n", QFileInfo(DatabaseFile()).size() / 1e6);
    return true;
}

// A byte copy; `synced` waits until it is on disk, as the backups do.
void PlainCopy(const QString& from, const QString& to, bool synced) {
    std::filesystem::copy_file(from.toStdString(), to.toStdString(), std::filesystem::copy_options::overwrite_existing);
    if (!synced) return;
    const int fd = ::open(to.toLocal8Bit().constData(), O_RDONLY);
    ::fsync(fd);
    ::close(fd);
}

void BM_BackupThroughSqlite(benchmark::State& state) {
    Database db;  // a connection of the running program, in write-ahead-log mode
    db.open(DatabaseFile());
    const QString target = g_scratch + "/taken.bak";
    for (auto _ : state) {
        if (!BackupDatabase(db, target)) state.SkipWithError("backup failed");
        QFile::remove(target);
    }
}
BENCHMARK(BM_BackupThroughSqlite)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_BackupAsPlainFileCopy(benchmark::State& state) {
    const QString target = g_scratch + "/copied.bak";
    for (auto _ : state) {
        PlainCopy(DatabaseFile(), target, state.range(0) == 1);
        QFile::remove(target);
    }
}
BENCHMARK(BM_BackupAsPlainFileCopy)->ArgName("synced")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

// The replacement of a restore; its safety copy is removed outside the timing.
void Replace(benchmark::State& state) {
    const RestoreOutcome out = RestoreDatabase(BackupFile(), DatabaseFile());
    if (!out.ok) state.SkipWithError(qPrintable(out.error));
    state.PauseTiming();
    QFile::remove(out.safetyCopy);
    state.ResumeTiming();
}

void Check(benchmark::State& state) {
    if (CheckBackupFile(BackupFile()) != BackupCheck::Ok) state.SkipWithError("check failed");
}

// The restore button's work: the check of the chosen file, then the replacement.
void BM_RestoreCheckAndReplace(benchmark::State& state) {
    for (auto _ : state) {
        Check(state);
        Replace(state);
    }
}
BENCHMARK(BM_RestoreCheckAndReplace)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RestoreCheckOnly(benchmark::State& state) {
    for (auto _ : state) Check(state);
}
BENCHMARK(BM_RestoreCheckOnly)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RestoreReplaceOnly(benchmark::State& state) {
    for (auto _ : state) Replace(state);
}
BENCHMARK(BM_RestoreReplaceOnly)->Unit(benchmark::kMillisecond)->Iterations(3);

// What a restore by byte copy would do: the backup copied over the database file.
void BM_RestoreAsPlainFileCopy(benchmark::State& state) {
    for (auto _ : state) PlainCopy(BackupFile(), DatabaseFile(), state.range(0) == 1);
}
BENCHMARK(BM_RestoreAsPlainFileCopy)->ArgName("synced")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (!Prepare()) {
        std::fprintf(stderr, "cannot prepare the benchmark data\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    QDir(g_scratch).removeRecursively();
    return 0;
}
