#pragma once

#include <QList>
#include <QWidget>
#include <functional>

#include "stockin/stock_in_documents.h"
#include "stockin/stock_in_search.h"

class ClickableLabel;
class DataGrid;
class Database;
class DateBox;
class FocusHighlighter;
class ItemComboBox;
class LazyTree;
class MainFrame;
class OneLineLabel;
class QCheckBox;
class QComboBox;
class QFrame;
class QKeyEvent;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTreeWidgetItem;
struct StockInOutcome;

// The stock-in work page: the entry pane where one line at a time is booked, the reagent
// search beside it, and below them the document grid with its history tree.
class StockInPage : public QWidget {
    Q_OBJECT
public:
    StockInPage(MainFrame& frame, QWidget* parent = nullptr);
    ~StockInPage() override;

    // Selects the page, highlights its navigation label, refills its lists and resets the
    // document number and the expiry date.
    void ShowStockInPage();

    // --- Entry and booking
    void MakeStockInSlipNumber();  // the default number of the date box's date
    void OnStockInTodayClicked();
    void OnNewStockInSlipNumberClicked();
    void OnStockInSupplierSelected(int index);
    void OnStockInSearchGridRowSelected();
    void ConfirmStockIn();
    void OnOpenOrderStockInClicked();
    // The correction of the document grid's current line, from the button or a double click.
    void OnEditStockInRecordClicked();
    void OnStockInSlipGridDoubleClicked();
    void OnPrintStockInSlipClicked();
    void OnExportStockInSlipClicked();

    // Refills after the lookup lists window and the supplier editor changed their tables:
    // storage places in table order; every supplier, stopped ones too, in table order.
    void RefillStoragePlaces();
    void RefillSuppliers();

    // --- Reagent search
    void SearchReagentsForStockIn();
    void SearchReagentsBySupplierHistory();
    void OnSupplierLimitClicked();
    void OnChooseStockInGroupClicked();
    void OnStockInGroupListSelected(QListWidgetItem* item);

    // --- Documents, history tree, undo
    void LoadStockInSlip();
    void ToggleStockInSlipPanel();
    void LoadStockInSlipTree();
    void OnStockInSlipTreeExpanding(QTreeWidgetItem* item);
    void OnStockInSlipTreeSelected(QTreeWidgetItem* item);
    void OnUndoStockInClicked();
    // Whether a stock-out or write-off names the batch of the document grid's current line.
    ValueRead<bool> CountMovementsOfStockIn();

    // Opens the order stock-in window over `owner`, modal; the window unless replaced.
    std::function<void(QWidget* owner)> openOrderStockIn;

    // The reagent taken over from the search list; 0 while none is.
    qint64 chosenReagentId() const { return chosenReagentId_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildEntryPane();
    void BuildSearchPane();
    void BuildDocumentArea();
    void ConnectControls();
    void LayoutFloatingParts();
    void ApplySlipPanelWidth();
    void SetStockInHelpTips();
    void FillSupplierList(bool everySupplier);
    void FillStoragePlaces(bool displayOrder);
    void UpdateAmountDisplay(bool showPanel);
    // Writes a number into the document-number box and shows that document in the grid, as
    // typing it does, also when the box holds it already while the grid lists other lines.
    // Every number the page writes into the box goes through here.
    void WriteStockInSlipNumber(const QString& number);
    void Report(const StockInOutcome& outcome);
    void FocusControl(QWidget* control, bool drop);
    bool HandleEntryKey(QObject* watched, int key);
    bool HandlePlaceListKey(QKeyEvent& key);
    void OnSearchBoxFocused();
    bool OnStockInSearchKeyPressed(int key);
    void SetupStockInSearchGrid();
    void FillStockInSearchGrid(const QList<StockInCandidate>& rows);
    void ShowSearchCaption(const StockInSearchCaption& caption);
    void SetupStockInSlipGrid();
    void FillStockInSlipGrid(const QList<StockInLine>& lines);
    qint64 CurrentSlipMovementId() const;
    QString CurrentSlipReagentName() const;

    // The main window's connection, which it opens after building its pages.
    Database& db() const;

    MainFrame& frame_;
    qint64 chosenReagentId_ = 0;
    qint64 chosenManufacturerId_ = 0;
    FocusHighlighter* highlighter_ = nullptr;

    // Entry pane
    QFrame* entryPane_ = nullptr;
    DateBox* dateBox_ = nullptr;
    QPushButton* todayButton_ = nullptr;
    QLineEdit* slipBox_ = nullptr;
    QPushButton* newSlipButton_ = nullptr;
    ItemComboBox* supplierBox_ = nullptr;
    QPushButton* openSupplierButton_ = nullptr;
    QCheckBox* supplierLimit_ = nullptr;
    QLineEdit* invoiceBox_ = nullptr;
    QLineEdit* searchBox_ = nullptr;
    QLineEdit* nameBox_ = nullptr;
    QPushButton* openReagentButton_ = nullptr;
    QLineEdit* batchBox_ = nullptr;
    QCheckBox* batchRequired_ = nullptr;
    DateBox* expiryBox_ = nullptr;
    QCheckBox* expiryLimited_ = nullptr;
    QLineEdit* quantityBox_ = nullptr;
    QLineEdit* unitBox_ = nullptr;
    QLineEdit* priceBox_ = nullptr;
    QLineEdit* amountBox_ = nullptr;
    ItemComboBox* placeBox_ = nullptr;
    QPushButton* openPlaceButton_ = nullptr;
    QPushButton* confirmButton_ = nullptr;
    QPushButton* editButton_ = nullptr;
    QPushButton* undoButton_ = nullptr;
    QPushButton* printButton_ = nullptr;
    QPushButton* orderButton_ = nullptr;
    QFrame* amountPanel_ = nullptr;
    ClickableLabel* amountCaption_ = nullptr;
    ClickableLabel* amountLabel_ = nullptr;

    // Search pane
    QFrame* searchPane_ = nullptr;
    OneLineLabel* searchCaption_ = nullptr;
    QPushButton* groupButton_ = nullptr;
    DataGrid* searchGrid_ = nullptr;
    QListWidget* groupList_ = nullptr;

    // Document area
    QPushButton* toggleButton_ = nullptr;
    OneLineLabel* slipCaption_ = nullptr;
    QPushButton* exportButton_ = nullptr;
    QFrame* slipPanel_ = nullptr;
    QComboBox* organisationBox_ = nullptr;
    LazyTree* slipTree_ = nullptr;
    DataGrid* slipGrid_ = nullptr;
    bool choosingLeaf_ = false;  // a document leaf chosen is writing its number into the box
};
