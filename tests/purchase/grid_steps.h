#pragma once

// What the purchasing window tests do to and read from a grid.
#include <QStringList>

#include "platform/data_grid.h"

namespace purchase_test {

// The texts of a column's data rows.
inline QStringList Column(const DataGrid& grid, int col) {
    QStringList texts;
    for (int r = 1; r < grid.rows(); ++r) texts.append(grid.cell(r, col));
    return texts;
}

// A double-click on a data cell, which also makes it current.
inline void DoubleClick(DataGrid* grid, int row, int col) {
    grid->setCurrentCellAt(row, col);
    emit grid->cellDoubleClickedAt(row, col);
}

}  // namespace purchase_test
