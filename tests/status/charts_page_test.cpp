/*
 * Drives the chart report page end to end through Qt Test. Each test gets a fresh temporary
 * program, a fake frame over its database and the movement fixture, and the page is shown as the
 * fifth tab beside four empty ones. A test picks a chart kind with a menu group button and
 * sometimes an item in that group's list. It then sets the split, year and period combo boxes,
 * presses generate, and reads back the QChart series, axes, titles, legend lists and tool tips. A
 * MessageScript captures message boxes, so missing choices can be checked without a modal dialog.
 */
#include "status/charts_page.h"

#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QFrame>
#include <QHeaderView>
#include <QLineSeries>
#include <QListWidget>
#include <QPieSeries>
#include <QPieSlice>
#include <QToolTip>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QValueAxis>
#include <QtTest>

#include "app/globals.h"
#include "movement_fixture.h"
#include "platform/item_combo_box.h"
#include "platform/message_box.h"
#include "status/chart_legend.h"
#include "status/charts.h"
#include "status/charts_menu.h"
#include "support/controls.h"
#include "support/fake_frame.h"
#include "support/temp_program.h"

using namespace status_test;

namespace {

// Returns the first vertical axis only when it is a QValueAxis, otherwise null, so a test can
// QVERIFY it before reading its maximum or tick count.
QValueAxis* ValueAxis(QChart* chart) {
    const QList<QAbstractAxis*> axes = chart->axes(Qt::Vertical);
    return axes.isEmpty() ? nullptr : qobject_cast<QValueAxis*>(axes.first());
}

// Reads column 0 of each top-level row in display order, which follows any sorting the legend has
// applied.
QStringList Names(QTreeWidget* legend) {
    QStringList names;
    for (int i = 0; i < legend->topLevelItemCount(); ++i) names.append(legend->topLevelItem(i)->text(0));
    return names;
}

QStringList Texts(QComboBox* box) {
    QStringList texts;
    for (int i = 0; i < box->count(); ++i) texts.append(box->itemText(i));
    return texts;
}

}  // namespace

class ChartsPageTest : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test function, so rows added by one test never reach the next.
    // ShowChartReportSubPage must run before the combo boxes are looked up, because it fills them
    // and picks the default chart.
    void init() {
        program_ = std::make_unique<TempProgram>();
        frame_ = std::make_unique<FakeFrame>(program_->databasePath());
        fixture_ = FillMovementFixture(frame_->database());
        views_ = std::make_unique<QTabWidget>();
        for (const char* name : {"出入库查询", "库存查询", "总账查询", "试剂台账"}) views_->addTab(new QWidget, name);
        page_ = new ChartReportSubPage(*frame_, views_.get());
        views_->addTab(page_, "图文报表");
        views_->resize(1164, 640);
        views_->show();
        page_->ShowChartReportSubPage();
        menu_ = page_->menu();
        split_ = Child<ItemComboBox>(*page_, "组合框_柱状图编排方式");
        year_ = Child<ItemComboBox>(*page_, "组合框_柱状图查询年度");
        period_ = Child<ItemComboBox>(*page_, "组合框_柱状图查询月份");
        generate_ = Child<QPushButton>(*page_, "按钮_生成图表");
    }
    // The tab widget and the page it owns go first, since the page was built on the frame. The
    // program goes last, since the frame opened its database path.
    void cleanup() {
        views_.reset();
        frame_.reset();
        program_.reset();
    }

    // The fixture has stock-ins only in 2025 and 2026, so the year box lists both and opens on the
    // later one. The curve view fills the page from x 181 and y 31, minus 180 and 33 pixels.
    void opensOnTheCurveWithTheLatestYear() {
        QCOMPARE(views_->currentWidget(), page_);
        QCOMPARE(ReportSubPage, 5);
        QCOMPARE(LastQueryKind, 7);
        QCOMPARE(Texts(year_), QStringList({"2025", "2026"}));
        QCOMPARE(year_->currentText(), "2026");
        QCOMPARE(menu_->currentItem(), 0);
        QVERIFY(Child<QChartView>(*page_, "曲线图控件1")->isVisible());
        QVERIFY(!Child<QChartView>(*page_, "柱状图控件1")->isVisible());
        QCOMPARE(Texts(split_), QStringList({"瑞祥医疗", "康泰医药", "华康"}));
        QCOMPARE(period_->currentText(), "全年");
        auto* chart = Child<QChartView>(*page_, "曲线图控件1");
        QCOMPARE(chart->geometry(), QRect(181, 31, page_->width() - 180, page_->height() - 33));
    }

    // The first supplier's 2026 stock-ins are 25 in January and 400 in February. The line
    // therefore has twelve monthly points with 400 at index 1, and the axis raises 400's leading
    // digit to a maximum of 500.
    void drawsTheCurveOfTheChosenSupplier() {
        generate_->click();
        QChart* chart = Child<QChartView>(*page_, "曲线图控件1")->chart();
        QCOMPARE(chart->title(), "2026试剂入库曲线图[瑞祥医疗]");
        auto* line = qobject_cast<QLineSeries*>(chart->series().value(0));
        QVERIFY(line);
        QCOMPARE(line->count(), 12);
        QCOMPARE(line->at(1).y(), 400.0);
        QCOMPARE(ValueAxis(chart)->max(), 500.0);
    }

    // Group 1 swaps the supplier list in the split box for the single bar split and opens the
    // period box on the first quarter. For the first supplier that gives 25, 400 and 0, a 500
    // maximum and ten divisions, hence 11 ticks.
    void drawsTheBarChartAndRendersIt() {
        menu_->groupButton(1)->click();
        QVERIFY(Child<QChartView>(*page_, "柱状图控件1")->isVisible());
        QCOMPARE(Texts(split_), QStringList{"按供应商"});
        QCOMPARE(period_->currentText(), "第一季度");
        generate_->click();
        auto* view = Child<QChartView>(*page_, "柱状图控件1");
        auto* bars = qobject_cast<QBarSeries*>(view->chart()->series().value(0));
        QVERIFY(bars);
        QCOMPARE(bars->count(), 3);
        QCOMPARE(bars->barSets().first()->at(1), 400.0);
        QCOMPARE(ValueAxis(view->chart())->max(), 500.0);
        QCOMPARE(ValueAxis(view->chart())->tickCount(), 11);

        // Drawn offscreen, the first supplier's bars show in its colour.
        const ChartColour c = ChartColourOf(4 * 39054);
        // The grab renders the view into an image. Checking every second pixel in both directions
        // still finds any filled area at least two pixels wide and tall, and the colour must match
        // exactly.
        const QImage image = view->grab().toImage();
        bool found = false;
        for (int y = 0; y < image.height() && !found; y += 2)
            for (int x = 0; x < image.width() && !found; x += 2)
                found = image.pixelColor(x, y) == QColor(c.red, c.green, c.blue);
        QVERIFY(found);
    }

    // Group 2 opens with no list item chosen (current item -1), and generate only warns until one
    // is chosen. Its period box holds twelve months plus the whole year at index 12, so index 4 is
    // May.
    void movementPieWaitsForAnItem() {
        MessageScript script;
        menu_->groupButton(2)->click();
        QCOMPARE(menu_->currentItem(), -1);
        QCOMPARE(period_->count(), 13);
        QCOMPARE(period_->currentText(), "全年");
        generate_->click();
        QCOMPARE(script.last().text, "请在左侧选择查询方式!");
        QCOMPARE(script.last().title, "朔禾软件友情提示:");

        QListWidget* items = menu_->itemList(2);
        // Clicks the centre of the second row, as a user would, so the list's own signals select
        // the item and refill the split box with its department and person splits.
        QTest::mouseClick(items->viewport(), Qt::LeftButton, {}, items->visualItemRect(items->item(1)).center());
        QCOMPARE(Texts(split_), QStringList({"按领取部门", "按领取人员"}));
        period_->setCurrentIndexQuietly(4);  // 5月
        // May 2026 has a single stock-out, 2 x 2.5 for one department, so the pie has exactly one
        // slice, worth 5.
        generate_->click();
        auto* pie = qobject_cast<QPieSeries*>(Child<QChartView>(*page_, "饼形图控件1")->chart()->series().value(0));
        QVERIFY(pie);
        QCOMPARE(pie->count(), 1);
        QCOMPARE(pie->slices().first()->label(), "临检室");
        QCOMPARE(pie->slices().first()->value(), 5.0);
    }

    // The stock pie takes no period, so the query control frame hides. Clicking the second item
    // draws the chart at once, split by storage place into two slices that total 1,834.52.
    void stockPieDrawsOnTheItemClick() {
        menu_->groupButton(3)->click();
        QVERIFY(!Child<QFrame>(*page_, "外形框_图文查询控制")->isVisible());
        QListWidget* items = menu_->itemList(3);
        QTest::mouseClick(items->viewport(), Qt::LeftButton, {}, items->visualItemRect(items->item(1)).center());
        QChart* chart = Child<QChartView>(*page_, "饼形图控件1")->chart();
        QCOMPARE(chart->title(), "库存试剂合计：1,834.52元，查询方式：[按存放地点]");
        QCOMPARE(qobject_cast<QPieSeries*>(chart->series().value(0))->count(), 2);
    }

    // Each row names the chart group, the combo box to clear and the exact warning expected. Group
    // 0 is the curve, whose warnings for the same boxes differ from the bar chart's.
    void missingChoicesStopTheCharts_data() {
        QTest::addColumn<int>("group");
        QTest::addColumn<QString>("empty");
        QTest::addColumn<QString>("message");
        QTest::newRow("bar split") << 1 << "组合框_柱状图编排方式"
                                   << "请选择查询编排方式!";
        QTest::newRow("bar year") << 1 << "组合框_柱状图查询年度"
                                  << "请选择查询年份!";
        QTest::newRow("bar period") << 1 << "组合框_柱状图查询月份"
                                    << "请选择查询月份!";
        QTest::newRow("curve supplier") << 0 << "组合框_柱状图编排方式"
                                        << "请在编排方式中选择供应商名称!";
        QTest::newRow("curve year") << 0 << "组合框_柱状图查询年度"
                                    << "请在查询年度中选择查询年份!";
        QTest::newRow("curve period") << 0 << "组合框_柱状图查询月份"
                                      << "请在查询月份中选择查询月份!";
    }
    // The chart taken before generate must still be the view's chart afterwards, which shows that
    // a stopped generate builds no new chart.
    void missingChoicesStopTheCharts() {
        QFETCH(int, group);
        QFETCH(QString, empty);
        QFETCH(QString, message);
        if (group != 0) menu_->groupButton(group)->click();
        QChart* before = Child<QChartView>(*page_, group == 0 ? "曲线图控件1" : "柱状图控件1")->chart();
        page_->findChild<ItemComboBox*>(empty)->setCurrentIndexQuietly(-1);
        MessageScript script;
        generate_->click();
        QCOMPARE(script.last().text, message);
        QCOMPARE(script.last().flags, 64);
        QCOMPARE(Child<QChartView>(*page_, group == 0 ? "曲线图控件1" : "柱状图控件1")->chart(), before);
    }

    // A laboratory of 86 more suppliers, each with a stock-in in June: more series than
    // the chart's own legend can name.
    void everySeriesIsNamedBesideTheChart_data() {
        QTest::addColumn<int>("group");
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("legend");
        QTest::newRow("bars") << 1 << "柱状图控件1"
                              << "列表_柱状图图例";
        QTest::newRow("pie") << 2 << "饼形图控件1"
                             << "列表_饼形图图例";
    }
    // Each added supplier gets 10 x its number in June 2026, so the last, number 86, sums to
    // 860.00. The legend must still list all of them, sit inside the page and not overlap the
    // chart.
    void everySeriesIsNamedBesideTheChart() {
        QFETCH(int, group);
        QFETCH(QString, view);
        QFETCH(QString, legend);
        const QStringList names = AddSuppliersWithStockIns(86);
        DrawWholeYearBySupplier(group);

        auto* list = Child<ChartLegend>(*page_, qPrintable(legend));
        QVERIFY(list->isVisible());
        const QRect chart = Child<QChartView>(*page_, qPrintable(view))->geometry();
        QVERIFY(!list->geometry().intersects(chart));
        QVERIFY(page_->rect().contains(list->geometry()));
        const QStringList shown = Names(list);
        for (const QString& name : names) QVERIFY2(shown.contains(name), qPrintable(name));
        const int last = int(shown.indexOf(names.last()));
        QCOMPARE(list->topLevelItem(last)->text(1), "860.00");
        // After the name, the tool tip starts with a full-width colon, the amount and the currency
        // sign: eight characters for 860.00. Only that prefix is compared.
        QCOMPARE(list->topLevelItem(last)->toolTip(0).left(names.last().size() + 8), names.last() + "：860.00元");

        // Sorted by the figure, the largest comes first: by value, not by text.
        list->header()->setSortIndicator(1, Qt::DescendingOrder);
        // Descending by column 1 puts 供应商86 (860) first and 供应商85 (850), names index 84, second. A
        // text sort would rank "90.00" of 供应商09 above "860.00".
        QCOMPARE(list->topLevelItem(1)->text(0), names.value(84));
    }

    // On a 1366 x 768 screen, with a long supplier name and more rows than the list shows at
    // once, every column lies within the list's viewport, beside its scroll bar, and is wide
    // enough for its heading and every text under it.
    void chartListsReadWholeBesideTheirScrollBar_data() { everySeriesIsNamedBesideTheChart_data(); }
    // Growing the tab widget by the page's shortfall sets the page exactly to the target size,
    // whatever the tab bar and frame take. Sixty suppliers overfill the list so its scroll bar
    // appears, and the renamed last supplier supplies the widest text.
    void chartListsReadWholeBesideTheirScrollBar() {
        QFETCH(int, group);
        QFETCH(QString, legend);
        views_->resize(views_->size() + kPageOnSmallestScreen - page_->size());
        QCOMPARE(page_->size(), kPageOnSmallestScreen);
        const QStringList names = AddSuppliersWithStockIns(60);
        frame_->database().execute("UPDATE 供应商 SET 名称 = ? WHERE 名称 = ?",
                                   {QStringLiteral("上海科华生物工程股份有限公司体外诊断试剂分公司"), names.last()});
        DrawWholeYearBySupplier(group);

        auto* list = Child<ChartLegend>(*page_, qPrintable(legend));
        // Waits in the event loop, because the scroll bar may only appear once the layout has
        // settled.
        QTRY_VERIFY(list->verticalScrollBar()->isVisible());
        // sizeHintForColumn is protected in QTreeView but public in QAbstractItemView, so it is
        // called through the base pointer.
        QAbstractItemView* view = list;  // the needs of a column's cells, as the view measures them
        for (int column = 0; column < list->columnCount(); ++column) {
            const QString heading = list->headerItem()->text(column);
            const int width = list->columnWidth(column);
            // The viewport excludes the vertical scroll bar, so a column ending within its width
            // is never hidden behind the bar.
            QVERIFY2(list->header()->sectionViewportPosition(column) + width <= list->viewport()->width(),
                     qPrintable(heading));
            QVERIFY2(view->sizeHintForColumn(column) <= width, qPrintable(heading));
            QVERIFY2(list->header()->sectionSizeHint(column) <= width, qPrintable(heading));
        }
        QVERIFY(!list->horizontalScrollBar()->isVisible());
    }

    // A sum that is no finite number (a quantity of 1e308 times its price) counts as 0: the pie
    // keeps every sector (and the program runs on), the bar series keeps April in April.
    void sumsThatAreNoNumberCountAsZero_data() {
        QTest::addColumn<int>("group");
        QTest::addColumn<QList<double>>("values");  // the pie's sectors, or the first supplier's bars
        QTest::addColumn<QString>("title");
        QTest::newRow("movement pie") << 2 << QList<double>{0, 600}
                                      << "2026年全年试剂入库共计：600.00元， 查询方式：[按供应商]";
        QTest::newRow("stock pie") << 3 << QList<double>{600, 0} << "库存试剂合计：600.00元，查询方式：[按试剂组别]";
        QTest::newRow("bars") << 1 << QList<double>{25, 400, 0, 7, 0, 0, 0, 0, 0, 0, 0, 0}
                              << "2026全年试剂入库查询柱状图表[按供应商]";
    }
    // A quantity of 1e308 times a price of 10 overflows to infinity, both for the March stock-in
    // and for batch 51. The first supplier's March bar is then 0 while April keeps 7. Its year
    // sum, 25 + 400 + inf + 7, is infinite, so its sector is 0 and the title counts only the other
    // 600. The second stock group drops from 1234.52 to 0.
    void sumsThatAreNoNumberCountAsZero() {
        QFETCH(int, group);
        QFETCH(QList<double>, values);
        QFETCH(QString, title);
        Database& db = frame_->database();
        const StockFixture& s = fixture_.stock;
        AddMovement(db, "1", {2026, 3, 16}, s.jia, 1e308, 10, s.supplierA);
        AddMovement(db, "1", {2026, 4, 2}, s.jia, 1, 7, s.supplierA);
        AddBatch(db, 51, s.jia, {2027, 1, 1}, 1e308, 10, s.supplierA);

        menu_->groupButton(group)->click();
        // The bar chart needs no list item. Both pies take item 0: the stock-in movement pie, and
        // the group split of the stock pie.
        if (group != 1) {
            QListWidget* items = menu_->itemList(group);
            QTest::mouseClick(items->viewport(), Qt::LeftButton, {}, items->visualItemRect(items->item(0)).center());
        }
        // The stock pie draws on the item click itself. Only the other two choose the whole year,
        // index 6 among the bar periods and 12 among the pie's months, and press generate.
        if (group != 3) {
            period_->setCurrentIndexQuietly(group == 1 ? 6 : 12);  // 全年
            generate_->click();
        }
        QChart* chart = Child<QChartView>(*page_, group == 1 ? "柱状图控件1" : "饼形图控件1")->chart();
        QCOMPARE(chart->title(), title);
        QList<double> drawn;
        if (group == 1) {
            QBarSet* first = qobject_cast<QBarSeries*>(chart->series().value(0))->barSets().value(0);
            for (int i = 0; i < first->count(); ++i) drawn.append(first->at(i));
        } else {
            for (QPieSlice* slice : qobject_cast<QPieSeries*>(chart->series().value(0))->slices())
                drawn.append(slice->value());
        }
        QCOMPARE(drawn, values);
    }

    // Above a million the value axis reads whole numbers, never an exponent; below ten its
    // ticks fall between them and show one decimal.
    void valueAxisReadsPlainNumbers_data() {
        QTest::addColumn<int>("group");
        QTest::addColumn<double>("amount");
        QTest::addColumn<QStringList>("labels");  // the first, second and last
        QTest::newRow("bars of millions") << 1 << 3456789.0 << QStringList{"0", "400000", "4000000"};
        QTest::newRow("curve of millions") << 0 << 3456789.0 << QStringList{"0", "400000", "4000000"};
        QTest::newRow("bars below ten") << 1 << 7.0 << QStringList{"0.0", "0.8", "8.0"};
    }
    // A lone 2030 stock-in makes its amount the year's largest value: 3456789 rises to 4000000 and
    // 7 to 8. With eleven ticks the labels step by a tenth of the maximum, so the second label
    // reads 400000 or 0.8.
    void valueAxisReadsPlainNumbers() {
        QFETCH(int, group);
        QFETCH(double, amount);
        QFETCH(QStringList, labels);
        // One supplier's stock-ins of the year: a single June stock-in in a year of its own.
        AddMovement(frame_->database(), "1", {2030, 6, 1}, fixture_.stock.jia, 1, amount, fixture_.stock.supplierA);
        menu_->groupButton(group)->click();
        page_->ShowChartReportSubPage();  // the years again, 2030 with them
        year_->setCurrentIndexQuietly(year_->findText("2030"));
        period_->setCurrentIndexQuietly(6);
        generate_->click();
        QValueAxis* axis = ValueAxis(Child<QChartView>(*page_, group == 1 ? "柱状图控件1" : "曲线图控件1")->chart());
        QVERIFY(axis);
        // The axis writes each tick through its label format, as printf does.
        QStringList shown;
        const QByteArray format = axis->labelFormat().toLatin1();
        // Tick i of n lies at max x i / (n - 1). With a maximum of 8 and 11 ticks, tick 1 is 0.8,
        // which a one-decimal format prints as "0.8".
        for (int i = 0; i < axis->tickCount(); ++i)
            shown.append(QString::asprintf(format.constData(), axis->max() * i / (axis->tickCount() - 1)));
        QCOMPARE(QStringList({shown.first(), shown.value(1), shown.last()}), labels);
        for (const QString& label : shown) QVERIFY2(!label.contains(u'e'), qPrintable(label));
    }

    // With three added suppliers, the last bar set and the last slice belong to 供应商03, whose
    // single June stock-in is 30.00. Emitting hovered directly drives the page's handlers; bar
    // index 5 is June.
    void theBarAndTheSectorUnderThePointerAreNamed() {
        const QStringList names = AddSuppliersWithStockIns(3);
        menu_->groupButton(1)->click();
        period_->setCurrentIndexQuietly(6);
        generate_->click();
        auto* bars = qobject_cast<QBarSeries*>(Child<QChartView>(*page_, "柱状图控件1")->chart()->series().value(0));
        QBarSet* set = bars->barSets().last();
        QCOMPARE(set->label(), names.last());
        // The text stays when the pointer rests: it is the chart's own tool tip too.
        QChart* barChart = Child<QChartView>(*page_, "柱状图控件1")->chart();
        emit bars->hovered(true, 5, set);
        QTRY_COMPARE(QToolTip::text(), names.last() + " 6月：30.00元");
        QCOMPARE(barChart->toolTip(), names.last() + " 6月：30.00元");
        emit bars->hovered(false, 5, set);
        // Leaving the bar must clear the chart's tool tip, or the last name would linger.
        QCOMPARE(barChart->toolTip(), QString());

        menu_->groupButton(2)->click();
        QListWidget* items = menu_->itemList(2);
        QTest::mouseClick(items->viewport(), Qt::LeftButton, {}, items->visualItemRect(items->item(0)).center());
        // Item 0 with the period left at the whole year, as group 2 opens.
        generate_->click();
        auto* pie = qobject_cast<QPieSeries*>(Child<QChartView>(*page_, "饼形图控件1")->chart()->series().value(0));
        QPieSlice* slice = pie->slices().last();
        QCOMPARE(slice->label(), names.last());
        emit pie->hovered(slice, true);
        // Only the start is compared, since the text after the full-width parenthesis is not fixed
        // here.
        QTRY_VERIFY(QToolTip::text().startsWith(names.last() + "：30.00元（"));
        QCOMPARE(Child<QChartView>(*page_, "饼形图控件1")->chart()->toolTip(), QToolTip::text());

        // Choosing the name in the list draws its sector out of the pie.
        auto* legend = Child<ChartLegend>(*page_, "列表_饼形图图例");
        // The legend is left unsorted here, so its last row must map to the last slice: only that
        // slice is drawn out.
        legend->setCurrentItem(legend->topLevelItem(legend->topLevelItemCount() - 1));
        QVERIFY(slice->isExploded());
        QVERIFY(!pie->slices().first()->isExploded());
    }

private:
    // The page's size in the main window on a 1366 x 768 screen.
    static constexpr QSize kPageOnSmallestScreen{1346, 628};

    // The bar chart (group 1) or the stock-in pie (group 2) of 2026 by supplier.
    void DrawWholeYearBySupplier(int group) {
        // The pie also needs list item 0, the stock-in movement pie, before generate. The period
        // indices differ because the bar and pie period boxes list different entries.
        menu_->groupButton(group)->click();
        if (group == 2) {
            QListWidget* items = menu_->itemList(2);
            QTest::mouseClick(items->viewport(), Qt::LeftButton, {}, items->visualItemRect(items->item(0)).center());
        }
        period_->setCurrentIndexQuietly(group == 1 ? 6 : 12);  // 全年
        generate_->click();
    }

    // Suppliers "供应商01".. each with a stock-in in June 2026 of ten times its number.
    QStringList AddSuppliersWithStockIns(int count) {
        Database& db = frame_->database();
        QStringList names;
        for (int i = 1; i <= count; ++i) {
            // Pads to two digits, so 7 becomes 供应商07, while a count past 99 would produce
            // three-digit names.
            const QString name = QStringLiteral("供应商%1").arg(i, 2, 10, QLatin1Char('0'));
            db.execute("INSERT INTO 供应商 (名称, 拼音代码) VALUES (?, 'GYS')", {name});
            // lastInsertId is read right after the supplier insert, so the movement names the new
            // supplier; its amount is 1 x 10i.
            AddMovement(db, "1", {2026, 6, 10}, fixture_.stock.jia, 1, 10.0 * i, db.lastInsertId());
            names.append(name);
        }
        return names;
    }

    std::unique_ptr<TempProgram> program_;
    std::unique_ptr<FakeFrame> frame_;
    MovementFixture fixture_;
    std::unique_ptr<QTabWidget> views_;
    // These raw pointers live in the widget tree under views_. They dangle once cleanup resets it,
    // until init sets them again.
    ChartReportSubPage* page_ = nullptr;
    ChartMenu* menu_ = nullptr;
    ItemComboBox* split_ = nullptr;
    ItemComboBox* year_ = nullptr;
    ItemComboBox* period_ = nullptr;
    QPushButton* generate_ = nullptr;
};

// QTEST_MAIN builds the application and runs each private slot, with init before it and cleanup
// after it.
QTEST_MAIN(ChartsPageTest)
#include "charts_page_test.moc"
