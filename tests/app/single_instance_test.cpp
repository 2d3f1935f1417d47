/*
 * Checks the run lock taken by SingleInstance in a program folder: acquire reports Taken,
 * HeldByAnotherCopy or Refused, a refused second copy makes the first emit activationRequested,
 * and reason() with LockRefusedText describe a refusal. The lock file is .reagent-stock.lock in
 * the folder given and is gone once its holder is destroyed, while a file left without a holder is
 * taken over. The lock-file failure cases run in a child process so that a file-size limit can
 * apply there alone.
 */
#include <QtTest>

#include <optional>

#include "app/single_instance.h"
#include "platform/file_system.h"
#include "support/child_process.h"
#include "support/database_files.h"
#include "support/disk_space.h"
#include "support/file_mode.h"
#include "support/temp_program.h"

class SingleInstanceTest : public QObject {
    Q_OBJECT
private slots:
    void aSecondCopyIsRefusedAndRaisesTheFirst() {
        TempProgram program(false);
        SingleInstance first(program.folder());
        QCOMPARE(first.acquire(), SingleInstance::Lock::Taken);
        // Set up before the second copy tries, so the request it sends is caught.
        QSignalSpy raised(&first, &SingleInstance::activationRequested);
        {
            SingleInstance second(program.folder());
            // The inner scope destroys the second copy before the wait below.
            QCOMPARE(second.acquire(), SingleInstance::Lock::HeldByAnotherCopy);
        }
        // The request reaches the first copy asynchronously, within 2 seconds.
        QVERIFY(raised.wait(2000));
        QVERIFY(QFileInfo::exists(first.lockFile()));  // the second copy leaves the first one's file

        TempProgram other(false);  // another program folder is another program
        SingleInstance elsewhere(other.folder());
        QCOMPARE(elsewhere.acquire(), SingleInstance::Lock::Taken);
    }

    void theLockIsFreedAndItsFileGoneWhenTheFirstCopyEnds() {
        TempProgram program(false);
        const QStringList before = FolderListing(program.folder());
        {
            SingleInstance first(program.folder());
            QCOMPARE(first.acquire(), SingleInstance::Lock::Taken);
        }
        // Comparing listings shows the lock file removed and nothing else left in the folder.
        QCOMPARE(FolderListing(program.folder()), before);
        SingleInstance next(program.folder());
        QCOMPARE(next.acquire(), SingleInstance::Lock::Taken);
    }

    // A file left by a copy that died holds no lock: the next copy takes it over.
    void aLockFileLeftBehindIsTakenOver() {
        TempProgram program(false);
        // A file with two lines of text that no running copy holds a lock on.
        WriteBytes(program.path(".reagent-stock.lock"), "12345\nreagent-stock\n");
        SingleInstance next(program.folder());
        QCOMPARE(next.acquire(), SingleInstance::Lock::Taken);
    }

    // Only a running copy is another copy: a lock file that cannot be taken for any other
    // reason is told with that reason, and one that needs no room is taken on a full disk.
    void theLockIsToldAnotherCopyOnlyWhenOneRuns_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");  // empty: the lock is taken; {folder} is the program folder
        // A full disk and a file-size limit still give Taken, because taking the lock needs no
        // room.
        QTest::newRow("a full file system") << "full disk"
                                            << "";
        QTest::newRow("a file-size limit") << "size limit"
                                           << "";
        QTest::newRow("a folder that may not be written") << "not writable"
                                                          << "权限被拒绝";
        QTest::newRow("a folder that may not be entered") << "not enterable"
                                                          << "没有进入文件夹〖{folder}〗的权限";
        QTest::newRow("a folder at the lock file's name") << "folder in the way"
                                                          << "是文件夹，不是文件";
    }
    void theLockIsToldAnotherCopyOnlyWhenOneRuns() {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        TempProgram program(false);
        QString folder = program.folder();
        std::optional<SmallDisk> disk;
        if (kind == "full disk") {
            // A 64 KiB (65536-byte) disk; the case is skipped where it cannot be mounted.
            disk.emplace(64 << 10);
            if (!disk->mounted()) QSKIP(SmallDisk::kCannot);
            folder = disk->path("程序");
            QVERIFY(QDir().mkdir(folder));
            QFile filler(disk->path("filler"));
            QVERIFY(filler.open(QIODevice::WriteOnly));
            // Writes 4096-byte blocks until a write comes up short or a flush fails.
            while (filler.write(QByteArray(4096, 'x')) == 4096 && filler.flush()) {
            }
            filler.close();
            QFile probe(disk->path("probe"));
            QVERIFY(probe.open(QIODevice::WriteOnly));
            QVERIFY(!(probe.write("x") == 1 && probe.flush()));  // not one byte more
            probe.close();
            QFile::remove(disk->path("probe"));
        }
        if (kind == "folder in the way") QVERIFY(QDir(folder).mkdir(".reagent-stock.lock"));
        std::optional<ScopedMode> shut;
        // 0500 lets the folder be read and entered but not written; 0600 lets it be read and
        // written but not entered.
        if (kind == "not writable") shut.emplace(folder, 0500);
        if (kind == "not enterable") shut.emplace(folder, 0600);
        const PermissionsBind plain;
        // Mode cases are skipped where file modes do not bind.
        if (shut && !plain.binds()) QSKIP(PermissionsBind::kCannot);

        // The child reports four strings: the lock as a number, the lock file path, the reason and
        // the refusal text.
        const auto take = [&] {
            SingleInstance instance(folder);
            const SingleInstance::Lock lock = instance.acquire();
            return QStringList{QString::number(int(lock)), instance.lockFile(), instance.reason(),
                               LockRefusedText(instance)};
        };
        // Under a limit the program takes at start; the child must live through it.
        const ChildRun run = RunWithFileSizeLimit(kind == "size limit" ? std::optional<qint64>(0) : std::nullopt, take);
        // A child that died reports nothing, so its ending is shown as the failure.
        QVERIFY2(run.lived, qPrintable(run.ending));
        const QStringList& got = run.said;
        // The lock file is at the same path whatever the outcome.
        QCOMPARE(got.value(1), folder + "/.reagent-stock.lock");
        if (reason.isEmpty()) {
            QCOMPARE(got.value(0).toInt(), int(SingleInstance::Lock::Taken));
            return;
        }
        QCOMPARE(got.value(0).toInt(), int(SingleInstance::Lock::Refused));
        // replace changes reason itself, so the next line compares with the folder already filled
        // in.
        QCOMPARE(got.value(2), reason.replace("{folder}", folder));
        // The refusal text is the lock file path in 〖〗, the reason, and a line saying the program
        // will exit.
        QCOMPARE(got.value(3), "运行锁文件〖" + got.value(1) + "〗不能使用：" + reason + "。\n软件将退出。");
    }

    void aLocalDatabaseMeansTheHost() {
        TempProgram program;
        // With the database made by the default TempProgram, IsRunningOnClient returns 0.
        QCOMPARE(IsRunningOnClient(), 0);
    }
};

QTEST_MAIN(SingleInstanceTest)
#include "single_instance_test.moc"
