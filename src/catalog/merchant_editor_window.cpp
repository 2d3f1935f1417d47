#include "catalog/merchant_editor_window.h"

MerchantEditorWindow::MerchantEditorWindow(MerchantMode, std::function<void()>, QWidget* parent) : QDialog(parent) {}

void OpenMerchantEditor(QWidget*, MerchantMode, const QString&, std::function<void()>) {}
