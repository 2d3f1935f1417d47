#include "ui/workbook_export.h"

#include <QTemporaryDir>
#include <QtTest>

#include "platform/message_box.h"
#include "support/xlsx_contents.h"

namespace {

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
        QCOMPARE(script.texts(), QStringList{"导出成功!"});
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

    // The workbook is saved before it is opened: where the desktop cannot open it, the user is
    // told so, with the reason and the saved file's name, after the export's own success.
    void aWorkbookTheDesktopCannotOpenIsNamed_data() {
        QTest::addColumn<QString>("opener");  // the desktop's opener as a script; empty: none installed
        QTest::addColumn<QString>("reason");  // empty: opened, nothing more said
        QTest::newRow("opened") << "exit 0" << QString();
        QTest::newRow("no program for workbooks") << "exit 3"
                                                  << "没有找到能打开这种文件的程序";
        QTest::newRow("the program it started failed") << "exit 4"
                                                       << "打开文件的程序没能打开它";
        QTest::newRow("no opener on the desktop") << QString() << "没有找到打开文件的程序（xdg-open）";
    }
    void aWorkbookTheDesktopCannotOpenIsNamed() {
        QFETCH(QString, opener);
        QFETCH(QString, reason);
        QTemporaryDir bin, dir;
        const QString asked = dir.filePath("asked.txt");
        if (!opener.isEmpty()) {
            QFile script(bin.filePath("xdg-open"));
            QVERIFY(script.open(QIODevice::WriteOnly));
            script.write(("#!/bin/sh\nprintf '%s' \"$1\" > '" + asked + "'\n" + opener + "\n").toUtf8());
            script.close();
            QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        }
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(bin.path()));
        WorkbookExportService().openFile = nullptr;  // the desktop's own opener
        answer_ = dir.filePath("入库查询.xlsx");
        MessageScript script;
        QCOMPARE(RunWorkbookExport(QueryJob(), nullptr), ExportResult::Written);
        qputenv("PATH", path);
        QStringList expected{"导出成功!"};
        if (!reason.isEmpty()) expected << "工作簿已保存为文件〖" + answer_ + "〗，但不能打开：" + reason;
        if (!opener.isEmpty()) {
            QTRY_VERIFY(QFile::exists(asked));
            QFile file(asked);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(QString::fromUtf8(file.readAll()), answer_);
        }
        QTRY_COMPARE(script.texts(), expected);
        QTest::qWait(200);  // and nothing after
        QCOMPARE(script.texts(), expected);
        QCOMPARE(script.last().flags, reason.isEmpty() ? 64 : 48);
        QVERIFY(ReadXlsx(answer_).read);
    }

private:
    QString answer_;
    QString chosenFrom_;
    QString opened_;
};

QTEST_MAIN(WorkbookExportTest)
#include "workbook_export_test.moc"
