/*
 * Loads and saves a grid's column widths as one comma list under its own section's key in the ini
 * file, and can save them on each user resize. Loading reads the stored text and lets
 * ColumnWidthsFor choose between it and the default list before applying it. Saving reads every
 * column's pixel width back.
 */
#include "ui/grid_widths.h"

#include <QHeaderView>
#include <QList>

#include "platform/data_grid.h"
#include "platform/ini_file.h"
#include "ui/grid_width_list.h"

namespace {
const QString kWidthKey = QStringLiteral("列宽");
}

void LoadGridColumnWidths(DataGrid* grid, const QString& section, const QString& defaultList) {
    if (!grid) return;
    const QList<int> widths = ColumnWidthsFor(ReadIni(section, kWidthKey), grid->cols(), defaultList);
    // Bounded by both counts, so a list longer than the grid only sets the columns the grid has.
    for (int col = 0; col < widths.size() && col < grid->cols(); ++col) grid->setColumnWidthPx(col, widths[col]);
    grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    grid->setAlignmentRect(0, 0, 0, grid->cols() - 1, Qt::AlignCenter);
}

void SaveGridColumnWidths(DataGrid* grid, const QString& section) {
    if (!grid) return;
    QList<int> widths;
    for (int col = 0; col < grid->cols(); ++col) widths.append(grid->columnWidthPx(col));
    WriteIni(section, kWidthKey, WidthListText(widths));
}

void SaveWidthsOnUserResize(DataGrid* grid, const QString& section, std::function<bool()> condition) {
    if (!grid) return;
    // The lambda holds its own copies of the section and condition, and the grid as context ends
    // the connection along with the grid.
    QObject::connect(grid, &DataGrid::columnWidthsChangedByUser, grid, [grid, section, condition] {
        if (!condition || condition()) SaveGridColumnWidths(grid, section);
    });
}

void SwapGridRows(DataGrid* grid, int a, int b) {
    if (grid) grid->swapCells(a, b, 1, grid->cols() - 2);
}
