/*
 * Builds the stock-out page on top of the shared base page. It adds a mode combo, a batch button,
 * a search-strip title and a list of stock-in documents, then lays out the entry pane. In normal
 * mode, bookings go through the base's search, scan and confirm path. Batch mode enables the batch
 * button in place of the confirm button and shows the document list. Choosing a document fills the
 * search grid with its lines, and the batch button books the whole document, asking each of its
 * questions in turn.
 */
#include "stockout/stock_out_page.h"

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolTip>

#include "admin/wait_cursor.h"
#include "app/main_frame.h"
#include "platform/data_grid.h"
#include "platform/date_box.h"
#include "platform/item_combo_box.h"
#include "platform/lazy_tree.h"
#include "platform/message_box.h"
#include "stockout/movement_slip_view.h"
#include "stockout/quantity_box.h"
#include "ui/window_parts.h"

namespace {

// Object names and captions for the base's shared controls, taken in the order of the Names fields
// by aggregate initialization. "编辑框_出库数量" is also the name the base looks up from the write-off
// page to put one unit into this page's quantity box.
const StockOutPageBase::Names kStockOutNames = {"外形框_出库",
                                                "标签20",
                                                "出库时间：",
                                                "日期框_出库",
                                                "超级按钮_转今日",
                                                "标签19",
                                                "出库单号：",
                                                "编辑框_出库单号",
                                                "超级按钮_新单号1",
                                                "标签11",
                                                "领取部门：",
                                                "组合框_出库领取部门",
                                                "超级按钮_打开领取部门",
                                                "标签12",
                                                "领取人员：",
                                                "组合框_出库领取人员",
                                                "超级按钮_打开领取人员",
                                                "标签16",
                                                "编辑框_出库试剂拼音检索",
                                                "编辑框_出库试剂名称",
                                                "标签13",
                                                "出库数量：",
                                                "编辑框_出库数量",
                                                "编辑框_出库单位",
                                                "编辑框_出库价格显示",
                                                "超级按钮_常规出库",
                                                "常规出库",
                                                "超级按钮_撤消出库",
                                                "撤消出库",
                                                "超级按钮_出库修改",
                                                "出库修改",
                                                "超级按钮_打印出库单",
                                                "打印出库单",
                                                "外形框_出库试剂检索",
                                                "外形框_出库试剂检索标题",
                                                "高级表格_出库检索",
                                                "试剂信息出库检索列表"};

// Shown in the search strip for normal mode; the batch title below replaces it in batch mode.
const QString kNormalTitle = QStringLiteral(" 请在下表中选择需出库试剂");
const QString kBatchTitle = QStringLiteral(" 请选择批量出库的入库单号：");

}  // namespace

// The base builds the shared controls first. The own controls must exist before LayoutEntryPane,
// because PlaceControls silently skips a null control.
StockOutPage::StockOutPage(MainFrame& frame, QWidget* parent)
    : StockOutPageBase(frame, MovementKind::StockOut, kStockOutNames, parent) {
    setObjectName(QStringLiteral("StockOutPage"));
    BuildOwnControls();
    LayoutEntryPane();
    LayoutPage();
}

// Starts in the state of mode index 0: batch button disabled and document list hidden.
// ShowStockOutPage and OnStockOutModeSelected keep these in step with the mode.
void StockOutPage::BuildOwnControls() {
    auto* modeLabel = new QLabel(QStringLiteral("出库模式："), entryPane_);
    modeLabel->setObjectName(QStringLiteral("标签21"));
    modeLabel->setGeometry(8, 7, 64, 24);
    modeBox_ = new QComboBox(entryPane_);
    modeBox_->setObjectName(QStringLiteral("组合框_出库模式"));
    modeBox_->addItems({QStringLiteral("常规出库模式"), QStringLiteral("批量出库模式")});
    batchButton_ = new QPushButton(QStringLiteral("批量出库"), entryPane_);
    batchButton_->setObjectName(QStringLiteral("超级按钮_批量出库"));
    batchButton_->setEnabled(false);

    searchTitle_ = new QLabel(kNormalTitle, searchStrip_);
    searchTitle_->setObjectName(QStringLiteral("标签15"));
    searchTitle_->setGeometry(2, 3, 200, 24);
    // Sits right of the 200-wide title in the search strip: 2 + 200 leaves it at x 204.
    batchSourceBox_ = new ItemComboBox(searchStrip_);
    batchSourceBox_->setObjectName(QStringLiteral("组合框_批量出库"));
    batchSourceBox_->setGeometry(204, 3, 220, 24);
    batchSourceBox_->hide();

    connect(modeBox_, &QComboBox::activated, this, &StockOutPage::OnStockOutModeSelected);
    connect(batchSourceBox_, &QComboBox::activated, this, &StockOutPage::OnBatchSourceSlipSelected);
    connect(batchButton_, &QPushButton::clicked, this, &StockOutPage::OnBatchStockOutClicked);
}

// Labels are found by object name through EntryLabel. A name missing from the names table yields
// null and that label is just not placed.
void StockOutPage::LayoutEntryPane() {
    PlaceControls({
        {modeBox_, QRect(80, 7, 190, 22)},
        {EntryLabel("标签20"), QRect(8, 33, 64, 24)},
        {dateBox_, QRect(80, 33, 138, 24)},
        {todayButton_, QRect(220, 33, 50, 24)},
        {EntryLabel("标签19"), QRect(8, 59, 64, 24)},
        {slipBox_, QRect(80, 59, 138, 24)},
        {newSlipButton_, QRect(220, 59, 50, 24)},
        {EntryLabel("标签11"), QRect(8, 85, 64, 24)},
        {departmentBox_, QRect(80, 86, 158, 22)},
        {departmentButton_, QRect(244, 86, 26, 21)},
        {EntryLabel("标签12"), QRect(8, 111, 64, 24)},
        {personBox_, QRect(80, 112, 158, 22)},
        {personButton_, QRect(244, 112, 26, 21)},
        {searchLabel_, QRect(8, 137, 64, 24)},
        {searchBox_, QRect(80, 138, 82, 24)},
        {nameBox_, QRect(162, 138, 108, 24)},
        {EntryLabel("标签13"), QRect(8, 165, 64, 24)},
        {quantityBox_, QRect(80, 165, 66, 24)},
        {unitBox_, QRect(148, 165, 32, 24)},
        {amountBox_, QRect(181, 165, 86, 24)},
        {confirmButton_, QRect(28, 196, 75, 25)},
        {batchButton_, QRect(164, 196, 75, 25)},
        {undoButton_, QRect(28, 224, 75, 25)},
        {editButton_, QRect(164, 224, 75, 25)},
        {printButton_, QRect(96, 252, 82, 25)},
    });
}

// The mode is set back to index 0 with signals blocked, so OnStockOutModeSelected does not run.
// The controls it would set are reset here by hand instead.
void StockOutPage::ShowStockOutPage() {
    searchTitle_->setText(kNormalTitle);
    {
        const QSignalBlocker quiet(modeBox_);
        modeBox_->setCurrentIndex(0);
    }
    batchSourceBox_->hide();
    batchButton_->setEnabled(false);
    confirmButton_->setEnabled(true);
    // ShowPage refills the department and person lists and writes today's default document number.
    ShowPage(MainFrame::NavStockOut, MainFrame::PageStockOut);
    SetStockOutHelpTips();
    FocusSearchBox();
}

void StockOutPage::OnStockOutModeSelected(int index) {
    // Any index other than the two modes leaves the page as it is.
    if (index != 0 && index != 1) return;
    const bool batch = index == 1;
    batchButton_->setEnabled(batch);
    confirmButton_->setEnabled(!batch);
    searchTitle_->setText(batch ? kBatchTitle : kNormalTitle);
    batchSourceBox_->setVisible(batch);
    // A laboratory keeps tens of thousands of stock-in documents: the list is read when it
    // is about to be used, not on every visit of the page.
    if (batch) FillBatchSourceList();
}

// The current index is set to -1 after filling, so no document is chosen until the user picks one.
// A batch booking before that passes an empty document number. The cursor is restored before any
// read failure is shown.
void StockOutPage::FillBatchSourceList() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QSignalBlocker quiet(batchSourceBox_);
    batchSourceBox_->clear();
    const RowsRead<QString> numbers = ListStockInSlipNumbers(db());
    batchSourceBox_->addItems(numbers.rows);
    batchSourceBox_->setCurrentIndex(-1);
    QApplication::restoreOverrideCursor();
    ShowReadFailure(numbers.failure, window());
}

// A negative index picks nothing. The grid is filled in batch mode, so lines already drawn on show
// in red. The tooltip explaining that colour appears only after a successful read.
void StockOutPage::OnBatchSourceSlipSelected(int index) {
    if (index < 0) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const RowsRead<StockBatch> batches = ListStockInSlipBatches(db(), batchSourceBox_->itemText(index));
    FillSearchGrid(batches.rows, true);
    QApplication::restoreOverrideCursor();
    if (ShowReadFailure(batches.failure, window())) return;
    QToolTip::showText(QCursor::pos(), QStringLiteral("表格中红色文本显示的试剂是已有部分或全部出库或报损！"), this);
}

// The base's quick path and this path share the same date-refusal rule.
void StockOutPage::OnBatchStockOutClicked() {
    if (DateEntryRefusedIn(*this)) return;  // the date box says why; nothing is booked under the date put back
    const OutEntry entry = MakeEntry();
    const int index = batchSourceBox_->currentIndex();
    const QString slip = index >= 0 ? batchSourceBox_->itemText(index) : QString();
    const QDateTime now = QDateTime::currentDateTime();
    // Each question the booking brings up is asked in turn; it books once all are agreed.
    QStringList agreed;
    OutOutcome outcome;
    // Each call either books or returns one question. For example, the first call returns the
    // expired-line question (52). After Yes it is added to `agreed`, and the second call returns
    // the summary (36). After another Yes, the third call books. Any answer other than Yes returns
    // without booking. A summary whose text changed is not found in `agreed` and is asked again.
    for (;;) {
        {
            // Scoped so the wait cursor is gone while a question or the report is shown.
            WaitCursor wait;
            outcome = BookStockInSlipOut(db(), entry, slip, now, agreed);
        }
        if (outcome.question.isEmpty()) break;
        if (ShowMessage(outcome.question, outcome.title, outcome.flags, window()) != Mb::IdYes) return;
        agreed.append(outcome.question);
    }
    // Report shows the outcome's message and moves the focus to the field it names, such as the
    // document list through OwnField.
    Report(outcome);
    if (!outcome.ok) return;
    // Every line of the document now shows as taken, and the stock-out document lists them.
    FillSearchGrid(ListStockInSlipBatches(db(), slip), true);
    slipView_->LoadSlip();
    FocusSearchBox();
    slipView_->ClosePanel();
}

// The stock-out entry needs nothing beyond the base's fields. There is no reason box, and batch
// mode passes its document separately.
void StockOutPage::FillEntry(OutEntry&) const {}

// Lets Report focus the document list, with its list dropped when the outcome asks for it.
QWidget* StockOutPage::OwnField(const QString& field) const {
    return field == OutField::BatchSource ? batchSourceBox_ : nullptr;
}

// Enter in the department box moves to the person box with its list dropped, and Enter in the
// person box moves to the search box. Returning false leaves every other key, and any other
// control, to the base's own handling.
bool StockOutPage::HandleComboKey(QObject* watched, int key) {
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
    if (watched == departmentBox_) {
        FocusControl(personBox_, true);
        return true;
    }
    if (watched == personBox_) {
        FocusSearchBox();
        return true;
    }
    return false;
}

// The base applies these tips only when the ini setting 帮助提醒 is 打开; otherwise no tooltip is set.
void StockOutPage::SetStockOutHelpTips() {
    SetHelpTips({
        {modeBox_, "单击右侧下拉三角弹出出库模式供你选择,默认为常规出库,批量出库时请选择右边的入库单号再进行出库."},
        {dateBox_, "默认出库时间为当前时间,单击右侧下拉三角修改出库时间."},
        {todayButton_, "单击将出库时间调整为系统时间!"},
        {slipBox_, "软件默认格式为[出]出库时间-001,调整出库时间,出库单号随之改变!"},
        {newSlipButton_, "单击将出库单号加1,但必须原单号已被使用!"},
        {departmentBox_, "单击空白区或双击右侧下拉三角弹出领取部门列表供你选择!"},
        {personBox_, "单击空白区或双击右侧下拉三角弹出领取人员列表供你选择!"},
        {searchBox_,
         "出库操作提示：\r\n\r\n1、试剂出库时软件将按你的输入的拼音代码或试剂名称自动检索库存试剂信息到右侧的候选表中,"
         "鼠标选择相应试剂后输入焦点跳转到出库数量."
         "\r\n\r\n2、如果你是使用条码枪扫描出库时，每次扫描后软件自动出库一个包"
         "装单位的试剂，手动输入条码时输满13位条形码自动出库一个包装单位试剂。"},
        {quantityBox_, "这里输入要出库的数量,但数量不能大于库存试剂量."},
        {unitBox_, "试剂单位由软件自动从库存表中带入,不能编辑!"},
        {confirmButton_,
         "上述出库试剂信息填好后单击这里进行试剂出库并将已出库试剂信息显示到下表中,输入焦点跳转到出库试剂检索框中!"},
        {batchButton_,
         "当出库模式选择为批量出库时,单击这里可以进行批量出库,批量出库时只需选择试剂入库单号,并且本批次入库的试剂不能有"
         "出库或报损记录!"},
        {undoButton_, "当你在下表选中需要撤消的试剂后，单击撤消出库弹出身份验证窗口，输入密码撤消选中的出库试剂。"},
        {editButton_, "当你在下表选中需要修改的试剂后，单击修改出库弹出身份验证窗口，输入密码打开试剂出库修改界面。"},
        {printButton_, "将下表中的出库试剂信息打印输出。"},
        {slipView_->exportButton(),
         "当软件默认的报表格式不能满足你的打印需求时，你可单击导出Excel将出库试剂信息导出到电子表格再行打印。"},
        {slipView_->toggleButton(), "当标题为〖>>〗时，单击打开出库查询列表"},
        {slipView_->tree(),
         "选择年份将查询本年出库信息，选择月份查询本月出库信息，单击单号查询单号出库信息，单击左侧[+]号扩展节点，单击[-"
         "]收缩节点。"},
    });
}
