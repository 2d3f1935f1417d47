#pragma once

#include <QString>
#include <functional>

class QWidget;

// The dialogs in which the user names a folder or a file. Each returns empty text when
// cancelled; tests put answers of their own in their place.
struct FileChoosers {
    // A folder: one behind a folder the user may not enter is handed over, for the caller
    // to tell why it cannot be used.
    std::function<QString(QWidget* parent, const QString& prompt)> folder;
    // A file to read: the dialog hands over whatever name the user gives without looking it
    // up, and the caller tells why it cannot use the file; the dialog's own look-up would
    // call a file behind a folder the user may not enter "not found".
    std::function<QString(QWidget* parent, const QString& title, const QString& start, const QString& filter)>
        openNamedFile;
    std::function<QString(QWidget* parent, const QString& title, const QString& proposed, const QString& filter)>
        saveFile;
};

// The choosers in use: the desktop's file dialogs unless replaced.
FileChoosers& FileDialogs();
