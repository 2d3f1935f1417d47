#include "platform/item_combo_box.h"

#include <QAbstractItemView>
#include <QFocusEvent>
#include <QSignalBlocker>
#include <QTimer>

ItemComboBox::ItemComboBox(QWidget* parent) : QComboBox(parent) {
    // The list keeps its scroll offset through being emptied, and with no item chosen it opens
    // there, part-way down its new items where the pointer last rested before it was emptied.
    const auto emptied = [this] {
        if (count() == 0) view()->scrollToTop();
    };
    connect(model(), &QAbstractItemModel::rowsRemoved, this, emptied);
    connect(model(), &QAbstractItemModel::modelReset, this, emptied);
}

void ItemComboBox::addItemWithValue(const QString& text, qint64 value) { addItem(text, QVariant(value)); }

qint64 ItemComboBox::valueAt(int index) const {
    if (index < 0 || index >= count()) return 0;
    return itemData(index).toLongLong();
}

bool ItemComboBox::selectByText(const QString& text) {
    for (int i = 0; i < count(); ++i) {
        if (itemText(i).startsWith(text)) {
            setCurrentIndex(i);
            return true;
        }
    }
    return false;
}

void ItemComboBox::setCurrentIndexQuietly(int index) {
    const QSignalBlocker blocker(this);
    setCurrentIndex(index);
}

void ItemComboBox::focusInEvent(QFocusEvent* event) {
    QComboBox::focusInEvent(event);
    // A mouse click opens the list by itself, and the focus coming back from the closed
    // list or from another window must not drop it again.
    switch (event->reason()) {
        case Qt::TabFocusReason:
        case Qt::BacktabFocusReason:
        case Qt::ShortcutFocusReason:
        case Qt::OtherFocusReason:
            break;
        default:
            return;
    }
    if (!dropOnFocus_) return;
    QTimer::singleShot(0, this, [this] {
        if (hasFocus() && isVisible()) showPopup();
    });
}
