#include "stockout/stock_out_page.h"

#include "app/main_frame.h"

StockOutPage::StockOutPage(MainFrame& frame, QWidget* parent) : QWidget(parent), frame_(frame) {
    setObjectName(QStringLiteral("StockOutPage"));
}

void StockOutPage::ShowStockOutPage() {
    frame_.ResetNavigationLabels();
    frame_.HighlightNavigationLabel(MainFrame::NavStockOut);
    frame_.SelectPage(MainFrame::PageStockOut);
}

WriteOffPage::WriteOffPage(MainFrame& frame, QWidget* parent) : QWidget(parent), frame_(frame) {
    setObjectName(QStringLiteral("WriteOffPage"));
}

void WriteOffPage::ShowWriteOffPage() {
    frame_.ResetNavigationLabels();
    frame_.HighlightNavigationLabel(MainFrame::NavWriteOff);
    frame_.SelectPage(MainFrame::PageWriteOff);
}
