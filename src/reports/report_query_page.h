/*
 * Declares the reports page widget, which owns the five query views and the movement radios and
 * hands the views to other code through accessors.
 */
#pragma once

#include <QWidget>

class ChartReportSubPage;
class MainFrame;
class MovementQuerySubPage;
class QRadioButton;
class QTabWidget;
class ReagentLedgerSubPage;
class StockQuerySubPage;
class YearlySummarySubPage;

// The queries-and-reports work page: seven radios choose one of five views.
class ReportQueryPage : public QWidget {
    Q_OBJECT
public:
    ReportQueryPage(MainFrame& frame, QWidget* parent = nullptr);

    // The navigation label: shows the page and rebuilds the view last shown.
    void OnReportQueryNavLabelClicked();

    void ShowReportQueryPage();
    void FillMovementQueryFilters();
    void SetupStockInQueryTree();
    void SetupStockOutQueryTree();
    void SetupWriteOffQueryTree();
    void ShowGeneralLedgerSubPage();
    void ShowReagentLedgerSubPage();

    MovementQuerySubPage* movementQuery() const { return movementQuery_; }
    StockQuerySubPage* stockQuery() const { return stockQuery_; }
    ChartReportSubPage* charts() const { return charts_; }
    QTabWidget* views() const { return views_; }
    ReagentLedgerSubPage* reagentLedger() const { return ledger_; }

private:
    // Kind 1 is stock-in, 2 is stock-out, and any other value is write-off. The call also marks
    // the movement view as the one the navigation label restores.
    void SetupMovementTree(int kind);

    MainFrame& frame_;
    QTabWidget* views_;  // 高级选择夹_查询
    // These are kept because the navigation label chooses the movement tree to rebuild from
    // whichever of them is checked.
    QRadioButton* stockInRadio_;
    QRadioButton* stockOutRadio_;
    QRadioButton* writeOffRadio_;
    MovementQuerySubPage* movementQuery_;
    StockQuerySubPage* stockQuery_;
    ChartReportSubPage* charts_;
    ReagentLedgerSubPage* ledger_;
    YearlySummarySubPage* yearly_;
};
