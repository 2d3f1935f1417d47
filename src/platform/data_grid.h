#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QList>
#include <QPersistentModelIndex>
#include <QStringList>
#include <QTableView>

#include <optional>

#include "platform/text_advances.h"

class ClickWatch;
class GridModel;

// The program's data grid. Row 0 is the column-title row and counts in the row
// count; data rows run from 1 to rows() - 1; columns count from 0; every cell holds text.
//
// The current cell never rests on the title row: a request for row 0 makes row 1
// current. Every change of the current cell raises currentCellMoved, whether the
// user or the program made it; a request for the cell that already is current raises
// nothing, just as a click on it does. Losing the current cell altogether (cutting the
// grid back to its title row, or clearCurrentCell) raises nothing either.
//
// By default cells are read-only, a click selects one whole row, the last column does
// not stretch and the row-number header is hidden.
//
// The focus arriving in the grid makes no cell current: only a click, a key pressed in the
// grid (the first arrow makes row 1 current) or the program chooses a row, so Tab passing
// through never acts as a choice. Tab and Backtab move the focus on to the next control, not
// from cell to cell. While the grid holds the focus with no current cell to show it, a frame
// in the highlight colour runs round the inside of the cell area; at any other time the grid
// looks as a table view does.
//
// A figure (IsFigureText: amounts, prices, dates, document and batch numbers, counts) is never
// shown cut. Each column is at least as wide as its widest figure: it widens when rows are
// filled or cells change, and neither the program's widths nor the user's dragging make it
// narrower than that. Wider widths stay as they are, and a hidden column stays hidden. The view asks only for the cells
// on screen, so a list of a hundred thousand rows fills about as fast as its texts are made.
// A text cut by its cell, a name for instance, shows whole as the cell's tooltip.
//
// A grid empties in one step, however long its list: cut back to its title row, refilled
// (emptied, then its new rows put in at once) or closed, it resets its model, so that a screen
// reader that has read every cell lets them all go at once rather than row by row. appendRow and
// removeDataRow change one row, and setRows(n) for n > 1 takes away only the rows beyond.
// Emptied, the grid shows its next rows from the first line and the first column; a row added or
// removed alone leaves the view where it is.
//
// What the user types into a cell is judged before anything that follows it acts. The edit ends
// by Enter, Tab, a click elsewhere, the keyboard leaving the window or endEdit, and cellEdited
// tells it once the cell's editor has closed, so that its handler may show a message. While a
// cell is open, or its edit ended and is not judged yet, a click anywhere else in the grid's
// window first ends the edit and has it judged: where the handler refuses the text (refuseEdit),
// the click does nothing else, and the focus is back on the cell once the refusal is answered.
class DataGrid : public QTableView {
    Q_OBJECT
public:
    explicit DataGrid(QWidget* parent = nullptr);
    ~DataGrid() override;

    int rows() const;
    void setRows(int n);  // n - 1 data rows; setRows(1) leaves only the title row
    int cols() const;
    void setCols(int n);  // cells of removed columns go with them

    QString cell(int row, int col) const;                 // row 0: the column title
    void setCell(int row, int col, const QString& text);  // ignored outside the grid
    // A row's cells, one per column, as cell() gives them; the grid's own list where it has
    // one per column, so that copying a long grid's rows costs next to nothing.
    QStringList rowCells(int row) const;

    // Replaces every data row at once: rows[i] becomes grid row i + 1, its texts from
    // column 0 on (missing cells empty). The title row stays; no current cell is left.
    // The way to fill a long list: it keeps the rows' texts as they are, where setCell
    // cell by cell costs far more. Let the old rows go (setRows(1)) before the new list
    // is read: freed after it, their many small texts slow the heap down.
    void fillRows(const QList<QStringList>& rows);

    int appendRow();  // the new row's number
    // Removing the current row leaves no current cell (and no row selected) until one is
    // chosen; another row that was current stays so.
    void removeDataRow(int row);
    // Exchanges the cells of data rows rowA and rowB in columns col1 to col2, each with all
    // it carries (alignment, colour, tick); other columns keep their rows.
    void swapCells(int rowA, int rowB, int col1, int col2);

    int currentRowNumber() const;     // 0 when there is no current row
    int currentColumnNumber() const;  // -1 when there is no current cell
    void setCurrentCellAt(int row, int col);
    void clearCurrentCell();
    // Typing finds a row by the current cell's column; with no cell current a typed key chooses
    // no row, for it may be a figure meant for a cell.
    void keyboardSearch(const QString& search) override;

    void setColumnWidthPx(int col, int width);  // 0 hides the column; never below figureWidthPx
    int columnWidthPx(int col) const;           // 0 for a hidden column
    void setRowHeightPx(int row, int height);   // a data row's height; it goes with the row
    // The least width that shows every figure of the column's data rows uncut; 0 when it has none.
    int figureWidthPx(int col) const { return col >= 0 && col < figureWidths_.size() ? figureWidths_[col] : 0; }

    // Rectangles of cells in grid numbering (row 0 = titles); cells outside the grid are ignored.
    void setAlignmentRect(int row1, int col1, int row2, int col2, Qt::Alignment alignment);
    // Colours data rows only: the title row keeps its own, also when the rectangle's rows
    // run from 1 to rows() - 1 of a grid that has no data row.
    void setTextColorRect(int row1, int col1, int row2, int col2, const QColor& color);  // invalid: the default
    // The alignment of every data cell of the column, rows filled later included, where
    // the cell has none of its own: the cheap way to align a long list.
    void setColumnAlignment(int col, Qt::Alignment alignment);
    Qt::Alignment cellAlignment(int row, int col) const;  // empty: the grid's default
    QColor cellTextColor(int row, int col) const;         // invalid: the grid's default
    // Backgrounds and fonts of data cells; an invalid colour or no font restores the grid's own.
    // Like every look of a cell they go with its row.
    void setBackgroundRect(int row1, int col1, int row2, int col2, const QColor& color);
    void setFontRect(int row1, int col1, int row2, int col2, const std::optional<QFont>& font);
    QColor cellBackground(int row, int col) const;
    std::optional<QFont> cellFont(int row, int col) const;

    // Merges the cells of rows row1..row2 and columns col1..col2 into one that shows the text of
    // the first: a merge it overlaps goes. Merges go with the first of their rows that goes, so
    // cutting the grid back (setRows) or refilling it (fillRows) clears those of the old rows.
    void mergeCells(int row1, int col1, int row2, int col2);
    QRect mergedCells(int row, int col) const;  // the merge holding the cell; null when none
    // Shows the first n - 1 data rows as more title rows (n >= 1): they stay data rows for
    // everything else (cell, rows, merges), and a merge may join them with the column titles.
    void setTitleRows(int n);
    int titleRows() const { return titleRows_; }

    // Numbers kept beside the texts that show them (model role Qt::UserRole), so that totals,
    // prints and workbooks take the figure itself, never the display text read back. Setting
    // a cell's text (or the user typing into it) drops its number.
    void setCellNumber(int row, int col, double value);  // ignored outside the data rows
    std::optional<double> cellNumber(int row, int col) const;
    // values[i] becomes the number of data row i + 1 in the column; rows beyond the list keep theirs.
    void setColumnNumbers(int col, const QList<double>& values);
    // The numbers of the column's data rows, in order; 0 for a cell without one.
    QList<double> columnNumbers(int col) const;
    // Gives the cell the user last typed into the text, and number, it held before: a figure
    // refused as typed gives way to the one it replaced. False, changing nothing, where the
    // user's last typing went into another cell, or the cell or the rows changed since.
    bool restoreTypedCell(int row, int col);

    // Tick boxes: setting the state gives the cell a box; a cell without one is not ticked.
    void setCellTicked(int row, int col, bool ticked);
    bool isCellTicked(int row, int col) const;

    // What the user may do to the column's data cells beyond reading them: tick their boxes
    // with a click, or type into them once editCell opens one.
    void setColumnTickable(int col, bool tickable);
    void setColumnEditable(int col, bool editable);
    void editCell(int row, int col);
    // Lets F2 or a typed character open the current cell where its column is editable, the
    // character going into it. Off by default: then only editCell opens a cell.
    void setKeysOpenCells(bool on);
    // Ends typing into an open cell, as leaving it would, and has it judged: the text goes into
    // the cell and cellEdited is raised before this returns, as it is for an edit ended a moment
    // ago whose judgement is still to come. False where the handler refused the text, so that
    // what asked (a button, the window's close) stops; true where nothing was typed or it stands.
    bool endEdit();
    // For a cellEdited handler that refuses the text, once it has said why: whatever ended the edit
    // (a click, a button, the window's close) does nothing else, a cell opened meanwhile closes
    // unread, and the focus comes back to the cell, current again, for the figure to be typed again.
    void refuseEdit(int row, int col);

signals:
    void currentCellMoved(int row, int col);
    void cellDoubleClickedAt(int row, int col);
    // A double click on the grid that hits no data cell: the column titles (not a border
    // between two, which fits the column to its texts) or the space beside and below the rows.
    void doubleClickedOffCells();
    // The user has dragged (or double-clicked) a column border; program changes never raise it.
    void columnWidthsChangedByUser();
    // The user ended typing into a cell; the cell holds the typed text and its editor has closed.
    void cellEdited(int row, int col);
    // Enter ended typing into the cell, and the text stands: the window moves on as Enter does.
    void enterEndedEdit(int row, int col);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    using QTableView::edit;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;

protected slots:
    void commitData(QWidget* editor) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    bool insideGrid(int row, int col) const { return row >= 0 && row < rows() && col >= 0 && col < cols(); }
    bool insideDataRows(int row, int col) const { return row >= 1 && insideGrid(row, col); }
    template <typename Fn>
    void forRect(int row1, int col1, int row2, int col2, int role, Fn fn);
    void setColumnFlag(int col, Qt::ItemFlag flag, bool on);
    // Raises figureWidths_ for the figures of data rows row1..row2 in columns col1..col2 and
    // widens the shown columns that are narrower.
    void fitFigures(int row1, int row2, int col1, int col2);
    void refitAllFigures();
    // Gives the view the merges of the data rows below the titles and hides the data rows shown as titles.
    void showMerges();
    bool textCut(const QModelIndex& index) const;
    bool showsFocusFrame() const { return hasFocus() && !currentIndex().isValid(); }

    // The editor of the cell open for typing; none when no cell is open.
    QWidget* openEditor() const;
    // Raises cellEdited for the edit that ended and is not judged yet; false where it was refused.
    bool judgeEdit();
    // Clicks are looked at first while a cell is open or its edit is not judged yet.
    void watchClicks();
    // A click on `w` while the watch runs: true where it leaves an edit refused and does nothing else.
    bool takesClick(QWidget& w);

    // An edit that ended, to be judged.
    struct EndedEdit {
        QPersistentModelIndex cell;  // invalid once its row has gone: nothing is left to judge
        bool byEnter = false;
    };

    GridModel* model_;
    QPersistentModelIndex openCell_;
    std::optional<EndedEdit> unjudged_;
    bool committing_ = false;  // the text of an editor is going into its cell
    bool ending_ = false;      // endEdit judges what it ends itself
    bool refused_ = false;     // the handler of the edit being judged refused it
    ClickWatch* clickWatch_;
    bool headerPressed_ = false;
    bool resizedWhilePressed_ = false;
    QList<int> figureWidths_;  // per column, see figureWidthPx
    int titleRows_ = 1;
    TextAdvances advances_;
};
