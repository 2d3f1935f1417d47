// Enter presses no button that lacks the focus: in every window and work page, Enter in each
// control that can hold the focus clicks no button, whatever that control's own handler does.
// Forward Tab reaches every control of every work page.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QToolButton>
#include <QtTest>
#include <algorithm>
#include <memory>

#include "platform/data_grid.h"
#include "platform/date_box.h"
#include "platform/database.h"
#include "platform/enter_key.h"
#include "platform/keys_down.h"
#include "platform/message_box.h"
#include "support/controls.h"
#include "support/program_windows.h"
#include "support/stamped_keys.h"
#include "support/temp_program.h"
#include "ui/barcode_control.h"

Q_DECLARE_METATYPE(Typing)

namespace {

using namespace program_windows;

QString Describe(const QObject* object) {
    const auto* button = qobject_cast<const QAbstractButton*>(object);
    return QStringLiteral("%1 \"%2\"%3")
        .arg(QString::fromLatin1(object->metaObject()->className()), object->objectName(),
             button ? " (" + button->text() + ")" : QString());
}

// A control a user can put the focus on and press Enter in. Buttons are left out: a
// focused button may well take Enter itself. The edit line inside a combo or spin box is
// its box's own part.
bool TakesTheFocus(const QWidget* w) {
    if (w->focusPolicy() == Qt::NoFocus) return false;
    if (qobject_cast<const QPushButton*>(w) || qobject_cast<const QToolButton*>(w)) return false;
    const QWidget* parent = w->parentWidget();
    return !qobject_cast<const QLineEdit*>(w) ||
           !(qobject_cast<const QComboBox*>(parent) || qobject_cast<const QAbstractSpinBox*>(parent));
}

// A control that shows it holds the focus: a button, box, list, grid, tree or tab row, in view
// at least in part. A page, the scroll area a page sits in, a page control, a frame or
// a chart takes the focus and shows nothing of it.
bool ShowsTheFocus(const QWidget* w) {
    if (!w->isVisible() || w->visibleRegion().isEmpty()) return false;
    for (const char* control : {"QAbstractButton", "QLineEdit", "QComboBox", "QAbstractSpinBox", "QAbstractItemView",
                                "QTabBar", "QAbstractSlider", "QTextEdit", "QPlainTextEdit"})
        if (w->inherits(control)) return true;
    return false;
}

// Records every click of the buttons of one window.
class ButtonWatch : public QObject {
public:
    explicit ButtonWatch(QWidget& window) : window_(window) {}

    // Watches the buttons the window has now (a handler may have made new ones).
    void watchAll() {
        for (QAbstractButton* button : window_.findChildren<QAbstractButton*>()) {
            if (watched_.contains(button)) continue;
            watched_.insert(button);
            connect(button, &QAbstractButton::clicked, this, [this, button] { clicked_.append(button); });
        }
    }
    QList<QPointer<QAbstractButton>> take() { return std::exchange(clicked_, {}); }

private:
    QWidget& window_;
    QSet<QAbstractButton*> watched_;
    QList<QPointer<QAbstractButton>> clicked_;
};

// Closes any other window that Enter opens modally (a file dialog, a list, a menu), so that
// the walk goes on; what opened is no concern of this test.
class ModalCloser {
public:
    explicit ModalCloser(QWidget& window) {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, [&window] {
            if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
            QWidget* modal = QApplication::activeModalWidget();
            if (modal && modal != &window) modal->close();
        });
        timer_.start();
    }

private:
    QTimer timer_;
};

}  // namespace

class EnterKeyTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TempProgram> program_;

    // Presses Enter in every control of `window` that takes the focus and gives each button
    // click that followed, other than of the control itself.
    static QStringList ButtonsPressedByEnter(QWidget& window) {
        ButtonWatch watch(window);
        ModalCloser closer(window);
        QStringList faults;
        QList<QPointer<QWidget>> targets;
        for (QWidget* w : window.findChildren<QWidget*>())
            if (TakesTheFocus(w)) targets.append(w);
        for (const QPointer<QWidget>& target : targets) {
            if (!window.isVisible()) window.show();
            if (!target || !target->isVisibleTo(&window) || !target->isEnabled()) continue;
            // A grid or tree with lines has one current, as after the user's click.
            if (auto* view = qobject_cast<QAbstractItemView*>(target.data());
                view && view->model() && view->model()->rowCount() > 0 && !view->currentIndex().isValid())
                view->setCurrentIndex(view->model()->index(0, 0));
            if (!target) continue;
            target->setFocus(Qt::OtherFocusReason);
            watch.watchAll();
            const QString where = Describe(target);
            QTest::keyClick(target, Qt::Key_Return);
            for (const QPointer<QAbstractButton>& button : watch.take())
                if (button && button != target) faults << "Enter in " + where + " pressed " + Describe(button);
        }
        return faults;
    }

    // The work page the main window shows, the window made active; null where it is not.
    static QWidget* ActiveWorkPage(QWidget* window) {
        if (!window) return nullptr;
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window)) return nullptr;
        auto* pages = window->findChild<QTabWidget*>(QStringLiteral("高级选择夹_界面"));
        return pages ? pages->currentWidget() : nullptr;
    }

    enum Asking { Notice, Message, Input, Information };
    // How the repeats of a key held down come: marked by Qt, the window system telling nothing of
    // the key (another platform), or as presses alone, unmarked, that the window system reports
    // while the key stays down.
    enum Repeats { Marked, Reported };
    // Sends Enter, Space or another key as the window system hands it over: reported to KeysDown
    // first, or marked as a repeat (`repeat`) by Qt alone.
    static void SendKey(QWidget* to, QEvent::Type type, int key, ulong stamp, Repeats how, bool repeat) {
        if (!to) return;
        const QString text = key == Qt::Key_Space ? QStringLiteral(" ") : key == Qt::Key_Return ? QStringLiteral("\r")
                                                                                                : QString(QChar(key));
        if (how == Reported) return SendStamped(to, type, key, text, stamp);
        QKeyEvent event(type, key, Qt::NoModifier, text, repeat);
        event.setTimestamp(stamp);
        QApplication::sendEvent(to, &event);
    }
    // Shows a notice or question of the kind modally and gives its answer.
    static QString Ask(Asking kind) {
        if (kind == Notice) {
            NoticeWindow notice(NoticeState::Expired, QStringLiteral("〖试剂〗已过期"));
            return notice.exec() == QDialog::Accepted ? QStringLiteral("OK") : QStringLiteral("Cancel");
        }
        if (kind == Information) {
            ShowMessage(QStringLiteral("试剂〖总蛋白测定试剂盒〗已成功出库！"), QString(), Mb::IconInformation);
            return QStringLiteral("OK");
        }
        if (kind == Message)
            return ShowMessage(QStringLiteral("你确定执行本次操作吗？"), QString(), Mb::YesNo | Mb::IconQuestion) ==
                           Mb::IdYes
                       ? QStringLiteral("Yes")
                       : QStringLiteral("No");
        QString text;
        return AskInput(QStringLiteral("请输入你的登陆密码:"), QString(), text) ? text : QStringLiteral("cancelled");
    }

private slots:
    void initTestCase() {
        QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 9));
        CreateBarcodeControls();
    }

    void init() {
        KeysDown::LetAllGo();
        program_ = std::make_unique<TempProgram>();
        LogInForTour();
    }
    void cleanup() { program_.reset(); }

    void enterInAControlPressesNoButton_data() {
        QTest::addColumn<int>("index");
        for (int i = 0; i < int(ProgramWindows().size()); ++i)
            if (!ProgramWindows()[i].original) QTest::newRow(ProgramWindows()[i].name) << i;
    }

    void enterInAControlPressesNoButton() {
        QFETCH(int, index);
        MessageScript script;  // messages and questions that Enter brings up are answered No
        const std::unique_ptr<QWidget> window = OpenShown(ProgramWindows()[index]);
        QVERIFY(window);
        window->activateWindow();
        QApplication::setActiveWindow(window.get());
        const QStringList faults = ButtonsPressedByEnter(*window);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    }

    // Forward Tab from a work page's first control visits every control of the page that is
    // shown, enabled and taken by Tab: no control holds Tab for itself or sends the focus back.
    // Every stop on the way round is a control that shows the focus, never a container; at
    // both sizes of the main window, the page scrolling at its original size.
    void forwardTabVisitsEveryControlOfAWorkPage_data() {
        QTest::addColumn<int>("index");
        for (int i = 0; i < int(ProgramWindows().size()); ++i)
            if (ProgramWindows()[i].nav) QTest::newRow(ProgramWindows()[i].name) << i;
    }
    void forwardTabVisitsEveryControlOfAWorkPage() {
        QFETCH(int, index);
        {  // a reagent in stock, so that the lists the page shows have a row to choose
            const std::unique_ptr<Database> db = program_->open();
            QVERIFY(
                db->execute("INSERT INTO 试剂信息表 (试剂名称, 拼音代码, 单位, 组别, 停用) "
                            "VALUES ('谷丙转氨酶测定试剂盒', 'GBZAM', '盒', '生化组', '1')"));
            const qint64 reagent = db->lastInsertId();
            QVERIFY(
                db->execute("INSERT INTO 试剂变动 (变动标志, 单号, 登记日期, 试剂ID, 批号, 有效期, 数量, 单价) "
                            "VALUES ('1', 'D-1', ?, ?, 'B1', '2099-01-01', 5, 10)",
                            {QDate::currentDate().toString(Qt::ISODate), reagent}));
            QVERIFY(
                db->execute("INSERT INTO 库存表 (入库ID, 试剂ID, 批号, 有效期, 数量, 单价) "
                            "VALUES (?, ?, 'B1', '2099-01-01', 5, 10)",
                            {db->lastInsertId(), reagent}));
        }
        MessageScript script;
        const std::unique_ptr<QWidget> window = OpenShown(ProgramWindows()[index]);
        QWidget* page = ActiveWorkPage(window.get());
        QVERIFY(page);
        ModalCloser closer(*window);
        QList<QWidget*> controls;
        for (QWidget* w : page->findChildren<QWidget*>())
            if ((w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() && w->isVisibleTo(window.get()) &&
                w->isEnabled() && ControlOf(w) == w)
                controls.append(w);
        QVERIFY(!controls.isEmpty());
        // A grid with no current cell shows the focus by its frame, as it holds it.
        QStringList frameless;
        const auto frameShown = [&](QWidget* stop) {
            auto* grid = qobject_cast<DataGrid*>(stop);
            if (!grid || grid->currentRowNumber() > 0) return;
            const QColor highlight = grid->palette().color(QPalette::Active, QPalette::Highlight);
            if (!ShowsFocusFrame(grid->viewport()->grab().toImage(), highlight)) frameless << Describe(stop);
        };
        const QList<QWidget*> walk = TabWalk(controls.first(), nullptr, 4 * int(controls.size()) + 20, frameShown);
        // Radio buttons that exclude each other are one stop of Tab; the arrow keys choose among them.
        auto sameChoice = [](const QWidget* a, const QWidget* b) {
            const auto* radioA = qobject_cast<const QAbstractButton*>(a);
            const auto* radioB = qobject_cast<const QAbstractButton*>(b);
            return radioA && radioB && radioA->autoExclusive() && radioB->autoExclusive() &&
                   a->parentWidget() == b->parentWidget();
        };
        QStringList missed;
        for (QWidget* control : controls)
            if (std::none_of(walk.begin(), walk.end(),
                             [&](QWidget* w) { return w == control || sameChoice(w, control); }))
                missed << Describe(control);
        QVERIFY2(missed.isEmpty(), qPrintable(missed.join(QStringLiteral("; "))));
        QStringList blind;
        for (QWidget* stop : walk)
            if (!ShowsTheFocus(stop)) blind << Describe(stop);
        QVERIFY2(blind.isEmpty(), qPrintable("Tab stops on " + blind.join(QStringLiteral("; "))));
        QVERIFY2(frameless.isEmpty(), qPrintable("no focus shown by " + frameless.join(QStringLiteral("; "))));
    }

    // Enter on a focused button presses that button, and only that one: in the notice of an
    // expired batch, OK books it and Cancel does not.
    void enterPressesTheFocusedButton_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("result");
        QTest::newRow("OK") << QStringLiteral("按钮_确定") << int(QDialog::Accepted);
        QTest::newRow("Cancel") << QStringLiteral("按钮_取消") << int(QDialog::Rejected);
    }

    void enterPressesTheFocusedButton() {
        QFETCH(QString, button);
        QFETCH(int, result);
        NoticeWindow notice(NoticeState::Expired, QStringLiteral("试剂过期"));
        notice.show();
        QVERIFY(QTest::qWaitForWindowExposed(&notice));
        auto* focused = notice.findChild<QPushButton*>(button);
        QVERIFY(focused);
        focused->setFocus();
        QTest::qWait(kEarlyKeyGuardMs);  // a key typed at once would be taken for an early one
        QTest::keyClick(focused, Qt::Key_Return);
        QVERIFY(!notice.isVisible());
        QCOMPARE(notice.result(), result);
    }

    // Enter on a focused button of a work page presses it, once, as Space does: each button of
    // each page, those of the stock-in page (no scan area) as well as those of the scan pages.
    void enterPressesTheFocusedButtonOfAWorkPage_data() { forwardTabVisitsEveryControlOfAWorkPage_data(); }
    void enterPressesTheFocusedButtonOfAWorkPage() {
        QFETCH(int, index);
        MessageScript script;
        const std::unique_ptr<QWidget> window = OpenShown(ProgramWindows()[index]);
        QWidget* page = ActiveWorkPage(window.get());
        QVERIFY(page);
        ModalCloser closer(*window);
        QList<QPointer<QPushButton>> buttons;
        for (QPushButton* button : page->findChildren<QPushButton*>()) buttons.append(button);
        QStringList faults;
        for (const QPointer<QPushButton>& button : buttons) {
            if (!window->isActiveWindow()) {
                window->activateWindow();
                QVERIFY(QTest::qWaitForWindowActive(window.get()));
            }
            if (!button || !button->isVisibleTo(window.get()) || !button->isEnabled() ||
                !(button->focusPolicy() & Qt::TabFocus))
                continue;
            button->setFocus(Qt::TabFocusReason);
            if (QApplication::focusWidget() != button) continue;
            int clicks = 0;
            const QMetaObject::Connection counted =
                connect(button, &QPushButton::clicked, this, [&clicks] { ++clicks; });
            QTest::keyClick(button, Qt::Key_Return);
            if (clicks != 1) faults << QStringLiteral("%1 pressed %2 times").arg(Describe(button)).arg(clicks);
            disconnect(counted);
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    }

    // A person's Enter on a focused button presses it, held down or not, also after a digit typed
    // there by hand; a scanner's Enter, ending the code it typed onto the button closely or within
    // a pause, presses nothing, in a scan area or not. In a scan area the code is read into the
    // scan box.
    void onlyAPersonsEnterPressesAButton_data() {
        QTest::addColumn<bool>("scanArea");
        QTest::addColumn<Typing>("typing");  // keys typed onto the button; none: Enter alone
        QTest::addColumn<bool>("held");      // the Enter held down, repeating
        QTest::addColumn<int>("clicks");
        const QString code = QStringLiteral("6978638022036");
        const int enter = Qt::Key_Return;
        for (const bool scanArea : {false, true}) {
            const QString where = scanArea ? QStringLiteral("scan area, ") : QStringLiteral("no scan area, ");
            const auto row = [&](const char* name, const Typing& typing, bool held, int clicks) {
                QTest::newRow(qPrintable(where + name)) << scanArea << typing << held << clicks;
            };
            row("Enter", {}, false, 1);
            row("Enter held down", {}, true, 1);
            row("a digit, Enter 150 ms after", {QStringLiteral("5"), 150, enter, 150}, false, 1);
            row("a scan and its Enter", {code, 5, enter}, false, 0);
            row("a scan, its Enter 100 ms late", {code, 5, enter, 100}, false, 0);
            row("six figures at 36 ms, an Enter as closely", {QStringLiteral("155000"), 36, enter}, false, 0);
            row("six figures at 36 ms, Enter 150 ms after", {QStringLiteral("155000"), 36, enter, 150}, false, 1);
            row("a scan at 40 ms a key, its Enter 250 ms late", {code, 40, enter, 250}, false, 0);
            row("figures at 60 ms, Enter as after them", {code, 60, enter}, false, 1);
        }
    }
    void onlyAPersonsEnterPressesAButton() {
        QFETCH(bool, scanArea);
        QFETCH(Typing, typing);
        QFETCH(bool, held);
        QFETCH(int, clicks);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* scanBox = new QLineEdit;
        auto* button = new QPushButton(QStringLiteral("常规出库"));
        layout->addWidget(scanBox);
        layout->addWidget(button);
        if (scanArea) MarkScanArea(window, QStringLiteral("出库"), *scanBox);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        button->setFocus();
        int pressed = 0;
        connect(button, &QPushButton::clicked, this, [&pressed] { ++pressed; });
        HeldKeyGuardClock clock;
        if (!typing.keys.isEmpty()) QVERIFY(TypeStamped(clock, typing));
        if (held) {
            for (const bool repeat : {false, true, true, true}) {
                QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), repeat);
                QApplication::sendEvent(button, &press);
                clock.moveOn(30);
            }
        }
        if (typing.keys.isEmpty() && !held) QTest::keyClick(button, Qt::Key_Return);
        clock.moveOn(kScanEndMs);
        QCOMPARE(pressed, clicks);
        const bool scan = typing.keys.size() > 1 && clicks == 0;
        QCOMPARE(scanBox->text(), scanArea && scan ? typing.keys : QString());
    }

    // A key held down acts once, however its repeats come: marked by Qt, or as presses alone that
    // the window system reports while the key stays down. Space on a button presses it once, Enter
    // in a box books once; a box that writes lines takes each repeat as a new line.
    void aKeyHeldDownActsOnce_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("repeats");
        QTest::addColumn<int>("acts");
        const int enter = Qt::Key_Return, space = Qt::Key_Space;
        for (const int repeats : {int(Marked), int(Reported)}) {
            const QString how = repeats == Marked ? QStringLiteral(", marked repeats") : QStringLiteral(", reported");
            QTest::newRow(qPrintable("Space on a button" + how)) << space << QStringLiteral("button") << repeats << 1;
            QTest::newRow(qPrintable("Enter in a box that books" + how)) << enter << QStringLiteral("box") << repeats << 1;
        }
        QTest::newRow("Enter in a box of lines, reported") << enter << QStringLiteral("lines") << int(Reported) << 21;
    }
    void aKeyHeldDownActsOnce() {
        QFETCH(int, key);
        QFETCH(QString, control);
        QFETCH(int, repeats);
        QFETCH(int, acts);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* button = new QPushButton(QStringLiteral("常规出库"));
        auto* box = new QLineEdit;
        auto* lines = new QPlainTextEdit;
        for (QWidget* w : {static_cast<QWidget*>(button), static_cast<QWidget*>(box), static_cast<QWidget*>(lines)})
            layout->addWidget(w);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QWidget* target = control == "button" ? static_cast<QWidget*>(button)
                          : control == "box"  ? static_cast<QWidget*>(box)
                                              : static_cast<QWidget*>(lines);
        target->setFocus();
        int acted = 0;
        connect(button, &QPushButton::clicked, this, [&acted] { ++acted; });
        connect(box, &QLineEdit::returnPressed, this, [&acted] { ++acted; });
        static ulong stamp = 500000;
        stamp += 100000;  // well after any key of the rows before
        const auto send = [&](QEvent::Type type, bool repeat) { SendKey(target, type, key, stamp, Repeats(repeats), repeat); };
        send(QEvent::KeyPress, false);
        stamp += 660;
        for (int i = 0; i < 20; ++i, stamp += 40) {
            if (repeats == Marked) send(QEvent::KeyRelease, true);
            send(QEvent::KeyPress, true);
        }
        send(QEvent::KeyRelease, false);
        if (control == "lines") acted = lines->blockCount() - 1;
        QCOMPARE(acted, acts);
    }

    // A key typed before a notice or question showed (a scanner's trailing Enter, a second
    // Enter, a key held down) answers nothing; a key typed once the notice could be read answers
    // it as usual. Figures typed into an input box are kept all the same.
    void aKeyTypedBeforeANoticeShowedAnswersNothing_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("late");    // typed late, before the Enter that answers
        QTest::addColumn<QString>("answer");  // after "12" and Enter typed early
        QTest::newRow("notice") << int(Notice) << QString() << QStringLiteral("OK");
        QTest::newRow("message box") << int(Message) << QString() << QStringLiteral("Yes");
        QTest::newRow("input box") << int(Input) << QStringLiteral("7") << QStringLiteral("127");
    }

    void aKeyTypedBeforeANoticeShowedAnswersNothing() {
        QFETCH(int, kind);
        QFETCH(QString, late);
        QFETCH(QString, answer);
        // Keys go to the control in front (KeyboardFront), as the keyboard's do: the notice's once it shows.
        bool openAfterEarlyKeys = false, openAfterHeldEnter = false;
        QTimer::singleShot(0, [&] {
            QTest::keyClicks(KeyboardFront(), QStringLiteral("12"));
            QTest::keyClick(KeyboardFront(), Qt::Key_Return);
            openAfterEarlyKeys = QApplication::activeModalWidget() != nullptr;
        });
        QTimer::singleShot(kEarlyKeyGuardMs + 150, [&] {
            if (!KeyboardFront()) return;
            QKeyEvent held(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), true);
            QApplication::sendEvent(KeyboardFront(), &held);
            openAfterHeldEnter = QApplication::activeModalWidget() != nullptr;
            if (!openAfterHeldEnter) return;
            QTest::keyClicks(KeyboardFront(), late);
            QTest::keyClick(KeyboardFront(), Qt::Key_Return);
        });
        QCOMPARE(Ask(Asking(kind)), answer);
        QVERIFY(openAfterEarlyKeys);
        QVERIFY(openAfterHeldEnter);
    }

    // Enter held down on a focused button presses it once and answers nothing of what it brought
    // up once the guard time has passed, its repeats marked or reported by the window system as
    // presses alone. Let go and pressed again, it answers; answered by a click, the repeats reaching
    // the button then press it no more.
    void aKeyHeldDownAnswersNothingItsPressBroughtUp_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("repeats");
        QTest::addColumn<int>("interval");  // ms from one repeat to the next
        QTest::addColumn<bool>("byClick");  // answered by a click; else by Enter let go and pressed again
        QTest::addColumn<QString>("answer");
        QTest::newRow("question, reported at 25 a second, then Enter again")
            << int(Message) << int(Reported) << 40 << false << QStringLiteral("Yes");
        QTest::newRow("question, reported at 50 a second, then a click")
            << int(Message) << int(Reported) << 20 << true << QStringLiteral("Yes");
        QTest::newRow("question, marked repeats at 25 a second, then a click")
            << int(Message) << int(Marked) << 40 << true << QStringLiteral("Yes");
        QTest::newRow("expired notice, reported at 50 a second, then Enter again")
            << int(Notice) << int(Reported) << 20 << false << QStringLiteral("OK");
        QTest::newRow("success message, reported at 25 a second, then a click")
            << int(Information) << int(Reported) << 40 << true << QStringLiteral("OK");
    }
    void aKeyHeldDownAnswersNothingItsPressBroughtUp() {
        QFETCH(int, kind);
        QFETCH(int, repeats);
        QFETCH(int, interval);
        QFETCH(bool, byClick);
        QFETCH(QString, answer);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* button = new QPushButton(QStringLiteral("常规出库"));
        layout->addWidget(new QLineEdit);
        layout->addWidget(button);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        button->setFocus();
        QStringList answers;
        connect(button, &QPushButton::clicked, this, [&answers, kind] { answers << Ask(Asking(kind)); });
        HeldKeyGuardClock clock;
        static ulong stamp = 900000;
        stamp += 100000;  // well after any key of the rows before
        const auto send = [&](QWidget* to, QEvent::Type type, bool repeat) {
            SendKey(to, type, Qt::Key_Return, stamp, Repeats(repeats), repeat);
        };
        const auto repeat = [&](QWidget* to) {
            stamp += interval;
            clock.moveOn(interval);
            if (repeats == Marked) send(to, QEvent::KeyRelease, true);
            send(to, QEvent::KeyPress, true);
        };
        bool openWhileHeld = false;
        QTimer::singleShot(0, [&] {
            QPointer<QWidget> notice = QApplication::activeModalWidget();
            if (!notice) return;
            stamp += 660 - interval;  // the window system's repeat delay
            clock.moveOn(660 - interval);
            for (int i = 0; i < 60 && notice && notice->isVisible(); ++i) repeat(KeyboardFront());
            openWhileHeld = notice && notice->isVisible();
            if (!openWhileHeld) return;
            if (byClick) {
                auto* box = qobject_cast<QMessageBox*>(notice.data());
                QAbstractButton* yes = box ? (box->button(QMessageBox::Yes) ? box->button(QMessageBox::Yes)
                                                                              : box->button(QMessageBox::Ok))
                                           : notice->findChild<QPushButton*>(QStringLiteral("按钮_确定"));
                QTest::mouseClick(yes, Qt::LeftButton);
                return;
            }
            send(KeyboardFront(), QEvent::KeyRelease, false);
            stamp += 120;
            clock.moveOn(120);
            send(KeyboardFront(), QEvent::KeyPress, false);
            if (notice && notice->isVisible()) notice->close();  // left open, it fails the test, not stalls it
        });
        send(button, QEvent::KeyPress, false);
        QVERIFY(openWhileHeld);
        QCOMPARE(answers, QStringList{answer});
        // Still held once answered: its repeats press the button no more.
        if (byClick)
            for (int i = 0; i < 20; ++i) repeat(button);
        QCOMPARE(answers, QStringList{answer});
    }

    // A person's fresh Enter answers a notice once its guard time has passed, however soon after
    // the tap that brought it up: the tap's release, let go at once (a quick finger, a remote
    // desktop, an on-screen keyboard), reaches a window the notice blocks and Qt drops it, but the
    // window system has said the key is up. Brought up from a button or from a box's Enter.
    void aFreshPressAnswersThoughTheTapsReleaseWasDropped_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("fromBox");
        QTest::addColumn<int>("tap");    // ms the first Enter was held down
        QTest::addColumn<int>("after");  // ms from the first Enter to the second
        QTest::addColumn<QString>("answer");
        for (const int tap : {5, 80})
            for (const int after : {500, 900}) {
                const QString how = QStringLiteral(", a %1 ms tap, Enter again at %2 ms").arg(tap).arg(after);
                QTest::newRow(qPrintable("refusal from a box" + how))
                    << int(Information) << true << tap << after << QStringLiteral("OK");
                QTest::newRow(qPrintable("question from a button" + how))
                    << int(Message) << false << tap << after << QStringLiteral("Yes");
                QTest::newRow(qPrintable("expired notice from a button" + how))
                    << int(Notice) << false << tap << after << QStringLiteral("OK");
            }
    }
    void aFreshPressAnswersThoughTheTapsReleaseWasDropped() {
        QFETCH(int, kind);
        QFETCH(bool, fromBox);
        QFETCH(int, tap);
        QFETCH(int, after);
        QFETCH(QString, answer);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* box = new QLineEdit;
        auto* button = new QPushButton(QStringLiteral("常规出库"));
        layout->addWidget(box);
        layout->addWidget(button);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QStringList answers;
        const auto ask = [&answers, kind] { answers << Ask(Asking(kind)); };
        connect(button, &QPushButton::clicked, this, ask);
        connect(box, &QLineEdit::returnPressed, this, ask);
        QWidget* from = fromBox ? static_cast<QWidget*>(box) : static_cast<QWidget*>(button);
        from->setFocus();
        HeldKeyGuardClock clock;
        static ulong stamp = 2000000;
        stamp += 100000;
        const ulong tapped = stamp;
        bool open = false, answeredByFreshPress = false;
        QTimer::singleShot(0, [&] {
            QPointer<QWidget> notice = QApplication::activeModalWidget();
            open = notice;
            if (!notice) return;
            // The tap's release: reported, never handed to a window.
            KeysDown::NoteRelease(NativeKeyOf(Qt::Key_Return), tapped + tap);
            clock.moveOn(after);
            SendStamped(KeyboardFront(), QEvent::KeyPress, Qt::Key_Return, QStringLiteral("\r"), tapped + after);
            answeredByFreshPress = !notice || !notice->isVisible();
            if (notice && notice->isVisible()) notice->close();  // left open, it fails the test, not stalls it
        });
        SendStamped(from, QEvent::KeyPress, Qt::Key_Return, QStringLiteral("\r"), tapped);
        QVERIFY(open);
        QVERIFY(answeredByFreshPress);
        QCOMPARE(answers, QStringList{answer});
        SendStamped(from, QEvent::KeyRelease, Qt::Key_Return, QStringLiteral("\r"), tapped + after + 30);
    }

    // A key down as the keyboard comes back to the program (Enter or Space that closed another
    // program's window, still held) is held: its repeats answer no question or refusal, however long
    // after it showed, until it is let go and pressed again. A key up as the keyboard comes back is
    // pressed afresh, and answers at once.
    void aKeyDownAsTheKeyboardComesBackIsHeld_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("down");  // as the keyboard came back
        for (const auto& [kind, what] : {std::pair{int(Message), "question"}, std::pair{int(Information), "refusal"}})
            for (const auto& [key, name] : {std::pair{int(Qt::Key_Return), "Enter"}, std::pair{int(Qt::Key_Space), "Space"}})
                for (const bool down : {true, false})
                    QTest::newRow(qPrintable(QStringLiteral("%1, %2 %3 as the keyboard came back")
                                                 .arg(what, name, down ? "down" : "up")))
                        << kind << key << down;
    }
    void aKeyDownAsTheKeyboardComesBackIsHeld() {
        QFETCH(int, kind);
        QFETCH(int, key);
        QFETCH(bool, down);
        HeldKeyGuardClock clock;
        static ulong stamp = 4000000;
        stamp += 100000;
        bool answeredWhileHeld = false, answeredAfresh = false;
        QTimer::singleShot(0, [&] {
            QPointer<QWidget> notice = QApplication::activeModalWidget();
            if (!notice) return;
            clock.moveOn(kEarlyKeyGuardMs + 600);
            KeysDown::NoteKeyboardBack(down ? QSet<quint32>{NativeKeyOf(key)} : QSet<quint32>{});
            const auto send = [&](QEvent::Type type) {
                if (notice && notice->isVisible()) SendKey(KeyboardFront(), type, key, stamp, Reported, false);
            };
            // Its repeats, then its release.
            for (int i = 0; i < 10; ++i, stamp += 40, clock.moveOn(40)) send(QEvent::KeyPress);
            send(QEvent::KeyRelease);
            answeredWhileHeld = !notice || !notice->isVisible();
            stamp += 200;
            clock.moveOn(200);
            send(QEvent::KeyPress);
            send(QEvent::KeyRelease);
            answeredAfresh = !notice || !notice->isVisible();
            if (notice && notice->isVisible()) notice->close();  // left open, it fails the test, not stalls it
        });
        Ask(Asking(kind));
        QCOMPARE(answeredWhileHeld, !down);
        QVERIFY(answeredAfresh);
    }

    // A scan typed into a notice or message box, its digits and its Enter in one burst, answers
    // nothing at any time after the notice showed: the notice stays and names the code as not
    // taken, from its first digit on, also where a busy window system hands its doubled digit over
    // as the repeat of a key held down; a key typed after the code answers it as usual.
    void aScanTypedIntoANoticeAnswersNothingAndIsNamed_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("after");  // ms after the notice showed
        QTest::addColumn<bool>("repeats");  // its doubled digit comes as a repeat, from a busy window system
        QTest::addColumn<QString>("answer");
        for (const int after : {100, 1500}) {
            for (const bool repeats : {false, true}) {
                if (repeats && after > 100) continue;
                const QString at = QStringLiteral(", %1 ms").arg(after) +
                                   (repeats ? QStringLiteral(", its doubled digit marked as a repeat") : QString());
                QTest::newRow(qPrintable("expired notice" + at))
                    << int(Notice) << after << repeats << QStringLiteral("OK");
                QTest::newRow(qPrintable("question" + at)) << int(Message) << after << repeats << QStringLiteral("Yes");
                QTest::newRow(qPrintable("message" + at))
                    << int(Information) << after << repeats << QStringLiteral("OK");
            }
        }
    }
    void aScanTypedIntoANoticeAnswersNothingAndIsNamed() {
        QFETCH(int, kind);
        QFETCH(int, after);
        QFETCH(bool, repeats);
        QFETCH(QString, answer);
        const QString code = QStringLiteral("6978638022036");
        HeldKeyGuardClock clock;
        QPointer<QWidget> notice;
        QString noteAfterDigits, noteAfterEnter;
        QTimer::singleShot(0, [&] {
            notice = QApplication::activeModalWidget();
            if (!notice) return;
            clock.moveOn(after);
            if (!TypeStamped(clock, {.keys = code, .gap = 0, .end = 0, .doublesAsRepeats = repeats})) return;
            // A message box lays its new line out when it next gets round to it.
            (void)QTest::qWaitFor([&] { return !notice || !ShownCodesNote(*notice).isEmpty(); });
            if (!notice) return;
            noteAfterDigits = ShownCodesNote(*notice);
            QTest::keyClick(KeyboardFront(), Qt::Key_Return);
            if (!notice || !notice->isVisible()) return;
            noteAfterEnter = ShownCodesNote(*notice);
            clock.moveOn(kEarlyKeyGuardMs);
            QTest::keyClick(KeyboardFront(), Qt::Key_Return);
        });
        QCOMPARE(Ask(Asking(kind)), answer);
        const QString named = "刚扫描的条码〖" + code + "〗没有读入：请先回答本提示，再重新扫描。";
        QCOMPARE(noteAfterDigits, named);
        QCOMPARE(noteAfterEnter, named);
    }

    // A message that comes up naming a code scanned while it was on its way (a date refused as the
    // scan came) names a code scanned into it once it is up beside the first, on the one line.
    void aCodeScannedIntoAMessageJoinsThoseItNamesAlready() {
        const QString first = QStringLiteral("6978638022036"), second = QStringLiteral("6913280009547");
        HeldKeyGuardClock clock;
        QString note;
        QTimer::singleShot(0, [&] {
            QPointer<QWidget> notice = QApplication::activeModalWidget();
            if (!notice) return;
            clock.moveOn(1000);
            if (!TypeStamped(clock, {.keys = second})) return;
            note = qobject_cast<QMessageBox*>(notice.data())->informativeText();
            clock.moveOn(kEarlyKeyGuardMs);
            QTest::keyClick(KeyboardFront(), Qt::Key_Return);
            if (notice && notice->isVisible()) notice->close();  // left open, it fails the test, not stalls it
        });
        ShowMessage(QStringLiteral("〖出库时间〗必须是1900-01-01至2099-12-31之间的日期，请重新输入！"), QString(),
                    Mb::IconWarning, nullptr, {{first}, QStringLiteral("出库")});
        QCOMPARE(note, CodesNotTakenNote({first, second}, QStringLiteral("出库")));
    }

    // Only a scan is named in a notice: keys each within the scan gap of the one before, enough
    // of them to make a code. Its Enter or Tab, closely after, is its own and answers nothing; a
    // key typed at a person's speed after it answers the notice. A digit typed by hand is ignored,
    // and a Space typed after it answers the notice as a Space always does.
    void onlyAScanIsNamedInANotice_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<int>("gap");    // ms between two keys, and before the closing key
        QTest::addColumn<int>("close");  // the key typed after them
        QTest::addColumn<QString>("named");
        QTest::addColumn<bool>("answeredByClose");
        QTest::addColumn<QString>("answer");
        const QString code = QStringLiteral("6978638022036"), none;
        const int enter = Qt::Key_Return, space = Qt::Key_Space;
        QTest::newRow("question, a scan just within the gap")
            << int(Message) << code << kScanKeyGapMs - 1 << enter << code << false << QStringLiteral("Yes");
        QTest::newRow("question, a scan at a scanner's slowest pace")
            << int(Message) << code << kScanKeyGapMs << enter << code << false << QStringLiteral("Yes");
        QTest::newRow("question, keys at a person's pace")
            << int(Message) << code << kScanGapLimitMs << enter << none << true << QStringLiteral("Yes");
        QTest::newRow("notice, a scan one key short")
            << int(Notice) << code.left(kScanMinLength - 1) << 0 << enter << none << false << QStringLiteral("OK");
        QTest::newRow("notice, a scan of the fewest keys")
            << int(Notice) << code.left(kScanMinLength) << 0 << enter << code.left(kScanMinLength) << false
            << QStringLiteral("OK");
        // A scanner set to end its codes with Tab: the Tab is the scan's own and moves the focus
        // to no other answer.
        QTest::newRow("question, a scan ended by Tab")
            << int(Message) << code << 5 << int(Qt::Key_Tab) << code << false << QStringLiteral("Yes");
        QTest::newRow("notice, a scan ended by Tab")
            << int(Notice) << code << 5 << int(Qt::Key_Tab) << code << false << QStringLiteral("OK");
        QTest::newRow("message, a digit by hand, Space")
            << int(Information) << QStringLiteral("5") << 300 << space << none << true << QStringLiteral("OK");
        QTest::newRow("question, a digit by hand, Space")
            << int(Message) << QStringLiteral("3") << 300 << space << none << true << QStringLiteral("Yes");
        QTest::newRow("notice, a digit by hand, Enter")
            << int(Notice) << QStringLiteral("5") << 300 << enter << none << true << QStringLiteral("OK");
    }
    void onlyAScanIsNamedInANotice() {
        QFETCH(int, kind);
        QFETCH(QString, keys);
        QFETCH(int, gap);
        QFETCH(int, close);
        QFETCH(QString, named);
        QFETCH(bool, answeredByClose);
        QFETCH(QString, answer);
        HeldKeyGuardClock clock;
        QString note;
        bool openAfterClose = false;
        QTimer::singleShot(0, [&] {
            QPointer<QWidget> notice = QApplication::activeModalWidget();
            if (!notice) return;
            clock.moveOn(1000);
            for (const QChar key : keys) {
                QTest::keyClick(KeyboardFront(), key.toLatin1());
                clock.moveOn(gap);
            }
            QTest::keyClick(KeyboardFront(), Qt::Key(close));
            openAfterClose = notice && notice->isVisible();
            if (!openAfterClose) return;
            auto* box = qobject_cast<QMessageBox*>(notice.data());
            note = box ? box->informativeText() : ShownCodesNote(*notice);
            clock.moveOn(kEarlyKeyGuardMs);
            QTest::keyClick(KeyboardFront(), Qt::Key_Return);
            if (notice && notice->isVisible()) notice->close();  // left open, it fails the test, not stalls it
        });
        QCOMPARE(Ask(Asking(kind)), answer);
        QCOMPARE(openAfterClose, !answeredByClose);
        QCOMPARE(note,
                 named.isEmpty() ? QString() : "刚扫描的条码〖" + named + "〗没有读入：请先回答本提示，再重新扫描。");
    }

    // A scanner's burst typed into a notice is one scan however the program stalls it, or the machine
    // once it is a burst, and its Enter or Tab, come within kScanEndMs, is its own and answers
    // nothing; an Enter typed later is a person's and answers the notice.
    void aStalledScanInANoticeAnswersNothing_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<Typing>("typing");
        QTest::addColumn<bool>("answeredByEnd");
        QTest::addColumn<QString>("answer");
        const QString code = QStringLiteral("6978638022036");
        const int enter = Qt::Key_Return, tab = Qt::Key_Tab;
        QTest::newRow("notice, its Enter 100 ms late")
            << int(Notice) << Typing{.keys = code, .end = enter, .endGap = 100} << false << QStringLiteral("OK");
        QTest::newRow("question, its Enter just within the pause")
            << int(Message) << Typing{.keys = code, .end = enter, .endGap = kScanEndMs - 1} << false
            << QStringLiteral("Yes");
        QTest::newRow("question, its Tab 250 ms late")
            << int(Message) << Typing{.keys = code, .end = tab, .endGap = 250} << false << QStringLiteral("Yes");
        for (const int busyAfter : {1, 9})
            QTest::newRow(qPrintable(QStringLiteral("notice, the program busy for 300 ms after key %1").arg(busyAfter)))
                << int(Notice) << Typing{.keys = code, .gap = 30, .end = enter, .busyAfter = busyAfter, .busyMs = 300}
                << false << QStringLiteral("OK");
        QTest::newRow("notice, the machine stalled 200 ms after its ninth key")
            << int(Notice) << Typing{.keys = code, .end = enter, .pauseAfter = 9, .pauseMs = 200} << false
            << QStringLiteral("OK");
        QTest::newRow("notice, an Enter once a scan's end has passed")
            << int(Notice) << Typing{.keys = code, .end = enter, .endGap = kScanEndMs} << true << QStringLiteral("OK");
    }
    void aStalledScanInANoticeAnswersNothing() {
        QFETCH(int, kind);
        QFETCH(Typing, typing);
        QFETCH(bool, answeredByEnd);
        QFETCH(QString, answer);
        HeldKeyGuardClock clock;
        bool openAfterEnd = false;
        QString note;
        QTimer::singleShot(0, [&] {
            QPointer<QWidget> notice = QApplication::activeModalWidget();
            if (!notice) return;
            clock.moveOn(1000);
            if (!TypeStamped(clock, typing)) return;
            openAfterEnd = notice && notice->isVisible();
            if (!openAfterEnd) return;
            (void)QTest::qWaitFor([&] { return !notice || !ShownCodesNote(*notice).isEmpty(); });
            if (notice) note = ShownCodesNote(*notice);
            clock.moveOn(kEarlyKeyGuardMs);
            QTest::keyClick(KeyboardFront(), Qt::Key_Return);
            if (notice && notice->isVisible()) notice->close();  // left open, it fails the test, not stalls it
        });
        QCOMPARE(Ask(Asking(kind)), answer);
        QCOMPARE(openAfterEnd, !answeredByEnd);
        if (!answeredByEnd)
            QCOMPARE(note, "刚扫描的条码〖" + typing.keys + "〗没有读入：请先回答本提示，再重新扫描。");
    }

    // A key held back on a scan area reaches its control, over the text chosen there, before what
    // follows it moves the focus or acts, however soon that comes: a click on a button or into
    // another box and a turn of the wheel, each handed to the window first as the window system
    // hands it over, and the keyboard going to another window.
    void aKeyHeldBackReachesItsControlBeforeWhatFollows_data() {
        QTest::addColumn<QString>("follows");
        QTest::addColumn<int>("after");  // ms after the key
        for (const char* follows :
             {"a click on a button", "a click into another box", "a turn of the wheel", "the keyboard leaving"})
            for (const int after : {0, kScanLateKeyMs - 10})
                QTest::newRow(qPrintable(QStringLiteral("%1 at %2 ms").arg(QString::fromLatin1(follows)).arg(after)))
                    << QString::fromLatin1(follows) << after;
    }
    void aKeyHeldBackReachesItsControlBeforeWhatFollows() {
        QFETCH(QString, follows);
        QFETCH(int, after);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* scanBox = new QLineEdit;
        auto* quantity = new QLineEdit(QStringLiteral("20"));
        auto* other = new QLineEdit;
        auto* days = new QSpinBox;
        auto* button = new QPushButton(QStringLiteral("常规出库"));
        for (QWidget* w : std::initializer_list<QWidget*>{scanBox, quantity, other, days, button}) layout->addWidget(w);
        MarkScanArea(window, QStringLiteral("出库"), *scanBox);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        quantity->setFocus();
        quantity->selectAll();
        QString whenLeft, whenClicked;
        connect(qApp, &QApplication::focusChanged, quantity, [&](QWidget* old, QWidget*) {
            if (old == quantity && whenLeft.isNull()) whenLeft = quantity->text();
        });
        connect(button, &QPushButton::clicked, this, [&] { whenClicked = quantity->text(); });
        QWidget elsewhere;
        HeldKeyGuardClock clock;
        QVERIFY(TypeStamped(clock, {.keys = QStringLiteral("5"), .end = 0}));
        QCOMPARE(quantity->text(), QStringLiteral("20"));  // held, as a scan's first key taken late would be
        clock.moveOn(after);
        if (follows == "a click on a button") {
            ClickThroughWindow(button);
            QCOMPARE(whenClicked, QStringLiteral("5"));
        } else if (follows == "a click into another box") {
            ClickThroughWindow(other);
        } else if (follows == "a turn of the wheel") {
            TurnWheelThroughWindow(days);
        } else {
            elsewhere.show();
            elsewhere.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&elsewhere));
        }
        QCOMPARE(whenLeft, QStringLiteral("5"));
        clock.moveOn(kScanEndMs);
        QCOMPARE(quantity->text(), QStringLiteral("5"));
        QCOMPARE(scanBox->text(), QString());
    }

    // On a scan area, a scan reaching another control than the scan box is read into the box,
    // emptied, and the control is left as it was: ended by its Enter; or a scanner's burst (up to
    // 40 ms a key, some gaps half as long again) ended by a Tab (taken), by nothing, or by an
    // Enter or Tab that comes late. Keys typed at a person's speed, too few or too slow for a scan,
    // a fast typist's short burst, a key held down and repeating, or a quick run that no Enter ends,
    // reach the control they were typed into. The window system's times count, also for the keys
    // that waited in its queue while the program was busy: keys typed 100 ms apart and read together
    // are typed; a scan read only after the program was stopped for 0.3 s is read whole, and an open
    // list it was typed into closes with its choice unchanged. A list closing in the middle of a scan
    // does not split it; a digit typed just before a scan goes with it, the box taking the run whole.
    void aScanIsReadIntoTheScanBoxFromAnyControl_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<Typing>("typing");
        QTest::addColumn<QString>("typed");    // the control's text afterwards
        QTest::addColumn<QString>("scanned");  // the scan box's text afterwards
        const QString code = QStringLiteral("6978638022036"), none;
        const int enter = Qt::Key_Return, tab = Qt::Key_Tab;
        const auto row = [](const QString& name, const char* control, const Typing& typing, const QString& typed,
                            const QString& scanned) {
            QTest::newRow(qPrintable(name)) << QString::fromLatin1(control) << typing << typed << scanned;
        };
        row("box, a scan", "box", {code, kScanKeyGapMs - 1}, none, code);
        row("box, keys at a person's pace", "box", {code, kScanGapLimitMs}, code, none);
        row("box, a figure", "box", {QStringLiteral("12"), 100, 0}, QStringLiteral("12"), none);
        row("box, quick keys too few for a scan", "box", {code.left(kScanMinLength - 1), 5},
            code.left(kScanMinLength - 1), none);
        row("box, a quick run with no Enter", "box", {QStringLiteral("155000"), 36, 0}, QStringLiteral("155000"), none);
        row("box, keys typed while busy", "box", {.keys = code, .gap = 100, .end = 0, .busyAfter = 1}, code, none);
        for (int busyAfter = 1; busyAfter < kScanMinLength; ++busyAfter)
            row(QStringLiteral("box, a scan, busy after key %1").arg(busyAfter), "box",
                {.keys = code, .busyAfter = busyAfter}, none, code);
        row("box, a scan ended by Tab", "box", {code, 5, tab}, none, code);
        row("box, a scan ended by nothing", "box", {code, 5, 0}, none, code);
        row("box, a scan, its Enter 100 ms late", "box", {code, 5, enter, 100}, none, code);
        row("box, a scan, its Tab 100 ms late", "box", {code, 5, tab, 100}, none, code);
        row("box, a burst too short for a code, ended by nothing", "box", {code.left(9), 5, 0}, none, code.left(9));
        for (const int after : {8, 12})
            for (const int end : {enter, 0})
                row(QStringLiteral("box, a scan, the machine stalled 200 ms after key %1, %2")
                        .arg(after)
                        .arg(end ? QStringLiteral("Enter") : QStringLiteral("no end")),
                    "box", {.keys = code, .end = end, .pauseAfter = after, .pauseMs = 200}, none, code);
        // A scanner's keys at its own pace, spread by a loaded machine, or stopped in the queue.
        const QList<int> loaded{12, 25, 50, 18, 29, 45, 15, 22, 12, 35, 28, 20};
        const QList<int> uneven{25, 59, 31, 48, 27, 55, 40, 33, 59, 26, 44, 38};
        const QList<std::pair<int, QString>> ends{
            {enter, QStringLiteral("Enter")}, {tab, QStringLiteral("Tab")}, {0, QStringLiteral("nothing")}};
        for (const char* control : {"box", "date's day"}) {
            const QString at = QString::fromLatin1(control) + ", a scan at ";
            for (const int pace : {16, 30, 35, 40}) {
                for (const auto& [end, name] : ends)
                    row(at + QStringLiteral("%1 ms a key, ended by %2").arg(pace).arg(name), control, {code, pace, end},
                        none, code);
                row(at + QStringLiteral("%1 ms a key, its Enter 100 ms late").arg(pace), control,
                    {code, pace, enter, 100}, none, code);
            }
            for (const auto& [gaps, how] : {std::pair{loaded, QStringLiteral("a loaded machine's pace")},
                                            std::pair{uneven, QStringLiteral("uneven 25-59 ms gaps")}}) {
                for (const auto& [end, name] : ends)
                    row(at + how + ", ended by " + name, control, {.keys = code, .end = end, .gaps = gaps}, none, code);
                row(at + how + ", its Enter 100 ms late", control,
                    {.keys = code, .end = enter, .endGap = 100, .gaps = gaps}, none, code);
            }
            // A loaded machine took keys late, now and then.
            for (const int pace : {30, 41})
                for (const int after : {1, 2, 7})
                    for (const int end : {enter, 0})
                        row(at + QStringLiteral("%1 ms a key, key %2 taken 140 ms late, %3")
                                     .arg(pace)
                                     .arg(after + 1)
                                     .arg(end ? QStringLiteral("Enter") : QStringLiteral("no end")),
                            control,
                            {.keys = code, .gap = pace, .end = end,
                             .gaps = QList<int>(after - 1, pace) + QList<int>{140} + QList<int>(12 - after, pace)},
                            none, code);
            row(at + "40 ms a key, keys 3, 6 and 10 taken late", control,
                {.keys = code, .gaps = {40, 82, 59, 52, 75, 47, 51, 46, 98, 44, 41, 40}}, none, code);
            for (const int busyAfter : {1, 6, 12})
                for (const int end : {enter, 0})
                    row(at + QStringLiteral("30 ms a key, the program stopped 0.3 s after key %1, %2")
                                 .arg(busyAfter)
                                 .arg(end ? QStringLiteral("Enter") : QStringLiteral("no end")),
                        control, {.keys = code, .gap = 30, .end = end, .busyAfter = busyAfter, .busyMs = 300}, none,
                        code);
        }
        // Read after a busy moment, a doubled digit can come as Qt reports a key held down, though
        // the window system says it was let go between.
        row("box, a scan read after a busy moment, its doubled digit marked as a repeat", "box",
            {.keys = code, .busyAfter = 3, .doublesAsRepeats = true}, none, code);
        row("box, a scan ended by nothing, its doubled digit marked as a repeat", "box",
            {.keys = code, .end = 0, .doublesAsRepeats = true}, none, code);
        // A key held down repeats after the window system's delay, as fast as it is set to.
        for (const int every : {40, 20})
            row(QStringLiteral("box, a digit held down, repeating every %1 ms, then Enter").arg(every), "box",
                {.keys = QStringLiteral("7").repeated(20), .gap = every, .pauseAfter = 1, .pauseMs = 500,
                 .heldDown = true},
                QStringLiteral("7").repeated(20), none);
        row("date's day, a digit held down, repeating every 20 ms", "date's day",
            {.keys = QStringLiteral("1").repeated(12), .gap = 20, .end = 0, .pauseAfter = 1, .pauseMs = 200,
             .heldDown = true},
            QStringLiteral("2026-12-11"), none);
        // Eight digits typed into a date box that make a date are that date, however quickly typed: a
        // fast typist's year and then month and day, each in a quick group. A scanner's code is
        // thirteen digits, its first eight no date, and stays a scan into the date box.
        for (const int between : {100, 140})
            for (const int end : {enter, 0})
                row(QStringLiteral("date's year, 2026 and 1203 in groups at 25 ms, %1 ms between, %2")
                        .arg(between)
                        .arg(end ? QStringLiteral("Enter") : QStringLiteral("no end")),
                    "date's year",
                    {.keys = QStringLiteral("20261203"), .end = end, .endGap = 100, .gaps = {25, 25, 25, between, 25, 25, 25}},
                    QStringLiteral("2026-12-03"), none);
        for (const QString& scanned : {code, QStringLiteral("9625168000013")})
            row("date's year, a scan of " + scanned + ", uneven 25-59 ms gaps, ended by nothing", "date's year",
                {.keys = scanned, .end = 0, .gaps = uneven}, none, scanned);
        row("box, six figures at 60 ms, Enter as after them", "box", {QStringLiteral("155000"), 60, enter},
            QStringLiteral("155000"), none);
        row("date's day, two figures at 60 ms", "date's day", {QStringLiteral("12"), 60, 0}, QStringLiteral("2026-12-12"),
            none);
        // A fast typist's burst of a few keys, then the rest at a person's pace.
        for (const int burst : {4, 5})
            row(QStringLiteral("box, a %1-key burst at 25 ms, then keys at 60 ms").arg(burst), "box",
                {.keys = QStringLiteral("123456789"), .end = enter, .endGap = 60,
                 .gaps = QList<int>(burst - 1, 25) + QList<int>(9, 60)},
                QStringLiteral("123456789"), none);
        // Late keys one after the other, or on the whole slower than a scanner, are a person's.
        row("box, keys 100 ms apart after a fast pair", "box",
            {.keys = QStringLiteral("123456789"), .end = enter, .endGap = 100, .gaps = QList<int>{25} + QList<int>(8, 100)},
            QStringLiteral("123456789"), none);
        row("box, pairs 30 ms apart, 100 ms between them", "box",
            {.keys = QStringLiteral("123456789"), .end = enter, .endGap = 100, .gaps = {30, 100}},
            QStringLiteral("123456789"), none);
        row("box, a digit just before a scan", "box", {.keys = "5" + code, .pauseAfter = 1, .pauseMs = 30}, none,
            "5" + code);
        // Into the scan box itself a code is read whole: a digit typed just before it makes it no code.
        row("scan box, a digit just before a scan", "scan box", {.keys = "5" + code, .pauseAfter = 1, .pauseMs = 30},
            "5" + code, "5" + code);
        row("scan box, a scan at 29 ms a key, ended by Tab", "scan box", {code, 29, tab}, code, code);
        row("scan box, a scan at 40 ms a key, ended by nothing", "scan box", {code, 40, 0}, code, code);
        row("box, a digit just before a scan with no end", "box",
            {.keys = "5" + code, .end = 0, .pauseAfter = 1, .pauseMs = 30}, none, "5" + code);
        row("open list, a scan", "list", {code, 5}, QStringLiteral("1号"), code);
        row("open list, a scan at 30 ms a key", "list", {code, 30}, QStringLiteral("1号"), code);
        row("open list, a scan, busy after key 3", "list", {.keys = code, .busyAfter = 3}, QStringLiteral("1号"), code);
        row("open list, a scan with no end", "list", {code, 5, 0}, QStringLiteral("1号"), code);
        for (const int after : {3, 8}) {
            Typing closing{.keys = code, .pauseAfter = after, .pauseMs = 55};
            closing.afterKey = [after](int typed) {
                if (typed != after) return;
                auto* combo = qobject_cast<QComboBox*>(QApplication::activePopupWidget()->parentWidget());
                combo->hidePopup();
                // The keys typed next go to the combo, once its window has the keyboard back.
                if (!QTest::qWaitFor([combo] { return QApplication::focusWidget() == combo; })) qFatal("no focus");
            };
            row(QStringLiteral("open list closing after key %1, the rest to its combo").arg(after), "list", closing,
                QStringLiteral("1号"), code);
        }
        row("combo, a figure", "combo", {QStringLiteral("2"), 0, 0}, QStringLiteral("2号"), none);
        row("combo, a scan", "combo", {code, 0}, QStringLiteral("1号"), code);
        row("combo, a scan ended by Tab", "combo", {code, 5, tab}, QStringLiteral("1号"), code);
        row("button, a scan", "button", {code, 0}, QStringLiteral("确定"), code);
        row("button, a scan ended by nothing", "button", {code, 5, 0}, QStringLiteral("确定"), code);
        row("button, a scan at 40 ms a key, its Enter 100 ms late", "button", {code, 40, enter, 100},
            QStringLiteral("确定"), code);
        row("the frame the area scrolls in, a scan", "frame", {code, 0}, QStringLiteral("确定"), code);
    }
    void aScanIsReadIntoTheScanBoxFromAnyControl() {
        QFETCH(QString, control);
        QFETCH(Typing, typing);
        QFETCH(QString, typed);
        QFETCH(QString, scanned);
        // The area scrolls in a frame of its own that takes the focus on a click on a bare spot.
        QScrollArea window;
        auto* area = new QWidget;
        auto* layout = new QVBoxLayout(area);
        auto* scanBox = new QLineEdit(QStringLiteral("GBZ"));
        auto* box = new QLineEdit;
        auto* combo = new QComboBox;
        combo->addItems({QStringLiteral("1号"), QStringLiteral("2号"), QStringLiteral("3号")});
        auto* button = new QPushButton(QStringLiteral("确定"));
        auto* date = new DateBox(QDate(2026, 12, 6));
        for (QWidget* w : {static_cast<QWidget*>(scanBox), static_cast<QWidget*>(box), static_cast<QWidget*>(combo),
                           static_cast<QWidget*>(date), static_cast<QWidget*>(button)})
            layout->addWidget(w);
        MarkScanArea(*area, QStringLiteral("出库"), *scanBox);
        window.setWidget(area);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QWidget* target = control == "box"          ? static_cast<QWidget*>(box)
                          : control == "button"     ? static_cast<QWidget*>(button)
                          : control == "frame"      ? static_cast<QWidget*>(&window)
                          : control.startsWith("date") ? static_cast<QWidget*>(date)
                          : control == "scan box"   ? static_cast<QWidget*>(scanBox)
                                                    : static_cast<QWidget*>(combo);
        target->setFocus();
        if (target == date)
            date->setSelectedSection(control == "date's year" ? QDateTimeEdit::YearSection : QDateTimeEdit::DaySection);
        if (target == scanBox) scanBox->selectAll();  // as a page leaves a code read, for the next to replace
        // Each text the scan box reads on the way, as a page searches at each change.
        QStringList read;
        connect(scanBox, &QLineEdit::textChanged, this, [&read](const QString& text) {
            if (!text.isEmpty()) read << text;
        });
        int scanBoxEnters = 0, chosen = 0, clicks = 0;
        connect(scanBox, &QLineEdit::returnPressed, this, [&scanBoxEnters] { ++scanBoxEnters; });
        connect(combo, &QComboBox::activated, this, [&chosen] { ++chosen; });
        connect(button, &QPushButton::clicked, this, [&clicks] { ++clicks; });
        if (control == "list") {
            combo->showPopup();
            QTRY_VERIFY(QApplication::activePopupWidget());
        }
        const int listRow = combo->view()->currentIndex().row();
        HeldKeyGuardClock clock;
        QVERIFY(TypeStamped(clock, typing));
        clock.moveOn(kScanEndMs);
        const QString shown = control == "box"          ? box->text()
                              : control == "button"     ? button->text()
                              : control == "frame"      ? button->text()
                              : target == date          ? date->text()
                              : control == "scan box"   ? scanBox->text()
                                                        : combo->currentText();
        QCOMPARE(shown, target == date && typed.isEmpty() ? QStringLiteral("2026-12-06") : typed);
        QCOMPARE(scanBox->text(), scanned.isEmpty() ? QStringLiteral("GBZ") : scanned);
        QCOMPARE(read, scanned.isEmpty() ? QStringList() : QStringList{scanned});
        QCOMPARE(clicks, 0);
        if (scanned.isEmpty()) return;
        // The scan's end goes on into the box as an Enter after its keys, a Tab taken; the list
        // closed, its choice as it was.
        QCOMPARE(window.focusWidget(), static_cast<QWidget*>(scanBox));
        QCOMPARE(scanBoxEnters, 1);
        QCOMPARE(QApplication::activePopupWidget(), nullptr);
        QCOMPARE(chosen, 0);
        QCOMPARE(combo->view()->currentIndex().row(), listRow);
    }

    // A scan typed into the scan box itself leaves the focus where reading the code put it, whatever
    // the scanner ends it with: the box, or the control a booking moves on to. A Tab ending a
    // scanner's burst, closely or within kScanEndMs, is taken as where the burst reached another
    // control; a Tab typed at a person's speed moves on as ever.
    void aScanTypedIntoTheScanBoxKeepsItsFocus_data() {
        QTest::addColumn<Typing>("typing");
        QTest::addColumn<bool>("booked");  // reading a code moves the focus on, as a booking does
        QTest::addColumn<bool>("stays");
        const QString code = QStringLiteral("6978638022036");
        const int tab = Qt::Key_Tab;
        for (const bool booked : {false, true}) {
            const QString how = booked ? QStringLiteral(" (a booking moves the focus on)") : QString();
            const auto row = [&](const char* name, const Typing& typing, bool stays) {
                QTest::newRow(qPrintable(name + how)) << typing << booked << stays;
            };
            row("a scan ended by Tab", {code, 5, tab}, true);
            row("a scan at 29 ms a key, ended by Tab", {code, 29, tab}, true);
            row("a scan, its Tab 250 ms late", {code, 5, tab, 250}, true);
            row("a scan, the program stopped 0.3 s after key 4, Tab",
                {.keys = code, .gap = 30, .end = tab, .busyAfter = 4, .busyMs = 300}, true);
            row("a scan, a Tab once a scan's end has passed", {code, 5, tab, kScanEndMs}, false);
            row("figures at a person's pace, Tab", {code, kScanGapLimitMs, tab}, false);
        }
        QTest::newRow("a name typed, Tab") << Typing{QStringLiteral("gbz"), 120, tab} << false << false;
    }
    void aScanTypedIntoTheScanBoxKeepsItsFocus() {
        QFETCH(Typing, typing);
        QFETCH(bool, booked);
        QFETCH(bool, stays);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* scanBox = new QLineEdit;
        auto* person = new QComboBox;
        auto* next = new QPushButton(QStringLiteral("*"));
        layout->addWidget(scanBox);
        layout->addWidget(person);
        layout->addWidget(next);
        MarkScanArea(window, QStringLiteral("出库"), *scanBox);
        if (booked)
            connect(scanBox, &QLineEdit::textChanged, this, [person](const QString& text) {
                if (text.size() == 13) person->setFocus(Qt::OtherFocusReason);
            });
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        scanBox->setFocus();
        HeldKeyGuardClock clock;
        QVERIFY(TypeStamped(clock, typing));
        clock.moveOn(kScanEndMs);
        QCOMPARE(scanBox->text(), typing.keys);
        QWidget* reached = booked ? static_cast<QWidget*>(person) : static_cast<QWidget*>(scanBox);
        QWidget* after = booked ? static_cast<QWidget*>(next) : static_cast<QWidget*>(person);
        QCOMPARE(window.focusWidget(), stays ? reached : after);
    }

    // With no window active, as where a notice just closed and no window manager hands the
    // activation back, the keys still reach the control the window keeps the focus in: a code
    // typed into a notice brought up from there is named with what a scan does there.
    void aCodeIsNamedWithTheScanAreaAlsoWithNoWindowActive() {
        QWidget window;
        auto* area = new QWidget(&window);
        auto* box = new QLineEdit(area);
        MarkScanArea(*area, QStringLiteral("出库"), *box);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        box->setFocus();
        QApplication::setActiveWindow(nullptr);
        QCOMPARE(QApplication::focusWidget(), nullptr);
        QCOMPARE(window.focusWidget(), box);
        const QString code = QStringLiteral("6978638022036");
        HeldKeyGuardClock clock;
        QString note;
        QTimer::singleShot(0, [&] {
            QPointer<QWidget> notice = QApplication::activeModalWidget();
            if (!notice) return;
            clock.moveOn(1500);
            QTest::keyClicks(KeyboardFront(), code);
            QTest::keyClick(KeyboardFront(), Qt::Key_Return);
            (void)QTest::qWaitFor([&] { return !notice || !ShownCodesNote(*notice).isEmpty(); });
            if (!notice) return;
            note = ShownCodesNote(*notice);
            clock.moveOn(kEarlyKeyGuardMs);
            QTest::keyClick(KeyboardFront(), Qt::Key_Return);
        });
        ShowMessage(QStringLiteral("〖12〗不是13位条形码，库存中没有找到对应的试剂，请重新扫描！"), QString(),
                    Mb::IconWarning, &window);
        QCOMPARE(note, "刚扫描的条码〖" + code + "〗没有出库：请先回答本提示，再重新扫描。");
    }

    // A figure typed the moment an input box opens is the figure meant: it stays in the box,
    // replacing the proposed text, while an Enter typed with it still closes nothing.
    void figuresTypedIntoAnInputBoxAtOnceAreKept_data() {
        QTest::addColumn<QString>("proposed");
        QTest::addColumn<bool>("masked");
        QTest::newRow("copies, 10 proposed") << QStringLiteral("10") << false;
        QTest::newRow("password") << QString() << true;
    }
    void figuresTypedIntoAnInputBoxAtOnceAreKept() {
        QFETCH(QString, proposed);
        QFETCH(bool, masked);
        bool openAfterEarlyEnter = false;
        QTimer::singleShot(0, [&] {
            QTest::keyClicks(KeyboardFront(), QStringLiteral("25"));
            QTest::keyClick(KeyboardFront(), Qt::Key_Return);
            openAfterEarlyEnter = QApplication::activeModalWidget() != nullptr;
        });
        QTimer::singleShot(1000, [&] {
            if (KeyboardFront()) QTest::keyClick(KeyboardFront(), Qt::Key_Return);
        });
        QString text = proposed;
        QVERIFY(AskInput(QStringLiteral("请输入条码打印份数"), QString(), text, masked));
        QVERIFY(openAfterEarlyEnter);
        QCOMPARE(text, QStringLiteral("25"));
    }

    // A standard dialog with an OK row keeps Enter for its OK: an input box takes what was typed.
    void inputBoxesKeepEnterForTheirOk() {
        QInputDialog input;
        input.show();
        QVERIFY(QTest::qWaitForWindowExposed(&input));
        auto* edit = input.findChild<QLineEdit*>();
        QVERIFY(edit);
        QTest::qWait(kEarlyKeyGuardMs);
        QTest::keyClicks(edit, QStringLiteral("12"));
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(input.result(), int(QDialog::Accepted));
        QCOMPARE(input.textValue(), QStringLiteral("12"));
    }
};

QTEST_MAIN(EnterKeyTest)

#include "enter_key_test.moc"
