#pragma once

#include <QDialog>
#include <QList>
#include <memory>

#include "status/reagent_overview.h"

class ClickableLabel;
class Database;
class QLabel;

// The reagent overview, "试剂使用信息一览表": movement amounts per period, stock values per
// state, reagent counts and the stock warnings, filled once when the window opens. Moving
// the mouse over a figure splits it by reagent group in its balloon, read afresh at every
// move; a press on the warning block asks for the alert window.
class ReagentOverviewWindow : public QDialog {
    Q_OBJECT
public:
    explicit ReagentOverviewWindow(QWidget* parent = nullptr);
    ~ReagentOverviewWindow() override;

    void OnOverviewAlertLabelClicked();

    QLabel* figureLabel(OverviewFigure figure) const { return figures_.at(int(figure)); }

signals:
    // The warning block was pressed: the alert window opens modally, without an owner.
    void alertWindowRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildFigureLabels();
    void BuildWarningLabels();
    void FillFigures();
    void OnFigureLabelHovered(OverviewFigure figure);

    std::unique_ptr<Database> db_;  // 外部数据库1
    OverviewDay day_;
    QList<QLabel*> figures_;
    QList<QLabel*> warnings_;  // expired, near expiry, above, below, zero stock
    int hovered_ = -1;         // the figure whose split the pointer has been shown since it came on
};

// The two openers of the main window: the settings menu's item with the main window as
// owner, the bottom label's press without one.
void OnReagentOverviewMenuSelected(QWidget* mainWindow);
void OnBottomInfoLabelClicked();
