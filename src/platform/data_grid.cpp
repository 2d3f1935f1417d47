#include "platform/data_grid.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QStyledItemDelegate>
#include <QScopedValueRollback>
#include <QToolTip>
#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

#include "data/figure_text.h"
#include "platform/click_watch.h"
#include "platform/grid_model.h"

namespace {

// The column titles of a DataGrid, with the grid's title rows below them and merged titles
// drawn as one: each section draws every merge it is part of whole, so whichever section
// paints last leaves the same picture.
class TitleHeader : public QHeaderView {
public:
    explicit TitleHeader(DataGrid* grid) : QHeaderView(Qt::Horizontal, grid), grid_(grid) {
        // As the table view's own header.
        setSectionsClickable(true);
        setHighlightSections(true);
    }

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logical) const override {
        const int bands = grid_->titleRows();
        if (bands == 1 && grid_->mergedCells(0, logical).isNull()) {
            QHeaderView::paintSection(painter, rect, logical);
            return;
        }
        const int band = rect.height() / bands;
        for (int row = 0; row < bands; ++row) {
            QRect cells = grid_->mergedCells(row, logical);
            if (cells.isNull()) cells = QRect(logical, row, 1, 1);
            if (cells.top() != row) continue;  // drawn with its first row
            int left = INT_MAX, right = INT_MIN;
            for (int col = cells.left(); col <= cells.right(); ++col) {
                if (isSectionHidden(col)) continue;
                left = std::min(left, sectionViewportPosition(col));
                right = std::max(right, sectionViewportPosition(col) + sectionSize(col));
            }
            if (left >= right) continue;
            const int bottom = std::min(cells.bottom(), bands - 1);
            const int top = rect.top() + row * band;
            QStyleOptionHeader option;
            initStyleOption(&option);
            option.rect = QRect(left, top, right - left,
                                (bottom == bands - 1 ? rect.bottom() + 1 : top + (bottom - row + 1) * band) - top);
            option.section = cells.left();
            option.text = grid_->cell(row, cells.left());
            option.textAlignment = Qt::AlignCenter;
            option.position = QStyleOptionHeader::Middle;
            style()->drawControl(QStyle::CE_Header, &option, painter, this);
        }
    }

    QSize sectionSizeFromContents(int logical) const override {
        QSize size = QHeaderView::sectionSizeFromContents(logical);
        size.setHeight(size.height() * grid_->titleRows());
        return size;
    }

private:
    DataGrid* grid_;
};

// A cell's own background stays in sight when its row is selected (the audit's fault lies on
// the current row), the rest of the row showing the selection.
class CellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        if (!(option->state & QStyle::State_Selected)) return;
        const QVariant background = index.data(Qt::BackgroundRole);
        if (!background.isValid()) return;
        option->palette.setBrush(QPalette::Highlight, background.value<QBrush>());
        option->palette.setBrush(QPalette::HighlightedText, option->palette.text());
    }
};

}  // namespace

DataGrid::DataGrid(QWidget* parent)
    : QTableView(parent),
      model_(new GridModel(this)),
      clickWatch_(new ClickWatch(this, [this](QWidget& w) { return takesClick(w); })),
      advances_(font()) {
    setHorizontalHeader(new TitleHeader(this));
    setItemDelegate(new CellDelegate(this));
    setModel(model_);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);
    // A cell is one line: a cut text ends in its ellipsis, never wraps below where the row cuts it.
    setWordWrap(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalHeader()->hide();
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);

    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current, const QModelIndex& previous) {
                if (current.isValid()) emit currentCellMoved(current.row() + 1, current.column());
                // The view repaints only the cells involved; the focus frame runs along the edge.
                if (current.isValid() != previous.isValid() && hasFocus()) viewport()->update();
            });
    // Typed text goes into its cell while the editor closes; it is judged once the editor has gone.
    connect(model_, &GridModel::textEdited, this, [this](int row, int col) {
        if (committing_)
            unjudged_ = EndedEdit{QPersistentModelIndex(model_->index(row - 1, col)), false};
        else
            emit cellEdited(row, col);
    });
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid()) emit cellDoubleClickedAt(index.row() + 1, index.column());
    });
    // The header tells a double click on a border apart: that one only fits the column.
    connect(horizontalHeader(), &QHeaderView::sectionDoubleClicked, this, &DataGrid::doubleClickedOffCells);

    // A width change counts as the user's when it happens between a press and a release
    // of the mouse on the header; the signal follows the release, once per drag.
    horizontalHeader()->viewport()->installEventFilter(this);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int col, int, int width) {
        if (headerPressed_) resizedWhilePressed_ = true;
        // Whoever narrows a column, the program, the settings file or a drag, stops at its widest figure.
        if (width > 0 && width < figureWidthPx(col)) horizontalHeader()->resizeSection(col, figureWidthPx(col));
    });

    connect(model_, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first, int last) {
        fitFigures(first + 1, last + 1, 0, cols() - 1);
        if (first + 1 < titleRows_) showMerges();
    });
    connect(model_, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& from, const QModelIndex& to, const QList<int>& roles) {
                if (roles.isEmpty() || roles.contains(Qt::DisplayRole) || roles.contains(Qt::FontRole))
                    fitFigures(from.row() + 1, to.row() + 1, from.column(), to.column());
                if (from.row() + 1 < titleRows_) horizontalHeader()->viewport()->update();
            });
    // A grid cut back to its title row (a reset) forgets its figures; the widths they gave stay.
    const auto rowsGone = [this] {
        if (rows() <= 1) figureWidths_.fill(0);
        showMerges();
    };
    connect(model_, &QAbstractItemModel::rowsRemoved, this, rowsGone);
    connect(model_, &QAbstractItemModel::modelReset, this, rowsGone);
    // An emptied grid's next list opens at its first line and column: the view keeps its scroll
    // offsets through a reset, and the new rows come before it lays itself out again.
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        verticalScrollBar()->setValue(0);
        horizontalScrollBar()->setValue(0);
    });
    connect(model_, &GridModel::mergesChanged, this, &DataGrid::showMerges);
    connect(model_, &QAbstractItemModel::columnsRemoved, this, &DataGrid::showMerges);
    // A merged title spans several sections: all of it moves when one of them is resized.
    connect(horizontalHeader(), &QHeaderView::sectionResized, horizontalHeader()->viewport(),
            qOverload<>(&QWidget::update));
    connect(model_, &QAbstractItemModel::columnsInserted, this, [this] { figureWidths_.resize(cols()); });
    connect(model_, &QAbstractItemModel::columnsRemoved, this, [this] { figureWidths_.resize(cols()); });
}

// The rows go in one step before the grid does, so that the persistent indexes of a screen
// reader's cells go at once rather than one by one as the reader's view of the grid is destroyed.
DataGrid::~DataGrid() { model_->setGridRows(1); }

void DataGrid::fitFigures(int row1, int row2, int col1, int col2) {
    col1 = std::max(0, col1);
    col2 = std::min(cols() - 1, col2);
    row1 = std::max(1, row1);
    row2 = std::min(rows() - 1, row2);
    if (row1 > row2 || col1 > col2) return;
    // The widest figure of each column by its characters' advances; it alone is laid out.
    const int span = col2 - col1 + 1;
    QList<qreal> widest(span, 0);
    QList<int> widestRow(span, 0);
    // A text the row above shares (one document's lines, one reagent's name) was weighed there.
    QList<QStringView> above(span);
    for (int row = row1; row <= row2; ++row) {
        const QStringList& texts = model_->rowTexts(row);
        const int last = std::min<int>(col2, int(texts.size()) - 1);
        for (int col = col1; col <= last; ++col) {
            const QString& text = texts[col];
            QStringView& weighed = above[col - col1];
            if (text.isEmpty() || (weighed.data() == text.constData() && weighed.size() == text.size())) continue;
            weighed = text;
            if (!IsFigureText(text)) continue;
            const qreal width = advances_.width(text);
            if (width > widest[col - col1]) {
                widest[col - col1] = width;
                widestRow[col - col1] = row;
            }
        }
    }
    // What the cell's painting takes beyond its text: a margin either side and the grid line.
    const int margins = ItemTextMargins(this);
    const int line = showGrid() ? 1 : 0;
    for (int col = col1; col <= col2; ++col) {
        const int row = widestRow[col - col1];
        const int estimated = int(std::ceil(widest[col - col1])) + margins + line;
        if (row == 0 || estimated <= figureWidths_[col]) continue;
        const int needed = std::max(estimated, sizeHintForIndex(model_->index(row - 1, col)).width() + line);
        figureWidths_[col] = needed;
        if (!isColumnHidden(col) && columnWidth(col) < needed) setColumnWidth(col, needed);
    }
}

void DataGrid::showMerges() {
    clearSpans();
    for (const QRect& cells : model_->merges()) {
        const int top = std::max(cells.top(), titleRows_);  // the rows above are drawn by the header
        if (top > cells.bottom() || (top == cells.bottom() && cells.width() == 1)) continue;
        setSpan(top - 1, cells.left(), cells.bottom() - top + 1, cells.width());
    }
    for (int row = 1; row < std::min(rows(), titleRows_); ++row) setRowHidden(row - 1, true);
    horizontalHeader()->viewport()->update();
}

void DataGrid::setTitleRows(int n) {
    n = std::max(1, n);
    if (n == titleRows_) return;
    for (int row = 1; row < std::min(rows(), titleRows_); ++row) setRowHidden(row - 1, false);
    titleRows_ = n;
    showMerges();
    // The header's height follows its rows: a changed title asks it again.
    if (cols() > 0) model_->looksChanged(0, 0, 0, cols() - 1, Qt::DisplayRole);
    updateGeometries();
}

void DataGrid::mergeCells(int row1, int col1, int row2, int col2) {
    const int r1 = std::max(0, std::min(row1, row2)), r2 = std::min(rows() - 1, std::max(row1, row2));
    const int c1 = std::max(0, std::min(col1, col2)), c2 = std::min(cols() - 1, std::max(col1, col2));
    if (r1 > r2 || c1 > c2) return;
    model_->merge(QRect(QPoint(c1, r1), QPoint(c2, r2)));
}

QRect DataGrid::mergedCells(int row, int col) const {
    return insideGrid(row, col) ? model_->mergeAt(row, col) : QRect();
}

bool DataGrid::textCut(const QModelIndex& index) const {
    const QString text = index.data(Qt::DisplayRole).toString();
    if (text.isEmpty()) return false;
    const QVariant cellFont = index.data(Qt::FontRole);
    const QFontMetrics metrics(cellFont.isValid() ? cellFont.value<QFont>() : font());
    const int margins = ItemTextMargins(this);
    return metrics.horizontalAdvance(text) + margins > visualRect(index).width();
}

bool DataGrid::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = indexAt(help->pos());
        if (index.isValid() && textCut(index))
            QToolTip::showText(help->globalPos(), index.data(Qt::DisplayRole).toString(), viewport(),
                               visualRect(index));
        else
            QToolTip::hideText();
        return true;
    }
    return QTableView::viewportEvent(event);
}

void DataGrid::refitAllFigures() {
    advances_.setFont(font());
    figureWidths_.fill(0);
    fitFigures(1, rows() - 1, 0, cols() - 1);
}

void DataGrid::changeEvent(QEvent* event) {
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) refitAllFigures();
}

void DataGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    const bool offCells = !indexAt(event->position().toPoint()).isValid();
    QTableView::mouseDoubleClickEvent(event);
    if (offCells) emit doubleClickedOffCells();
}

void DataGrid::focusInEvent(QFocusEvent* event) {
    // The view makes the first cell current when the focus comes other than by a click and no
    // cell is current; a click chooses its own cell. Handed on as a click's focus, the arrival
    // chooses nothing, and the view does the rest of its work as usual.
    if (event->reason() == Qt::MouseFocusReason || currentIndex().isValid()) {
        QTableView::focusInEvent(event);
        return;
    }
    QFocusEvent asByClick(event->type(), Qt::MouseFocusReason);
    QTableView::focusInEvent(&asByClick);
}

void DataGrid::paintEvent(QPaintEvent* event) {
    QTableView::paintEvent(event);
    if (!showsFocusFrame()) return;
    constexpr int kWidth = 2;
    const QRect area = viewport()->rect();
    const QColor colour = palette().color(QPalette::Active, QPalette::Highlight);
    QPainter painter(viewport());
    painter.fillRect(QRect(area.left(), area.top(), area.width(), kWidth), colour);
    painter.fillRect(QRect(area.left(), area.bottom() - kWidth + 1, area.width(), kWidth), colour);
    painter.fillRect(QRect(area.left(), area.top(), kWidth, area.height()), colour);
    painter.fillRect(QRect(area.right() - kWidth + 1, area.top(), kWidth, area.height()), colour);
}

void DataGrid::scrollContentsBy(int dx, int dy) {
    QTableView::scrollContentsBy(dx, dy);
    // Scrolling moves the painted pixels, the frame's with them: it is painted afresh in place.
    if (showsFocusFrame()) viewport()->update();
}

bool DataGrid::eventFilter(QObject* watched, QEvent* event) {
    if (watched == horizontalHeader()->viewport()) {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
                headerPressed_ = true;
                break;
            case QEvent::MouseButtonRelease:
                if (static_cast<QMouseEvent*>(event)->buttons() == Qt::NoButton && headerPressed_) {
                    // Let the header finish its own release handling first.
                    const bool resized = resizedWhilePressed_;
                    headerPressed_ = false;
                    resizedWhilePressed_ = false;
                    if (resized) emit columnWidthsChangedByUser();
                }
                break;
            default:
                break;
        }
    }
    return QTableView::eventFilter(watched, event);
}

int DataGrid::rows() const { return model_->gridRows(); }

void DataGrid::setRows(int n) { model_->setGridRows(n); }

int DataGrid::cols() const { return model_->gridCols(); }

void DataGrid::setCols(int n) { model_->setGridCols(n); }

QString DataGrid::cell(int row, int col) const { return insideGrid(row, col) ? model_->text(row, col) : QString(); }

QStringList DataGrid::rowCells(int row) const {
    if (row < 0 || row >= rows()) return {};
    QStringList cells = model_->rowTexts(row);
    if (cells.size() != cols()) cells.resize(cols());
    return cells;
}

void DataGrid::setCell(int row, int col, const QString& text) {
    if (insideGrid(row, col)) model_->setText(row, col, text);
}

void DataGrid::fillRows(const QList<QStringList>& rows) { model_->replaceDataRows(rows); }

int DataGrid::appendRow() {
    model_->setGridRows(rows() + 1);
    return rows() - 1;
}

void DataGrid::removeDataRow(int row) {
    if (row < 1 || row >= rows()) return;
    // The view would hand the current cell on to a neighbouring row, where the next key typed
    // would change that line unasked: the removed row's current cell goes with it.
    if (currentRowNumber() == row) clearCurrentCell();
    model_->removeGridRow(row);
}

void DataGrid::swapCells(int rowA, int rowB, int col1, int col2) {
    col1 = std::max(0, col1);
    col2 = std::min(cols() - 1, col2);
    if (rowA == rowB || !insideDataRows(rowA, col1) || !insideDataRows(rowB, col1) || col1 > col2) return;
    model_->swapCells(rowA, rowB, col1, col2);
}

int DataGrid::currentRowNumber() const {
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() + 1 : 0;
}

int DataGrid::currentColumnNumber() const {
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.column() : -1;
}

void DataGrid::setCurrentCellAt(int row, int col) {
    if (rows() < 2 || cols() < 1) return;
    row = std::clamp(row, 1, rows() - 1);
    col = std::clamp(col, 0, cols() - 1);
    setCurrentIndex(model_->index(row - 1, col));
}

void DataGrid::clearCurrentCell() { selectionModel()->clear(); }

void DataGrid::keyboardSearch(const QString& search) {
    if (currentIndex().isValid()) QTableView::keyboardSearch(search);
}

void DataGrid::setColumnWidthPx(int col, int width) {
    if (col < 0 || col >= cols()) return;
    if (width <= 0) {
        setColumnHidden(col, true);
        return;
    }
    setColumnHidden(col, false);
    setColumnWidth(col, width);
}

void DataGrid::setRowHeightPx(int row, int height) {
    if (row >= 1 && row < rows() && height > 0) setRowHeight(row - 1, height);
}

int DataGrid::columnWidthPx(int col) const {
    if (col < 0 || col >= cols() || isColumnHidden(col)) return 0;
    return columnWidth(col);
}

template <typename Fn>
void DataGrid::forRect(int row1, int col1, int row2, int col2, int role, Fn fn) {
    const int r1 = std::max(0, std::min(row1, row2)), r2 = std::min(rows() - 1, std::max(row1, row2));
    const int c1 = std::max(0, std::min(col1, col2)), c2 = std::min(cols() - 1, std::max(col1, col2));
    if (r1 > r2 || c1 > c2) return;
    for (int r = r1; r <= r2; ++r)
        for (int c = c1; c <= c2; ++c) fn(r, c);
    model_->looksChanged(r1, c1, r2, c2, role);
}

namespace {
// A horizontal alignment alone keeps the text centred vertically, as the cells' default does.
Qt::Alignment WithVerticalCentre(Qt::Alignment alignment) {
    return alignment & Qt::AlignVertical_Mask ? alignment : alignment | Qt::AlignVCenter;
}
}  // namespace

void DataGrid::setAlignmentRect(int row1, int col1, int row2, int col2, Qt::Alignment alignment) {
    alignment = WithVerticalCentre(alignment);
    forRect(row1, col1, row2, col2, Qt::TextAlignmentRole,
            [&](int r, int c) { model_->setAlignment(r, c, alignment); });
}

void DataGrid::setTextColorRect(int row1, int col1, int row2, int col2, const QColor& color) {
    forRect(std::max(1, row1), col1, std::max(1, row2), col2, Qt::ForegroundRole,
            [&](int r, int c) { model_->setTextColor(r, c, color); });
}

void DataGrid::setColumnAlignment(int col, Qt::Alignment alignment) {
    if (col >= 0 && col < cols()) model_->setColumnAlignment(col, WithVerticalCentre(alignment));
}

Qt::Alignment DataGrid::cellAlignment(int row, int col) const {
    return insideGrid(row, col) ? model_->alignment(row, col) : Qt::Alignment();
}

QColor DataGrid::cellTextColor(int row, int col) const {
    return insideGrid(row, col) ? model_->textColor(row, col) : QColor();
}

void DataGrid::setBackgroundRect(int row1, int col1, int row2, int col2, const QColor& color) {
    forRect(std::max(1, row1), col1, std::max(1, row2), col2, Qt::BackgroundRole,
            [&](int r, int c) { model_->setBackground(r, c, color); });
}

void DataGrid::setFontRect(int row1, int col1, int row2, int col2, const std::optional<QFont>& font) {
    forRect(std::max(1, row1), col1, std::max(1, row2), col2, Qt::FontRole,
            [&](int r, int c) { model_->setFont(r, c, font); });
}

QColor DataGrid::cellBackground(int row, int col) const {
    return insideDataRows(row, col) ? model_->background(row, col) : QColor();
}

std::optional<QFont> DataGrid::cellFont(int row, int col) const {
    return insideDataRows(row, col) ? model_->font(row, col) : std::nullopt;
}

void DataGrid::setCellTicked(int row, int col, bool ticked) {
    if (insideDataRows(row, col)) model_->setTicked(row, col, ticked);
}

bool DataGrid::isCellTicked(int row, int col) const { return insideDataRows(row, col) && model_->isTicked(row, col); }

void DataGrid::setCellNumber(int row, int col, double value) {
    if (insideDataRows(row, col)) model_->setNumber(row, col, value);
}

std::optional<double> DataGrid::cellNumber(int row, int col) const {
    return insideDataRows(row, col) ? model_->number(row, col) : std::nullopt;
}

void DataGrid::setColumnNumbers(int col, const QList<double>& values) {
    if (col < 0 || col >= cols()) return;
    const int last = std::min<int>(rows() - 1, values.size());
    for (int row = 1; row <= last; ++row) model_->setNumber(row, col, values[row - 1]);
}

QList<double> DataGrid::columnNumbers(int col) const {
    QList<double> values;
    values.reserve(std::max(0, rows() - 1));
    for (int row = 1; row < rows(); ++row) values.append(cellNumber(row, col).value_or(0));
    return values;
}

bool DataGrid::restoreTypedCell(int row, int col) {
    return insideDataRows(row, col) && model_->restoreBeforeTyping(row, col);
}

void DataGrid::setColumnFlag(int col, Qt::ItemFlag flag, bool on) {
    if (col >= 0 && col < cols()) model_->setColumnFlags(col, model_->columnFlags(col).setFlag(flag, on));
}

void DataGrid::setColumnTickable(int col, bool tickable) { setColumnFlag(col, Qt::ItemIsUserCheckable, tickable); }

void DataGrid::setColumnEditable(int col, bool editable) { setColumnFlag(col, Qt::ItemIsEditable, editable); }

void DataGrid::editCell(int row, int col) {
    if (insideDataRows(row, col) && model_->columnFlags(col).testFlag(Qt::ItemIsEditable)) {
        edit(model_->index(row - 1, col));
    }
}

void DataGrid::setKeysOpenCells(bool on) {
    setEditTriggers(on ? EditTriggers(EditKeyPressed | AnyKeyPressed) : EditTriggers(NoEditTriggers));
}

// --- Typing into cells

bool DataGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    if (!QTableView::edit(index, trigger, event)) return false;
    if (indexWidget(index)) {
        openCell_ = index;
        watchClicks();
    }
    return true;
}

QWidget* DataGrid::openEditor() const { return openCell_.isValid() ? indexWidget(openCell_) : nullptr; }

void DataGrid::commitData(QWidget* editor) {
    const QScopedValueRollback committing(committing_, true);
    QTableView::commitData(editor);
}

void DataGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    QTableView::closeEditor(editor, hint);
    if (!openEditor()) openCell_ = QPersistentModelIndex();
    if (!unjudged_ || ending_) {
        watchClicks();
        return;
    }
    unjudged_->byEnter = hint == QAbstractItemDelegate::SubmitModelCache;
    // Enter and Tab end the edit with a key of its own: it is judged now.
    if (hint != QAbstractItemDelegate::NoHint) {
        judgeEdit();
        return;
    }
    // The focus left the cell, and is on its way elsewhere: the edit is judged once it has
    // settled, or by the click that took it, before that click acts.
    QMetaObject::invokeMethod(this, [this] { judgeEdit(); }, Qt::QueuedConnection);
}

bool DataGrid::judgeEdit() {
    if (!unjudged_) return true;
    const EndedEdit ended = *std::exchange(unjudged_, std::nullopt);
    refused_ = false;
    if (ended.cell.isValid()) {
        const int row = ended.cell.row() + 1, col = ended.cell.column();
        emit cellEdited(row, col);
        if (!refused_ && ended.byEnter) emit enterEndedEdit(row, col);
    }
    watchClicks();
    return !std::exchange(refused_, false);
}

bool DataGrid::endEdit() {
    if (QWidget* editor = openEditor()) {
        const QScopedValueRollback ending(ending_, true);
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
    return judgeEdit();
}

void DataGrid::refuseEdit(int row, int col) {
    refused_ = true;
    // Tab opens the next cell before the edit it ended is judged.
    if (QWidget* editor = openEditor()) QTableView::closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
    openCell_ = QPersistentModelIndex();
    setFocus(Qt::OtherFocusReason);
    setCurrentCellAt(row, col);
}

void DataGrid::watchClicks() { clickWatch_->setWatching(openEditor() || unjudged_); }

bool DataGrid::takesClick(QWidget& w) {
    // Other windows (a message, a pop-up list) and the open cell's own editor are not the grid's to judge.
    if (w.window() != window()) return false;
    if (QWidget* editor = openEditor(); editor && (&w == editor || editor->isAncestorOf(&w))) return false;
    return !endEdit();
}
