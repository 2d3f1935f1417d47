#pragma once

#include <QWidget>

#include "status/charts_page.h"
#include "status/stock_query_page.h"

class MainFrame;

// Run once when the main window has been made: opens the alert window beside it
// when the laboratory asks for it and any warning applies.
void ShowStartupAlertsIfEnabled(MainFrame& frame);
