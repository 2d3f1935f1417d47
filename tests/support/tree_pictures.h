#pragma once

#include <QIcon>
#include <QImage>
#include <QTreeWidgetItem>

// Whether the tree item shows two pictures of its own: one, and another given for the times it
// is selected (not just the first one tinted).
inline bool ShowsTwoNodePictures(const QTreeWidgetItem* item) {
    const QIcon icon = item->icon(0);
    if (icon.isNull() || icon.availableSizes(QIcon::Normal).isEmpty() || icon.availableSizes(QIcon::Selected).isEmpty())
        return false;
    const QImage normal = icon.pixmap(16, QIcon::Normal).toImage();
    return !normal.isNull() && normal != icon.pixmap(16, QIcon::Selected).toImage();
}
