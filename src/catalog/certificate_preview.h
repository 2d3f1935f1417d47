#pragma once

#include <QDialog>
#include <QImage>
#include <QString>

// What the preview shows, written by its opener just before it opens.
inline QString PreviewCaption;
inline QImage PreviewPicture;

// Shows one certificate picture as large as the desktop allows, under its caption.
class CertificatePreviewWindow : public QDialog {
    Q_OBJECT
public:
    explicit CertificatePreviewWindow(QWidget* parent = nullptr);
};

// Opens the preview modally with PreviewCaption and PreviewPicture.
void ShowCertificatePreview(QWidget* owner);
