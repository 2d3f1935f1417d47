/*
 * Runs the chart sub-page: the constructor lays out the roll-up menu, the choice panel, three
 * chart views and two legend lists by hand, and wires the menu and the button to the page. Opening
 * a group refills the year, split and period boxes for that group. The generate button, or a
 * stock-pie item, asks the builders in charts.h for figures and hands them to ShowMonthChart or
 * ShowPie, which replace the view's chart and refill its legend list. LayoutCharts places every
 * part from the page's size, and runs again on each resize and each legend refill.
 */
#include "status/charts_page.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QPieSeries>
#include <QPieSlice>
#include <QPushButton>
#include <QTabWidget>
#include <QToolTip>
#include <QValueAxis>

#include "app/globals.h"
#include "app/main_frame.h"
#include "data/number_text.h"
#include "platform/item_combo_box.h"
#include "platform/message_box.h"
#include "status/chart_legend.h"
#include "status/charts.h"
#include "status/charts_menu.h"
#include "ui/window_parts.h"

namespace {

// Menu group indices, in the order the constructor adds the groups; every switch and test on
// currentGroup() in this file relies on that order.
enum Group { CurveGroup = 0, BarGroup, MovementPieGroup, StockPieGroup };

constexpr int kMenuWidth = 180;
constexpr int kPanelHeight = 30;
// Positions in ChartPeriods(), passed to FillPeriods as the entry to select.
constexpr int kWholeYearPeriod = 6;
constexpr int kFirstQuarterPeriod = 0;

// Goes through ChartColourOf's low 24 bits, red in the lowest byte: 255 gives (255, 0, 0) and
// 0x00FF00 gives (0, 255, 0).
QColor ColourOf(qint64 number) {
    const ChartColour c = ChartColourOf(number);
    return QColor(c.red, c.green, c.blue);
}

QChartView* MakeChartView(QWidget* parent, const QString& name) {
    auto* view = new QChartView(parent);
    view->setObjectName(name);
    // A picture, with no key of its own: Tab goes by it instead of stopping where nothing shows.
    view->setFocusPolicy(Qt::NoFocus);
    view->setRenderHint(QPainter::Antialiasing);
    view->chart()->setAnimationOptions(QChart::NoAnimation);
    return view;
}

// Puts the caption and the box side by side in the panel's row and returns the box for the page to
// keep.
ItemComboBox* AddChoice(QWidget* panel, QHBoxLayout* row, const QString& caption, const QString& name, int width) {
    row->addWidget(new QLabel(caption, panel));
    auto* box = new ItemComboBox(panel);
    box->setObjectName(name);
    box->setMinimumWidth(width);
    row->addWidget(box);
    return box;
}

// The list beside the chart names the series, however many there are; the chart's own
// legend would drop most of a laboratory's suppliers. It is as wide as its texts need, at
// least this wide and at most half the chart area.
constexpr int kLegendWidth = 260;

// Starts hidden; ShowOnly shows it together with its chart view.
ChartLegend* MakeLegend(QWidget* parent, const QString& name) {
    auto* legend = new ChartLegend(parent);
    legend->setObjectName(name);
    legend->hide();
    return legend;
}

// Names what is under the pointer, or nothing for an empty text. The text is the chart's
// own tool tip as well: the view's tool-tip event, which comes after the pointer rests,
// shows the tip of the item under it and would otherwise hide the text at once.
void ShowUnderPointer(QChart* chart, const QString& text) {
    chart->setToolTip(text);
    // An empty text also clears the chart's tool tip, so the view's later tool-tip event finds
    // nothing to show.
    if (text.isEmpty()) return QToolTip::hideText();
    QToolTip::showText(QCursor::pos(), text);
}

// A bar under the pointer names its series, its month and its value.
void ShowBarValueOnHover(QChart* chart, QBarSeries* series, const MonthChart& data) {
    // The categories and unit are copied into the lambda because the MonthChart is a temporary;
    // the series is the context, so the connection ends when the chart that owns the series is
    // deleted.
    QObject::connect(series, &QBarSeries::hovered, series,
                     [chart, categories = data.categories, unit = data.unit](bool on, int index, QBarSet* set) {
                         ShowUnderPointer(chart, on ? set->label() + " " + categories.value(index) + "：" +
                                                          ChartFigureText(set->at(index), unit)
                                                    : QString());
                     });
}

// A sector under the pointer names its series, its value and its share.
void ShowSliceValueOnHover(QChart* chart, QPieSeries* series, const PieChart& data) {
    // The total is captured for the share text, so each slice's share is of the whole the builder
    // reported.
    QObject::connect(series, &QPieSeries::hovered, series,
                     [chart, unit = data.unit, total = data.total](QPieSlice* slice, bool on) {
                         ShowUnderPointer(chart, on ? slice->label() + "：" + ChartFigureText(slice->value(), unit) +
                                                          "（" + ChartShareText(slice->value(), total) + "）"
                                                    : QString());
                     });
}

// Gives the view a fresh chart and drops the one it showed.
QChart* ReplaceChart(QChartView* view, const QString& title) {
    // The old chart is deleted only after the view holds the new one; that deletion takes its
    // series with it, and with them the hover and legend connections made on those series.
    auto* chart = new QChart;
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setTitle(title);
    QChart* old = view->chart();
    view->setChart(chart);
    delete old;
    return chart;
}

}  // namespace

ChartReportSubPage::ChartReportSubPage(MainFrame& frame, QTabWidget* owner)
    : frame_(frame), owner_(owner), menu_(new ChartMenu(this)), panel_(new QFrame(this)) {
    setObjectName(QStringLiteral("ChartReportSubPage"));
    menu_->setObjectName(QStringLiteral("卷帘式菜单_图文报表"));
    // The first three groups list the same three movements, so an item row 0, 1 or 2 is the
    // movement kind the charts functions take.
    const QStringList movements = {"试剂入库", "试剂出库", "试剂报损"};
    menu_->addGroup(QStringLiteral("曲线图"), movements);
    menu_->addGroup(QStringLiteral("柱状图"), movements);
    menu_->addGroup(QStringLiteral("饼状图[查出入库]"), movements);
    // Listed in StockPieSplit's order, so OnChartMenuItemClicked turns the row straight into the
    // enum.
    menu_->addGroup(QStringLiteral("饼状图[查库存]"),
                    {"按组别查库存", "按存放地点查库存", "按供应商查库存", "按生产厂家查库存"});

    panel_->setObjectName(QStringLiteral("外形框_图文查询控制"));
    auto* row = new QHBoxLayout(panel_);
    row->setContentsMargins(4, 2, 4, 2);
    // One box serves two uses: the supplier for the curve chart, and the split for the bar chart
    // and the pie of movements.
    splitBox_ = AddChoice(panel_, row, QStringLiteral("编排方式："), QStringLiteral("组合框_柱状图编排方式"), 160);
    yearBox_ = AddChoice(panel_, row, QStringLiteral("查询年度:"), QStringLiteral("组合框_柱状图查询年度"), 80);
    periodBox_ = AddChoice(panel_, row, QStringLiteral("查询月份"), QStringLiteral("组合框_柱状图查询月份"), 90);
    generateButton_ = new QPushButton(QStringLiteral("生成图表"), panel_);
    generateButton_->setObjectName(QStringLiteral("按钮_生成图表"));
    row->addWidget(generateButton_);
    row->addStretch();

    curve_ = MakeChartView(this, QStringLiteral("曲线图控件1"));
    bar_ = MakeChartView(this, QStringLiteral("柱状图控件1"));
    pie_ = MakeChartView(this, QStringLiteral("饼形图控件1"));
    barLegend_ = MakeLegend(this, QStringLiteral("列表_柱状图图例"));
    pieLegend_ = MakeLegend(this, QStringLiteral("列表_饼形图图例"));
    // The menu opens on group 0, the curve chart, so its view shows first.
    ShowOnly(curve_);

    connect(menu_, &ChartMenu::groupChanged, this, &ChartReportSubPage::ShowChartReportSubPage);
    connect(menu_, &ChartMenu::itemClicked, this, &ChartReportSubPage::OnChartMenuItemClicked);
    connect(generateButton_, &QPushButton::clicked, this, &ChartReportSubPage::OnGenerateChartClicked);
}

void ChartReportSubPage::ShowChartReportSubPage() {
    owner_->setCurrentIndex(4);
    ReportSubPage = 5;
    LastQueryKind = 7;
    // Years are read first, and only the first read failure is kept and shown.
    QString failure = FillYears();
    switch (menu_->currentGroup()) {
        case CurveGroup:
            menu_->setCurrentItem(0);
            ShowOnly(curve_);
            // The suppliers are read in any case, but their failure counts only if reading the
            // years did not fail.
            if (const QString suppliers = FillPickList(splitBox_, ChartSuppliersInUse(frame_.database()));
                failure.isEmpty())
                failure = suppliers;
            // Chooses the first supplier, or none when there are none, which DrawCurveChart then
            // reports as a missing choice.
            splitBox_->setCurrentIndexQuietly(splitBox_->count() > 0 ? 0 : -1);
            FillPeriods(kWholeYearPeriod);
            break;
        case BarGroup:
            // Curve and bar groups get item 0 so the button works at once; the pie of movements
            // keeps -1 until an item is clicked, which also fills its splits.
            menu_->setCurrentItem(0);
            FillSplits(0);
            ShowOnly(bar_);
            FillPeriods(kFirstQuarterPeriod);
            break;
        case MovementPieGroup:
            ShowOnly(pie_);
            FillMonths();
            break;
        default:
            ShowOnly(pie_);
            break;
    }
    LayoutCharts();
    ShowReadFailure(failure, window());
}

void ChartReportSubPage::OnChartMenuItemClicked(int group, int item) {
    // A movement kind changes which splits are offered, so the split box is refilled; a stock pie
    // needs no other choice and is drawn at once.
    if (group == BarGroup || group == MovementPieGroup) FillSplits(item);
    if (group == StockPieGroup) DrawStockPie(StockPieSplit(item));
}

void ChartReportSubPage::OnGenerateChartClicked() {
    // currentItem is -1 after another group opens and until an item is chosen.
    if (menu_->currentItem() < 0) {
        ShowMessage(QStringLiteral("请在左侧选择查询方式!"), kTipTitleAscii, Mb::IconInformation, this);
        return;
    }
    switch (menu_->currentGroup()) {
        case BarGroup:
            DrawBarChart();
            break;
        case CurveGroup:
            DrawCurveChart();
            break;
        case MovementPieGroup:
            DrawMovementPieChart();
            break;
        default:
            break;
    }
}

// Checks split, year and period in that order; `messages` needs one text for each, and only the
// first empty box is reported.
bool ChartReportSubPage::ChoicesMissing(const QStringList& messages) {
    const QList<ItemComboBox*> boxes = {splitBox_, yearBox_, periodBox_};
    for (int i = 0; i < boxes.size(); ++i) {
        if (boxes[i]->currentIndex() < 0) {
            ShowMessage(messages[i], kTipTitleAscii, Mb::IconInformation, this);
            return true;
        }
    }
    return false;
}

void ChartReportSubPage::DrawBarChart() {
    if (ChoicesMissing({"请选择查询编排方式!", "请选择查询年份!", "请选择查询月份!"})) return;
    // The period box's index is the position in ChartPeriods, because FillPeriods gives each entry
    // its own index as value.
    ShowMonthChart(bar_,
                   BuildBarChart(frame_.database(), menu_->currentItem(), splitBox_->currentText(),
                                 int(yearBox_->currentValue()), periodBox_->currentIndex()),
                   true);
}

void ChartReportSubPage::DrawCurveChart() {
    if (ChoicesMissing({"请在编排方式中选择供应商名称!", "请在查询年度中选择查询年份!", "请在查询月份中选择查询月份!"}))
        return;
    // Here the split box holds suppliers: its value is taken as the supplier's key and its text as
    // the supplier's name.
    ShowMonthChart(curve_,
                   BuildCurveChart(frame_.database(), menu_->currentItem(), splitBox_->currentValue(),
                                   splitBox_->currentText(), int(yearBox_->currentValue()), periodBox_->currentIndex()),
                   false);
}

void ChartReportSubPage::DrawMovementPieChart() {
    // The period box holds FillMonths' entries here: value 1 to 12, or 0 for the whole year, and
    // the text names it in the title.
    ShowPie(BuildMovementPie(frame_.database(), menu_->currentItem(), splitBox_->currentText(),
                             int(yearBox_->currentValue()), int(periodBox_->currentValue()),
                             periodBox_->currentText()));
}

void ChartReportSubPage::DrawStockPie(StockPieSplit split) { ShowPie(BuildStockPie(frame_.database(), split)); }

void ChartReportSubPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    LayoutCharts();
}

QString ChartReportSubPage::FillYears() {
    yearBox_->clear();
    const RowsRead<int> years = ChartYears(frame_.database());
    for (int year : years) yearBox_->addItemWithValue(QString::number(year), year);
    // Years come oldest first, so the last is the newest; with no years this selects -1, which
    // ChoicesMissing reports.
    yearBox_->setCurrentIndexQuietly(yearBox_->count() - 1);
    return years.failure;
}

void ChartReportSubPage::FillPeriods(int selected) {
    periodBox_->clear();
    const QList<ChartPeriod>& periods = ChartPeriods();
    // Each period's value is its index, as DrawBarChart and DrawCurveChart read it.
    for (int i = 0; i < periods.size(); ++i) periodBox_->addItemWithValue(periods[i].text, i);
    periodBox_->setCurrentIndexQuietly(selected);
}

void ChartReportSubPage::FillMonths() {
    periodBox_->clear();
    for (int month = 1; month <= 12; ++month) periodBox_->addItemWithValue(QString::number(month) + "月", month);
    periodBox_->addItemWithValue(QStringLiteral("全年"), 0);
    // Twelve months come first, so index 12 is "全年", the default.
    periodBox_->setCurrentIndexQuietly(12);
}

void ChartReportSubPage::FillSplits(int item) {
    splitBox_->clear();
    const QStringList splits = ChartSplits(item);
    for (int i = 0; i < splits.size(); ++i) splitBox_->addItemWithValue(splits[i], i);
    // With no splits on offer, nothing is chosen and the split box counts as missing.
    splitBox_->setCurrentIndexQuietly(splits.isEmpty() ? -1 : 0);
}

void ChartReportSubPage::ShowOnly(QChartView* view) {
    for (QChartView* v : {curve_, bar_, pie_}) v->setVisible(v == view);
    barLegend_->setVisible(view == bar_);
    pieLegend_->setVisible(view == pie_);
    // The views overlap in the same area, so the shown one is also raised above the others.
    view->raise();
}

// Places everything by hand. For a 1000×600 page outside the stock group, the menu is 0,0,180,600,
// the panel 180,0,820,30, and the chart area starts at 181,31 with height 567.
void ChartReportSubPage::LayoutCharts() {
    const int height = this->height();
    menu_->setGeometry(0, 0, kMenuWidth, height);
    // The stock pies take no choices, so their panel gets no height and is hidden.
    const int panelHeight = menu_->currentGroup() == StockPieGroup ? 0 : kPanelHeight;
    panel_->setGeometry(kMenuWidth, 0, width() - kMenuWidth, panelHeight);
    panel_->setVisible(panelHeight > 0);
    const QRect area(panel_->x() + 1, panelHeight + 1, panel_->width(), qMax(0, height - 33));
    // The curve chart has no legend list and takes the whole area.
    curve_->setGeometry(area);
    for (const auto& [view, list] : {std::pair{bar_, barLegend_}, std::pair{pie_, pieLegend_}}) {
        // The upper bound is raised to at least kLegendWidth so qBound's range never inverts: a
        // 200-wide hint with an 820-wide area gives 260, and a 500-wide hint gives 410.
        const int listWidth = qBound(kLegendWidth, list->sizeHint().width(), qMax(kLegendWidth, area.width() / 2));
        const QRect legend(width() - listWidth, area.top(), listWidth, area.height());
        view->setGeometry(QRect(area.topLeft(), QPoint(legend.left() - 1, area.bottom())));
        list->setGeometry(legend);
    }
}

void ChartReportSubPage::ShowMonthChart(QChartView* view, const MonthChart& data, bool bars) {
    QChart* chart = ReplaceChart(view, data.title);
    auto* categories = new QBarCategoryAxis;
    categories->append(data.categories);
    categories->setTitleText(data.axisCaption);
    auto* values = new QValueAxis;
    values->setRange(0, data.maximum);
    // One tick more than divisions: 10 divisions of a 4000 maximum put ticks at 0, 400 … 4000.
    values->setTickCount(data.divisions + 1);
    values->setLabelFormat(ChartAxisLabelFormat(data.maximum, data.divisions));
    values->setTitleText(data.unit);
    chart->addAxis(categories, Qt::AlignBottom);
    chart->addAxis(values, Qt::AlignLeft);
    if (bars) {
        auto* series = new QBarSeries;
        for (const ChartSeries& s : data.series) {
            auto* set = new QBarSet(s.name);
            set->setColor(ColourOf(s.colour));
            for (double v : s.values) set->append(v);
            series->append(set);
        }
        chart->addSeries(series);
        series->attachAxis(categories);
        series->attachAxis(values);
        ShowBarValueOnHover(chart, series, data);
        chart->legend()->hide();
        QList<ChartLegend::Entry> entries;
        // Each list entry carries its series' sum over the shown months: 100, 250 and 0 give 350.
        for (QBarSet* set : series->barSets()) {
            double sum = 0;
            for (int i = 0; i < set->count(); ++i) sum += set->at(i);
            entries.append({set->label(), set->color(), sum});
        }
        barLegend_->showEntries(entries, data.unit);
        LayoutCharts();  // the list's width follows its names and figures
        // The chosen supplier's bars stand out by their outline.
        QList<QPen> pens;
        // The pens are saved before any outline changes, so choosing another entry restores each
        // set's own outline.
        for (QBarSet* set : series->barSets()) pens.append(set->pen());
        connect(barLegend_, &ChartLegend::entryChosen, series, [series, pens](int index) {
            const QList<QBarSet*> sets = series->barSets();
            for (int i = 0; i < sets.size(); ++i) sets[i]->setPen(i == index ? QPen(Qt::black, 3) : pens.value(i));
        });
    } else {
        for (const ChartSeries& s : data.series) {
            auto* line = new QLineSeries;
            line->setName(s.name);
            line->setPointsVisible(true);
            // Each point sits at its category's index, so point i lines up with the i-th month on
            // the category axis.
            for (int i = 0; i < s.values.size(); ++i) line->append(i, s.values[i]);
            chart->addSeries(line);
            line->attachAxis(categories);
            line->attachAxis(values);
        }
    }
    ShowReadFailure(data.failure, window());
}

void ChartReportSubPage::ShowPie(const PieChart& data) {
    QChart* chart = ReplaceChart(pie_, data.title);
    auto* series = new QPieSeries;
    for (const PieSector& sector : data.sectors) {
        // Sectors carry finite figures; a slice the series would still refuse is left out, as the
        // legend, made from the slices, leaves it.
        if (QPieSlice* slice = series->append(sector.name, sector.value)) slice->setColor(ColourOf(sector.colour));
    }
    chart->addSeries(series);
    chart->legend()->hide();
    ShowSliceValueOnHover(chart, series, data);
    QList<ChartLegend::Entry> entries;
    // Entries are taken from the slices actually in the series, so a list row's index is the slice
    // index entryChosen receives.
    for (QPieSlice* slice : series->slices()) entries.append({slice->label(), slice->color(), slice->value()});
    pieLegend_->showEntries(entries, data.unit);
    LayoutCharts();  // the list's width follows its names and figures
    // The chosen sector stands out of the pie with its name beside it.
    connect(pieLegend_, &ChartLegend::entryChosen, series, [series](int index) {
        const QList<QPieSlice*> slices = series->slices();
        for (int i = 0; i < slices.size(); ++i) {
            slices[i]->setExploded(i == index);
            slices[i]->setLabelVisible(i == index);
        }
    });
    ShowReadFailure(data.failure, window());
}
