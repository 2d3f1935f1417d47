/*
 * Drives the stock-in page as a user would, through its named child controls, key and mouse events
 * and scripted message boxes, and checks what it shows and what it writes to a fresh database. For
 * each test, init builds a temporary program with three suppliers (one stopped), three places,
 * three reagents and an administrator password, then shows the page on a fake main frame; cleanup
 * takes them down in reverse. The tests cover the ordered booking checks and where they leave the
 * focus, key movement through the entry pane, reagent search and take-over, and document numbers
 * and typed dates. They also cover the history tree and its grid, export, undo and correction
 * behind a password, and focus highlighting.
 */
#include <QtTest>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <memory>

#include "app/globals.h"
#include "app/main_frame.h"
#include "platform/data_grid.h"
#include "platform/database.h"
#include "platform/date_box.h"
#include "platform/focus_highlight.h"
#include "platform/item_combo_box.h"
#include "platform/lazy_tree.h"
#include "platform/message_box.h"
#include "platform/password_hash.h"
#include "stock_in_fixture.h"
#include "stockin/stock_in.h"
#include "stockin/stock_in_page.h"
#include "stockout/movement_edit_window.h"
#include "support/controls.h"
#include "support/fake_frame.h"
#include "support/page_host.h"
#include "support/stamped_keys.h"
#include "support/temp_program.h"
#include "support/xlsx_contents.h"
#include "ui/workbook_export.h"
#include "ui/workbook_writer.h"

using namespace stockin_test;

namespace {

// The first reagent's full name: typed into the search box it leaves one candidate, which the page
// takes over at once.
const QString kAltName = QStringLiteral("谷丙转氨酶测定试剂盒");

}  // namespace

// Qt Test class: each private slot other than init, cleanup and the _data slots is a test, and
// each runs on its own program, database, frame and page built by init.
class StockInPageTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TempProgram> program_;
    std::unique_ptr<Database> db_;
    std::unique_ptr<FakeFrame> frame_;
    std::unique_ptr<StockInPage> page_;
    // Ids of the manufacturer, the two suppliers in use and the three reagents that init adds.
    qint64 maker_ = 0, ruixiang_ = 0, kangtai_ = 0, alt_ = 0, alt2_ = 0, ast_ = 0;

    // Finds a control by object name. A missing one stops the run with qFatal, so a renamed
    // control fails loudly instead of being dereferenced as null.
    template <typename T>
    T* child(const char* name) {
        T* w = page_->findChild<T*>(QString::fromUtf8(name));
        if (!w) qFatal("no control %s", name);
        return w;
    }
    QLineEdit* edit(const char* name) { return child<QLineEdit>(name); }
    DataGrid* searchGrid() { return child<DataGrid>("高级表格_检索"); }
    DataGrid* slipGrid() { return child<DataGrid>("高级表格_入库信息"); }
    ItemComboBox* suppliers() { return child<ItemComboBox>("组合框_供应商"); }
    ItemComboBox* places() { return child<ItemComboBox>("组合框_存放地点"); }
    QWidget* focused() { return QApplication::focusWidget(); }

    // Books a stock-in line of quantity 1 at the given price, with its 库存表 row, for the page to
    // find.
    qint64 StockIn(const QString& slip, const QDate& date, qint64 reagent, qint64 supplier, double price = 10,
                   const QString& place = "冰箱A") {
        MovementRow m;
        m.slip = slip;
        m.date = date;
        m.reagent = reagent;
        m.supplier = supplier;
        m.price = price;
        m.place = place;
        m.manufacturer = maker_;
        return AddMovement(*db_, m);
    }
    // setCurrentIndex does not emit activated, so the signal is sent by hand to run the page's
    // handling of a user's choice, which fills and focuses the invoice box.
    void ChooseSupplier(const QString& name) {
        const int index = suppliers()->findText(name);
        QVERIFY(index >= 0);
        suppliers()->setCurrentIndex(index);
        emit suppliers()->activated(index);
    }
    // Sets the index only, with no signal. An absent name gives findText -1 and clears the choice.
    void ChoosePlace(const QString& name) { places()->setCurrentIndex(places()->findText(name)); }
    // Everything a good line needs, the reagent taken over by its full name.
    void FillGoodEntry() {
        ChooseSupplier("瑞祥医疗器械");
        edit("编辑框_发票号")->setText("88001");
        edit("编辑框_试剂名称拼音")->setText(kAltName);
        // The take-over must have happened before the remaining fields are filled.
        QCOMPARE(page_->chosenReagentId(), alt_);
        edit("编辑框_试剂批号")->setText("A2612");
        edit("编辑框_数量")->setText("3");
        edit("编辑框_单价")->setText("12.5");
        ChoosePlace("冰箱A");
    }
    // Requires exactly one message, compares its flags and title, then clears the script so the
    // next step is judged only by its own messages.
    void ExpectOnlyMessage(MessageScript& script, const QString& text, int flags, const QString& title) {
        QCOMPARE(script.texts(), QStringList{text});
        QCOMPARE(script.last().flags, flags);
        QCOMPARE(script.last().title, title);
        script.clear();
    }
    // A null parent or no match returns nullptr, which the callers verify.
    static QTreeWidgetItem* ChildNamed(QTreeWidgetItem* parent, const QString& text) {
        for (int i = 0; parent && i < parent->childCount(); ++i)
            if (parent->child(i)->text(0) == text) return parent->child(i);
        return nullptr;
    }
    static QStringList ChildTexts(QTreeWidgetItem* parent) {
        QStringList texts;
        for (int i = 0; parent && i < parent->childCount(); ++i) texts.append(parent->child(i)->text(0));
        return texts;
    }

private slots:
    void init() {
        program_ = std::make_unique<TempProgram>();
        db_ = program_->open();
        LogInAdministrator();
        // AskPasswordBeforeEdit set to true, with the stored hash of "s3cret", makes undo and
        // correction ask for the password.
        AskPasswordBeforeEdit = true;
        db_->execute("UPDATE 用户名称及权限 SET 密码 = ? WHERE ID = 1", {HashPassword("s3cret")});
        maker_ = AddManufacturer(*db_, "华康生物");
        ruixiang_ = AddSupplier(*db_, "瑞祥医疗器械");
        kangtai_ = AddSupplier(*db_, "康泰医药");
        // The stopped supplier tests that the page lists only suppliers in use.
        AddSupplier(*db_, "停业公司", "已停用");
        // 冰箱A区 is listed before 冰箱A, so a place taken over must be matched exactly, not by the
        // first item it begins.
        AddPlace(*db_, "冰箱A区", 1);
        AddPlace(*db_, "冰箱A", 2);
        AddPlace(*db_, "常温库房", 3);
        // ALT and ALT2 share a pinyin start, so searching ALT shows two candidates.
        alt_ = AddReagent(*db_, {kAltName, "ALT", "6901234567892", maker_, "盒", "生化试剂"});
        alt2_ = AddReagent(*db_, {"谷丙转氨酶校准品", "ALT2", "6901234567885", maker_, "瓶", "校准品"});
        ast_ = AddReagent(*db_, {"谷草转氨酶测定试剂盒", "GCZAM", "6901234567878", maker_, "盒", "生化试剂"});

        // The page is built on the frame and shown before ShowStockInPage fills its lists and
        // number.
        frame_ = std::make_unique<FakeFrame>(program_->databasePath());
        page_ = std::make_unique<StockInPage>(*frame_);
        QVERIFY(ShowActive(*page_, 1200, 700));
        page_->ShowStockInPage();
    }
    void cleanup() {
        // The export hooks are reset first because a test's lambdas capture its locals. Then the
        // page goes before the frame it was built on, and the database before the temporary
        // program.
        WorkbookExportService() = {};
        page_.reset();
        frame_.reset();
        db_.reset();
        program_.reset();
    }

    void showingThePageFillsItsListsAndNumber() {
        QCOMPARE(frame_->highlighted, int(MainFrame::NavStockIn));
        QCOMPARE(frame_->selected, int(MainFrame::PageStockIn));
        // Suppliers in use by name, descending; places in display order; nothing chosen.
        QCOMPARE(suppliers()->count(), 2);
        QCOMPARE(suppliers()->itemText(0), QStringLiteral("瑞祥医疗器械"));
        QCOMPARE(suppliers()->currentIndex(), -1);
        QCOMPARE(places()->itemText(0), QStringLiteral("冰箱A区"));
        QCOMPARE(places()->currentIndex(), -1);
        // The number box starts at today's first document number.
        QCOMPARE(edit("编辑框_入库单号")->text(), StockInSlipNumber(QDate::currentDate(), 1));
        // Expiry defaults to one year from today.
        QCOMPARE(child<DateBox>("日期框_有效期")->date(), QDate::currentDate().addYears(1));
        // The supplier editor's refill lists every supplier, stopped ones too.
        page_->RefillSuppliers();
        QCOMPARE(suppliers()->count(), 3);
        QCOMPARE(suppliers()->currentIndex(), -1);
    }

    void bookingChecksRunInOrderWithMessageAndFocus() {
        MessageScript script;
        const QString title = kTipTitle;

        // A '0' at index 4 of the rights removes the booking right. This is the first check, and
        // it leaves the focus where it was.
        CurrentUserRights = QString(4, '1') + "0" + QString(28, '1');
        edit("编辑框_数量")->setFocus();
        page_->ConfirmStockIn();
        ExpectOnlyMessage(script, "用户〖管理员〗目前没有试剂入库的权限，如果要使用本功能请与管理员联系！", 64, title);
        QCOMPARE(focused(), edit("编辑框_数量"));

        CurrentUserRights = QString(33, '1');
        // With full rights but no reagent chosen, the next check stops the booking.
        page_->ConfirmStockIn();
        ExpectOnlyMessage(script, "请在检索列表中选择入库试剂后方可进行〖试剂入库操作〗！", 64, title);
        QCOMPARE(focused(), edit("编辑框_数量"));

        // The full name leaves one candidate, taken over at once.
        edit("编辑框_试剂名称拼音")->setText(kAltName);
        QCOMPARE(page_->chosenReagentId(), alt_);
        QCOMPARE(edit("编辑框_试剂名称")->text(), kAltName);
        QCOMPARE(edit("编辑框_包装单位")->text(), QStringLiteral("盒"));
        QCOMPARE(edit("编辑框_单价")->text(), QString());  // never stocked in
        // Taking the reagent over moves the focus on to the batch.
        QCOMPARE(focused(), edit("编辑框_试剂批号"));

        // With the supplier missing, the list drops open, and once it closes the focus is in the
        // supplier box.
        page_->ConfirmStockIn();
        ExpectOnlyMessage(script, "供应商不能为空，请选择供应商后再进行〖试剂入库操作〗！", 64, title);
        QTRY_VERIFY(suppliers()->view()->isVisible());
        suppliers()->hidePopup();
        QTRY_COMPARE(focused(), static_cast<QWidget*>(suppliers()));

        ChooseSupplier("康泰医药");
        // Choosing a supplier writes a suggested invoice that starts with today's date, selected
        // in full so typing replaces it.
        QCOMPARE(edit("编辑框_发票号")->text(), QDate::currentDate().toString("yyyyMMdd") + "2" + "01");
        QCOMPARE(focused(), edit("编辑框_发票号"));
        QCOMPARE(edit("编辑框_发票号")->selectedText(), edit("编辑框_发票号")->text());

        // From here each step empties one field of an otherwise passing entry to reach the next
        // check.
        edit("编辑框_发票号")->clear();
        page_->ConfirmStockIn();
        ExpectOnlyMessage(script, "发票号不能为空，请填写试剂后再进行〖试剂入库操作〗！", 64, title);
        QCOMPARE(focused(), edit("编辑框_发票号"));

        edit("编辑框_发票号")->setText("88001");
        // Clearing the name box, not the search box, triggers the name check; the focus then goes
        // to the search box.
        edit("编辑框_试剂名称")->clear();
        page_->ConfirmStockIn();
        ExpectOnlyMessage(script, "试剂名称不能为空，请填写试剂后再进行〖试剂入库操作〗！", 64, title);
        QCOMPARE(focused(), edit("编辑框_试剂名称拼音"));
        // Entering the search box empties it: the list is new and the reagent let go.
        QCOMPARE(page_->chosenReagentId(), 0);
        edit("编辑框_试剂名称拼音")->setText(kAltName);
        QCOMPARE(page_->chosenReagentId(), alt_);

        // 必输批号 turns an empty batch into a refusal.
        child<QCheckBox>("选择框_必输批号")->setChecked(true);
        page_->ConfirmStockIn();
        ExpectOnlyMessage(script, "你已设定试剂批号为空不能入库，若要执行批号为空入库，请取消〖必输批号〗！", 64,
                          title);
        QCOMPARE(focused(), edit("编辑框_试剂批号"));

        edit("编辑框_试剂批号")->setText("A2612");
        // 限定过期入库 with an expiry of yesterday gives an expiry of one day past.
        child<QCheckBox>("选择框_限定过期入库")->setChecked(true);
        child<DateBox>("日期框_有效期")->setDate(QDate::currentDate().addDays(-1));
        page_->ConfirmStockIn();
        ExpectOnlyMessage(
            script,
            "试剂名称[" + kAltName + "]已过期[ 1 ]天,你已设定过期试剂无法入库，若要执行本次入库，请取消〖限定效期〗！",
            48, title);
        QCOMPARE(focused(), static_cast<QWidget*>(child<DateBox>("日期框_有效期")));

        child<DateBox>("日期框_有效期")->setDate(QDate::currentDate().addYears(1));
        edit("编辑框_包装单位")->clear();
        page_->ConfirmStockIn();
        ExpectOnlyMessage(script, "包装单位称不能为空，请填写包装单位后再进行〖试剂入库操作〗！", 64, title);
        QCOMPARE(focused(), static_cast<QWidget*>(child<DateBox>("日期框_有效期")));  // unchanged

        edit("编辑框_包装单位")->setText("盒");
        page_->ConfirmStockIn();
        ExpectOnlyMessage(script, "存放地点不能为空，请选择存放地点后再进行〖试剂入库操作〗！", 64, title);
        QTRY_VERIFY(places()->view()->isVisible());
        places()->hidePopup();
        QTRY_COMPARE(focused(), static_cast<QWidget*>(places()));

        // Typed text is no choice of a place.
        places()->setEditText("冰箱A");
        QCOMPARE(places()->currentIndex(), -1);
        ChoosePlace("冰箱A");
        // An empty quantity and a non-numeric one give different refusals, and both return the
        // focus to the quantity.
        edit("编辑框_数量")->clear();
        page_->ConfirmStockIn();
        ExpectOnlyMessage(script, "试剂〖入库数量〗必需大于零，请修改后再进行试剂入库操作！", 48, title);
        QCOMPARE(focused(), edit("编辑框_数量"));
        edit("编辑框_数量")->setText("3箱");
        page_->ConfirmStockIn();
        ExpectOnlyMessage(script, "试剂〖入库数量〗不是有效的数字，请修改后再进行试剂入库操作！", 48, title);
        QCOMPARE(focused(), edit("编辑框_数量"));

        edit("编辑框_数量")->setText("3");
        edit("编辑框_单价")->setText("0");
        page_->ConfirmStockIn();
        ExpectOnlyMessage(script, "试剂〖入库单价〗必需大于零，请修改后再进行试剂入库操作！", 48, title);
        QCOMPARE(focused(), edit("编辑框_单价"));
        // None of the refusals wrote a movement or a log row.
        QCOMPARE(Count(*db_, "试剂变动"), 0);
        QCOMPARE(Count(*db_, "用户操作信息"), 0);

        edit("编辑框_单价")->setText("12.5");
        // 3 × 12.5 = 37.50, shown with the currency sign.
        QCOMPARE(edit("编辑框_价格显示")->text(), QStringLiteral("￥37.50"));
        // The number is read before booking to show that the line is stored under it.
        const QString slip = edit("编辑框_入库单号")->text();
        page_->ConfirmStockIn();
        ExpectOnlyMessage(script, "试剂〖" + kAltName + "〗已成功入库！", 64, title);

        QCOMPARE(Count(*db_, "试剂变动"), 1);
        QCOMPARE(Count(*db_, "库存表"), 1);
        QCOMPARE(Count(*db_, "用户操作信息"), 1);
        Recordset m = db_->query(
            "SELECT 变动ID, 单号, 发票号, 登记日期, 试剂ID, 批号, 数量, 单价, 供应商ID, 存放地点, "
            "厂家ID, 变动标志 FROM 试剂变动");
        QCOMPARE(m.text("单号"), slip);
        // The invoice box held 88001; the stored invoice carries the NO: prefix.
        QCOMPARE(m.text("发票号"), QStringLiteral("NO:88001"));
        QCOMPARE(m.text("登记日期"), QDate::currentDate().toString(Qt::ISODate));
        QCOMPARE(m.integer("试剂ID"), alt_);
        QCOMPARE(m.text("批号"), QStringLiteral("A2612"));
        QCOMPARE(m.number("数量"), 3.0);
        QCOMPARE(m.number("单价"), 12.5);
        QCOMPARE(m.integer("供应商ID"), kangtai_);
        QCOMPARE(m.text("存放地点"), QStringLiteral("冰箱A"));
        QCOMPARE(m.integer("厂家ID"), maker_);
        // The 库存表 row's 入库ID is the new movement's id, which ties the batch to its line.
        QCOMPARE(db_->scalar("SELECT 入库ID FROM 库存表").toLongLong(), m.integer("变动ID"));
        // The log entry joins the name, the quantity 3 and the unit 盒.
        QCOMPARE(db_->scalar("SELECT 操作事项 FROM 用户操作信息").toString(), "入库[" + kAltName + "]3盒");

        // The next line of the delivery needs only reagent, batch, quantity and price.
        for (const char* emptied :
             {"编辑框_数量", "编辑框_单价", "编辑框_试剂名称", "编辑框_试剂批号", "编辑框_试剂名称拼音"})
            QVERIFY2(edit(emptied)->text().isEmpty(), emptied);
        // Supplier, invoice, number, unit and place stay for the next line of the delivery.
        QCOMPARE(suppliers()->currentText(), QStringLiteral("康泰医药"));
        QCOMPARE(edit("编辑框_发票号")->text(), QStringLiteral("88001"));
        QCOMPARE(edit("编辑框_入库单号")->text(), slip);
        QCOMPARE(edit("编辑框_包装单位")->text(), QStringLiteral("盒"));
        QCOMPARE(places()->currentText(), QStringLiteral("冰箱A"));
        QCOMPARE(focused(), edit("编辑框_试剂名称拼音"));
        QCOMPARE(FocusHighlighter::backgroundOf(edit("编辑框_试剂名称拼音")), QColor(255, 168, 255));
        QVERIFY(!child<QFrame>("外形框_入库金额显示")->isVisible());
        QCOMPARE(page_->chosenReagentId(), 0);
        // Row 0 of the grid is its header, so two rows mean the one booked line.
        QCOMPARE(slipGrid()->rows(), 2);
        QCOMPARE(slipGrid()->cell(1, 2), kAltName);
        QCOMPARE(child<QLabel>("标签_入库试剂信息")->text(),
                 "入库单号〖" + slip + "〗共有1条试剂信息,金额总计：￥37.50");
    }

    void failureAfterTheMovementInsertLeavesNoRow() {
        FillGoodEntry();
        // A trigger that aborts every 库存表 insert makes the booking fail after its movement insert.
        QVERIFY(
            db_->execute("CREATE TRIGGER refuse_batch BEFORE INSERT ON 库存表 "
                         "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        MessageScript script;
        page_->ConfirmStockIn();
        QCOMPARE(script.shown().size(), 1);
        QCOMPARE(script.last().text, "试剂〖" + kAltName + "〗入库失败！\n原因：refused");
        QCOMPARE(script.last().flags, 64);
        QCOMPARE(script.last().title, kTipTitle);
        // No movement remains after the failed batch insert, and nothing is logged.
        QCOMPARE(Count(*db_, "试剂变动"), 0);
        QCOMPARE(Count(*db_, "库存表"), 0);
        QCOMPARE(Count(*db_, "用户操作信息"), 0);
        // The pane keeps everything for a retry.
        QCOMPARE(edit("编辑框_数量")->text(), QStringLiteral("3"));
        QCOMPARE(edit("编辑框_试剂名称")->text(), kAltName);
        QCOMPARE(page_->chosenReagentId(), alt_);
        QVERIFY(!child<QFrame>("外形框_入库金额显示")->isVisible());
    }

    // Enter in 存放地点 books the line, the first Enter there: also in its list, dropped open by
    // the Enter from 单价, with the place highlighted in it. An Enter held down from 单价 and
    // repeating into the list books nothing until it is pressed again.
    void enterInThePlaceBoxBooksTheLine_data() {
        QTest::addColumn<QString>("from");
        // "Enter", "Down", "held" (Enter repeating, five times, marked by Qt as repeats), "held
        // reported" (the repeats unmarked, presses alone that the window system reports while the
        // key stays down)
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("place");  // booked, once; none for nothing booked
        QTest::newRow("the list closed") << "组合框_存放地点" << QStringList{"Enter"} << "冰箱A";
        QTest::newRow("from 单价") << "编辑框_单价" << QStringList{"Enter", "Enter"} << "冰箱A";
        // Down from the highlighted 冰箱A moves to the next place, 常温库房, which is then booked.
        QTest::newRow("from 单价, Down") << "编辑框_单价" << QStringList{"Enter", "Down", "Enter"} << "常温库房";
        QTest::newRow("held from 单价") << "编辑框_单价" << QStringList{"Enter", "held"} << "";
        QTest::newRow("held from 单价, reported") << "编辑框_单价" << QStringList{"Enter", "held reported"} << "";
        QTest::newRow("held from 单价, then Enter")
            << "编辑框_单价" << QStringList{"Enter", "held", "Enter"} << "冰箱A";
    }
    void enterInThePlaceBoxBooksTheLine() {
        QFETCH(QString, from);
        QFETCH(QStringList, keys);
        QFETCH(QString, place);
        FillGoodEntry();
        MessageScript script;
        QWidget* start = page_->findChild<QWidget*>(from);
        start->setFocus();
        QTRY_COMPARE(ControlOf(QApplication::focusWidget()), start);
        // Keys go to the open list view while it shows, else to the focused widget.
        auto front = [this]() -> QWidget* { return places()->view()->isVisible() ? places()->view() : focused(); };
        for (int k = 0; k < keys.size(); ++k) {
            const QString& key = keys[k];
            if (key == QStringLiteral("held reported")) {
                ulong stamp = 500000;
                // The native press is noted 660 ms before the first stamped press. The five
                // unmarked presses at 500000, 500040 … 500160 then read as the continuation of a
                // press begun at 499340.
                KeysDown::NotePress(NativeKeyOf(Qt::Key_Return), stamp - 660);  // the press the hold began with
                for (int i = 0; i < 5; ++i, stamp += 40)
                    SendStamped(front(), QEvent::KeyPress, Qt::Key_Return, QStringLiteral("\r"), stamp);
                SendStamped(front(), QEvent::KeyRelease, Qt::Key_Return, QStringLiteral("\r"), stamp);
            } else if (key == QStringLiteral("held")) {
                ulong stamp = 500000;
                // Each repeat is sent as a release and a press, both flagged autorepeat, five
                // pairs 40 ms apart, followed by one real release.
                for (int i = 0; i < 5; ++i, stamp += 40) {
                    for (const QEvent::Type kind : {QEvent::KeyRelease, QEvent::KeyPress}) {
                        QKeyEvent repeat(kind, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), true);
                        repeat.setTimestamp(stamp);
                        QApplication::sendEvent(front(), &repeat);
                    }
                }
                QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
                release.setTimestamp(stamp);
                QApplication::sendEvent(front(), &release);
            } else {
                QTest::keyClick(front(), key == QStringLiteral("Down") ? Qt::Key_Down : Qt::Key_Return);
            }
            // After the first Enter from 单价, the place list must be open before the next key is
            // sent.
            if (k == 0 && from == QStringLiteral("编辑框_单价")) QTRY_VERIFY(places()->view()->isVisible());
        }
        // An empty place in the data row means nothing may be booked.
        QCOMPARE(Count(*db_, "试剂变动"), place.isEmpty() ? 0 : 1);
        if (place.isEmpty()) {
            QVERIFY(script.texts().isEmpty());
            QVERIFY(places()->view()->isVisible());  // the list waits for a fresh Enter
            return;
        }
        QCOMPARE(script.texts(), QStringList{"试剂〖" + kAltName + "〗已成功入库！"});
        QCOMPARE(db_->scalar("SELECT 存放地点 FROM 试剂变动").toString(), place);
        QVERIFY(!places()->view()->isVisible());
        QCOMPARE(places()->count(), 3);  // the edit part inserted nothing
    }

    void searchByNamePinyinAndBarcode() {
        QLineEdit* search = edit("编辑框_试剂名称拼音");
        QLabel* caption = child<QLabel>("标签_试剂信息");
        search->setFocus();  // entering the box empties it; then the user types
        search->setText("ALT");
        // The header plus the two reagents whose pinyin contains ALT.
        QCOMPARE(searchGrid()->rows(), 3);
        QCOMPARE(caption->text(), QStringLiteral(" 检索到含有[ALT]的试剂信共有2条。"));
        QCOMPARE(page_->chosenReagentId(), 0);  // two candidates: no pick while typing
        QCOMPARE(searchGrid()->cell(1, 8), QStringLiteral("华康生物"));
        QTest::keyClick(search, Qt::Key_Return);  // Enter picks the exact one
        QCOMPARE(page_->chosenReagentId(), alt_);
        QCOMPARE(focused(), edit("编辑框_试剂批号"));

        search->setText("690123456789");  // twelve digits: no search
        QCOMPARE(searchGrid()->rows(), 1);
        QCOMPARE(page_->chosenReagentId(), 0);
        // A thirteen-digit barcode finds alt2 alone and takes it over.
        search->setText("6901234567885");
        QCOMPARE(searchGrid()->rows(), 2);
        QCOMPARE(page_->chosenReagentId(), alt2_);

        search->setText("谷丙不存在");
        // No match leaves only the header row.
        QCOMPARE(searchGrid()->rows(), 1);
        QCOMPARE(caption->text(),
                 QStringLiteral("试剂名称含有〖谷丙不存在〗的试剂共有0条试剂信息，选择试剂信息编辑可以增加试剂信息。"));
        // An empty search lists all three reagents.
        search->setText(QString());
        QCOMPARE(searchGrid()->rows(), 4);
    }

    void takingOverBringsTheNewestPriceAndExactPlace() {
        // Two stock-ins of ast: the March one is newer, so its price 31.25 and place 冰箱A are taken
        // over.
        StockIn("[入]20260101-001", QDate(2026, 1, 1), ast_, ruixiang_, 30.5, "常温库房");
        StockIn("[入]20260301-001", QDate(2026, 3, 1), ast_, ruixiang_, 31.25, "冰箱A");
        // 冰箱A区 is chosen first; the take-over must replace it with 冰箱A.
        ChoosePlace("冰箱A区");
        edit("编辑框_试剂名称拼音")->setText("GCZAM");
        QCOMPARE(page_->chosenReagentId(), ast_);
        QCOMPARE(edit("编辑框_单价")->text(), QStringLiteral("31.25"));
        QCOMPARE(places()->currentText(), QStringLiteral("冰箱A"));  // not the first item it begins
        // A reagent never stocked in leaves the place as it was.
        edit("编辑框_试剂名称拼音")->setText("6901234567885");
        QCOMPARE(page_->chosenReagentId(), alt2_);
        QCOMPARE(edit("编辑框_单价")->text(), QString());
        QCOMPARE(places()->currentText(), QStringLiteral("冰箱A"));
    }

    void supplierLimitAndGroupList() {
        // Dates relative to today: alt and ast two months back, alt2 twenty months back.
        StockIn("[入]x-001", QDate::currentDate().addMonths(-2), alt_, ruixiang_);
        StockIn("[入]x-002", QDate::currentDate().addMonths(-20), alt2_, ruixiang_);
        StockIn("[入]x-003", QDate::currentDate().addMonths(-2), ast_, kangtai_);
        QCheckBox* limit = child<QCheckBox>("选择框_限定");
        QVERIFY(!limit->isChecked());
        limit->click();
        // The checkbox state is saved to the program's ini file.
        QVERIFY(program_->readIni().contains("真"));
        QCOMPARE(searchGrid()->rows(), 1);  // no supplier chosen yet: nothing
        ChooseSupplier("瑞祥医疗器械");     // its deliveries of two years
        QCOMPARE(searchGrid()->rows(), 3);
        QCOMPARE(child<QLabel>("标签_试剂信息")->text(), QStringLiteral("供应商为〖瑞祥医疗器械〗的试剂信息共2条。"));
        edit("编辑框_试剂名称拼音")->setText("谷");  // typed: one year
        // alt2, delivered twenty months ago, falls outside the one year, which leaves only alt.
        QCOMPARE(searchGrid()->rows(), 2);
        QCOMPARE(searchGrid()->cell(1, 2), kAltName);
        // Unchecked, the search lists all three reagents again.
        limit->click();
        QVERIFY(program_->readIni().contains("假"));
        QCOMPARE(searchGrid()->rows(), 4);

        child<QPushButton>("按钮_选择组别试剂")->click();
        auto* groups = child<QListWidget>("列表框_显示组别");
        QVERIFY(groups->isVisible());
        // The two groups are 生化试剂 and 校准品.
        QCOMPARE(groups->count(), 2);
        QListWidgetItem* biochem = groups->findItems("生化试剂", Qt::MatchExactly).value(0);
        QVERIFY(biochem);
        // itemClicked is emitted by hand. The list closes, the grid holds the group's two reagents
        // alt and ast, and the search text stays.
        emit groups->itemClicked(biochem);
        QVERIFY(!groups->isVisible());
        QCOMPARE(searchGrid()->rows(), 3);
        QCOMPARE(child<QLabel>("标签_试剂信息")->text(), QStringLiteral(" 生化试剂共有2试剂记录。"));
        QCOMPARE(edit("编辑框_试剂名称拼音")->text(), QStringLiteral("谷"));
    }

    // The group list, filled anew at every 选择组别, opens at its first group however far down
    // the last group was chosen.
    void groupListOpensAtItsTop() {
        // Forty extra groups make the list long enough to scroll.
        for (int i = 0; i < 40; ++i)
            AddReagent(*db_,
                       {QString("试剂%1").arg(i), QString("SJ%1").arg(i), {}, maker_, "盒", QString("组%1").arg(i)});
        auto* choose = child<QPushButton>("按钮_选择组别试剂");
        auto* groups = child<QListWidget>("列表框_显示组别");
        choose->click();
        groups->scrollToBottom();
        QVERIFY(groups->verticalScrollBar()->value() > 0);
        emit groups->itemClicked(groups->item(groups->count() - 1));
        QVERIFY(!groups->isVisible());

        choose->click();
        // Pending events are processed before the scroll bar is read.
        QCoreApplication::processEvents();
        QCOMPARE(groups->verticalScrollBar()->value(), 0);
    }

    void documentNumberFollowsTheDateAndNewNumber() {
        const QDate day(2026, 5, 14);
        // -002 is booked before -001, so the number taken for the date is the highest used, not
        // the last booked.
        StockIn("[入]20260514-002", day, alt_, ruixiang_);
        StockIn("[入]20260514-001", day, alt_, ruixiang_);
        QLineEdit* number = edit("编辑框_入库单号");
        child<DateBox>("日期框_入库时间")->setDate(day);
        QCOMPARE(number->text(), QStringLiteral("[入]20260514-002"));
        QCOMPARE(slipGrid()->rows(), 2);  // the number's document is listed

        MessageScript script;
        // 新单号 moves to the next unused number, -003, without a message.
        child<QPushButton>("按钮_入库新单号")->click();
        QCOMPARE(number->text(), QStringLiteral("[入]20260514-003"));
        QVERIFY(script.texts().isEmpty());
        child<QPushButton>("按钮_入库新单号")->click();  // -003 is unused: it stays
        QCOMPARE(number->text(), QStringLiteral("[入]20260514-003"));
        ExpectOnlyMessage(script, "目前没有〖[入]20260514-003〗试剂入库单,建议你使用本单号作为入库单号！", 64,
                          QStringLiteral("信息："));  // no title of its own

        // 转今日 sets today's date and today's first number.
        child<QPushButton>("按钮_转今日")->click();
        QCOMPARE(child<DateBox>("日期框_入库时间")->date(), QDate::currentDate());
        QCOMPARE(number->text(), StockInSlipNumber(QDate::currentDate(), 1));
    }

    // A date typed into 入库时间, after Tab or a click on one of its fields, is the date shown,
    // and the document number follows it once the box takes it. A click on the empty part past the day (its format
    // ends in a space) chooses the day.
    void aTypedStockInDateIsShownAndNumbered_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("typed in full") << "typed";
        QTest::newRow("digits, left by Tab") << "tab";
        QTest::newRow("click on the day, then typed") << "click";
        QTest::newRow("click past the day, then typed") << "click past";
    }
    void aTypedStockInDateIsShownAndNumbered() {
        QFETCH(QString, how);
        StockIn("[入]20260514-001", QDate(2026, 5, 14), alt_, ruixiang_);
        auto* box = child<DateBox>("日期框_入库时间");
        box->setDate(QDate(2026, 5, 1));
        MessageScript script;
        if (how.startsWith("click")) {
            // Character 9 lies in the day field of 2026-05-01; the text's own length lies past it,
            // on the trailing space.
            ClickOnCharacter(box, how == "click" ? 9 : box->text().size());
            QTest::keyClicks(box, "14");
        } else {
            box->setFocus(Qt::TabFocusReason);
            QTest::keyClicks(box, how == "tab" ? "20260514" : "2026-05-14");
        }
        QTest::keyClick(box, how == "tab" ? Qt::Key_Tab : Qt::Key_Return);
        QCOMPARE(box->date(), QDate(2026, 5, 14));
        QCOMPARE(box->text().trimmed(), QStringLiteral("2026-05-14"));
        // The number follows the taken date to the day's existing document.
        QCOMPARE(edit("编辑框_入库单号")->text(), QStringLiteral("[入]20260514-001"));  // the day's document
        QVERIFY(script.texts().isEmpty());
    }

    // Enter in 入库时间 or 有效期 moves on only with the date the box takes: a refused one keeps the
    // focus in its box for the date to be typed again, its refusal the one message shown. 新单号
    // clicked while 入库时间 refuses leaves the number as it was.
    void aRefusedDateStopsWhatReadsIt_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("reader");
        QTest::newRow("入库时间, Enter") << "日期框_入库时间" << "入库时间" << "enter";
        QTest::newRow("有效期, Enter") << "日期框_有效期" << "有效期" << "enter";
        QTest::newRow("入库时间, 新单号") << "日期框_入库时间" << "入库时间" << "new number";
    }
    void aRefusedDateStopsWhatReadsIt() {
        QFETCH(QString, box);
        QFETCH(QString, field);
        QFETCH(QString, reader);
        auto* date = child<DateBox>(box.toUtf8().constData());
        const QDate before = date->date();
        const QString number = edit("编辑框_入库单号")->text();
        MessageScript script;
        ClickOnCharacter(date, 0);
        // 31 April does not exist, so the box refuses it.
        QTest::keyClicks(date, "2027-04-31");
        if (reader == "enter")
            QTest::keyClick(date, Qt::Key_Return);
        else
            QTest::mouseClick(child<QPushButton>("按钮_入库新单号"), Qt::LeftButton);
        // One refusal appears, and after a further 50 ms there is still only one, so nothing
        // reports the date a second time.
        QTRY_COMPARE(script.texts(), QStringList{DateRefusal(field)});
        QTest::qWait(50);
        QCOMPARE(script.texts(), QStringList{DateRefusal(field)});
        // Date and number keep their values from before the typing.
        QCOMPARE(date->date(), before);
        QCOMPARE(edit("编辑框_入库单号")->text(), number);
        // Only the Enter rows go on: the focus stayed in the box, and a valid date then moves it
        // on.
        if (reader != "enter") return;
        QCOMPARE(focused(), static_cast<QWidget*>(date));
        QTest::keyClicks(date, "20270430");
        QTest::keyClick(date, Qt::Key_Return);
        QVERIFY(focused() != date);
        QCOMPARE(date->date(), QDate(2027, 4, 30));
    }

    // A typed 入库时间 is booked as typed, field by field, or refused by its box: then the click
    // on 确定入库 books nothing, and the number follows the date put back, not one Qt pieced
    // together from the typing.
    void aTypedStockInDateIsBookedAsTypedOrRefused_data() {
        QTest::addColumn<int>("click");      // the character clicked before typing; -1: the year, then Ctrl+A
        QTest::addColumn<QString>("typed");  // "\t" is Tab
        QTest::addColumn<QDate>("booked");   // invalid: refused
        QTest::newRow("begun only") << 0 << "202" << QDate();
        QTest::newRow("begun, left by Tab") << 0 << "20\t" << QDate();
        QTest::newRow("no year, left by Tab") << 0 << "0000\t" << QDate();
        // Clicking character 1 lands in the year; each Tab moves on to the next field.
        QTest::newRow("Tab after each full field") << 1 << "2025\t05\t07" << QDate(2025, 5, 7);
        QTest::newRow("30 February") << 0 << "20260230" << QDate();
        QTest::newRow("month 13, day 40") << 0 << "2028-13-40" << QDate();
        QTest::newRow("31 April") << 0 << "2027-04-31" << QDate();
        QTest::newRow("29 February 2027") << 0 << "2027-02-29" << QDate();
        // 2028 is a leap year, so its 29 February is booked, while 2027's is refused.
        QTest::newRow("29 February 2028") << 0 << "2028-02-29" << QDate(2028, 2, 29);
        // Character 6 lies in the month, so 04 then 31 makes 31 April, which is refused.
        QTest::newRow("the month 04, then the day 31") << 6 << "0431" << QDate();
        QTest::newRow("select all, then a whole date") << -1 << "2025-05-07" << QDate(2025, 5, 7);
    }
    void aTypedStockInDateIsBookedAsTypedOrRefused() {
        QFETCH(int, click);
        QFETCH(QString, typed);
        QFETCH(QDate, booked);
        FillGoodEntry();
        auto* box = child<DateBox>("日期框_入库时间");
        box->setDate(QDate(2026, 5, 1));
        MessageScript script;
        // A negative click column clicks character 0 and then selects everything with Ctrl+A.
        ClickOnCharacter(box, std::max(click, 0));
        if (click < 0) QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, typed);
        QTest::mouseClick(child<QPushButton>("按钮_确定入库"), Qt::LeftButton);
        if (!booked.isValid()) {
            QTRY_COMPARE(script.texts(), QStringList{DateRefusal("入库时间")});
            QCOMPARE(box->date(), QDate(2026, 5, 1));
            // The number still follows 2026-05-01, the date set before typing.
            QCOMPARE(edit("编辑框_入库单号")->text(), QStringLiteral("[入]20260501-001"));
            QCOMPARE(db_->scalar("SELECT COUNT(*) FROM 试剂变动").toInt(), 0);
            return;
        }
        QTRY_COMPARE(script.texts(), QStringList{"试剂〖" + kAltName + "〗已成功入库！"});
        QCOMPARE(db_->scalar("SELECT 登记日期 FROM 试剂变动").toString(), booked.toString(Qt::ISODate));
        // The document number follows the booked date: for example, 2025-05-07 gives
        // [入]20250507-001.
        QCOMPARE(db_->scalar("SELECT 单号 FROM 试剂变动").toString(), "[入]" + booked.toString("yyyyMMdd") + "-001");
    }

    void historyTreeReloadsOnEveryExpansion() {
        StockIn("[入]20250310-001", QDate(2025, 3, 10), alt_, ruixiang_);
        StockIn("[入]20260514-001", QDate(2026, 5, 14), alt_, ruixiang_, 2);
        StockIn("[入]20260514-001", QDate(2026, 5, 14), ast_, kangtai_, 3);
        StockIn("[入]20260514-002", QDate(2026, 5, 14), ast_, ruixiang_, 4);  // the date's default number
        LazyTree* tree = child<LazyTree>("树型框_入库单号扩展");
        QPushButton* toggle = child<QPushButton>("按钮_入库扩展收缩");
        // The closed panel shows >> and the open one <<.
        QCOMPARE(toggle->text(), QStringLiteral(">>"));
        QVERIFY(!child<QFrame>("外形框_入库单号控制")->isVisible());
        toggle->click();
        QCOMPARE(toggle->text(), QStringLiteral("<<"));
        QVERIFY(child<QFrame>("外形框_入库单号控制")->isVisible());
        QTreeWidgetItem* root = tree->topLevelItem(0);
        QCOMPARE(root->text(0), QStringLiteral("按入库单号组织查询"));
        // Years come from the stock-in lines, 2025 and 2026.
        QCOMPARE(ChildTexts(root), (QStringList{"2025年", "2026年"}));

        QTreeWidgetItem* year = ChildNamed(root, "2026年");
        year->setExpanded(true);
        QCOMPARE(ChildTexts(year), QStringList{"5月"});
        // A July line booked after the first expansion appears once the year is collapsed and
        // expanded again.
        StockIn("[入]20260702-001", QDate(2026, 7, 2), alt_, ruixiang_);
        year->setExpanded(false);
        year->setExpanded(true);
        QCOMPARE(ChildTexts(year), (QStringList{"5月", "7月"}));  // reloaded, nothing twice

        QTreeWidgetItem* may = ChildNamed(year, "5月");
        may->setExpanded(true);
        QCOMPARE(ChildTexts(may), (QStringList{"[入]20260514-001", "[入]20260514-002"}));

        // A document leaf becomes the entry pane's number, its date the stock-in date, quietly:
        // the date's own default (-002) does not replace the chosen number.
        tree->setCurrentItem(may->child(0));
        QCOMPARE(tree->currentItem(), may->child(0));
        QCOMPARE(edit("编辑框_入库单号")->text(), QStringLiteral("[入]20260514-001"));
        QCOMPARE(child<DateBox>("日期框_入库时间")->date(), QDate(2026, 5, 14));
        // The header and the document's two lines, priced 2 and 3, totalling 5.00.
        QCOMPARE(slipGrid()->rows(), 3);
        QCOMPARE(child<QLabel>("标签_入库试剂信息")->text(),
                 QStringLiteral("2026年5月入库单号〖[入]20260514-001〗共有2条试剂信息,金额总计：￥5.00"));

        tree->setCurrentItem(year);
        // The year lists its four lines: 2 + 3 + 4 + 10 = 19.00, with the July line at the default
        // price 10.
        QCOMPARE(slipGrid()->rows(), 5);
        QCOMPARE(child<QLabel>("标签_入库试剂信息")->text(),
                 QStringLiteral("2026年共有4条试剂入库信息,金额总计：￥19.00"));
        tree->setCurrentItem(root);
        // The root lists only the header.
        QCOMPARE(slipGrid()->rows(), 1);
        QCOMPARE(child<QLabel>("标签_入库试剂信息")->text(), QStringLiteral(" 请选择入库查询条件"));

        // By supplier: the leaf lists that supplier's lines of the month and is no document number.
        auto* organisation = child<QComboBox>("组合框_入库单号组织");
        // Index 1 of the organisation box is by supplier; activated is emitted by hand, as for the
        // supplier box.
        organisation->setCurrentIndex(1);
        emit organisation->activated(1);
        root = tree->topLevelItem(0);
        QCOMPARE(root->text(0), QStringLiteral("按供应商组织查询"));
        year = ChildNamed(root, "2026年");
        year->setExpanded(true);
        may = ChildNamed(year, "5月");
        may->setExpanded(true);
        QCOMPARE(ChildTexts(may), (QStringList{"瑞祥医疗器械", "康泰医药"}));
        // A number set by hand shows that a supplier leaf leaves the number box alone.
        edit("编辑框_入库单号")->setText("[入]20261111-001");
        tree->setCurrentItem(ChildNamed(may, "康泰医药"));
        QCOMPARE(edit("编辑框_入库单号")->text(), QStringLiteral("[入]20261111-001"));
        QCOMPARE(slipGrid()->rows(), 2);
        // Column 14 of the grid holds the supplier.
        QCOMPARE(slipGrid()->cell(1, 14), QStringLiteral("康泰医药"));
        QCOMPARE(child<QLabel>("标签_入库试剂信息")->text(),
                 QStringLiteral("2026年5月供应商〖康泰医药〗共有1条试剂信息,金额总计：￥3.00"));

        // Closing the panel returns the organisation to index 0 and empties the grid.
        toggle->click();
        QCOMPARE(toggle->text(), QStringLiteral(">>"));
        QCOMPARE(organisation->currentIndex(), 0);
        QCOMPARE(slipGrid()->rows(), 1);
    }

    // Every number the page writes into the number box shows that document in the grid, also
    // when the box holds that number already: 今日 brings today's document back after the expand
    // button emptied the grid or a node of the history tree listed other lines, and so does
    // 新单号 where it keeps an unused number.
    void writtenNumberBringsItsDocumentBack_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("toggles");  // clicks on the expand button: 1 opens the panel, 2 closes it again
        QTest::addColumn<int>("mode");     // the tree's organisation
        QTest::addColumn<int>("level");    // of the node chosen: 0 none, 2 a year, 3 a month, 4 a leaf
        const QString today = QStringLiteral("按钮_转今日");
        QTest::newRow("今日, panel opened") << today << 1 << int(ByDocument) << 0;
        QTest::newRow("今日, panel opened and closed") << today << 2 << int(ByDocument) << 0;
        QTest::newRow("今日, year") << today << 1 << int(ByDocument) << 2;
        QTest::newRow("今日, month") << today << 1 << int(ByDocument) << 3;
        QTest::newRow("今日, another document") << today << 1 << int(ByDocument) << 4;
        QTest::newRow("今日, supplier") << today << 1 << int(BySupplier) << 4;
        QTest::newRow("今日, invoice") << today << 1 << int(ByInvoice) << 4;
        QTest::newRow("今日, storage place") << today << 1 << int(ByPlace) << 4;
        QTest::newRow("新单号 keeping an unused number, month")
            << QStringLiteral("按钮_入库新单号") << 1 << int(ByDocument) << 3;
    }
    void writtenNumberBringsItsDocumentBack() {
        QFETCH(QString, button);
        QFETCH(int, toggles);
        QFETCH(int, mode);
        QFETCH(int, level);
        // Today's document, and one of another day of the month from the same supplier, on the
        // same invoice and in the same place: every node that lists today's lines lists it too.
        const QDate today = QDate::currentDate();
        // otherDay stays in today's month: the second when today is the first, otherwise the day
        // before.
        const QDate otherDay = today.addDays(today.day() == 1 ? 1 : -1);
        const QString todays = StockInSlipNumber(today, 1), others = StockInSlipNumber(otherDay, 1);
        // Today's two lines cost 10 and 2.5, 12.50 in all.
        const QList<qint64> booked{StockIn(todays, today, alt_, ruixiang_),
                                   StockIn(todays, today, ast_, ruixiang_, 2.5)};
        StockIn(others, otherDay, alt2_, ruixiang_, 4);
        const bool byToday = button == QStringLiteral("按钮_转今日");
        // 新单号 is tried with today's unused ninth number, which it keeps, so no lines are expected.
        const QString number = byToday ? todays : StockInSlipNumber(today, 9);
        const QList<qint64> expected = byToday ? booked : QList<qint64>{};
        QLineEdit* box = edit("编辑框_入库单号");
        box->clear();
        box->setText(number);  // as typed
        // Typing the number lists its lines, if any, under the header.
        QCOMPARE(slipGrid()->rows(), 1 + int(expected.size()));

        for (int i = 0; i < toggles; ++i) child<QPushButton>("按钮_入库扩展收缩")->click();
        if (level > 0) {
            auto* organisation = child<QComboBox>("组合框_入库单号组织");
            organisation->setCurrentIndex(mode);
            emit organisation->activated(mode);
            LazyTree* tree = child<LazyTree>("树型框_入库单号扩展");
            QTreeWidgetItem* node = ChildNamed(tree->topLevelItem(0), QString::number(today.year()) + "年");
            if (node && level >= 3) {
                node->setExpanded(true);
                node = ChildNamed(node, QString::number(today.month()) + "月");
            }
            if (node && level == 4) {
                node->setExpanded(true);
                // Indexed by the mode as the organisation box orders them: the other day's
                // document, then the supplier, invoice and place shared by all three lines, so
                // each leaf lists lines other than today's document alone.
                const QStringList leaves{others, "瑞祥医疗器械", "NO:1", "冰箱A"};
                node = ChildNamed(node, leaves[mode]);
            }
            QVERIFY(node);
            tree->setCurrentItem(node);
        }
        QVERIFY(slipGrid()->rows() != 1 + expected.size());  // the grid lists other lines

        MessageScript script;
        child<QPushButton>(qPrintable(button))->click();
        if (!byToday)
            ExpectOnlyMessage(script, "目前没有〖" + number + "〗试剂入库单,建议你使用本单号作为入库单号！", 64,
                              QStringLiteral("信息："));
        QCOMPARE(box->text(), number);
        QList<qint64> listed;
        // Column 19 holds each line's movement id.
        for (int row = 1; row < slipGrid()->rows(); ++row) listed.append(slipGrid()->cell(row, 19).toLongLong());
        QCOMPARE(listed, expected);
        QCOMPARE(child<QLabel>("标签_入库试剂信息")->text(),
                 "入库单号〖" + number + "〗共有" + QString::number(expected.size()) + "条试剂信息,金额总计：￥" +
                     (byToday ? "12.50" : "0.00"));
    }

    // The history tree highlights a node only while the grid lists its lines: once the page loads
    // the document of its number box (shown again, or after a booking), no node stays highlighted,
    // and a click on the node listed before lists it again.
    void theTreeHighlightsOnlyTheNodeShown_data() {
        QTest::addColumn<bool>("booking");  // else the page shown again
        QTest::newRow("page shown again") << false;
        QTest::newRow("a booking") << true;
    }
    void theTreeHighlightsOnlyTheNodeShown() {
        QFETCH(bool, booking);
        StockIn("[入]20250310-001", QDate(2025, 3, 10), alt_, ruixiang_);
        StockIn("[入]20250311-001", QDate(2025, 3, 11), ast_, ruixiang_);
        MessageScript script;
        child<QPushButton>("按钮_入库扩展收缩")->click();
        LazyTree* tree = child<LazyTree>("树型框_入库单号扩展");
        QTreeWidgetItem* year = ChildNamed(tree->topLevelItem(0), "2025年");
        QVERIFY(year);
        // Clicks the year node and reports whether the grid then lists its two 2025 lines.
        const auto listsTheYear = [&] {
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(year).center());
            return slipGrid()->rows() == 3 &&
                   child<QLabel>("标签_入库试剂信息")->text().startsWith(QStringLiteral("2025年共有2条"));
        };
        QVERIFY(listsTheYear());

        if (booking) {
            FillGoodEntry();
            child<QPushButton>("按钮_确定入库")->click();
            QCOMPARE(script.texts().size(), 1);
        } else {
            // Showing the page again reloads the document of its number box.
            page_->ShowStockInPage();
        }
        // After booking, the grid holds the one new line; after showing again, today's number has
        // no lines.
        QCOMPARE(slipGrid()->rows(), booking ? 2 : 1);
        QVERIFY(child<QLabel>("标签_入库试剂信息")->text().startsWith("入库单号〖" + edit("编辑框_入库单号")->text()));
        // With no current item, the next click on the year is a change and lists it again.
        QCOMPARE(tree->currentItem(), nullptr);
        QCOMPARE(tree->selectedItems(), QList<QTreeWidgetItem*>());

        QVERIFY(listsTheYear());
        QCOMPARE(tree->currentItem(), year);
    }

    void exportWritesTheDocumentLinesUnderItsCaption() {
        MessageScript script;
        bool chosen = false;
        // Records whether the page got as far as choosing a file.
        WorkbookExportService().chooseFile = [&](const QString&) {
            chosen = true;
            return QString();
        };
        child<QPushButton>("超级按钮_导出入库数据")->click();
        // With no lines there is nothing to export, and no file is chosen.
        ExpectOnlyMessage(script, "目前还没有可导出的试剂入库信息！", 48, kTipTitle);

        StockIn("[入]20260514-001", QDate(2026, 5, 14), alt_, ruixiang_);
        StockIn("[入]20260514-001", QDate(2026, 5, 14), ast_, ruixiang_, 2.5);
        edit("编辑框_入库单号")->setText("[入]20260514-001");
        // A '0' at index 22 of the rights removes the export right before any file is chosen.
        CurrentUserRights[22] = '0';
        child<QPushButton>("超级按钮_导出入库数据")->click();
        ExpectOnlyMessage(script, "用户〖管理员〗目前没有导出入库单的权限，如果要使用本功能请与管理员联系！", 64,
                          kTipTitle);
        QVERIFY(!chosen);

        CurrentUserRights = QString(33, '1');
        QString offered, opened;
        WorkbookExportService().chooseFile = [&](const QString& name) {
            offered = name;
            return program_->path("入库单");
        };
        // openFile is replaced so the exported path is recorded instead of opened.
        WorkbookExportService().openFile = [&](const QString& path, const OpenFailed&) { opened = path; };
        child<QPushButton>("超级按钮_导出入库数据")->click();
        const QString caption = child<QLabel>("标签_入库试剂信息")->text().trimmed();
        QVERIFY(caption.startsWith("入库单号〖[入]20260514-001〗共有2条"));
        QCOMPARE(offered, "入库试剂信息");
        ExpectOnlyMessage(script, WorkbookSavedText(caption + "导出成功!", opened), 64, kTipTitleAscii);
        const XlsxContents x = ReadXlsx(opened);
        // The sheet is named from the caption through CleanSheetName.
        QCOMPARE(x.sheetName, CleanSheetName(caption));
        QCOMPARE(x.cells.value("A1"), caption);
        // The caption spans A1:R1, the eighteen columns written.
        QCOMPARE(x.merges, QStringList{"A1:R1"});
        // Row 2 holds the grid's header row 0, and rows 3 and 4 the two lines.
        QCOMPARE(x.cells.value("C2"), slipGrid()->cell(0, 2));
        QCOMPARE(x.cells.value("C4"), "谷草转氨酶测定试剂盒");
        QCOMPARE(x.cells.value("R3"), slipGrid()->cell(1, 17));  // the invoice; the keys after it stay out
        QVERIFY(!x.cells.contains("S2"));
        // Caption, header and two lines make four rows.
        QCOMPARE(x.lastRow, 4);
    }

    void undoIsRefusedWhileTheBatchIsUsedAndAsksThePassword() {
        const qint64 first = StockIn("[入]20260514-001", QDate(2026, 5, 14), alt_, ruixiang_);
        const qint64 second = StockIn("[入]20260514-001", QDate(2026, 5, 14), ast_, ruixiang_);
        MovementRow out;
        out.kind = "2";
        out.slip = "[出]20260515-001";
        out.date = QDate(2026, 5, 15);
        out.reagent = alt_;
        // A stock-out on the first line's batch blocks its undo.
        out.batchOf = first;
        AddMovement(*db_, out);

        MessageScript script;
        edit("编辑框_入库单号")->setText("[入]20260513-001");  // an empty document
        page_->OnUndoStockInClicked();
        ExpectOnlyMessage(script, "目前没有可撤消的试剂入库记录!", 64, kTipTitleAscii);
        edit("编辑框_入库单号")->setText("[入]20260514-001");
        // The header and the two lines.
        QCOMPARE(slipGrid()->rows(), 3);
        page_->OnUndoStockInClicked();
        ExpectOnlyMessage(script, "请选择你要撤消入库的试剂记录!", 64, kTipTitleAscii);

        // Row 1 is the alt line, which the stock-out uses.
        slipGrid()->setCurrentCellAt(1, 0);
        QVERIFY(page_->CountMovementsOfStockIn().value);
        page_->OnUndoStockInClicked();
        ExpectOnlyMessage(script, "〖" + kAltName + "〗已有出库或报损记录，不能进行撤消入库操作！", 48, kTipTitle);

        slipGrid()->setCurrentCellAt(2, 0);
        QVERIFY(!page_->CountMovementsOfStockIn().value);
        // Cancel at the confirmation stops the undo after one message.
        script.answer(Mb::IdCancel);
        page_->OnUndoStockInClicked();
        QCOMPARE(script.texts(), QStringList{"你是否确定撤消试剂名为〖谷草转氨酶测定试剂盒〗的入库记录？"});
        script.clear();

        script.answer(Mb::IdOk);
        script.answerInput("wrong");
        page_->OnUndoStockInClicked();
        // Confirmation, password input and refusal make three messages, and nothing is deleted.
        QCOMPARE(script.shown().size(), 3);
        QVERIFY(script.shown()[1].input);
        QCOMPARE(script.shown()[1].text, QStringLiteral("请输入你的登陆密码:"));
        QCOMPARE(script.shown()[1].title, QStringLiteral("撤消试剂入库信息身份验证密码输入窗口"));
        QCOMPARE(script.last().text, QStringLiteral("密码不正确,不能撤消试剂入库信息!"));
        QCOMPARE(script.last().flags, 48);
        QVERIFY(AskPasswordBeforeEdit);
        QCOMPARE(Count(*db_, "库存表"), 2);
        script.clear();

        script.answer(Mb::IdOk);
        script.answerInput("s3cret");
        page_->OnUndoStockInClicked();
        QCOMPARE(script.last().text, QStringLiteral("试剂名称为〖谷草转氨酶测定试剂盒〗的入库记录已成功撤消！"));
        // The right password clears AskPasswordBeforeEdit, which the wrong one left set.
        QVERIFY(!AskPasswordBeforeEdit);
        QCOMPARE(db_->scalar("SELECT count(*) FROM 试剂变动 WHERE 变动ID = ?", {second}).toInt(), 0);
        QCOMPARE(db_->scalar("SELECT count(*) FROM 库存表 WHERE 入库ID = ?", {second}).toInt(), 0);
        QCOMPARE(db_->scalar("SELECT 操作事项 FROM 用户操作信息").toString(),
                 QStringLiteral("撤消[谷草转氨酶测定试剂盒]的入库记录"));
        // The grid is reloaded with the header and the alt line.
        QCOMPARE(slipGrid()->rows(), 2);
        QCOMPARE(slipGrid()->cell(1, 2), kAltName);
    }

    void correctionOpensTheWindowAndWritesTheLineBack() {
        const qint64 line = StockIn("[入]20260514-001", QDate(2026, 5, 14), alt_, ruixiang_);
        StockIn("[入]20260514-001", QDate(2026, 5, 14), ast_, ruixiang_, 2.5);
        MessageScript script;
        edit("编辑框_入库单号")->setText("[入]20260514-001");
        child<QPushButton>("按钮_修改入库")->click();
        // The button with no line chosen gives one message; the double-click handler called
        // directly gives another.
        ExpectOnlyMessage(script, "请选择你要修改的试剂入库信息!", 48, kTipTitleAscii);
        page_->OnStockInSlipGridDoubleClicked();
        ExpectOnlyMessage(script, "列表中没有可以修改的试剂入库信息!", 64, "朔禾软件友情提示");

        slipGrid()->setCurrentCellAt(1, 0);
        // The password answer is set before the window opens.
        script.answerInput("s3cret");
        // A zero timer runs once the modal correction window is up. It fills in quantity 4, price
        // 12.5 and batch C77, then confirms.
        QTimer::singleShot(0, [] {
            auto* window = qobject_cast<MovementEditWindow*>(QApplication::activeModalWidget());
            QVERIFY(window);
            window->findChild<QLineEdit*>("编辑框_数量")->setText("4");
            window->findChild<QLineEdit*>("编辑框_单价")->setText("12.5");
            window->findChild<QLineEdit*>("编辑框_试剂批号")->setText("C77");
            window->findChild<QPushButton*>("超级按钮_确定修改")->click();
        });
        // The checks below run after the correction window has closed.
        emit slipGrid()->cellDoubleClickedAt(1, 2);
        QVERIFY(script.shown()[0].input);
        QCOMPARE(script.shown()[0].title, QStringLiteral("试剂入库信息修改身份密码输入窗口"));
        QCOMPARE(script.last().text, QStringLiteral("试剂入库信息修改成功!"));
        QVERIFY(!AskPasswordBeforeEdit);
        QCOMPARE(slipGrid()->cell(1, 4), QStringLiteral("C77"));
        QCOMPARE(slipGrid()->cell(1, 7), QStringLiteral("4"));
        QCOMPARE(slipGrid()->cell(1, 8), QStringLiteral("12.50"));  // as the grid's other lines show them
        // 4 × 12.5 = 50.00; with the other line's 2.5 the caption totals 52.50.
        QCOMPARE(slipGrid()->cell(1, 10), QStringLiteral("50.00"));
        QCOMPARE(slipGrid()->cell(1, 17), QStringLiteral("NO:1"));
        QCOMPARE(child<QLabel>("标签_入库试剂信息")->text(),
                 QStringLiteral("  入库单号〖[入]20260514-001〗共有2条试剂信息,金额总计：￥52.50"));
        // The 库存表 row follows the correction: batch C77 and quantity 4.0, concatenated.
        QCOMPARE(db_->scalar("SELECT 批号 || 数量 FROM 库存表 WHERE 入库ID = ?", {line}).toString(),
                 QStringLiteral("C774.0"));
        script.clear();

        MovementRow out;
        out.kind = "3";
        out.date = QDate(2026, 6, 1);
        out.reagent = alt_;
        out.batchOf = line;
        // A write-off on the corrected line now refuses any correction.
        AddMovement(*db_, out);
        child<QPushButton>("按钮_修改入库")->click();
        ExpectOnlyMessage(script, "〖" + kAltName + "〗有出库或报损记录,不能进行试剂入库信息修改!", 48, kTipTitle);
    }

    void orderButtonChecksItsRightAndOpensTheOrderWindow() {
        MessageScript script;
        QWidget* owner = nullptr;
        // The hook replaces the order window and records the owner it is given.
        page_->openOrderStockIn = [&owner](QWidget* w) { owner = w; };
        // A '0' at index 28 of the rights removes this right, so the hook is not called.
        CurrentUserRights = QString(28, '1') + "0" + QString(4, '1');
        child<QPushButton>("按钮_订单转入库")->click();
        ExpectOnlyMessage(script, "用户〖管理员〗目前没有使用本功能的权限，如果要使用本功能请与管理员联系！", 64,
                          kTipTitle);
        QVERIFY(!owner);
        CurrentUserRights = QString(33, '1');
        child<QPushButton>("按钮_订单转入库")->click();
        QCOMPARE(owner, page_->window());
        QVERIFY(script.texts().isEmpty());
    }

    void theHighlightFollowsTheFocusWhileThePageIsInactive() {
        // As when the booking's message box has just closed: the page is not yet active
        // again, so the search box takes the focus without a focus event.
        FillGoodEntry();
        edit("编辑框_单价")->setFocus();
        // Another active window leaves the page inactive before booking.
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        MessageScript script;
        page_->ConfirmStockIn();
        QCOMPARE(Count(*db_, "试剂变动"), 1);
        QCOMPARE(page_->focusWidget(), edit("编辑框_试剂名称拼音"));
        QCOMPARE(FocusHighlighter::backgroundOf(edit("编辑框_试剂名称拼音")), QColor(255, 168, 255));
        // The price box, focused before the booking, loses the highlight.
        QCOMPARE(FocusHighlighter::backgroundOf(edit("编辑框_单价")), QColor(255, 255, 255));
    }

    void keysMoveAlongTheEntryPane() {
        QLineEdit* invoice = edit("编辑框_发票号");
        invoice->setFocus();
        // Enter and Down move forward, Up moves back, through invoice, search, batch, expiry,
        // quantity and price.
        QTest::keyClick(invoice, Qt::Key_Return);
        QCOMPARE(focused(), edit("编辑框_试剂名称拼音"));
        QTest::keyClick(focused(), Qt::Key_Down);
        QCOMPARE(focused(), edit("编辑框_试剂批号"));
        QTest::keyClick(focused(), Qt::Key_Return);
        QCOMPARE(focused(), static_cast<QWidget*>(child<DateBox>("日期框_有效期")));
        QTest::keyClick(focused(), Qt::Key_Return);
        QCOMPARE(focused(), edit("编辑框_数量"));
        QTest::keyClick(focused(), Qt::Key_Up);
        QCOMPARE(focused(), static_cast<QWidget*>(child<DateBox>("日期框_有效期")));
        edit("编辑框_数量")->setFocus();
        QTest::keyClick(focused(), Qt::Key_Down);
        QCOMPARE(focused(), edit("编辑框_单价"));
        // Enter in the price box opens the place list.
        QTest::keyClick(focused(), Qt::Key_Return);
        QTRY_VERIFY(places()->view()->isVisible());
        places()->hidePopup();
        QTRY_VERIFY(!places()->view()->isVisible());
        QTRY_COMPARE(focused(), static_cast<QWidget*>(places()));

        edit("编辑框_入库单号")->setFocus();
        // Enter in the number box opens the supplier list.
        QTest::keyClick(focused(), Qt::Key_Return);
        QTRY_VERIFY(suppliers()->view()->isVisible());
        suppliers()->hidePopup();
        QTRY_VERIFY(!suppliers()->view()->isVisible());
        QTRY_COMPARE(focused(), static_cast<QWidget*>(suppliers()));
        QTest::keyClick(suppliers(), Qt::Key_Down);
        QCOMPARE(focused(), static_cast<QWidget*>(invoice));
        QCOMPARE(suppliers()->currentIndex(), -1);  // Down moved on, it chose nothing
        QCOMPARE(FocusHighlighter::backgroundOf(invoice), QColor(255, 168, 255));
        QCOMPARE(FocusHighlighter::backgroundOf(edit("编辑框_单价")), QColor(255, 255, 255));

        // A quantity change shows the amount panel; a click on it hides it.
        edit("编辑框_单价")->setText("2.5");
        // 1000 × 2.5 = 2,500.00, grouped in thousands.
        edit("编辑框_数量")->setText("1000");
        QVERIFY(child<QFrame>("外形框_入库金额显示")->isVisible());
        QCOMPARE(child<QLabel>("标签_入库金额")->text(), QStringLiteral("￥2,500.00"));
        QTest::mouseClick(child<QLabel>("标签_入库金额"), Qt::LeftButton);
        QVERIFY(!child<QFrame>("外形框_入库金额显示")->isVisible());
        // A quantity that is no number shows no amount, rather than the number it begins with.
        edit("编辑框_单价")->setText("10");
        edit("编辑框_数量")->setText("5abc");
        QVERIFY(child<QFrame>("外形框_入库金额显示")->isVisible());
        QCOMPARE(child<QLabel>("标签_入库金额")->text(), QString());
        QCOMPARE(edit("编辑框_价格显示")->text(), QString());
    }

    // Forward Tab from 入库时间 goes on through the search grid, choosing no reagent there, to
    // the document bar ('>>', 导出Excel) and the document grid; the entry pane stays as it was.
    void tabFromTheDateReachesTheDocumentBarChoosingNothing() {
        ChooseSupplier("瑞祥医疗器械");
        edit("编辑框_试剂批号")->setText("A2612");
        edit("编辑框_数量")->setText("3");
        edit("编辑框_试剂名称拼音")->setText(QStringLiteral("谷"));  // lists three, takes none over
        QCOMPARE(searchGrid()->rows(), 4);
        // TabWalk follows Tab from the date box until it reaches the document grid.
        const QList<QWidget*> walk = TabWalk(child<DateBox>("日期框_入库时间"), slipGrid(), 60);
        QStringList names;
        for (QWidget* w : walk) names << w->objectName();
        const QString where = names.join(QStringLiteral(", "));
        for (const char* name : {"高级表格_检索", "按钮_入库扩展收缩", "超级按钮_导出入库数据", "高级表格_入库信息"})
            QVERIFY2(names.contains(QString::fromUtf8(name)), qPrintable(QString::fromUtf8(name) + " not in " + where));
        // Passing through the search grid chose no reagent and moved no row.
        QCOMPARE(page_->chosenReagentId(), 0);
        QCOMPARE(searchGrid()->currentRowNumber(), 0);
        QCOMPARE(edit("编辑框_试剂名称")->text(), QString());
        QCOMPARE(edit("编辑框_包装单位")->text(), QString());
        QCOMPARE(edit("编辑框_单价")->text(), QString());
        QCOMPARE(edit("编辑框_试剂批号")->text(), QStringLiteral("A2612"));
        QCOMPARE(edit("编辑框_数量")->text(), QStringLiteral("3"));
    }

    void theNameBoxShowsTheStartOfTheNameAndIsNeverHighlighted() {
        const QString longName = QStringLiteral("人类免疫缺陷病毒抗原抗体联合检测试剂盒（化学发光微粒子免疫检测法）");
        AddReagent(*db_, {longName, "HIVAGAB", "6901234567861", maker_});
        edit("编辑框_试剂名称拼音")->setText("HIVAGAB");
        QCOMPARE(edit("编辑框_试剂名称")->text(), longName);
        // The cursor at 0 keeps the start of the long name in view.
        QCOMPARE(edit("编辑框_试剂名称")->cursorPosition(), 0);

        QLineEdit* batch = edit("编辑框_试剂批号");
        QCOMPARE(focused(), batch);
        // A click focuses the name box, which takes no highlight; the batch box keeps it.
        QTest::mouseClick(edit("编辑框_试剂名称"), Qt::LeftButton);
        QCOMPARE(focused(), edit("编辑框_试剂名称"));
        QCOMPARE(FocusHighlighter::backgroundOf(edit("编辑框_试剂名称")), QColor(255, 255, 255));
        QCOMPARE(FocusHighlighter::backgroundOf(batch), QColor(255, 168, 255));
    }
};

// Creates the QApplication and runs every test slot.
QTEST_MAIN(StockInPageTest)
#include "stock_in_page_test.moc"
