// Backup and restore of a large laboratory's database (5,000 reagents, 1,000,000
// movements over ten years, generated once into REAGENT_BENCH_DIR, default
// /tmp/reagent-bench), each beside a plain copy of the same file, and the longest pause
// of the settings window's event loop during a whole restore. Everything runs on a
// scratch copy, so the shared data stays clean.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "admin/backup.h"
#include "admin/settings_window.h"
#include "app/globals.h"
#include "bench_data.h"
#include "platform/database.h"
#include "platform/message_box.h"
#include "platform/program_folder.h"
#include "widget_bench_main.h"

namespace {

QString g_scratch;  // the program folder: date/qksjk.mdb and the backups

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
    SetProgramFolder(g_scratch);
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

IntegrityCheck CheckOf(const benchmark::State& state) {
    return state.range(0) == 1 ? IntegrityCheck::Full : IntegrityCheck::Quick;
}

// The check alone, on the chosen file: the structure, then every page (quick) or every
// page and every index against its table (full).
void BM_RestoreCheck(benchmark::State& state) {
    for (auto _ : state)
        if (!CheckDatabaseFile(BackupFile(), CheckOf(state)).ok()) state.SkipWithError("check failed");
}
BENCHMARK(BM_RestoreCheck)->ArgName("full")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// What runs before the question: the byte copy beside the database, then its check.
void BM_RestoreCopyAndCheck(benchmark::State& state) {
    for (auto _ : state) {
        auto restore = std::make_unique<DatabaseRestore>(BackupFile(), DatabaseFile());
        if (!restore->stage(CheckOf(state))) state.SkipWithError("staging failed");
        state.PauseTiming();
        restore.reset();  // the staged copy goes with it
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RestoreCopyAndCheck)->ArgName("full")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// What runs after "Yes": the safety copy of the current database and the replacement.
void BM_RestoreReplacement(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        DatabaseRestore restore(BackupFile(), DatabaseFile());
        const bool staged = restore.stage(IntegrityCheck::None);
        state.ResumeTiming();
        if (!staged || !restore.makeSafetyCopy() || !restore.install()) state.SkipWithError("replacement failed");
        state.PauseTiming();
        QFile::remove(restore.safetyCopy());
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RestoreReplacement)->Unit(benchmark::kMillisecond)->Iterations(3);

// What a restore by byte copy would do: the backup copied over the database file.
void BM_RestoreAsPlainFileCopy(benchmark::State& state) {
    for (auto _ : state) PlainCopy(BackupFile(), DatabaseFile(), state.range(0) == 1);
}
BENCHMARK(BM_RestoreAsPlainFileCopy)->ArgName("synced")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// A whole restore through the settings window's button, answered "Yes"; a timer of 10 ms
// on the window's thread records the longest time between two of its turns, which is
// the longest the window goes without repainting.
void BM_RestoreThroughTheWindow(benchmark::State& state) {
    CurrentUserName = QStringLiteral("管理员");
    CurrentUserRights = QString(33, '1');
    qint64 longest = 0;
    for (auto _ : state) {
        SettingsWindow window;
        window.show();
        window.findChild<QLineEdit*>(QStringLiteral("编辑框_数据恢复路径"))->setText(BackupFile());
        MessageScript script;
        script.answer(Mb::IdYes);
        QElapsedTimer sinceLast;
        QTimer tick;
        tick.setInterval(10);
        QObject::connect(&tick, &QTimer::timeout, [&] { longest = std::max(longest, sinceLast.restart()); });
        sinceLast.start();
        tick.start();
        window.OnRestoreClicked();  // the window's events keep being handled inside
        longest = std::max(longest, sinceLast.elapsed());
        tick.stop();
        if (!window.restored()) state.SkipWithError(qPrintable(script.last().text));
        state.PauseTiming();
        for (const QString& name : QDir(g_scratch + "/date").entryList({"恢复前的数据_*"}, QDir::Files))
            QFile::remove(g_scratch + "/date/" + name);
        state.ResumeTiming();
    }
    state.counters["longest_pause_ms"] = static_cast<double>(longest);
}
BENCHMARK(BM_RestoreThroughTheWindow)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
    return RunWidgetBenchmarks(argc, argv, Prepare, [] { QDir(g_scratch).removeRecursively(); });
}
