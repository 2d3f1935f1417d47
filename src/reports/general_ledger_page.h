#pragma once

#include <QWidget>

#include "reports/general_ledger.h"

class DataGrid;
class DateBox;
class ItemComboBox;
class MainFrame;
class OneLineLabel;
class QPushButton;
class QTabWidget;
class ReportGrid;
class YearlyLedgerPanel;

// The general ledger view of the report page: the period ledger's inputs and buttons and
// the yearly summaries' panel on the left, the result grid and its caption on the right.
// Both fill the one grid and caption; each prints and exports only a layout of its own.
class GeneralLedgerSubPage : public QWidget {
    Q_OBJECT
public:
    GeneralLedgerSubPage(MainFrame& frame, QTabWidget* owner);

    // Shows the view with the start date back at the first of this month, all groups and
    // the newest year chosen; the end date, the grid and the caption stay as they are.
    void ShowGeneralLedgerSubPage();

    void OnGeneralLedgerQueryClicked();
    void OnPrintGeneralLedgerClicked();
    void OnExportGeneralLedgerClicked();

    DataGrid* grid() const { return grid_; }
    OneLineLabel* caption() const { return caption_; }

private:
    void SetupGeneralLedgerGrid();
    void SetGeneralLedgerHelpTips();
    // Each figure column's numbers over the grid's lines, as they show them.
    QList<QList<double>> FigureColumns() const;

    MainFrame& frame_;
    QTabWidget* owner_;  // 高级选择夹_查询
    DateBox* startBox_;
    DateBox* endBox_;
    ItemComboBox* groupBox_;
    QPushButton* runButton_;
    QPushButton* printButton_;
    QPushButton* exportButton_;
    YearlyLedgerPanel* yearly_;  // 外形框_按组别查询库存1
    OneLineLabel* caption_;
    DataGrid* grid_;
    // What the period ledger on display covers; its print and workbook name it, whatever
    // the boxes say since.
    GeneralLedgerScope scope_;
};

// Lays the period ledger's sheet out on the print data source's grid: title, print date and
// condition, the grid's rows with their titles, the totals row; landscape, three head rows.
void BuildGeneralLedgerPrintSheet(ReportGrid& sheet, const GeneralLedgerSheet& content);
