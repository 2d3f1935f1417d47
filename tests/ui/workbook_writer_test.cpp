#include "ui/workbook_writer.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QtTest>
#include <optional>

#include "platform/pdf_text.h"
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
    // packed file would still fit: that copy of the part is named, in the folder of the library's
    // files ({parts}, its tag any), as the one that reached the limit, never the workbook. A
    // workbook already there stays byte for byte as it was.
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
            << "临时文件夹〖{parts}〗中工作簿部件〖xl/worksheets/sheet1.xml〗的未压缩副本写到 163840 "
               "字节时不能再写入：文件太大";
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
        const QString parts = QFileInfo(path).path() + "/.reagent-stock-parts-??????";
        QVERIFY2(QRegularExpression::fromWildcard(reason.replace("{parts}", parts)).match(error).hasMatch(),
                 qPrintable(error));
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

    // An export, or a sheet PDF, ended while it writes: asked to end (a logout), it takes its
    // staged copy and the folder of the library's files with it; killed outright, it leaves them,
    // and the next export, or the next PDF, into that folder removes them, also where the name is
    // so long that its copy's name is cut (a name of 250 bytes).
    void anExportEndedWhileItWritesLeavesNothingForLong_data() {
        QTest::addColumn<bool>("pdf");
        QTest::addColumn<QString>("stem");
        QTest::addColumn<int>("signal");
        QTest::addColumn<int>("leftBehind");  // entries of the folder once the program has ended
        const QString shortStem = QStringLiteral("库存试剂报表");
        const QString longStem = QString(81, QChar(0x8BD5)) + QStringLiteral("ab");  // 245 bytes
        QTest::newRow("asked to end (SIGTERM)") << false << shortStem << int(SIGTERM) << 0;
        QTest::newRow("killed (SIGKILL)") << false << shortStem << int(SIGKILL) << 2;
        QTest::newRow("killed (SIGKILL), a name of 250 bytes") << false << longStem << int(SIGKILL) << 2;
        QTest::newRow("a PDF asked to end (SIGTERM)") << true << shortStem << int(SIGTERM) << 0;
        QTest::newRow("a PDF killed (SIGKILL)") << true << shortStem << int(SIGKILL) << 1;
        QTest::newRow("a PDF killed (SIGKILL), a name of 249 bytes") << true << longStem << int(SIGKILL) << 1;
    }
    void anExportEndedWhileItWritesLeavesNothingForLong() {
        QFETCH(bool, pdf);
        QFETCH(QString, stem);
        QFETCH(int, signal);
        QFETCH(int, leftBehind);
        QTemporaryDir dir;
        const ChildRun run = RunUnderFileSizeLimit(qint64(1) << 40, [&] {
            RemoveHeldFilesWhenEnded();
            if (pdf) {
                WritePdfFile(dir.filePath(stem + ".pdf"), [signal](QPdfWriter& writer) {
                    QPainter painter(&writer);
                    for (int page = 0; page < 200; ++page) {
                        if (page > 0) writer.newPage();
                        painter.drawText(100, 100, Text(page, 0));
                    }
                    ::raise(signal);
                    return true;
                });
            } else {
                WorkbookWriter workbook(dir.filePath(stem + ".xlsx"));
                workbook.addSheet("a");
                WriteRows(workbook, kManyRows);
                ::raise(signal);
            }
            return QStringList{"lived on"};
        });
        QVERIFY(!run.lived);
        QVERIFY2(run.ending.startsWith(QStringLiteral("ended by signal %1 ").arg(signal)), qPrintable(run.ending));
        QCOMPARE(FolderListing(dir.path()).size(), leftBehind);

        const QString written = WriteNext(dir.path(), pdf);
        QCOMPARE(FolderListing(dir.path()), QStringList{written});
    }

    // What the next export, or the next PDF, sweeps from its folder is what a killed run of the
    // program left there, and nothing else: copies of the program's own form (its mark, then six
    // small letters or digits) made owner-only by this account under one name, that no writer
    // holds, and folders of the library's parts of this account, owner-only, holding nothing but
    // the library's own temporary files. A link is never followed, and a file with a second name
    // (a hard link to a user's file) is never removed. A name of the form earlier releases gave
    // their copies, the tag without the mark, is a user's as well: a umask of 077 makes a user's
    // own file 0600.
    void theNextWriteSweepsOnlyWhatAKilledRunLeft_data() {
        QTest::addColumn<bool>("pdf");              // the next write is a PDF, else a workbook
        QTest::addColumn<QString>("name");          // left in the folder
        QTest::addColumn<int>("mode");              // its permission bits
        QTest::addColumn<QString>("kind");          // "file", "folder", "link" to one elsewhere, or
                                                    // "hard link": a second name of a file there
        QTest::addColumn<bool>("another");          // another account's
        QTest::addColumn<QStringList>("contents");  // a folder's files (owner-only), "name/" a folder,
                                                    // "name 0644" its mode, "name =" a hard link
        QTest::addColumn<bool>("swept");
        const QString parts = QStringLiteral(".reagent-stock-parts-k3v9x0");
        const QString copy = QStringLiteral("库存.xlsx.reagent-stock-k3v9x0.part");
        const QString pdfCopy = QStringLiteral("报表.pdf.reagent-stock-k3v9x0.part");
        const QStringList none;
        QTest::newRow("a copy") << false << copy << 0600 << "file" << false << none << true;
        QTest::newRow("a copy, .XLSX") << false << "库存.XLSX.reagent-stock-000aaa.part" << 0600 << "file" << false
                                       << none << true;
        QTest::newRow("a user's, 0644") << false << "预算.xlsx.backup.part" << 0644 << "file" << false << none << false;
        QTest::newRow("a user's, 0600") << false << "预算2.xlsx.backup.part" << 0600 << "file" << false << none
                                        << false;
        QTest::newRow("an earlier release's form")
            << false << "库存.xlsx.k3v9x0.part" << 0600 << "file" << false << none << false;
        QTest::newRow("0640") << false << copy << 0640 << "file" << false << none << false;
        QTest::newRow("0400") << false << copy << 0400 << "file" << false << none << false;
        QTest::newRow("another account's, 0666") << false << copy << 0666 << "file" << true << none << false;
        QTest::newRow("another account's, 0600") << false << copy << 0600 << "file" << true << none << false;
        QTest::newRow("a tag in capitals")
            << false << "库存.xlsx.reagent-stock-K3V9X0.part" << 0600 << "file" << false << none << false;
        QTest::newRow("a link") << false << copy << 0600 << "link" << false << none << false;
        QTest::newRow("a hard link") << false << copy << 0600 << "hard link" << false << none << false;
        QTest::newRow("parts, empty") << false << parts << 0700 << "folder" << false << none << true;
        QTest::newRow("parts, the library's files")
            << false << parts << 0700 << "folder" << false << QStringList{"tmp.AbCdEf0123", "tmp.0123456789"} << true;
        QTest::newRow("parts, a user's file")
            << false << parts << 0700 << "folder" << false << QStringList{"tmp.AbCdEf0123", "我的.txt"} << false;
        QTest::newRow("parts, a file named as the library's, 0644")
            << false << parts << 0700 << "folder" << false << QStringList{"tmp.AbCdEf0123 0644"} << false;
        QTest::newRow("parts, a hard link named as the library's")
            << false << parts << 0700 << "folder" << false << QStringList{"tmp.AbCdEf0123 ="} << false;
        QTest::newRow("parts, a folder") << false << parts << 0700 << "folder" << false
                                         << QStringList{"tmp.AbCdEf0123/"} << false;
        QTest::newRow("parts, 0755") << false << parts << 0755 << "folder" << false << none << false;
        QTest::newRow("parts, another account's") << false << parts << 0700 << "folder" << true << none << false;
        QTest::newRow("parts, a tag in capitals")
            << false << ".reagent-stock-parts-K3V9X0" << 0700 << "folder" << false << none << false;
        QTest::newRow("parts, a link") << false << parts << 0700 << "link" << false << none << false;
        QTest::newRow("a PDF's copy") << true << "入库单.pdf.reagent-stock-k3v9x0.part" << 0600 << "file" << false
                                      << none << true;
        QTest::newRow("a PDF's copy, .PDF")
            << true << "报表.PDF.reagent-stock-0a1b2c.part" << 0600 << "file" << false << none << true;
        QTest::newRow("a PDF, a user's, 0644")
            << true << "报表.pdf.backup.part" << 0644 << "file" << false << none << false;
        QTest::newRow("a PDF, a user's, 0600")
            << true << "报表.pdf.backup.part" << 0600 << "file" << false << none << false;
        QTest::newRow("a PDF, another account's, 0666") << true << pdfCopy << 0666 << "file" << true << none << false;
        QTest::newRow("a PDF, a hard link") << true << pdfCopy << 0600 << "hard link" << false << none << false;
        QTest::newRow("a PDF, a workbook's copy") << true << copy << 0600 << "file" << false << none << false;
    }
    void theNextWriteSweepsOnlyWhatAKilledRunLeft() {
        QFETCH(bool, pdf);
        QFETCH(QString, name);
        QFETCH(int, mode);
        QFETCH(QString, kind);
        QFETCH(bool, another);
        QFETCH(QStringList, contents);
        QFETCH(bool, swept);
        if (another && ::geteuid() != 0) QSKIP("another account's file needs the rights of root to make");
        QTemporaryDir dir;
        QTemporaryDir elsewhere;
        const bool linked = kind == QStringLiteral("link") || kind == QStringLiteral("hard link");
        const QString path = linked ? elsewhere.filePath(name) : dir.filePath(name);
        QStringList inside;
        if (kind == QStringLiteral("file") || kind == QStringLiteral("hard link")) {
            WriteBytes(path, "x");
        } else {
            QVERIFY(QDir().mkdir(path));
            for (const QString& entry : contents) {
                const bool folder = entry.endsWith('/');
                const QString entryName = folder ? entry.chopped(1) : entry.section(' ', 0, 0);
                const QString file = dir.filePath(name + "/" + entryName);
                inside.append(entryName);
                if (folder) {
                    QVERIFY(QDir().mkdir(file));
                } else if (entry.endsWith(QStringLiteral(" ="))) {
                    WriteOwnerOnly(elsewhere.filePath(entryName), "x");
                    QCOMPARE(::link(QFile::encodeName(elsewhere.filePath(entryName)).constData(),
                                    QFile::encodeName(file).constData()),
                             0);
                } else {
                    WriteOwnerOnly(file, "x");
                    const uint fileMode = entry.contains(' ') ? entry.section(' ', 1).toUInt(nullptr, 8) : 0600;
                    QCOMPARE(::chmod(QFile::encodeName(file).constData(), fileMode), 0);
                }
            }
            inside.sort();
        }
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode_t(mode)), 0);
        if (another)
            QCOMPARE(
                ::lchown(QFile::encodeName(path).constData(), OtherAccountsFile::kOwner, OtherAccountsFile::kOwner), 0);
        if (kind == QStringLiteral("link")) QVERIFY(QFile::link(path, dir.filePath(name)));
        if (kind == QStringLiteral("hard link"))
            QCOMPARE(::link(QFile::encodeName(path).constData(), QFile::encodeName(dir.filePath(name)).constData()), 0);

        const QString written = WriteNext(dir.path(), pdf);
        QStringList expected{written};
        if (!swept) expected.append(name);
        expected.sort();
        QCOMPARE(FolderListing(dir.path()), expected);
        if (kind == QStringLiteral("link")) QVERIFY(QFileInfo::exists(path));
        if (kind == QStringLiteral("hard link")) QCOMPARE(ReadBytes(path), QByteArray("x"));
        if (!swept && kind == QStringLiteral("folder")) QCOMPARE(FolderListing(path), inside);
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
    // Writes a small workbook, or a PDF, into `folder` as the next export or print does; its name.
    static QString WriteNext(const QString& folder, bool pdf) {
        const QString name = pdf ? QStringLiteral("入库查询.pdf") : QStringLiteral("入库查询.xlsx");
        const QString path = QDir(folder).filePath(name);
        if (pdf) {
            const bool printed = WritePdfFile(path, [](QPdfWriter& writer) {
                QPainter painter(&writer);
                painter.drawText(100, 100, Text(0, 0));
                return true;
            });
            if (!printed) return {};
        } else {
            WorkbookWriter next(path);
            next.addSheet("b");
            WriteRows(next, 3);
            if (!next.close()) return {};
        }
        return name;
    }
    static void WriteRows(WorkbookWriter& workbook, int rows) {
        for (int row = 0; row < rows; ++row)
            for (int column = 0; column < 3; ++column) workbook.writeTextCell(row, column, Text(row, column));
    }
};

QTEST_MAIN(WorkbookWriterTest)
#include "workbook_writer_test.moc"
