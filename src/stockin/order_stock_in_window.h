#pragma once

#include <QDialog>
#include <functional>
#include <memory>

#include "stockin/order_stock_in.h"

class DataGrid;
class Database;
class DateBox;
class LazyTree;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabBar;
class QTreeWidgetItem;

// The stock-in of purchase orders: the orders pending or stocked in, by year and month; the
// chosen order's lines, completed line by line or column by column, audited and booked in
// one go under the window's document number; the document and the transfer log below.
class OrderStockInWindow : public QDialog {
    Q_OBJECT
public:
    // `orderDeleted` runs after the deletion question, whatever the answer: the purchase
    // page recomputes its summary caption, which may show the order.
    explicit OrderStockInWindow(QWidget* parent = nullptr, std::function<void()> orderDeleted = {});
    ~OrderStockInWindow() override;

    // --- Orders, loading, document number
    void LoadOrderYearTree();
    void OnOrderStockInTabChanged(int tab);
    void OnOrderTreeExpanding(QTreeWidgetItem* item);
    void LoadOrderForStockIn(QTreeWidgetItem* item);
    void ShowOrderSummary();
    void MakeOrderStockInSlipNumber();
    void OnOrderStockInTodayClicked();
    void OnNewOrderStockInSlipNumberClicked();
    void LoadOrderStockInSlip();
    void OnDeleteOrderMenuSelected();

    // --- Line editing
    void OnOrderInvoiceTextEdited(const QString& text);
    void OnOrderBatchTextEdited(const QString& text);
    void OnOrderExpiryDateChanged();
    void OnFillInvoiceColumnClicked();
    void OnFillBatchColumnClicked();
    void OnFillExpiryColumnClicked();
    void OnFillPlaceColumnClicked();
    void OnUseLastBatchAndExpiryClicked(bool ticked);
    void OnOrderStoragePlaceSelected(int index);
    void OnOrderGridCellSelected(int row, int col);
    void OnOrderGridDoubleClicked(int row, int col);
    // After the user finished typing into a cell of the line at `row`.
    void OnOrderGridCellEdited(int row, int col);
    void OnMoveOrderLineUpClicked();
    void OnMoveOrderLineDownClicked();

    // --- Audit and booking
    void OnAuditOrderStockInClicked();
    void OnBatchStockInOrderClicked();
    // Books `rows`, the lines as the booking question summed them.
    void StockInOrderLines(const QList<OrderEntryRow>& rows);

    bool auditPassed() const { return auditPassed_; }
    // Where the last transfer report went; empty before the first booking.
    const QString& lastReportPath() const { return lastReportPath_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildEntryPane(QWidget* pane);
    void ConnectControls();
    void SetOrderStockInHelpTips();
    void SetupOrderStockInGrid();
    void FillStoragePlaces();
    OrderTab tab() const;
    void ResetAudit();
    // Whether the audit passed and stands; otherwise says that it must come first.
    bool AuditStands();
    QList<OrderEntryRow> EntryRows() const;
    double OrderTotal() const;
    void MirrorIntoColumn(int col, const QString& text, const QString& refusal);
    void PutCursorInColumn(int col);
    bool OnEntryBoxKey(QObject* watched, int key);
    bool OnOrderGridKeyPressed();
    void FillColumn(int col, const QString& text);
    void MoveOrderLine(int step);
    void UpdateLineAmount(int row);
    void ShowOutcome(const OrderStockInOutcome& outcome);
    void AppendTransferLog(const QString& lines);

    std::unique_ptr<Database> db_;
    std::function<void()> orderDeleted_;
    bool auditPassed_ = false;
    bool editing_ = false;  // a cell of the order grid is open for typing
    QString loadedOrder_;   // the order whose lines the grid shows
    QString transferLog_;   // every booking's lines since the window opened
    QString lastReportPath_;

    QLabel* title_;
    QTabBar* tabs_;
    LazyTree* tree_;
    QLabel* caption_;
    DataGrid* grid_;
    QLabel* slipCaption_;
    DataGrid* slipGrid_;
    QPlainTextEdit* logBox_;
    QLabel* bottom_;

    DateBox* dateBox_;
    QPushButton* todayButton_;
    QLineEdit* slipBox_;
    QPushButton* newSlipButton_;
    QLineEdit* invoiceBox_;
    QPushButton* fillInvoiceButton_;
    QLineEdit* batchBox_;
    QPushButton* fillBatchButton_;
    DateBox* expiryBox_;
    QPushButton* fillExpiryButton_;
    QComboBox* placeBox_;
    QPushButton* fillPlaceButton_;
    QPushButton* upButton_;
    QPushButton* downButton_;
    QRadioButton* enterRight_;
    QRadioButton* enterDown_;
    QCheckBox* lastBatchBox_;
    QPushButton* auditButton_;
    QPushButton* bookButton_;
};
