#include "catalog/reagent_editor_window.h"

ReagentEditorWindow::ReagentEditorWindow(QWidget* parent) : QDialog(parent) {}

void OpenReagentEditor(QWidget*) {}
