/*
 * Qt Test cases drive a real AlertWindow over a temporary program database that FillAlertFixture
 * fills relative to the current date. They cover its three tabs: the stock-alert tree and grid,
 * the short-order tree with its arrival button, and the due-certificate tree with picture and
 * expiry editing. They also cover the start-up path that opens the window beside the main frame.
 * Before every slot, init builds a fresh program, database, user globals and window, and cleanup
 * tears them down again. Widgets are found by object name through Child, and message texts are
 * read back through MessageScript.
 */
#include "status/alert_window.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

#include "admin/file_choosers.h"
#include "admin/settings.h"
#include "alert_fixture.h"
#include "app/globals.h"
#include "catalog/certificate_preview.h"
#include "platform/clickable_label.h"
#include "platform/data_grid.h"
#include "platform/date_box.h"
#include "platform/lazy_tree.h"
#include "platform/message_box.h"
#include "support/controls.h"
#include "support/fake_frame.h"
#include "support/file_dialog.h"
#include "support/temp_program.h"

using namespace status_test;

namespace {

// Gathers the visible top-level AlertWindow instances. The start-up test needs this because
// ShowStartupAlertsIfEnabled builds its own window, and the test holds no pointer to it. Hidden
// windows are left out, so a closed window stops being counted.
QList<AlertWindow*> OpenAlertWindows() {
    QList<AlertWindow*> windows;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* alert = qobject_cast<AlertWindow*>(w); alert && alert->isVisible()) windows.append(alert);
    return windows;
}

}  // namespace

// Qt Test calls init before and cleanup after each private slot, so every test starts from an
// untouched fixture and a newly built window.
class AlertWindowTest : public QObject {
    Q_OBJECT
private slots:
    // The database is filled before the window is built, so the lists the window shows at opening
    // come from the fixture.
    void init() {
        program_ = std::make_unique<TempProgram>();
        db_ = program_->open();
        a_ = FillAlertFixture(*db_, QDate::currentDate());
        CurrentUserName = "张三";
        // A string of 33 '1' characters grants every right.
        // certificateRowShowsAndSavesItsCertificate later clears index 3 to test a refusal.
        CurrentUserRights = QString(33, '1');
        // A 30-day reminder span, the same span alerts_test passes to the stock-alert queries.
        ExpiryReminderDays = 30;
        // The file-dialog hooks are copied here so cleanup can put them back after a test replaces
        // a chooser.
        savedDialogs_ = FileDialogs();
        window_ = std::make_unique<AlertWindow>();
        // The preview hook only records the PreviewCaption global at the moment a preview would
        // open, so a click on the picture is checked without opening another window.
        window_->openPreview = [this](QWidget*) { previewCaption_ = PreviewCaption; };
        window_->show();
    }
    void cleanup() {
        // The window goes first, while its database is still open. The database is then closed
        // before the temporary program and its files go away.
        window_.reset();
        FileDialogs() = savedDialogs_;
        db_.reset();
        program_.reset();
    }

    // At opening, the first child of the stock root (the expired list) is current. Grid row 0
    // holds the titles, so two rows mean one batch. Column 10 of that batch is red and column 0
    // has no colour of its own. The window must fit a 1366×768 screen.
    void opensOnTheExpiredBatches() {
        QCOMPARE(window_->windowTitle(), "警示窗口");
        auto* tree = Child<LazyTree>(*window_, "树型框_警示信息");
        QCOMPARE(tree->topLevelItem(0)->child(0)->text(0), "失效试剂〖1〗种");
        QCOMPARE(tree->topLevelItem(0)->child(2)->text(0), "超下限试剂〖2〗种");
        QCOMPARE(Child<QLabel>(*window_, "标签_警示信息提示")->text(), "  失效试剂〖1〗种");
        auto* grid = Child<DataGrid>(*window_, "高级表格1");
        QCOMPARE(grid->rows(), 2);
        QCOMPARE(grid->cell(1, 1), "甲试剂");
        QCOMPARE(grid->cellTextColor(1, 10), QColor(255, 0, 0));
        QVERIFY(!grid->cellTextColor(1, 0).isValid());
        QCOMPARE(window_->width() <= 1366 && window_->height() <= 768, true);
    }

    // Each row gives the child index under the stock root, the expected column count, and the text
    // colour of cell (1, 1). The near-expiry list uses the 11-column expiry layout with blue text.
    // The three limit lists use the 8-column layout with no colour set.
    void eachItemListsWhatItCounts_data() {
        QTest::addColumn<int>("item");
        QTest::addColumn<int>("columns");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("near expiry") << 1 << 11 << QColor(0, 0, 255);
        QTest::newRow("below") << 2 << 8 << QColor();
        QTest::newRow("above") << 3 << 8 << QColor();
        QTest::newRow("zero stock") << 4 << 8 << QColor();
    }
    void eachItemListsWhatItCounts() {
        QFETCH(int, item);
        QFETCH(int, columns);
        QFETCH(QColor, colour);
        auto* tree = Child<LazyTree>(*window_, "树型框_警示信息");
        QTreeWidgetItem* chosen = tree->topLevelItem(0)->child(item);
        tree->setCurrentItem(chosen);
        auto* grid = Child<DataGrid>(*window_, "高级表格1");
        QCOMPARE(grid->cols(), columns);
        // The figure in the item's 〖〗 brackets must equal the grid's rows minus the title row.
        QVERIFY(chosen->text(0).contains("〖" + QString::number(grid->rows() - 1) + "〗"));
        QCOMPARE(grid->cellTextColor(1, 1), colour);
        // The mask drops the vertical bits, so only the horizontal centring is compared.
        QCOMPARE(grid->cellAlignment(1, 1) & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        // The root lists nothing and keeps the list.
        tree->setCurrentItem(tree->topLevelItem(0));
        QCOMPARE(grid->cols(), columns);
        QCOMPARE(Child<QLabel>(*window_, "标签_警示信息提示")->text(), "  试剂警示信息");
    }

    // Children 3 and 4 (above-limit and zero-stock) share one layout, so a width stored on one
    // carries to the other. Child 0 uses the expiry layout and shows its default of 64. No
    // expiry-layout width is written to the ini file by switching alone.
    void widthsAreKeptPerLayout() {
        auto* tree = Child<LazyTree>(*window_, "树型框_警示信息");
        auto* grid = Child<DataGrid>(*window_, "高级表格1");
        tree->setCurrentItem(tree->topLevelItem(0)->child(3));
        grid->setColumnWidthPx(1, 123);
        // The signal is emitted by hand, as a drag by the user would emit it, so the window takes
        // 123 as a width to keep.
        emit grid->columnWidthsChangedByUser();
        // The three limit lists share the stored widths.
        tree->setCurrentItem(tree->topLevelItem(0)->child(4));
        QCOMPARE(grid->columnWidthPx(1), 123);
        tree->setCurrentItem(tree->topLevelItem(0)->child(0));
        QCOMPARE(grid->columnWidthPx(1), 64);
        QVERIFY(!QString::fromUtf8(program_->readIni()).contains("失效提示列宽"));
    }

    void arrivalTakesTheOrderOutOfTheTree() {
        // On tab 1 the tree lists D001 and D003; D002 is fully received. The grid holds a title
        // row plus D001's two short lines. Column 8 of the first line is its shortfall: 3 received
        // minus 5 planned gives -2.
        Child<QTabWidget>(*window_, "高级选择夹_警示信息")->setCurrentIndex(1);
        auto* tree = Child<LazyTree>(*window_, "树型框_缺货警示");
        auto* grid = Child<DataGrid>(*window_, "高级表格_订单缺货");
        QCOMPARE(tree->topLevelItem(0)->childCount(), 2);
        QCOMPARE(tree->currentItem()->text(0), "D001");
        QCOMPARE(grid->rows(), 3);
        QCOMPARE(grid->cell(1, 8), "-2");
        QCOMPARE(Child<QLabel>(*window_, "标签_缺货提示")->text(), "  订单[D001]缺货试剂有2条");
        QVERIFY(!Child<QPushButton>(*window_, "按钮_补齐到货")->toolTip().isEmpty());

        MessageScript script;
        // A successful arrival removes D001 from the tree and moves the current item to the
        // remaining order, D003.
        Child<QPushButton>(*window_, "按钮_补齐到货")->click();
        QCOMPARE(script.last().text, "采购订单[D001]缺货试剂已按拟采购数量补货验收成功！");
        QCOMPARE(tree->topLevelItem(0)->childCount(), 1);
        QCOMPARE(tree->currentItem()->text(0), "D003");

        // With the root chosen, only the title row is left, and the arrival button answers with
        // its refusal instead of writing anything.
        tree->setCurrentItem(tree->topLevelItem(0));
        QCOMPARE(grid->rows(), 1);
        QVERIFY(!grid->cellTextColor(0, 1).isValid());  // an empty list leaves the titles alone
        Child<QPushButton>(*window_, "按钮_补齐到货")->click();
        QCOMPARE(script.last().text, "表格中没有缺货警示信息内容，无法执行此操作！");
    }

    void certificateRowShowsAndSavesItsCertificate() {
        // A real 20×10 image is written and stored as 甲's certificate, so the picture label can
        // load a pixmap.
        const QString picture = program_->path("cert.png");
        QImage(20, 10, QImage::Format_RGB32).save(picture);
        db_->execute("UPDATE 试剂信息表 SET 注册证 = ? WHERE 试剂ID = ?", {picture, a_.stock.jia});
        Child<QTabWidget>(*window_, "高级选择夹_警示信息")->setCurrentIndex(2);
        auto* tree = Child<LazyTree>(*window_, "树型框_证书过期");
        auto* grid = Child<DataGrid>(*window_, "高级表格_证件过期");
        QCOMPARE(grid->cols(), 1);
        // Child 0 lists reagent certificates due today or earlier: a title row plus 甲 (due today)
        // and 丁 (due yesterday). The first data row is current, so the path and expiry shown are
        // 甲's.
        tree->setCurrentItem(tree->topLevelItem(0)->child(0));
        QCOMPARE(grid->rows(), 3);
        QCOMPARE(window_->certificatePicturePath(), picture);
        QCOMPARE(Child<DateBox>(*window_, "日期框1")->date(), QDate::currentDate());
        QVERIFY(Child<ClickableLabel>(*window_, "图片框_证件")->pixmap().width() > 0);

        // Cancel in the file dialog keeps the stored path.
        MessageScript script;
        // An empty chosen name stands for Cancel in the file dialog. The second click returns a
        // real 5×5 image, which replaces the path.
        QString chosen;
        FileDialogs().openNamedFile = [&](QWidget*, const QString&, const QString&, const QString&) { return chosen; };
        Child<QPushButton>(*window_, "按钮_更换图片")->click();
        QCOMPARE(window_->certificatePicturePath(), picture);
        chosen = program_->path("new.png");
        QImage(5, 5, QImage::Format_RGB32).save(chosen);
        Child<QPushButton>(*window_, "按钮_更换图片")->click();
        QCOMPARE(window_->certificatePicturePath(), chosen);

        const QDate next = QDate::currentDate().addYears(1);
        Child<DateBox>(*window_, "日期框1")->setDateQuietly(next);
        // Index 3 is the fourth right, the one alerts_test shows guarding reagent certificates.
        // Clearing it must refuse the save and leave the stored picture path unchanged.
        CurrentUserRights[3] = '0';
        Child<QPushButton>(*window_, "按钮_保存信息")->click();
        QCOMPARE(script.last().text, "用户〖张三〗目前没有使用本功能的权限，如果要使用本功能请与管理员联系！");
        QCOMPARE(db_->scalar("SELECT 注册证 FROM 试剂信息表 WHERE 试剂ID = ?", {a_.stock.jia}).toString(), picture);

        CurrentUserRights[3] = '1';
        // With the right restored, both the new picture path and next year's expiry, in ISO form,
        // reach the reagent's row.
        Child<QPushButton>(*window_, "按钮_保存信息")->click();
        QCOMPARE(script.last().text, "恭喜你,证件信息修改成功!");
        QCOMPARE(db_->scalar("SELECT 注册证 FROM 试剂信息表 WHERE 试剂ID = ?", {a_.stock.jia}).toString(), chosen);
        QCOMPARE(db_->scalar("SELECT 证书效期 FROM 试剂信息表 WHERE 试剂ID = ?", {a_.stock.jia}).toString(),
                 next.toString(Qt::ISODate));

        // A click on the picture label goes through the openPreview hook. The caption is built
        // from the kind of certificate and the reagent's name.
        QTest::mouseClick(Child<ClickableLabel>(*window_, "图片框_证件"), Qt::LeftButton);
        QCOMPARE(previewCaption_, "试剂信息-医疗器械注册证-甲试剂");

        // With the root chosen the list stays, and a save stores nothing and says nothing.
        tree->setCurrentItem(tree->topLevelItem(0));
        QCOMPARE(grid->rows(), 3);
        script.clear();
        Child<QPushButton>(*window_, "按钮_保存信息")->click();
        QVERIFY(script.shown().isEmpty());
    }

    // A certificate expiry the box refuses stops the save its click on 保存更改信息 started:
    // only the refusal shows, and the stored expiry stays.
    void aRefusedExpiryIsNotSaved() {
        // The window must be active so the keys typed by TypeDateThenClick reach the date box
        // before the save button is clicked.
        window_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
        Child<QTabWidget>(*window_, "高级选择夹_警示信息")->setCurrentIndex(2);
        auto* tree = Child<LazyTree>(*window_, "树型框_证书过期");
        tree->setCurrentItem(tree->topLevelItem(0)->child(0));
        const QVariant stored = db_->scalar("SELECT 证书效期 FROM 试剂信息表 WHERE 试剂ID = ?", {a_.stock.jia});
        auto* expiry = Child<DateBox>(*window_, "日期框1");
        MessageScript script;
        TypeDateThenClick(expiry, "2028-13-40", Child<QPushButton>(*window_, "按钮_保存信息"));
        // QTRY_COMPARE keeps processing events until the texts match, so a refusal shown after the
        // click's own events have run is still seen. Exactly one text, the refusal, is expected.
        QTRY_COMPARE(script.texts(), QStringList{DateRefusal("证书效期")});
        QCOMPARE(db_->scalar("SELECT 证书效期 FROM 试剂信息表 WHERE 试剂ID = ?", {a_.stock.jia}), stored);
    }

    // The picture dialog hands over the name the user gives, so that the window can tell why
    // it cannot read the file; the dialog's own look-up would call it "not found".
    void aPictureItCannotReadIsToldWithItsReason_data() {
        QTest::addColumn<bool>("shut");  // in a folder that may not be entered, else no such file
        QTest::newRow("no such file") << false;
        QTest::newRow("behind a folder that may not be entered") << true;
    }
    // A readable picture is stored first, so the test can check that a refused replacement leaves
    // the old path and pixmap in place.
    void aPictureItCannotReadIsToldWithItsReason() {
        QFETCH(bool, shut);
        const QString stored = program_->path("cert.png");
        QVERIFY(QImage(20, 10, QImage::Format_RGB32).save(stored));
        db_->execute("UPDATE 试剂信息表 SET 注册证 = ? WHERE 试剂ID = ?", {stored, a_.stock.jia});
        Child<QTabWidget>(*window_, "高级选择夹_警示信息")->setCurrentIndex(2);
        auto* tree = Child<LazyTree>(*window_, "树型框_证书过期");
        tree->setCurrentItem(tree->topLevelItem(0)->child(0));
        QCOMPARE(window_->certificatePicturePath(), stored);
        // The unreadable path lies under 锁住 and is either missing or inside a folder that may not
        // be entered. Where that permission cannot be made to hold, the case is skipped.
        const UnreadablePicture picture(program_->path("锁住"), shut);
        if (!picture.binds()) QSKIP(PermissionsBind::kCannot);
        MessageScript script;
        // FileDialogAnswer makes the dialog return the path as typed. refused() being false
        // confirms the dialog accepted the name, so the message shown must come from the window's
        // own read.
        const FileDialogAnswer answer(picture.path());
        Child<QPushButton>(*window_, "按钮_更换图片")->click();
        QVERIFY(!answer.refused());
        QCOMPARE(script.texts(), QStringList{picture.message()});
        QCOMPARE(window_->certificatePicturePath(), stored);  // a save stores the picture it had
        QVERIFY(Child<ClickableLabel>(*window_, "图片框_证件")->pixmap().width() > 0);
    }

    void startupCheckOpensBesideTheMainWindow_data() {
        QTest::addColumn<bool>("switchOn");
        QTest::newRow("on") << true;
        QTest::newRow("off") << false;
    }
    // The window from init is dropped, so the only alert window left to count is the one
    // ShowStartupAlertsIfEnabled may open. The fixture has alerts due, so the switch alone decides
    // whether a window opens.
    void startupCheckOpensBesideTheMainWindow() {
        QFETCH(bool, switchOn);
        window_.reset();
        SaveStartupAlertSwitch(*db_, switchOn);
        FakeFrame frame(program_->databasePath());
        ShowStartupAlertsIfEnabled(frame);
        const QList<AlertWindow*> open = OpenAlertWindows();
        QCOMPARE(open.size(), switchOn ? 1 : 0);
        if (switchOn) {
            // The window must be non-modal, and no modal widget may be active, so the main frame
            // stays usable beside it.
            QVERIFY(!open[0]->isModal());
            QVERIFY(QApplication::activeModalWidget() == nullptr);
            open[0]->close();
            // Closing is awaited with QTRY_VERIFY until no visible alert window is left.
            QTRY_VERIFY(OpenAlertWindows().isEmpty());
        }
    }

private:
    // Owns the temporary program folder and its files. It is released last in cleanup.
    std::unique_ptr<TempProgram> program_;
    std::unique_ptr<Database> db_;
    // Row IDs of the fixture, used to point updates at the reagent 甲.
    AlertFixture a_;
    // The file-dialog hooks as they stood before the test, put back in cleanup.
    FileChoosers savedDialogs_;
    std::unique_ptr<AlertWindow> window_;
    // The PreviewCaption value recorded by the openPreview hook on the last picture click.
    QString previewCaption_;
};

// QTEST_MAIN creates the QApplication that the widgets and top-level window lookups need.
QTEST_MAIN(AlertWindowTest)
#include "alert_window_test.moc"
