/*
 * Maintains purchase modules in a modal dialog: the kind combo chooses headcount or custom
 * modules, the tree lists that kind's modules under one root, selecting a module fills the link
 * grid, and double-clicking a search result in the candidate grid links it to the current module.
 * Each change is first checked with CheckModuleChange, then stored with the user and time from
 * Actor, and its outcome is passed through Report. Only after that succeeds are the widgets
 * updated, so a refused change leaves them as they were. candidates_ mirrors the candidate grid,
 * with data row n holding candidates_[n - 1]. The 测试/人 column stays read-only until a double click
 * on it opens it; a typed figure is stored when its edit ends.
 */
#include "purchase/purchase_module_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QToolBar>
#include <QVBoxLayout>

#include "app/globals.h"
#include "platform/data_grid.h"
#include "platform/database.h"
#include "platform/ini_file.h"
#include "platform/lazy_tree.h"
#include "platform/message_box.h"
#include "platform/program_folder.h"
#include "ui/grid_widths.h"
#include "ui/window_parts.h"

namespace {

// Each section names the INI section that holds the user's column widths; the defaults give the
// link grid's 试剂ID and ID columns width 0.
const QString kLinkSection = QStringLiteral("试剂关联列表");
const QString kLinkWidths = QStringLiteral("40,78,74,50,83,64,97,0,0");
const QStringList kLinkHeaders = {"序号",     "试剂组别", "试剂名称", "规 格", "单 位",
                                  "生产厂家", "测试/人",  "试剂ID",   "ID"};
const QString kCandidateSection = QStringLiteral("关联侯选列表");
const QString kCandidateWidths = QStringLiteral("47,96,93,82,83,60,60");
const QStringList kCandidateHeaders = {"序号", "试剂组别", "试剂名称", "规 格", "单位", "生产厂家", "试剂ID"};

// These must match the header positions in kLinkHeaders: 测试/人 is at 6, and the link ID that the
// store and unlink calls use is at 8.
constexpr int kTestsColumn = 6;
constexpr int kLinkIdColumn = 8;

// The first ending follows a module's listing and the second follows a new link, which tells the
// user how to undo it.
const QString kListedEnding = QStringLiteral("种试剂。");
const QString kLinkedEnding = QStringLiteral("种试剂，双击下表中的试剂可以解除关联。");

// Setting the row count to 1 drops all data rows, so this also clears the grid before a refill.
void SetupGrid(DataGrid* grid, const QStringList& headers, const QString& section, const QString& widths) {
    grid->setRows(1);
    grid->setCols(int(headers.size()));
    for (int c = 0; c < headers.size(); ++c) grid->setCell(0, c, headers[c]);
    LoadGridColumnWidths(grid, section, widths);
}

// Widths changed by the user are saved to the section, and SetupGrid loads them back.
DataGrid* Grid(QWidget* parent, const QString& name, const QString& section) {
    auto* grid = new DataGrid(parent);
    grid->setObjectName(name);
    SaveWidthsOnUserResize(grid, section);
    return grid;
}

}  // namespace

// The widgets are built first because the help tips and the first tree load use them; the database
// is opened before that first load.
PurchaseModuleWindow::PurchaseModuleWindow(QWidget* parent) : QDialog(parent), db_(std::make_unique<Database>()) {
    setObjectName(QStringLiteral("PurchaseModuleWindow"));
    setWindowTitle(QStringLiteral("采购模块管理"));
    resize(900, 600);

    QLabel* heading = MakeHeadingLabel(this, QStringLiteral("采购模块编辑与模块试剂关联"), 46);
    auto* body = new QHBoxLayout;
    body->addWidget(BuildModulePane());
    body->addWidget(BuildReagentPane(), 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 0, 4, 4);
    layout->addWidget(heading);
    layout->addLayout(body, 1);
    layout->addWidget(new QLabel(QStringLiteral("友情提示：请按操作帮助来使用软件。"), this));

    db_->open(DatabaseFilePath());
    if (ReadIni(QStringLiteral("设置"), QStringLiteral("帮助提醒")) == QStringLiteral("打开"))
        SetPurchaseModuleHelpTips();
    // Setting the index in code does not emit activated, which Qt sends only on user interaction,
    // so the tree is loaded explicitly on the next line.
    kindBox_->setCurrentIndex(0);
    LoadPurchaseModuleTree();
    FitWindowToScreen(*this);
}

PurchaseModuleWindow::~PurchaseModuleWindow() = default;

void PurchaseModuleWindow::closeEvent(QCloseEvent* event) {
    // A 测试/人 typed and not yet judged is stored or refused first; refused, the window stays open.
    if (!linkGrid_->endEdit()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

QWidget* PurchaseModuleWindow::BuildModulePane() {
    auto* pane = new QWidget(this);
    kindBox_ = new QComboBox(pane);
    kindBox_->setObjectName(QStringLiteral("组合框_采购模块"));
    // Index 0 is the headcount kind and index 1 the custom kind; kind() depends on this order.
    kindBox_->addItems(
        {ModuleKindEntryText(PurchaseModuleKind::Headcount), ModuleKindEntryText(PurchaseModuleKind::Custom)});
    tree_ = new LazyTree(pane);
    tree_->setObjectName(QStringLiteral("树型框_模块名称"));
    tree_->setHeaderHidden(true);
    toolbar_ = new QToolBar(pane);
    toolbar_->setObjectName(QStringLiteral("工具条_申请"));
    toolbar_->setOrientation(Qt::Vertical);
    toolbar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    toolbar_->addAction(QStringLiteral("新增模块名称"), this, &PurchaseModuleWindow::AddPurchaseModule);
    toolbar_->addAction(QStringLiteral("修改模块名称"), this, &PurchaseModuleWindow::RenamePurchaseModule);
    toolbar_->addAction(QStringLiteral("删除采购模块"), this, &PurchaseModuleWindow::DeletePurchaseModule);

    auto* kindRow = new QHBoxLayout;
    kindRow->addWidget(new QLabel(QStringLiteral("选择模块类别："), pane));
    kindRow->addWidget(kindBox_, 1);
    auto* treeRow = new QHBoxLayout;
    treeRow->addWidget(tree_, 1);
    treeRow->addWidget(toolbar_, 0, Qt::AlignTop);
    auto* layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(kindRow);
    layout->addLayout(treeRow, 1);
    pane->setFixedWidth(300);

    // The candidates depend on the kind, so the search is rerun, but only once the user has
    // searched, so no list appears unasked.
    connect(kindBox_, &QComboBox::activated, this, [this] {
        LoadPurchaseModuleTree();
        if (candidatesShown_) OnModuleCandidateSearchTextChanged();
    });
    connect(tree_, &LazyTree::selectionMoved, this, [this](QTreeWidgetItem*) { OnModuleTreeSelected(); });
    return pane;
}

QWidget* PurchaseModuleWindow::BuildReagentPane() {
    auto* pane = new QWidget(this);
    caption_ = new QLabel(pane);
    caption_->setObjectName(QStringLiteral("标签_提示信息"));
    linkGrid_ = Grid(pane, QStringLiteral("高级表格_模块关联试剂"), kLinkSection);
    linkGrid_->setMinimumHeight(180);
    // Once a double click has opened 测试/人 to the user, a figure typed with one current goes into
    // it: after a refusal the next figure needs no second double click.
    linkGrid_->setKeysOpenCells(true);
    searchBox_ = new QLineEdit(pane);
    searchBox_->setObjectName(QStringLiteral("编辑框1"));
    candidateGrid_ = Grid(pane, QStringLiteral("高级表格_侯选"), kCandidateSection);
    candidateGrid_->setMinimumHeight(160);

    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(new QLabel(QStringLiteral("输入拼音代码 或 试剂名称检索"), pane));
    searchRow->addWidget(searchBox_, 1);
    searchRow->addWidget(new QLabel(QStringLiteral("提示：双击添加试剂到上表并建立关联。"), pane));
    auto* layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(caption_);
    layout->addWidget(linkGrid_, 3);
    layout->addLayout(searchRow);
    layout->addWidget(candidateGrid_, 2);

    connect(linkGrid_, &DataGrid::cellDoubleClickedAt, this,
            [this](int, int col) { OnModuleReagentGridDoubleClicked(col); });
    connect(linkGrid_, &DataGrid::cellEdited, this, &PurchaseModuleWindow::OnModuleReagentGridCellEdited);
    // Every change reruns the search, including a change to empty text.
    connect(searchBox_, &QLineEdit::textChanged, this, [this] { OnModuleCandidateSearchTextChanged(); });
    connect(candidateGrid_, &DataGrid::cellDoubleClickedAt, this, [this](int, int) { OnCandidateGridDoubleClicked(); });
    return pane;
}

void PurchaseModuleWindow::SetPurchaseModuleHelpTips() {
    tree_->setToolTip(QStringLiteral("单击显示已关联试剂信息到右上表。"));
    linkGrid_->setToolTip(QStringLiteral("双击[测试/人]以外的列可删除试剂，双击[测试/人]列可编辑测试数并且自动保存。"));
    searchBox_->setToolTip(QStringLiteral(
        "软件操作提示：\r\n\r\n1、检索试剂支持试剂名称、拼音代码模糊检索。\r\n\r\n2、当关联[体检人数采购模块]"
        "时只有在试剂"
        "基本信息维护中[可测次数]大于0，且有入库过的试剂才能检索建立关联。\r\n\r\n3、当关联[自定义采购模块]时将检索试剂"
        "信息库中所有在用试剂信息。"));
    candidateGrid_->setToolTip(QStringLiteral("双击将选中试剂加入到上表中。"));
}

PurchaseModuleKind PurchaseModuleWindow::kind() const {
    // Any index other than 1 counts as headcount.
    return kindBox_->currentIndex() == 1 ? PurchaseModuleKind::Custom : PurchaseModuleKind::Headcount;
}

ModuleChoice PurchaseModuleWindow::CurrentModule() const {
    QTreeWidgetItem* item = tree_->currentItem();
    // Only a second-level item, that is a module under the root, is a choice; the root or no
    // selection gives an empty ModuleChoice.
    if (!item || LazyTree::levelOf(item) != 2) return {};
    return {LazyTree::valueOf(item), item->text(0)};
}

// Built at each call, so every stored change carries the time it was made.
ModuleActor PurchaseModuleWindow::Actor() const { return {CurrentUserName, QDateTime::currentDateTime()}; }

// Shows the message when there is one and returns ok, so a caller can stop on refusal with the
// message already shown.
bool PurchaseModuleWindow::Report(const ModuleOutcome& outcome) {
    if (!outcome.message.isEmpty()) ShowMessage(outcome.message, outcome.title, outcome.flags, this);
    return outcome.ok;
}

void PurchaseModuleWindow::LoadPurchaseModuleTree() {
    // The list is read before the tree is cleared, and the rebuild runs with the tree's signals
    // blocked so that clearing and adding items do not trigger selection handling on a half-built
    // tree.
    const RowsRead<PurchaseModule> modules = ListPurchaseModules(*db_, kind());
    {
        const QSignalBlocker quiet(tree_);
        tree_->clear();
        QTreeWidgetItem* root = tree_->addItem(nullptr, ModuleKindEntryText(kind()));
        for (const PurchaseModule& module : modules) tree_->addItem(root, module.name, module.id);
        root->setExpanded(true);
    }
    // The root was just added, so topLevelItem(0) exists; child(0) is null when the kind has no
    // modules. The current item is set after the blocker ends so that selectionMoved fires.
    QTreeWidgetItem* first = tree_->topLevelItem(0)->child(0);
    if (first) {
        tree_->setCurrentItem(first);  // lists its links as a click on it would
        return;
    }
    // A kind without modules shows no links rather than another kind's.
    SetupModuleReagentGrid();
    caption_->clear();
    // modules.failure is shown only on this path.
    ShowReadFailure(modules.failure, this);
}

void PurchaseModuleWindow::SetupModuleReagentGrid() {
    SetupGrid(linkGrid_, kLinkHeaders, kLinkSection, kLinkWidths);
    // Each refill locks 测试/人 again until it is double-clicked.
    linkGrid_->setColumnEditable(kTestsColumn, false);
}

void PurchaseModuleWindow::OnModuleTreeSelected() {
    const ModuleChoice module = CurrentModule();
    // Selecting the root returns early, so the links of the previous module stay in the grid.
    if (module.id <= 0) return;  // the root keeps what is shown
    SetupModuleReagentGrid();
    const RowsRead<ModuleLink> links = ListModuleLinks(*db_, module.id);
    QList<QStringList> rows;
    // Line numbers count from 1 in the order the links were read.
    for (const ModuleLink& link : links) rows.append(ModuleLinkGridRow(int(rows.size()) + 1, link));
    linkGrid_->fillRows(rows);
    // When the read fails the caption is cleared rather than showing a count.
    caption_->setText(links.ok() ? ModuleLinkCaption(module.name, int(rows.size()), kListedEnding) : QString());
    ShowReadFailure(links.failure, this);
}

void PurchaseModuleWindow::SetupCandidateGrid() {
    SetupGrid(candidateGrid_, kCandidateHeaders, kCandidateSection, kCandidateWidths);
    candidates_.clear();
}

void PurchaseModuleWindow::OnModuleCandidateSearchTextChanged() {
    // Clearing candidates_ with the grid keeps the two in step even when the search fails.
    SetupCandidateGrid();
    const RowsRead<ModuleCandidate> found = SearchModuleCandidates(*db_, kind(), searchBox_->text());
    candidates_ = found.rows;
    QList<QStringList> rows;
    rows.reserve(candidates_.size());
    for (const ModuleCandidate& c : candidates_) rows.append(ModuleCandidateGridRow(int(rows.size()) + 1, c));
    candidateGrid_->fillRows(rows);
    candidatesShown_ = true;
    ShowReadFailure(found.failure, this);
}

void PurchaseModuleWindow::OnCandidateGridDoubleClicked() {
    const ModuleChoice module = CurrentModule();
    if (!Report(CheckModuleChange(*db_, module, CurrentUserName, ModuleAction::Link))) return;
    const int row = candidateGrid_->currentRowNumber();
    // Row 0 is the header, so a data row n maps to candidates_[n - 1]; for example the third row
    // picks candidates_[2].
    if (row < 1 || row > candidates_.size()) return;
    const ModuleCandidate candidate = candidates_[row - 1];
    const ModuleOutcome linked = LinkReagentToModule(*db_, Actor(), module, candidate.reagentId, candidate.name);
    if (!Report(linked)) return;

    // appendRow returns the new row's number, which also serves as its line number and as the link
    // count in the caption; the new row shows 1 in 测试/人.
    const int added = linkGrid_->appendRow();
    ModuleLink link{linked.id,      candidate.reagentId,     QStringLiteral("1"), candidate.group,
                    candidate.name, candidate.specification, candidate.unit,      candidate.manufacturerName};
    const QStringList texts = ModuleLinkGridRow(added, link);
    for (int c = 0; c < texts.size(); ++c) linkGrid_->setCell(added, c, texts[c]);
    linkGrid_->setCurrentCellAt(added, kTestsColumn);
    caption_->setText(ModuleLinkCaption(module.name, added, kLinkedEnding));
    // Clearing the box fires textChanged, so the candidate grid is refilled for empty search text.
    searchBox_->clear();
    searchBox_->setFocus();
}

void PurchaseModuleWindow::OnModuleReagentGridDoubleClicked(int col) {
    const int row = linkGrid_->currentRowNumber();
    if (col != kTestsColumn) {
        // A double click outside 测试/人 locks that column and offers to unlink the row's reagent.
        linkGrid_->setColumnEditable(kTestsColumn, false);
        UnlinkCurrentReagent();
        return;
    }
    if (!Report(CheckModuleChange(*db_, CurrentModule(), CurrentUserName, ModuleAction::EditTests))) return;
    if (row < 1) return;
    // The column is opened only after the right check passes, and only for a data row.
    linkGrid_->setColumnEditable(kTestsColumn, true);
    linkGrid_->editCell(row, kTestsColumn);
}

void PurchaseModuleWindow::OnModuleReagentGridCellEdited(int row, int col) {
    // The link ID comes from the hidden ID column of the edited row.
    if (col != kTestsColumn) return;
    const ModuleOutcome stored =
        SetLinkTests(*db_, Actor(), CurrentModule(), linkGrid_->cell(row, kLinkIdColumn).toLongLong(),
                     linkGrid_->cell(row, kTestsColumn));
    if (stored.ok) return;
    // A refused text gives way to the figure it replaced, as stored; the cell is current again.
    linkGrid_->restoreTypedCell(row, kTestsColumn);
    Report(stored);
    linkGrid_->refuseEdit(row, kTestsColumn);
}

void PurchaseModuleWindow::UnlinkCurrentReagent() {
    const ModuleChoice module = CurrentModule();
    if (!Report(CheckModuleChange(*db_, module, CurrentUserName, ModuleAction::Unlink))) return;
    const int row = linkGrid_->currentRowNumber();
    if (row < 1) return;
    // Column 2 holds 试剂名称, which is used in the question and passed to the unlink.
    const QString name = linkGrid_->cell(row, 2);
    if (ShowMessage(UnlinkReagentQuestion(name, module.name), QString(), Mb::YesNo | Mb::IconQuestion, this) !=
        Mb::IdYes)
        return;
    const ModuleOutcome removed =
        UnlinkReagentFromModule(*db_, Actor(), module, linkGrid_->cell(row, kLinkIdColumn).toLongLong(), name);
    // The row leaves the grid only when the unlink succeeds.
    if (Report(removed)) linkGrid_->removeDataRow(row);
}

void PurchaseModuleWindow::AddPurchaseModule() {
    // The dialog is prefilled with the kind's default name; after a successful add the tree
    // reloads and selects the first module, not necessarily the new one.
    QString name = ModuleDefaultName(kind());
    if (!AskInput(QStringLiteral("请输入体检模块的名称"), QStringLiteral("添加模块名称"), name, false, this)) return;
    if (Report(::AddPurchaseModule(*db_, Actor(), kind(), name))) LoadPurchaseModuleTree();
}

void PurchaseModuleWindow::RenamePurchaseModule() {
    const ModuleChoice module = CurrentModule();
    if (!Report(CheckModuleChange(*db_, module, CurrentUserName, ModuleAction::Rename))) return;
    QString name = module.name;
    if (!AskInput(QStringLiteral("请输入你想修改模块的名称"), QStringLiteral("模块名称修改"), name, false, this))
        return;
    // Only the item's text changes, so the selection and the link grid stay as they are.
    if (Report(::RenamePurchaseModule(*db_, Actor(), kind(), module, name))) tree_->currentItem()->setText(0, name);
}

void PurchaseModuleWindow::DeletePurchaseModule() {
    const ModuleChoice module = CurrentModule();
    if (!Report(CheckModuleChange(*db_, module, CurrentUserName, ModuleAction::Delete))) return;
    if (ShowMessage(DeleteModuleQuestion(module.name), kTipTitle, Mb::YesNo | Mb::IconWarning, this) != Mb::IdYes)
        return;
    // After a deletion the tree reloads and selects the first remaining module, or clears the grid
    // when none remain.
    if (Report(::DeletePurchaseModule(*db_, Actor(), module))) LoadPurchaseModuleTree();
}

void OpenPurchaseModuleWindow(QWidget* owner) {
    // The window lives on the stack, so it and its database connection are destroyed when exec
    // returns.
    PurchaseModuleWindow window(owner);
    window.exec();
}
