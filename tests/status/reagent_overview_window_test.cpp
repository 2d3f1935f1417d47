/*
 * Drives the reagent overview window through Qt Test. It checks the labels filled on opening, how
 * an amount too wide for its label is kept whole, the per-group tooltip recomputed when the
 * pointer re-enters a figure, the warning block's request for the alert window, and the window's
 * size and close sign. Each test gets a new TempProgram in init and the global ExpiryReminderDays
 * set to 30. The window works from the real date, so FillToday shifts the movement fixture onto
 * today before the window is built.
 */
#include "status/reagent_overview_window.h"

#include <QLabel>
#include <QScreen>
#include <QSignalSpy>
#include <QtTest>

#include "app/globals.h"
#include "movement_fixture.h"
#include "platform/clickable_label.h"
#include "support/controls.h"
#include "support/temp_program.h"

using namespace status_test;

class ReagentOverviewWindowTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        program_ = std::make_unique<TempProgram>();
        // The expected near-expiry figures assume this 30-day reminder window.
        ExpiryReminderDays = 30;
    }
    void cleanup() { program_.reset(); }

    // Each row pairs a label's object name with its text. The 透明标签 labels hold warning counts,
    // which match the overview test's warnings before that test added its two extra batches.
    void showsEveryFigureOnOpening_data() {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("text");
        QTest::newRow("stock-in today") << "标签_今日入库"
                                        << "600";
        QTest::newRow("stock-out today") << "标签_今日出库"
                                         << "";
        QTest::newRow("all stock") << "标签_全部库存"
                                   << "1834.52";
        QTest::newRow("expired stock") << "标签_失效库存"
                                       << "21";
        QTest::newRow("near-expiry stock") << "标签_近效库存"
                                           << "3";
        QTest::newRow("in-use kinds") << "标签_在用试剂品种"
                                      << "4";
        QTest::newRow("expired batches") << "透明标签_已过期"
                                         << "1";
        QTest::newRow("near-expiry batches") << "透明标签_将过期"
                                             << "1";
        QTest::newRow("above upper") << "透明标签_超高"
                                     << "1";
        QTest::newRow("below lower") << "透明标签_超低"
                                     << "2";
        QTest::newRow("zero stock") << "透明标签_零库存"
                                    << "1";
    }
    void showsEveryFigureOnOpening() {
        QFETCH(QString, label);
        QFETCH(QString, text);
        // The data is shifted before the window is constructed, because the figures are expected
        // as soon as the window opens.
        FillToday();
        ReagentOverviewWindow window;
        QCOMPARE(window.findChild<QLabel*>(label)->text(), text);
    }

    // Ten years of a large laboratory's stock-ins exceed the blank line of the picture; a
    // total in exponent form exceeds even the widened label and takes a smaller type.
    void amountsAreShownWhole_data() {
        QTest::addColumn<double>("price");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("fullSize");
        // 3134166275.318 is rounded to two decimals and fits at full size. 12345678901234.5 is
        // shown in exponent form with 13 significant digits and fits only with a smaller font.
        QTest::newRow("ten digits") << 3134166275.318 << "3134166275.32" << true;
        QTest::newRow("exponent") << 12345678901234.5 << "1.234567890123e+13" << false;
    }
    void amountsAreShownWhole() {
        QFETCH(double, price);
        QFETCH(QString, text);
        QFETCH(bool, fullSize);
        auto db = program_->open();
        const StockFixture stock = FillStockFixture(*db, kMovementToday);
        AddMovement(*db, "1", kMovementToday, stock.jia, 1, price, stock.supplierA);
        ReagentOverviewWindow window;
        auto* label = Child<QLabel>(window, "标签_所有入库");
        QCOMPARE(label->text(), text);
        // Whole means the text's width, measured in the label's own font, stays within the label's
        // contents rectangle.
        QVERIFY(label->fontMetrics().horizontalAdvance(text) <= label->contentsRect().width());
        QCOMPARE(label->font().pointSizeF() == window.font().pointSizeF(), fullSize);
    }

    void anEmptyDatabaseShowsEmptyAmountsAndZeroCounts() {
        ReagentOverviewWindow window;
        QCOMPARE(Child<QLabel>(window, "标签_所有入库")->text(), "");
        QCOMPARE(Child<QLabel>(window, "标签_全部库存")->text(), "");
        QCOMPARE(Child<QLabel>(window, "标签_全部试剂品种")->text(), "0");
        QCOMPARE(Child<QLabel>(window, "透明标签_零库存")->text(), "0");
    }

    void hoveringSplitsTheFigureAfresh() {
        FillToday();
        ReagentOverviewWindow window;
        // The window is shown so that mouse moves reach the label.
        window.show();
        QLabel* label = window.figureLabel(OverviewFigure::StockInToday);
        QTest::mouseMove(label, QPoint(5, 5));
        const QString rule = "———————————";
        QCOMPARE(label->toolTip(), "试剂入库按组别统计金额:\r\n" + rule + "\r\n1、免疫试剂:600元\r\n" + rule);
        // A stock-in booked while the window is open shows when the pointer comes back, but
        // not in the figure.
        auto db = program_->open();
        // The movement is booked on the real date, since FillToday moved the fixture there.
        AddMovement(*db, "1", QDate::currentDate(), fixture_.stock.jia, 1, 7, fixture_.stock.supplierA);
        // A move within the label keeps the tooltip computed when the pointer entered, so the new
        // 7 does not appear yet.
        QTest::mouseMove(label, QPoint(9, 6));
        QVERIFY(!label->toolTip().contains("生化试剂"));
        // A Leave event ends the hover. The next move recomputes the split from the database, now
        // with a second group line, while the figure text stays at 600.
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(label, &leave);
        QTest::mouseMove(label, QPoint(14, 7));
        QVERIFY(label->toolTip().contains("2、生化试剂:7元"));
        QCOMPARE(label->text(), "600");
    }

    void theWarningBlockAsksForTheAlertWindow() {
        ReagentOverviewWindow window;
        window.show();
        QSignalSpy asked(&window, &ReagentOverviewWindow::alertWindowRequested);
        // The press lands on the block's total label. The count labels above it let mouse events
        // pass through, which the attribute check confirms.
        QTest::mousePress(Child<ClickableLabel>(window, "透明标签_警示总标签"), Qt::LeftButton, {}, QPoint(10, 90));
        QCOMPARE(asked.count(), 1);
        QVERIFY(Child<QLabel>(window, "透明标签_零库存")->testAttribute(Qt::WA_TransparentForMouseEvents));
    }

    void fitsTheScreenAndClosesFromItsSign() {
        ReagentOverviewWindow window;
        window.show();
        QCOMPARE(window.windowTitle(), "试剂使用信息一览表");
        // The frame must fit within a 1366 x 768 screen.
        QVERIFY(window.frameGeometry().width() <= 1366 && window.frameGeometry().height() <= 768);
        QTest::mousePress(Child<ClickableLabel>(window, "透明标签1"), Qt::LeftButton);
        QVERIFY(!window.isVisible());
    }

private:
    // The movement fixture shifted to the real day: its stock and its movements of
    // 7 May 2026 fall on today, so the window's own date gives the fixture's figures.
    void FillToday() {
        auto db = program_->open();
        fixture_ = FillMovementFixture(*db);
        // shift is the number of days from the fixture's date to today, and is negative if today
        // is earlier. For example, 10 makes the bound text '10 days', which SQLite's date() adds
        // to each stored date.
        const qint64 shift = kMovementToday.daysTo(QDate::currentDate());
        db->execute("UPDATE 试剂变动 SET 登记日期 = date(登记日期, ? || ' days')", {QString::number(shift)});
        db->execute("UPDATE 库存表 SET 有效期 = date(有效期, ? || ' days')", {QString::number(shift)});
    }

    // Recreated by init and dropped by cleanup, so each test starts from an empty database file.
    std::unique_ptr<TempProgram> program_;
    // Holds the ids returned by FillMovementFixture; the hover test books a movement against its
    // stock reagent and supplier.
    MovementFixture fixture_;
};

QTEST_MAIN(ReagentOverviewWindowTest)
#include "reagent_overview_window_test.moc"
