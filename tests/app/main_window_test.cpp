/*
 * Drives the main window through its navigation labels, settings and tray menus, title strip and
 * caption buttons, and checks both the widgets and the shared globals the window writes back
 * (CurrentNavPage, MainWindowState, LastQueryKind, ReportSubPage, AskPasswordBeforeEdit). Each
 * test gets a fresh temporary program folder, a backup directory in the ini file, a logged-in
 * administrator and UnitName, all set before the window is constructed and shown; cleanup destroys
 * the window before the folder. Message boxes are answered and recorded through MessageScript, and
 * modal windows are driven from single-shot timers queued before the action that opens them.
 * Widgets are found by object name, so renaming one breaks the lookups here.
 */
#include <QtTest>

#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QWindow>

#include "admin/settings_window.h"
#include "app/globals.h"
#include "app/main_window.h"
#include "data/date_text.h"
#include "platform/clickable_label.h"
#include "platform/database.h"
#include "platform/date_box.h"
#include "platform/ini_file.h"
#include "platform/message_box.h"
#include "platform/title_strip.h"
#include "reports/report_query_page.h"
#include "support/controls.h"
#include "support/page_host.h"
#include "support/stamped_keys.h"
#include "support/temp_program.h"

class MainWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TempProgram> program_;
    // Reset before program_ in cleanup, so the window never outlives the folder and database it
    // was built on.
    std::unique_ptr<MainWindow> window_;

    // Finds a navigation label by its UTF-8 object name; yields nullptr when no child has that
    // name.
    ClickableLabel* Nav(const char* name) const { return window_->findChild<ClickableLabel*>(QString::fromUtf8(name)); }
    QTabWidget* Pages() const { return window_->findChild<QTabWidget*>("高级选择夹_界面"); }
    // A label counts as highlighted only when its style sheet contains this exact spelling of the
    // colour; the same colour written another way would not match.
    static bool Highlighted(QLabel* label) { return label->styleSheet().contains("rgb(128,0,0)"); }

private slots:
    void init() {
        program_ = std::make_unique<TempProgram>();
        // Written before the window exists, so the window finds a backup folder inside the
        // temporary program.
        WriteIni("数据备份目录", "路径", program_->path("backup"));
        LogInAdministrator();  // the report page's tree lists movements to a user with the query right only
        UnitName = "检验科";
        // Built only after the user, unit name and ini settings are in place, since its user line
        // and state come from them at construction.
        window_ = std::make_unique<MainWindow>();
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    }
    void cleanup() {
        window_.reset();
        program_.reset();
    }

    // Navigation numbers are one-based while tab indexes are zero-based: the stock-in page is tab
    // 0 but CurrentNavPage 1.
    void opensOnTheStockInPageFillingTheWorkArea() {
        QVERIFY(window_->ok());
        QCOMPARE(window_->geometry(), window_->screen()->availableGeometry());
        QCOMPARE(Pages()->currentIndex(), 0);
        QCOMPARE(Pages()->count(), 7);
        QVERIFY(Highlighted(Nav("标签_试剂入库")));
        QVERIFY(!Highlighted(Nav("标签_试剂出库")));
        QCOMPARE(CurrentNavPage, 1);
        QCOMPARE(MainWindowState, QString("最大化"));
        QVERIFY(AskPasswordBeforeEdit);
        QCOMPARE(window_->findChild<QLabel*>("透明标签_当前用户")->text(), QString(" 当前用户：检验科[管理员]"));
        QCOMPARE(window_->findChild<QLabel*>("透明标签_底部提示信息")->toolTip(),
                 QString("单击这里弹出试剂使用信息一览表"));
        const QString line = window_->findChild<QLabel*>("透明标签_时间提示")->text();
        const QDate today = QDate::currentDate();
        // The time line is the date text, a blank, the weekday name, two blanks and the version.
        QCOMPARE(line, DateText(today) + " " + MainWindow::WeekdayNameOf(today) + "  版本：4.2");
    }

    void navigationLabelsSwitchPages() {
        const struct {
            const char* label;
            int page;
            int nav;
        } cases[] = {
            {"标签_试剂出库", 1, 2}, {"标签_试剂报损", 2, 3}, {"标签_试剂采购", 3, 4},
            {"标签_报表查询", 4, 5}, {"标签_条码打印", 6, 6}, {"标签_试剂入库", 0, 1},
        };
        // The nav number is not always the tab index plus one: 报表查询 is tab 4 and nav 5, while 条码打印
        // is tab 6 and nav 6, so no label here lands on tab 5. The last case returns to the start
        // page.
        for (const auto& c : cases) {
            QTest::mouseClick(Nav(c.label), Qt::LeftButton);
            QCOMPARE(Pages()->currentIndex(), c.page);
            QCOMPARE(CurrentNavPage, c.nav);
            QVERIFY(Highlighted(Nav(c.label)));
            // Counts across every ClickableLabel in the window: exactly one may carry the
            // highlight after each click.
            int highlighted = 0;
            for (ClickableLabel* l : window_->findChildren<ClickableLabel*>())
                if (Highlighted(l)) ++highlighted;
            QCOMPARE(highlighted, 1);
        }
    }

    void settingsLabelHighlightsItselfAndKeepsThePage() {
        QTest::mouseClick(Nav("标签_试剂采购"), Qt::LeftButton);
        // Clicking 标签_软件设置 pops up the settings menu; this timer, queued first, closes it after 50
        // ms so the click returns and the test goes on.
        QTimer::singleShot(50, window_->settingsMenu(), &QMenu::close);
        QTest::mouseClick(Nav("标签_软件设置"), Qt::LeftButton);
        // The settings entry takes nav number 7 yet leaves the purchase tab (3) showing.
        QCOMPARE(CurrentNavPage, 7);
        QCOMPARE(Pages()->currentIndex(), 3);
        QVERIFY(Highlighted(Nav("标签_软件设置")));
        QVERIFY(!Highlighted(Nav("标签_试剂采购")));
        window_->ToggleMainWindowSize();  // lays nothing out on the settings entry
        QCOMPARE(Pages()->currentIndex(), 3);
        QStringList entries;
        // Only the menu's top-level actions, in their order.
        for (QAction* a : window_->settingsMenu()->actions()) entries << a->text();
        QCOMPARE(entries,
                 QStringList({"警示窗口", "试剂信息一览", "软件使用日志", "软件设置", "基础设置", "辅助工具"}));
    }

    void theUserLineShowsTheLaboratoryNamedInTheSettingsWindow() {
        QAction* options = nullptr;
        // 软件选项 is not among the top-level entries, so it is searched among every QAction below the
        // menu.
        for (QAction* a : window_->settingsMenu()->findChildren<QAction*>())
            if (a->text() == "软件选项") options = a;
        QVERIFY(options);
        MessageScript script;
        // Runs once the modal SettingsWindow's event loop is going; if no SettingsWindow is active
        // it does nothing and the checks below fail.
        QTimer::singleShot(0, [] {
            auto* settings = qobject_cast<SettingsWindow*>(QApplication::activeModalWidget());
            if (!settings) return;
            settings->findChild<QLineEdit*>("编辑框_单位名称")->setText("市一医院检验科");
            settings->OnSaveUnitNamesClicked();
            settings->reject();
        });
        // Returns only after the timer has saved the unit name and rejected the settings window.
        options->trigger();
        QCOMPARE(script.last().text, QString("单位名称设置成功!"));
        QCOMPARE(window_->findChild<QLabel*>("透明标签_当前用户")->text(),
                 QString(" 当前用户：市一医院检验科[管理员]"));
    }

    void reportLabelRebuildsTheViewLastShown() {
        auto* views = window_->findChild<QTabWidget*>("高级选择夹_查询");
        QTest::mouseClick(Nav("标签_报表查询"), Qt::LeftButton);
        // The first visit shows view 0 with query kind 1.
        QCOMPARE(views->currentIndex(), 0);
        QCOMPARE(LastQueryKind, 1);
        // Choosing the picture report moves to view 4 and records sub-page 5.
        QTest::mouseClick(window_->findChild<QWidget*>("单选框_图文报表"), Qt::LeftButton);
        QCOMPARE(views->currentIndex(), 4);
        QCOMPARE(ReportSubPage, 5);
        QTest::mouseClick(Nav("标签_试剂入库"), Qt::LeftButton);
        // Coming back rebuilds the last view shown, view 4, and records query kind 7 for it.
        QTest::mouseClick(Nav("标签_报表查询"), Qt::LeftButton);
        QCOMPARE(views->currentIndex(), 4);
        QCOMPARE(LastQueryKind, 7);
    }

    void sizeToggleAlternatesAndRelaysTheCurrentPage() {
        QTest::mouseClick(Nav("标签_试剂报损"), Qt::LeftButton);
        auto* strip = window_->findChild<ClickableLabel*>("透明标签");
        QTest::mouseDClick(strip, Qt::LeftButton);
        QCOMPARE(MainWindowState, QString("原始"));
        // The original size is 1000 x 640, centred on the whole screen's geometry, whereas full
        // size fills only the available geometry.
        QCOMPARE(window_->size(), QSize(1000, 640));
        QCOMPARE(window_->geometry().center(), window_->screen()->geometry().center());
        QCOMPARE(Pages()->currentIndex(), 2);
        QTest::mouseClick(window_->findChild<QPushButton*>("图形按钮_还原"), Qt::LeftButton);
        QCOMPARE(MainWindowState, QString("最大化"));
        QCOMPARE(window_->geometry(), window_->screen()->availableGeometry());
    }

    // The title strip at both sizes. A press hands the pointer to the window manager only once
    // it has moved the drag distance with the button held (moveStarted): a window manager that
    // takes the pointer at the press takes the second click of a double click too. Offscreen,
    // as with no window manager, the window follows the pointer itself.
    void theTitleStripTogglesOnADoubleClickAndMovesOnADrag_data() {
        QTest::addColumn<bool>("original");  // 1000 x 640 to begin with
        QTest::addColumn<int>("drag");       // how far the press moves right before the release; -1: a double click
        QTest::addColumn<bool>("toggled");
        QTest::addColumn<bool>("moved");
        // The drag threshold of the platform; a drag of 3 times it clearly passes, one pixel less
        // than it does not.
        const int far = QApplication::startDragDistance();
        QTest::newRow("a quick double click at 1000 x 640") << true << -1 << true << false;
        QTest::newRow("a quick double click at full size") << false << -1 << true << false;
        QTest::newRow("a press and drag at 1000 x 640") << true << 3 * far << false << true;
        // At full size a drag neither starts a move nor shifts the window.
        QTest::newRow("a press and drag at full size") << false << 3 * far << false << false;
        QTest::newRow("a press that slips less than the drag distance") << true << far - 1 << false << false;
    }
    void theTitleStripTogglesOnADoubleClickAndMovesOnADrag() {
        QFETCH(bool, original);
        QFETCH(int, drag);
        QFETCH(bool, toggled);
        QFETCH(bool, moved);
        // From the maximized start one toggle gives the original 1000 x 640 window.
        if (original) window_->ToggleMainWindowSize();
        const QRect before = window_->geometry();
        auto* strip = window_->findChild<TitleStrip*>("透明标签");
        QVERIFY(strip);
        int moves = 0;
        // Counts moveStarted, which the strip emits once a held press has moved the drag distance.
        connect(strip, &TitleStrip::moveStarted, this, [&moves] { ++moves; });
        // Through the window, as the window system delivers them: a double click comes as
        // press, release, press and release with no pause.
        QWindow* window = window_->windowHandle();
        // The strip's centre in window coordinates, since the events go to the QWindow rather than
        // to the strip.
        const QPoint at = strip->mapTo(window_.get(), QPoint(strip->width() / 2, strip->height() / 2));
        if (drag < 0) {
            QTest::mouseDClick(window, Qt::LeftButton, {}, at);
        } else {
            // The pointer goes right and stays there while the window follows it.
            const QPoint to = window->mapToGlobal(at + QPoint(drag, 0));
            QTest::mousePress(window, Qt::LeftButton, {}, at);
            QTest::mouseMove(window, window->mapFromGlobal(to));
            QTest::mouseRelease(window, Qt::LeftButton, {}, window->mapFromGlobal(to));
        }
        // A toggle flips the start state: original and toggled give 最大化, original and untoggled
        // stay 原始, full size and toggled gives 原始.
        QCOMPARE(MainWindowState, QString(original == toggled ? "最大化" : "原始"));
        QCOMPARE(moves, moved ? 1 : 0);
        // After a toggle the geometry is no longer comparable with the one taken before it.
        if (toggled) return;
        // A move shifts the window right by exactly the drag, with no change in size or height.
        QCOMPARE(window_->geometry(), moved ? before.translated(drag, 0) : before);
    }

    void trayOpenRestoresTheOriginalState() {
        // The minimize button leaves the window minimized, with the tray still offering it back.
        QTest::mouseClick(window_->findChild<QPushButton*>("图形按钮_最小化"), Qt::LeftButton);
        QVERIFY(window_->isMinimized());
        window_->trayMenu()->actions().at(0)->trigger();  // 打开软件
        // The tray's open entry brings the window back at the original size, not maximized.
        QCOMPARE(MainWindowState, QString("原始"));
        QVERIFY(!window_->isMinimized());
    }

    void exitOffersABackupAndCancelReturnsToTheWindow() {
        MessageScript script;
        // Cancel on the backup prompt must abandon the exit altogether.
        script.answer(Mb::IdCancel);
        QTest::mouseClick(window_->findChild<QPushButton*>("图形按钮_关闭"), Qt::LeftButton);
        QCOMPARE(script.last().title, QString("数据备份友情提示:"));
        QVERIFY(window_->isVisible());
        // No exit row is logged when the exit is cancelled.
        QCOMPARE(program_->open()->scalar("SELECT count(*) FROM 用户操作信息 WHERE 操作事项 = '退出管理系统'").toInt(),
                 0);
    }

    void exitWritesItsLogRowOnce() {
        MessageScript script;
        // No declines the backup and lets the exit go on.
        script.answer(Mb::IdNo);
        QTest::mouseClick(window_->findChild<QPushButton*>("图形按钮_关闭"), Qt::LeftButton);
        window_->trayMenu()->actions().at(1)->trigger();  // 退出软件: already ending
        auto db = program_->open();
        // One row only, though both the close button and the tray's exit were used.
        QCOMPARE(
            db->scalar("SELECT count(*) FROM 用户操作信息 WHERE 操作事项 = '退出管理系统' AND 操作类别 = '登陆退出'")
                .toInt(),
            1);
        QVERIFY(!window_->trayIcon()->isVisible());
    }

    // A date typed and refused stops the exit, by the window system's close (Alt+F4, its close
    // box) or the tray's 退出软件: its refusal is the one message, no backup is offered, and the
    // window stays. Typed again as a date the box takes, the same close offers the backup.
    void aRefusedDateStopsTheExit_data() {
        QTest::addColumn<bool>("byWindowSystem");  // else the tray's 退出软件
        QTest::newRow("the window system's close") << true;
        QTest::newRow("退出软件") << false;
    }
    void aRefusedDateStopsTheExit() {
        QFETCH(bool, byWindowSystem);
        // The window must be active for the keys typed below to reach the date box.
        window_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
        QTest::mouseClick(Nav("标签_试剂出库"), Qt::LeftButton);
        // The stock-out page (tab 1) holds the date box under test.
        auto* box = Pages()->widget(1)->findChild<DateBox*>();
        QVERIFY(box);
        const QDate before = box->date();
        MessageScript script;
        script.answer(Mb::IdCancel);
        // The tray path returns the trigger's void result; the other sends a QCloseEvent to the
        // QWindow as the window system would.
        auto exit = [&] {
            if (!byWindowSystem) return window_->trayMenu()->actions().at(1)->trigger();
            QCloseEvent close;
            QApplication::sendEvent(window_->windowHandle(), &close);
        };
        HeldKeyGuardClock clock;
        const auto typeByHand = [&](const char* date) {
            // Puts the text cursor at the box's first character, so the typed date overwrites it
            // from the start.
            ClickOnCharacter(box, 0);
            // Keys come 150 ms apart on the guard clock, as a person types, with no extra pause at
            // the end.
            QVERIFY(TypeStamped(clock, {.keys = date, .gap = 150, .end = 0}));
            clock.moveOn(150);  // the last key reaches the box
        };
        // April has 30 days, so the box refuses this date.
        typeByHand("2027-04-31");
        exit();
        // Gives queued handling of the close a moment before the messages are read.
        QTest::qWait(20);
        QCOMPARE(script.texts(), QStringList{DateRefusal("出库时间")});
        QVERIFY(window_->isVisible());
        // The refused date leaves the box at its earlier value.
        QCOMPARE(box->date(), before);

        // Drops the refusal so the next check sees only what the second exit shows.
        script.clear();
        typeByHand("2027-04-30");
        exit();
        QTest::qWait(20);
        QCOMPARE(script.texts().size(), 1);
        QCOMPARE(script.last().title, QString("数据备份友情提示:"));
        QVERIFY(window_->isVisible());  // 取消
        // The accepted date is kept while the backup prompt's Cancel keeps the window open.
        QCOMPARE(box->date(), QDate(2027, 4, 30));
    }

    void weekdayNames() {
        // 8 May 2016 was a Sunday; the two following cases check the days either side.
        QCOMPARE(MainWindow::WeekdayNameOf(QDate(2016, 5, 8)), QString("星期日"));
        QCOMPARE(MainWindow::WeekdayNameOf(QDate(2016, 5, 7)), QString("星期六"));
        QCOMPARE(MainWindow::WeekdayNameOf(QDate(2016, 5, 9)), QString("星期一"));
    }
};

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
