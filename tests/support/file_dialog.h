#pragma once

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <memory>
#include <optional>

#include "support/file_mode.h"

// Answers the next file dialog that opens as a user does who types a name into it and
// presses 打开. A dialog that looks the name up itself and refuses it ("文件未找到") shows a
// message box of its own: refused() then says so, and the box and the dialog are closed.
// The answer waits only while this lives, so that it never meets a later test's dialog.
class FileDialogAnswer {
public:
    explicit FileDialogAnswer(const QString& name) : refused_(std::make_shared<bool>(false)) {
        QTimer::singleShot(0, &waiting_, [name, refused = refused_] {
            const QPointer<QFileDialog> dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            dialog->selectFile(name);
            QTimer::singleShot(300, dialog, [refused, dialog] {
                if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                    *refused = true;
                    box->reject();
                }
                if (dialog->isVisible()) dialog->reject();
            });
            static_cast<QDialog*>(dialog.data())->accept();  // as the dialog's 打开 button does
        });
    }

    bool refused() const { return *refused_; }

private:
    QObject waiting_;
    std::shared_ptr<bool> refused_;
};

// A picture the user names in a file dialog that the program cannot read: none at that name
// in `folder`, or, when `shut`, a picture there while `folder` lets nobody in, as long as
// this lives. Where the folder's bits cannot be made to bind (binds() false) the case is skipped.
class UnreadablePicture {
public:
    UnreadablePicture(const QString& folder, bool shut) : folder_(folder), path_(folder + "/pic.png") {
        QDir().mkpath(folder);
        if (!shut) return;
        QImage(8, 8, QImage::Format_RGB32).save(path_);
        locked_.emplace(folder, 0);
        plain_.emplace();
    }

    const QString& path() const { return path_; }
    bool binds() const { return !plain_ || plain_->binds(); }
    // What the program says of it, in every window that takes a picture.
    QString message() const {
        const QString reason = plain_ ? "没有进入文件夹〖" + folder_ + "〗的权限" : QString("此文件或目录不存在");
        return "图片文件〖" + path_ + "〗不能读取：" + reason + "，请选择其他图片！";
    }

private:
    QString folder_;
    QString path_;
    std::optional<ScopedMode> locked_;
    std::optional<PermissionsBind> plain_;
};
