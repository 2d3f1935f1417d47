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
        WorkbookExportService().openFile = [this](const QString& path) { opened_ = path; };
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

private:
    QString answer_;
    QString chosenFrom_;
    QString opened_;
};

QTEST_MAIN(WorkbookExportTest)
#include "workbook_export_test.moc"
