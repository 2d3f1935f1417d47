#pragma once

#include <QDialog>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

// What the preview shows, written by its opener just before it opens.
inline QString PreviewCaption;
inline QImage PreviewPicture;

// Shows one certificate picture as large as the desktop allows, under its caption.
class CertificatePreviewWindow : public QDialog {
    Q_OBJECT
public:
    explicit CertificatePreviewWindow(QWidget* parent = nullptr);

    // The outer rectangle the window takes: the screen's top-left corner and width, down to
    // the bottom of the work area, so that a taskbar at the bottom stays visible.
    QRect targetGeometry() const { return target_; }

protected:
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    void FitFrameToTarget();

    QRect target_;
    bool maximised_ = false;
    bool placed_ = false;
};

// Opens the preview modally with PreviewCaption and PreviewPicture.
void ShowCertificatePreview(QWidget* owner);

// The window's outer rectangle for a screen and its work area (the screen less the taskbar).
QRect PreviewWindowGeometry(const QRect& screen, const QRect& workArea);

// Where an image of `image` size is drawn in `area`: centred at its own size when it fits,
// else shrunk by the smaller of the width and height ratios and centred; never enlarged.
QRect FitPictureRect(const QSize& image, const QRect& area);

// Reads the certificate picture in the file at `path`, turned as the camera recorded it. A
// null image when it cannot, with `problem` saying why: the system's reason when the file
// cannot be read (a folder above it that may not be entered is named), or that the file
// holds no picture the program can read. An empty path reads as no picture, with no problem.
QImage ReadCertificatePicture(const QString& path, QString* problem = nullptr);

// The message for a picture the user chose that cannot be read (ReadCertificatePicture).
QString UnreadablePictureText(const QString& path, const QString& problem);

// Desktops that place windows themselves (Wayland) ignore a requested position; the
// preview opens maximised there.
bool DesktopIgnoresWindowPositions();
