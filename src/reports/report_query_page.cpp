/*
 * Builds the reports page: a strip of seven radio buttons above a tab widget that holds five query
 * views, and routes each radio click to the view it picks. The three movement radios share one
 * view and differ only in the movement kind they pass on. The other four radios call their view's
 * show method. The navigation label reopens the page by the global ReportSubPage, and for the
 * movement view it falls back to whichever movement radio is checked.
 */
#include "reports/report_query_page.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/globals.h"
#include "app/main_frame.h"
#include "reports/general_ledger_page.h"
#include "reports/movement_query_page.h"
#include "reports/reagent_ledger_view.h"
#include "status/stock_views.h"
#include "ui/window_parts.h"

ReportQueryPage::ReportQueryPage(MainFrame& frame, QWidget* parent)
    : QWidget(parent), frame_(frame), views_(new HiddenTabsWidget(this)) {
    setObjectName(QStringLiteral("ReportQueryPage"));

    auto* kinds = new QFrame(this);
    kinds->setObjectName(QStringLiteral("外形框_查询类别"));
    kinds->setFixedHeight(40);
    auto* row = new QHBoxLayout(kinds);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addStretch();
    // Each pair is an object name and a shown text. Their order fixes buttons[0..6], which the
    // field assignments and the connects below index by position, so reordering this list rewires
    // the clicks.
    const QList<std::pair<QString, QString>> radios = {
        {"单选框_入库查询", "入库查询"}, {"单选框_出库查询", "出库查询"}, {"单选框_报损查询", "报损查询"},
        {"单选框_库存查询", "库存查询"}, {"单选框_总账查询", "总账查询"}, {"单选框_试剂台账", "试剂台账"},
        {"单选框_图文报表", "图文报表"},
    };
    QList<QRadioButton*> buttons;
    for (const auto& [name, text] : radios) {
        auto* radio = new QRadioButton(text, kinds);
        radio->setObjectName(name);
        radio->setFixedWidth(85);
        row->addWidget(radio);
        buttons.append(radio);
    }
    row->addStretch();
    stockInRadio_ = buttons[0];
    stockOutRadio_ = buttons[1];
    writeOffRadio_ = buttons[2];
    // This gives the navigation label's case 1 a checked movement radio to rebuild from before any
    // radio has been clicked.
    stockInRadio_->setChecked(true);

    views_->setObjectName(QStringLiteral("高级选择夹_查询"));
    views_->setDocumentMode(true);  // no frame round the views
    movementQuery_ = new MovementQuerySubPage(frame_, views_);
    stockQuery_ = new StockQuerySubPage(frame_, views_);
    charts_ = new ChartReportSubPage(frame_, views_);
    ledger_ = new ReagentLedgerSubPage(frame_, views_);
    generalLedger_ = new GeneralLedgerSubPage(frame_, views_);
    // The tab order sets the indexes. The movement query is tab 0, which the three
    // Setup...QueryTree methods select by number. This order differs from the radio order.
    views_->addTab(movementQuery_, QStringLiteral("出入库查询"));
    views_->addTab(stockQuery_, QStringLiteral("库存查询"));
    views_->addTab(generalLedger_, QStringLiteral("总账查询"));
    views_->addTab(ledger_, QStringLiteral("试剂台账"));
    views_->addTab(charts_, QStringLiteral("图文报表"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(kinds);
    layout->addWidget(views_, 1);

    // Kinds 1, 2 and 3 go to SetupMovementTree, which also records the movement view as the one to
    // restore.
    connect(stockInRadio_, &QRadioButton::clicked, this, [this] { SetupMovementTree(1); });
    connect(stockOutRadio_, &QRadioButton::clicked, this, [this] { SetupMovementTree(2); });
    connect(writeOffRadio_, &QRadioButton::clicked, this, [this] { SetupMovementTree(3); });
    connect(buttons[3], &QRadioButton::clicked, stockQuery_, &StockQuerySubPage::ShowStockQuerySubPage);
    connect(buttons[4], &QRadioButton::clicked, this, &ReportQueryPage::ShowGeneralLedgerSubPage);
    connect(buttons[5], &QRadioButton::clicked, this, &ReportQueryPage::ShowReagentLedgerSubPage);
    connect(buttons[6], &QRadioButton::clicked, charts_, &ChartReportSubPage::ShowChartReportSubPage);
}

void ReportQueryPage::OnReportQueryNavLabelClicked() {
    frame_.SelectPage(MainFrame::PageReports);
    CurrentNavPage = 5;
    ShowReportQueryPage();
    // ReportSubPage names the view shown last: 1 movement, 2 stock, 3 general ledger, 4 reagent
    // ledger, 5 charts. Any other value leaves the page as it stands.
    switch (ReportSubPage) {
        case 1:
            // The filters are refilled before the tree is rebuilt. The tree kind comes from the
            // checked movement radio; if none is checked, no tree is rebuilt.
            FillMovementQueryFilters();
            if (stockInRadio_->isChecked())
                SetupStockInQueryTree();
            else if (stockOutRadio_->isChecked())
                SetupStockOutQueryTree();
            else if (writeOffRadio_->isChecked())
                SetupWriteOffQueryTree();
            break;
        case 2:
            stockQuery_->ShowStockQuerySubPage();
            break;
        case 3:
            ShowGeneralLedgerSubPage();
            break;
        case 4:
            ShowReagentLedgerSubPage();
            break;
        case 5:
            charts_->ShowChartReportSubPage();
            break;
        default:
            break;
    }
}

void ReportQueryPage::ShowReportQueryPage() {
    frame_.ShowNavigationPage(MainFrame::NavReports, MainFrame::PageReports);
}

void ReportQueryPage::FillMovementQueryFilters() { movementQuery_->FillMovementQueryFilters(); }

void ReportQueryPage::SetupMovementTree(int kind) {
    // The int goes straight into MovementKind, so 1, 2 and 3 must be that enum's stock-in,
    // stock-out and write-off values, matching the branch below. Any kind other than 1 or 2 builds
    // the write-off tree.
    movementQuery_->SelectKind(static_cast<MovementKind>(kind));
    ReportSubPage = 1;
    if (kind == 1)
        SetupStockInQueryTree();
    else if (kind == 2)
        SetupStockOutQueryTree();
    else
        SetupWriteOffQueryTree();
}

void ReportQueryPage::SetupStockInQueryTree() {
    // Tab 0 is the movement query view, and it is brought forward before its tree is built.
    views_->setCurrentIndex(0);
    movementQuery_->SetupQueryTree(MovementKind::StockIn);
}

void ReportQueryPage::SetupStockOutQueryTree() {
    views_->setCurrentIndex(0);
    movementQuery_->SetupQueryTree(MovementKind::StockOut);
}

void ReportQueryPage::SetupWriteOffQueryTree() {
    views_->setCurrentIndex(0);
    movementQuery_->SetupQueryTree(MovementKind::WriteOff);
}

void ReportQueryPage::ShowGeneralLedgerSubPage() { generalLedger_->ShowGeneralLedgerSubPage(); }

void ReportQueryPage::ShowReagentLedgerSubPage() { ledger_->ShowReagentLedgerSubPage(); }
