/*
 * Sets up the write-off page as a StockOutPageBase with MovementKind::WriteOff and the write-off
 * control names. The base owns the entry controls and the booking flow. This class adds only a
 * reason combo, a days box and two expiry searches. It feeds the reason back through the
 * FillEntry, OwnField and HandleComboKey hooks. The expiry searches fill the base's search grid,
 * marking expired batches red and near-expiry batches blue.
 */
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

#include "app/globals.h"
#include "app/main_frame.h"
#include "platform/data_grid.h"
#include "platform/date_box.h"
#include "platform/item_combo_box.h"
#include "platform/lazy_tree.h"
#include "stockout/expiry_rules.h"
#include "stockout/movement_slip_view.h"
#include "stockout/quantity_box.h"
#include "stockout/stock_out_page.h"
#include "ui/window_parts.h"

namespace {

// Aggregate initialisation fills StockOutPageBase::Names field by field. The order of these
// strings therefore decides which control gets which object name or label text.
const StockOutPageBase::Names kWriteOffNames = {"外形框_报损",
                                                "标签26",
                                                "报损时间：",
                                                "日期框_报损",
                                                "超级按钮_报损转今日",
                                                "标签25",
                                                "报损单号：",
                                                "编辑框_报损单号",
                                                "超级按钮_报损新单号",
                                                "标签18",
                                                "报损部门：",
                                                "组合框_报损部门",
                                                "超级按钮_打开报损部门",
                                                "标签17",
                                                "报损人员：",
                                                "组合框_报损人员",
                                                "超级按钮_打开报损人员",
                                                "标签24",
                                                "编辑框_报损试剂拼音检索",
                                                "编辑框_报损试剂名称",
                                                "标签23",
                                                "报损数量：",
                                                "编辑框_报损数量",
                                                "编辑框_报损单位",
                                                "编辑框_报损价格显示",
                                                "超级按钮_确定报损",
                                                "确定报损",
                                                "超级按钮_撤消报损",
                                                "撤消报损",
                                                "超级按钮_修改报损",
                                                "修改报损",
                                                "超级按钮_打印报损单",
                                                "打印报损单",
                                                "外形框_报损试剂检索",
                                                "外形框_报损试剂检索标题",
                                                "高级表格_报损检索",
                                                "试剂信息报损检索列表"};

// These colours are passed to FillSearchGrid: red for the expired search, blue for the near-expiry
// search.
const QColor kExpiredColour(255, 0, 0);
const QColor kNearExpiryColour(0, 0, 255);

}  // namespace

WriteOffPage::WriteOffPage(MainFrame& frame, QWidget* parent)
    : StockOutPageBase(frame, MovementKind::WriteOff, kWriteOffNames, parent) {
    setObjectName(QStringLiteral("WriteOffPage"));
    // BuildOwnControls gives the reason box its own geometry at y 111. That fills the gap
    // LayoutEntryPane leaves between the person row at 85 and the search row at 136.
    BuildOwnControls();
    LayoutEntryPane();
    LayoutPage();
}

void WriteOffPage::BuildOwnControls() {
    auto* reasonLabel = new QLabel(QStringLiteral("报损原因："), entryPane_);
    reasonLabel->setObjectName(QStringLiteral("标签22"));
    reasonLabel->setGeometry(8, 109, 64, 24);
    reasonBox_ = new QComboBox(entryPane_);
    reasonBox_->setObjectName(QStringLiteral("组合框_报损原因"));
    reasonBox_->addItems({QStringLiteral("试剂过期"), QStringLiteral("试剂破损"), QStringLiteral("试剂变质"),
                          QStringLiteral("其它原因")});
    reasonBox_->setGeometry(80, 111, 102, 22);
    // The page filters the reason box's events, and HandleComboKey is where Return or Enter on
    // this box books the entry.
    reasonBox_->installEventFilter(this);

    // The "60" is only a starting text. ShowWriteOffPage overwrites it with ExpiryReminderDays on
    // every showing.
    daysBox_ = new QLineEdit(QStringLiteral("60"), searchStrip_);
    daysBox_->setObjectName(QStringLiteral("编辑框_过期时间"));
    daysBox_->setGeometry(3, 4, 28, 24);
    daysBox_->setStyleSheet(QStringLiteral("color: rgb(255,0,0);"));
    auto* daysLabel = new QLabel(QStringLiteral("天内将要过期的试剂"), searchStrip_);
    daysLabel->setObjectName(QStringLiteral("标签28"));
    daysLabel->setGeometry(33, 4, 132, 24);
    auto* nearButton = new QPushButton(QStringLiteral("近效试剂"), searchStrip_);
    nearButton->setObjectName(QStringLiteral("超级按钮_检索将过期试剂"));
    nearButton->setGeometry(167, 2, 75, 25);
    auto* expiredButton = new QPushButton(QStringLiteral("检索过期试剂"), searchStrip_);
    expiredButton->setObjectName(QStringLiteral("超级按钮_检索已过期试剂1"));
    expiredButton->setGeometry(252, 3, 90, 25);

    // Choosing a person moves focus to the reason, and choosing a reason moves it on to the search
    // box, keeping keyboard entry in field order.
    connect(personBox_, &QComboBox::activated, this, [this] { FocusControl(reasonBox_, true); });
    connect(reasonBox_, &QComboBox::activated, this, [this] { FocusSearchBox(); });
    // The two buttons are not kept as members. SetWriteOffHelpTips finds them again by these
    // object names, so the names must stay in step.
    connect(nearButton, &QPushButton::clicked, this, &WriteOffPage::OnSearchNearExpiryStockClicked);
    connect(expiredButton, &QPushButton::clicked, this, &WriteOffPage::OnSearchExpiredStockClicked);
}

void WriteOffPage::LayoutEntryPane() {
    PlaceControls({
        {EntryLabel("标签26"), QRect(8, 7, 64, 24)},  {dateBox_, QRect(80, 7, 138, 24)},
        {todayButton_, QRect(220, 8, 50, 24)},        {EntryLabel("标签25"), QRect(8, 33, 64, 24)},
        {slipBox_, QRect(80, 32, 138, 24)},           {newSlipButton_, QRect(220, 33, 50, 24)},
        {EntryLabel("标签18"), QRect(8, 59, 64, 24)}, {departmentBox_, QRect(80, 61, 158, 22)},
        {departmentButton_, QRect(244, 61, 26, 21)},  {EntryLabel("标签17"), QRect(8, 85, 64, 24)},
        {personBox_, QRect(80, 85, 158, 22)},         {personButton_, QRect(244, 85, 26, 21)},
        {searchLabel_, QRect(8, 136, 64, 24)},        {searchBox_, QRect(80, 137, 82, 24)},
        {nameBox_, QRect(162, 137, 108, 24)},         {EntryLabel("标签23"), QRect(8, 165, 64, 24)},
        {quantityBox_, QRect(80, 165, 66, 24)},       {unitBox_, QRect(148, 165, 32, 24)},
        {amountBox_, QRect(181, 165, 86, 24)},        {confirmButton_, QRect(28, 201, 75, 25)},
        {editButton_, QRect(164, 200, 75, 25)},       {undoButton_, QRect(28, 237, 75, 25)},
        {printButton_, QRect(164, 237, 75, 25)},
    });
}

void WriteOffPage::ShowWriteOffPage() {
    // Any days value typed earlier is discarded each time the page is shown.
    daysBox_->setText(QString::number(ExpiryReminderDays));
    ShowPage(MainFrame::NavWriteOff, MainFrame::PageWriteOff);
    {
        // The reason returns to its first entry with the box's signals held back while the index
        // changes.
        const QSignalBlocker quiet(reasonBox_);
        reasonBox_->setCurrentIndex(0);
    }
    SetWriteOffHelpTips();
    FocusSearchBox();
}

void WriteOffPage::OnSearchExpiredStockClicked() {
    // The cut-off is taken from the current date at click time. The grid is filled before any
    // failure message, so a failed read leaves it with the rows read, possibly none.
    const RowsRead<StockBatch> batches = ListExpiredStock(db(), QDate::currentDate());
    FillSearchGrid(batches.rows, false, kExpiredColour);
    ShowReadFailure(batches.failure, window());
}

void WriteOffPage::OnSearchNearExpiryStockClicked() {
    // The days text is read when the button is clicked, so an edited value applies until the page
    // is shown again. ReminderDaysOf turns the text into a number.
    const RowsRead<StockBatch> batches =
        ListNearExpiryStock(db(), QDate::currentDate(), ReminderDaysOf(daysBox_->text()));
    FillSearchGrid(batches.rows, false, kNearExpiryColour);
    ShowReadFailure(batches.failure, window());
}

void WriteOffPage::FillEntry(OutEntry& entry) const {
    // An index of -1 means no item is current. In that case reasonChosen is false and the reason
    // is empty, which leaves the base to act on the missing choice.
    entry.reasonChosen = reasonBox_->currentIndex() >= 0;
    entry.reason = entry.reasonChosen ? reasonBox_->currentText() : QString();
}

// Only the reason field maps to a widget here; every other field name gets null.
QWidget* WriteOffPage::OwnField(const QString& field) const { return field == OutField::Reason ? reasonBox_ : nullptr; }

bool WriteOffPage::HandleComboKey(QObject* watched, int key) {
    // Returning false for other widgets or keys lets the event continue. Enter on the reason box
    // is consumed and books the entry just as the confirm button does.
    if (watched != reasonBox_ || (key != Qt::Key_Return && key != Qt::Key_Enter)) return false;
    ConfirmBooking();
    return true;
}

void WriteOffPage::SetWriteOffHelpTips() {
    // The two expiry buttons are looked up with findChild, which yields null if their object names
    // change.
    SetHelpTips({
        {todayButton_, "单击将报损时间调整为系统时间!"},
        {slipBox_, "软件默认格式为[报]报损时间-001,调整报损时间,报损单号随之改变!"},
        {newSlipButton_, "单击将报损单号加1,但必须原单号已被使用!"},
        {departmentBox_, "单击空白区或双击右侧下拉三角弹出领取部门列表供你选择!"},
        {personBox_, "单击空白区或双击右侧下拉三角弹出领取人员列表供你选择!"},
        {searchBox_,
         "报损操作提示：\r\n\r\n1、试剂报损时软件将按你的输入的拼音代码或试剂名称自动检索库存试剂信息到右侧的候选表中,"
         "鼠标选择相应试剂后输入焦点跳转到报损数量."
         "\r\n\r\n2、如果你是使用条码枪扫描出库时，每次扫描后软件自动报损一个包"
         "装单位的试剂，手动输入条码时输满13位条形码自动报损一个包装单位试剂。"},
        {quantityBox_, "这里输入要报损的数量,但数量不能大于库存试剂量."},
        {unitBox_, "试剂单位由软件自动从库存表中带入,不能编辑!"},
        {confirmButton_,
         "上述报损试剂信息填好后单击这里进行试剂报损并将已报损试剂信息显示到下表中,输入焦点跳转到报损试剂检索框中!"},
        {undoButton_, "当你在下表选中需要撤消的试剂后，单击撤消报损弹出身份验证窗口，输入密码撤消选中的报损试剂。"},
        {editButton_, "当你在下表选中需要修改的试剂后，单击修改报损弹出身份验证窗口，输入密码打开试剂报损修改界面。"},
        {printButton_, "将下表中的报损试剂信息打印输出。"},
        {slipView_->exportButton(),
         "当软件默认的报表格式不能满足你的打印需求时，你可单击导出Excel将报损试剂信息导出到电子表格再行打印。"},
        {findChild<QPushButton*>(QStringLiteral("超级按钮_检索将过期试剂")),
         "将有效期在前方红色字体时间内的试剂信息检索出来，并加到下方报损候选表中，注意：红色字体可以在软件设置中修改"
         "。"},
        {findChild<QPushButton*>(QStringLiteral("超级按钮_检索已过期试剂1")),
         "将已过期的试剂信息检索出来并加到下方报损候选表中。"},
        {slipView_->toggleButton(), "当标题为〖>>〗时，单击打开报损查询列表"},
        {slipView_->tree(),
         "选择年份将查询本年报损信息，选择月份查询本月报损信息，单击单号查询单号报损信息，单击左侧[+]号扩展节点，单击[-"
         "]收缩节点。"},
    });
}
