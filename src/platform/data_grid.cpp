#include "platform/data_grid.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <algorithm>

DataGrid::DataGrid(QWidget* parent) : QTableWidget(parent) {
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalHeader()->hide();
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);

    connect(this, &QTableWidget::currentCellChanged, this, [this](int row, int col, int, int) {
        if (row >= 0 && col >= 0) emit currentCellMoved(row + 1, col);
    });
    connect(this, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int col) { emit cellDoubleClickedAt(row + 1, col); });

    // A width change counts as the user's when it happens between a press and a release
    // of the mouse on the header; the signal follows the release, once per drag.
    horizontalHeader()->viewport()->installEventFilter(this);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this] {
        if (headerPressed_) resizedWhilePressed_ = true;
    });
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
    return QTableWidget::eventFilter(watched, event);
}

void DataGrid::setRows(int n) { setRowCount(std::max(0, n - 1)); }

void DataGrid::fillRows(const QList<QStringList>& rows) {
    setUpdatesEnabled(false);
    setRowCount(0);
    setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const QStringList& texts = rows[r];
        const int n = std::min(static_cast<int>(texts.size()), columnCount());
        for (int c = 0; c < n; ++c) setItem(r, c, new QTableWidgetItem(texts[c]));
    }
    setUpdatesEnabled(true);
}

void DataGrid::setCols(int n) {
    setColumnCount(std::max(0, n));
    for (int c = 0; c < columnCount(); ++c)
        if (!horizontalHeaderItem(c)) setHorizontalHeaderItem(c, new QTableWidgetItem(QString()));
}

QString DataGrid::cell(int row, int col) const {
    if (!insideGrid(row, col)) return {};
    const QTableWidgetItem* it = row == 0 ? horizontalHeaderItem(col) : item(row - 1, col);
    return it ? it->text() : QString();
}

QTableWidgetItem* DataGrid::cellItem(int row, int col) {
    if (!insideGrid(row, col)) return nullptr;
    if (row == 0) {
        if (!horizontalHeaderItem(col)) setHorizontalHeaderItem(col, new QTableWidgetItem(QString()));
        return horizontalHeaderItem(col);
    }
    if (!item(row - 1, col)) setItem(row - 1, col, new QTableWidgetItem(QString()));
    return item(row - 1, col);
}

void DataGrid::setCell(int row, int col, const QString& text) {
    if (QTableWidgetItem* it = cellItem(row, col)) it->setText(text);
}

int DataGrid::appendRow() {
    insertRow(rowCount());
    return rows() - 1;
}

void DataGrid::removeDataRow(int row) {
    if (row >= 1 && row < rows()) removeRow(row - 1);
}

int DataGrid::currentRowNumber() const {
    const int row = currentRow();
    return row < 0 || row >= rowCount() ? 0 : row + 1;
}

void DataGrid::setCurrentCellAt(int row, int col) {
    if (rows() < 2 || cols() < 1) return;
    row = std::clamp(row, 1, rows() - 1);
    col = std::clamp(col, 0, cols() - 1);
    setCurrentCell(row - 1, col);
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

int DataGrid::columnWidthPx(int col) const {
    if (col < 0 || col >= cols() || isColumnHidden(col)) return 0;
    return columnWidth(col);
}

template <typename Fn>
void DataGrid::forRect(int row1, int col1, int row2, int col2, Fn fn) {
    const int r1 = std::max(0, std::min(row1, row2)), r2 = std::min(rows() - 1, std::max(row1, row2));
    const int c1 = std::max(0, std::min(col1, col2)), c2 = std::min(cols() - 1, std::max(col1, col2));
    for (int r = r1; r <= r2; ++r)
        for (int c = c1; c <= c2; ++c) fn(cellItem(r, c));
}

void DataGrid::setAlignmentRect(int row1, int col1, int row2, int col2, Qt::Alignment alignment) {
    // A horizontal alignment alone keeps the text centred vertically, as the cells' default does.
    if (!(alignment & Qt::AlignVertical_Mask)) alignment |= Qt::AlignVCenter;
    forRect(row1, col1, row2, col2, [&](QTableWidgetItem* it) { it->setTextAlignment(alignment); });
}

void DataGrid::setTextColorRect(int row1, int col1, int row2, int col2, const QColor& color) {
    forRect(row1, col1, row2, col2, [&](QTableWidgetItem* it) { it->setForeground(color); });
}
