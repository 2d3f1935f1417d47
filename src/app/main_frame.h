#pragma once

class Database;
class QWidget;

// What the work pages need of the main window that hosts them.
class MainFrame {
public:
    // Tags of the navigation labels, in the order they stand on the top bar.
    enum NavTag { NavStockIn = 1, NavStockOut, NavWriteOff, NavPurchase, NavReports, NavBarcode, NavSettings };
    // Pages of the page control.
    enum Page { PageStockIn = 0, PageStockOut, PageWriteOff, PagePurchase, PageReports, PageUnused, PageBarcode };

    virtual ~MainFrame() = default;

    // The main window's connection, shared by every page.
    virtual Database& database() = 0;

    // Gives every navigation label its normal look.
    virtual void ResetNavigationLabels() = 0;
    // Gives one navigation label the highlighted look.
    virtual void HighlightNavigationLabel(int tag) = 0;
    // Selects a page of the page control.
    virtual void SelectPage(int page) = 0;

    // What every page set-up starts with: its own label highlighted, its page selected.
    void ShowNavigationPage(int tag, int page) {
        ResetNavigationLabels();
        HighlightNavigationLabel(tag);
        SelectPage(page);
    }

    // The window that owns the pages' messages and dialogs.
    virtual QWidget* frameWindow() = 0;

    // Refills every page's lookup-list combos after the lookup lists window changed them.
    virtual void ReloadLookupCombos() {}

    // Recomputes the purchase page's summary caption from its own order grid, after a
    // window elsewhere may have deleted the order it shows.
    virtual void UpdateOrderSummaryLabel() {}
};
