#pragma once

#include <QList>
#include <QString>

#include "platform/query_rows.h"

class Database;

// The lookup lists of table 试剂基础设置: five category rows (FID "0") and their items
// (FID = the category's ID as text), each item ordered within its category by 序号.
// Every change runs its checks in order and returns the first failing one; a change
// and its usage-log row ("字段编辑") are written in one transaction.

// The categories the other windows read by their fixed IDs.
constexpr qint64 kDepartmentsCategory = 1;
constexpr qint64 kPersonsCategory = 2;
constexpr qint64 kReagentGroupsCategory = 3;
constexpr qint64 kUnitsCategory = 4;
constexpr qint64 kStoragePlacesCategory = 5;

// Object names of the window's controls that outcomes name as the one at fault.
inline const QString kBaseFieldEntryBox = QStringLiteral("编辑框_信息操作框");
inline const QString kBaseFieldGrid = QStringLiteral("高级表格1");

struct BaseFieldCategory {
    qint64 id = 0;
    QString name;
};

struct BaseFieldItem {
    qint64 id = 0;
    QString text;
    qint64 sequence = 0;  // 序号; NULL reads as 0
};

struct BaseFieldOutcome {
    bool ok = false;
    QString message;    // empty: nothing to show (a successful move)
    int flags = 0;      // message-box flags
    QString title;      // message-box title; empty shows the default title
    QString field;      // object name of the control at fault, when there is one
    qint64 itemId = 0;  // the new item's key after an add
};

// The category rows in the order of their IDs.
RowsRead<BaseFieldCategory> ListBaseFieldCategories(Database& db);

// The items of one category in display order (序号, then ID).
RowsRead<BaseFieldItem> ListBaseFieldItems(Database& db, qint64 categoryId);

// `categoryId` 0 means no category is chosen (the tree's root); `categoryName` is the
// name the messages and log items use; `itemId` 0 means no item is chosen.

// Adds `text` (stored as typed) as the last item of the category.
BaseFieldOutcome AddBaseField(Database& db, qint64 categoryId, const QString& categoryName, const QString& text);

// Writes `text` over the chosen item, with the add's checks.
BaseFieldOutcome ModifyBaseField(Database& db, qint64 categoryId, const QString& categoryName, qint64 itemId,
                                 const QString& text);

// The check that comes before the deletion's confirmation question: an item is chosen.
BaseFieldOutcome CheckBaseFieldDeletion(const QString& categoryName, qint64 itemId);

// Deletes the chosen item.
BaseFieldOutcome DeleteBaseField(Database& db, qint64 categoryId, const QString& categoryName, qint64 itemId);

// Exchanges the chosen item's place with the item before (up) or after (down) it.
// At the ends nothing is written and nothing is logged.
BaseFieldOutcome MoveBaseFieldUp(Database& db, qint64 categoryId, const QString& categoryName, qint64 itemId);
BaseFieldOutcome MoveBaseFieldDown(Database& db, qint64 categoryId, const QString& categoryName, qint64 itemId);
