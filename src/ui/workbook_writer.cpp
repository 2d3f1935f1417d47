#include "ui/workbook_writer.h"

#include <xlsxwriter.h>

#include <cerrno>

#include "platform/file_system.h"
#include "platform/system_reason.h"

namespace {

constexpr int kSheetNameLength = 31;
const QString kExtension = QStringLiteral(".xlsx");

// Every value this writer stores is text; "@" keeps a spreadsheet from reading it as a number.
void MakeText(lxw_format* format) { format_set_num_format(format, "@"); }

// Whether the library failed at a step of the file system (the workbook's file or its
// temporary files), whose cause it leaves in errno, as its own report of it reads it.
bool IsFileStep(lxw_error result) {
    switch (result) {
        case LXW_ERROR_CREATING_XLSX_FILE:
        case LXW_ERROR_CREATING_TMPFILE:
        case LXW_ERROR_READING_TMPFILE:
        case LXW_ERROR_ZIP_FILE_OPERATION:
        case LXW_ERROR_ZIP_CLOSE:
            return true;
        default:
            return false;
    }
}

}  // namespace

WorkbookWriter::WorkbookWriter(const QString& path) : file_(path) {
    // The library writes the file it is given by name under the rights it finds there.
    if (file_.open()) workbook_ = workbook_new(file_.temporaryPath().toUtf8().constData());
    if (!workbook_) {
        failed_ = true;
        return;
    }
    title_ = workbook_add_format(workbook_);
    format_set_bold(title_);
    format_set_align(title_, LXW_ALIGN_CENTER);
    format_set_align(title_, LXW_ALIGN_VERTICAL_CENTER);
    MakeText(title_);
    text_ = workbook_add_format(workbook_);
    format_set_border(text_, LXW_BORDER_THIN);
    format_set_border_color(text_, LXW_COLOR_BLACK);
    MakeText(text_);
}

WorkbookWriter::~WorkbookWriter() {
    // A workbook never closed is no workbook: nothing is written in place of an older one.
    if (workbook_) lxw_workbook_free(workbook_);
}

bool WorkbookWriter::addSheet(const QString& title) {
    if (!workbook_) return false;
    sheet_ = workbook_add_worksheet(workbook_, CleanSheetName(title).toUtf8().constData());
    if (!sheet_) failed_ = true;
    return sheet_ != nullptr;
}

void WorkbookWriter::writeTitle(int row, int firstColumn, int lastColumn, const QString& text) {
    if (!sheet_) return;
    const QByteArray utf8 = text.toUtf8();
    if (worksheet_merge_range(sheet_, lxw_row_t(row), lxw_col_t(firstColumn), lxw_row_t(row), lxw_col_t(lastColumn),
                              utf8.constData(), title_) != LXW_NO_ERROR)
        failed_ = true;
}

void WorkbookWriter::writeTextCell(int row, int column, const QString& text) {
    if (!sheet_) return;
    const QByteArray utf8 = text.toUtf8();
    if (worksheet_write_string(sheet_, lxw_row_t(row), lxw_col_t(column), utf8.constData(), text_) != LXW_NO_ERROR)
        failed_ = true;
}

void WorkbookWriter::writeTextRows(int firstRow, const QList<QStringList>& rows, int columns) {
    for (int i = 0; i < rows.size(); ++i)
        for (int c = 0; c < columns; ++c) writeTextCell(firstRow + i, c, rows[i].value(c));
}

bool WorkbookWriter::close(QString* error) {
    if (!workbook_) {
        if (error) *error = file_.reason().isEmpty() ? QStringLiteral("不能建立工作簿") : file_.reason();
        return false;
    }
    errno = 0;
    const lxw_error result = workbook_close(workbook_);
    const int cause = errno;
    workbook_ = nullptr;
    sheet_ = nullptr;
    if (result != LXW_NO_ERROR && error)
        *error = IsFileStep(result) && cause != 0 ? SystemReason(cause) : QString::fromUtf8(lxw_strerror(result));
    // A workbook that lacks a sheet or a cell, or that the library could not write whole, is none.
    if (result != LXW_NO_ERROR || failed_) {
        file_.discard();
        return false;
    }
    if (file_.install()) return true;
    if (error) *error = file_.reason();
    return false;
}

QString CleanSheetName(const QString& title) {
    QString name;
    for (const QChar ch : title) name += QStringLiteral(":\\/?*[]").contains(ch) ? QChar('_') : ch;
    // Count characters, not UTF-16 halves, and never cut a pair apart.
    int characters = 0;
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (name[i].isLowSurrogate()) continue;
        if (characters++ == kSheetNameLength) {
            name.truncate(i);
            break;
        }
    }
    while (name.startsWith('\'')) name.remove(0, 1);
    while (name.endsWith('\'')) name.chop(1);
    return name.isEmpty() ? QStringLiteral("Sheet1") : name;
}

QString WorkbookFileName(const QString& chosen) {
    if (chosen.endsWith(kExtension, Qt::CaseInsensitive)) return chosen;
    if (chosen.endsWith(QStringLiteral(".xls"), Qt::CaseInsensitive)) return chosen + QLatin1Char('x');
    return chosen + kExtension;
}

QString ProposedWorkbookName(const QString& title) {
    return FileNameFromData(QString(), title, QString(), kMaxFileNameBytes - kExtension.size());
}
