#pragma once

#include <QDialog>

// The reagent catalogue: group tree, state radios, pinyin search, the reagent list and
// the detail fields with barcode preview and certificate pictures.
class ReagentEditorWindow : public QDialog {
    Q_OBJECT
public:
    explicit ReagentEditorWindow(QWidget* parent = nullptr);
};

// The menu entry "试剂信息编辑" and the stock-in page's "*" button: test right 4, then open.
void OpenReagentEditor(QWidget* owner);
