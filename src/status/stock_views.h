#pragma once

#include <QWidget>

#include "status/stock_query_page.h"

class MainFrame;
class QTabWidget;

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
