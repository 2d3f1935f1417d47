#include "stockin/stock_in_page.h"

#include "app/main_frame.h"

StockInPage::StockInPage(MainFrame& frame, QWidget* parent) : QWidget(parent), frame_(frame) {
    setObjectName(QStringLiteral("StockInPage"));
}

void StockInPage::ShowStockInPage() { frame_.ShowNavigationPage(MainFrame::NavStockIn, MainFrame::PageStockIn); }
