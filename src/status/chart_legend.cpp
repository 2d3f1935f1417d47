/*
 * Shows a chart's series as a sortable three-column list of name, figure and share, and reports
 * the chosen row as its position in the entries last shown. showEntries rebuilds every row and
 * then reapplies whatever sort the header holds. Each row keeps its entry position and its raw
 * value as item data, and LegendItem sorts on the raw value.
 */
#include "status/chart_legend.h"

#include <QHeaderView>
#include <QPixmap>
#include <QScrollBar>

#include "data/number_text.h"

namespace {

enum Column { NameColumn = 0, FigureColumn, ShareColumn };
// The raw figure, used for sorting, and the entry's position, sent by entryChosen; showEntries
// sets both on every row.
constexpr int kValueRole = Qt::UserRole;
constexpr int kEntryRole = Qt::UserRole + 1;

// Sorts the figures by their values, not by their texts ("9.00" before "10.00").
class LegendItem : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    bool operator<(const QTreeWidgetItem& other) const override {
        const int column = treeWidget() ? treeWidget()->header()->sortIndicatorSection() : NameColumn;
        // Only the name column sorts by text. The figure and share columns both sort by the raw
        // figure, since each share is that figure over one common total.
        if (column == NameColumn) return QTreeWidgetItem::operator<(other);
        return data(FigureColumn, kValueRole).toDouble() < other.data(FigureColumn, kValueRole).toDouble();
    }
};

QIcon Swatch(const QColor& colour) {
    QPixmap pixmap(12, 12);
    pixmap.fill(colour);
    return QIcon(pixmap);
}

}  // namespace

QString ChartFigureText(double value, const QString& unit) { return MoneyText(value) + unit; }

QString ChartShareText(double value, double total) {
    // A zero total gives 0 rather than a division by zero; e.g. 25 of 200 gives 12.50%.
    return TwoDecimalText(total != 0 ? value / total * 100 : 0) + "%";
}

ChartLegend::ChartLegend(QWidget* parent) : QTreeWidget(parent) {
    setHeaderLabels({QStringLiteral("名称"), QStringLiteral("金额(元)"), QStringLiteral("占比")});
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    header()->setSectionResizeMode(NameColumn, QHeaderView::Stretch);
    // Opens in the chart's own order; a click on a heading sorts from then on.
    header()->setSectionsClickable(true);
    header()->setSortIndicatorShown(true);
    // Section -1 means no column is sorted, so rows keep their entry order until a heading is
    // clicked.
    header()->setSortIndicator(-1, Qt::AscendingOrder);
    connect(header(), &QHeaderView::sortIndicatorChanged, this,
            [this](int column, Qt::SortOrder order) { sortItems(column, order); });
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current) {
        // A cleared list leaves no current item and sends -1.
        emit entryChosen(current ? current->data(NameColumn, kEntryRole).toInt() : -1);
    });
}

void ChartLegend::showEntries(const QList<Entry>& entries, const QString& unit) {
    clear();
    setHeaderLabels({QStringLiteral("名称"), "金额(" + unit + ")", QStringLiteral("占比")});
    double total = 0;
    for (const Entry& entry : entries) total += entry.value;
    QList<QTreeWidgetItem*> items;
    for (int i = 0; i < entries.size(); ++i) {
        const Entry& entry = entries[i];
        auto* item = new LegendItem;
        item->setText(NameColumn, entry.name);
        item->setIcon(NameColumn, Swatch(entry.colour));
        item->setData(NameColumn, kEntryRole, i);
        item->setText(FigureColumn, MoneyText(entry.value));
        item->setData(FigureColumn, kValueRole, entry.value);
        item->setTextAlignment(FigureColumn, Qt::AlignRight | Qt::AlignVCenter);
        item->setText(ShareColumn, ChartShareText(entry.value, total));
        item->setTextAlignment(ShareColumn, Qt::AlignRight | Qt::AlignVCenter);
        const QString whole =
            entry.name + "：" + ChartFigureText(entry.value, unit) + "（" + ChartShareText(entry.value, total) + "）";
        for (int column = NameColumn; column <= ShareColumn; ++column) item->setToolTip(column, whole);
        items.append(item);
    }
    addTopLevelItems(items);
    // Rows are added in entry order and then re-sorted only if a heading has set a sort column.
    if (header()->sortIndicatorSection() >= 0)
        sortItems(header()->sortIndicatorSection(), header()->sortIndicatorOrder());
}

QSize ChartLegend::sizeHint() const {
    // The scroll bar's width is always counted, so every text fits when the bar shows. Each column
    // takes the larger of its content width and its heading width.
    int width = 2 * frameWidth() + verticalScrollBar()->sizeHint().width();
    for (int column = NameColumn; column <= ShareColumn; ++column)
        width += qMax(sizeHintForColumn(column), header()->sectionSizeHint(column));
    return {width, QTreeWidget::sizeHint().height()};
}
