#pragma once

#include <QString>
#include <functional>

class DataGrid;

// Column widths of a grid kept in qkpz.ini under the grid's own section, key "列宽".

// Applies the stored widths, or the default list when they do not fit the grid (0 hides
// a column, widths beyond the last column are ignored), then centres the title row.
// Call it after the grid's column count and titles are set.
void LoadGridColumnWidths(DataGrid* grid, const QString& section, const QString& defaultList);

// Stores all current widths, column 0 first, hidden columns as 0.
void SaveGridColumnWidths(DataGrid* grid, const QString& section);

// Saves the widths each time the user has changed one, while `condition` (if given) holds.
void SaveWidthsOnUserResize(DataGrid* grid, const QString& section, std::function<bool()> condition = {});

// Exchanges data rows a and b in columns 1 to cols - 2, the cells with all they carry
// (tick, colours); column 0 and the last column keep their rows.
void SwapGridRows(DataGrid* grid, int a, int b);
