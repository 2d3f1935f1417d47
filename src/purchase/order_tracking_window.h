#pragma once

#include <QDialog>
#include <QList>
#include <memory>

#include "purchase/order_regrouping.h"
#include "purchase/order_tracking.h"

class DataGrid;
class Database;
class LazyTree;
class QComboBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTreeWidgetItem;

// The order tracking window ("订单维护跟踪") on its own connection. In the mode
// kOrderRegroupingMode it shows the regrouping page: the tree of saved orders, the lines
// of the chosen order and the regrouped order being built. In kShortageRegistrationMode it
// shows the lines of `orderNumber`, whose arrived quantities are stored as they are typed.
// Any other mode shows an empty window.
class OrderTrackingWindow : public QDialog {
    Q_OBJECT
public:
    OrderTrackingWindow(const QString& mode, const QString& orderNumber, QWidget* parent = nullptr);
    ~OrderTrackingWindow() override;
    void done(int result) override;

    // Regrouping page
    void LoadTrackingOrderTree();
    void OnTrackingDisplayModeSelected(int mode);
    void OnTrackingOrderTreeExpanding(QTreeWidgetItem* item);
    void OnTrackingOrderTreeSelected(QTreeWidgetItem* item);
    void OnPendingOrderGridDoubleClicked();
    void OnAddAllToRegroupedClicked();
    void OnRegroupedGridDoubleClicked();
    void OnRegroupedGridCellEdited(int row, int col);
    void OnClearRegroupedClicked();
    void OnSaveRegroupedOrderClicked();

    // Shortage page
    void LoadShortageOrderLines();
    void OnShortageGridDoubleClicked(int row, int col);
    void OnShortageGridCellEdited(int row, int col);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildRegroupingPage(QWidget* page);
    void BuildShortagePage(QWidget* page);
    void AppendRowToRegroupedOrder(int pendingRow);
    void RegroupedOrderChanged();
    void ShowArrival(int row);
    void UpdateShortageCaption();

    std::unique_ptr<Database> db_;
    QString orderNumber_;
    QLabel* heading_;
    QStackedWidget* pages_;

    QComboBox* displayModeBox_;
    QLabel* pendingCaption_;
    LazyTree* orderTree_;
    DataGrid* pendingGrid_;
    DataGrid* regroupedGrid_;
    QPushButton* saveButton_;
    int treeMode_ = 0;
    QList<RegroupLine> pendingLines_;    // the pending grid's data rows, in order
    QList<RegroupLine> regroupedLines_;  // the regrouped grid's data rows, in order

    QLabel* shortageCaption_;
    DataGrid* shortageGrid_;
    QList<OrderLineArrival> arrivals_;  // the shortage grid's data rows, in order
};

// Opens the order tracking window modally over `owner`: `mode` is kShortageRegistrationMode
// with the order number to register, or kOrderRegroupingMode (the number is not used).
// Nothing on the opener needs refreshing afterwards.
void OpenOrderTrackingWindow(const QString& mode, const QString& orderNumber, QWidget* owner);
