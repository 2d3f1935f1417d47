#pragma once

// The report page's stock views: the stock query and the charts.
#include "status/charts_page.h"
#include "status/stock_query_page.h"
