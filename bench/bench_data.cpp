#include "bench_data.h"

#include <QDir>
#include <QFile>
#include <cstdio>

#include "data/schema.h"
#include "platform/database.h"

QString PrepareBenchFolder(const SampleDataSpec& plan, const QString& folder, const char* envName) {
    const QByteArray chosen = qgetenv(envName);
    const QString root = chosen.isEmpty() ? folder : QString::fromLocal8Bit(chosen);
    const QString file = root + "/date/qksjk.mdb";
    {
        Database db;
        if (QFile::exists(file) && db.open(file) &&
            db.scalar("SELECT count(*) FROM 试剂信息表").toInt() >= plan.reagents &&
            db.scalar("SELECT count(*) FROM 试剂变动").toLongLong() >= plan.movements)
            return root;
    }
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
