#include "ui/workbook_export.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

#include "platform/message_box.h"
#include "support/database_files.h"
#include "support/disk_space.h"
#include "support/xlsx_contents.h"

namespace {

// The process id a program wrote into `file`; 0 when there is none.
pid_t ReadPid(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? pid_t(f.readAll().trimmed().toInt()) : 0;
}

// Whether the process `pid` runs: there, and not a dead one waiting to be reaped.
bool IsRunning(pid_t pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return false;
    const QByteArray line = stat.readAll();
    const qsizetype state = line.lastIndexOf(')') + 2;  // after the program's name
    return state > 1 && state < line.size() && line[state] != 'Z' && line[state] != 'X';
}

WorkbookExport QueryJob() {
    WorkbookExport job;
    job.defaultFileName = "市一医院试剂入库查询报表";
    job.sheetName = "市一医院试剂入库查询报表〖2026年12月〗";
    job.titleText = "市一医院试剂入库查询报表—查询时段〖2026年12月〗";
    job.titleColumns = 3;
    job.rows = {{"序号", "试剂名称", "金额", "hidden"}, {"1", "甲", "0012.50"}};
    job.columns = 3;
    job.successMessage = "导出成功!";
    return job;
}

}  // namespace

class WorkbookExportTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        chosenFrom_.clear();
        opened_.clear();
        WorkbookExportService().chooseFile = [this](const QString& defaultName) {
            chosenFrom_ = defaultName;
            return answer_;
        };
        WorkbookExportService().openFile = [this](const QString& path, const OpenFailed&) { opened_ = path; };
    }
    void cleanup() { WorkbookExportService() = {}; }

    void cancelledDialogEndsSilently() {
        answer_.clear();
        MessageScript script;
        QCOMPARE(RunWorkbookExport(QueryJob(), nullptr), ExportResult::Cancelled);
        QCOMPARE(chosenFrom_, "市一医院试剂入库查询报表");
        QVERIFY(script.shown().isEmpty());
        QVERIFY(opened_.isEmpty());

        // The dialog offers one plain file name, whatever the report's title holds.
        WorkbookExport job = QueryJob();
        job.defaultFileName = "检验科/免疫组试剂入库查询报表";
        QCOMPARE(RunWorkbookExport(job, nullptr), ExportResult::Cancelled);
        QCOMPARE(chosenFrom_, "检验科_免疫组试剂入库查询报表");
    }

    void writesTitleThenGridRowsAndOpensTheFile() {
        QTemporaryDir dir;
        answer_ = dir.filePath("入库查询");  // typed without an extension
        MessageScript script;
        QCOMPARE(RunWorkbookExport(QueryJob(), nullptr), ExportResult::Written);
        QCOMPARE(script.texts(),
                 QStringList{"导出成功!\n工作簿已保存为文件〖" + dir.filePath("入库查询.xlsx") + "〗。"});
        QCOMPARE(script.last().flags, 64);
        QCOMPARE(script.last().title, "朔禾软件友情提示:");
        QCOMPARE(opened_, dir.filePath("入库查询.xlsx"));
        const XlsxContents x = ReadXlsx(opened_);
        QVERIFY(x.read);
        QCOMPARE(x.sheetName, "市一医院试剂入库查询报表〖2026年12月〗");
        QCOMPARE(x.merges, QStringList{"A1:C1"});
        QCOMPARE(x.cells.value("A1"), "市一医院试剂入库查询报表—查询时段〖2026年12月〗");
        QCOMPARE(x.cells.value("A2"), "序号");
        QCOMPARE(x.cells.value("C3"), "0012.50");
        QVERIFY(!x.cells.contains("D2"));  // cells beyond the column count stay out
        QCOMPARE(x.lastRow, 3);
        QVERIFY(x.allText);
    }

    // A name typed without the extension names the same workbook as with it: an older one there
    // is replaced only on Yes, and stays byte for byte as it was on No.
    void anOlderWorkbookIsReplacedOnlyWhenTheUserSaysSo_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("answer");  // 0: no question expected
        QTest::addColumn<bool>("replaced");
        QTest::newRow("typed without the extension, No") << "入库查询" << Mb::IdNo << false;
        QTest::newRow("typed without the extension, Yes") << "入库查询" << Mb::IdYes << true;
        QTest::newRow("typed as .xls, No") << "入库查询.xls" << Mb::IdNo << false;
        QTest::newRow("the whole name: the dialog has asked") << "入库查询.xlsx" << 0 << true;
    }
    void anOlderWorkbookIsReplacedOnlyWhenTheUserSaysSo() {
        QFETCH(QString, typed);
        QFETCH(int, answer);
        QFETCH(bool, replaced);
        QTemporaryDir dir;
        const QString older = dir.filePath("入库查询.xlsx");
        QFile file(older);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("older workbook") > 0);
        file.close();
        answer_ = dir.filePath(typed);
        MessageScript script;
        if (answer) script.answer(answer);
        QCOMPARE(RunWorkbookExport(QueryJob(), nullptr),
                 replaced ? ExportResult::Written : ExportResult::Cancelled);
        if (answer) {
            QCOMPARE(script.shown().value(0).text, "文件〖" + older + "〗已存在，要替换它吗？");
            QCOMPARE(script.shown().value(0).flags, Mb::YesNo | Mb::IconQuestion | Mb::DefaultButton2);
        }
        QCOMPARE(script.shown().size(), (answer ? 1 : 0) + (replaced ? 1 : 0));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll() == "older workbook", !replaced);
        QCOMPARE(opened_, replaced ? older : QString());
    }

    void reportsAFileItCannotWrite() {
        QTemporaryDir dir;
        answer_ = dir.filePath("no such folder/a.xls");
        MessageScript script;
        QCOMPARE(RunWorkbookExport(QueryJob(), nullptr), ExportResult::Failed);
        QCOMPARE(script.shown().size(), 1);
        QVERIFY(
            script.last().text.startsWith("文件〖" + dir.filePath("no such folder/a.xlsx") + "〗不能写入，导出失败！"));
        QCOMPARE(script.last().flags, 48);
        QVERIFY(opened_.isEmpty());
    }

    // The worksheet of a few thousand rows, which the library writes in full before it packs it,
    // cut short by the size limit where the packed workbook would still fit: the export fails
    // with the system's reason, naming the sheet's copy in the folder of the library's files as
    // what reached the limit, and an older workbook of that name stays as it was.
    void aWorkbookCutShortIsReportedAndReplacesNothing() {
        QTemporaryDir dir;
        const QString path = dir.filePath("入库查询.xlsx");
        WriteBytes(path, "older workbook");
        answer_ = path;
        WorkbookExport job = QueryJob();
        for (int row = 2; row <= 3000; ++row)
            job.rows.append(
                {QString::number(row), QStringLiteral("检验科试剂 %1").arg(row), QStringLiteral("%1.50").arg(row)});
        MessageScript script;
        {
            const FileSizeLimit limit(160 * 1024);
            QCOMPARE(RunWorkbookExport(job, nullptr), ExportResult::Failed);
        }
        QCOMPARE(script.texts().size(), 1);
        const QString told = "文件〖" + path + "〗不能写入，导出失败！\n原因：临时文件夹〖" + dir.path() +
                             "/.reagent-stock-parts-??????〗中工作簿部件〖xl/worksheets/sheet1.xml〗的未压缩副本写到 "
                             "163840 字节时不能再写入：文件太大";
        QVERIFY2(QRegularExpression::fromWildcard(told).match(script.last().text).hasMatch(),
                 qPrintable(script.last().text));
        QCOMPARE(script.last().flags, 48);
        QVERIFY(opened_.isEmpty());
        QCOMPARE(ReadBytes(path), "older workbook");
        QCOMPARE(FolderListing(dir.path()), QStringList{"入库查询.xlsx"});
    }

    // The workbook is saved before it is opened: where the desktop cannot open it, the user is
    // told so, with the reason and the saved file's name, after the export's own success. An
    // opener still running when the application ends is left to run, and the program ends as
    // usual, saying nothing more.
    void aWorkbookTheDesktopCannotOpenIsNamed_data() {
        QTest::addColumn<QString>("opener");  // the desktop's opener as a script; empty: none installed
        QTest::addColumn<QString>("reason");  // empty: opened, nothing more said
        QTest::addColumn<bool>("endsFirst");  // the program's application ends while the opener runs
        QTest::newRow("opened") << "exit 0" << QString() << false;
        QTest::newRow("no program for workbooks") << "exit 3"
                                                  << "没有找到能打开这种文件的程序" << false;
        QTest::newRow("the program it started failed") << "exit 4"
                                                       << "打开文件的程序没能打开它" << false;
        QTest::newRow("no opener on the desktop") << QString() << "没有找到打开文件的程序（xdg-open）" << false;
        // A spreadsheet program run in the foreground until the user closes it.
        QTest::newRow("opener still running when the application ends") << "exec /bin/sleep 60" << QString() << true;
    }
    void aWorkbookTheDesktopCannotOpenIsNamed() {
        QFETCH(QString, opener);
        QFETCH(QString, reason);
        QFETCH(bool, endsFirst);
        QTemporaryDir bin, dir;
        const QString asked = dir.filePath("asked.txt");
        const QString pidFile = dir.filePath("opener.pid");
        if (!opener.isEmpty()) {
            QFile script(bin.filePath("xdg-open"));
            QVERIFY(script.open(QIODevice::WriteOnly));
            script.write(
                ("#!/bin/sh\necho $$ > '" + pidFile + "'\nprintf '%s' \"$1\" > '" + asked + "'\n" + opener + "\n")
                    .toUtf8());
            script.close();
            QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        }
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(bin.path()));
        WorkbookExportService().openFile = nullptr;  // the desktop's own opener
        answer_ = dir.filePath("入库查询.xlsx");
        MessageScript script;
        QStringList shown;
        if (endsFirst) {
            QProcess program;
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert("QT_QPA_PLATFORM", "offscreen");
            environment.insert("XDG_RUNTIME_DIR", bin.path());  // so that Qt has nothing to say of its own
            program.setProcessEnvironment(environment);
            program.start(EXPORT_THEN_END, {answer_, pidFile});
            const bool ended = program.waitForFinished(30000);
            qputenv("PATH", path);
            QVERIFY(ended);
            const QString said = QString::fromUtf8(program.readAllStandardError());
            QCOMPARE(program.exitStatus(), QProcess::NormalExit);
            QVERIFY2(program.exitCode() == 0, qPrintable(said));
            QVERIFY2(said.isEmpty(), qPrintable(said));  // no "Destroyed while process ... is still running"
            shown = QString::fromUtf8(program.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
            const pid_t pid = ReadPid(pidFile);
            QVERIFY(pid > 0);
            const bool running = IsRunning(pid);
            ::kill(pid, SIGTERM);
            QVERIFY2(running, "the opener was ended with the program");
        } else {
            QCOMPARE(RunWorkbookExport(QueryJob(), nullptr), ExportResult::Written);
            qputenv("PATH", path);
        }
        // The success names the file whatever becomes of opening it: an opener may end well having
        // opened nothing.
        QStringList expected{WorkbookSavedText("导出成功!", answer_)};
        if (!reason.isEmpty()) expected << "工作簿已保存为文件〖" + answer_ + "〗，但不能打开：" + reason;
        if (!opener.isEmpty()) {
            QTRY_VERIFY(QFile::exists(asked));
            QFile file(asked);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(QString::fromUtf8(file.readAll()), answer_);
        }
        if (endsFirst) {
            QCOMPARE(shown.join('\n'), expected.join('\n'));  // one message a line, its own breaks too
        } else {
            QTRY_COMPARE(script.texts(), expected);
            QTest::qWait(200);  // and nothing after
            QCOMPARE(script.texts(), expected);
            QCOMPARE(script.last().flags, reason.isEmpty() ? 64 : 48);
        }
        QVERIFY(ReadXlsx(answer_).read);
    }

private:
    QString answer_;
    QString chosenFrom_;
    QString opened_;
};

QTEST_MAIN(WorkbookExportTest)
#include "workbook_export_test.moc"
