#pragma once

#include <QWidget>

#include "status/stock_lists.h"

class DataGrid;
class LazyTree;
class MainFrame;
class QFrame;
class OneLineLabel;
class QPushButton;
class QTabWidget;
class QTreeWidgetItem;
class ReportGrid;
class ReportPrinter;

// The stock query view of the report page: a tree of stock lists on the left (the common
// lists, or the detailed lists of one reagent, group, place, supplier or manufacturer),
// the chosen list in a grid on the right, and the stock report's print and workbook.
class StockQuerySubPage : public QWidget {
    Q_OBJECT
public:
    StockQuerySubPage(MainFrame& frame, QTabWidget* owner);
    ~StockQuerySubPage() override;

    // Shows the view laid out to its area, with the tree of the tab on display. The list on
    // display stays, and the report layout goes on naming it.
    void ShowStockQuerySubPage();

    void OnStockQueryTabChanged(int page);
    void OnStockQueryTreeExpanding(QTreeWidgetItem* item);
    void OnStockQueryTreeSelected(QTreeWidgetItem* item);
    // Runs one list into the grid; a refused list leaves the one on display.
    void RunList(const StockSelection& selection);

    void OnPrintStockReportClicked();
    void OnExportStockReportClicked();

    // What the list on display shows ("全部库存试剂", "〖供应商〗" + a name, ...).
    const QString& stockQueryCondition() const { return condition_; }
    // The print data source the report is built in, and its printer.
    const ReportGrid& reportSheet() const;
    ReportPrinter& reportPrinter() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void LayoutPanes();
    void BuildCommonTree();
    void BuildDetailedTree();
    // Cuts the grid back to its title row in a list's layout, with the stored widths.
    void SetupGrid(const QStringList& headers, const QString& mode);
    void FillGrid(const StockListOutcome& list);
    void TintRows(const StockListOutcome& list);
    void SaveColumnWidths();

    MainFrame& frame_;
    QTabWidget* owner_;  // 高级选择夹_查询
    QFrame* options_;
    QTabWidget* tabs_;
    QFrame* control_;
    LazyTree* tree_;
    QPushButton* printButton_;
    QPushButton* exportButton_;
    OneLineLabel* caption_;
    DataGrid* grid_;
    QString condition_;
    QString listMode_;  // the layout of the list on display
};
