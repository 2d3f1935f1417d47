#pragma once

#include <QColor>
#include <QList>
#include <QStringList>
#include <QTableWidget>

// The program's data grid. Row 0 is the column-title row and counts in the row
// count; data rows run from 1 to rows() - 1; columns count from 0; every cell holds text.
//
// The current cell never rests on the title row: a request for row 0 makes row 1
// current. Every change of the current cell raises currentCellMoved, whether the
// user or the program made it; a request for the cell that already is current raises
// nothing, just as a click on it does. Losing the current cell altogether (cutting the
// grid back to its title row) raises nothing either.
//
// By default cells are read-only, a click selects one whole row, the last column does
// not stretch and the row-number header is hidden.
class DataGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit DataGrid(QWidget* parent = nullptr);

    int rows() const { return rowCount() + 1; }
    void setRows(int n);  // n - 1 data rows; setRows(1) leaves only the title row
    int cols() const { return columnCount(); }
    void setCols(int n);

    QString cell(int row, int col) const;                 // row 0: the column title
    void setCell(int row, int col, const QString& text);  // ignored outside the grid
    // The cell's item, made on demand (row 0: the header item); null outside the grid.
    QTableWidgetItem* cellItem(int row, int col);

    // Replaces every data row at once: rows[i] becomes grid row i + 1, its texts from
    // column 0 on (missing cells empty). The title row stays; no current cell is left.
    // The way to fill a long list: far cheaper than setCell cell by cell.
    void fillRows(const QList<QStringList>& rows);

    int appendRow();  // the new row's number
    void removeDataRow(int row);

    int currentRowNumber() const;  // 0 when there is no current row
    void setCurrentCellAt(int row, int col);

    void setColumnWidthPx(int col, int width);  // 0 hides the column
    int columnWidthPx(int col) const;           // 0 for a hidden column

    // Rectangles of cells in grid numbering (row 0 = titles); cells outside the grid are ignored.
    void setAlignmentRect(int row1, int col1, int row2, int col2, Qt::Alignment alignment);
    void setTextColorRect(int row1, int col1, int row2, int col2, const QColor& color);

signals:
    void currentCellMoved(int row, int col);
    void cellDoubleClickedAt(int row, int col);
    // The user has dragged (or double-clicked) a column border; program changes never raise it.
    void columnWidthsChangedByUser();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool insideGrid(int row, int col) const { return row >= 0 && row < rows() && col >= 0 && col < cols(); }
    template <typename Fn>
    void forRect(int row1, int col1, int row2, int col2, Fn fn);

    bool headerPressed_ = false;
    bool resizedWhilePressed_ = false;
};
