#include "purchase/purchase_page.h"

#include "app/main_frame.h"

PurchasePage::PurchasePage(MainFrame& frame, QWidget* parent) : QWidget(parent), frame_(frame) {
    setObjectName(QStringLiteral("PurchasePage"));
}

void PurchasePage::ShowPurchasePage() { frame_.ShowNavigationPage(MainFrame::NavPurchase, MainFrame::PagePurchase); }
