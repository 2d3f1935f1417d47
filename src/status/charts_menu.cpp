/*
 * Builds the roll-up menu as one vertical layout of header buttons and item lists, kept in two
 * lists that share the group index; a header click hides the open group's list and shows its own,
 * and an item click records the row and reports it with its group.
 */
#include "status/charts_menu.h"

#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

ChartMenu::ChartMenu(QWidget* parent) : QWidget(parent), layout_(new QVBoxLayout(this)) {
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(1);
    layout_->addStretch();
}

void ChartMenu::addGroup(const QString& caption, const QStringList& items) {
    // The new group's index is the number of groups added before it, which keeps headers_ and
    // lists_ aligned; only the list of the group already open (0 at start) begins visible.
    const int group = int(headers_.size());
    auto* header = new QPushButton(caption, this);
    header->setObjectName(objectName() + "_" + caption);
    auto* list = new QListWidget(this);
    list->setObjectName(objectName() + "_" + QString::number(group));
    list->addItems(items);
    list->setVisible(group == group_);
    // Both go before the closing stretch.
    layout_->insertWidget(layout_->count() - 1, header);
    layout_->insertWidget(layout_->count() - 1, list, 1);
    headers_.append(header);
    lists_.append(list);
    connect(header, &QPushButton::clicked, this, [this, group] { OpenGroup(group); });
    connect(list, &QListWidget::itemClicked, this, [this, group, list](QListWidgetItem* item) {
        item_ = list->row(item);
        emit itemClicked(group, item_);
    });
}

void ChartMenu::setCurrentItem(int item) {
    item_ = item;
    if (QListWidget* list = lists_.value(group_)) list->setCurrentRow(item);
}

void ChartMenu::OpenGroup(int group) {
    if (group == group_) return;
    lists_[group_]->setVisible(false);
    lists_[group_]->setCurrentRow(-1);
    group_ = group;
    item_ = -1;
    lists_[group_]->setCurrentRow(-1);
    lists_[group_]->setVisible(true);
    emit groupChanged(group);
}
