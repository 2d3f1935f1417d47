#include "admin/file_choosers.h"

#include <QFileDialog>

FileChoosers& FileDialogs() {
    static FileChoosers choosers{
        [](QWidget* parent, const QString& prompt) { return QFileDialog::getExistingDirectory(parent, prompt); },
        [](QWidget* parent, const QString& title, const QString& start, const QString& filter) {
            return QFileDialog::getOpenFileName(parent, title, start, filter);
        },
        [](QWidget* parent, const QString& title, const QString& start, const QString& filter) {
            QFileDialog dialog(parent, title, start, filter);
            dialog.setAcceptMode(QFileDialog::AcceptOpen);
            dialog.setFileMode(QFileDialog::AnyFile);
            return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
        },
        [](QWidget* parent, const QString& title, const QString& proposed, const QString& filter) {
            return QFileDialog::getSaveFileName(parent, title, proposed, filter);
        },
    };
    return choosers;
}
