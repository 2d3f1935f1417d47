#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <memory>

class Database;
class DataGrid;
class LazyTree;
class QLabel;
class QLineEdit;
class QPushButton;
struct BaseFieldOutcome;

// The five lookup lists: departments, persons, reagent groups, units and storage places.
// A tree of the lists on the left, the chosen list's items on the right, one entry box
// and six buttons to add, rename, delete and reorder items.
class BaseFieldsWindow : public QDialog {
    Q_OBJECT
public:
    // `reloadOpenerCombos` refills the drop-down lists of the window that opened this one;
    // it runs after every add, rename and delete.
    explicit BaseFieldsWindow(std::function<void()> reloadOpenerCombos, QWidget* parent = nullptr);
    ~BaseFieldsWindow() override;

    void OnAddBaseFieldClicked();
    void OnModifyBaseFieldClicked();
    void OnDeleteBaseFieldClicked();
    void OnMoveBaseFieldUpClicked();
    void OnMoveBaseFieldDownClicked();

    LazyTree* categoryTree() const { return tree_; }
    DataGrid* itemGrid() const { return grid_; }

private:
    void LoadBaseFieldCategoryTree();
    void OnBaseFieldCategoryTreeSelected();
    void SetupBaseFieldGrid();
    void LoadBaseFieldItems();
    void OnBaseFieldGridRowSelected();
    void ReloadBaseFieldCombos();
    void SetBaseFieldHelpTips();
    qint64 CurrentItemId() const;  // 0 while no item is current
    void Report(const BaseFieldOutcome& outcome);

    std::function<void()> reloadOpenerCombos_;
    // The category whose items the grid shows: the one chosen last in the tree (choosing
    // the root leaves the list as it is); 0 until a category is chosen.
    qint64 shownCategory_ = 0;
    std::unique_ptr<Database> db_;
    LazyTree* tree_;
    QLabel* caption_;
    DataGrid* grid_;
    QLineEdit* entry_;
    QPushButton* add_;
    QPushButton* modify_;
    QPushButton* up_;
    QPushButton* delete_;
    QPushButton* exit_;
    QPushButton* down_;
};

// The menu entry "基础字段设置": tests right 1 and opens on the list chosen last.
void OnBaseFieldSettingsMenuSelected(QWidget* owner, std::function<void()> reloadOpenerCombos);

// The "*" buttons beside lookup fields: the list to show (1 to 5) and the opener
// ("主窗口" or "试剂编辑窗口"); they test right 1 as the menu entry does.
void OpenBaseFieldsFor(QWidget* owner, int startCategory, const QString& opener,
                       std::function<void()> reloadOpenerCombos);
