#pragma once

#include <QList>
#include <QWidget>

class QListWidget;
class QPushButton;
class QVBoxLayout;

// The chart view's roll-up menu: group headers stacked one above the other, the open
// group's items shown under its header. It reports its current group and item (-1 when
// none); opening another group clears the item before it tells of the change.
class ChartMenu : public QWidget {
    Q_OBJECT
public:
    explicit ChartMenu(QWidget* parent = nullptr);

    void addGroup(const QString& caption, const QStringList& items);

    int currentGroup() const { return group_; }
    int currentItem() const { return item_; }
    // Chooses an item of the open group from the program; raises no event.
    void setCurrentItem(int item);

    QPushButton* groupButton(int group) const { return headers_.value(group); }
    QListWidget* itemList(int group) const { return lists_.value(group); }

signals:
    void groupChanged(int group);
    void itemClicked(int group, int item);

private:
    void OpenGroup(int group);

    QVBoxLayout* layout_;
    QList<QPushButton*> headers_;
    QList<QListWidget*> lists_;
    int group_ = 0;
    int item_ = -1;
};
