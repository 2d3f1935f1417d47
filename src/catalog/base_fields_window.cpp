#include "catalog/base_fields_window.h"

BaseFieldsWindow::BaseFieldsWindow(std::function<void()>, QWidget* parent) : QDialog(parent) {}

void OnBaseFieldSettingsMenuSelected(QWidget*, std::function<void()>) {}

void OpenBaseFieldsFor(QWidget*, int, const QString&, std::function<void()>) {}
