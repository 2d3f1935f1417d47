#pragma once

#include <QStringList>
#include <QStyle>

#include "data/figure_text.h"
#include "platform/data_grid.h"

// The figures of a grid's shown columns that their column cuts short, as "row,col text";
// a figure fits when its text, the cell's margin either side and the grid line take no
// more than the column's width.
inline QStringList CutFigures(const DataGrid& grid) {
    const int margins = 2 * (grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1);
    const int line = grid.showGrid() ? 1 : 0;
    QStringList cut;
    for (int col = 0; col < grid.cols(); ++col) {
        if (grid.columnWidthPx(col) == 0) continue;
        for (int row = 1; row < grid.rows(); ++row) {
            const QString text = grid.cell(row, col);
            if (!IsFigureText(text)) continue;
            if (grid.fontMetrics().horizontalAdvance(text) + margins + line > grid.columnWidthPx(col))
                cut.append(QStringLiteral("%1,%2 %3").arg(row).arg(col).arg(text));
        }
    }
    return cut;
}
