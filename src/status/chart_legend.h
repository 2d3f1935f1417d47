#pragma once

#include <QColor>
#include <QList>
#include <QTreeWidget>

// The names of a chart's series in a list beside it, each with its colour, its figure and
// its share of the whole, so that every series can be found by name however many there
// are: the chart's own legend drops the entries it has no room for. A click on a column's
// heading sorts by it; choosing a row marks its series in the chart.
//
// The columns fit the viewport, beside the vertical scroll bar when there is one: the figure
// and the share take what their texts need and the name the rest. The size hint is the width
// at which every text of the list reads whole with the scroll bar shown.
class ChartLegend : public QTreeWidget {
    Q_OBJECT
public:
    struct Entry {
        QString name;
        QColor colour;
        double value = 0;
    };

    explicit ChartLegend(QWidget* parent = nullptr);

    // Replaces the list; `unit` follows every figure ("元").
    void showEntries(const QList<Entry>& entries, const QString& unit);

    QSize sizeHint() const override;

signals:
    // The position in the entries last shown of the row chosen, -1 when none is.
    void entryChosen(int index);
};

// "1,234.50元": a chart's figure as its legend and the text under the pointer show it.
QString ChartFigureText(double value, const QString& unit);
// "12.34%": `value`'s share of `total`, 0 when the total is 0.
QString ChartShareText(double value, double total);
