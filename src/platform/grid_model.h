#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QFont>
#include <QList>
#include <QRect>
#include <QStringList>

#include <optional>

// The rows of a DataGrid as they were fetched: one list of texts per row, shared with the
// caller's list rather than copied cell by cell, so that a long list costs little more than
// its texts. The few cells that carry more than text (alignment, colours, a font, a tick box)
// keep it beside their row, and column-wide settings live once per column. Merged cells are
// kept as rectangles; a merge goes with the first of its rows that goes.
//
// The public methods count rows as the grid does: row 0 holds the column titles (the
// model's header), data rows run from 1; the model's own indexes start at the first data row.
// Callers keep to the grid: every row and column they pass lies inside it.
class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit GridModel(QObject* parent = nullptr);

    // A cell's index carries a scrambled number of its own, so that the cells lie apart in Qt's
    // table of the model's persistent indexes, of which a screen reader holds one per cell read.
    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    int gridRows() const { return static_cast<int>(rows_.size()); }
    int gridCols() const { return static_cast<int>(columns_.size()); }
    void setGridRows(int n);  // at least the title row stays; emptying to it is one model reset
    void setGridCols(int n);
    void replaceDataRows(const QList<QStringList>& rows);
    void removeGridRow(int row);
    void swapCells(int rowA, int rowB, int col1, int col2);

    QString text(int row, int col) const;
    // The row's texts as kept, without a copy; shorter than the grid where its last cells are empty.
    const QStringList& rowTexts(int row) const { return rows_[row].texts; }
    void setText(int row, int col, const QString& text);

    // A cell's own alignment, else its column's (data rows only); empty when neither is set.
    Qt::Alignment alignment(int row, int col) const;
    void setColumnAlignment(int col, Qt::Alignment alignment);
    QColor textColor(int row, int col) const;   // invalid: the grid's own text colour
    QColor background(int row, int col) const;  // invalid: the grid's own background
    std::optional<QFont> font(int row, int col) const;
    // These leave telling the views to looksChanged, once for a whole rectangle.
    void setAlignment(int row, int col, Qt::Alignment alignment);
    void setTextColor(int row, int col, const QColor& color);
    void setBackground(int row, int col, const QColor& color);
    void setFont(int row, int col, const std::optional<QFont>& font);
    void looksChanged(int row1, int col1, int row2, int col2, int role);
    bool isTicked(int row, int col) const;
    void setTicked(int row, int col, bool ticked);
    // The number a cell's text shows, kept so that sums and exports never read display text.
    // A new text (typed or set) lets it go.
    std::optional<double> number(int row, int col) const;
    void setNumber(int row, int col, double value);
    // Gives the cell the user last typed into back the text and number it held before, for a
    // figure refused as typed. False, changing nothing, where that was another cell, or where
    // the cell or the rows changed since.
    bool restoreBeforeTyping(int row, int col);
    // Extra abilities of the column's data cells (editable, user-checkable).
    Qt::ItemFlags columnFlags(int col) const { return columns_[col].flags; }
    void setColumnFlags(int col, Qt::ItemFlags flags);

    // Merged cells in grid numbering: x the first column, y the first row. A new merge replaces
    // those it overlaps; a single cell is no merge.
    const QList<QRect>& merges() const { return merges_; }
    QRect mergeAt(int row, int col) const;  // the merge holding the cell; null when none
    void merge(const QRect& cells);

signals:
    // The merges changed other than by rows or columns going (those the views follow themselves).
    void mergesChanged();
    // A view stored a text the user typed (grid numbering); the program's own setText never raises it.
    void textEdited(int row, int col);

private:
    // What a cell carries beyond its text; a cleared field means "as the grid's default".
    struct CellLook {
        int col = 0;
        Qt::Alignment alignment;
        QColor textColor;
        QColor background;
        std::optional<QFont> font;
        signed char tick = -1;  // -1: no tick box, else a Qt::CheckState
        bool hasNumber = false;
        double number = 0;
    };
    struct Row {
        QStringList texts;  // may be shorter than the grid: missing cells are empty
        QList<CellLook> looks;
    };
    struct Column {
        Qt::Alignment alignment;
        Qt::ItemFlags flags;
    };

    const CellLook* lookAt(int row, int col) const;
    CellLook& makeLook(int row, int col);
    void cellChanged(int row, int col, int role);
    QVariant roleData(int row, int col, int role) const;

    // The cell the user last typed into, as it stood before.
    struct Typed {
        int row = 0;
        int col = 0;
        QString text;
        std::optional<double> number;
    };

    QList<Row> rows_;  // rows_[0]: the titles
    std::optional<Typed> typed_;
    QList<Column> columns_;
    QList<QRect> merges_;
};
