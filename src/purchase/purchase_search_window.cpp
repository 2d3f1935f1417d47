/*
 * Builds the tree of sources for the kind handed over, lists reagents for either the tree's
 * current source or the typed search, and adds a double-clicked reagent to the host page's
 * purchase grid. Tree children are created in the order of sources_, so a child's index maps
 * straight back to its source. Each listing resets the result grid and refills it while keeping
 * shown_ in step, so result row N is shown_[N-1]. A double-click runs PreparePurchaseLine, then
 * the duplicate question, then (for saved orders) StorePurchaseLine, and only then appends the row
 * and has the host refresh its summary.
 */
#include "purchase/purchase_search_window.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "app/globals.h"
#include "platform/data_grid.h"
#include "platform/database.h"
#include "platform/lazy_tree.h"
#include "platform/message_box.h"
#include "platform/program_folder.h"
#include "purchase/purchase_lines.h"
#include "ui/grid_widths.h"
#include "ui/window_parts.h"

namespace {

// The section the result grid's column widths are saved under, and the eleven widths passed to
// LoadGridColumnWidths as its defaults.
const QString kWidthSection = QStringLiteral("试剂采购信息检索列表");
const QString kDefaultWidths = QStringLiteral("42,75,124,65,68,97,72,60,46,47,30");
const QStringList kHeaders = {"序号",     "拼音代码", "试剂名称", "规格",   "单位",  "组别",
                              "批准文号", "生产厂家", "试剂ID",   "厂家ID", "条形码"};
// Must equal the number of kHeaders and the eleven texts PurchaseSearchGridRow returns, since
// SetupPurchaseSearchGrid indexes kHeaders up to it.
constexpr int kResultColumns = 11;
// The purchase-grid columns that carry numbers beside their texts.
constexpr int kNumberColumns[] = {PurchaseColumn::Stock, PurchaseColumn::Quantity, PurchaseColumn::Price,
                                  PurchaseColumn::Amount};

}  // namespace

PurchaseSearchWindow::PurchaseSearchWindow(PurchaseSearchHost& host, const PurchaseSearchTarget& target,
                                           QWidget* parent)
    : QDialog(parent),
      host_(host),
      target_(target),
      db_(std::make_unique<Database>()),
      tree_(new LazyTree(this)),
      grid_(new DataGrid(this)),
      searchBox_(new QLineEdit(this)),
      scopeBox_(new QCheckBox(this)) {
    setObjectName(QStringLiteral("PurchaseSearchWindow"));
    setWindowTitle(QStringLiteral("试剂采购检索窗口"));
    resize(900, 560);

    QLabel* heading = MakeHeadingLabel(this, QStringLiteral("试剂采购检索"), 46);
    tree_->setObjectName(QStringLiteral("树型框1"));
    tree_->setHeaderHidden(true);
    tree_->setFixedWidth(200);
    grid_->setObjectName(QStringLiteral("高级表格_检索"));
    grid_->setMinimumSize(420, 260);
    searchBox_->setObjectName(QStringLiteral("编辑框1"));
    searchBox_->setMinimumWidth(160);
    scopeBox_->setObjectName(QStringLiteral("选择框_检索控制"));

    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(new QLabel(QStringLiteral(" 请输入试剂拼音代码 或 试剂名称 或 试剂条形码"), this));
    searchRow->addWidget(searchBox_, 1);
    searchRow->addWidget(scopeBox_);
    auto* right = new QVBoxLayout;
    right->addLayout(searchRow);
    right->addWidget(new QLabel(QStringLiteral("（重要提示：双击添加采购试剂）"), this));
    right->addWidget(grid_, 1);
    auto* body = new QHBoxLayout;
    body->addWidget(tree_);
    body->addLayout(right, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 0, 4, 4);
    layout->addWidget(heading);
    layout->addLayout(body, 1);

    connect(tree_, &LazyTree::selectionMoved, this, [this](QTreeWidgetItem*) { OnPurchaseSearchTreeSelected(); });
    connect(searchBox_, &QLineEdit::textChanged, this, [this] { SearchPurchaseReagents(); });
    connect(scopeBox_, &QCheckBox::clicked, this, [this] { SearchPurchaseReagents(); });
    connect(grid_, &DataGrid::cellDoubleClickedAt, this, [this](int, int) { OnPurchaseSearchGridDoubleClicked(); });
    SaveWidthsOnUserResize(grid_, kWidthSection);

    // The window uses its own connection, which lives only as long as the window.
    db_->open(DatabaseFilePath());
    SetupPurchaseSearchGrid();
    LoadPurchaseSearchTree();
    // setChecked does not emit clicked, so checking the box starts no search; the first listing
    // comes from selecting the handed-over source just after.
    scopeBox_->setChecked(true);
    SelectCurrentSearchCategory();
    FitWindowToScreen(*this);
}

PurchaseSearchWindow::~PurchaseSearchWindow() = default;

void PurchaseSearchWindow::LoadPurchaseSearchTree() {
    const PurchaseSourceKind kind = target_.context.kind;
    scopeBox_->setText(PurchaseSearchScopeCaption(kind));
    const RowsRead<PurchaseSource> sources = ListPurchaseSources(*db_, kind);
    sources_ = sources.rows;
    {
        // Blocking the tree's signals keeps clearing and refilling it from triggering a listing
        // part-way through.
        const QSignalBlocker quiet(tree_);
        tree_->clear();
        QTreeWidgetItem* root = tree_->addItem(nullptr, PurchaseSearchRootText(kind));
        // Children are added in the order of sources_, which CurrentSource relies on to map a
        // child's index back to its source.
        for (const PurchaseSource& source : sources_) tree_->addItem(root, source.name, source.id);
        root->setExpanded(true);
    }
    // Any rows that were read still fill the tree; the failure is reported afterwards.
    ShowReadFailure(sources.failure, this);
}

void PurchaseSearchWindow::SelectCurrentSearchCategory() {
    const int index = FindPurchaseSource(sources_, target_.context.name);
    if (index < 0) return;  // a renamed or deleted source: nothing is listed
    // Making it current lists its reagents as a click on it would.
    tree_->setCurrentItem(tree_->topLevelItem(0)->child(index));
}

// Only a child of the root is a source; the root, or no selection, gives none. The third child
// gives sources_[2], and an index outside sources_ gives none.
std::optional<PurchaseSource> PurchaseSearchWindow::CurrentSource() const {
    QTreeWidgetItem* item = tree_->currentItem();
    if (!item || LazyTree::levelOf(item) != 2) return std::nullopt;
    const int index = item->parent()->indexOfChild(item);
    if (index < 0 || index >= sources_.size()) return std::nullopt;
    return sources_[index];
}

void PurchaseSearchWindow::OnPurchaseSearchTreeSelected() {
    const std::optional<PurchaseSource> source = CurrentSource();
    if (!source) return;  // the root keeps the list as it is
    // The grid is reset to its header first, so a source with no reagents in use leaves only the
    // header.
    SetupPurchaseSearchGrid();
    FillPurchaseSearchGrid(ListSourceReagents(*db_, target_.context.kind, *source));
}

void PurchaseSearchWindow::SearchPurchaseReagents() {
    SetupPurchaseSearchGrid();
    // The leading :: calls the free search function rather than this member. With the box checked
    // and the root current, no source is passed and nothing is listed.
    FillPurchaseSearchGrid(::SearchPurchaseReagents(*db_, searchBox_->text(), scopeBox_->isChecked(),
                                                    target_.context.kind, CurrentSource()));
}

// Row 0 holds the headers and data starts at row 1; the widths are reloaded and shown_ is emptied
// on every reset.
void PurchaseSearchWindow::SetupPurchaseSearchGrid() {
    grid_->setRows(1);
    grid_->setCols(kResultColumns);
    for (int c = 0; c < kResultColumns; ++c) grid_->setCell(0, c, kHeaders[c]);
    LoadGridColumnWidths(grid_, kWidthSection, kDefaultWidths);
    shown_.clear();
}

void PurchaseSearchWindow::FillPurchaseSearchGrid(const RowsRead<PurchaseSearchReagent>& reagents) {
    QList<QStringList> rows;
    rows.reserve(reagents.size());
    // Each row's running number is the count before appending plus one, so the third reagent is
    // numbered 3, matching its grid row.
    for (const PurchaseSearchReagent& r : reagents) rows.append(PurchaseSearchGridRow(int(rows.size()) + 1, r));
    grid_->fillRows(rows);
    // Kept in grid order so that a double-click on grid row N picks shown_[N-1].
    shown_ = reagents.rows;
    grid_->setToolTip(QStringLiteral("双击相关试剂即可加入到试剂采购定单中。"));
    ShowReadFailure(reagents.failure, this);
}

void PurchaseSearchWindow::OnPurchaseSearchGridDoubleClicked() {
    const int row = grid_->currentRowNumber();
    // Row 0 is the header, and rows past shown_ have no reagent behind them.
    if (row < 1 || row > shown_.size()) return;
    PurchaseAddition addition;
    addition.rights = CurrentUserRights;
    addition.userName = CurrentUserName;
    addition.reagent = shown_[row - 1];
    addition.toSavedOrder = target_.savedOrder;
    addition.orderNumber = target_.orderNumber;
    addition.orderKind = target_.orderKind;

    PurchaseAddOutcome outcome = PreparePurchaseLine(*db_, addition);
    // The duplicate question comes only after the checks pass, so a missing right or price shows
    // its message without asking; answering No to any question abandons the addition before
    // anything is stored.
    if (outcome.ok && !ConfirmDuplicates(addition.reagent)) return;
    // Only saved orders are stored; a failed store replaces the outcome, so its message is shown
    // and no row is added.
    if (outcome.ok && target_.savedOrder)
        outcome = StorePurchaseLine(*db_, addition, outcome.start, QDateTime::currentDateTime());
    if (!outcome.ok) {
        ShowMessage(outcome.message, outcome.title, outcome.flags, this);
        return;
    }
    // A grid holding only its header, or nothing, is set up before the first row is appended.
    if (host_.purchaseGrid().rows() <= 1) host_.SetupPurchaseOrderGrid();
    AppendPurchaseRow(addition.reagent, outcome);
    host_.UpdateOrderSummaryLabel();
}

bool PurchaseSearchWindow::ConfirmDuplicates(const PurchaseSearchReagent& reagent) {
    const DataGrid& purchase = host_.purchaseGrid();
    // A purchase grid that is not yet set up has no 试剂ID column to compare against, so there is
    // nothing to ask.
    if (purchase.cols() < PurchaseColumn::Count) return true;
    const QString id = QString::number(reagent.reagentId);
    // The question is asked once per row that holds the reagent: with the reagent on rows 2 and 5
    // it comes twice, and any No returns false.
    for (int row = 1; row < purchase.rows(); ++row) {
        if (purchase.cell(row, PurchaseColumn::ReagentId) != id) continue;
        if (ShowMessage(DuplicatePurchaseQuestion(reagent.name), kTipTitleAscii, Mb::YesNo | Mb::IconQuestion, this) !=
            Mb::IdYes)
            return false;
    }
    return true;
}

void PurchaseSearchWindow::AppendPurchaseRow(const PurchaseSearchReagent& reagent, const PurchaseAddOutcome& added) {
    DataGrid& purchase = host_.purchaseGrid();
    // Since row 0 is the header, the appended row's index doubles as its line number, which is 1
    // for the first data row.
    const int row = purchase.appendRow();
    const QStringList texts = PurchaseGridRow(row, reagent, added.start, added.lineId, added.sequence);
    for (int c = 0; c < texts.size(); ++c) purchase.setCell(row, c, texts[c]);
    const PurchaseLineStart& start = added.start;
    const double numbers[] = {start.stock, 1, start.price, start.price};  // the amount of a quantity of 1
    // The figures follow kNumberColumns' order: 库存, 拟购, 单价, 金额.
    for (int i = 0; i < 4; ++i) purchase.setCellNumber(row, kNumberColumns[i], numbers[i]);
    purchase.setAlignmentRect(row, 0, row, PurchaseColumn::Count - 1, Qt::AlignCenter);
}

// exec blocks until the window closes, and the window and its connection are destroyed on return.
void OpenPurchaseSearchWindow(PurchaseSearchHost& host, const PurchaseSearchTarget& target, QWidget* owner) {
    PurchaseSearchWindow window(host, target, owner);
    window.exec();
}
