/*
 * A one-column QTreeWidget whose items carry a qint64 value and can be marked lazy with a
 * placeholder child. Expanding a lazy item deletes its children and emits expanding, so that the
 * receiver fills it anew. Column 0 is kept as wide as the viewport or the widest item text plus
 * its indentation, tracked in contentWidth_ and grown by widenFor from the model's insert and
 * change signals. It shrinks only when the tree empties or the font or style changes and every row
 * is measured again. Right clicks, tooltips for item text and focus arrival are also handled.
 */
#include "platform/lazy_tree.h"

#include <QFocusEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QToolTip>
#include <QTreeWidgetItemIterator>
#include <algorithm>
#include <cmath>

const QString LazyTree::kPlaceholder = QStringLiteral("正在读取....");

namespace {
// Data roles on column 0: the item's value and its lazy mark.
constexpr int kValueRole = Qt::UserRole;
constexpr int kLazyRole = Qt::UserRole + 1;
}  // namespace

// advances_ measures text widths with the tree's font; changeEvent gives it the new font.
LazyTree::LazyTree(QWidget* parent) : QTreeWidget(parent), advances_(font()) {
    setHeaderHidden(true);
    setColumnCount(1);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Without stretching, fitColumn's setColumnWidth alone sets the width, so a column wider than
    // the viewport scrolls sideways.
    header()->setStretchLastSection(false);

    QAbstractItemModel* items = model();
    // rowsInserted passes parent, first and last row, exactly widenFor's arguments.
    connect(items, &QAbstractItemModel::rowsInserted, this, &LazyTree::widenFor);
    // Measures rows from.row() to to.row() under from's parent.
    connect(items, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& from, const QModelIndex& to) { widenFor(from.parent(), from.row(), to.row()); });
    // An emptied tree's next items open at its top and the start of their texts: the view keeps
    // its scroll offsets through the emptying, and the new items come before it lays out again.
    const auto emptied = [this] {
        // Only the removal of the last top-level item resets the width; removing children, as a
        // lazy expansion does, keeps it.
        if (topLevelItemCount() > 0) return;
        contentWidth_ = 0;
        fitColumn();
        verticalScrollBar()->setValue(0);
        horizontalScrollBar()->setValue(0);
    };
    connect(items, &QAbstractItemModel::rowsRemoved, this, emptied);
    connect(items, &QAbstractItemModel::modelReset, this, emptied);

    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
        // The lazy mark is never cleared here, so every expansion of a lazy item drops its
        // children again and emits expanding once more.
        if (!isLazy(item)) return;
        // Removes the placeholder together with any children loaded before; the receiver of
        // expanding must add them back.
        const QList<QTreeWidgetItem*> children = item->takeChildren();
        qDeleteAll(children);
        emit expanding(item);
    });
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current, QTreeWidgetItem*) {
        // A null current item, as after clearCurrentItem, emits nothing.
        if (current) emit selectionMoved(current);
    });
}

// The item model outlives this part of the tree and empties itself as it goes.
LazyTree::~LazyTree() { model()->disconnect(this); }

void LazyTree::widenFor(const QModelIndex& parent, int first, int last) {
    // Counts indentation steps: one for the root decoration plus one per ancestor. A child of a
    // top-level item in a decorated tree gives 2.
    int depth = rootIsDecorated() ? 1 : 0;
    for (QModelIndex above = parent; above.isValid(); above = above.parent()) ++depth;
    // Siblings share their indentation and look: the widest text alone is laid out.
    QModelIndex widest;
    qreal widestText = -1;
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = model()->index(row, 0, parent);
        const qreal text = advances_.width(index.data().toString());
        if (text > widestText) {
            widestText = text;
            widest = index;
        }
    }
    // Reached when first > last, leaving nothing to measure.
    if (!widest.isValid()) return;
    const int margins = ItemTextMargins(this);
    // The larger of the view's own size hint and the measured text plus margins, so a hint that
    // leaves the text short still fits it.
    const int item = std::max(sizeHintForIndex(widest).width(), int(std::ceil(widestText)) + margins);
    // With indentation 20, depth 2 and item 150, needed is 190; a smaller result never narrows the
    // column.
    const int needed = indentation() * depth + item;
    if (needed <= contentWidth_) return;
    contentWidth_ = needed;
    fitColumn();
}

void LazyTree::fitColumn() {
    // Never narrower than the viewport, so a short item's row still spans the view.
    const int width = std::max(viewport()->width(), contentWidth_);
    if (columnWidth(0) != width) setColumnWidth(0, width);
}

void LazyTree::resizeEvent(QResizeEvent* event) {
    QTreeWidget::resizeEvent(event);
    fitColumn();
}

bool LazyTree::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = indexAt(help->pos());
        if (index.isValid() && !index.data(Qt::ToolTipRole).isValid()) {
            // Only an item with no tooltip of its own shows its display text; passing visualRect
            // keeps the tip up while the pointer stays on that item.
            QToolTip::showText(help->globalPos(), index.data().toString(), viewport(), visualRect(index));
            return true;
        }
    }
    return QTreeWidget::viewportEvent(event);
}

void LazyTree::changeEvent(QEvent* event) {
    QTreeWidget::changeEvent(event);
    if (event->type() != QEvent::FontChange && event->type() != QEvent::StyleChange) return;
    advances_.setFont(font());
    contentWidth_ = 0;
    // Walks every index depth first through the model, collapsed children and placeholders
    // included.
    QList<QModelIndex> parents{QModelIndex()};  // every family of siblings measured again
    while (!parents.isEmpty()) {
        const QModelIndex parent = parents.takeLast();
        const int count = model()->rowCount(parent);
        if (count > 0) widenFor(parent, 0, count - 1);
        for (int child = 0; child < count; ++child) parents.append(model()->index(child, 0, parent));
    }
    fitColumn();
}

QIcon FolderPictures(const QStyle& style) {
    QIcon icon(style.standardIcon(QStyle::SP_DirClosedIcon));
    icon.addPixmap(style.standardPixmap(QStyle::SP_DirOpenIcon), QIcon::Selected);
    return icon;
}

void LazyTree::setNodePictures(bool on) {
    // Built from the style at the time of the call; only items added afterwards get it, showing
    // the open folder when selected.
    nodePictures_ = on ? FolderPictures(*style()) : QIcon();
}

QTreeWidgetItem* LazyTree::addItem(QTreeWidgetItem* parent, const QString& text, qint64 value, bool withPlaceholder) {
    auto* item = new QTreeWidgetItem(QStringList{text});
    setValue(item, value);
    // With the pictures off the icon is null and items get none.
    if (!nodePictures_.isNull()) item->setIcon(0, nodePictures_);
    if (parent)
        parent->addChild(item);
    else
        addTopLevelItem(item);
    if (withPlaceholder) addPlaceholder(item);
    return item;
}

QTreeWidgetItem* LazyTree::addPlaceholder(QTreeWidgetItem* item, const QString& text) {
    if (!item) return nullptr;
    auto* child = new QTreeWidgetItem(QStringList{text.isEmpty() ? placeholder_ : text});
    // The mark goes on the parent, not on the placeholder child.
    item->setData(0, kLazyRole, true);
    // Keep the expand mark even when a reload finds nothing, so it can be opened again.
    item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    item->addChild(child);
    return child;
}

bool LazyTree::isLazy(const QTreeWidgetItem* item) { return item && item->data(0, kLazyRole).toBool(); }

int LazyTree::levelOf(const QTreeWidgetItem* item) {
    int level = 0;
    // A top-level item is level 1; only a null item gives 0.
    for (; item; item = item->parent()) ++level;
    return level;
}

// 0 for a null item or one never given a value.
qint64 LazyTree::valueOf(const QTreeWidgetItem* item) { return item ? item->data(0, kValueRole).toLongLong() : 0; }

void LazyTree::setValue(QTreeWidgetItem* item, qint64 value) {
    if (item) item->setData(0, kValueRole, value);
}

void LazyTree::clearCurrentItem() { selectionModel()->clear(); }

QTreeWidgetItem* LazyTree::itemAtIndex(int index) const {
    if (index < 0) return nullptr;
    // Numbers every item in pre-order, collapsed and placeholder items included; indexOfItem is
    // its inverse, and both walk the whole tree.
    for (QTreeWidgetItemIterator it(const_cast<LazyTree*>(this)); *it; ++it)
        if (index-- == 0) return *it;
    return nullptr;
}

int LazyTree::indexOfItem(const QTreeWidgetItem* item) const {
    if (!item) return -1;
    int index = 0;
    for (QTreeWidgetItemIterator it(const_cast<LazyTree*>(this)); *it; ++it, ++index)
        if (*it == item) return index;
    return -1;
}

void LazyTree::focusInEvent(QFocusEvent* event) {
    // The view makes the first item current when the focus comes other than by a click and no
    // item is current; handed on as a click's focus, the arrival chooses nothing.
    if (event->reason() == Qt::MouseFocusReason || currentItem()) {
        QTreeWidget::focusInEvent(event);
        return;
    }
    // A copy of the event with the mouse reason keeps the base class from making the first item
    // current.
    QFocusEvent asByClick(event->type(), Qt::MouseFocusReason);
    QTreeWidget::focusInEvent(&asByClick);
}

void LazyTree::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        // A right click on empty space is still accepted and goes no further, so it changes
        // nothing.
        if (QTreeWidgetItem* item = itemAt(event->position().toPoint())) {
            // Setting only a different item avoids a needless currentItemChanged and
            // selectionMoved before rightClicked.
            if (item != currentItem()) setCurrentItem(item);
            emit rightClicked(item, event->globalPosition().toPoint());
        }
        event->accept();
        return;
    }
    QTreeWidget::mousePressEvent(event);
}
