#pragma once

#include <QIcon>
#include <QPoint>
#include <QStyle>
#include <QTreeWidget>

#include "platform/text_advances.h"

// A tree of years, months and documents filled lazily from the database.
//
// Items carry a text and an integer value. An item whose children come from the database
// gets a placeholder child ("正在读取...." unless another text is given) and is lazy from
// then on: every expansion of it, by the user or the program, first removes all its
// children and then raises expanding(item), whose handler loads them again, so each
// expansion shows current data. Items filled when the tree was built (a root holding
// its categories) keep their children when expanded.
//
// selectionMoved is raised whenever another item becomes current, by mouse, keyboard or
// program; clicking the current item again raises nothing. A right-button press on an
// item first makes it current, then raises rightClicked. The focus arriving in a tree with no
// current item makes none current: a click, a key pressed in the tree (the first arrow makes
// the first item current) or the program chooses, so Tab passing through never loads a node.
//
// Items are numbered from 0 in display order: a pre-order walk over all items, top-level
// items in order with each one's descendants right after it, whether it is expanded or
// not; placeholders count like any other item.
//
// A tree whose items show pictures (setNodePictures) gives every item it adds, placeholders
// aside, a closed folder, and an open one while the item is selected.
//
// No item is shown cut short (document numbers differ only at their end): the tree's one
// column is as wide as its view or as the widest item it has held since it was last emptied,
// and the tree scrolls sideways for the rest. Emptied, the tree shows its next items from the
// top and the start of their texts. Every item shows its whole text as its tooltip
// unless it was given one of its own.
// The pictures of a tree's nodes: a closed folder, and an open one while the node is selected.
QIcon FolderPictures(const QStyle& style);

class LazyTree : public QTreeWidget {
    Q_OBJECT
public:
    static const QString kPlaceholder;

    explicit LazyTree(QWidget* parent = nullptr);
    ~LazyTree() override;

    // Whether the items addItem adds from now on show the closed and the open folder.
    void setNodePictures(bool on);
    // The pictures addItem gives its items; null while the tree shows none.
    const QIcon& nodePictures() const { return nodePictures_; }

    // The placeholder text addItem uses; kPlaceholder unless changed.
    void setPlaceholderText(const QString& text) { placeholder_ = text; }
    const QString& placeholderText() const { return placeholder_; }

    // parent null: a top-level item.
    QTreeWidgetItem* addItem(QTreeWidgetItem* parent, const QString& text, qint64 value = 0,
                             bool withPlaceholder = false);
    // Adds a placeholder child; an empty text means the tree's placeholder text.
    QTreeWidgetItem* addPlaceholder(QTreeWidgetItem* item, const QString& text = QString());

    static bool isLazy(const QTreeWidgetItem* item);

    static int levelOf(const QTreeWidgetItem* item);  // top level 1, its children 2, ...; null 0
    static qint64 valueOf(const QTreeWidgetItem* item);
    static void setValue(QTreeWidgetItem* item, qint64 value);

    // Leaves no item current or selected, raising nothing: the next click on any item, the one
    // current before too, raises selectionMoved.
    void clearCurrentItem();

    QTreeWidgetItem* itemAtIndex(int index) const;       // null when out of range
    int indexOfItem(const QTreeWidgetItem* item) const;  // -1 when not in the tree

    // What the widest item needs of the column, indentation included; 0 for an empty tree.
    int contentWidth() const { return contentWidth_; }

signals:
    void expanding(QTreeWidgetItem* item);
    void selectionMoved(QTreeWidgetItem* current);
    void rightClicked(QTreeWidgetItem* item, QPoint globalPos);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;  // the view's size, scroll bars taken off
    bool viewportEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Widens the column for items first..last below parent (an invalid parent: the top level).
    void widenFor(const QModelIndex& parent, int first, int last);
    void fitColumn();

    QString placeholder_ = kPlaceholder;
    QIcon nodePictures_;  // null: items show no picture
    int contentWidth_ = 0;
    TextAdvances advances_;
};
