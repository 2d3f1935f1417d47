/*
 * Lays out the order-generation tab: mode and cycle combos and two buttons in a grid, the source
 * tree taking the spare height, and a fixed-height tab widget with a routine page and a head-count
 * page. Both pages are built in the constructor body, so every accessor's control exists once
 * construction ends.
 */
#include "purchase/order_generation_sub_page.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "platform/item_combo_box.h"
#include "platform/lazy_tree.h"
#include "purchase/purchase_forecast.h"
#include "purchase/purchase_page_parts.h"
#include "ui/window_parts.h"

namespace {

constexpr int kOptionPaneHeight = 125;

}  // namespace

OrderGenerationSubPage::OrderGenerationSubPage(QWidget* parent)
    : QWidget(parent),
      modeBox_(new ItemComboBox(this)),
      cycleBox_(new ItemComboBox(this)),
      modulesButton_(PurchaseButton(this, "按钮_订单模块", "订单模块")),
      regroupButton_(PurchaseButton(this, "按钮_订单整合", "重组采购订单")),
      sourceTree_(new LazyTree(this)),
      optionPane_(new HiddenTabsWidget(this)) {
    setObjectName(QStringLiteral("OrderGenerationSubPage"));
    modeBox_->setObjectName(QStringLiteral("组合框_订单生成方式"));
    // Items go in the order of the Mode enum, so the combo index read by mode() matches a Mode
    // value; a new mode must take the same position in both.
    for (const char* mode : {"按供应商", "按试剂组别", "按自定义模块", "按体检人数模块"})
        modeBox_->addItem(QString::fromUtf8(mode));
    cycleBox_->setObjectName(QStringLiteral("组合框_采购周期"));
    // Each cycle's days are stored as the item's value, which cycleDays reads.
    for (const PurchaseCycle& cycle : PurchaseCycles()) cycleBox_->addItemWithValue(cycle.text, cycle.days);
    sourceTree_->setObjectName(QStringLiteral("树型框_生成采购订单"));

    optionPane_->setObjectName(QStringLiteral("高级选择夹_采购订单选项控制"));
    optionPane_->setDocumentMode(true);
    // With this height fixed, the source tree's stretch of 1 gives it all of the page's spare
    // height.
    optionPane_->setFixedHeight(kOptionPaneHeight);
    // Tab 0 is the routine page and tab 1 the head-count page; ShowOptionPageOf relies on that
    // order.
    optionPane_->addTab(BuildRoutinePage(), QStringLiteral("常规采购"));
    optionPane_->addTab(BuildHeadcountPage(), QStringLiteral("体检采购"));

    auto* choices = new QGridLayout;
    choices->setContentsMargins(4, 4, 4, 4);
    choices->setSpacing(3);
    // The combos span columns 1 and 2, while the modules button spans 0 and 1 and the regroup
    // button sits in 2; the two stretched columns share any extra width.
    choices->addWidget(new QLabel(QStringLiteral("生成方式："), this), 0, 0);
    choices->addWidget(modeBox_, 0, 1, 1, 2);
    choices->addWidget(new QLabel(QStringLiteral("采购周期："), this), 1, 0);
    choices->addWidget(cycleBox_, 1, 1, 1, 2);
    choices->addWidget(modulesButton_, 2, 0, 1, 2);
    choices->addWidget(regroupButton_, 2, 2);
    choices->setColumnStretch(1, 1);
    choices->setColumnStretch(2, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 0, 1, 0);
    layout->setSpacing(0);
    layout->addLayout(choices);
    layout->addWidget(sourceTree_, 1);
    layout->addWidget(optionPane_);
}

QWidget* OrderGenerationSubPage::BuildRoutinePage() {
    // Made without a parent; addTab in the constructor reparents it to the tab widget.
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("RoutinePurchaseSubPage"));
    oneYear_ = new QRadioButton(QStringLiteral("一年内有出库、报损的试剂"), page);
    oneYear_->setObjectName(QStringLiteral("单选框_一年内"));
    twoYears_ = new QRadioButton(QStringLiteral("二年内有出库、报损的试剂"), page);
    twoYears_->setObjectName(QStringLiteral("单选框_二年内"));
    twoYears_->setChecked(true);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(oneYear_);
    layout->addWidget(twoYears_);
    layout->addStretch();
    return page;
}

QWidget* OrderGenerationSubPage::BuildHeadcountPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("HeadcountPurchaseSubPage"));
    personsBox_ = new QLineEdit(QStringLiteral("1000"), page);
    personsBox_->setObjectName(QStringLiteral("编辑框_体检人数"));
    deductStock_ = new QCheckBox(QStringLiteral("拟购数量是否核减库存"), page);
    deductStock_->setObjectName(QStringLiteral("选择框_是否核减库存"));
    // Defaults are 1000 persons, stock deducted and rounding up; the two rounding buttons share
    // the page as parent, so Qt's auto-exclusivity keeps just one checked.
    deductStock_->setChecked(true);
    roundUp_ = new QRadioButton(QStringLiteral("结果取整进一"), page);
    roundUp_->setObjectName(QStringLiteral("单选框_取整进一"));
    roundUp_->setChecked(true);
    roundHalf_ = new QRadioButton(QStringLiteral("结果四舍五入"), page);
    roundHalf_->setObjectName(QStringLiteral("单选框_四舍五入"));

    auto* layout = new QGridLayout(page);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->setVerticalSpacing(4);
    layout->addWidget(new QLabel(QStringLiteral("请在这里输入体检人数："), page), 0, 0, 1, 3);
    layout->addWidget(personsBox_, 1, 0, 1, 2);
    layout->addWidget(new QLabel(QStringLiteral("人"), page), 1, 2);
    layout->addWidget(deductStock_, 2, 0, 1, 3);
    layout->addWidget(roundUp_, 3, 0);
    layout->addWidget(roundHalf_, 3, 1, 1, 2);
    layout->setColumnStretch(1, 1);
    return page;
}

int OrderGenerationSubPage::mode() const { return modeBox_->currentIndex(); }

int OrderGenerationSubPage::cycleDays() const { return int(cycleBox_->currentValue()); }

// Any state but one year checked, neither button included, counts as two years.
int OrderGenerationSubPage::lookBackDays() const { return oneYear_->isChecked() ? 365 : 730; }

void OrderGenerationSubPage::ShowOptionPageOf(int mode) {
    // Every mode but the head-count one, -1 included, shows the routine page.
    optionPane_->setCurrentIndex(mode == ByHeadcountModule ? 1 : 0);
}
