#pragma once

#include <QString>
#include <QStringList>

#include "platform/file_system.h"

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

// Writes one .xlsx workbook: a worksheet per report, a merged and centred bold title,
// text cells with thin borders. The library writes it beside its name at close(), which puts
// it in place, owner-only, once it is whole (StagedFile) and reports whether it was written;
// a workbook already there stays as it was until then, and after a failure.
// The library writes each part of the workbook into a temporary file before it packs it, and
// takes no notice of a write there that fails: a part cut short by a full disk or the
// file-size limit would be packed as it stands, and the workbook reported written. So its
// temporary files go into a folder of the writer's own beside the workbook, on the same disk
// and under the same limits, removed with whatever it holds at the end; and the packed file is
// read back, every part whole, before it replaces anything.
// What an export killed while it wrote left in the workbook's folder (the staged copy, the
// folder of the library's files) is removed by the next export into that folder; what another
// running copy of the program is writing there is not.
class WorkbookWriter {
public:
    explicit WorkbookWriter(const QString& path);
    ~WorkbookWriter();
    WorkbookWriter(const WorkbookWriter&) = delete;
    WorkbookWriter& operator=(const WorkbookWriter&) = delete;

    // Adds a worksheet named after `title`, cleaned to the format's rules; the next
    // writes go to it. False when the workbook cannot take it.
    bool addSheet(const QString& title);

    // Merges columns first..last of a row (counted from 0) and writes the title there:
    // bold, centred, stored as text.
    void writeTitle(int row, int firstColumn, int lastColumn, const QString& text);
    // Writes a text cell with a thin border; the text stays text (no number conversion).
    void writeTextCell(int row, int column, const QString& text);
    // Writes rows of text cells from `firstRow` on, `columns` cells each (missing ones empty).
    void writeTextRows(int firstRow, const QList<QStringList>& rows, int columns);

    // Writes the file. False when it cannot be written, with the reason in `error`: the
    // system's where the file system failed (a full disk, the file-size limit, also where it
    // cut a part of the workbook short), otherwise the library's; what the library wrote
    // before it failed is removed.
    bool close(QString* error = nullptr);

private:
    // Makes the staged copy and the folder of the library's temporary files beside it, once
    // what killed exports left there is removed. False, with the reason, when it cannot.
    bool stage();
    // Removes the folder of the library's temporary files and what is left in it.
    void removeParts();

    StagedFile file_;
    QString parts_;  // the folder of the library's temporary files, beside the workbook
    RemovedWhenEnded partsHeld_;
    QString reason_;  // why the workbook could not be begun
    lxw_workbook* workbook_ = nullptr;
    lxw_worksheet* sheet_ = nullptr;
    lxw_format* title_ = nullptr;
    lxw_format* text_ = nullptr;
    bool failed_ = false;
};

// A worksheet name the format accepts: at most 31 characters, none of : \ / ? * [ ]
// (each becomes "_"), no apostrophe at either end; "Sheet1" when nothing is left.
QString CleanSheetName(const QString& title);

// The file name with the .xlsx extension: kept when it has it, replacing ".xls", added otherwise.
QString WorkbookFileName(const QString& chosen);

// The name a save dialog offers for a workbook of a report titled `title`: a plain file
// name (FileNameFromData) that still fits when the extension is added.
QString ProposedWorkbookName(const QString& title);
