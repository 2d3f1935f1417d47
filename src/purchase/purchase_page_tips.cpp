// The purchase page's help balloons and the tip of each generation mode.
#include <QCheckBox>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "platform/data_grid.h"
#include "platform/item_combo_box.h"
#include "platform/lazy_tree.h"
#include "purchase/order_generation_sub_page.h"
#include "purchase/order_list_sub_page.h"
#include "purchase/purchase_page.h"
#include "purchase/purchase_page_parts.h"

namespace {

// Paragraphs of a balloon are parted by an empty line.
QString Paragraphs(std::initializer_list<const char*> parts) {
    // The parts are joined with a blank line between each pair; three parts give two separators.
    QStringList texts;
    for (const char* part : parts) texts.append(QString::fromUtf8(part));
    return texts.join(QStringLiteral("\r\n\r\n"));
}

}  // namespace

QString GenerationModeTip(int mode) {
    // The supplier and group modes get a single sentence, each module mode gets numbered
    // paragraphs, and any other mode gets an empty tip.
    switch (mode) {
        case OrderGenerationSubPage::BySupplier:
            return QStringLiteral("生成的采购订单按供应商归类编排。");
        case OrderGenerationSubPage::ByGroup:
            return QStringLiteral("生成的采购订单按试剂组别归类编排。");
        case OrderGenerationSubPage::ByCustomModule:
            return Paragraphs({
                "[按自定义模块]采购功能使用方法：",
                "1、科室或专业组每天要用的试剂可以在[订单模块]中设置成一个自定义模块；",
                "2、在左侧树形框中单击模块名称，再单击鼠标右键，即可得到该模块中所有试剂的采购数量；",
                "3、生成零库存、超下限、零库存及超下限和当前所有试剂四种订单同样适用于自定义模块。",
            });
        case OrderGenerationSubPage::ByHeadcountModule:
            return Paragraphs({
                "[按体检人数模块]采购功能使用方法：",
                "1、单击[订单模块]，添加一个按体检人数模块；",
                "2、把体检项目要用到的试剂关联到该模块中，并设置每种试剂的测试/人；",
                "3、在下方输入本次体检人数，选择取整方式及是否核减库存；",
                "4、在左侧树形框中单击模块名称即可生成采购订单，核对后单击[保存订单]保存。",
            });
        default:
            return QString();
    }
}

void PurchasePage::SetPurchaseHelpTips() {
    auto* g = generation_;
    // Each control is paired with its balloon text in one table, so adding a control means adding
    // one entry.
    const struct {
        QWidget* control;
        QString tip;
    } tips[] = {
        {saveButton_, QStringLiteral("在生成采购订单界面时，单击[保存订单]将列表中的试剂信息保存到数据库中。")},
        {g->modulesButton(), QStringLiteral("单击进入采购订单模块设置界面，在那里你可以设置自己合适的试剂采购模块。")},
        {g->regroupButton(),
         QStringLiteral("单击进入订单重组界面，在那里你可以对已经生成的订单试剂信息进行重组，生成重组后的订单。")},
        {addButton_,
         QStringLiteral("单击将弹出一个试剂采购检索窗口，在窗口的检索框中输入试剂名称或代码后双击试剂信息便将试剂加"
                        "入采购清单表中。")},
        {deleteLineButton_, QStringLiteral("单击删除左表中的选中试剂，双击表项也可删除选中试剂。")},
        {deleteOrderButton_, QStringLiteral("单击删除选中的订单信息，删除后订单数据不可恢复。")},
        {upButton_, QStringLiteral("单击将选中的试剂信息上移一行，你也可以在采购订单转入库中移动。")},
        {downButton_, QStringLiteral("单击将选中的试剂信息下移一行，你也可以在采购订单转入库中移动。")},
        {printButton_, QStringLiteral("将左表中的采购订单中的试剂信息打印输出。")},
        {approveButton_,
         QStringLiteral("将左表中所生成的采购订单信息进行审核，审核后不能修改订单中的试剂信息，只能查看；提高软件的数"
                        "据安全性,审核后表格文字为红色。")},
        {cancelApprovalButton_,
         QStringLiteral("将审核后的订单进行取消审核，只有管理员及审核订单本人才能取消审核订单，取消审核后表格文字恢复"
                        "为黑色。")},
        {exportButton_, QStringLiteral("将左表中的采购订单中的试剂信息导出到Excel。")},
        {g->sourceTree(),
         QStringLiteral("单击鼠标右键将弹出试剂采购订单操作菜单,注意：软件只能生成有入库、出库记录的试剂采购订单。")},
        {orderList_->orderTree(),
         Paragraphs({"操作说明：",
                     "1、右键单击订单名称，弹出订单维护菜单，你可以删除当前选中订单、对当前订单进行缺货登记；",
                     "2、对订单进行缺货登记后，在软件启动时将弹出缺货警示窗口。"})},
        {grid_, QStringLiteral("在采购订单列表界面中，鼠标双击[拟采购、单价]列可以修改采购数量及单价，并实时保存，双击"
                               "其他列删除表项。")},
        {tipsFrame_,
         Paragraphs({"采购小贴士时时刻刻为你采购试剂提供服务：",
                     "1、只有出库或报损二次以上的试剂[采购小贴士]才能提供准确的采购服务；启用时间是：第一次出库或报损的"
                     "时间",
                     "2、当启用时间为[100年1月1日]时为试剂还未有出库记录；当启用时间正常而[月均用量]、[月均金额]出现INF"
                     "字样时，说明只有一次出库或报损记录。",
                     "3、当启用时间为[100年1月1日]时[月均用量]、[月均金额]出现IND字样时，试剂没有任何入库、出库记录。",
                     "4、有库存试剂而库存测试为0时，说明未在试剂信息中定义[可测次数]。"})},
        {g->roundHalf(), QStringLiteral("选中时拟采购数量按四舍五入计算。")},
        {g->roundUp(), QStringLiteral("选中时拟采购数量有小数时均进一计算。")},
        {g->deductStock(), QStringLiteral("选中时拟采购数量会根据库存数量计算。")},
        {g->personsBox(), QStringLiteral("这里输入体检人数后，单击[按模块生成试剂订单]中的模块名称，软件会自动按你的体"
                                         "检数量来生成需要采购试剂。")},
        {orderList_->displayBox(), QStringLiteral("单击可以更改树形框中订单的显示方式，软件提供四种订单编排方式。")},
        {g->cycleBox(), QStringLiteral("这里可以设置一次试剂采购量要使用的时间周期。")},
    };
    // Controls that are null are skipped, so a sub-page without some control still gets the rest.
    for (const auto& t : tips)
        if (t.control) t.control->setToolTip(t.tip);
    // The mode box gets a tip here only when the current mode is BySupplier.
    if (g->mode() == OrderGenerationSubPage::BySupplier)
        g->modeBox()->setToolTip(GenerationModeTip(OrderGenerationSubPage::BySupplier));
}
