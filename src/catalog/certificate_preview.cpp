#include "catalog/certificate_preview.h"

#include <QBuffer>
#include <QDir>
#include <QGuiApplication>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>
#include <cmath>

#include "platform/file_system.h"
#include "ui/window_parts.h"

namespace {

// 图片框1: the picture centred in the box, shrunk to fit, never enlarged.
class PreviewPictureBox : public QWidget {
public:
    PreviewPictureBox(const QImage& image, QWidget* parent) : QWidget(parent), image_(image) {
        setObjectName(QStringLiteral("图片框1"));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }

    const QImage& image() const { return image_; }

protected:
    void paintEvent(QPaintEvent*) override {
        if (image_.isNull()) return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(FitPictureRect(image_.size(), rect()), image_);
    }

private:
    QImage image_;
};

}  // namespace

QRect PreviewWindowGeometry(const QRect& screen, const QRect& workArea) {
    const int bottom = workArea.y() + workArea.height();  // the first row below the work area
    return QRect(screen.x(), screen.y(), screen.width(), bottom - screen.y());
}

QRect FitPictureRect(const QSize& image, const QRect& area) {
    if (image.isEmpty() || area.isEmpty()) return {};
    QSize size = image;
    if (image.width() > area.width() || image.height() > area.height()) {
        const double ratio = std::min(double(area.width()) / image.width(), double(area.height()) / image.height());
        size = QSize(std::max(1, int(std::lround(image.width() * ratio))),
                     std::max(1, int(std::lround(image.height() * ratio))));
    }
    return QRect(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2,
                 size.width(), size.height());
}

bool DesktopIgnoresWindowPositions() { return QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

CertificatePreviewWindow::CertificatePreviewWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("CertificatePreviewWindow"));
    setWindowTitle(QStringLiteral("证照预览"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);

    QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    if (screen) target_ = PreviewWindowGeometry(screen->geometry(), screen->availableGeometry());
    maximised_ = DesktopIgnoresWindowPositions() || target_.isEmpty();
    if (maximised_) {
        setWindowState(Qt::WindowMaximized);
    } else {
        setGeometry(target_);  // the frame is taken off when the window is shown
    }

    auto* caption = new DataHeadingLabel(this, PreviewCaption, 40);
    auto* picture = new PreviewPictureBox(PreviewPicture, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(caption);
    layout->addWidget(picture, 1);
}

void CertificatePreviewWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FitFrameToTarget();
}

void CertificatePreviewWindow::moveEvent(QMoveEvent* event) {
    QDialog::moveEvent(event);
    if (isVisible()) FitFrameToTarget();
}

void CertificatePreviewWindow::FitFrameToTarget() {
    if (placed_ || maximised_) return;
    // The target is the outer rectangle; once the window has its frame, fit the frame to it.
    // A window manager frames the window only after it is shown and then moves it into its
    // frame, so a frame not there yet is waited for until that move.
    const QRect inner = geometry();
    const QRect outer = frameGeometry();
    const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                         outer.bottom() - inner.bottom());
    if (frame.isNull()) return;
    placed_ = true;
    setGeometry(target_.marginsRemoved(frame));
}

void ShowCertificatePreview(QWidget* owner) {
    CertificatePreviewWindow window(owner);
    window.exec();
}

QImage ReadCertificatePicture(const QString& path, QString* problem) {
    if (path.isEmpty()) return {};
    // Read through the program's own file layer, so that a file that cannot be read says
    // why; the picture's kind is told by its bytes.
    QByteArray bytes;
    QString reason;
    if (!ReadWholeFile(path, bytes, &reason)) {
        if (problem) *problem = reason;
        return {};
    }
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull() && problem) *problem = QStringLiteral("不是可以读取的图片文件");
    return image;
}

QString UnreadablePictureText(const QString& path, const QString& problem) {
    return QStringLiteral("图片文件〖") + QDir::toNativeSeparators(path) + QStringLiteral("〗不能读取：") + problem +
           QStringLiteral("，请选择其他图片！");
}
