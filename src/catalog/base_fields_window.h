#pragma once

#include <QDialog>
#include <QString>
#include <functional>

// The five lookup lists: departments, persons, reagent groups, units and storage places.
class BaseFieldsWindow : public QDialog {
    Q_OBJECT
public:
    // `reloadOpenerCombos` refills the drop-down lists of the window that opened this one;
    // it runs after every add, rename and delete.
    explicit BaseFieldsWindow(std::function<void()> reloadOpenerCombos, QWidget* parent = nullptr);
};

// The menu entry "基础字段设置": tests right 1 and opens on the list chosen last.
void OnBaseFieldSettingsMenuSelected(QWidget* owner, std::function<void()> reloadOpenerCombos);

// The "*" buttons beside lookup fields: the list to show (1 to 5) and the opener
// ("主窗口" or "试剂编辑窗口"); they test right 1 as the menu entry does.
void OpenBaseFieldsFor(QWidget* owner, int startCategory, const QString& opener,
                       std::function<void()> reloadOpenerCombos);
