// Exports a workbook to the file named by its first argument as the export button does, then
// ends its application as closing the main window does, once the file named by its second
// argument is there (the desktop's opener it started runs by then). Writes the messages the
// export showed to its output, one a line.
#include <QApplication>
#include <QFileInfo>
#include <QTimer>
#include <cstdio>

#include "platform/message_box.h"
#include "ui/workbook_export.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 3) return 2;
    const QString path = QString::fromLocal8Bit(argv[1]);
    const QString endWhenThere = QString::fromLocal8Bit(argv[2]);
    WorkbookExportService().chooseFile = [&path](const QString&) { return path; };
    {
        MessageScript script;
        WorkbookExport job;
        job.defaultFileName = job.sheetName = job.titleText = "入库查询";
        job.rows = {{"序号", "试剂名称"}, {"1", "甲"}};
        job.titleColumns = job.columns = 2;
        job.successMessage = "导出成功!";
        RunWorkbookExport(job, nullptr);
        for (const QString& text : script.texts()) std::printf("%s\n", text.toUtf8().constData());
    }
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &app, [&endWhenThere] {
        if (QFileInfo::exists(endWhenThere)) QCoreApplication::quit();
    });
    poll.start(20);
    return app.exec();
}
