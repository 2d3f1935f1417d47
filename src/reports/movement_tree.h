#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "reports/movement_query.h"
#include "stockout/movement_documents.h"

class Database;

// The quick movement query: a tree of years, months and one grouping value (document,
// supplier, department...) over the movements of one kind. A chosen node lists its
// movements in the layout of that kind's entry-page document grid.

// The grouping combo's items, index 0 first, and the root's caption for one of them.
QStringList MovementTreeGroupings(MovementKind kind);
QString MovementTreeRootCaption(MovementKind kind, int grouping);
// "入库查询组织方式:".
QString MovementTreeGroupingLabel(MovementKind kind);

// The years, and the months of a year, with movements of the kind, ascending.
RowsRead<int> MovementTreeYears(Database& db, MovementKind kind);
RowsRead<int> MovementTreeMonths(Database& db, MovementKind kind, int year);
// The grouping values of a month; the supplier grouping gives the supplier's name and ID.
RowsRead<FilterItem> MovementTreeValues(Database& db, MovementKind kind, int grouping, int year, int month);

// The entry page's document grid of the kind, whose stored widths the list shares.
struct MovementTreeLayout {
    QStringList titles;
    QString widthSection;
    QString defaultWidths;
};
MovementTreeLayout MovementTreeLayoutOf(MovementKind kind);
// The columns shown right-aligned: the unit price and the amount.
inline constexpr int kMovementTreePriceColumn = 8;
inline constexpr int kMovementTreeAmountColumn = 10;

// A node's list and caption. `node.text` and `leafValue` (the supplier's ID) name a
// level-4 value; the root lists nothing and its caption asks for a choice. A read that
// failed or stopped early lists nothing either, with the root's caption and its failure.
struct MovementTreeList {
    QList<QStringList> rows;
    QString caption;
    QString failure;         // empty when every line was read
    QString captionFigures;  // the count and total that end the caption
};
MovementTreeList ListMovementTreeNode(Database& db, MovementKind kind, int grouping, const MovementTreeNode& node,
                                      qint64 leafValue);
