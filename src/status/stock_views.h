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
