#pragma once

#include <QDialog>
#include <QList>
#include <memory>

#include "purchase/purchase_modules.h"

class Database;
class DataGrid;
class LazyTree;
class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolBar;

// The modal window that maintains the purchase modules of both kinds: the modules in a
// tree, their linked reagents with the tests per person, and a candidate search to link
// more. Every change is stored at once. It opens its own connection and needs nothing
// from its opener.
class PurchaseModuleWindow : public QDialog {
    Q_OBJECT
public:
    explicit PurchaseModuleWindow(QWidget* parent = nullptr);
    ~PurchaseModuleWindow() override;

    void AddPurchaseModule();
    void RenamePurchaseModule();
    void DeletePurchaseModule();
    void OnCandidateGridDoubleClicked();
    void OnModuleReagentGridDoubleClicked(int col);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* BuildModulePane();
    QWidget* BuildReagentPane();
    void SetPurchaseModuleHelpTips();
    PurchaseModuleKind kind() const;
    ModuleChoice CurrentModule() const;
    ModuleActor Actor() const;
    bool Report(const ModuleOutcome& outcome);
    void LoadPurchaseModuleTree();
    void OnModuleTreeSelected();
    void SetupModuleReagentGrid();
    void OnModuleCandidateSearchTextChanged();
    void SetupCandidateGrid();
    void OnModuleReagentGridCellEdited(int row, int col);
    void UnlinkCurrentReagent();

    std::unique_ptr<Database> db_;
    QList<ModuleCandidate> candidates_;  // the candidate grid's rows
    bool candidatesShown_ = false;       // the search has run at least once
    QComboBox* kindBox_ = nullptr;
    LazyTree* tree_ = nullptr;
    QToolBar* toolbar_ = nullptr;
    QLabel* caption_ = nullptr;
    DataGrid* linkGrid_ = nullptr;
    QLineEdit* searchBox_ = nullptr;
    DataGrid* candidateGrid_ = nullptr;
};

// The page's 订单模块 button: opens the window modally over `owner`.
void OpenPurchaseModuleWindow(QWidget* owner);
