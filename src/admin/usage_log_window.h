#pragma once

#include <QDialog>
#include <memory>

class Database;
class DataGrid;
class LazyTree;
class QMenu;
class QTreeWidgetItem;

// The usage log: a tree of categories and users beside a grid of rows. Every user
// sees his own rows; the administrator sees everyone's and may delete them.
class UsageLogWindow : public QDialog {
    Q_OBJECT
public:
    explicit UsageLogWindow(QWidget* parent = nullptr);
    ~UsageLogWindow() override;

    LazyTree* tree() const { return tree_; }
    DataGrid* grid() const { return grid_; }
    QMenu* deleteMenu() const { return deleteMenu_; }

    void LoadUsageLogTree();
    void OnUsageLogGridDoubleClicked(int row);
    void OnDeleteSelectedLogsMenuSelected();

private:
    void OnUsageLogTreeExpanding(QTreeWidgetItem* item);
    void OnUsageLogTreeSelected(QTreeWidgetItem* item);
    void SetupUsageLogGrid();

    std::unique_ptr<Database> db_;
    LazyTree* tree_;
    DataGrid* grid_;
    QMenu* deleteMenu_;
};
