/*
 * A modal dialog for editing the lookup lists, with a category tree on the left and the chosen
 * category's items in a grid on the right. Choosing a tree node records its ID in shownCategory_
 * and its name in the global BaseFieldCategoryName, then refills the grid. Choosing a grid row
 * copies its text into the entry box. Each button passes the current category, item ID and entry
 * text to the catalog functions, and Report shows the outcome and focuses the control it names.
 * After a successful add, modify or delete, the grid is reloaded and the opener's combo callback
 * runs. A move instead swaps the two grid rows in place.
 */
#include "catalog/base_fields_window.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QVBoxLayout>

#include "admin/rights_check.h"
#include "app/globals.h"
#include "catalog/base_fields.h"
#include "platform/data_grid.h"
#include "platform/database.h"
#include "platform/ini_file.h"
#include "platform/lazy_tree.h"
#include "platform/message_box.h"
#include "platform/program_folder.h"
#include "ui/grid_widths.h"
#include "ui/window_parts.h"

namespace {

// Column 0 holds the row's position, starting at 1. The ID and 序号 columns are given zero width, so
// they stay hidden but can still be read back by CurrentItemId.
constexpr int kTextColumn = 1;
constexpr int kIdColumn = 2;
constexpr int kSequenceColumn = 3;

QPushButton* Button(QWidget* parent, const QString& name, const QString& text) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setMinimumSize(64, 24);
    return button;
}

}  // namespace

BaseFieldsWindow::BaseFieldsWindow(std::function<void()> reloadOpenerCombos, QWidget* parent)
    : QDialog(parent),
      reloadOpenerCombos_(std::move(reloadOpenerCombos)),
      db_(std::make_unique<Database>()),
      tree_(new LazyTree(this)),
      caption_(new QLabel(this)),
      grid_(new DataGrid(this)),
      entry_(new QLineEdit(this)),
      add_(Button(this, QStringLiteral("按钮_添加记录"), QStringLiteral("添加记录"))),
      modify_(Button(this, QStringLiteral("按钮_修改记录"), QStringLiteral("修改记录"))),
      up_(Button(this, QStringLiteral("按钮_上移"), QStringLiteral("上移表项"))),
      delete_(Button(this, QStringLiteral("按钮_删除记录"), QStringLiteral("删除记录"))),
      exit_(Button(this, QStringLiteral("按钮_退出编辑"), QStringLiteral("退出编辑"))),
      down_(Button(this, QStringLiteral("按钮_下移"), QStringLiteral("下移表项"))) {
    setObjectName(QStringLiteral("BaseFieldsWindow"));
    setWindowTitle(QStringLiteral("试剂基础字段设置"));
    resize(430, 479);

    QLabel* heading = MakeHeadingLabel(this, QStringLiteral("试剂基础字段设置"), 57);
    heading->setObjectName(QStringLiteral("标签15"));
    tree_->setObjectName(QStringLiteral("树型框_资料设置"));
    tree_->setNodePictures(true);
    tree_->setFixedWidth(144);
    tree_->setMinimumHeight(360);
    caption_->setObjectName(QStringLiteral("标签_编辑提示信息"));
    caption_->setFixedHeight(28);
    grid_->setObjectName(kBaseFieldGrid);
    grid_->setMinimumSize(278, 232);
    entry_->setObjectName(kBaseFieldEntryBox);
    entry_->setFixedHeight(24);
    auto* entryLabel = new QLabel(QStringLiteral("信息操作框"), this);
    entryLabel->setObjectName(QStringLiteral("标签2"));

    auto* buttonFrame = new QFrame(this);
    buttonFrame->setObjectName(QStringLiteral("外形框1"));
    buttonFrame->setFrameShape(QFrame::StyledPanel);
    auto* buttons = new QGridLayout(buttonFrame);
    // Lays the six buttons out in two rows of three: add, modify, up above delete, exit, down.
    QPushButton* const order[2][3] = {{add_, modify_, up_}, {delete_, exit_, down_}};
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 3; ++col) buttons->addWidget(order[row][col], row, col);

    auto* entryRow = new QHBoxLayout;
    entryRow->addWidget(entryLabel);
    entryRow->addWidget(entry_, 1);
    auto* right = new QVBoxLayout;
    right->setSpacing(2);
    right->addWidget(caption_);
    right->addWidget(grid_, 1);
    right->addLayout(entryRow);
    right->addWidget(buttonFrame);
    auto* body = new QHBoxLayout;
    body->setSpacing(2);
    body->addWidget(tree_);
    body->addLayout(right, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 0, 4, 4);
    layout->setSpacing(1);
    layout->addWidget(heading);
    layout->addLayout(body, 1);

    // These connections are made before the tree is loaded, so the setCurrentItem at the end of
    // LoadBaseFieldCategoryTree reaches OnBaseFieldCategoryTreeSelected and fills the grid.
    connect(tree_, &LazyTree::selectionMoved, this, [this](QTreeWidgetItem*) { OnBaseFieldCategoryTreeSelected(); });
    connect(grid_, &DataGrid::currentCellMoved, this, [this](int, int) { OnBaseFieldGridRowSelected(); });
    connect(add_, &QPushButton::clicked, this, &BaseFieldsWindow::OnAddBaseFieldClicked);
    connect(modify_, &QPushButton::clicked, this, &BaseFieldsWindow::OnModifyBaseFieldClicked);
    connect(delete_, &QPushButton::clicked, this, &BaseFieldsWindow::OnDeleteBaseFieldClicked);
    connect(up_, &QPushButton::clicked, this, &BaseFieldsWindow::OnMoveBaseFieldUpClicked);
    connect(down_, &QPushButton::clicked, this, &BaseFieldsWindow::OnMoveBaseFieldDownClicked);
    connect(exit_, &QPushButton::clicked, this, &QDialog::accept);

    // The database is opened before the tree is loaded, because the load reads the category rows
    // from it.
    db_->open(DatabaseFilePath());
    LoadBaseFieldCategoryTree();
    // Tooltips are set only when the ini value is exactly "打开"; any other value, or none, leaves
    // the controls without them.
    if (ReadIni(QStringLiteral("设置"), QStringLiteral("帮助提醒")) == QStringLiteral("打开")) SetBaseFieldHelpTips();
    FitWindowToScreen(*this);
}

BaseFieldsWindow::~BaseFieldsWindow() = default;

void BaseFieldsWindow::LoadBaseFieldCategoryTree() {
    {
        // The blocker keeps clearing and refilling the tree from emitting selectionMoved for a
        // half-built tree. It ends with this block, so the setCurrentItem below does emit.
        const QSignalBlocker quiet(tree_);
        tree_->clear();
        // The root carries the value 0, and the category rows hang under it with their own IDs.
        QTreeWidgetItem* root = tree_->addItem(nullptr, QStringLiteral("试剂基础信息设置"), 0);
        root->setIcon(0, style()->standardIcon(QStyle::SP_DriveHDIcon));
        const RowsRead<BaseFieldCategory> categories = ListBaseFieldCategories(*db_);
        for (const BaseFieldCategory& c : categories) tree_->addItem(root, c.name, c.id);
        root->setExpanded(true);
        // When the categories cannot be read, the function returns before any item is made
        // current, so no list is loaded.
        if (ShowReadFailure(categories.failure, this)) return;
    }
    // Making the start item current loads its list as a click on it would.
    QTreeWidgetItem* start = tree_->itemAtIndex(BaseFieldStartCategory);
    // BaseFieldStartCategory is used as a tree index. When no item has that index, the item at
    // index 0 is made current instead.
    tree_->setCurrentItem(start ? start : tree_->itemAtIndex(0));
}

void BaseFieldsWindow::SetBaseFieldHelpTips() {
    tree_->setToolTip(QStringLiteral("试剂基础信息列表,选择相应列表内容,在右表将显示该列表的具体内容。"));
    entry_->setToolTip(QStringLiteral("基础信息编辑操作框,在这里输入新增或修改的内容。"));
    add_->setToolTip(QStringLiteral("添加记录时先在信息操作框中输入新增内容,然后单击添加记录就可以了。"));
    modify_->setToolTip(
        QStringLiteral("修改记录时先选择上表内容,然后在信息操作框中输入修改后的内容,单击修改记录就可以了。"));
    delete_->setToolTip(QStringLiteral("删除记录时先选择上表内容,单击删除就可以了。"));
    up_->setToolTip(QStringLiteral("单击上移选中的表项，建议将常用的表项上移。"));
    down_->setToolTip(QStringLiteral("单击下移选中的表项，建议将不常用的表项下移。"));
    exit_->setToolTip(QStringLiteral("退出当前界面。"));
}

void BaseFieldsWindow::OnBaseFieldCategoryTreeSelected() {
    QTreeWidgetItem* item = tree_->currentItem();
    if (!item || LazyTree::levelOf(item) == 1) return;  // the root keeps the list shown last
    shownCategory_ = LazyTree::valueOf(item);
    // The chosen name is stored globally. It becomes the grid's text-column header and is the name
    // passed to every catalog call.
    BaseFieldCategoryName = item->text(0);
    caption_->setText(QStringLiteral("当前编辑字段： ") + BaseFieldCategoryName);
    LoadBaseFieldItems();
}

qint64 BaseFieldsWindow::CurrentItemId() const {
    const int row = grid_->currentRowNumber();
    // Row 0 is the header, so only rows 1 and up are items. A missing current row gives 0, which
    // the catalog functions treat as no item chosen.
    return row >= 1 ? grid_->cell(row, kIdColumn).toLongLong() : 0;
}

void BaseFieldsWindow::SetupBaseFieldGrid() {
    // Cutting the grid back to the header row drops the previous category's items before the new
    // ones are appended.
    grid_->setRows(1);
    grid_->setCols(4);
    grid_->setCell(0, 0, QStringLiteral("序号"));
    grid_->setCell(0, kTextColumn, BaseFieldCategoryName);
    grid_->setCell(0, kIdColumn, QStringLiteral("ID"));
    grid_->setCell(0, kSequenceColumn, QStringLiteral("顺序号"));
    grid_->setColumnWidthPx(0, 60);
    grid_->setColumnWidthPx(kTextColumn, 150);
    grid_->setColumnWidthPx(kIdColumn, 0);
    grid_->setColumnWidthPx(kSequenceColumn, 0);
}

void BaseFieldsWindow::LoadBaseFieldItems() {
    // Nothing has been chosen yet while shownCategory_ is 0, so there is no list to load.
    if (shownCategory_ <= 0) return;
    RowsRead<BaseFieldItem> items;
    {
        // Signals are blocked while filling the grid, so the rows being appended do not each write
        // their text into the entry box.
        const QSignalBlocker quiet(grid_);
        SetupBaseFieldGrid();
        items = ListBaseFieldItems(*db_, shownCategory_);
        for (const BaseFieldItem& field : items) {
            const int row = grid_->appendRow();
            // This shows the row's position, not its stored 序号; the 序号 value goes into the hidden
            // column.
            grid_->setCell(row, 0, QString::number(row));
            grid_->setCell(row, kTextColumn, field.text);
            grid_->setCell(row, kIdColumn, QString::number(field.id));
            grid_->setCell(row, kSequenceColumn, QString::number(field.sequence));
        }
        grid_->setAlignmentRect(0, 0, grid_->rows() - 1, 3, Qt::AlignCenter);
        // The current cell is cleared while signals are still blocked. Only the setCurrentCellAt
        // after the block then reaches OnBaseFieldGridRowSelected.
        grid_->clearCurrentCell();
    }
    // On a read failure no row is made current, so the entry box keeps its earlier text.
    if (ShowReadFailure(items.failure, this)) return;
    // The first item becomes current and its text goes into the entry box.
    grid_->setCurrentCellAt(0, kTextColumn);
}

void BaseFieldsWindow::OnBaseFieldGridRowSelected() {
    const int row = grid_->currentRowNumber();
    if (row >= 1) entry_->setText(grid_->cell(row, kTextColumn));
}

void BaseFieldsWindow::ReloadBaseFieldCombos() {
    if (reloadOpenerCombos_) reloadOpenerCombos_();
}

void BaseFieldsWindow::Report(const BaseFieldOutcome& outcome) {
    // An outcome with an empty message shows nothing. The field names match the object names given
    // to the entry box and grid in the constructor, so findChild finds them.
    if (!outcome.message.isEmpty()) ShowMessage(outcome.message, outcome.title, outcome.flags, this);
    if (!outcome.field.isEmpty())
        if (auto* field = findChild<QWidget*>(outcome.field)) field->setFocus();
}

void BaseFieldsWindow::OnAddBaseFieldClicked() {
    // The root keeps the last list on show, but nothing is added to it while the root is chosen.
    const QTreeWidgetItem* item = tree_->currentItem();
    // Choosing the root leaves shownCategory_ unchanged. Passing 0 here makes AddBaseField treat
    // the add as having no category chosen.
    const qint64 category = item && LazyTree::levelOf(item) > 1 ? shownCategory_ : 0;
    const BaseFieldOutcome outcome = AddBaseField(*db_, category, BaseFieldCategoryName, entry_->text());
    Report(outcome);
    if (!outcome.ok) return;
    // The entry box is cleared only on success, so text that failed a check stays there to be
    // corrected.
    entry_->clear();
    LoadBaseFieldItems();
    ReloadBaseFieldCombos();
}

void BaseFieldsWindow::OnModifyBaseFieldClicked() {
    const BaseFieldOutcome outcome =
        ModifyBaseField(*db_, shownCategory_, BaseFieldCategoryName, CurrentItemId(), entry_->text());
    Report(outcome);
    if (!outcome.ok) return;
    LoadBaseFieldItems();
    ReloadBaseFieldCombos();
}

void BaseFieldsWindow::OnDeleteBaseFieldClicked() {
    const qint64 itemId = CurrentItemId();
    // The check runs before the confirmation question, so no question is asked when no item is
    // current.
    if (const BaseFieldOutcome check = CheckBaseFieldDeletion(BaseFieldCategoryName, itemId); !check.ok) {
        Report(check);
        return;
    }
    const QString text = grid_->cell(grid_->currentRowNumber(), kTextColumn);
    // The deletion goes ahead only when the message box returns Mb::IdOk; any other answer leaves
    // the item in place.
    if (ShowMessage("您真的要删除〖" + text + "〗吗？", QStringLiteral("删除提示"), 49, this) != Mb::IdOk) return;
    const BaseFieldOutcome outcome = DeleteBaseField(*db_, shownCategory_, BaseFieldCategoryName, itemId);
    Report(outcome);
    if (!outcome.ok) return;
    ReloadBaseFieldCombos();
    LoadBaseFieldItems();
}

void BaseFieldsWindow::OnMoveBaseFieldUpClicked() {
    // The row is read before the move, because the grid is not reloaded afterwards and its rows
    // are swapped by this number.
    const int row = grid_->currentRowNumber();
    const BaseFieldOutcome outcome = MoveBaseFieldUp(*db_, shownCategory_, BaseFieldCategoryName, CurrentItemId());
    Report(outcome);
    if (!outcome.ok) return;
    // The moved item stays current; positions and display-order numbers keep their rows.
    SwapGridRows(grid_, row, row - 1);
    // For example, moving row 3 up swaps rows 3 and 2 and makes row 2 current, so a second click
    // keeps moving the same item.
    grid_->setCurrentCellAt(row - 1, 0);
}

void BaseFieldsWindow::OnMoveBaseFieldDownClicked() {
    const int row = grid_->currentRowNumber();
    const BaseFieldOutcome outcome = MoveBaseFieldDown(*db_, shownCategory_, BaseFieldCategoryName, CurrentItemId());
    Report(outcome);
    if (!outcome.ok) return;
    SwapGridRows(grid_, row, row + 1);
    grid_->setCurrentCellAt(row + 1, 0);
}

// The menu entry leaves BaseFieldStartCategory as it is, so the tree starts on whatever index was
// last stored there.
void OnBaseFieldSettingsMenuSelected(QWidget* owner, std::function<void()> reloadOpenerCombos) {
    BaseFieldOpener = QStringLiteral("主窗口");
    if (!CheckRight(1, owner)) return;
    // The window lives on the stack and is destroyed when exec returns, which also releases its
    // database object.
    BaseFieldsWindow window(std::move(reloadOpenerCombos), owner);
    window.exec();
}

void OpenBaseFieldsFor(QWidget* owner, int startCategory, const QString& opener,
                       std::function<void()> reloadOpenerCombos) {
    // Both globals are written before the rights check, so they keep the new values even when the
    // check fails and no window opens.
    BaseFieldStartCategory = startCategory;
    BaseFieldOpener = opener;
    if (!CheckRight(1, owner)) return;
    BaseFieldsWindow window(std::move(reloadOpenerCombos), owner);
    window.exec();
}
