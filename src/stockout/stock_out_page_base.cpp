#include "stockout/stock_out_page_base.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <cmath>

#include "app/globals.h"
#include "app/main_frame.h"
#include "catalog/base_fields_window.h"
#include "data/date_text.h"
#include "data/number_text.h"
#include "platform/data_grid.h"
#include "platform/database.h"
#include "platform/date_box.h"
#include "platform/enter_key.h"
#include "platform/ini_file.h"
#include "platform/item_combo_box.h"
#include "platform/message_box.h"
#include "platform/query_rows.h"
#include "stockout/movement_actions.h"
#include "stockout/movement_slip_view.h"
#include "stockout/notice_window.h"
#include "stockout/quantity_box.h"
#include "stockout/slip_sheets.h"
#include "ui/grid_widths.h"
#include "ui/window_parts.h"

namespace {

constexpr int kEntryWidth = 275;
constexpr int kUpperHeight = 279;
constexpr int kStripHeight = 30;
constexpr int kDepartmentCategory = 1;
constexpr int kPersonCategory = 2;
const QColor kFocusColour(255, 168, 255);
const QColor kDrawnOnColour(255, 0, 0);

QString Utf8(const char* text) { return QString::fromUtf8(text); }

QLabel* Caption(QWidget* parent, const char* name, const char* text) {
    auto* label = new QLabel(Utf8(text), parent);
    label->setObjectName(Utf8(name));
    return label;
}

QLineEdit* Edit(QWidget* parent, const char* name, bool readOnly = false) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(Utf8(name));
    if (readOnly) {
        edit->setReadOnly(true);
        edit->setFocusPolicy(Qt::ClickFocus);
    }
    return edit;
}

QPushButton* Button(QWidget* parent, const char* name, const char* text) {
    auto* button = new QPushButton(Utf8(text), parent);
    button->setObjectName(Utf8(name));
    return button;
}

ItemComboBox* Combo(QWidget* parent, const char* name) {
    auto* combo = new ItemComboBox(parent);
    combo->setObjectName(Utf8(name));
    return combo;
}

bool IsEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

}  // namespace

StockOutPageBase::StockOutPageBase(MainFrame& frame, MovementKind kind, const Names& n, QWidget* parent)
    : QWidget(parent), frame_(frame), kind_(kind), gridSection_(Utf8(n.gridSection)) {
    setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 9));

    entryPane_ = new QFrame(this);
    entryPane_->setObjectName(Utf8(n.entryPane));
    entryPane_->setFrameShape(QFrame::StyledPanel);
    QFrame* p = entryPane_;
    Caption(p, n.dateLabel, n.dateCaption);
    dateBox_ = new DateBox(p);
    dateBox_->setObjectName(Utf8(n.dateBox));
    dateBox_->setFieldName(Utf8(n.dateCaption).remove(QStringLiteral("：")));  // 出库时间, 报损时间
    todayButton_ = Button(p, n.todayButton, "转今日");
    Caption(p, n.slipLabel, n.slipCaption);
    slipBox_ = Edit(p, n.slipBox);
    newSlipButton_ = Button(p, n.newSlipButton, "新单号");
    Caption(p, n.departmentLabel, n.departmentCaption);
    departmentBox_ = Combo(p, n.departmentBox);
    departmentButton_ = Button(p, n.departmentButton, "*");
    Caption(p, n.personLabel, n.personCaption);
    personBox_ = Combo(p, n.personBox);
    personButton_ = Button(p, n.personButton, "*");
    searchLabel_ = Caption(p, n.searchLabel, "试剂名称：");
    searchBox_ = Edit(p, n.searchBox);
    nameBox_ = Edit(p, n.nameBox, true);
    Caption(p, n.quantityLabel, n.quantityCaption);
    quantityBox_ = new QuantityBox(p);
    quantityBox_->setObjectName(Utf8(n.quantityBox));
    unitBox_ = Edit(p, n.unitBox, true);
    amountBox_ = Edit(p, n.amountBox, true);
    amountBox_->setFocusPolicy(Qt::NoFocus);
    confirmButton_ = Button(p, n.confirmButton, n.confirmCaption);
    undoButton_ = Button(p, n.undoButton, n.undoCaption);
    editButton_ = Button(p, n.editButton, n.editCaption);
    printButton_ = Button(p, n.printButton, n.printCaption);

    searchPane_ = new QFrame(this);
    searchPane_->setObjectName(Utf8(n.searchPane));
    searchStrip_ = new QFrame(searchPane_);
    searchStrip_->setObjectName(Utf8(n.searchStrip));
    searchGrid_ = new DataGrid(searchPane_);
    searchGrid_->setObjectName(Utf8(n.searchGrid));
    SetupSearchGrid();

    slipView_ = new MovementSlipView(frame_, kind_, this, slipBox_, dateBox_);
    connect(slipView_, &MovementSlipView::panelToggled, this, &StockOutPageBase::LayoutPage);

    connect(dateBox_, &DateBox::dateAccepted, this, [this] { MakeSlipNumber(); });
    connect(todayButton_, &QPushButton::clicked, this, &StockOutPageBase::OnTodayClicked);
    connect(newSlipButton_, &QPushButton::clicked, this, &StockOutPageBase::OnNewSlipNumberClicked);
    connect(searchBox_, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!text.isEmpty()) SearchStock(true);
    });
    connect(quantityBox_, &QLineEdit::textChanged, this, &StockOutPageBase::UpdateAmount);
    connect(confirmButton_, &QPushButton::clicked, this, &StockOutPageBase::ConfirmBooking);
    connect(searchGrid_, &DataGrid::currentCellMoved, this, [this](int, int) { OnSearchGridRowSelected(); });
    connect(searchGrid_, &DataGrid::cellDoubleClickedAt, this, [this](int, int) {
        if (searchGrid_->rows() >= 2 && searchGrid_->currentRowNumber() >= 1)
            quantityBox_->setText(QStringLiteral("1"));
    });
    SaveWidthsOnUserResize(searchGrid_, gridSection_);
    connect(departmentBox_, &QComboBox::activated, this, [this] { FocusControl(personBox_, true); });
    const auto openLookupList = [this](int category) {
        OpenBaseFieldsFor(window(), category, QStringLiteral("主窗口"), [this] { frame_.ReloadLookupCombos(); });
    };
    connect(departmentButton_, &QPushButton::clicked, this, [openLookupList] { openLookupList(kDepartmentCategory); });
    connect(personButton_, &QPushButton::clicked, this, [openLookupList] { openLookupList(kPersonCategory); });

    // The recorded lines of the document grid: undo, correction, print.
    connect(undoButton_, &QPushButton::clicked, this, [this] {
        UndoMovementLine(frame_, *slipView_, window(), [this](const QString& name) { searchBox_->setText(name); });
    });
    connect(editButton_, &QPushButton::clicked, this, [this] { CorrectMovementLine(frame_, *slipView_, window()); });
    connect(slipView_->grid(), &DataGrid::cellDoubleClickedAt, this,
            [this](int, int) { CorrectMovementLine(frame_, *slipView_, window()); });
    connect(printButton_, &QPushButton::clicked, this, [this] {
        // The sheet names the date of the box: none is printed under a date put back.
        if (!DateEntryRefusedIn(*this)) PrintMovementSlip(frame_, *slipView_, window());
    });

    for (QWidget* w : {static_cast<QWidget*>(searchBox_), static_cast<QWidget*>(quantityBox_),
                       static_cast<QWidget*>(departmentBox_), static_cast<QWidget*>(personBox_)})
        w->installEventFilter(this);
    SetBackground(searchBox_, false);
    SetBackground(quantityBox_, false);
    MarkScanArea(*this, MovementWord(kind_), *searchBox_);
}

StockOutPageBase::~StockOutPageBase() = default;

Database& StockOutPageBase::db() const { return frame_.database(); }

// --- Showing and laying out the page

void StockOutPageBase::ShowPage(int navTag, int page) {
    frame_.ShowNavigationPage(navTag, page);
    LayoutPage();
    FillLookupLists();
    // Today's document, whatever date the date box shows.
    slipView_->WriteSlipNumber(DefaultOutSlipNumber(db(), kind_, QDate::currentDate()));
}

void StockOutPageBase::LayoutPage() {
    entryPane_->setGeometry(0, 0, kEntryWidth, kUpperHeight);
    searchPane_->setGeometry(kEntryWidth, 0, std::max(0, width() - kEntryWidth), kUpperHeight);
    searchStrip_->setGeometry(0, 0, searchPane_->width(), kStripHeight);
    searchGrid_->setGeometry(0, kStripHeight, searchPane_->width(), kUpperHeight - kStripHeight);
    slipView_->Layout(kUpperHeight, width(), height(), width());
}

void StockOutPageBase::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    LayoutPage();
}

void StockOutPageBase::FillLookupLists() {
    RefillLookupLists();
    if (departmentBox_->count() > 0) departmentBox_->setCurrentIndexQuietly(0);
    if (personBox_->count() > 0) personBox_->setCurrentIndexQuietly(0);
}

void StockOutPageBase::RefillLookupLists() {
    const auto fill = [this](ItemComboBox* box, int category) {
        const QString sql =
            QStringLiteral("SELECT 试剂基础设置ID, 内容 FROM 试剂基础设置 WHERE FID = ? ORDER BY 序号, 试剂基础设置ID");
        return FillPickList(box, QueryKeyedTexts(db(), sql, {QString::number(category)}));
    };
    if (!ShowReadFailure(fill(departmentBox_, kDepartmentCategory), window()))
        ShowReadFailure(fill(personBox_, kPersonCategory), window());
}

void StockOutPageBase::SetHelpTips(const QList<QPair<QWidget*, const char*>>& tips) {
    if (ReadIni(QStringLiteral("设置"), QStringLiteral("帮助提醒")) != QStringLiteral("打开")) return;
    for (const auto& [control, tip] : tips) control->setToolTip(Utf8(tip));
}

void StockOutPageBase::PlaceControls(const QList<QPair<QWidget*, QRect>>& places) {
    for (const auto& [control, place] : places)
        if (control) control->setGeometry(place);
}

QWidget* StockOutPageBase::EntryLabel(const char* name) const { return entryPane_->findChild<QLabel*>(Utf8(name)); }

// --- Document number and date

void StockOutPageBase::MakeSlipNumber() {
    slipView_->WriteSlipNumber(DefaultOutSlipNumber(db(), kind_, dateBox_->date()));
}

void StockOutPageBase::OnTodayClicked() {
    dateBox_->setDateQuietly(QDate::currentDate());
    MakeSlipNumber();
}

void StockOutPageBase::OnNewSlipNumberClicked() {
    const std::optional<QDate> date = dateBox_->acceptedDate();
    if (!date) return;  // the box says why
    QString next;
    const OutOutcome outcome = NextOutSlipNumber(db(), kind_, slipBox_->text(), *date, &next);
    if (!outcome.message.isEmpty()) ShowMessage(outcome.message, outcome.title, outcome.flags, window());
    if (outcome.ok) slipView_->WriteSlipNumber(next);
}

// --- The stock search grid

void StockOutPageBase::SetupSearchGrid() {
    const QSignalBlocker quiet(searchGrid_);
    searchGrid_->setRows(1);
    searchGrid_->setCols(StockCol::Count);
    const QStringList headers = StockGridHeaders();
    for (int col = 0; col < StockCol::Count; ++col) searchGrid_->setCell(0, col, headers[col]);
    LoadGridColumnWidths(searchGrid_, gridSection_, kStockGridWidths);
    batches_.clear();
}

void StockOutPageBase::FillSearchGrid(const QList<StockBatch>& rows, bool batchMode, const QColor& colour) {
    QList<QStringList> cells;
    cells.reserve(rows.size());
    for (int i = 0; i < rows.size(); ++i) cells.append(StockBatchCells(rows[i], i + 1, batchMode));
    const QSignalBlocker quiet(searchGrid_);
    batches_ = rows;
    searchedFor_.clear();
    batchMode_ = batchMode;
    listColour_ = colour;
    searchGrid_->fillRows(cells);
    if (colour.isValid()) searchGrid_->setTextColorRect(1, 1, searchGrid_->rows() - 1, StockCol::StockInId, colour);
    if (batchMode)
        for (int i = 0; i < rows.size(); ++i)
            if (rows[i].drawnOn) searchGrid_->setTextColorRect(i + 1, 1, i + 1, StockCol::SupplierId, kDrawnOnColour);
    UpdateAmount();
}

void StockOutPageBase::ReleaseSearchRows() {
    // Freed before the next list is read, the old rows' many small texts leave the heap
    // fit for the new ones.
    const QSignalBlocker quiet(searchGrid_);
    searchGrid_->setRows(1);
    batches_.clear();
    searchedFor_.clear();
}

const StockBatch* StockOutPageBase::CurrentBatch() const {
    const int row = searchGrid_->currentRowNumber();
    return row >= 1 && row <= batches_.size() ? &batches_[row - 1] : nullptr;
}

void StockOutPageBase::SearchStock(bool quickPath) {
    nameBox_->clear();
    const QString typed = searchBox_->text();
    if (!IsStockSearch(typed)) return;
    ReleaseSearchRows();
    // The batch before is no longer chosen: its quantity, unit and amount go with its name.
    // Only a scan or the one batch of the exact name typed chooses a row of the new list;
    // from any other list the user picks the batch, and nothing is proposed until then.
    ClearPreview();
    const StockSearchResult found = SearchStockBatches(db(), typed);
    if (!found.queried || ShowReadFailure(found.failure, window())) return;
    FillSearchGrid(found.rows, false);
    searchedFor_ = typed;
    if (found.kind == StockInSearchKind::Barcode) {
        // The first batch in order, the reagent's earliest expiry, is the one scanned.
        searchGrid_->setCurrentCellAt(0, StockCol::Barcode);
        quantityBox_->setFocus(Qt::OtherFocusReason);
        quantityBox_->setText(QStringLiteral("1"));
        if (quickPath) RunQuickPath();
        return;
    }
    const int col = found.kind == StockInSearchKind::Name ? StockCol::Name : StockCol::Pinyin;
    if (found.rows.size() == 1 && searchGrid_->cell(1, col) == typed) searchGrid_->setCurrentCellAt(1, col);
}

bool StockOutPageBase::OnSearchKeyPressed(int key) {
    if (!IsEnter(key)) return false;
    // The Enter of a scan the refusal of a date stopped: the refusal names it, nothing more.
    if (DateEntryRefusedIn(*this)) return true;
    const QString typed = searchBox_->text();
    if (RemoveSearchBlanks(typed).isEmpty()) return true;
    // Said in words, or the user takes the reagent for issued: two codes run together, a
    // name with a scan run on behind it, a name that finds nothing.
    if (!IsStockSearch(typed) || (typed == searchedFor_ && batches_.isEmpty())) {
        Report(NothingFoundFor(typed));
        SelectScannedText();
        return true;
    }
    const StockInSearchKind kind = ClassifyStockInEnter(typed);
    const int col = kind == StockInSearchKind::Name     ? StockCol::Name
                    : kind == StockInSearchKind::Pinyin ? StockCol::Pinyin
                                                        : StockCol::Barcode;
    if (searchGrid_->rows() > 2) {
        for (int row = 1; row < searchGrid_->rows(); ++row) {
            if (searchGrid_->cell(row, col) != typed) continue;
            // Choosing the row that is current already raises no cursor event: take it over here.
            if (searchGrid_->currentRowNumber() == row)
                OnSearchGridRowSelected();
            else
                searchGrid_->setCurrentCellAt(row, col == StockCol::Barcode ? StockCol::Barcode : StockCol::Pinyin);
            return true;
        }
    }
    FocusControl(quantityBox_, false);
    return true;
}

void StockOutPageBase::OnSearchGridRowSelected() {
    const StockBatch* chosen = CurrentBatch();
    if (searchGrid_->rows() < 2 || !chosen) return;
    const StockBatch batch = *chosen;
    QString quantity = searchGrid_->cell(searchGrid_->currentRowNumber(), StockCol::Stock);
    const std::optional<QDate> date = dateBox_->acceptedDate();
    if (!date) {
        // The click that took the focus from a date refused picks nothing beside its refusal: no
        // row stays chosen, so that the click on it once the refusal is answered takes it over.
        nameBox_->clear();
        QMetaObject::invokeMethod(
            this,
            [this] {
                searchGrid_->clearCurrentCell();
                ClearPreview();
            },
            Qt::QueuedConnection);
        return;
    }
    // Unread, the stock-in date could not warn of a document dated before it: the batch is
    // not taken over.
    const ValueRead<QDate> stockedIn = StockInDateOf(db(), batch.stockInId);
    if (ShowReadFailure(stockedIn.failure, window())) return;
    const QString question = LaterStockInQuestion(kind_, batch.name, stockedIn.value, *date);
    if (!question.isEmpty() && ShowMessage(question, kTipTitleAscii, 68, window()) == Mb::IdYes) {
        dateBox_->setDateQuietly(stockedIn.value);
        MakeSlipNumber();
        quantity = QStringLiteral(" 1");
    }
    nameBox_->setText(batch.name);
    nameBox_->setCursorPosition(0);  // a long name shows its start
    quantityBox_->setText(quantity);
    quantityBox_->setRange(1, std::trunc(batch.stock));
    unitBox_->setText(batch.unit);
    // A quantity the same as the last batch's changes no text, and so would leave its amount.
    UpdateAmount();
    quantityBox_->setFocus(Qt::OtherFocusReason);
}

void StockOutPageBase::ClearPreview() {
    quantityBox_->clear();
    unitBox_->clear();
    UpdateAmount();
}

void StockOutPageBase::UpdateAmount() {
    const StockBatch* batch = CurrentBatch();
    if (!batch) return amountBox_->clear();
    double quantity = 0;
    if (ParseAmount(quantityBox_->text(), &quantity) != AmountText::Ok) quantity = 0;
    amountBox_->setText(QStringLiteral("￥") + MoneyText(quantity * batch->price));
}

// --- Keys and focus

void StockOutPageBase::FocusControl(QWidget* control, bool drop) {
    if (!control) return;
    control->setFocus(Qt::OtherFocusReason);
    if (auto* combo = qobject_cast<QComboBox*>(control); combo && drop && combo->isVisible()) combo->showPopup();
}

void StockOutPageBase::FocusSearchBox() {
    searchBox_->setFocus(Qt::OtherFocusReason);
    searchBox_->clear();
}

void StockOutPageBase::OnQuantityEnter() {
    // A barcode left in the search box means the scanner is in use: back to it.
    const QString stripped = RemoveSearchBlanks(searchBox_->text());
    if (!stripped.isEmpty() && stripped.front() >= u'0' && stripped.front() <= u'9')
        FocusSearchBox();
    else
        ConfirmBooking();
}

void StockOutPageBase::SetBackground(QWidget* box, bool focused) {
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, focused ? kFocusColour : QColor(Qt::white));
    box->setPalette(palette);
}

bool StockOutPageBase::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (!(key->modifiers() & ~Qt::KeypadModifier)) {
            if (watched == searchBox_ && OnSearchKeyPressed(key->key())) return true;
            if (watched == quantityBox_ && IsEnter(key->key())) {
                OnQuantityEnter();
                return true;
            }
            if (HandleComboKey(watched, key->key())) return true;
        }
    } else if (event->type() == QEvent::MouseButtonPress && watched == searchBox_) {
        TakeSearchBoxAnew();
    } else if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        const bool in = event->type() == QEvent::FocusIn;
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Coming back from another window or a list's pop-up is no new visit of the box.
        const bool visit = reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
        if (watched == searchBox_) {
            SetBackground(searchBox_, in);
            if (in && visit) searchBox_->clear();
        } else if (watched == quantityBox_) {
            SetBackground(quantityBox_, in);
            if (in && visit) QMetaObject::invokeMethod(quantityBox_, &QLineEdit::selectAll, Qt::QueuedConnection);
        }
    }
    return QWidget::eventFilter(watched, event);
}

// --- The booking

OutEntry StockOutPageBase::MakeEntry() const {
    OutEntry e;
    e.kind = kind_;
    e.rights = CurrentUserRights;
    e.userName = CurrentUserName;
    e.userId = CurrentUserId.toLongLong();
    e.date = dateBox_->date();
    e.slipNumber = slipBox_->text();
    e.departmentChosen = departmentBox_->currentIndex() >= 0;
    e.department = e.departmentChosen ? departmentBox_->currentText() : QString();
    e.personChosen = personBox_->currentIndex() >= 0;
    e.person = e.personChosen ? personBox_->currentText() : QString();
    e.nameText = nameBox_->text();
    e.unitText = unitBox_->text();
    e.hasRows = searchGrid_->rows() >= 2;
    if (const StockBatch* batch = CurrentBatch()) {
        e.rowChosen = true;
        e.batch = *batch;
    }
    e.quantityText = quantityBox_->text();
    FillEntry(e);
    return e;
}

void StockOutPageBase::Report(const OutOutcome& outcome) {
    if (!outcome.message.isEmpty()) ShowMessage(outcome.message, outcome.title, outcome.flags, window());
    if (outcome.resetQuantity) quantityBox_->setText(outcome.quantityText);
    if (outcome.field == OutField::Department) FocusControl(departmentBox_, outcome.dropList);
    if (outcome.field == OutField::Person) FocusControl(personBox_, outcome.dropList);
    if (outcome.field == OutField::Search) FocusControl(searchBox_, false);
    if (outcome.field == OutField::Quantity) FocusControl(quantityBox_, false);
    if (QWidget* own = OwnField(outcome.field)) FocusControl(own, outcome.dropList);
}

void StockOutPageBase::ApplyBooking(const OutOutcome& outcome, int row) {
    if (!outcome.ok && !outcome.stockChanged) return;
    if (row < 1 || row > batches_.size()) return;
    QList<StockBatch> rows = batches_;
    if (outcome.batchGone)
        rows.removeAt(row - 1);
    else
        rows[row - 1].stock = outcome.remaining;
    // Shown again without a chosen row: the next booking starts from a row the user picks,
    // never from a neighbouring batch, and picking the same batch again proposes it afresh.
    FillSearchGrid(rows, batchMode_, listColour_);
}

void StockOutPageBase::ConfirmBooking() {
    if (DateEntryRefusedIn(*this)) return;  // the date box says why; nothing is booked under the date put back
    const OutEntry entry = MakeEntry();
    const QDateTime now = QDateTime::currentDateTime();
    const OutOutcome check = CheckOutEntry(entry, now);
    if (!check.ok) {
        Report(check);
        return;
    }
    if (!check.question.isEmpty() && ShowMessage(check.question, check.title, check.flags, window()) != Mb::IdYes)
        return;
    const int row = searchGrid_->currentRowNumber();
    const OutOutcome outcome = BookOutEntry(db(), entry, now, false);
    Report(outcome);
    ApplyBooking(outcome, row);
    if (!outcome.ok) return;
    slipView_->LoadSlip();
    SearchStock(false);
    FocusSearchBox();
    slipView_->ClosePanel();
}

// --- A scanned barcode

void StockOutPageBase::RunQuickPath() {
    // Scanned while a date of the page is refused: the refusal, the one message shown, names the
    // code as not taken, and the code stands chosen for the scan again once it is answered.
    if (DateBox* refusing = DateBoxRefusingIn(*this)) {
        refusing->nameScanNotTaken(searchBox_->text(), MovementWord(kind_));
        SelectScannedText();
        return;
    }
    const QuickCheck check = CheckQuickEntry(MakeEntry(), QDateTime::currentDateTime());
    if (check.state == NoticeState::None) {
        quantityBox_->setText(QStringLiteral("1"));
        BookQuick(false);
        return;
    }
    // Any notice puts one unit back into the stock-out page's quantity box.
    QLineEdit* stockOutQuantity = kind_ == MovementKind::StockOut ? quantityBox_ : nullptr;
    if (!stockOutQuantity && frame_.frameWindow())
        stockOutQuantity = frame_.frameWindow()->findChild<QLineEdit*>(QStringLiteral("编辑框_出库数量"));
    if (stockOutQuantity) stockOutQuantity->setText(QStringLiteral("1"));

    NoticeWindow notice(check.state, check.text, window());
    const bool ok = notice.exec() == QDialog::Accepted;
    if (ok) {
        switch (check.state) {
            case NoticeState::NoDepartment:
                FocusControl(departmentBox_, false);
                return;
            case NoticeState::NoPerson:
                FocusControl(personBox_, false);
                return;
            case NoticeState::MoreThanStock:
            case NoticeState::WriteOffMoreThanStock:
                quantityBox_->setText(searchGrid_->cell(searchGrid_->currentRowNumber(), StockCol::Stock));
                break;
            case NoticeState::Expired:
                BookQuick(true);
                return;
            default:
                break;
        }
    }
    SelectScannedText();
}

void StockOutPageBase::BookQuick(bool afterNotice) {
    const int row = searchGrid_->currentRowNumber();
    const OutOutcome outcome = BookOutEntry(db(), MakeEntry(), QDateTime::currentDateTime(), true);
    Report(outcome);
    ApplyBooking(outcome, row);
    if (!outcome.ok) {
        SelectScannedText();
        return;
    }
    slipView_->LoadSlip();
    // The search box is emptied for the next scan. A stock-out waits in the person box, where
    // the scanner's own Enter moves on to the search box and a different receiver is picked.
    // A booking the user agreed to in a notice has no scanner's Enter still to come: the next
    // scan must find the search box itself.
    if (kind_ == MovementKind::StockOut && !afterNotice) {
        searchBox_->clear();
        FocusControl(personBox_, false);
    } else {
        FocusSearchBox();
    }
    slipView_->ClosePanel();
}

void StockOutPageBase::SelectScannedText() {
    const QString scanned = searchBox_->text();
    searchBox_->setFocus(Qt::OtherFocusReason);  // a new visit of the box empties it
    if (searchBox_->text() != scanned) {
        const QSignalBlocker quiet(searchBox_);  // shown again, not searched again
        searchBox_->setText(scanned);
    }
    searchBox_->selectAll();
    scanLeft_ = scanned;
}

void StockOutPageBase::TakeSearchBoxAnew() {
    // Also without the focus: where the window is activated only after the press (no window
    // manager), the box takes the focus as the window's own, which is no new visit.
    if (!scanLeft_.isEmpty() && searchBox_->text() == scanLeft_) searchBox_->clear();
}
