#include "ui/workbook_export.h"

#include "admin/wait_cursor.h"
#include "platform/message_box.h"
#include "platform/shell.h"
#include "ui/workbook_writer.h"

#include <QDir>
#include <QFileInfo>
#include <QFileDialog>
#include <QPointer>

namespace {

const QString kExportTitle = QStringLiteral("朔禾软件友情提示:");

QString ChooseFile(const QString& defaultFileName, QWidget* parent) {
    WorkbookExportHooks& hooks = WorkbookExportService();
    if (hooks.chooseFile) return hooks.chooseFile(defaultFileName);
    return QFileDialog::getSaveFileName(parent, QStringLiteral("请选择要打开文件"), defaultFileName,
                                        QStringLiteral("Excel 工作簿 (*.xlsx)"));
}

// "工作簿已保存为文件〖path〗": how every message names the workbook written.
QString SavedAs(const QString& path) {
    return QStringLiteral("工作簿已保存为文件〖") + QDir::toNativeSeparators(path) + QStringLiteral("〗");
}

}  // namespace

QString WorkbookSavedText(const QString& successMessage, const QString& path) {
    return successMessage + QLatin1Char('\n') + SavedAs(path) + QStringLiteral("。");
}

WorkbookExportHooks& WorkbookExportService() {
    static WorkbookExportHooks hooks;
    return hooks;
}

ExportResult RunWorkbookExport(const WorkbookExport& job, QWidget* parent) {
    const QString chosen = ChooseFile(ProposedWorkbookName(job.defaultFileName), parent);
    if (chosen.isEmpty()) return ExportResult::Cancelled;
    const QString path = WorkbookFileName(chosen);
    // The dialog asks before replacing the name it hands over, but not the one the extension
    // makes of it ("入库查询" saved as "入库查询.xlsx"): a workbook there is replaced only when
    // the user says so.
    if (path != chosen && QFileInfo::exists(path) &&
        ShowMessage(
            QStringLiteral("文件〖") + QDir::toNativeSeparators(path) + QStringLiteral("〗已存在，要替换它吗？"),
            kExportTitle, Mb::YesNo | Mb::IconQuestion | Mb::DefaultButton2, parent) != Mb::IdYes)
        return ExportResult::Cancelled;
    bool written = false;
    QString reason;
    {
        const WaitCursor wait;
        WorkbookWriter workbook(path);
        if (workbook.addSheet(job.sheetName)) {
            workbook.writeTitle(0, 0, std::max(job.titleColumns, 1) - 1, job.titleText);
            workbook.writeTextRows(1, job.rows, job.columns);
        }
        written = workbook.close(&reason);
    }
    if (!written) {
        QString text = QStringLiteral("文件〖") + path + QStringLiteral("〗不能写入，导出失败！");
        if (!reason.isEmpty()) text += QStringLiteral("\n原因：") + reason;
        ShowMessage(text, kExportTitle, 48, parent);
        return ExportResult::Failed;
    }
    ShowMessage(WorkbookSavedText(job.successMessage, path), kExportTitle, 64, parent);
    // The workbook stands saved whatever becomes of opening it: where the desktop cannot, the
    // user is told where to find it.
    const QPointer<QWidget> window(parent);
    const OpenFailed failed = [window, path](const QString& reason) {
        ShowMessage(SavedAs(path) + QStringLiteral("，但不能打开：") + reason, kExportTitle, 48, window);
    };
    WorkbookExportHooks& hooks = WorkbookExportService();
    if (hooks.openFile)
        hooks.openFile(path, failed);
    else
        OpenWithDesktop(path, failed);
    return ExportResult::Written;
}
