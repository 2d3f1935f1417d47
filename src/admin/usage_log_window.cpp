/*
 * Shows the usage log in a dialog. A lazy tree holds a root, the categories under it and, filled
 * only when a category is expanded, that category's users; choosing a category or a user refills
 * the grid with its rows. Reads and deletions go through the usage_log functions with
 * CurrentUserName as the viewer, so a non-administrator sees only his own rows. Only the
 * administrator may delete: one row by double-clicking the grid, or a whole category or user
 * through the tree's right-click menu.
 */
#include "admin/usage_log_window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

#include "admin/usage_log.h"
#include "app/globals.h"
#include "data/date_text.h"
#include "platform/data_grid.h"
#include "platform/database.h"
#include "platform/lazy_tree.h"
#include "platform/message_box.h"
#include "platform/program_folder.h"
#include "ui/grid_widths.h"
#include "ui/window_parts.h"

namespace {

const QString kWidthSection = QStringLiteral("软件使用日志表");
// Six default widths, one per grid column. The ID column gets 0, so it stays out of sight while
// its value stays in the grid for deletions.
const QString kDefaultWidths = QStringLiteral("20,60,60,100,120,0");
const QString kResultTitle = QStringLiteral("软件使用日志");
constexpr int kItemColumn = 4;
constexpr int kIdColumn = 5;

}  // namespace

UsageLogWindow::UsageLogWindow(QWidget* parent)
    : QDialog(parent),
      db_(std::make_unique<Database>()),
      tree_(new LazyTree(this)),
      grid_(new DataGrid(this)),
      deleteMenu_(new QMenu(QStringLiteral("删除"), this)) {
    setObjectName(QStringLiteral("UsageLogWindow"));
    setWindowTitle(QStringLiteral("软件使用日志"));
    resize(832, 479);

    QLabel* heading = MakeHeadingLabel(this, QStringLiteral("软件使用日志"), 44);
    tree_->setObjectName(QStringLiteral("树型框_软件日志"));
    tree_->setHeaderHidden(true);
    tree_->setFixedWidth(176);
    grid_->setObjectName(QStringLiteral("高级表格_日志信息"));
    auto* hint =
        new QLabel(QStringLiteral("友情提示：管理员角色双击列表可以删除日志信息,右键单击左侧项目批量删除"), this);
    hint->setObjectName(QStringLiteral("标签5"));
    deleteMenu_->setObjectName(QStringLiteral("删除"));
    connect(deleteMenu_->addAction(QStringLiteral("删除所选日志")), &QAction::triggered, this,
            &UsageLogWindow::OnDeleteSelectedLogsMenuSelected);

    auto* body = new QHBoxLayout;
    body->setSpacing(0);
    body->addWidget(tree_);
    body->addWidget(grid_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 4);
    layout->addWidget(heading);
    layout->addLayout(body, 1);
    layout->addWidget(hint);

    connect(tree_, &LazyTree::expanding, this, &UsageLogWindow::OnUsageLogTreeExpanding);
    connect(tree_, &LazyTree::selectionMoved, this, &UsageLogWindow::OnUsageLogTreeSelected);
    // The delete menu pops up on any right-click in the tree. The clicked item passed by the
    // signal is ignored, and the menu action works on the tree's current item.
    connect(tree_, &LazyTree::rightClicked, this, [this](QTreeWidgetItem*, QPoint at) { deleteMenu_->popup(at); });
    connect(grid_, &DataGrid::cellDoubleClickedAt, this, [this](int row, int) { OnUsageLogGridDoubleClicked(row); });
    SaveWidthsOnUserResize(grid_, kWidthSection);

    // Opened after the signals are connected and just before LoadUsageLogTree, the first code that
    // queries it.
    db_->open(DatabaseFilePath());
    LoadUsageLogTree();
    FitWindowToScreen(*this);
}

UsageLogWindow::~UsageLogWindow() = default;

// Rebuilds the tree from scratch: the root, then one item per category visible to the current
// user, with users added later on expansion. The first category is made current, or the root when
// there are no categories.
void UsageLogWindow::LoadUsageLogTree() {
    tree_->clear();
    QTreeWidgetItem* root = tree_->addItem(nullptr, QStringLiteral("软件使用日志"));
    const RowsRead<QString> categories = UsageLogCategories(*db_, CurrentUserName);
    for (const QString& category : categories) tree_->addItem(root, category, 0, true);
    root->setExpanded(true);
    ShowReadFailure(categories.failure, this);
    if (root->childCount() > 0)
        tree_->setCurrentItem(root->child(0));
    else
        tree_->setCurrentItem(root);
}

void UsageLogWindow::OnUsageLogTreeExpanding(QTreeWidgetItem* item) {
    // Only category items (level 2) load children; each user of that category who is visible to
    // the viewer becomes a child.
    if (LazyTree::levelOf(item) != 2) return;
    const RowsRead<QString> users = UsageLogUsers(*db_, item->text(0), CurrentUserName);
    for (const QString& user : users) tree_->addItem(item, user);
    ShowReadFailure(users.failure, this);
}

// Resets the grid to a header row with six columns; the item column is left-aligned and the others
// are centred.
void UsageLogWindow::SetupUsageLogGrid() {
    grid_->setRows(1);
    grid_->setCols(6);
    const QStringList headers = {"序号", "计算机名", "操作用户", "操作时间", "操 作 事 项", "ID"};
    for (int c = 0; c < headers.size(); ++c) grid_->setCell(0, c, headers[c]);
    for (int c = 0; c < grid_->cols(); ++c)
        grid_->setColumnAlignment(c, c == kItemColumn ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
    LoadGridColumnWidths(grid_, kWidthSection, kDefaultWidths);
}

void UsageLogWindow::OnUsageLogTreeSelected(QTreeWidgetItem* item) {
    SetupUsageLogGrid();
    if (!item) return;
    RowsRead<UsageLogRow> rows;
    // Level 2 lists a whole category with no user filter, and level 3 lists one user within its
    // parent category; any other level leaves only the header. The first column is a running
    // number from 1, not the stored ID, which goes in the last column.
    switch (LazyTree::levelOf(item)) {
        case 2:
            rows = UsageLogRows(*db_, item->text(0), QString(), CurrentUserName);
            break;
        case 3:
            rows = UsageLogRows(*db_, item->parent()->text(0), item->text(0), CurrentUserName);
            break;
        default:
            return;  // the root lists nothing
    }
    QList<QStringList> texts;
    texts.reserve(rows.size());
    for (int i = 0; i < rows.size(); ++i) {
        const UsageLogRow& r = rows[i];
        texts.append({QString::number(i + 1), r.computer, r.user, FullDateTimeText(StoredDateTime(r.time)), r.item,
                      QString::number(r.id)});
    }
    grid_->fillRows(texts);
    ShowReadFailure(rows.failure, this);
}

void UsageLogWindow::OnUsageLogGridDoubleClicked(int row) {
    if (!IsAdministrator(CurrentUserName)) {
        ShowMessage(QStringLiteral("只有管理员才能删除软件使用日志信息！"), kTipTitle, 64, this);
        return;
    }
    // Row 0 is the header, so only rows 1 and up can be deleted. The row is found by the ID in the
    // last column; the item text is used only in the messages and the log entry. On success that
    // one grid row is removed without re-reading the log.
    if (row < 1 || row >= grid_->rows()) return;
    const QString item = grid_->cell(row, kItemColumn);
    if (ShowMessage("你确定将操作事项为[" + item + "]的操作信息从列表中删除吗？", kTipTitle, 52, this) != Mb::IdYes)
        return;
    if (DeleteUsageLogRow(*db_, grid_->cell(row, kIdColumn).toLongLong(), item)) {
        ShowMessage("操作事项为[" + item + "]的操作信息删除成功！", kResultTitle, 16, this);
        grid_->removeDataRow(row);
    } else {
        ShowMessage(WithDatabaseReason("操作事项为[" + item + "]的操作信息删除失败！", *db_), kResultTitle, 16, this);
    }
}

void UsageLogWindow::OnDeleteSelectedLogsMenuSelected() {
    if (!IsAdministrator(CurrentUserName)) {
        ShowMessage(QStringLiteral("只有管理员才能删除软件使用日志信息！"), kTipTitle, 64, this);
        return;
    }
    QTreeWidgetItem* item = tree_->currentItem();
    if (!item) return;
    const int level = LazyTree::levelOf(item);
    // A category (level 2) loses all its rows, and a user (level 3) loses his rows in the parent
    // category; the root does nothing. After a deletion the grid is cut back to its header row
    // while the tree items stay.
    if (level != 2 && level != 3) return;
    const QString text = item->text(0);
    const QString what = level == 2 ? QStringLiteral("操作类别为[") : QStringLiteral("操作用户为[");
    if (ShowMessage("你确定将" + what + text + "]的操作信息从列表中删除吗？", kTipTitle, 52, this) != Mb::IdYes) return;
    const bool deleted =
        level == 2 ? DeleteUsageLogCategory(*db_, text) : DeleteUsageLogUserRows(*db_, item->parent()->text(0), text);
    if (deleted) {
        ShowMessage(what + text + "]的操作信息删除成功！", kResultTitle, 16, this);
        grid_->setRows(1);
    } else {
        ShowMessage(WithDatabaseReason(what + text + "]的操作信息删除失败！", *db_), kResultTitle, 16, this);
    }
}
