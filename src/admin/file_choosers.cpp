#include "admin/file_choosers.h"

#include <QFileDialog>

#include "platform/file_system.h"

namespace {

// A folder dialog that hands over a folder it cannot look up, behind a folder the user may
// not enter: its own look-up would call the folder "not found", where the caller can tell
// why it cannot use it. A folder that is not there is still refused as such.
class NamedFolderDialog : public QFileDialog {
public:
    NamedFolderDialog(QWidget* parent, const QString& prompt) : QFileDialog(parent, prompt) {
        setFileMode(QFileDialog::Directory);
        setOption(QFileDialog::ShowDirsOnly);
    }

    void accept() override {
        const QStringList names = selectedFiles();
        if (names.size() == 1 && LookUpPath(names.first()).kind == PathLookup::Unknown)
            QDialog::accept();
        else
            QFileDialog::accept();
    }
};

}  // namespace

FileChoosers& FileDialogs() {
    static FileChoosers choosers{
        [](QWidget* parent, const QString& prompt) {
            NamedFolderDialog dialog(parent, prompt);
            return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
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
