/*
 * Drives the correction window for stock-in, stock-out and write-off lines, and the page actions
 * that undo or correct a stock-out or write-off line, each test against a new temporary program
 * database. init seeds the current user, the lookup lists, a supplier, a reagent and one stocked
 * batch of 5. Each test books lines from that batch with the fixture helpers and works the window
 * or action through its named child controls. MessageScript scripts the message boxes, and the
 * test then checks both the widgets and the stored rows. A test that opens a modal window queues
 * its actions with OnceTheWindowOpens before making the call that opens it.
 */
#include <QtTest>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

#include "app/globals.h"
#include "movement_fix_fixture.h"
#include "platform/data_grid.h"
#include "platform/date_box.h"
#include "platform/item_combo_box.h"
#include "platform/message_box.h"
#include "platform/password_hash.h"
#include "stockout/movement_actions.h"
#include "stockout/movement_edit_window.h"
#include "stockout/movement_slip_view.h"
#include "support/controls.h"
#include "support/fake_frame.h"
#include "support/temp_program.h"

using namespace movement_test;

// Lets QTest::addColumn and QFETCH carry MovementKind values in the data-driven rows.
Q_DECLARE_METATYPE(MovementKind)

class MovementEditWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TempProgram> program_;
    // Reopened in every init from a new TempProgram, so no test sees another test's bookings.
    std::unique_ptr<Database> db_;
    // Ids from init: the supplier, the reagent and the stock-in line. The stock-in line's 变动ID is
    // also the batch row's 入库ID, and every TakeOut draws from that batch.
    qint64 supplier_ = 0, reagent_ = 0, batch_ = 0;

    // Runs `act` on the correction window as soon as an opener shows it.
    static void OnceTheWindowOpens(std::function<void(MovementEditWindow&)> act) {
        // A zero-delay timer fires only once an event loop runs again, here the modal loop of the
        // window that the following call opens, so the action finds that window as the active
        // modal widget.
        QTimer::singleShot(0, [act] {
            auto* window = qobject_cast<MovementEditWindow*>(QApplication::activeModalWidget());
            QVERIFY(window);
            act(*window);
            // Rejecting a window the action left open ends its modal loop, so the opening call
            // returns instead of blocking the test.
            if (window->isVisible()) window->reject();
        });
    }
    // Selects by visible text; findText gives -1 for text the list lacks.
    static void Choose(MovementEditWindow& w, const char* combo, const QString& text) {
        auto* box = Child<ItemComboBox>(w, combo);
        box->setCurrentIndex(box->findText(text));
    }
    // A document grid of the stock-out or write-off page holding one line, current.
    static void ShowLine(DataGrid* grid, MovementKind kind, qint64 movementId, qint64 batch) {
        // The write-off grid carries one extra column, so the hidden keys shift right by one:
        // movement id and batch at 14 and 15 for stock-outs, and at 15 and 16 for write-offs.
        const bool writeOff = kind == MovementKind::WriteOff;
        grid->setCols(writeOff ? 17 : 16);
        grid->setRows(2);
        grid->setCell(1, 2, kReagentName);
        grid->setCell(1, 5, QStringLiteral("检验科"));
        grid->setCell(1, 6, QStringLiteral("李四"));
        grid->setCell(1, 7, QStringLiteral("99"));  // a stale figure: the stored one counts
        grid->setCell(1, 9, QStringLiteral("盒"));
        grid->setCell(1, writeOff ? 15 : 14, QString::number(movementId));
        grid->setCell(1, writeOff ? 16 : 15, QString::number(batch));
        // currentMovementId reads the current row, so the undo and correction actions work on this
        // line.
        grid->setCurrentCellAt(1, 1);
    }

private slots:
    // Signs in 张三 with ID 1 and every right granted, without the password prompt. It stores a hash
    // for user 1 so the prompt tests can answer correctly.
    void init() {
        program_ = std::make_unique<TempProgram>();
        db_ = program_->open();
        CurrentUserName = QStringLiteral("张三");
        CurrentUserId = QStringLiteral("1");
        CurrentUserRights = QString(33, '1');
        AskPasswordBeforeEdit = false;
        db_->execute("UPDATE 用户名称及权限 SET 密码 = ? WHERE ID = 1", {HashPassword("s3cret")});
        // Two choices in each list, so a test can move each combo away from its stored value.
        for (const auto& [category, text] : std::initializer_list<std::pair<const char*, const char*>>{
                 {"1", "检验科"}, {"1", "急诊科"}, {"2", "李四"}, {"2", "王五"}, {"5", "冰箱A"}, {"5", "常温库房"}})
            db_->execute("INSERT INTO 试剂基础设置 (FID, 内容, 序号) VALUES (?, ?, 1)",
                         {QString::fromUtf8(category), QString::fromUtf8(text)});
        supplier_ = AddSupplier(*db_, "瑞祥医疗器械");
        reagent_ = AddReagent(*db_, {kReagentName, "GBZAM", "6901234567892", AddManufacturer(*db_, "华康生物")});
        // One batch of 5; every stock figure checked below counts from this.
        batch_ = StockIn(*db_, reagent_, supplier_, 5);
    }

    // One window serves both kinds; the rows differ only in the kind and the word used in captions
    // and messages.
    void outLineWindow_data() {
        QTest::addColumn<MovementKind>("kind");
        QTest::addColumn<QString>("word");
        QTest::newRow("stock-out") << MovementKind::StockOut << QStringLiteral("出库");
        QTest::newRow("write-off") << MovementKind::WriteOff << QStringLiteral("报损");
    }
    void outLineWindow() {
        QFETCH(MovementKind, kind);
        QFETCH(QString, word);
        const bool writeOff = kind == MovementKind::WriteOff;
        // Books 2 from the batch as a stock-out ("2") or a write-off ("3") with a reason, leaving
        // 3 in stock.
        const qint64 line = TakeOut(*db_, writeOff ? "3" : "2", batch_, 2, "检验科", "李四", "试剂过期");
        MovementEditWindow w(kind, line);
        w.show();
        QCOMPARE(w.windowTitle(), "试剂" + word + "信息修改窗口");
        QVERIFY(w.width() <= 1366 && w.height() <= 768);
        QCOMPARE(Child<QLabel>(w, "标签_主标题")->text(), "当前修改的" + word + "试剂〖" + kReagentName + "〗");
        QCOMPARE(Child<QLabel>(w, "标签_出库或报损单号")->text(), word + "单号");
        QCOMPARE(Child<QLabel>(w, "标签_出库或报损数量")->text(), word + "数量");
        QCOMPARE(Child<QLineEdit>(w, "编辑框_出库或报损数量")->text(), QStringLiteral("2"));
        QCOMPARE(Child<QLineEdit>(w, "编辑框_出库或报损单位")->text(), QStringLiteral("盒"));
        QCOMPARE(Child<ItemComboBox>(w, "组合框_出库领取部门")->currentText(), QStringLiteral("检验科"));
        // The reason box shows only for write-offs; isVisible depends on the earlier show().
        QCOMPARE(Child<ItemComboBox>(w, "组合框_报损原因")->isVisible(), writeOff);
        if (writeOff) QCOMPARE(Child<ItemComboBox>(w, "组合框_报损原因")->currentText(), QStringLiteral("试剂过期"));

        Choose(w, "组合框_出库领取部门", "急诊科");
        // On a stock-out window this choice is not stored, as the final query proves by still
        // finding 试剂过期.
        Choose(w, "组合框_报损原因", "试剂变质");
        Child<DateBox>(w, "日期框_出库或报损")->setDate(QDate(2020, 1, 1));  // shown, never saved
        // Collects each message box shown while it lives, so the save's message can be checked.
        MessageScript script;
        Child<QPushButton>(w, "超级按钮_确定修改出库或报损")->click();
        QCOMPARE(script.texts(), QStringList{"试剂" + word + "信息修改成功!"});
        QCOMPARE(script.last().title, QStringLiteral("朔禾软件友情提示"));
        QCOMPARE(w.result(), int(QDialog::Accepted));
        // The three columns are joined so one query checks them all. The department is saved, the
        // booked date stays the fixture's and not the one typed, and the reason changes only for
        // write-offs.
        QCOMPARE(
            db_->scalar("SELECT 认领部门 || 登记日期 || 报损原因 FROM 试剂变动 WHERE 变动ID = ?", {line}).toString(),
            "急诊科2026-06-01" + QString(writeOff ? "试剂变质" : "试剂过期"));
    }

    // A person absent from the lookup list cannot be selected, so the box shows no selection with
    // the stored name as placeholder. Saving keeps that name rather than blanking it.
    void aPersonNoLongerListedIsShownAndKept() {
        const qint64 line = TakeOut(*db_, "2", batch_, 1, "检验科", "离职人员");
        MovementEditWindow w(MovementKind::StockOut, line);
        auto* person = Child<ItemComboBox>(w, "组合框_出库领取人员");
        QCOMPARE(person->currentIndex(), -1);
        QCOMPARE(person->placeholderText(), QStringLiteral("离职人员"));
        MessageScript script;
        Child<QPushButton>(w, "超级按钮_确定修改出库或报损")->click();
        QCOMPARE(w.outValues().person, QStringLiteral("离职人员"));
        QCOMPARE(db_->scalar("SELECT 认领人 FROM 试剂变动 WHERE 变动ID = ?", {line}).toString(),
                 QStringLiteral("离职人员"));
    }

    // The stock-in window edits the batch itself: fields load from the stock-in line, and a save
    // rewrites the batch row's quantity and place.
    void stockInWindowRefusesABadQuantityThenSaves() {
        MovementEditWindow w(MovementKind::StockIn, batch_);
        w.show();
        QCOMPARE(w.windowTitle(), QStringLiteral("试剂入库信息修改窗口"));
        QCOMPARE(Child<ItemComboBox>(w, "组合框_供应商")->currentText(), QStringLiteral("瑞祥医疗器械"));
        QCOMPARE(Child<QLineEdit>(w, "编辑框_发票号")->text(), QStringLiteral("NO:77"));
        QCOMPARE(Child<DateBox>(w, "日期框_有效期")->date(), QDate(2027, 6, 30));
        QCOMPARE(Child<ItemComboBox>(w, "组合框_存放地点")->currentText(), QStringLiteral("冰箱A"));
        auto* quantity = Child<QLineEdit>(w, "编辑框_数量");
        quantity->clear();
        QTest::keyClicks(quantity, "a0x");  // only digits, "-" and "." go in
        QCOMPARE(quantity->text(), QStringLiteral("0"));

        MessageScript script;
        auto* confirm = Child<QPushButton>(w, "超级按钮_确定修改");
        confirm->click();
        // Zero is refused with a message, the window stays open and the stock row keeps its 5.
        QCOMPARE(script.texts(), QStringList{"入库数量不能为小于或等于0"});
        QVERIFY(w.isVisible());
        QCOMPARE(Stock(*db_, batch_), 5.0);

        quantity->setText(QStringLiteral("8"));
        Child<QLineEdit>(w, "编辑框_发票号")->setText(QStringLiteral("NO:2026-17"));
        Choose(w, "组合框_存放地点", "常温库房");
        confirm->click();
        QCOMPARE(script.last().text, QStringLiteral("试剂入库信息修改成功!"));
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(w.stockInValues().invoice, QStringLiteral("NO:2026-17"));
        // With nothing taken out yet, the batch row follows the new quantity: 5 becomes 8.
        QCOMPARE(Stock(*db_, batch_), 8.0);
        QCOMPARE(db_->scalar("SELECT 存放地点 FROM 库存表 WHERE 入库ID = ?", {batch_}).toString(),
                 QStringLiteral("常温库房"));
    }

    // An expiry that does not exist is refused in the name its caption shows when the click on
    // 确定修改 takes the focus, and that click changes nothing.
    void anImpossibleExpiryIsRefusedAndNothingChanges() {
        MovementEditWindow w(MovementKind::StockIn, batch_);
        w.show();
        w.activateWindow();
        // The typed date is judged when focus moves to the button, so the window must be active
        // first.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        Child<QLineEdit>(w, "编辑框_数量")->setText(QStringLiteral("8"));
        auto* expiry = Child<DateBox>(w, "日期框_有效期");
        MessageScript script;
        // Month and day are out of range, so the box cannot accept the typed text.
        TypeDateThenClick(expiry, "2028-13-40", Child<QPushButton>(w, "超级按钮_确定修改"));
        QTRY_COMPARE(script.texts(), QStringList{DateRefusal("有效期")});
        // The expiry keeps its stored value and stock stays 5, so the refused click saved neither
        // the date nor the quantity of 8.
        QCOMPARE(expiry->date(), QDate(2027, 6, 30));
        QVERIFY(w.isVisible());
        QCOMPARE(Stock(*db_, batch_), 5.0);
    }

    // Undo on the write-off page. A wrong password refuses and keeps the prompt on, while the
    // right one turns AskPasswordBeforeEdit off, so the next undo asks nothing. Each undo returns
    // the stored quantity to the batch and searches again.
    void undoAsksThePasswordOnceAndSearchesAgain() {
        FakeFrame frame(program_->databasePath());
        QWidget page;
        QLineEdit slipBox(&page);
        DateBox dateBox(&page);
        MovementSlipView view(frame, MovementKind::WriteOff, &page, &slipBox, &dateBox);
        // The batch falls from 5 to 3, then to 2.
        const qint64 first = TakeOut(*db_, "3", batch_, 2);
        const qint64 second = TakeOut(*db_, "3", batch_, 1);
        QStringList searched;
        // Records each name the undo asks to search again.
        const auto searchAgain = [&searched](const QString& name) { searched.append(name); };
        AskPasswordBeforeEdit = true;
        MessageScript script;

        ShowLine(view.grid(), MovementKind::WriteOff, first, batch_);
        // The button answer goes to the confirmation question, and the input answer goes to the
        // password prompt.
        script.answer(Mb::IdOk);
        script.answerInput(QStringLiteral("wrong"));
        UndoMovementLine(frame, view, &page, searchAgain);
        QCOMPARE(script.texts(), (QStringList{"你是否确定撤消试剂名为〖" + kReagentName + "〗的报损记录？",
                                              "请输入你的登陆密码:", "密码不正确,不能修改试剂报损信息!"}));
        QCOMPARE(script.shown()[1].title, QStringLiteral("试剂报损信息修改身份密码输入窗口"));
        QVERIFY(AskPasswordBeforeEdit);
        // A refused password leaves the line stored.
        QVERIFY(MovementExists(*db_, first));
        script.clear();

        script.answer(Mb::IdOk);
        script.answerInput(QStringLiteral("s3cret"));
        UndoMovementLine(frame, view, &page, searchAgain);
        QCOMPARE(script.last().text, "试剂名称为〖" + kReagentName + "〗的报损记录已成功撤消！");
        QVERIFY(!AskPasswordBeforeEdit);
        // Only the successful undo searched again, by the reagent name in the grid line.
        QCOMPARE(searched, QStringList{kReagentName});
        QCOMPARE(Stock(*db_, batch_), 4.0);  // the stored 2 came back, not the grid's 99
        script.clear();

        ShowLine(view.grid(), MovementKind::WriteOff, second, batch_);
        script.answer(Mb::IdOk);
        UndoMovementLine(frame, view, &page, searchAgain);
        QCOMPARE(script.shown().size(), 2);  // the question and the result: no password
        // The second line's 1 returns: 4 + 1 = 5, the batch's full stock-in.
        QCOMPARE(Stock(*db_, batch_), 5.0);
    }

    // Correct on the write-off page. A cancelled password stops before the window opens, and an
    // accepted one opens it. After the save, the grid line shows the stored person and reason
    // while the untouched department cell keeps its value.
    void correctionWritesTheStoredValuesIntoTheGridLine() {
        FakeFrame frame(program_->databasePath());
        QWidget page;
        QLineEdit slipBox(&page);
        DateBox dateBox(&page);
        MovementSlipView view(frame, MovementKind::WriteOff, &page, &slipBox, &dateBox);
        const qint64 line = TakeOut(*db_, "3", batch_, 2, "检验科", "李四", "试剂过期");
        ShowLine(view.grid(), MovementKind::WriteOff, line, batch_);
        MessageScript script;

        AskPasswordBeforeEdit = true;
        // Only the password prompt shows; cancelling it leaves the prompt setting on.
        script.cancelInput();
        CorrectMovementLine(frame, view, &page);  // cancelled: no window, nothing asked further
        QCOMPARE(script.shown().size(), 1);
        QVERIFY(AskPasswordBeforeEdit);

        script.answerInput(QStringLiteral("s3cret"));
        // Queued now because the window is modal: the edits run inside its loop and the click
        // closes it.
        OnceTheWindowOpens([](MovementEditWindow& w) {
            Choose(w, "组合框_出库领取人员", "王五");
            Choose(w, "组合框_报损原因", "其它原因");
            Child<QPushButton>(w, "超级按钮_确定修改出库或报损")->click();
        });
        CorrectMovementLine(frame, view, &page);
        QVERIFY(!AskPasswordBeforeEdit);
        QCOMPARE(script.last().text, QStringLiteral("试剂报损信息修改成功!"));
        // In the write-off grid, column 6 holds the person, 13 the reason and 5 the department.
        QCOMPARE(view.grid()->cell(1, 6), QStringLiteral("王五"));
        QCOMPARE(view.grid()->cell(1, 13), QStringLiteral("其它原因"));
        QCOMPARE(view.grid()->cell(1, 5), QStringLiteral("检验科"));
    }
};

QTEST_MAIN(MovementEditWindowTest)
#include "movement_edit_window_test.moc"
