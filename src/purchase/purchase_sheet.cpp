#include "purchase/purchase_sheet.h"

PurchaseSheetContent BuildPurchaseSheet(const PurchaseSheetInput&) { return {}; }
PurchaseOutcome CheckPurchasePrintRight(const QString&, const QString&) { return {}; }
PurchaseOutcome CheckPurchaseExportRight(const QString&, const QString&) { return {}; }
PurchaseWorkbookContent BuildPurchaseWorkbook(const QList<QStringList>&, const QString&) { return {}; }
