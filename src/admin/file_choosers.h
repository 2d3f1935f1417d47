#pragma once

#include <QString>
#include <functional>

class QWidget;

// The dialogs in which the user names a folder or a file. Each returns empty text when
// cancelled; tests put answers of their own in their place.
struct FileChoosers {
    std::function<QString(QWidget* parent, const QString& prompt)> folder;
    std::function<QString(QWidget* parent, const QString& title, const QString& start, const QString& filter)> openFile;
    std::function<QString(QWidget* parent, const QString& title, const QString& proposed, const QString& filter)>
        saveFile;
};

// The choosers in use: the desktop's file dialogs unless replaced.
FileChoosers& FileDialogs();
