/*
 * Serves a grid to Qt views by shifting rows: grid row r is model row r-1, and grid row 0 answers
 * headerData. Every role goes through roleData, which combines the cell's text, its CellLook
 * (found by a scan of its row's looks) and its column's settings. Structural changes wrap the
 * storage edits in Qt's begin/end calls and drop or keep the typed_ snapshot according to whether
 * its cell survives. Look setters emit nothing, so callers follow them with looksChanged. setData
 * records the typed cell's former state for restoreBeforeTyping.
 */
#include "platform/grid_model.h"

#include <QBrush>
#include <algorithm>

GridModel::GridModel(QObject* parent) : QAbstractTableModel(parent), rows_(1) {}

QModelIndex GridModel::index(int row, int column, const QModelIndex& parent) const {
    if (!hasIndex(row, column, parent)) return {};
    // Qt places a model index by row x 16 + column plus its number, which piles the cells of a
    // table of more than 16 columns onto each other: every persistent index is then found by a
    // walk through the pile, and taking away the first line of a 3,000-line list a reader had
    // read took twelve minutes.
    const int cell[] = {row, column};
    // The id depends only on row and column, so one cell always gets the same id. A hash clash
    // costs only spreading, as index equality also compares row and column.
    return createIndex(row, column, quintptr(qHashBits(cell, sizeof cell)));
}

// One row less than gridRows, as the title row is the header. The constructor and setGridRows keep
// at least that row.
int GridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : gridRows() - 1; }

int GridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : gridCols(); }

QVariant GridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    return roleData(index.row() + 1, index.column(), role);
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Vertical sections count from 1, so model row 0 shows 1, matching grid numbering.
    if (orientation == Qt::Vertical) return role == Qt::DisplayRole ? QVariant(section + 1) : QVariant();
    if (section < 0 || section >= gridCols()) return {};
    return roleData(0, section, role);
}

QVariant GridModel::roleData(int row, int col, int role) const {
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return text(row, col);
        case Qt::TextAlignmentRole: {
            const Qt::Alignment a = alignment(row, col);
            // No alignment gives an empty value, leaving the view its default instead of a zero
            // alignment.
            return a ? QVariant(int(a)) : QVariant();
        }
        case Qt::ForegroundRole: {
            const QColor color = textColor(row, col);
            return color.isValid() ? QVariant(QBrush(color)) : QVariant();
        }
        case Qt::BackgroundRole: {
            const QColor color = background(row, col);
            return color.isValid() ? QVariant(QBrush(color)) : QVariant();
        }
        case Qt::FontRole: {
            const std::optional<QFont> cellFont = font(row, col);
            return cellFont ? QVariant(*cellFont) : QVariant();
        }
        case Qt::CheckStateRole: {
            const CellLook* look = lookAt(row, col);
            // A tick of -1 yields no check state, so the view draws no check box.
            return look && look->tick >= 0 ? QVariant(int(look->tick)) : QVariant();
        }
        case Qt::UserRole: {
            const std::optional<double> value = number(row, col);
            return value ? QVariant(*value) : QVariant();
        }
        default:
            return {};
    }
}

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid()) return false;
    const int row = index.row() + 1;
    if (role == Qt::EditRole || role == Qt::DisplayRole) {
        const int col = index.column();
        // The snapshot is taken before setText and stored after it. setText clears typed_ for this
        // very cell and drops its number, so the other order would lose both.
        Typed before{row, col, text(row, col), number(row, col)};
        setText(row, col, value.toString());
        typed_ = std::move(before);
        // Only user edits through the model raise this; setText alone does not.
        emit textEdited(row, col);
        return true;
    }
    if (role == Qt::CheckStateRole) {
        // Any state other than Qt::Checked, partly checked included, unticks.
        setTicked(row, index.column(), value.toInt() == Qt::Checked);
        return true;
    }
    return false;
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    // Column flags add editability or checkability to every data cell of that column.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren | columns_[index.column()].flags;
}

void GridModel::setGridRows(int n) {
    // Clamped so the title row stays; setGridRows(0) yields 1.
    n = std::max(1, n);
    if (n != gridRows()) typed_.reset();
    if (n > gridRows()) {
        // Example: gridRows 3 (model rows 0–1) growing to 5 inserts model rows 2..3.
        beginInsertRows({}, gridRows() - 1, n - 2);
        rows_.resize(n);
        endInsertRows();
    } else if (n < gridRows()) {
        // Emptying is one reset, however long the list: Qt then lets all the model's persistent
        // indexes go at once (a screen reader holds one per cell it has read), where taking the
        // rows away lets each go by itself.
        const bool emptied = n == 1;
        if (emptied)
            beginResetModel();
        else
            beginRemoveRows({}, n - 1, gridRows() - 2);
        rows_.resize(n);
        // A merge reaching any removed row is dropped whole, not clipped.
        merges_.removeIf([n](const QRect& m) { return m.bottom() >= n; });
        if (emptied)
            endResetModel();
        else
            endRemoveRows();
    }
}

void GridModel::setGridCols(int n) {
    // Unlike rows, zero columns is allowed.
    n = std::max(0, n);
    // The row count is unchanged, so typed_ only goes when its column does.
    if (typed_ && typed_->col >= n) typed_.reset();
    if (n > gridCols()) {
        beginInsertColumns({}, gridCols(), n - 1);
        columns_.resize(n);
        endInsertColumns();
    } else if (n < gridCols()) {
        // Cells of removed columns go with them: a column added later starts empty.
        beginRemoveColumns({}, n, gridCols() - 1);
        columns_.resize(n);
        for (Row& row : rows_) {
            if (row.texts.size() > n) row.texts.resize(n);
            row.looks.removeIf([n](const CellLook& look) { return look.col >= n; });
        }
        merges_.removeIf([n](const QRect& m) { return m.right() >= n; });
        endRemoveColumns();
    }
}

void GridModel::replaceDataRows(const QList<QStringList>& rows) {
    setGridRows(1);
    typed_.reset();
    if (rows.isEmpty()) return;
    // Model rows 0..size-1 are new, as only the title row remains.
    beginInsertRows({}, 0, static_cast<int>(rows.size()) - 1);
    rows_.reserve(rows.size() + 1);
    const qsizetype cols = gridCols();
    // Each row's list is shared with the caller's, not copied text by text.
    for (const QStringList& texts : rows) rows_.append(Row{texts.size() > cols ? texts.first(cols) : texts, {}});
    endInsertRows();
}

void GridModel::removeGridRow(int row) {
    typed_.reset();
    // The row is a data row (1 or more); its model row is one less.
    beginRemoveRows({}, row - 1, row - 1);
    rows_.removeAt(row);
    // A merge goes with any of its rows; those below move up with their rows.
    merges_.removeIf([row](const QRect& m) { return m.top() <= row && m.bottom() >= row; });
    for (QRect& m : merges_)
        if (m.top() > row) m.translate(0, -1);
    endRemoveRows();
}

void GridModel::swapCells(int rowA, int rowB, int col1, int col2) {
    typed_.reset();
    Row& a = rows_[rowA];
    Row& b = rows_[rowB];
    for (Row* r : {&a, &b})
        if (r->texts.size() <= col2) r->texts.resize(col2 + 1);
    for (int c = col1; c <= col2; ++c) std::swap(a.texts[c], b.texts[c]);

    // Looks inside col1..col2 change rows; a look that only one row had moves across and leaves
    // none behind.
    const auto inRange = [col1, col2](const CellLook& look) { return look.col >= col1 && look.col <= col2; };
    QList<CellLook> movingA, movingB;
    std::copy_if(a.looks.cbegin(), a.looks.cend(), std::back_inserter(movingA), inRange);
    std::copy_if(b.looks.cbegin(), b.looks.cend(), std::back_inserter(movingB), inRange);
    a.looks.removeIf(inRange);
    b.looks.removeIf(inRange);
    a.looks.append(movingB);
    b.looks.append(movingA);

    for (int row : {rowA, rowB}) emit dataChanged(index(row - 1, col1), index(row - 1, col2));
}

QString GridModel::text(int row, int col) const {
    const QStringList& texts = rows_[row].texts;
    // Cells past the kept list read as empty.
    return col < texts.size() ? texts[col] : QString();
}

void GridModel::setText(int row, int col, const QString& text) {
    QStringList& texts = rows_[row].texts;
    if (col >= texts.size()) texts.resize(col + 1);
    texts[col] = text;
    // A later set of the same cell ends the chance to restore its typed-over state.
    if (typed_ && typed_->row == row && typed_->col == col) typed_.reset();
    for (CellLook& look : rows_[row].looks)
        if (look.col == col) look.hasNumber = false;
    cellChanged(row, col, Qt::DisplayRole);
}

Qt::Alignment GridModel::alignment(int row, int col) const {
    const CellLook* look = lookAt(row, col);
    if (look && look->alignment) return look->alignment;
    // The title row never takes the column's alignment.
    return row > 0 ? columns_[col].alignment : Qt::Alignment();
}

void GridModel::setAlignment(int row, int col, Qt::Alignment alignment) { makeLook(row, col).alignment = alignment; }

void GridModel::setColumnAlignment(int col, Qt::Alignment alignment) {
    columns_[col].alignment = alignment;
    // Without data rows there is nothing to signal, and the last index would be -1.
    if (gridRows() > 1) emit dataChanged(index(0, col), index(gridRows() - 2, col), {Qt::TextAlignmentRole});
}

QColor GridModel::textColor(int row, int col) const {
    const CellLook* look = lookAt(row, col);
    return look ? look->textColor : QColor();
}

void GridModel::setTextColor(int row, int col, const QColor& color) { makeLook(row, col).textColor = color; }

QColor GridModel::background(int row, int col) const {
    const CellLook* look = lookAt(row, col);
    return look ? look->background : QColor();
}

void GridModel::setBackground(int row, int col, const QColor& color) { makeLook(row, col).background = color; }

std::optional<QFont> GridModel::font(int row, int col) const {
    const CellLook* look = lookAt(row, col);
    return look ? look->font : std::nullopt;
}

void GridModel::setFont(int row, int col, const std::optional<QFont>& font) { makeLook(row, col).font = font; }

QRect GridModel::mergeAt(int row, int col) const {
    for (const QRect& m : merges_)
        if (m.contains(col, row)) return m;
    return {};
}

void GridModel::merge(const QRect& cells) {
    // Merging a single cell removes what overlaps it and adds nothing, which undoes a merge.
    merges_.removeIf([&cells](const QRect& m) { return m.intersects(cells); });
    if (cells.width() > 1 || cells.height() > 1) merges_.append(cells);
    emit mergesChanged();
}

void GridModel::looksChanged(int row1, int col1, int row2, int col2, int role) {
    if (row1 == 0) emit headerDataChanged(Qt::Horizontal, col1, col2);
    // A range starting at the title row signals the header, and its data part starts at row 1.
    // Example: looksChanged(0, 0, 3, 2) signals header columns 0–2 and model rows 0..2.
    if (row2 >= 1) emit dataChanged(index(std::max(row1, 1) - 1, col1), index(row2 - 1, col2), {role});
}

bool GridModel::isTicked(int row, int col) const {
    const CellLook* look = lookAt(row, col);
    return look && look->tick == Qt::Checked;
}

void GridModel::setTicked(int row, int col, bool ticked) {
    makeLook(row, col).tick = static_cast<signed char>(ticked ? Qt::Checked : Qt::Unchecked);
    cellChanged(row, col, Qt::CheckStateRole);
}

std::optional<double> GridModel::number(int row, int col) const {
    const CellLook* look = lookAt(row, col);
    if (look && look->hasNumber) return look->number;
    return std::nullopt;
}

void GridModel::setNumber(int row, int col, double value) {
    CellLook& look = makeLook(row, col);
    look.hasNumber = true;
    look.number = value;
}

bool GridModel::restoreBeforeTyping(int row, int col) {
    if (!typed_ || typed_->row != row || typed_->col != col) return false;
    // Copied first: setText resets typed_, which would destroy what a reference points to.
    const Typed before = *typed_;
    setText(row, col, before.text);
    // setText cleared the number, so it is set again after the text.
    if (before.number) setNumber(row, col, *before.number);
    return true;
}

void GridModel::setColumnFlags(int col, Qt::ItemFlags flags) { columns_[col].flags = flags; }

const GridModel::CellLook* GridModel::lookAt(int row, int col) const {
    // A linear scan; a row carries looks only for cells set beyond their text.
    for (const CellLook& look : rows_[row].looks)
        if (look.col == col) return &look;
    return nullptr;
}

GridModel::CellLook& GridModel::makeLook(int row, int col) {
    QList<CellLook>& looks = rows_[row].looks;
    for (CellLook& look : looks)
        if (look.col == col) return look;
    // A new look starts with every field at the grid's default and no tick box.
    looks.append(CellLook{col, {}, {}, {}, {}, -1, false, 0});
    return looks.last();
}

void GridModel::cellChanged(int row, int col, int role) {
    // The title row lives in the header, so its change is a header signal.
    if (row == 0)
        emit headerDataChanged(Qt::Horizontal, col, col);
    else
        emit dataChanged(index(row - 1, col), index(row - 1, col), {role});
}
