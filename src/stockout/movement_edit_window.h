#pragma once

#include <QDialog>
#include <memory>

#include "stockout/movement_corrections.h"

class DataHeadingLabel;
class Database;
class DateBox;
class ItemComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;

// The correction of one recorded movement line. It opens its own connection, loads the
// line and shows the stock-in panel or the stock-out and write-off panel; a successful
// save closes it with Accepted, and the opener then writes what is stored into its grid.
class MovementEditWindow : public QDialog {
    Q_OBJECT
public:
    MovementEditWindow(MovementKind kind, qint64 movementId, QWidget* parent = nullptr);
    ~MovementEditWindow() override;

    MovementKind kind() const { return kind_; }

    void OnConfirmInRecordEditClicked();
    void OnConfirmOutRecordEditClicked();

    // What the line holds after a successful save.
    const StockInLineValues& stockInValues() const { return stockInValues_; }
    const OutLineValues& outValues() const { return outValues_; }

private:
    QWidget* BuildStockInPanel();
    QWidget* BuildOutPanel();
    void FillMovementEditCombos();
    void LoadRecord();
    void FitHeading();
    void ShowStockInRecord(const MovementForCorrection& m);
    void ShowOutRecord(const MovementForCorrection& m);
    void Finish(const MovementOutcome& outcome);

    MovementKind kind_;
    qint64 movementId_;
    QString editedName_;
    std::unique_ptr<Database> db_;
    StockInLineValues stockInValues_;
    OutLineValues outValues_;

    DataHeadingLabel* heading_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    // Stock-in panel
    DateBox* inDate_ = nullptr;
    QLineEdit* inSlip_ = nullptr;
    ItemComboBox* supplier_ = nullptr;
    QLineEdit* invoice_ = nullptr;
    QLineEdit* batch_ = nullptr;
    DateBox* expiry_ = nullptr;
    ItemComboBox* place_ = nullptr;
    QLineEdit* quantity_ = nullptr;
    QLineEdit* unit_ = nullptr;
    QLineEdit* price_ = nullptr;
    // Stock-out and write-off panel
    QLabel* outDateLabel_ = nullptr;
    QLabel* outSlipLabel_ = nullptr;
    QLabel* outQuantityLabel_ = nullptr;
    QLabel* reasonLabel_ = nullptr;
    DateBox* outDate_ = nullptr;
    QLineEdit* outSlip_ = nullptr;
    ItemComboBox* department_ = nullptr;
    ItemComboBox* person_ = nullptr;
    QLineEdit* outQuantity_ = nullptr;
    QLineEdit* outUnit_ = nullptr;
    QLineEdit* outPrice_ = nullptr;
    ItemComboBox* reason_ = nullptr;
};
