#include "purchase/purchase_orders.h"

#include "platform/database.h"

QString MakeOrderNumber(const QString&, const QDateTime&) { return {}; }
bool SplitOrderNumber(const QString&, QString*, QString*) { return false; }
SaveOrderOutcome SavePurchaseOrder(Database&, const SaveOrderRequest&) { return {}; }
QString OrderTreeRootText(const QString&) { return {}; }
QList<int> OrderYears(Database&, const QString&) { return {}; }
QList<int> OrderMonths(Database&, const QString&, int) { return {}; }
QStringList OrderNumbers(Database&, const QString&, int, int) { return {}; }
QList<PurchaseLine> LoadOrderLines(Database&, const QString&, const QString&) { return {}; }
OrderFacts LoadOrderFacts(Database&, const QString&) { return {}; }
bool IsOrderApproved(Database&, const QString&) { return false; }
QString OrderCreator(Database&, const QString&) { return {}; }
PurchaseOutcome ApproveOrder(Database&, const QString&, const QString&, const QString&, const QDateTime&) { return {}; }
PurchaseOutcome CancelOrderApproval(Database&, const QString&, const QString&, const QString&) { return {}; }
LineEditOutcome SetOrderLineQuantity(Database&, qint64, const QString&) { return {}; }
LineEditOutcome SetOrderLinePrice(Database&, qint64, const QString&) { return {}; }
PurchaseOutcome CheckOrderLineDeletion(Database&, const QString&, const QString&) { return {}; }
PurchaseOutcome DeleteOrderLine(Database&, const QString&, qint64, const QString&) { return {}; }
PurchaseOutcome CheckOrderDeletion(Database&, const QString&, const QString&) { return {}; }
PurchaseOutcome DeleteOrder(Database&, const QString&, const QString&) { return {}; }
PurchaseOutcome SwapOrderLineSequences(Database&, qint64, qint64) { return {}; }
PurchaseLine ReagentPurchaseLine(Database&, qint64) { return {}; }
PurchaseOutcome CheckAddToOrder(Database&, const QString&, const QString&, const QString&) { return {}; }
AddLineOutcome AddReagentToOrder(Database&, const QString&, const QString&, qint64, const QString&, const QDateTime&) {
    return {};
}
