#include "purchase/purchase_page.h"

#include "app/main_frame.h"

PurchasePage::PurchasePage(MainFrame& frame, QWidget* parent) : QWidget(parent), frame_(frame) {
    setObjectName(QStringLiteral("PurchasePage"));
}

void PurchasePage::ShowPurchasePage() {
    frame_.ResetNavigationLabels();
    frame_.HighlightNavigationLabel(MainFrame::NavPurchase);
    frame_.SelectPage(MainFrame::PagePurchase);
}
