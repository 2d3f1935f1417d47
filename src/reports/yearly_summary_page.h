#pragma once

#include <QGroupBox>
#include <optional>

#include "reports/yearly_summary.h"

class DataGrid;
class MainFrame;
class OneLineLabel;
class QComboBox;
class QPushButton;
class QRadioButton;

// The frame "年度部门试剂总账": the year, the three groupings and the query, print and
// export buttons of the yearly summaries. It shows its tables in the grid and the caption of
// the general-ledger view that hosts it, which the period ledger shares.
class YearlyLedgerPanel : public QGroupBox {
    Q_OBJECT
public:
    YearlyLedgerPanel(MainFrame& frame, DataGrid& grid, OneLineLabel& caption, QWidget* parent = nullptr);

    // The years with movements, newest first, the newest chosen; none without movements.
    void FillLedgerYearCombo();
    void SetYearlyLedgerHelpTips();

    // The grouping whose radio is checked, as the sheets and the workbook name it.
    YearlyGrouping grouping() const { return grouping_; }

    void OnYearlyLedgerQueryClicked();
    void OnLedgerYearSelected();
    void OnPrintYearlyLedgerClicked();
    void OnExportYearlyLedgerClicked();

private:
    void OnGroupingClicked(YearlyGrouping grouping, QRadioButton* radio);
    YearlyGrouping CheckedGrouping() const;
    void LoadYearlyLedger(YearlyGrouping grouping);
    void ShowTable(const YearlyLedgerTable& table);
    // Whether the grid still holds the last table this panel put there, the period ledger's
    // layout, or neither.
    YearlyGridContent GridContent() const;
    void ShowCheck(const YearlyOutcome& check);
    QWidget* MessageParent();

    // What the grid was last filled with by this panel.
    struct Shown {
        YearlyGrouping grouping;
        int year;
        QStringList headers;
        int rows;
    };

    MainFrame& frame_;
    DataGrid& grid_;         // 高级表格_总账查询
    OneLineLabel& caption_;  // 标签_查询总账信息
    QComboBox* years_;       // 组合框_查询年度
    QRadioButton* byMonth_;
    QRadioButton* byDepartment_;
    QRadioButton* byMonthAndDepartment_;
    QPushButton* queryButton_;
    QPushButton* printButton_;
    QPushButton* exportButton_;
    YearlyGrouping grouping_ = YearlyGrouping::ByMonth;
    std::optional<Shown> shown_;
};
