#pragma once

#include <QWidget>

class MainFrame;
class QTabWidget;

// The stock query view of the report page (its sub-page 1).
class StockQuerySubPage : public QWidget {
    Q_OBJECT
public:
    StockQuerySubPage(MainFrame& frame, QTabWidget* owner);

    void ShowStockQuerySubPage();

private:
    MainFrame& frame_;
    QTabWidget* owner_;
};

// The chart view of the report page (its sub-page 4).
class ChartReportSubPage : public QWidget {
    Q_OBJECT
public:
    ChartReportSubPage(MainFrame& frame, QTabWidget* owner);

    void ShowChartReportSubPage();

private:
    MainFrame& frame_;
    QTabWidget* owner_;
};

// Run once when the main window has been made: opens the alert window beside it
// when the laboratory asks for it and any warning applies.
void ShowStartupAlertsIfEnabled(MainFrame& frame);
