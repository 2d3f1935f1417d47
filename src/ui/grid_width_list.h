#pragma once

#include <QList>
#include <QString>

// Column widths as kept in qkpz.ini: whole numbers of pixels, column 0 first,
// joined by "," with no spaces ("20,60,60,100,120,0"); 0 hides a column.

// The widths a grid of `columnCount` columns takes: the stored list when it has exactly
// one whole number per column, otherwise the default list (an absent or empty stored
// value included). A default part that is not a whole number reads as 0.
QList<int> ColumnWidthsFor(const QString& stored, int columnCount, const QString& defaults);

QString WidthListText(const QList<int>& widths);
