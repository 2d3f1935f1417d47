/*
 * Provides the benchmark data folders in three steps. PrepareBenchFolder reuses a generated
 * database when its counts reach the plan, and otherwise wipes the folder, creates the schema and
 * fills it. PrepareLaboratoryFolder applies this to the shared default location.
 * PrepareScratchFolder copies that shared database into a fresh sibling folder, makes the copy the
 * program folder and adds any missing schema indexes, so callers prepare the shared folder first
 * and write only into the scratch copy.
 */
#include "bench_data.h"

#include <QDir>
#include <QFile>
#include <cstdio>

#include "data/schema.h"
#include "platform/database.h"
#include "platform/program_folder.h"

QString PrepareBenchFolder(const SampleDataSpec& plan, const QString& folder, const char* envName) {
    const QByteArray chosen = qgetenv(envName);
    // An environment variable holding any nonempty text overrides the default folder, and an empty
    // one counts as unset.
    const QString root = chosen.isEmpty() ? folder : QString::fromLocal8Bit(chosen);
    const QString file = root + "/date/qksjk.mdb";
    {
        Database db;
        // The check asks for at least the plan, not exactly it, so an earlier larger database is
        // reused; for example, 6,000 reagents satisfies a plan of 5,000.
        if (QFile::exists(file) && db.open(file) &&
            db.scalar("SELECT count(*) FROM 试剂信息表").toInt() >= plan.reagents &&
            db.scalar("SELECT count(*) FROM 试剂变动").toLongLong() >= plan.movements)
            return root;
    }
    // A database below the plan, such as one left by an interrupted fill, is removed whole, so
    // generation always starts from an empty folder.
    QDir(root).removeRecursively();
    QString error;
    if (!EnsureDatabaseFile(file, &error)) {
        std::fprintf(stderr, "cannot create %s: %s\n", qPrintable(file), qPrintable(error));
        return {};
    }
    std::fprintf(stderr, "generating %d reagents and %lld movements over %d years into %s ...\n", plan.reagents,
                 static_cast<long long>(plan.movements), plan.years, qPrintable(root));
    Database db;
    if (!db.open(file) || !FillSampleData(db, plan, &error)) {
        std::fprintf(stderr, "cannot fill %s: %s\n", qPrintable(file), qPrintable(error));
        return {};
    }
    return root;
}

QString PrepareLaboratoryFolder() {
    return PrepareBenchFolder(SampleDataSpec(), QStringLiteral("/tmp/reagent-bench"), "REAGENT_BENCH_DIR");
}

QString PrepareScratchFolder(const QString& folder, const QString& suffix) {
    const QString scratch = folder + suffix;
    QDir(scratch).removeRecursively();
    if (!QDir().mkpath(scratch + "/date")) return {};
    // Bring the shared file up to date first, so its copy is complete without its log.
    {
        Database db;
        if (!db.open(folder + "/date/qksjk.mdb")) return {};
        db.execute("PRAGMA wal_checkpoint(TRUNCATE)");
    }
    if (!QFile::copy(folder + "/date/qksjk.mdb", scratch + "/date/qksjk.mdb")) return {};
    // From here DatabaseFilePath and every window opened later point at the scratch copy, which is
    // why the next open uses it rather than the shared file.
    SetProgramFolder(scratch);
    Database db;
    if (!db.open(DatabaseFilePath())) return {};
    // A database generated before an index joined the schema gets it here.
    QString error;
    if (!EnsureSchemaIndexes(db, &error)) {
        std::fprintf(stderr, "cannot add indexes: %s\n", qPrintable(error));
        return {};
    }
    return scratch;
}
