/*
 * Builds the order-list tab as one column: a row holding the display-mode box, the order tree
 * taking all spare height, and a fixed-height framed panel of five one-line fact labels. The page
 * only creates and lays out these controls. Callers reach the box, the tree and two of the labels
 * through the accessors, and fill or clear the facts through ShowFacts and ClearFacts.
 */
#include "purchase/order_list_sub_page.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "platform/item_combo_box.h"
#include "platform/lazy_tree.h"
#include "ui/window_parts.h"

namespace {

// The facts panel never grows, so any height the page gains goes to the tree, which is added with
// stretch 1.
constexpr int kFactsHeight = 125;

// The label is parented to the given widget and takes its object name from UTF-8 text, since the
// names are Chinese.
OneLineLabel* FactLabel(QWidget* parent, const char* name) {
    auto* label = new OneLineLabel(parent);
    label->setObjectName(QString::fromUtf8(name));
    return label;
}

}  // namespace

OrderListSubPage::OrderListSubPage(QWidget* parent)
    : QWidget(parent),
      displayBox_(new ItemComboBox(this)),
      orderTree_(new LazyTree(this)),
      factsFrame_(new QFrame(this)),
      title_(FactLabel(factsFrame_, "标签_订单信息")),
      creator_(FactLabel(factsFrame_, "标签_订单生成人员")),
      time_(FactLabel(factsFrame_, "标签_订单生成时间")),
      approver_(FactLabel(factsFrame_, "标签_审核人")),
      approvalTime_(FactLabel(factsFrame_, "标签_审核时间")) {
    setObjectName(QStringLiteral("OrderListSubPage"));
    displayBox_->setObjectName(QStringLiteral("组合框_订单显示方式"));
    // The items go in index order, and orderKind turns index i into kind i + 1, so this list fixes
    // which kind each mode stands for.
    for (const char* mode : {"供应商", "试剂组别", "自定义模块", "体检人数", "重组订单"})
        displayBox_->addItem(QString::fromUtf8(mode));
    orderTree_->setObjectName(QStringLiteral("树型框_采购历史订单"));
    orderTree_->setNodePictures(true);
    factsFrame_->setObjectName(QStringLiteral("外形框_采购订单信息显示"));
    factsFrame_->setFrameShape(QFrame::StyledPanel);
    factsFrame_->setFixedHeight(kFactsHeight);
    auto* facts = new QVBoxLayout(factsFrame_);
    facts->setContentsMargins(6, 4, 6, 4);
    facts->setSpacing(2);
    // The labels stack top to bottom in this order, and the stretch after them keeps them at the
    // top of the fixed-height frame.
    for (OneLineLabel* label : {title_, creator_, time_, approver_, approvalTime_}) facts->addWidget(label);
    facts->addStretch();

    auto* choice = new QHBoxLayout;
    choice->setContentsMargins(4, 8, 4, 8);
    choice->addWidget(new QLabel(QStringLiteral("订单显示方式："), this));
    choice->addWidget(displayBox_, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 0, 1, 0);
    layout->setSpacing(0);
    layout->addLayout(choice);
    layout->addWidget(orderTree_, 1);
    layout->addWidget(factsFrame_);
}

QString OrderListSubPage::orderKind() const {
    const int index = displayBox_->currentIndex();
    // Index 0 gives "1" and index 4 gives "5"; a box with no current item reports -1, which gives
    // an empty kind.
    return index < 0 ? QString() : QString::number(index + 1);
}

void OrderListSubPage::ShowFacts(const QString& title, const QString& creator, const QString& time,
                                 const QString& approver, const QString& approvalTime) {
    title_->setWholeText(title);
    creator_->setWholeText(creator);
    time_->setWholeText(time);
    approver_->setWholeText(approver);
    approvalTime_->setWholeText(approvalTime);
}
