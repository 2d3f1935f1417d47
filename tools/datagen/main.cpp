// reagent-datagen <folder> [--reagents N] [--movements M] [--years Y] [--seed S] [--last-date yyyy-MM-dd]
//
// Fills the database of a program folder (<folder>/date/qksjk.mdb, made when missing)
// with deterministic sample data for benchmarks and trials.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QStringList>
#include <cstdio>

#include "data/schema.h"
#include "datagen/sample_data.h"
#include "platform/database.h"

namespace {

void Print(const QString& text) { std::fputs(qPrintable(text + "\n"), stdout); }

int Fail(const QString& text) {
    std::fputs(qPrintable(text + "\n"), stderr);
    return 1;
}

const char kUsage[] =
    "usage: reagent-datagen <folder> [--reagents N] [--movements M] [--years Y] [--seed S] [--last-date yyyy-MM-dd]";

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);

    SampleDataSpec plan;
    QString folder;
    for (int i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (!arg.startsWith("--")) {
            if (!folder.isEmpty()) return Fail(kUsage);
            folder = arg;
            continue;
        }
        if (i + 1 >= args.size()) return Fail(kUsage);
        const QString value = args[++i];
        bool ok = false;
        if (arg == "--reagents") {
            plan.reagents = value.toInt(&ok);
            ok = ok && plan.reagents > 0;
        } else if (arg == "--movements") {
            plan.movements = value.toLongLong(&ok);
            ok = ok && plan.movements >= 0;
        } else if (arg == "--years") {
            plan.years = value.toInt(&ok);
            ok = ok && plan.years > 0;
        } else if (arg == "--seed") {
            plan.seed = value.toUInt(&ok);
        } else if (arg == "--last-date") {
            plan.lastDate = QDate::fromString(value, Qt::ISODate);
            ok = plan.lastDate.isValid();
        } else {
            return Fail(QStringLiteral("unknown option %1\n%2").arg(arg, kUsage));
        }
        if (!ok) return Fail(QStringLiteral("bad value for %1: %2\n%3").arg(arg, value, kUsage));
    }
    if (folder.isEmpty()) return Fail(kUsage);

    const QString file = QDir(folder).absoluteFilePath(QStringLiteral("date/qksjk.mdb"));
    QElapsedTimer timer;
    timer.start();
    QString error;
    if (!EnsureDatabaseFile(file, &error)) return Fail("cannot create " + file + ": " + error);

    Database db;
    if (!db.open(file)) return Fail("cannot open " + file + ": " + db.lastError());
    const qint64 existing = db.scalar(QStringLiteral("SELECT count(*) FROM 试剂变动"), {}, 0).toLongLong();
    if (existing > 0) {
        return Fail(
            QStringLiteral("%1 already holds %2 movements; use an empty program folder").arg(file).arg(existing));
    }
    const qint64 fillStart = timer.elapsed();
    if (!FillSampleData(db, plan, &error)) return Fail("filling failed: " + error);
    const qint64 fillTime = timer.elapsed() - fillStart;

    const auto count = [&](const QString& sql) { return db.scalar(sql, {}, 0).toLongLong(); };
    Print(QStringLiteral("database         %1").arg(file));
    Print(QStringLiteral("lookup items     %1").arg(count("SELECT count(*) FROM 试剂基础设置 WHERE FID <> '0'")));
    Print(QStringLiteral("suppliers        %1").arg(count("SELECT count(*) FROM 供应商")));
    Print(QStringLiteral("manufacturers    %1").arg(count("SELECT count(*) FROM 厂商")));
    Print(QStringLiteral("reagents         %1").arg(count("SELECT count(*) FROM 试剂信息表")));
    Print(QStringLiteral("movements        %1 (in %2, out %3, write-off %4)")
              .arg(count("SELECT count(*) FROM 试剂变动"))
              .arg(count("SELECT count(*) FROM 试剂变动 WHERE 变动标志 = '1'"))
              .arg(count("SELECT count(*) FROM 试剂变动 WHERE 变动标志 = '2'"))
              .arg(count("SELECT count(*) FROM 试剂变动 WHERE 变动标志 = '3'")));
    Print(QStringLiteral("stock rows       %1").arg(count("SELECT count(*) FROM 库存表")));
    Print(QStringLiteral("usage-log rows   %1").arg(count("SELECT count(*) FROM 用户操作信息")));
    Print(QStringLiteral("purchase orders  %1 (lines %2, pending %3)")
              .arg(count("SELECT count(DISTINCT 订单号) FROM 订单明细"))
              .arg(count("SELECT count(*) FROM 订单明细"))
              .arg(count("SELECT count(*) FROM 订单明细 WHERE 转入库 = '1'")));
    Print(QStringLiteral("purchase modules %1 (links %2)")
              .arg(count("SELECT count(*) FROM 模块名称"))
              .arg(count("SELECT count(*) FROM 关联")));
    db.close();  // the last connection folds the write-ahead log into the file
    Print(QStringLiteral("fill time        %1 s").arg(double(fillTime) / 1000.0, 0, 'f', 1));
    Print(QStringLiteral("total time       %1 s").arg(double(timer.elapsed()) / 1000.0, 0, 'f', 1));
    Print(QStringLiteral("file size        %1 MB").arg(double(QFileInfo(file).size()) / 1048576.0, 0, 'f', 1));
    return 0;
}
