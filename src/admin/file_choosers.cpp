#include "admin/file_choosers.h"

#include <QFileDialog>

FileChoosers& FileDialogs() {
    static FileChoosers choosers{
        [](QWidget* parent, const QString& prompt) { return QFileDialog::getExistingDirectory(parent, prompt); },
        [](QWidget* parent, const QString& title, const QString& start, const QString& filter) {
            return QFileDialog::getOpenFileName(parent, title, start, filter);
        },
        [](QWidget* parent, const QString& title, const QString& proposed, const QString& filter) {
            return QFileDialog::getSaveFileName(parent, title, proposed, filter);
        },
    };
    return choosers;
}
