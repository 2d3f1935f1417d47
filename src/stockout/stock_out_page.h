#pragma once

#include "stockout/stock_out_page_base.h"

class QComboBox;

// The stock-out work page: batches issued to a department and person, found by search or
// by a scanned barcode, or taken from the lines of one stock-in document (batch mode).
class StockOutPage : public StockOutPageBase {
    Q_OBJECT
public:
    StockOutPage(MainFrame& frame, QWidget* parent = nullptr);

    // Selects the page, returns it to the normal mode, refills its lists, makes today's
    // document number and puts the focus into the search box.
    void ShowStockOutPage();

    void OnStockOutModeSelected(int index);
    void OnBatchSourceSlipSelected(int index);
    // Issues the whole stock-in document chosen in the list (batch mode).
    void OnBatchStockOutClicked();

    QComboBox* modeBox() const { return modeBox_; }
    QComboBox* batchSourceBox() const { return batchSourceBox_; }

protected:
    void FillEntry(OutEntry& entry) const override;
    bool HandleComboKey(QObject* watched, int key) override;
    QWidget* OwnField(const QString& field) const override;

private:
    void BuildOwnControls();
    void LayoutEntryPane();
    void SetStockOutHelpTips();
    void FillBatchSourceList();

    QComboBox* modeBox_ = nullptr;
    QComboBox* batchSourceBox_ = nullptr;
    QPushButton* batchButton_ = nullptr;
    QLabel* searchTitle_ = nullptr;
};

// The write-off work page: batches written off with one of four reasons, found by search,
// by a scanned barcode or in the expired and near-expiry lists.
class WriteOffPage : public StockOutPageBase {
    Q_OBJECT
public:
    WriteOffPage(MainFrame& frame, QWidget* parent = nullptr);

    // Selects the page, refills its lists, chooses the first reason, makes today's
    // document number and puts the focus into the search box.
    void ShowWriteOffPage();

    void OnSearchExpiredStockClicked();
    void OnSearchNearExpiryStockClicked();

    QComboBox* reasonBox() const { return reasonBox_; }

protected:
    void FillEntry(OutEntry& entry) const override;
    bool HandleComboKey(QObject* watched, int key) override;
    QWidget* OwnField(const QString& field) const override;

private:
    void BuildOwnControls();
    void LayoutEntryPane();
    void SetWriteOffHelpTips();

    QComboBox* reasonBox_ = nullptr;
    QLineEdit* daysBox_ = nullptr;
};
