#include "platform/lazy_tree.h"

#include <QMouseEvent>
#include <QTreeWidgetItemIterator>

const QString LazyTree::kPlaceholder = QStringLiteral("正在读取....");

namespace {
constexpr int kValueRole = Qt::UserRole;
constexpr int kLazyRole = Qt::UserRole + 1;
}  // namespace

LazyTree::LazyTree(QWidget* parent) : QTreeWidget(parent) {
    setHeaderHidden(true);
    setColumnCount(1);
    setSelectionMode(QAbstractItemView::SingleSelection);

    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
        if (!isLazy(item)) return;
        const QList<QTreeWidgetItem*> children = item->takeChildren();
        qDeleteAll(children);
        emit expanding(item);
    });
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current, QTreeWidgetItem*) {
        if (current) emit selectionMoved(current);
    });
}

QTreeWidgetItem* LazyTree::addItem(QTreeWidgetItem* parent, const QString& text, qint64 value, bool withPlaceholder) {
    auto* item = new QTreeWidgetItem(QStringList{text});
    setValue(item, value);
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
    item->setData(0, kLazyRole, true);
    // Keep the expand mark even when a reload finds nothing, so it can be opened again.
    item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    item->addChild(child);
    return child;
}

bool LazyTree::isLazy(const QTreeWidgetItem* item) { return item && item->data(0, kLazyRole).toBool(); }

int LazyTree::levelOf(const QTreeWidgetItem* item) {
    int level = 0;
    for (; item; item = item->parent()) ++level;
    return level;
}

qint64 LazyTree::valueOf(const QTreeWidgetItem* item) { return item ? item->data(0, kValueRole).toLongLong() : 0; }

void LazyTree::setValue(QTreeWidgetItem* item, qint64 value) {
    if (item) item->setData(0, kValueRole, value);
}

QTreeWidgetItem* LazyTree::itemAtIndex(int index) const {
    if (index < 0) return nullptr;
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

void LazyTree::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        if (QTreeWidgetItem* item = itemAt(event->position().toPoint())) {
            if (item != currentItem()) setCurrentItem(item);
            emit rightClicked(item, event->globalPosition().toPoint());
        }
        event->accept();
        return;
    }
    QTreeWidget::mousePressEvent(event);
}
