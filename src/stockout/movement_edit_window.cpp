/*
 * A dialog that corrects one recorded stock-in, stock-out or write-off line through its own
 * Database opened from the program folder. The constructor builds both panels, shows the one of
 * the kind, fills the lookup lists and only then loads the line, since picking the stored items
 * needs the lists filled. Each confirm button gathers the boxes into a correction and hands it to
 * the matching save, and Finish shows the outcome's message and closes the window only on success,
 * with the saved values left in stockInValues_ or outValues_.
 */
#include "stockout/movement_edit_window.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>

#include "app/globals.h"
#include "data/number_text.h"
#include "platform/database.h"
#include "platform/date_box.h"
#include "platform/item_combo_box.h"
#include "platform/message_box.h"
#include "platform/program_folder.h"
#include "ui/window_parts.h"

namespace {

// The window as designed, for a heading of one line.
const QSize kWindowSize(613, 219);
// The heading and the tabs overlap by 7 pixels; FitHeading shifts both from these places by what
// the heading grew.
const QRect kHeadingPlace(0, 0, 608, 46);
const QRect kTabsPlace(0, 39, 608, 121);

constexpr int kDepartmentCategory = 1;
constexpr int kPersonCategory = 2;
constexpr int kPlaceCategory = 5;

// Every label is 24 pixels high; `name` is given only to labels that LoadRecord changes later.
QLabel* Label(QWidget* parent, const QString& text, int left, int top, int width = 64, const char* name = nullptr) {
    auto* label = new QLabel(text, parent);
    if (name) label->setObjectName(QString::fromUtf8(name));
    label->setGeometry(left, top, width, 24);
    return label;
}

QLineEdit* Edit(QWidget* parent, const char* name, const QRect& place, bool readOnly = false) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromUtf8(name));
    edit->setGeometry(place);
    edit->setReadOnly(readOnly);
    return edit;
}

ItemComboBox* Combo(QWidget* parent, const char* name, const QRect& place) {
    auto* combo = new ItemComboBox(parent);
    combo->setObjectName(QString::fromUtf8(name));
    combo->setGeometry(place);
    return combo;
}

// A date of the line, named `field` in a refusal of what is typed into it.
DateBox* ShownDate(QWidget* parent, const char* name, const QRect& place, const QString& field) {
    auto* box = new DateBox(parent);
    box->setObjectName(QString::fromUtf8(name));
    box->setFieldName(field);
    box->setGeometry(place);
    return box;
}

// Every button stands in one column at the panel's right side; only `top` differs.
QPushButton* Button(QWidget* parent, const char* name, const QString& text, int top) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromUtf8(name));
    button->setGeometry(526, top, 75, 25);
    return button;
}

// Fills a list; a list that cannot be read stays empty and its failure is returned.
QString Fill(ItemComboBox* combo, const RowsRead<LookupItem>& items) {
    for (const LookupItem& item : items) combo->addItemWithValue(item.text, item.value);
    // Leaves no item chosen until the stored one is picked.
    combo->setCurrentIndexQuietly(-1);
    return items.failure;
}

// Chooses the item that shows the stored text. A text no longer in the list stays visible
// as the box's placeholder and, left so, is kept by the save.
void ChooseStored(ItemComboBox* combo, const QString& stored) {
    // The placeholder shows only while no item is chosen, which is the case when findText finds
    // nothing and returns -1.
    combo->setPlaceholderText(stored);
    combo->setCurrentIndexQuietly(combo->findText(stored, Qt::MatchExactly));
}

std::optional<QString> Chosen(const ItemComboBox* combo) {
    // With no item chosen this gives nullopt, which the save takes as keeping the stored value;
    // otherwise the shown text, not the item's key.
    if (combo->currentIndex() < 0) return std::nullopt;
    return combo->currentText();
}

}  // namespace

MovementEditWindow::MovementEditWindow(MovementKind kind, qint64 movementId, QWidget* parent)
    : QDialog(parent), kind_(kind), movementId_(movementId), db_(std::make_unique<Database>()) {
    setObjectName(QStringLiteral("MovementEditWindow"));
    setFixedSize(kWindowSize);
    // The window's connection lives as long as the window, owned by the unique_ptr.
    db_->open(DatabaseFilePath());
    setWindowTitle(CorrectionMode(kind) + "窗口");

    heading_ = new DataHeadingLabel(this, QString(), kHeadingPlace.height());
    heading_->setGeometry(kHeadingPlace);
    tabs_ = new HiddenTabsWidget(this);
    tabs_->setObjectName(QStringLiteral("高级选择夹1"));
    tabs_->setGeometry(kTabsPlace);
    tabs_->addTab(BuildStockInPanel(), QStringLiteral("入库"));
    tabs_->addTab(BuildOutPanel(), QStringLiteral("出库或报损"));
    // Both panels always exist; the kind only picks the one in view.
    tabs_->setCurrentIndex(kind == MovementKind::StockIn ? 0 : 1);

    // Lists first: LoadRecord's picking of the stored items and supplier searches these lists.
    FillMovementEditCombos();
    LoadRecord();
}

MovementEditWindow::~MovementEditWindow() = default;

QWidget* MovementEditWindow::BuildStockInPanel() {
    auto* p = new QWidget;
    Label(p, QStringLiteral("入库时间："), 8, 3);
    inDate_ = ShownDate(p, "日期框1", {80, 3, 175, 24}, QStringLiteral("入库时间"));
    Label(p, QStringLiteral("入库单号："), 277, 3);
    inSlip_ = Edit(p, "编辑框_入库单号", {351, 3, 168, 24}, true);
    Label(p, QStringLiteral("供 应 商："), 8, 30);
    supplier_ = Combo(p, "组合框_供应商", {80, 30, 175, 22});
    Label(p, QStringLiteral("发票号码："), 277, 30);
    invoice_ = Edit(p, "编辑框_发票号", {351, 30, 168, 24});
    Label(p, QStringLiteral("试剂批号："), 8, 57);
    batch_ = Edit(p, "编辑框_试剂批号", {80, 57, 175, 24});
    Label(p, QStringLiteral("有 效 期："), 277, 57);
    expiry_ = ShownDate(p, "日期框_有效期", {351, 57, 168, 24}, QStringLiteral("有效期"));
    Label(p, QStringLiteral("存放地点："), 8, 87);
    place_ = Combo(p, "组合框_存放地点", {80, 87, 175, 22});
    Label(p, QStringLiteral("试剂数量："), 277, 85);
    quantity_ = Edit(p, "编辑框_数量", {351, 85, 48, 24});
    unit_ = Edit(p, "编辑框_包装单位", {400, 84, 28, 24}, true);
    Label(p, QStringLiteral("单价："), 434, 85, 41);
    price_ = Edit(p, "编辑框_单价", {470, 85, 49, 24});
    // Only what a number is written with can be typed.
    const QRegularExpression numberKeys(QStringLiteral("[0-9.\\-]*"));
    // This limits only the characters, so texts such as 1.2.3 still get in;
    // CheckStockInLineCorrection decides whether the text is a number above zero.
    for (QLineEdit* box : {quantity_, price_}) box->setValidator(new QRegularExpressionValidator(numberKeys, box));
    // The stock-in date is shown only; the correction carries no date of booking.
    inDate_->setReadOnly(true);
    connect(Button(p, "超级按钮_确定修改", QStringLiteral("确定修改"), 19), &QPushButton::clicked, this,
            &MovementEditWindow::OnConfirmInRecordEditClicked);
    connect(Button(p, "超级按钮_取消退出", QStringLiteral("取消退出"), 72), &QPushButton::clicked, this,
            &QDialog::reject);
    return p;
}

QWidget* MovementEditWindow::BuildOutPanel() {
    auto* p = new QWidget;
    // The date, slip and quantity labels get their kind's word in LoadRecord.
    outDateLabel_ = Label(p, QString(), 8, 3, 64, "标签_出库或报损时间");
    outDate_ = ShownDate(p, "日期框_出库或报损", {80, 3, 175, 24}, MovementWord(kind_) + "时间");
    outDate_->setReadOnly(true);
    outSlipLabel_ = Label(p, QString(), 277, 3, 64, "标签_出库或报损单号");
    outSlip_ = Edit(p, "编辑框_出库或报损单号", {351, 3, 168, 24}, true);
    Label(p, QStringLiteral("领取部门："), 8, 42);
    department_ = Combo(p, "组合框_出库领取部门", {80, 42, 176, 22});
    Label(p, QStringLiteral("领取人员："), 277, 42);
    person_ = Combo(p, "组合框_出库领取人员", {351, 42, 169, 22});
    outQuantityLabel_ = Label(p, QString(), 8, 80, 64, "标签_出库或报损数量");
    // Quantity and price of a stock-out or write-off are shown only; this panel corrects
    // department, person and reason.
    outQuantity_ = Edit(p, "编辑框_出库或报损数量", {83, 81, 48, 22}, true);
    outUnit_ = Edit(p, "编辑框_出库或报损单位", {132, 81, 28, 22}, true);
    Label(p, QStringLiteral("单价："), 161, 80, 41);
    outPrice_ = Edit(p, "编辑框_出库或报损单价", {202, 81, 49, 22}, true);
    reasonLabel_ = Label(p, QStringLiteral("报损原因："), 277, 80, 64, "标签_报损原因");
    reason_ = Combo(p, "组合框_报损原因", {352, 81, 168, 22});
    connect(Button(p, "超级按钮_确定修改出库或报损", QStringLiteral("确定修改"), 19), &QPushButton::clicked, this,
            &MovementEditWindow::OnConfirmOutRecordEditClicked);
    connect(Button(p, "超级按钮_取消退出1", QStringLiteral("取消退出"), 72), &QPushButton::clicked, this,
            &QDialog::reject);
    return p;
}

void MovementEditWindow::FillMovementEditCombos() {
    const QString failures[] = {Fill(supplier_, ListSupplierItems(*db_)),
                                Fill(place_, ListBaseFieldItems(*db_, kPlaceCategory)),
                                Fill(person_, ListBaseFieldItems(*db_, kPersonCategory)),
                                Fill(department_, ListBaseFieldItems(*db_, kDepartmentCategory))};
    // Stops after the first failure ShowReadFailure reports, so several failed reads bring one
    // message.
    for (const QString& failure : failures)
        if (ShowReadFailure(failure, this)) break;
    // The write-off reasons come from the fixed list, not the database, so this list fills even
    // when the reads fail.
    reason_->addItems(WriteOffReasons());
    reason_->setCurrentIndexQuietly(-1);
}

void MovementEditWindow::LoadRecord() {
    const bool writeOff = kind_ == MovementKind::WriteOff;
    // Labels are set before the line is read, so even a window whose line cannot be read names its
    // kind.
    if (kind_ != MovementKind::StockIn) {
        const QString word = MovementWord(kind_);
        outSlipLabel_->setText(word + "单号");
        outDateLabel_->setText(word + "时间");
        outQuantityLabel_->setText(word + "数量");
        reasonLabel_->setVisible(writeOff);
        reason_->setVisible(writeOff);
    }
    const ValueRead<std::optional<MovementForCorrection>> read = LoadMovementForCorrection(*db_, kind_, movementId_);
    if (ShowReadFailure(read.failure, this)) return;
    const std::optional<MovementForCorrection>& m = read.value;
    // A line that is not there leaves every box and the heading empty, with no message.
    if (!m) return;
    editedName_ = m->reagentName;
    heading_->setText("当前修改的" + MovementWord(kind_) + "试剂〖" + editedName_ + "〗");
    FitHeading();
    if (kind_ == MovementKind::StockIn)
        ShowStockInRecord(*m);
    else
        ShowOutRecord(*m);
}

// A long reagent name takes the heading onto more lines: the panels move down by what the
// heading grew, and the window grows with them.
void MovementEditWindow::FitHeading() {
    // Example: if the heading needs 70 pixels at 608 wide, grown is 24: the heading becomes 70
    // high, the tabs start at 63 and the window is 613 by 243.
    const int grown = heading_->heightForWidth(kHeadingPlace.width()) - kHeadingPlace.height();
    heading_->setGeometry(kHeadingPlace.adjusted(0, 0, 0, grown));
    tabs_->setGeometry(kTabsPlace.translated(0, grown));
    setFixedSize(kWindowSize.grownBy(QMargins(0, 0, 0, grown)));
}

void MovementEditWindow::ShowStockInRecord(const MovementForCorrection& m) {
    inDate_->setDateQuietly(m.date);
    inSlip_->setText(m.slipNumber);
    // Matched by key, not text; without a match the index stays -1 and the placeholder set below
    // shows the stored supplier's name.
    for (int i = 0; i < supplier_->count(); ++i)
        if (supplier_->valueAt(i) == m.supplierId) supplier_->setCurrentIndexQuietly(i);
    supplier_->setPlaceholderText(m.supplierName);
    invoice_->setText(m.invoice);
    batch_->setText(m.batch);
    expiry_->setDateQuietly(m.expiry);
    ChooseStored(place_, m.place);
    quantity_->setText(NumberText(m.quantity));
    unit_->setText(m.unit);
    price_->setText(NumberText(m.price));
}

void MovementEditWindow::ShowOutRecord(const MovementForCorrection& m) {
    outDate_->setDateQuietly(m.date);
    outSlip_->setText(m.slipNumber);
    ChooseStored(department_, m.department);
    ChooseStored(person_, m.person);
    outQuantity_->setText(NumberText(m.quantity));
    outUnit_->setText(m.unit);
    outPrice_->setText(NumberText(m.price));
    // Only a write-off picks its reason; for a stock-out the hidden list stays unchosen.
    if (kind_ == MovementKind::WriteOff) ChooseStored(reason_, m.reason);
}

void MovementEditWindow::Finish(const MovementOutcome& outcome) {
    // A failed outcome leaves the window open with the boxes as typed, so the user can change them
    // and confirm again.
    if (!outcome.message.isEmpty()) ShowMessage(outcome.message, outcome.title, outcome.flags, this);
    if (outcome.ok) accept();
}

void MovementEditWindow::OnConfirmInRecordEditClicked() {
    if (DateEntryRefusedIn(*this)) return;  // the date box says why; nothing is booked under the date put back
    // The stock-in panel exists in every window; in a stock-out or write-off window its button
    // books nothing.
    if (kind_ != MovementKind::StockIn) return;
    StockInLineCorrection c;
    c.movementId = movementId_;
    c.reagentName = editedName_;
    c.userName = CurrentUserName;
    c.batch = batch_->text();
    c.expiry = expiry_->date();
    c.place = Chosen(place_);
    c.supplierId = supplier_->currentValue();
    c.invoice = invoice_->text();
    c.quantityText = quantity_->text();
    c.priceText = price_->text();
    // On success the values the line now holds land in stockInValues_.
    Finish(SaveStockInLineCorrection(*db_, c, &stockInValues_));
}

void MovementEditWindow::OnConfirmOutRecordEditClicked() {
    if (DateEntryRefusedIn(*this)) return;  // the date box says why; nothing is booked under the date put back
    if (kind_ == MovementKind::StockIn) return;
    OutLineCorrection c;
    c.kind = kind_;
    c.movementId = movementId_;
    c.reagentName = editedName_;
    c.userName = CurrentUserName;
    c.department = Chosen(department_);
    c.person = Chosen(person_);
    // A stock-out leaves reason unset, so its stored reason stays.
    if (kind_ == MovementKind::WriteOff) c.reason = Chosen(reason_);
    Finish(SaveOutLineCorrection(*db_, c, &outValues_));
}
