#pragma once

#include <QColor>
#include <QList>
#include <QPair>
#include <QRect>
#include <QString>
#include <QWidget>

#include "stockout/movement_kind.h"
#include "stockout/stock_out.h"
#include "stockout/stock_out_search.h"

class DataGrid;
class Database;
class DateBox;
class ItemComboBox;
class MainFrame;
class MovementSlipView;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QuantityBox;

// What the stock-out and write-off pages share: the entry pane's date, number, department,
// person, search, name, quantity, unit and amount boxes with their buttons; the stock
// search grid beside it with the search, the row choice and the Enter keys; the booking
// with its checks and the scanned-barcode path; and the document area below.
class StockOutPageBase : public QWidget {
    Q_OBJECT
public:
    ~StockOutPageBase() override;

    MovementKind kind() const { return kind_; }

    // Refills the department and person lists after the lookup lists changed; no item is
    // chosen afterwards.
    void RefillLookupLists();

    // The search of the search box's text; a complete barcode books one unit at once
    // unless `quickPath` is off (a repeat after a booking only rebuilds the grid).
    void SearchStock(bool quickPath = true);
    // The checks and the booking of the chosen batch.
    void ConfirmBooking();
    // The default number of the date box's date, into the number box.
    void MakeSlipNumber();
    void OnTodayClicked();
    void OnNewSlipNumberClicked();
    void OnSearchGridRowSelected();

    // Controls the document actions of other modules work with.
    MovementSlipView* slipView() const { return slipView_; }
    QPushButton* undoButton() const { return undoButton_; }
    QPushButton* editButton() const { return editButton_; }
    QPushButton* printButton() const { return printButton_; }
    QLineEdit* searchBox() const { return searchBox_; }
    QLineEdit* slipNumberBox() const { return slipBox_; }
    DateBox* dateBox() const { return dateBox_; }
    DataGrid* searchGrid() const { return searchGrid_; }

    // Object names and captions of the shared controls: the stock-out's or the write-off's.
    struct Names {
        const char* entryPane;
        const char* dateLabel;
        const char* dateCaption;
        const char* dateBox;
        const char* todayButton;
        const char* slipLabel;
        const char* slipCaption;
        const char* slipBox;
        const char* newSlipButton;
        const char* departmentLabel;
        const char* departmentCaption;
        const char* departmentBox;
        const char* departmentButton;
        const char* personLabel;
        const char* personCaption;
        const char* personBox;
        const char* personButton;
        const char* searchLabel;
        const char* searchBox;
        const char* nameBox;
        const char* quantityLabel;
        const char* quantityCaption;
        const char* quantityBox;
        const char* unitBox;
        const char* amountBox;
        const char* confirmButton;
        const char* confirmCaption;
        const char* undoButton;
        const char* undoCaption;
        const char* editButton;
        const char* editCaption;
        const char* printButton;
        const char* printCaption;
        const char* searchPane;
        const char* searchStrip;
        const char* searchGrid;
        const char* gridSection;
    };

protected:
    StockOutPageBase(MainFrame& frame, MovementKind kind, const Names& names, QWidget* parent);

    // The page's own place in the main window and its own set-up steps.
    void ShowPage(int navTag, int page);
    void FillLookupLists();
    void LayoutPage();
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Page-specific parts of the entry, the keys and the booking.
    virtual void FillEntry(OutEntry& entry) const = 0;
    // Enter or a choice in one of the page's own combos; true when handled.
    virtual bool HandleComboKey(QObject* watched, int key) = 0;
    // The page's own control that an outcome names; null when it has none.
    virtual QWidget* OwnField(const QString& field) const {
        Q_UNUSED(field);
        return nullptr;
    }

    // Shows the batches in the search grid, no row chosen and so no amount; `batchMode` shows
    // stock-in lines (those drawn on in red), a valid `colour` colours every row's text.
    void FillSearchGrid(const QList<StockBatch>& rows, bool batchMode, const QColor& colour = QColor());
    void SetupSearchGrid();
    void FocusSearchBox();
    void FocusControl(QWidget* control, bool drop);
    void SetHelpTips(const QList<QPair<QWidget*, const char*>>& tips);
    // Places controls of the entry pane; a missing control is skipped.
    static void PlaceControls(const QList<QPair<QWidget*, QRect>>& places);
    QWidget* EntryLabel(const char* name) const;
    Database& db() const;
    // The boxes as a booking reads them, and an outcome shown with its focus move.
    OutEntry MakeEntry() const;
    void Report(const OutOutcome& outcome);

    MainFrame& frame_;
    const MovementKind kind_;
    QList<StockBatch> batches_;  // the search grid's rows, row i + 1 showing batches_[i]
    bool batchMode_ = false;
    QColor listColour_;  // the text colour of the list shown, invalid for none

    QFrame* entryPane_ = nullptr;
    DateBox* dateBox_ = nullptr;
    QPushButton* todayButton_ = nullptr;
    QLineEdit* slipBox_ = nullptr;
    QPushButton* newSlipButton_ = nullptr;
    ItemComboBox* departmentBox_ = nullptr;
    QPushButton* departmentButton_ = nullptr;
    ItemComboBox* personBox_ = nullptr;
    QPushButton* personButton_ = nullptr;
    QLabel* searchLabel_ = nullptr;
    QLineEdit* searchBox_ = nullptr;
    QLineEdit* nameBox_ = nullptr;
    QuantityBox* quantityBox_ = nullptr;
    QLineEdit* unitBox_ = nullptr;
    QLineEdit* amountBox_ = nullptr;
    QPushButton* confirmButton_ = nullptr;
    QPushButton* undoButton_ = nullptr;
    QPushButton* editButton_ = nullptr;
    QPushButton* printButton_ = nullptr;
    QFrame* searchPane_ = nullptr;
    QFrame* searchStrip_ = nullptr;
    DataGrid* searchGrid_ = nullptr;
    QString gridSection_;
    MovementSlipView* slipView_ = nullptr;

private:
    const StockBatch* CurrentBatch() const;
    void ReleaseSearchRows();
    void ApplyBooking(const OutOutcome& outcome, int row);
    void RunQuickPath();
    // Books one unit of the scanned batch; `afterNotice` when the user agreed to it in a notice.
    void BookQuick(bool afterNotice);
    // After a scan that booked nothing, or an Enter that found nothing, the text stays in the
    // search box, selected and with the focus, so that the next scan replaces it instead of
    // running on behind it.
    void SelectScannedText();
    // A click into the search box while it still holds the text a scan left there is the
    // user taking the box anew, as coming back to it is: it empties, whether or not the box
    // had the focus, so that the next scan stands alone instead of running on behind the old
    // one at the place clicked.
    void TakeSearchBoxAnew();
    bool OnSearchKeyPressed(int key);
    void OnQuantityEnter();
    // The amount preview: the quantity times the chosen batch's price, empty while no batch is chosen.
    void UpdateAmount();
    // Empties the quantity, the unit and the amount, as while no batch is chosen.
    void ClearPreview();
    void SetBackground(QWidget* box, bool focused);

    QString scanLeft_;     // the barcode a scan left in the search box, selected for the next scan
    QString searchedFor_;  // the text whose search the grid lists; empty for any other list
};
