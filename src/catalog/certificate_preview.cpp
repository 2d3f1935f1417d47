#include "catalog/certificate_preview.h"

CertificatePreviewWindow::CertificatePreviewWindow(QWidget* parent) : QDialog(parent) {}

void ShowCertificatePreview(QWidget*) {}
