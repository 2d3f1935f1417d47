#include "purchase/purchase_forecast.h"

#include "platform/database.h"

QString OrderSourceRootText(OrderSourceKind) { return {}; }
QList<OrderSource> OrderSources(Database&, OrderSourceKind) { return {}; }
const QList<PurchaseCycle>& PurchaseCycles() {
    static const QList<PurchaseCycle> cycles;
    return cycles;
}
PurchaseOutcome CheckGeneratorRight(const QString&, const QString&) { return {}; }
PurchaseProposal GenerateForecastOrder(Database&, const ForecastRequest&) { return {}; }
QList<qint64> ForecastCandidates(Database&, const ForecastRequest&) { return {}; }
qint64 PlannedQuantity(double, qint64, int) { return 0; }
double ForecastQuantity(qint64, double) { return 0; }
ReagentUsageTips OrderReagentUsageTips(Database&, qint64, const QString&) { return {}; }
