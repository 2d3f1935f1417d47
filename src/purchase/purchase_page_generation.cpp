// The purchase page's generation tab: the source tree, the generators and the head-count list.
#include <QIntValidator>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>

#include "app/globals.h"
#include "platform/data_grid.h"
#include "platform/item_combo_box.h"
#include "platform/lazy_tree.h"
#include "platform/message_box.h"
#include "purchase/head_count_orders.h"
#include "purchase/order_generation_sub_page.h"
#include "purchase/purchase_forecast.h"
#include "purchase/purchase_page.h"
#include "purchase/purchase_page_parts.h"
#include "ui/window_parts.h"

namespace {

// The columns each generator centres after filling; a head-count list centres them all.
int LastCentredColumn(ForecastGenerator generator) {
    // The highest column index each generator centres; ShowProposal centres 0 up to it. For
    // example, ZeroStock centres columns 0 to 11, and an enum value not listed falls to
    // PurchaseColumn::Count - 1, the same as a head-count list.
    switch (generator) {
        case ForecastGenerator::AllReagents:
            return 13;
        case ForecastGenerator::ZeroStock:
            return 11;
        case ForecastGenerator::BelowLimit:
            return 14;
        case ForecastGenerator::ZeroOrBelowLimit:
            return 10;
    }
    return PurchaseColumn::Count - 1;
}

}  // namespace

void PurchasePage::LoadOrderSourceTree() {
    // A negative mode is taken as 0. Sources are read before the tree is cleared, and the read
    // failure is shown only after the root and whatever sources were read are in place.
    const int mode = std::max(generation_->mode(), 0);
    const auto kind = static_cast<OrderSourceKind>(mode);
    const RowsRead<OrderSource> sources = OrderSources(db(), kind);
    LazyTree* tree = generation_->sourceTree();
    {
        // Building the tree is no choice of the user's: no list is generated or discarded.
        const QSignalBlocker quiet(tree);
        tree->clear();
        QTreeWidgetItem* root = tree->addItem(nullptr, OrderSourceRootText(kind));
        for (const OrderSource& source : sources) tree->addItem(root, source.name, source.id);
        root->setExpanded(true);
    }
    generation_->ShowOptionPageOf(mode);
    // The integer validator, 0 to 999999999, is attached only once, the first time the head-count
    // mode is shown; later loads find it already set and add no other.
    if (mode == OrderGenerationSubPage::ByHeadcountModule && !generation_->personsBox()->validator())
        generation_->personsBox()->setValidator(new QIntValidator(0, 999999999, generation_->personsBox()));
    ShowReadFailure(sources.failure, window());
}

void PurchasePage::OnOrderGenerationModeSelected() {
    // A proposal belongs to the mode it was made in.
    grid_->setRows(1);
    ForgetProposal();
    LoadOrderSourceTree();
    generation_->modeBox()->setToolTip(GenerationModeTip(generation_->mode()));
}

// Choosing a source clears the previous list and tips in every mode, but only the head-count mode
// generates at once; the other modes wait for the right-click menu.
void PurchasePage::OnOrderSourceTreeSelected() {
    grid_->setRows(1);
    ForgetProposal();
    ClearUsageTips();
    if (generation_->mode() != OrderGenerationSubPage::ByHeadcountModule) return;
    SetupPurchaseOrderGrid();
    GenerateOrderByHeadcount();
}

void PurchasePage::GenerateOrderByHeadcount() {
    const QTreeWidgetItem* item = generation_->sourceTree()->currentItem();
    HeadcountRequest request;
    // With no current item the module has an empty name, and whatever LazyTree::valueOf gives for
    // null.
    request.module = {item ? item->text(0) : QString(), LazyTree::valueOf(item)};
    request.personsText = generation_->personsBox()->text();
    request.deductStock = generation_->deductStock()->isChecked();
    // The round-up box chooses RoundUp; unchecked, halves round away from zero.
    request.rounding = generation_->roundUp()->isChecked() ? HeadcountRounding::RoundUp : HeadcountRounding::HalfAway;
    request.rights = CurrentUserRights;
    request.userName = CurrentUserName;
    ShowProposal(GenerateHeadcountOrder(db(), request), PurchaseColumn::Count - 1);
}

void PurchasePage::OnOrderSourceTreeRightClicked(QPoint globalPos) {
    // Only an item at tree level 2 opens anything; clicks on other items are ignored.
    if (LazyTree::levelOf(generation_->sourceTree()->currentItem()) != 2) return;
    if (generation_->mode() == OrderGenerationSubPage::ByHeadcountModule) {
        ShowMessage(QStringLiteral("按体检人数模块生成订单时，单击模块名称就可以生成订单，无需用右键功能！"), kTipTitle,
                    64, window());
        return;
    }
    QMenu menu(QStringLiteral("采购订单"), this);
    menu.addAction(QStringLiteral("生成零库存试剂订单"), this, &PurchasePage::OnGenerateZeroStockOrderMenuSelected);
    menu.addAction(QStringLiteral("生成超下限试剂订单"), this, &PurchasePage::OnGenerateBelowLimitOrderMenuSelected);
    menu.addAction(QStringLiteral("生成零库存及超下限试剂订单"), this,
                   &PurchasePage::OnGenerateZeroOrBelowLimitOrderMenuSelected);
    menu.addAction(QStringLiteral("生成当前所有试剂"), this, &PurchasePage::OnGenerateAllReagentsOrderMenuSelected);
    menu.exec(globalPos);
}

void PurchasePage::OnGenerateZeroStockOrderMenuSelected() { GenerateForecast(ForecastGenerator::ZeroStock); }

void PurchasePage::OnGenerateBelowLimitOrderMenuSelected() { GenerateForecast(ForecastGenerator::BelowLimit); }

void PurchasePage::OnGenerateZeroOrBelowLimitOrderMenuSelected() {
    GenerateForecast(ForecastGenerator::ZeroOrBelowLimit);
}

void PurchasePage::OnGenerateAllReagentsOrderMenuSelected() { GenerateForecast(ForecastGenerator::AllReagents); }

void PurchasePage::GenerateForecast(ForecastGenerator generator) {
    // The right is checked before the grid is touched, so a refused user keeps the list already
    // shown.
    if (const PurchaseOutcome right = CheckGeneratorRight(CurrentUserRights, CurrentUserName); !right.ok) {
        ShowMessage(right.message, right.title, right.flags, window());
        return;
    }
    const QTreeWidgetItem* item = generation_->sourceTree()->currentItem();
    ForecastRequest request;
    request.kind = static_cast<OrderSourceKind>(std::max(generation_->mode(), 0));
    request.source = {item ? item->text(0) : QString(), LazyTree::valueOf(item)};
    request.generator = generator;
    request.lookBackDays = generation_->lookBackDays();
    request.cycleDays = generation_->cycleDays();
    request.today = QDate::currentDate();
    // The grid is rebuilt before generating, resetting alignment and editability, so even a failed
    // generation leaves a fresh header row.
    SetupPurchaseOrderGrid();
    ShowProposal(GenerateForecastOrder(db(), request), LastCentredColumn(generator));
}

void PurchasePage::ShowProposal(const PurchaseProposal& proposal, int lastCentredColumn) {
    if (!proposal.failure.isEmpty()) {
        // No line and no total: a part of the proposal would read as the whole.
        grid_->setRows(1);
        ForgetProposal();
        caption_->setWholeText(QString());
        ShowReadFailure(proposal.failure, window());
        return;
    }
    // A refusal with a message shows it and leaves the grid as the caller set it; an outcome that
    // is not ok but has no message falls through and fills the grid.
    if (!proposal.outcome.ok && !proposal.outcome.message.isEmpty()) {
        ShowMessage(proposal.outcome.message, proposal.outcome.title, proposal.outcome.flags, window());
        return;
    }
    FillPurchaseGrid(proposal.lines);
    for (int col = 0; col <= lastCentredColumn; ++col) grid_->setColumnAlignment(col, Qt::AlignCenter);
    caption_->setWholeText(proposal.caption, proposal.captionFigures);
    // A list generated anew may be saved, also where the one it replaces was.
    proposal_ = ChosenOrigin();
    ApplySaveButton();
}

void PurchasePage::FillPurchaseGrid(const QList<PurchaseLine>& lines) {
    // Repainting is held off while every row is filled, and turned back on at the end.
    grid_->setUpdatesEnabled(false);
    grid_->fillRows(PurchaseLineRows(lines));
    // The four figure columns also get their values as numbers from PurchaseColumnNumbers, besides
    // the texts filled above.
    for (int col : {PurchaseColumn::Stock, PurchaseColumn::Quantity, PurchaseColumn::Price, PurchaseColumn::Amount})
        grid_->setColumnNumbers(col, PurchaseColumnNumbers(lines, col));
    grid_->setUpdatesEnabled(true);
}
