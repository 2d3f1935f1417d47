/*
 * Drives the main window's stock-out and write-off pages against one database that is filled once
 * with generated sample data. initTestCase builds the temporary program and fills its database.
 * init sets the backup folder and the current-user globals, then opens a fresh main window at
 * 1366x768 for each test, and cleanup destroys it. One data-driven test clicks each navigation
 * label and checks the page it shows, its lists, its slip number and its layout. The other scans a
 * barcode on the write-off page with no reason chosen and reads the notice that appears.
 */
#include <QtTest>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

#include "app/globals.h"
#include "app/main_window.h"
#include "datagen/sample_data.h"
#include "platform/clickable_label.h"
#include "platform/data_grid.h"
#include "platform/database.h"
#include "platform/ini_file.h"
#include "stockout/movement_slip_view.h"
#include "stockout/notice_window.h"
#include "stockout/stock_out_page.h"
#include "support/temp_program.h"

// The stock-out and write-off pages inside the main window, on a generated laboratory.
class StockOutWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TempProgram> program_;
    std::unique_ptr<MainWindow> window_;

    // Every visible control of the page lies inside it, the document caption line too.
    static void ExpectInside(StockOutPageBase* page) {
        const QRect area = page->rect();
        for (QWidget* w : page->findChildren<QWidget*>()) {
            // Hidden controls, separate windows and zero-width controls take no place on the page,
            // so they are skipped.
            if (!w->isVisibleTo(page) || w->isWindow() || w->width() == 0) continue;
            const QRect place(w->mapTo(page, QPoint(0, 0)), w->size());
            QVERIFY2(area.contains(place), qPrintable(w->objectName()));
        }
    }

private slots:
    void initTestCase() {
        program_ = std::make_unique<TempProgram>();
        SampleDataSpec plan;
        plan.reagents = 300;
        plan.movements = 20000;
        plan.years = 2;
        plan.usageLog = false;
        auto db = program_->open();
        QString error;
        QVERIFY2(FillSampleData(*db, plan, &error), qPrintable(error));
    }

    void init() {
        WriteIni("数据备份目录", "路径", program_->path("backup"));
        CurrentUserName = "管理员";
        CurrentUserId = "1";
        // Thirty-three '1' characters set every position of the rights string.
        CurrentUserRights = QString(33, '1');
        window_ = std::make_unique<MainWindow>();
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        window_->setGeometry(0, 0, 1366, 768);
        // The short wait lets pending resize and layout events run before a test reads any
        // geometry.
        QTest::qWait(20);
    }
    void cleanup() { window_.reset(); }

    void navigationLabelsShowPagesThatFillTheWorkArea_data() {
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("page");
        QTest::newRow("stock-out") << "标签_试剂出库" << 1;
        QTest::newRow("write-off") << "标签_试剂报损" << 2;
    }
    void navigationLabelsShowPagesThatFillTheWorkArea() {
        QFETCH(QString, label);
        QFETCH(int, page);
        QTest::mouseClick(window_->findChild<ClickableLabel*>(label), Qt::LeftButton);
        auto* pages = window_->findChild<QTabWidget*>("高级选择夹_界面");
        QCOMPARE(pages->currentIndex(), page);
        // The page control holds each page inside a scroll area that lets it fit small screens.
        auto* shown = pages->currentWidget()->findChild<StockOutPageBase*>();
        QVERIFY(shown);
        // The tab index counts from 0 and CurrentNavPage counts from 1, so stock-out is tab 1 and
        // page 2.
        QCOMPARE(CurrentNavPage, page + 1);
        // The lists come from the generated lookup items; today's number is ready.
        QVERIFY(shown->findChild<QComboBox*>(page == 1 ? "组合框_出库领取部门" : "组合框_报损部门")->count() > 0);
        QVERIFY(!shown->slipNumberBox()->text().isEmpty());
        // The search grid reaches the right edge and the document grid the bottom.
        QCOMPARE(shown->searchGrid()->mapTo(shown, QPoint(shown->searchGrid()->width(), 0)).x(), shown->width());
        DataGrid* slips = shown->slipView()->grid();
        // geometry().bottom() is top + height - 1, so a grid that ends on the page's last pixel
        // row gives height - 1.
        QCOMPARE(slips->geometry().bottom(), shown->height() - 1);
        QVERIFY(slips->height() > 200);
        ExpectInside(shown);
        shown->searchBox()->setText("A");
        // A one-letter search must fill several rows. Toggling the slip panel afterwards must
        // still keep every control inside the page.
        QVERIFY(shown->searchGrid()->rows() > 2);
        shown->slipView()->TogglePanel();
        ExpectInside(shown);
        // frameGeometry includes the window frame, so the decorated window must also fit within
        // 1366 wide.
        QVERIFY(window_->frameGeometry().width() <= 1366 && window_->height() <= 768);
    }

    void anyNoticePutsOneUnitIntoTheStockOutQuantity() {
        auto db = program_->open();
        const QString barcode = db->scalar(
                                      "SELECT r.条形码 FROM 库存表 k JOIN 试剂信息表 r ON r.试剂ID = k.试剂ID "
                                      "WHERE r.条形码 <> '' LIMIT 1")
                                    .toString();
        QVERIFY(!barcode.isEmpty());
        QTest::mouseClick(window_->findChild<ClickableLabel*>("标签_试剂出库"), Qt::LeftButton);
        auto* stockOutQuantity = window_->findChild<QLineEdit*>("编辑框_出库数量");
        stockOutQuantity->setText("7");
        QTest::mouseClick(window_->findChild<ClickableLabel*>("标签_试剂报损"), Qt::LeftButton);
        // Index -1 leaves no write-off reason chosen, which makes the scan below raise the notice.
        window_->findChild<QComboBox*>("组合框_报损原因")->setCurrentIndex(-1);
        QString shown;
        // The notice is modal, so the setText below blocks until it closes. The timer fires inside
        // that nested loop, reads the label and accepts the notice. Without a notice, shown stays
        // empty and the comparison fails.
        QTimer::singleShot(50, [&shown] {
            auto* notice = qobject_cast<NoticeWindow*>(QApplication::activeModalWidget());
            if (!notice) return;
            shown = notice->findChild<QLabel*>("标签1")->text();
            notice->accept();
        });
        window_->findChild<QLineEdit*>("编辑框_报损试剂拼音检索")->setText(barcode);
        QCOMPARE(shown, QStringLiteral("请选择报损试剂原因后再进行〖试剂报损〗操作！"));
        // The 7 typed on the stock-out page must read 1 after the notice on the write-off page.
        QCOMPARE(stockOutQuantity->text(), QStringLiteral("1"));
    }
};

QTEST_MAIN(StockOutWindowTest)
#include "stock_out_window_test.moc"
