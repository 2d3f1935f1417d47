#include "status/stock_views.h"

#include <QTabWidget>

#include "app/globals.h"
#include "app/main_frame.h"

ChartReportSubPage::ChartReportSubPage(MainFrame& frame, QTabWidget* owner) : frame_(frame), owner_(owner) {
    setObjectName(QStringLiteral("ChartReportSubPage"));
}

void ChartReportSubPage::ShowChartReportSubPage() {
    owner_->setCurrentIndex(4);
    LastQueryKind = 7;
    ReportSubPage = 5;
}

void ShowStartupAlertsIfEnabled(MainFrame&) {
    // The alert lists are not part of this build yet, so there is nothing to open.
}
