#include "purchase/head_count_orders.h"

#include "platform/database.h"

PurchaseProposal GenerateHeadcountOrder(Database&, const HeadcountRequest&) { return {}; }
double HeadcountNeed(qint64, qint64, qint64, HeadcountRounding) { return 0; }
double HeadcountQuantity(double, double, bool) { return 0; }
