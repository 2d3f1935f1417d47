#include "stockout/stock_out_page.h"

#include "app/main_frame.h"

StockOutPage::StockOutPage(MainFrame& frame, QWidget* parent) : QWidget(parent), frame_(frame) {
    setObjectName(QStringLiteral("StockOutPage"));
}

void StockOutPage::ShowStockOutPage() { frame_.ShowNavigationPage(MainFrame::NavStockOut, MainFrame::PageStockOut); }

WriteOffPage::WriteOffPage(MainFrame& frame, QWidget* parent) : QWidget(parent), frame_(frame) {
    setObjectName(QStringLiteral("WriteOffPage"));
}

void WriteOffPage::ShowWriteOffPage() { frame_.ShowNavigationPage(MainFrame::NavWriteOff, MainFrame::PageWriteOff); }
