// The reagent editor's handlers that change records: save, add and copy, delete, the limits
// of every listed reagent, quick additions to the lists, the "*" buttons, certificate
// pictures, expired certificates, and the barcode numbering and print.
#include "catalog/reagent_editor_window.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPicture>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalBlocker>

#include "admin/file_choosers.h"
#include "admin/rights_check.h"
#include "app/globals.h"
#include "catalog/barcode_numbers.h"
#include "catalog/base_fields_window.h"
#include "catalog/certificate_preview.h"
#include "catalog/merchant_editor_window.h"
#include "data/number_text.h"
#include "data/usage_log.h"
#include "platform/clickable_label.h"
#include "platform/data_grid.h"
#include "platform/database.h"
#include "platform/date_box.h"
#include "platform/focus_highlight.h"
#include "platform/item_combo_box.h"
#include "platform/lazy_tree.h"
#include "platform/message_box.h"
#include "platform/password_hash.h"
#include "platform/pdf_text.h"
#include "platform/query_rows.h"
#include "ui/window_parts.h"

namespace {

// The add button's caption is the editor's only record of the add state: adding() compares the
// caption with kSaveNewCaption. Changing either caption text here without the other changes what
// adding() reports.
const QString kAddCaption = QStringLiteral("新增记录");
const QString kSaveNewCaption = QStringLiteral("保存新增");
const QString kOpener = QStringLiteral("试剂编辑窗口");
// The grid column that holds the database id. It must agree with the position of the id in
// GridRowTexts in the window file, where it is the fifteenth text (index 14).
constexpr int kIdColumn = 14;

// The chosen item of a combo box: the current item, as long as the box shows its text.
int ChosenIndex(const ItemComboBox* combo) {
    // An editable box keeps its current index while the user types over its text. For example,
    // with item 2 "盒" current and "盒子" typed into the box, currentText() gives "盒子" and
    // itemText(2) gives "盒". The texts differ, so nothing counts as chosen and the result is -1.
    const int index = combo->currentIndex();
    return index >= 0 && combo->itemText(index) == combo->currentText() ? index : -1;
}

}  // namespace

// The add state is read from the button caption, so every path that leaves adding must go through
// SetAddState.
bool ReagentEditorWindow::adding() const { return addButton_->text() == kSaveNewCaption; }

void ReagentEditorWindow::SetAddState(bool adding) { addButton_->setText(adding ? kSaveNewCaption : kAddCaption); }

// Gathers every detail field into one ReagentInput for ModifyReagent and AddReagent. Unit, group
// and manufacturer are only filled in when ChosenIndex finds a real item, so typed text that names
// no item leaves them empty.
ReagentInput ReagentEditorWindow::ReadReagentInput() const {
    ReagentInput in;
    in.name = name_->text();
    in.pinyin = pinyin_->text();
    in.packageSize = packageSize_->text();
    if (const int i = ChosenIndex(unit_); i >= 0) in.unit = unit_->itemText(i);
    if (const int i = ChosenIndex(group_); i >= 0) in.group = group_->itemText(i);
    if (const int i = ChosenIndex(manufacturer_); i >= 0) in.manufacturerId = manufacturer_->valueAt(i);
    in.approval = approval_->text();
    in.barcodeBody = barcode_->text();
    // The state items carry 0 for stopped and 1 for in use, as BuildWindow adds them. With no item
    // chosen the input carries -1.
    in.state = state_->currentIndex() >= 0 ? int(state_->currentValue()) : -1;
    in.lower = lower_->text();
    in.upper = upper_->text();
    in.tests = tests_->text();
    in.printBarcode = printFlag_->isChecked();
    in.certificatePath = certificatePath_;
    in.formPath = formPath_;
    // The expiry as the date box shows it. Callers check acceptedDate() first, so an invalid entry
    // never gets this far.
    in.certificateExpiry = expiry_->shownDate();
    return in;
}

// Shows the outcome, then puts the focus on the field at fault. outcome.field is matched against
// the object names set in BuildWindow. A renamed widget is simply not found and gets no focus.
void ReagentEditorWindow::Report(const ReagentOutcome& outcome) {
    ShowMessage(outcome.message, outcome.title, outcome.flags, this);
    if (outcome.field.isEmpty()) return;
    QWidget* field = findChild<QWidget*>(outcome.field);
    if (!field) return;
    // FocusStep also opens the box's list, so the user can pick a valid item at once.
    if (outcome.dropList) {
        FocusStep(field);  // a combo box at fault gets the focus with its list dropped
    } else {
        field->setFocus(Qt::OtherFocusReason);
        highlighter_->highlight(field);
    }
}

// ---- Save, add, copy ----

void ReagentEditorWindow::OnModifyReagentClicked() {
    if (!expiry_->acceptedDate()) return;  // the box says why; nothing typed is saved in its place
    // Row 0 is the header, so only rows from 1 up are reagents. With no row chosen the id is 0 and
    // no listed name is passed.
    const int row = grid_->currentRowNumber();
    const qint64 id = CurrentReagentId();
    const QString listedName = row >= 1 ? grid_->cell(row, 1) : QString();
    // Passing adding() lets ModifyReagent tell a save from a click made halfway through entering a
    // new reagent.
    const ReagentOutcome outcome = ModifyReagent(*db_, id, listedName, ReadReagentInput(), adding());
    Report(outcome);
    if (outcome.ok) {
        // The row shows what was stored, and so do the fields.
        const ValueRead<std::optional<ReagentRow>> stored = ReadReagent(*db_, id);
        if (stored.value) {
            SetGridRow(row, *stored.value);
            ShowReagent(*stored.value);
        }
        // Runs after the success message, so a failure to read back is reported separately.
        ShowReadFailure(stored.failure, this);
        SetAddState(false);
    } else if (outcome.attempted) {
        SetAddState(false);
    }
}

void ReagentEditorWindow::OnAddReagentClicked() {
    // The first click only prepares the fields and turns the caption. The second click, with the
    // caption showing kSaveNewCaption, saves.
    if (!adding()) {
        // A new reagent starts from empty fields with a new barcode; unit, group and
        // manufacturer stay, as several reagents of one kind are often entered in a row.
        SetAddState(true);
        for (QLineEdit* box : {name_, pinyin_, packageSize_, approval_}) box->clear();
        for (QLineEdit* box : {tests_, lower_, upper_}) box->setText(QStringLiteral("0"));
        state_->setCurrentIndex(state_->findText(QStringLiteral("使用中")));
        SetPicture(Picture::Certificate, QImage(), QString());
        SetPicture(Picture::Form, QImage(), QString());
        // A new reagent's certificate expiry starts two years from today.
        SetExpiry(QDate::currentDate().addYears(2));
        // The drawn body goes into the barcode box, whose textChanged signal redraws the preview.
        // A non-empty message explains the draw to the user and does not stop the add.
        const NewReagentBarcode drawn = GenerateNewReagentBarcode(*db_);
        barcode_->setText(drawn.body);
        if (!drawn.message.isEmpty()) ShowMessage(drawn.message, kTipTitle, 64, this);
        // FocusStep highlights the name box as well as focusing it.
        FocusStep(name_);
        return;
    }
    // The same date check as the save: nothing is added while the expiry box refuses its text.
    if (!expiry_->acceptedDate()) return;
    const ReagentOutcome outcome = AddReagent(*db_, ReadReagentInput());
    Report(outcome);
    if (!outcome.ok) return;
    SetAddState(false);
    // Relisting refills the grid with the current filters, so the new reagent's row must be looked
    // up again by its id.
    ListReagents();
    // The new reagent is shown and current, also where the list's conditions leave it out.
    int row = 0;
    // Scans every data row's id column. If the id appears more than once, the last match wins. Row
    // 0 afterwards means the filters left the new reagent out.
    for (int r = 1; r < grid_->rows(); ++r)
        if (grid_->cell(r, kIdColumn).toLongLong() == outcome.id) row = r;
    if (row == 0) {
        const ValueRead<std::optional<ReagentRow>> added = ReadReagent(*db_, outcome.id);
        if (added.value) {
            // Signals stay blocked so the appended row does not become current while it is still
            // empty.
            const QSignalBlocker quiet(grid_);
            row = grid_->appendRow();
            SetGridRow(row, *added.value);
        }
        // A failed read shows its message and stops here, leaving the list without the new row.
        if (ShowReadFailure(added.failure, this)) return;
    }
    if (row > 0) {
        // If the row is already current, moving the current cell would change nothing, so the
        // handler is called directly. Otherwise the move reaches OnReagentGridRowSelected through
        // the currentCellMoved connection made in BuildWindow.
        if (grid_->currentRowNumber() == row)
            OnReagentGridRowSelected();
        else
            grid_->setCurrentCellAt(row, 0);
    }
}

void ReagentEditorWindow::OnCopyReagentClicked() {
    name_->setText(QStringLiteral("复制的 ") + name_->text());  // regenerates the pinyin code
    // Every other field, including pictures, paths and expiry, stays as it was. The next click on
    // the add button then saves the copy as a new reagent.
    SetAddState(true);
    // Like a fresh add, the copy gets a newly drawn barcode so that it does not share the
    // original's.
    const NewReagentBarcode drawn = GenerateNewReagentBarcode(*db_);
    barcode_->setText(drawn.body);
    if (!drawn.message.isEmpty()) ShowMessage(drawn.message, kTipTitle, 64, this);
}

// ---- Delete ----

void ReagentEditorWindow::OnDeleteReagentClicked() {
    const int row = grid_->currentRowNumber();
    // Row 0 is the header, so row < 1 means no reagent is chosen.
    if (row < 1) {
        ShowMessage(QStringLiteral("请选择你要删除的试剂信息！"), kTipTitle, 48, this);
        return;
    }
    const QString name = grid_->cell(row, 1);
    // Only an explicit OK goes on to delete; any other answer leaves the record alone.
    if (ShowMessage("你直的要删除〖" + name + "〗试剂信息吗？", QStringLiteral("删除提示"), 49, this) != Mb::IdOk)
        return;
    // The id is taken from the same current row whose name was shown in the question.
    const ReagentOutcome outcome = DeleteReagent(*db_, CurrentReagentId(), name);
    ShowMessage(outcome.message, outcome.title, outcome.flags, this);
    if (!outcome.ok) return;
    {
        // The row goes and no other reagent is shown in its place.
        const QSignalBlocker quiet(grid_);
        grid_->removeDataRow(row);
        grid_->clearCurrentCell();
        // The first column holds running numbers, which would skip a number after the removal.
        RenumberGridRows();
    }
    ClearReagentDetail();
    SetAddState(false);
    // rows() counts the header, hence the minus one. For example, 13 rows give 12 reagents.
    UpdateListCaption("〖" + CurrentTreeText() + "〗共有" + QString::number(grid_->rows() - 1) + "试剂信息。");
}

// ---- Limits of every listed reagent ----

void ReagentEditorWindow::OnClearAllStockLimitsClicked() {
    if (ShowMessage(QStringLiteral("你是否真的要取消试剂库存上下限报警设置?取消后将有报警提示!"), kTipTitleAscii,
                    Mb::YesNo, this) != Mb::IdYes)
        return;
    // Applies to the reagents now in the grid, that is the chosen group, state radio and search,
    // and not to every reagent in the database.
    const ReagentOutcome outcome = SetStockLimits(*db_, ListedReagentIds(), StockLimit::Both, 0);
    ShowMessage(outcome.message, outcome.title, outcome.flags, this);
    if (!outcome.ok) return;
    // Columns 10 and 11 hold the upper and lower limits, in the order of GridRowTexts.
    for (int row = 1; row < grid_->rows(); ++row) {
        grid_->setCell(row, 10, QStringLiteral("0"));
        grid_->setCell(row, 11, QStringLiteral("0"));
    }
    // The boxes are only updated when a reagent is shown. With no current row they keep whatever
    // they hold.
    if (CurrentReagentId() > 0) {
        lower_->setText(QStringLiteral("0"));
        upper_->setText(QStringLiteral("0"));
    }
}

void ReagentEditorWindow::OnSetAllUpperLimitsClicked() {
    // Pre-fills the input dialog with the upper-limit suggestion.
    QString text = QStringLiteral("10");
    if (!AskInput(QStringLiteral("请输入你想设置的试剂上限值"), QStringLiteral("试剂上限值设置窗口"), text, false,
                  this))
        return;
    double value = 0;
    // ReadBulkLimitInput returns a refusal text; an empty text means value has been written.
    if (const QString refusal = ReadBulkLimitInput(StockLimit::Upper, text, &value); !refusal.isEmpty()) {
        ShowMessage(refusal, kTipTitleAscii, 48, this);
        return;
    }
    // The same formatted text is used in the question, in the grid and in the box, so all three
    // show one value.
    const QString v = NumberText(value);
    if (ShowMessage("所有试剂上限值将设置为:〖" + v + "〗,你确定本次操作吗?", kTipTitleAscii, Mb::YesNo + 64, this) !=
        Mb::IdYes)
        return;
    const ReagentOutcome outcome = SetStockLimits(*db_, ListedReagentIds(), StockLimit::Upper, value);
    ShowMessage(outcome.message, outcome.title, outcome.flags, this);
    if (!outcome.ok) return;
    // Column 10 is the upper limit.
    for (int row = 1; row < grid_->rows(); ++row) grid_->setCell(row, 10, v);
    if (CurrentReagentId() > 0) upper_->setText(v);
}

void ReagentEditorWindow::OnSetAllLowerLimitsClicked() {
    // Pre-fills the input dialog with the lower-limit suggestion.
    QString text = QStringLiteral("1");
    if (!AskInput(QStringLiteral("请输入你想设置的试剂下限值"), QStringLiteral("试剂下限值设置窗口"), text, false,
                  this))
        return;
    double value = 0;
    if (const QString refusal = ReadBulkLimitInput(StockLimit::Lower, text, &value); !refusal.isEmpty()) {
        ShowMessage(refusal, kTipTitleAscii, 48, this);
        return;
    }
    const QString v = NumberText(value);
    if (ShowMessage("所有试剂下限值将设置为:〖" + v + "〗,你确定本次操作吗?", kTipTitleAscii, Mb::YesNo + 64, this) !=
        Mb::IdYes)
        return;
    const ReagentOutcome outcome = SetStockLimits(*db_, ListedReagentIds(), StockLimit::Lower, value);
    ShowMessage(outcome.message, outcome.title, outcome.flags, this);
    if (!outcome.ok) return;
    // Column 11 is the lower limit.
    for (int row = 1; row < grid_->rows(); ++row) grid_->setCell(row, 11, v);
    if (CurrentReagentId() > 0) lower_->setText(v);
}

// ---- Quick additions and the "*" buttons ----

void ReagentEditorWindow::OnComboLostFocus(QuickList list) {
    // The questions and messages below move the focus out of the box again, which would re-enter
    // this handler. The flag stops that, and the scope guard clears it on every return.
    if (quickAdding_) return;
    ItemComboBox* combo = list == QuickList::Manufacturer ? manufacturer_ : list == QuickList::Group ? group_ : unit_;
    const QString text = combo->currentText().trimmed();
    // Nothing to do when the box is empty or its text already names an item.
    if (text.isEmpty() || ChosenIndex(combo) >= 0) return;
    quickAdding_ = true;
    const auto done = qScopeGuard([this] { quickAdding_ = false; });

    // An item of that text is chosen, whatever the case of its letters.
    if (const int index = combo->findText(text, Qt::MatchFixedString); index >= 0) {
        combo->setCurrentIndex(index);
        return;
    }
    // So is one the database holds although the list leaves it out (a stopped manufacturer).
    const ValueRead<std::optional<QuickAddResult>> found =
        list == QuickList::Manufacturer ? FindManufacturer(*db_, text)
                                        : FindLookupItem(*db_, list == QuickList::Group ? 3 : 4, text);
    // Unread, the text may name an item there already: nothing is offered for adding.
    if (ShowReadFailure(found.failure, this)) return;
    // Found in the database but missing from the list (the list holds manufacturers in use): it is
    // appended with its id as value and chosen.
    if (found.value && list == QuickList::Manufacturer) {
        manufacturer_->addItemWithValue(found.value->text, found.value->id);
        manufacturer_->setCurrentIndex(manufacturer_->count() - 1);
        return;
    }
    if (found.value) {
        // For a group or unit the lists are reread from the database, and the stored spelling is
        // chosen exactly.
        ReloadLookupCombos();
        SelectByExactText(combo, found.value->text);
        return;
    }

    QString question, what;
    switch (list) {
        case QuickList::Manufacturer:
            question = "生产厂家中没有名称为[" + text + "]的信息,是否将其添加到数据库中？";
            what = QStringLiteral("生产厂家");
            break;
        case QuickList::Group:
            question = "试剂组别中没有组别名称为[" + text + "]的信息,是否将其添加到数据库中？";
            what = QStringLiteral("试剂组别");
            break;
        case QuickList::Unit:
            question = "试剂单位中没有单位名称为[" + text + "]信息,是否将其添加到数据库中？";
            what = QStringLiteral("试剂单位");
            break;
    }
    // The right is checked only for manufacturers, and only after the lookups, so existing entries
    // can be chosen without it.
    if (list == QuickList::Manufacturer && !CheckRight(3, this)) return;
    if (ShowMessage(question, kTipTitle, Mb::YesNo + Mb::IconQuestion, this) != Mb::IdYes) return;
    const QuickAddResult added = list == QuickList::Manufacturer
                                     ? QuickAddManufacturer(*db_, text)
                                     : QuickAddLookupItem(*db_, list == QuickList::Group ? 3 : 4, text);
    if (!added.ok) {
        // WithDatabaseReason adds the database's own error text to the message.
        ShowMessage(WithDatabaseReason(what + "〖" + text + "〗添加失败！", *db_), QString(), 0, this);
        return;
    }
    ShowMessage(what + "〖" + text + "〗添加成功！", QString(), 0, this);
    switch (list) {
        case QuickList::Manufacturer:
            // The list is refilled from all manufacturers, and the new id is chosen. The focus
            // then moves to the next field in the forward chain, as it does for a group; a unit
            // moves the focus nowhere.
            RefillManufacturerCombo(added.id);
            FocusStep(barcode_);
            break;
        case QuickList::Group:
            ReloadLookupCombos();
            SelectByExactText(group_, added.text);
            FocusStep(approval_);
            break;
        case QuickList::Unit:
            ReloadLookupCombos();
            SelectByExactText(unit_, added.text);
            break;
    }
}

// Refills with every manufacturer, stopped ones included, unlike the in-use list loaded when the
// window opens. choose is an id: 0, or an id that is not listed, leaves nothing chosen.
void ReagentEditorWindow::RefillManufacturerCombo(qint64 choose) {
    QString failure;
    {
        const QSignalBlocker quiet(manufacturer_);
        failure = FillPickList(manufacturer_, AllManufacturers(*db_));
        manufacturer_->setCurrentIndex(choose > 0 ? manufacturer_->findData(QVariant(choose)) : -1);
    }
    // The failure is shown only after the blocker has released the box.
    ShowReadFailure(failure, this);
}

void ReagentEditorWindow::ReloadLookupCombos() {
    // The lists are refilled in table order; a choice whose item is still there stays.
    QString failure;
    for (auto [combo, category] : {std::pair{group_, 3}, std::pair{unit_, 4}}) {
        // The chosen text and the typed text are kept apart. A real choice is chosen again if it
        // still exists, and text that names no item is put back into the box.
        const QString chosen = ChosenIndex(combo) >= 0 ? combo->currentText() : QString();
        const QString typed = combo->currentText();
        const QSignalBlocker quiet(combo);
        combo->clear();
        const RowsRead<QString> texts = LookupTexts(*db_, category);
        for (const QString& text : texts) combo->addItemWithValue(text, 0);
        // An exact, case-sensitive match, so only the very item chosen before is chosen again.
        const int index = chosen.isEmpty() ? -1 : combo->findText(chosen, Qt::MatchExactly | Qt::MatchCaseSensitive);
        combo->setCurrentIndex(index);
        if (index < 0) combo->setEditText(typed);
        // Only the first failure is kept and shown.
        if (failure.isEmpty()) failure = texts.failure;
    }
    // The blocked signals suppressed the currentTextChanged that normally updates this label, so
    // it is set here.
    testUnit_->setText(QStringLiteral("测试/") + unit_->currentText());
    ShowReadFailure(failure, this);
}

void ReagentEditorWindow::OnOpenGroupFieldsClicked() {
    // The callback reloads both lists once the fields window is done, so edits made there show at
    // once.
    OpenBaseFieldsFor(this, 3, kOpener, [this] { ReloadLookupCombos(); });
}

void ReagentEditorWindow::OnOpenUnitFieldsClicked() {
    OpenBaseFieldsFor(this, 4, kOpener, [this] { ReloadLookupCombos(); });
}

void ReagentEditorWindow::OnOpenManufacturerEditorClicked() {
    OpenMerchantEditor(this, MerchantMode::Manufacturer, kOpener, [this] {
        // Keeps the current manufacturer by id across the refill. With none chosen, 0 leaves the
        // box empty.
        const int chosen = ChosenIndex(manufacturer_);
        RefillManufacturerCombo(chosen >= 0 ? manufacturer_->valueAt(chosen) : 0);
    });
}

// ---- Certificate pictures ----

void ReagentEditorWindow::OnImportPictureClicked(Picture which) {
    // The dialog hands over the name given; the import says why it cannot read the file.
    const QString path = FileDialogs().openNamedFile(this, QString(), QString(),
                                                     QStringLiteral("图片文件 (*.jpg *.bmp *.ico *.gif *.bng *.png)"));
    if (path.isEmpty()) return;  // cancelled: picture and path stay as they were
    QString problem;
    // A null image means the file could not be read, and problem then says why.
    const QImage image = ReadCertificatePicture(path, &problem);
    if (image.isNull()) {
        ShowMessage(UnreadablePictureText(path, problem), kTipTitle, 16, this);
        return;
    }
    // Stores the image and the path together. The path is what ReadReagentInput passes on at the
    // next save.
    SetPicture(which, image, path);
}

// Clearing also empties the stored path, so ReadReagentInput passes an empty path on.
void ReagentEditorWindow::OnClearPictureClicked(Picture which) { SetPicture(which, QImage(), QString()); }

void ReagentEditorWindow::OnPicturePressed(Picture which) {
    const QImage& image = which == Picture::Certificate ? certificateImage_ : formImage_;
    if (image.isNull()) {
        ShowMessage(QStringLiteral("没有可预览的图片信息，请导入照片后再预览！"), kTipTitle, 16, this);
        return;
    }
    // Both globals must be set before ShowCertificatePreview is called.
    PreviewCaption = "〖" + name_->text() +
                     (which == Picture::Certificate ? QStringLiteral("〗医疗器械注册证图片")
                                                    : QStringLiteral("〗医疗器械注册证登记表图片"));
    PreviewPicture = image;
    ShowCertificatePreview(this);
}

void ReagentEditorWindow::OnFindExpiredCertificatesClicked() {
    const QTreeWidgetItem* item = tree_->currentItem();
    // Level 2 is a group under the root. The root and an empty selection are refused.
    if (!item || LazyTree::levelOf(item) != 2) {
        ShowMessage(QStringLiteral("请选择试剂组别!"), QStringLiteral("朔禾软件友情提示"), 64, this);
        return;
    }
    // The item text carries the count in brackets, so the bare group name comes from kGroupRole.
    const QString group = item->data(0, kGroupRole).toString();
    grid_->setRows(1);  // the old list goes before the new one is read
    // Expiry is judged against today's date.
    const RowsRead<ReagentRow> rows = ListExpiredCertificates(*db_, group, QDate::currentDate());
    FillReagentGrid(rows);
    // The caption is cleared when the read failed, so no stale count stays on show.
    UpdateListCaption(rows.ok() ? group + "共有" + QString::number(rows.size()) + "条证书过期记录!" : QString());
    grid_->setFocus();
    ShowReadFailure(rows.failure, this);
}

// ---- Barcode numbers, print and repair ----

void ReagentEditorWindow::OnBatchDefineBarcodesClicked() {
    // Compares the logged-in user's name. No right number is consulted.
    if (CurrentUserName != kAdministratorName) {
        ShowMessage(QStringLiteral("只有系统管理员才有[批量定义条码]这个权限！"), kTipTitle, 48, this);
        return;
    }
    if (ShowMessage(QStringLiteral("批量定义条码会删除原来输入的条码信息，你确定执行本操作吗？"), kTipTitle,
                    Mb::YesNo + Mb::IconWarning, this) != Mb::IdYes)
        return;
    QString password;
    if (!AskInput(QStringLiteral("请输入你的登陆密码:"), QStringLiteral("批量定义条码密码输入窗口"), password, true,
                  this))
        return;
    // The stored value is read by the current user's id and checked by VerifyPassword rather than
    // by comparing texts. A failed read stops before any barcode changes.
    const ValueRead<QVariant> stored =
        QueryValue(*db_, "SELECT 密码 FROM 用户名称及权限 WHERE ID = ?", {CurrentUserId.toLongLong()});
    if (ShowReadFailure(stored.failure, this)) return;
    if (!VerifyPassword(stored.value.toString(), password)) {
        ShowMessage(QStringLiteral("密码不正确,批量定义条码信息失败，请重新输入验证密码!"), kTipTitleAscii, 48, this);
        return;
    }
    // Works on the listed reagents in grid order. result.codes follows the same order, so code i
    // belongs to grid row i + 1, and an empty code marks a reagent that was skipped.
    const BarcodeRenumbering result = AssignBarcodesToReagents(*db_, ListedReagentIds(), ProgramRandom());
    if (!result.ok) {
        ShowMessage(WithDatabaseReason(QStringLiteral("批量定义条码信息失败，没有修改任何试剂的条码！"), *db_),
                    kTipTitle, 16, this);
        return;
    }
    for (int i = 0; i < result.codes.size(); ++i)
        if (!result.codes[i].isEmpty()) grid_->setCell(i + 1, 3, result.codes[i]);
    // The shown reagent's box follows, so that a later save does not write the old code back.
    if (const int row = grid_->currentRowNumber(); row >= 1 && row - 1 < result.codes.size())
        if (!result.codes[row - 1].isEmpty()) barcode_->setText(result.codes[row - 1].left(12));
    QString message = "〖" + CurrentTreeText() + "〗条码信息生成成功！共为" + QString::number(result.renumbered) +
                      "种试剂重新定义了条码";
    if (result.skipped > 0)
        message += "，" + QString::number(result.skipped) + "种试剂没有可用的条码号码，保留了原来的条码";
    ShowMessage(message + "。", QStringLiteral("朔禾软件友情提示"), 64, this);
}

void ReagentEditorWindow::OnPrintReagentBarcodeClicked() {
    // The message is shown only when the right is refused.
    if (!CheckRight(33, RightTest::RefusedOnZero,
                    QStringLiteral("〗目前没有打印条形码权限，如果要使用本功能请与管理员联系！"), this))
        return;
    // The board is captured as one picture; recorded, not rasterised, its bars stay sharp
    // on a label printer of any resolution.
    board_->setBorder(false);
    QPicture picture;
    {
        QPainter recorder(&picture);
        // The recorder's scope ends here, which finishes the recording before the picture is
        // played back.
        board_->render(&recorder);
    }

    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("条形码打印"));
    // The 48 x 25 mm label settings are applied before the dialog, so the dialog shows them, and
    // again after it, since the dialog may change them.
    const auto label = [&printer] {
        printer.setFullPage(true);
        printer.setPageOrientation(QPageLayout::Portrait);
        printer.setPageSize(QPageSize(QSizeF(48, 25), QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
        printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    };
    label();
    bool accepted = false;
    // An installed printer hook replaces Qt's print dialog.
    if (AskBarcodePrinter) {
        accepted = AskBarcodePrinter(printer, this);
    } else {
        QPrintDialog dialog(&printer, this);
        accepted = dialog.exec() == QDialog::Accepted;
    }
    if (!accepted) {
        // The print was asked for: the usage log records it also where the user then cancelled it.
        WriteUsageLog(*db_, QStringLiteral("试剂编辑"), "打印[" + name_->text() + "]");
        return;
    }
    label();

    // The board goes on the label at 0.3 mm, 0.5 mm, 48 x 25 mm. A picture plays back scaled
    // from the resolution it was recorded at to the printer's, which the last scale undoes.
    const auto paint = [&](QPaintDevice& device) {
        QPainter painter;
        if (!painter.begin(&device)) return false;
        // Device pixels per millimetre: for example, 1200 dpi gives 1200 / 25.4 ≈ 47.24.
        const double perMm = device.logicalDpiX() / 25.4;
        painter.translate(0.3 * perMm, 0.5 * perMm);
        // Stretches the 230 x 120 board to 48 x 25 mm. At 1200 dpi that is 48 × 47.24 / 230 ≈ 9.86
        // across and 25 × 47.24 / 120 ≈ 9.84 down.
        painter.scale(48 * perMm / board_->width(), 25 * perMm / board_->height());
        // For example, recorded at 96 dpi and played back at 1200 dpi gives 12.5, and the scale by
        // 1/12.5 cancels that enlargement.
        const double playback = double(device.logicalDpiX()) / picture.logicalDpiX();
        painter.scale(1 / playback, 1 / playback);
        painter.drawPicture(0, 0, picture);
        return painter.end();
    };
    QString failure;
    // Printing to a PDF file goes through PrintToPdfFile, which may report a failure text. Other
    // printers are painted directly.
    const bool printed = PrintsToPdfFile(printer) ? PrintToPdfFile(printer, paint, &failure) : paint(printer);
    if (!printed) {
        // An empty failure text means the printer itself failed, and the general printer message
        // is shown instead.
        ShowMessage(failure.isEmpty() ? QStringLiteral("条形码打印失败，请检查打印机！") : failure, kTipTitle,
                    failure.isEmpty() ? 16 : 48, this);
        return;
    }
    WriteUsageLog(*db_, QStringLiteral("试剂编辑"), "打印[" + name_->text() + "]");
}

void ReagentEditorWindow::OnReagentEditorRepairBarcodeClicked() {
    // Only tells the user that nothing needs repairing; no repair runs.
    ShowMessage(QStringLiteral("本软件自行绘制条形码，不需要另外的条码控件，因此无需修复，本次没有运行任何修复程序。"),
                kTipTitle, 64, this);
}
