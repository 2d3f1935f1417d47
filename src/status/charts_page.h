#pragma once

#include <QWidget>

class ChartLegend;
class ChartMenu;
class ItemComboBox;
class MainFrame;
class QChartView;
class QFrame;
class QPushButton;
class QTabWidget;
struct MonthChart;
struct PieChart;
enum class StockPieSplit;

// The chart view of the report page (its sub-page 4): the roll-up menu chooses a bar or
// curve chart of monthly movement values, a pie of movements or a pie of the stock value;
// the panel above the chart chooses the split, the year and the period.
class ChartReportSubPage : public QWidget {
    Q_OBJECT
public:
    ChartReportSubPage(MainFrame& frame, QTabWidget* owner);

    // Shows the view for the menu's open group and refreshes its choices.
    void ShowChartReportSubPage();
    void OnChartMenuItemClicked(int group, int item);
    void OnGenerateChartClicked();

    void DrawBarChart();
    void DrawCurveChart();
    void DrawMovementPieChart();
    void DrawStockPie(StockPieSplit split);

    ChartMenu* menu() const { return menu_; }
    ChartLegend* barLegend() const { return barLegend_; }
    ChartLegend* pieLegend() const { return pieLegend_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QString FillYears();  // the failure of the read, when it failed
    void FillPeriods(int selected);
    void FillMonths();
    void FillSplits(int item);
    void ShowOnly(QChartView* view);
    void LayoutCharts();
    bool ChoicesMissing(const QStringList& messages);
    void ShowMonthChart(QChartView* view, const MonthChart& data, bool bars);
    void ShowPie(const PieChart& data);

    MainFrame& frame_;
    QTabWidget* owner_;
    ChartMenu* menu_;
    QFrame* panel_;
    ItemComboBox* splitBox_;
    ItemComboBox* yearBox_;
    ItemComboBox* periodBox_;
    QPushButton* generateButton_;
    QChartView* curve_;
    QChartView* bar_;
    QChartView* pie_;
    ChartLegend* barLegend_;
    ChartLegend* pieLegend_;
};
