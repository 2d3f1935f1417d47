#pragma once

#include <QWidget>

#include "reports/movement_query.h"
#include "reports/movement_report_sheets.h"

class DataGrid;
class DateBox;
class ItemComboBox;
class LazyTree;
class QComboBox;
class QTreeWidgetItem;
class MainFrame;
class OneLineLabel;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

// The movement query view of the report page: the quick (tree) and advanced inner pages
// beside the result grid and its caption. The report page's kind radios tell it which
// movements it lists.
class MovementQuerySubPage : public QWidget {
    Q_OBJECT
public:
    explicit MovementQuerySubPage(MainFrame& frame, QWidget* parent = nullptr);

    // A kind radio was clicked: the grid goes back to its title row.
    void SelectKind(MovementKind kind);
    MovementKind kind() const { return kind_; }

    // The quick page for a kind: its grouping list back at the first item and the tree of
    // years afresh; the grid and the caption stay as they are.
    void SetupQueryTree(MovementKind kind);
    void LoadMovementQueryTree();

    // The start date and the four filter lists, afresh.
    void FillMovementQueryFilters();
    void OnRunMovementQueryClicked();
    // The query's report sheet and workbook, in the layout and for the query that filled
    // the grid; a list the tree filled is refused with where to print it instead.
    void OnPrintMovementQueryClicked();
    void OnExportMovementQueryClicked();

    // The last result as the grid shows it.
    const MovementQueryResult& lastResult() const { return result_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* BuildQuickPage();
    QWidget* BuildAdvancedPage();
    void OnMovementQueryTreeExpanding(QTreeWidgetItem* item);
    void OnMovementQueryTreeSelected();
    void SetupMovementQueryGrid();
    void SetMovementQueryHelpTips();
    void OnQueryReagentPinyinChanged();
    MovementQueryRequest ReadRequest() const;
    // The sum of the line amounts the grid holds as numbers.
    double GridAmountTotal() const;
    MovementReportBasis ReportBasis() const;
    bool ReportAllowed(MovementReportUse use);

    MainFrame& frame_;
    MovementKind kind_ = MovementKind::StockIn;
    QTabWidget* tabs_;  // 高级选择夹_出入库查询
    QLabel* groupingLabel_;
    QComboBox* groupingBox_;
    LazyTree* tree_;
    QList<QRadioButton*> periods_;
    DateBox* startBox_;
    DateBox* endBox_;
    ItemComboBox* supplierBox_;
    ItemComboBox* manufacturerBox_;
    QLineEdit* pinyinBox_;
    ItemComboBox* reagentBox_;
    QCheckBox* stoppedBox_;
    ItemComboBox* groupBox_;
    QPushButton* runButton_;
    QPushButton* printButton_;
    QPushButton* exportButton_;
    OneLineLabel* caption_;
    DataGrid* grid_;
    MovementQueryResult result_;
    MovementQueryRequest query_;   // what filled the grid, while gridHoldsQuery_
    bool gridHoldsQuery_ = false;  // false: the title row alone, or a list of the tree
};
