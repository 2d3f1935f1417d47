#pragma once

#include <QWidget>

#include "reports/reagent_ledger.h"

class DataGrid;
class LazyTree;
class MainFrame;
class OneLineLabel;
class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

// The reagent ledger view of the report page: a group filter, a period choice and the
// tree of reagents with movements on the left, the chosen reagent's ledger on the right.
class ReagentLedgerSubPage : public QWidget {
    Q_OBJECT
public:
    ReagentLedgerSubPage(MainFrame& frame, QTabWidget* owner);

    // Shows the view with all groups, this year's period and no reagent chosen; the
    // ledger on display stays.
    void ShowReagentLedgerSubPage();

    void OnLedgerGroupSelected(int item);
    void OnReagentLedgerTreeSelected();
    void OnReagentLedgerPeriodSelected();
    void OnPrintReagentLedgerClicked();
    void OnExportReagentLedgerClicked();

    // Position of the selected tree item: 0 the heading, reagents from 1, -1 none.
    int selectedPosition() const;

private:
    void FillReagentLedgerTree(const RowsRead<LedgerReagent>& reagents);
    void SetReagentLedgerHelpTips();
    void SetupReagentLedgerGrid();
    void LoadLedger();
    // The merged titles, carried-forward and totals texts, and the totals row's colour.
    void ShowLedgerLooks(bool forPeriod);
    void ShowInfo(const LedgerReagentInfo& info);

    MainFrame& frame_;
    QTabWidget* owner_;  // 高级选择夹_查询
    QComboBox* groups_;
    QComboBox* periods_;
    LazyTree* tree_;
    QList<OneLineLabel*> infoLabels_;
    OneLineLabel* caption_;
    DataGrid* grid_;
    QPushButton* printButton_;
    QPushButton* exportButton_;
    // The ledger on display as it was loaded: the reagent as the tree named it, its data,
    // whether it covers a period, and the rows below the title row. The sheet and the
    // workbook take these, whatever the tree and the period combo show since.
    QString reagentText_;
    LedgerReagentInfo info_;
    bool forPeriod_ = false;
    QList<QStringList> rows_;
};
