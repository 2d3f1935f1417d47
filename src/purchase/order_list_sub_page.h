#pragma once

#include <QWidget>

class ItemComboBox;
class LazyTree;
class OneLineLabel;
class QFrame;

// The purchase page's tab "采购订单列表": the saved orders of one kind by year and month,
// the display mode choosing the kind, and the facts of the order shown. It holds the
// controls; the purchase page runs them.
class OrderListSubPage : public QWidget {
    Q_OBJECT
public:
    explicit OrderListSubPage(QWidget* parent = nullptr);

    // The order kind ("1" to "5") of the display mode; empty while no mode is chosen.
    QString orderKind() const;

    // Writes the five facts labels; all empty clears them.
    void ShowFacts(const QString& title, const QString& creator, const QString& time, const QString& approver,
                   const QString& approvalTime);
    void ClearFacts() { ShowFacts({}, {}, {}, {}, {}); }

    ItemComboBox* displayBox() const { return displayBox_; }
    LazyTree* orderTree() const { return orderTree_; }
    OneLineLabel* approverLabel() const { return approver_; }
    OneLineLabel* approvalTimeLabel() const { return approvalTime_; }

private:
    ItemComboBox* displayBox_;
    LazyTree* orderTree_;
    QFrame* factsFrame_;
    // Each fact keeps to its line, so that a long order number leaves the tree its height.
    OneLineLabel* title_;
    OneLineLabel* creator_;
    OneLineLabel* time_;
    OneLineLabel* approver_;
    OneLineLabel* approvalTime_;
};
