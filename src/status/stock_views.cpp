#include "status/stock_views.h"

#include "app/main_frame.h"

void ShowStartupAlertsIfEnabled(MainFrame&) {
    // The alert lists are not part of this build yet, so there is nothing to open.
}
