#include "ui/workbook_writer.h"

#include <signal.h>

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <optional>

#include "platform/removed_when_ended.h"
#include "support/child_process.h"

#include "support/database_files.h"
#include "support/disk_space.h"
#include "support/file_mode.h"
#include "support/xlsx_contents.h"

class WorkbookWriterTest : public QObject {
    Q_OBJECT
private slots:
    void cleansSheetNames_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("name");
        QTest::newRow("kept") << "库存试剂报表〖全部库存试剂〗"
                              << "库存试剂报表〖全部库存试剂〗";
        QTest::newRow("forbidden characters") << "a:b\\c/d?e*f[g]h"
                                              << "a_b_c_d_e_f_g_h";
        QTest::newRow("31 characters") << QString(40, QChar(0x8BD5)) << QString(31, QChar(0x8BD5));
        QTest::newRow("a pair stays whole")
            << QString(30, 'x') + QString::fromUcs4(U"𠀀𠀀") << QString(30, 'x') + QString::fromUcs4(U"𠀀");
        QTest::newRow("apostrophes at the ends") << "'报表'"
                                                 << "报表";
        QTest::newRow("nothing left") << "''"
                                      << "Sheet1";
    }
    void cleansSheetNames() {
        QFETCH(QString, title);
        QFETCH(QString, name);
        QCOMPARE(CleanSheetName(title), name);
    }

    void namesTheFileXlsx_data() {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("file");
        QTest::newRow("none") << "/tmp/库存试剂报表"
                              << "/tmp/库存试剂报表.xlsx";
        QTest::newRow("xls") << "/tmp/a.XLS"
                             << "/tmp/a.XLSx";
        QTest::newRow("xlsx") << "/tmp/a.xlsx"
                              << "/tmp/a.xlsx";
        QTest::newRow("other") << "/tmp/a.txt"
                               << "/tmp/a.txt.xlsx";
    }
    void namesTheFileXlsx() {
        QFETCH(QString, chosen);
        QFETCH(QString, file);
        QCOMPARE(WorkbookFileName(chosen), file);
    }

    void proposesPlainNamesThatTakeTheExtension_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("proposed");
        QTest::newRow("kept") << "库存试剂报表"
                              << "库存试剂报表";
        QTest::newRow("separator in the laboratory's name") << "检验科/免疫组试剂采购申请表"
                                                            << "检验科_免疫组试剂采购申请表";
        QTest::newRow("right-to-left override") << QString("报表") + QChar(0x202E) + "xslx.exe"
                                                << "报表_xslx.exe";
        QTest::newRow("too long") << QString(100, QChar(0x8BD5)) << QString(83, QChar(0x8BD5));
    }
    void proposesPlainNamesThatTakeTheExtension() {
        QFETCH(QString, title);
        QFETCH(QString, proposed);
        QCOMPARE(ProposedWorkbookName(title), proposed);
        QVERIFY(WorkbookFileName(proposed).toUtf8().size() <= 255);
    }

    // A new file, and one that was there readable by everyone: both end owner-only.
    void writesTitleAndTextCells_data() {
        QTest::addColumn<bool>("existing");
        QTest::newRow("new file") << false;
        QTest::newRow("existing file") << true;
    }
    void writesTitleAndTextCells() {
        QFETCH(bool, existing);
        const ScopedFileMask loose(022);
        QTemporaryDir dir;
        const QString path = dir.filePath("报表.xlsx");
        if (existing) {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("an older export");
        }
        WorkbookWriter workbook(path);
        QVERIFY(workbook.addSheet("库存/报表"));
        workbook.writeTitle(0, 0, 2, "库存试剂查询报表〖全部〗");
        workbook.writeTextRows(1, {{"序号", "批号", "数量"}, {"1", "0012", "3.50"}}, 3);
        QVERIFY(workbook.close());
        const XlsxContents x = ReadXlsx(path);
        QVERIFY(x.read);
        QCOMPARE(x.sheetName, "库存_报表");
        QCOMPARE(x.merges, QStringList{"A1:C1"});
        QCOMPARE(x.cells.value("A1"), "库存试剂查询报表〖全部〗");
        QCOMPARE(x.cells.value("B3"), "0012");
        QCOMPARE(x.cells.value("C3"), "3.50");
        QVERIFY(x.allText);
        QCOMPARE(x.lastRow, 3);
        QCOMPARE(ModeOf(path), 0600);
    }

    // The reason is the system's, in the users' words: also for a disk that fills up while
    // the library writes the file, and for a part of the workbook that the library writes in
    // full before it packs it (the worksheet of a few thousand rows), cut short where the
    // packed file would still fit. A workbook already there stays byte for byte as it was.
    void reportsAFileItCannotWrite_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("rows");
        QTest::addColumn<qint64>("room");         // the most a file may grow to; 0: no limit
        QTest::addColumn<qint64>("disk");         // the size of the disk the workbook goes to; 0: the test's own
        QTest::addColumn<QByteArray>("older");    // the workbook there before; empty: none
        QTest::addColumn<bool>("otherAccounts");  // the older one is another account's, in a shared folder
        QTest::addColumn<QString>("reason");
        QTest::newRow("no such folder") << "no such folder/a.xlsx" << 200 << qint64(0) << qint64(0) << QByteArray()
                                        << false << "此文件或目录不存在";
        QTest::newRow("a disk that fills up")
            << "a.xlsx" << 200 << qint64(1000) << qint64(0) << QByteArray() << false << "文件太大";
        QTest::newRow("a disk that fills up over an older workbook")
            << "a.xlsx" << 200 << qint64(1000) << qint64(0) << QByteArray("上一次的工作簿") << false << "文件太大";
        QTest::newRow("a worksheet cut short by the size limit")
            << "a.xlsx" << kManyRows << kBetweenPackedAndParts << qint64(0) << QByteArray("上一次的工作簿") << false
            << "文件太大";
        QTest::newRow("a worksheet cut short by a disk that fills up")
            << "a.xlsx" << kManyRows << qint64(0) << kBetweenPackedAndParts << QByteArray("上一次的工作簿") << false
            << "设备中已没有剩余空间";
        QTest::newRow("another account's workbook in a shared folder")
            << "a.xlsx" << 200 << qint64(0) << qint64(0) << QByteArray("别人的工作簿") << true << "不允许的操作";
    }
    void reportsAFileItCannotWrite() {
        QFETCH(QString, name);
        QFETCH(int, rows);
        QFETCH(qint64, room);
        QFETCH(qint64, disk);
        QFETCH(QByteArray, older);
        QFETCH(bool, otherAccounts);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        QString path = dir.filePath(name);
        std::optional<SmallDisk> small;
        if (disk > 0) {
            small.emplace(disk);
            if (!small->mounted()) QSKIP(SmallDisk::kCannot);
            path = small->path(name);
        }
        std::optional<OtherAccountsFile> others;
        if (otherAccounts) {
            others.emplace(dir.path(), name, older);
            if (!others->ready()) QSKIP(OtherAccountsFile::kCannot);
            path = others->path();
        } else if (!older.isEmpty()) {
            WriteBytes(path, older);
        }
        const QStringList before = FolderListing(QFileInfo(path).path());
        QString error;
        {
            WorkbookWriter workbook(path);
            workbook.addSheet("a");
            WriteRows(workbook, rows);
            std::optional<FileSizeLimit> limit;
            if (room > 0) limit.emplace(room);
            QVERIFY(!workbook.close(&error));
        }
        others.reset();
        QCOMPARE(error, reason);
        if (older.isEmpty()) {
            QVERIFY(!QFile::exists(path));  // no broken workbook under the chosen name
        } else {
            QCOMPARE(ReadBytes(path), older);
        }
        QCOMPARE(FolderListing(QFileInfo(path).path()), before);  // and no part of the new one beside it
    }

    // The library's parts are written beside the workbook: a system temporary folder that is
    // full does not cut them short, and nothing is left there.
    void aFullTemporaryFolderTakesNothing() {
        const SmallDisk temporary(8192);
        if (!temporary.mounted()) QSKIP(SmallDisk::kCannot);
        QTemporaryDir dir;
        const QString path = dir.filePath("a.xlsx");
        const QByteArray previous = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(temporary.path(QString())));
        WorkbookWriter workbook(path);
        workbook.addSheet("a");
        WriteRows(workbook, kManyRows);
        const bool written = workbook.close();
        qputenv("TMPDIR", previous);
        QVERIFY(written);
        const XlsxContents x = ReadXlsx(path);
        QCOMPARE(x.lastRow, kManyRows);
        QCOMPARE(x.cells.value(QStringLiteral("C%1").arg(kManyRows)), Text(kManyRows - 1, 2));
        QCOMPARE(FolderListing(temporary.path(QString())), QStringList());
        QCOMPARE(FolderListing(dir.path()), QStringList{"a.xlsx"});
    }

    // An export ended while it writes: asked to end (a logout), it takes its staged copy and
    // the folder of the library's files with it; killed outright, it leaves them, and the next
    // export into that folder removes them.
    void anExportEndedWhileItWritesLeavesNothingForLong_data() {
        QTest::addColumn<int>("signal");
        QTest::addColumn<int>("leftBehind");  // entries of the folder once the program has ended
        QTest::newRow("asked to end (SIGTERM)") << int(SIGTERM) << 0;
        QTest::newRow("killed (SIGKILL)") << int(SIGKILL) << 2;
    }
    void anExportEndedWhileItWritesLeavesNothingForLong() {
        QFETCH(int, signal);
        QFETCH(int, leftBehind);
        QTemporaryDir dir;
        const ChildRun run = RunUnderFileSizeLimit(qint64(1) << 40, [&] {
            RemoveHeldFilesWhenEnded();
            WorkbookWriter workbook(dir.filePath("库存试剂报表.xlsx"));
            workbook.addSheet("a");
            WriteRows(workbook, kManyRows);
            ::raise(signal);
            return QStringList{"lived on"};
        });
        QVERIFY(!run.lived);
        QVERIFY2(run.ending.startsWith(QStringLiteral("ended by signal %1 ").arg(signal)), qPrintable(run.ending));
        QCOMPARE(FolderListing(dir.path()).size(), leftBehind);

        WorkbookWriter next(dir.filePath("入库查询.xlsx"));
        next.addSheet("b");
        WriteRows(next, 3);
        QVERIFY(next.close());
        QCOMPARE(FolderListing(dir.path()), QStringList{"入库查询.xlsx"});
    }

    // Another running copy of the program (another user's, another program folder's) exporting
    // into the same folder keeps its staged copy and its folder: both workbooks are written.
    void anotherExportIntoTheSameFolderIsLeftAlone() {
        QTemporaryDir dir;
        WorkbookWriter first(dir.filePath("a.xlsx"));
        first.addSheet("a");
        WriteRows(first, kManyRows);
        const QStringList writing = FolderListing(dir.path());
        QCOMPARE(writing.size(), 2);
        WorkbookWriter second(dir.filePath("b.xlsx"));
        for (const QString& name : writing) QVERIFY2(FolderListing(dir.path()).contains(name), qPrintable(name));
        second.addSheet("b");
        WriteRows(second, 3);
        QVERIFY(first.close());
        QVERIFY(second.close());
        QCOMPARE(ReadXlsx(dir.filePath("a.xlsx")).lastRow, kManyRows);
        QCOMPARE(FolderListing(dir.path()), (QStringList{"a.xlsx", "b.xlsx"}));
    }

private:
    // A few thousand rows of three different texts each: a worksheet part and a table of
    // strings of some 400 KB each, that pack into less than 100 KB together.
    static constexpr int kManyRows = 3000;
    static constexpr qint64 kBetweenPackedAndParts = 160 * 1024;

    static QString Text(int row, int column) { return QStringLiteral("检验科试剂库存 %1-%2").arg(row).arg(column); }
    static void WriteRows(WorkbookWriter& workbook, int rows) {
        for (int row = 0; row < rows; ++row)
            for (int column = 0; column < 3; ++column) workbook.writeTextCell(row, column, Text(row, column));
    }
};

QTEST_MAIN(WorkbookWriterTest)
#include "workbook_writer_test.moc"
