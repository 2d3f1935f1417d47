#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

#include "platform/shell.h"

class QWidget;

// One export of a report grid to an .xlsx workbook, as every export button of the program
// runs it: the save dialog, the title merged over the first row, the grid's texts (its
// title row first) from the second row on, each a bordered text cell, the success message
// and the file opened in its associated program, or a message naming the saved file where
// that cannot be done.
struct WorkbookExport {
    QString defaultFileName;  // offered by the save dialog, made a plain file name
    QString sheetName;        // cleaned to the format's rules; the full text stands in the title
    QString titleText;
    int titleColumns = 1;     // the title spans this many columns from the first
    QList<QStringList> rows;  // the grid's title row first
    int columns = 0;          // cells written per row
    QString successMessage;
};

enum class ExportResult { Written, Cancelled, Failed };

// What a written workbook's success message says: the job's own words, then the file it was
// saved as. The desktop's opener may end well having opened nothing (it hands a workbook to a
// text browser where no spreadsheet program is known), so the user is always told where it is.
QString WorkbookSavedText(const QString& successMessage, const QString& path);

// Runs the export: a cancelled dialog ends it silently; a file that cannot be written is
// reported with the library's reason and nothing is opened.
ExportResult RunWorkbookExport(const WorkbookExport& job, QWidget* parent);

// Where tests stand in for the user and the desktop: the chooser returns the name the user
// would pick (empty: cancelled), the opener receives the written file and is told where to
// say that it could not open it. Unset, the real save dialog and the desktop's opener are used.
struct WorkbookExportHooks {
    std::function<QString(const QString& defaultFileName)> chooseFile;
    std::function<void(const QString& path, const OpenFailed& failed)> openFile;
};
WorkbookExportHooks& WorkbookExportService();
