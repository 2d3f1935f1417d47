#include <QtTest>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <memory>

#include "app/globals.h"
#include "data/date_text.h"
#include "data/number_text.h"
#include "order_line_fixture.h"
#include "platform/data_grid.h"
#include "platform/database.h"
#include "platform/date_box.h"
#include "platform/lazy_tree.h"
#include "platform/message_box.h"
#include "stock_in_fixture.h"
#include "stockin/order_stock_in.h"
#include "stockin/order_stock_in_window.h"
#include "stockin/stock_in.h"
#include "support/controls.h"
#include "support/data_rows.h"
#include "support/page_host.h"
#include "support/temp_program.h"
#include "support/tree_pictures.h"

using namespace stockin_test;

class OrderStockInWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TempProgram> program_;
    std::unique_ptr<Database> db_;
    std::unique_ptr<OrderStockInWindow> window_;
    int summaryUpdates_ = 0;
    qint64 supplier_ = 0, alt_ = 0, ast_ = 0, lineA_ = 0, lineB_ = 0;

    DataGrid* grid() { return Child<DataGrid>(*window_, "高级表格_订单转入库"); }
    LazyTree* tree() { return Child<LazyTree>(*window_, "树型框_订单"); }
    QLabel* caption() { return Child<QLabel>(*window_, "标签_提示信息"); }
    QLineEdit* edit(const char* name) { return Child<QLineEdit>(*window_, name); }
    void click(const char* name) { Child<QPushButton>(*window_, name)->click(); }

    void Open() {
        window_ = std::make_unique<OrderStockInWindow>(nullptr, [this] { ++summaryUpdates_; });
    }
    // Expands the tree down to the order and makes it current, which loads it.
    QTreeWidgetItem* ChooseOrder(const QString& order) {
        QTreeWidgetItem* root = tree()->topLevelItem(0);
        for (int y = 0; y < root->childCount(); ++y) {
            QTreeWidgetItem* year = root->child(y);
            year->setExpanded(true);
            for (int m = 0; m < year->childCount(); ++m) {
                QTreeWidgetItem* month = year->child(m);
                month->setExpanded(true);
                for (int o = 0; o < month->childCount(); ++o)
                    if (month->child(o)->text(0) == order) {
                        tree()->setCurrentItem(month->child(o));
                        return month->child(o);
                    }
            }
        }
        return nullptr;
    }
    // Everything the audit asks for, through the fill buttons.
    void CompleteLines() {
        edit("编辑框_发票号")->setText("INV-26");
        click("按钮_发票号批量");
        edit("编辑框_试剂批号")->setText("B2611");
        click("按钮_批号");
        Child<DateBox>(*window_, "日期框_有效期")->setDateQuietly(QDate(2027, 11, 30));
        click("按钮_有效期批量");
        Child<QComboBox>(*window_, "组合框_存放地点")->setCurrentIndex(0);
        click("按钮_有效期批量1");
    }
    void Audit(MessageScript& script) {
        click("按钮_入库前检查");
        QCOMPARE(script.last().text, "入库数据审核通过,单击[ 批量入库订单试剂 ]就可以一键入库订单试剂。");
        QVERIFY(window_->auditPassed());
        script.clear();
    }

    // Opens the line's cell as a double click does and types `text` over it, with no Enter.
    bool TypeWithoutEnter(int row, int col, const QString& text) {
        grid()->setCurrentCellAt(row, col);
        window_->OnOrderGridDoubleClicked(row, col);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        if (!editor || editor->parent() != grid()->viewport()) return false;
        editor->selectAll();
        QTest::keyClicks(editor, text);
        return true;
    }

    // Loads the order and completes and audits its lines; the booking question to come is answered Yes.
    void AuditTheOrder(MessageScript& script) {
        QVERIFY(ChooseOrder("D-20261103"));
        CompleteLines();
        Audit(script);
        script.answer(Mb::IdYes);
    }

    // Loads the order, completes and audits its lines and books them, answering Yes.
    void BookTheOrder(MessageScript& script) {
        AuditTheOrder(script);
        click("按钮_批量入库订单试剂");
    }

private slots:
    void init() {
        program_ = std::make_unique<TempProgram>();
        db_ = program_->open();
        LogInAdministrator();
        summaryUpdates_ = 0;
        const qint64 maker = AddManufacturer(*db_, "华康生物");
        supplier_ = AddSupplier(*db_, "瑞祥医疗器械");
        alt_ = AddReagent(*db_, {"谷丙转氨酶测定试剂盒", "GBZAMCDSJH", "6901234567892", maker});
        ast_ = AddReagent(*db_, {"谷草转氨酶测定试剂盒", "GCZAMCDSJH", "6901234567809", maker});
        AddPlace(*db_, "冰箱A", 1);
        AddPlace(*db_, "常温库房", 2);
        OrderLineRow l;
        l.order = "D-20261103";
        l.placed = "2026-11-03 10:15:00";
        l.supplier = supplier_;
        l.reagent = alt_;
        lineA_ = AddOrderLine(*db_, l);
        l.reagent = ast_;
        l.sequence = 2;
        lineB_ = AddOrderLine(*db_, l);
        Open();
    }
    void cleanup() {
        window_.reset();
        db_.reset();
        program_.reset();
    }

    void opensOnThePendingOrdersWithTodaysNumber() {
        QCOMPARE(window_->windowTitle(), "从采购订单中入库");
        QCOMPARE(tree()->topLevelItem(0)->text(0), "未入库的采购订单");
        QCOMPARE(tree()->topLevelItem(0)->childCount(), 1);
        QCOMPARE(tree()->topLevelItem(0)->child(0)->text(0), "2026年");
        QCOMPARE(caption()->text(), " 订单转入库工作准备就绪,请在左侧选择未入库订单。");
        QCOMPARE(edit("编辑框_入库单号")->text(), StockInSlipNumber(QDate::currentDate(), 1));
        QCOMPARE(Child<DateBox>(*window_, "日期框_有效期")->date(), QDate::currentDate().addDays(548));
        QCOMPARE(Child<QLabel>(*window_, "标签_已入库提示信息")->text(),
                 "入库单号〖" + StockInSlipNumber(QDate::currentDate(), 1) + "〗共有0条试剂信息,金额总计：￥0.00");
        QVERIFY(ShowActive(*window_, window_->width(), window_->height()));
        QVERIFY(window_->frameGeometry().width() <= 1366 && window_->frameGeometry().height() <= 768);
    }

    void loadingAnOrderPutsTheCursorOnItsFirstLine() {
        QVERIFY(ChooseOrder("D-20261103"));
        QCOMPARE(grid()->rows(), 3);
        QCOMPARE(grid()->cell(1, OrderCol::Name), "谷丙转氨酶测定试剂盒");
        QCOMPARE(grid()->currentRowNumber(), 1);
        QCOMPARE(grid()->currentColumnNumber(), OrderCol::Supplier);
        QCOMPARE(caption()->text(), "  订单[D-20261103]共有2条记录,合计金额：￥70.00");

        tree()->setCurrentItem(tree()->topLevelItem(0)->child(0));
        QCOMPARE(grid()->rows(), 1);
        QCOMPARE(caption()->text(), " 工作就绪,请选择订单");
    }

    // Every node, from the root down to the order, shows a closed folder and an open one
    // while selected.
    void orderTreeNodesShowTheirPictures() {
        QTreeWidgetItem* order = ChooseOrder("D-20261103");
        QVERIFY(order);
        for (QTreeWidgetItem* item = order; item; item = item->parent())
            QVERIFY2(ShowsTwoNodePictures(item), qPrintable(item->text(0)));
    }

    void boxesWriteIntoTheirColumnOnly() {
        MessageScript script;
        QVERIFY(ChooseOrder("D-20261103"));
        QTest::keyClicks(edit("编辑框_发票号"), "7");
        QCOMPARE(script.last().flags, 16);
        QVERIFY(script.last().text.startsWith("软件检测到你的输入焦点没有在发票列中"));
        QCOMPARE(grid()->cell(1, OrderCol::Invoice), "");
        script.clear();

        edit("编辑框_发票号")->clear();
        QTest::mouseClick(edit("编辑框_发票号"), Qt::LeftButton);
        QCOMPARE(grid()->currentColumnNumber(), OrderCol::Invoice);
        QTest::keyClicks(edit("编辑框_发票号"), "A 1");
        QCOMPARE(grid()->cell(1, OrderCol::Invoice), "A1");
        QTest::keyClick(edit("编辑框_发票号"), Qt::Key_Return);
        QCOMPARE(grid()->currentRowNumber(), 2);
        QCOMPARE(edit("编辑框_发票号")->text(), "");
        QTest::keyClick(edit("编辑框_发票号"), Qt::Key_Return);  // on the last line: on to the batches
        QCOMPARE(grid()->currentRowNumber(), 1);
        QCOMPARE(grid()->currentColumnNumber(), OrderCol::Batch);
        QVERIFY(script.texts().isEmpty());
    }

    void cellEditsAreCheckedAndQuantityAndPriceSaved() {
        MessageScript script;
        QVERIFY(ChooseOrder("D-20261103"));
        grid()->setCell(1, OrderCol::Quantity, "12");
        window_->OnOrderGridCellEdited(1, OrderCol::Quantity);
        QCOMPARE(grid()->cell(1, OrderCol::Amount), "42.00");
        QCOMPARE(db_->scalar("SELECT 拟采购量 FROM 订单明细 WHERE ID = ?", {lineA_}).toDouble(), 12.0);
        QCOMPARE(caption()->text(), "  订单[D-20261103]共有2条记录,合计金额：￥77.00");

        grid()->setCell(2, OrderCol::Price, "4");
        window_->OnOrderGridCellEdited(2, OrderCol::Price);
        QCOMPARE(grid()->cell(2, OrderCol::Price), "4.00");
        QCOMPARE(grid()->cell(2, OrderCol::Amount), "40.00");

        grid()->setCell(2, OrderCol::Price, "四元");
        window_->OnOrderGridCellEdited(2, OrderCol::Price);
        QCOMPARE(script.last().flags, 16);
        QCOMPARE(db_->scalar("SELECT 单价 FROM 订单明细 WHERE ID = ?", {lineB_}).toDouble(), 4.0);
        QCOMPARE(grid()->currentRowNumber(), 2);
        QCOMPARE(grid()->currentColumnNumber(), OrderCol::Price);

        grid()->setCell(1, OrderCol::Expiry, "20150505");
        window_->OnOrderGridCellEdited(1, OrderCol::Expiry);
        QCOMPARE(grid()->cell(1, OrderCol::Expiry), "2015年5月5日");
        grid()->setCell(1, OrderCol::Expiry, "20151305");
        window_->OnOrderGridCellEdited(1, OrderCol::Expiry);
        QCOMPARE(script.last().text, "你输入的有效期时间值非法，请重新输入！");
        QCOMPARE(grid()->currentColumnNumber(), OrderCol::Expiry);

        script.clear();
        window_->OnOrderGridDoubleClicked(1, OrderCol::Amount);
        QCOMPARE(script.last().text, "〖金额〗列由系统生成,不能编辑修改。");
    }

    void typingIntoACellSavesItAndEnterMovesOn() {
        QVERIFY(ShowActive(*window_, 1024, 700));
        QVERIFY(ChooseOrder("D-20261103"));
        grid()->setCurrentCellAt(1, OrderCol::Quantity);
        window_->OnOrderGridDoubleClicked(1, OrderCol::Quantity);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(editor);
        editor->selectAll();
        QTest::keyClicks(editor, "12");
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(grid()->cell(1, OrderCol::Amount), "42.00");
        QCOMPARE(db_->scalar("SELECT 拟采购量 FROM 订单明细 WHERE ID = ?", {lineA_}).toDouble(), 12.0);
        // Enter in the quantity column goes on to the supplier of the next line.
        QCOMPARE(grid()->currentRowNumber(), 2);
        QCOMPARE(grid()->currentColumnNumber(), OrderCol::Supplier);
    }

    // A figure refused as typed into 数量 or 单价 gives way to the one it replaced, the message
    // naming the column: nothing is stored, the line's amount and the total stand, an edit of the
    // line's other figure then multiplies the one shown, and the audit finds nothing to refuse.
    void aRefusedFigureGivesWayToTheOneItReplaced_data() {
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        const int quantity = OrderCol::Quantity, price = OrderCol::Price;
        QTest::newRow("数量 below zero") << quantity << "-3" << "〖数量〗不能小于零，请重新输入！";
        QTest::newRow("数量 0") << quantity << "0" << "〖数量〗不能为零，请重新输入！";
        QTest::newRow("单价 below zero") << price << "-1" << "〖单价〗不能小于零，请重新输入！";
        QTest::newRow("单价 -0.01") << price << "-0.01" << "〖单价〗不能小于零，请重新输入！";
        QTest::newRow("单价 0") << price << "0" << "〖单价〗不能为零，请重新输入！";
        QTest::newRow("单价 under half a fen") << price << "0.004" << "〖单价〗不能为零，请重新输入！";
        QTest::newRow("单价 no number") << price << "四元" << "〖单价〗不是有效的数字，请重新输入！";
    }
    void aRefusedFigureGivesWayToTheOneItReplaced() {
        QFETCH(int, col);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QVERIFY(ShowActive(*window_, 1024, 700));
        QVERIFY(ChooseOrder("D-20261103"));
        const QStringList loaded = grid()->rowCells(1);
        const auto type = [this](int column, const QString& text) {
            grid()->setCurrentCellAt(1, column);
            window_->OnOrderGridDoubleClicked(1, column);
            QVERIFY(TypeIntoOpenCell(grid(), text));
        };
        MessageScript script;
        type(col, typed);
        QTRY_COMPARE(script.shown().size(), 1);
        QCOMPARE(script.last().text, message);
        QCOMPARE(grid()->rowCells(1), loaded);
        QCOMPARE(grid()->currentRowNumber(), 1);
        QCOMPARE(grid()->currentColumnNumber(), col);
        QCOMPARE(OrderLineText(*db_, lineA_, "拟采购量"), "10");
        QCOMPARE(OrderLineText(*db_, lineA_, "单价"), "3.5");
        QCOMPARE(caption()->text(), "  订单[D-20261103]共有2条记录,合计金额：￥70.00");

        // Line 1 was 10 at 3.50; line 2 is 10 at 3.50 as well.
        const bool quantityRefused = col == OrderCol::Quantity;
        type(quantityRefused ? OrderCol::Price : OrderCol::Quantity, "4");
        const QString amount = quantityRefused ? "40.00" : "14.00";
        QTRY_COMPARE(grid()->cell(1, OrderCol::Amount), amount);
        QCOMPARE(caption()->text(),
                 "  订单[D-20261103]共有2条记录,合计金额：￥" + TwoDecimalText(amount.toDouble() + 35));
        QCOMPARE(script.shown().size(), 1);
        CompleteLines();
        Audit(script);
    }

    // A figure typed into 单价 and left open is judged before 上移表项, 下移表项 or the window's close
    // acts. Taken, it is saved, the line's 金额 and the total follow it, and then the line moves
    // (the window closes); refused, its one message shows, the price it replaced comes back, the
    // line stays where it was (the window stays open) and the focus is back on the cell.
    void aFigureLeftOpenIsJudgedBeforeAMoveOrTheClose_data() {
        AddRowsForEachPair("action", {"按钮_上移表项", "按钮_下移表项", "close"}, "typed", {"300", "-1"});
    }
    void aFigureLeftOpenIsJudgedBeforeAMoveOrTheClose() {
        QFETCH(QString, action);
        QFETCH(QString, typed);
        const bool taken = typed == "300";
        QVERIFY(ShowActive(*window_, 1024, 700));
        QVERIFY(ChooseOrder("D-20261103"));
        const bool up = action == "按钮_上移表项";
        const int row = up ? 2 : 1;  // line B moves up, line A down
        const qint64 line = up ? lineB_ : lineA_;
        MessageScript script;
        QVERIFY(TypeWithoutEnter(row, OrderCol::Price, typed));
        if (action == "close")
            window_->close();
        else
            QTest::mouseClick(Child<QPushButton>(*window_, qPrintable(action)), Qt::LeftButton);
        QTest::qWait(50);  // nothing is judged later
        QCOMPARE(script.texts(), taken ? QStringList() : QStringList{"〖单价〗不能小于零，请重新输入！"});
        QCOMPARE(OrderLineText(*db_, line, "单价"), taken ? "300" : "3.5");
        QCOMPARE(window_->isVisible(), action != "close" || !taken);
        const int now = taken && action != "close" ? (up ? 1 : 2) : row;
        QCOMPARE(grid()->cell(now, OrderCol::LineId), QString::number(line));
        QCOMPARE(grid()->rowCells(now).mid(OrderCol::Quantity, 4),
                 QStringList({"10", taken ? "300.00" : "3.50", "盒", taken ? "3000.00" : "35.00"}));
        QCOMPARE(caption()->text(),
                 QString("  订单[D-20261103]共有2条记录,合计金额：￥") + (taken ? "3,035.00" : "70.00"));
        QCOMPARE(OrderLineText(*db_, line, "序号"), QString::number(taken && action != "close" ? 3 - row : row));
        if (taken) return;
        QCOMPARE(QApplication::focusWidget(), grid());
        QCOMPARE(grid()->currentRowNumber(), row);
        QCOMPARE(grid()->currentColumnNumber(), OrderCol::Price);
    }

    // After a passed audit, a 数量 typed and left open is judged before 审核入库试剂 or
    // 批量入库订单试剂 acts. Refused (0), its message is the one shown and nothing is audited or
    // booked. Taken (45 for 10), it is saved and is an edit: the audit runs on it, while the
    // booking asks for the audit again; audited, the question names the total then booked.
    void aFigureLeftOpenIsJudgedBeforeTheAuditOrTheBooking_data() {
        AddRowsForEachPair("button", {"按钮_入库前检查", "按钮_批量入库订单试剂"}, "typed", {"0", "45"});
    }
    void aFigureLeftOpenIsJudgedBeforeTheAuditOrTheBooking() {
        QFETCH(QString, button);
        QFETCH(QString, typed);
        const bool taken = typed == "45";
        const bool booking = button == "按钮_批量入库订单试剂";
        QVERIFY(ShowActive(*window_, 1024, 700));
        MessageScript script;
        AuditTheOrder(script);
        QVERIFY(TypeWithoutEnter(1, OrderCol::Quantity, typed));
        QTest::mouseClick(Child<QPushButton>(*window_, qPrintable(button)), Qt::LeftButton);
        QTest::qWait(50);
        QString message = "〖数量〗不能为零，请重新输入！";
        if (taken)
            message = booking ? "[批量入库订单试剂]前要进行[入库试剂审核]操作，只有审核通过方可批量入库，"
                                "请单击[审核入库试剂]进行入库前检查。"
                              : "入库数据审核通过,单击[ 批量入库订单试剂 ]就可以一键入库订单试剂。";
        QCOMPARE(script.texts(), QStringList{message});
        QCOMPARE(OrderLineText(*db_, lineA_, "拟采购量"), taken ? "45" : "10");
        QCOMPARE(grid()->cell(1, OrderCol::Amount), taken ? "157.50" : "35.00");
        QCOMPARE(window_->auditPassed(), taken && !booking);
        QCOMPARE(Count(*db_, "试剂变动"), 0);
        if (!taken || !booking) return;

        script.clear();
        Audit(script);
        script.answer(Mb::IdYes);
        click("按钮_批量入库订单试剂");
        QVERIFY(script.shown()[0].text.endsWith("4、入库金额：￥192.50"));
        QCOMPARE(db_->scalar("SELECT sum(数量 * 单价) FROM 试剂变动").toDouble(), 192.5);
    }

    // The booking tests the audit again once its question is answered: a line edited while the
    // question was up (45 for 10) voids it, and nothing is booked at the total the question named.
    void anEditWhileTheBookingQuestionIsUpBooksNothing() {
        MessageScript script;
        AuditTheOrder(script);
        script.meanwhile([this] {
            grid()->setCell(1, OrderCol::Quantity, "45");
            window_->OnOrderGridCellEdited(1, OrderCol::Quantity);
        });
        click("按钮_批量入库订单试剂");
        QCOMPARE(script.shown().size(), 2);
        QVERIFY(script.shown()[0].text.endsWith("4、入库金额：￥70.00"));
        QVERIFY(script.last().text.startsWith("[批量入库订单试剂]前要进行[入库试剂审核]操作"));
        QCOMPARE(Count(*db_, "试剂变动"), 0);
    }

    void movingALineSavesBothPlaces() {
        QVERIFY(ChooseOrder("D-20261103"));
        grid()->setCurrentCellAt(2, OrderCol::Name);
        click("按钮_上移表项");
        QCOMPARE(grid()->cell(1, OrderCol::Name), "谷草转氨酶测定试剂盒");
        QCOMPARE(grid()->cell(1, OrderCol::Sequence), "1");
        QCOMPARE(grid()->currentRowNumber(), 1);
        QCOMPARE(OrderLineText(*db_, lineB_, "序号"), "1");
        QCOMPARE(OrderLineText(*db_, lineA_, "序号"), "2");
        MessageScript script;
        click("按钮_上移表项");
        QCOMPARE(script.last().text, "〖谷草转氨酶测定试剂盒〗为第一条记录,不能进行上移操作!");
    }

    void auditIsResetByEditsLoadingAndTabChanges() {
        MessageScript script;
        QVERIFY(ChooseOrder("D-20261103"));
        click("按钮_入库前检查");
        QVERIFY(!window_->auditPassed());
        QCOMPARE(script.last().text, "软件检测到〖发票号〗列,第1行为空,请重新输入.");
        const int invoice = grid()->currentColumnNumber();
        QCOMPARE(grid()->cellBackground(1, invoice), QColor(255, 168, 255));
        QVERIFY(!grid()->cellTextColor(1, invoice).isValid());
        window_->OnOrderGridCellEdited(1, OrderCol::Quantity);  // a cell edit clears the highlight
        QVERIFY(!grid()->cellBackground(1, invoice).isValid());
        CompleteLines();
        Audit(script);
        click("按钮_批号");  // an edit
        QVERIFY(!window_->auditPassed());
        Audit(script);
        ChooseOrder("D-20261103");
        tree()->setCurrentItem(tree()->topLevelItem(0));
        QVERIFY(!window_->auditPassed());
        QVERIFY(ChooseOrder("D-20261103"));
        CompleteLines();
        Audit(script);
        Child<QTabBar>(*window_, "高级选择夹_采购订单")->setCurrentIndex(1);
        QVERIFY(!window_->auditPassed());
        QCOMPARE(grid()->rows(), 1);
        click("按钮_批量入库订单试剂");
        QCOMPARE(script.last().text, "当前订单试剂已入库,请务重复入库!");
    }

    void bookingATwoLineOrderWithOneFailingLine() {
        BreakStockBatchesOf(*db_, ast_);
        MessageScript script;
        BookTheOrder(script);
        const QString slip = StockInSlipNumber(QDate::currentDate(), 1);
        QCOMPARE(script.shown().size(), 3);
        QVERIFY(script.shown()[0].text.contains("3、试剂记录：2条\r\n\r\n4、入库金额：￥70.00"));
        QCOMPARE(script.shown()[0].flags, 36);
        QCOMPARE(script.shown()[1].text, "已成功导入订单试剂记录1条。");
        QCOMPARE(script.shown()[2].text, "已成功导入订单试剂记录1条，检测到转入失败记录，请查看导入情况信息显示记录！");
        QCOMPARE(OrderLineText(*db_, lineA_, "转入库"), "2");
        QCOMPARE(OrderLineText(*db_, lineB_, "转入库"), "1");
        QCOMPARE(Child<DataGrid>(*window_, "高级表格_已入库订单试剂")->rows(), 2);
        QVERIFY(Child<QPlainTextEdit>(*window_, "编辑框1")->toPlainText().endsWith(
            "[谷草转氨酶测定试剂盒]入库失败！\n原因：库存表写入失败"));
        QCOMPARE(QFileInfo(window_->lastReportPath()).dir().path(), program_->path("ddzrk/sb"));
        QVERIFY(window_->lastReportPath().endsWith(slip + ".txt"));
        QVERIFY(QFile::exists(window_->lastReportPath()));
        // The order keeps its pending line; a second booking needs a new audit.
        QVERIFY(ChooseOrder("D-20261103"));
        QCOMPARE(grid()->rows(), 2);
        script.clear();
        click("按钮_批量入库订单试剂");
        QVERIFY(script.last().text.startsWith("[批量入库订单试剂]前要进行[入库试剂审核]操作"));
    }

    // A date that does not exist, typed into either date box of an audited order, is refused
    // in the name its caption shows when the click on 批量入库订单试剂 takes the focus, and
    // that click books nothing.
    void anImpossibleDateIsRefusedByItsBoxAndBooksNothing_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("field");
        QTest::newRow("入库时间") << "日期框_入库时间"
                                  << "入库时间";
        QTest::newRow("有效期限") << "日期框_有效期"
                                  << "有效期限";
    }
    void anImpossibleDateIsRefusedByItsBoxAndBooksNothing() {
        QFETCH(QString, box);
        QFETCH(QString, field);
        window_->show();
        window_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
        MessageScript script;
        QVERIFY(ChooseOrder("D-20261103"));
        CompleteLines();
        Audit(script);
        grid()->setCurrentCellAt(1, OrderCol::Expiry);  // where the expiry box writes
        script.clear();
        auto* date = Child<DateBox>(*window_, qPrintable(box));
        TypeDateThenClick(date, "2028-02-30", Child<QPushButton>(*window_, "按钮_批量入库订单试剂"));
        QTRY_COMPARE(script.texts(), QStringList{DateRefusal(field)});
        QCOMPARE(Count(*db_, "试剂变动"), 0);
    }

    // Whatever reads 有效期限 takes the date the box accepts, judged as it reads: Enter, a double
    // click, its 批量 button and 审核入库试剂. A day April lacks is refused, the one message shown,
    // and no line gets a date for it, neither the one Qt shows nor the one put back, also once
    // the box is left; Enter then leaves the cursor on the line. A whole date is written where
    // the reader writes it, and into the current line as the box takes it.
    void aReaderOfTheExpiryTakesTheDateTheBoxAccepts_data() {
        QTest::addColumn<QString>("reader");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("lines");   // the expiry of each line afterwards
        QTest::addColumn<int>("cursorRow");
        QTest::addColumn<QString>("message");     // the one message shown; empty: none
        const QString before = "2027年11月30日", typed = "2027年4月30日";
        const QString audited = "入库数据审核通过,单击[ 批量入库订单试剂 ]就可以一键入库订单试剂。";
        const QString refusal = DateRefusal("有效期限");
        QTest::newRow("Enter, refused") << "enter" << "2027-04-31" << QStringList{before, before} << 1 << refusal;
        QTest::newRow("Enter, taken") << "enter" << "2027-04-30" << QStringList{typed, before} << 2 << QString();
        QTest::newRow("double click, refused") << "double click" << "2027-04-31" << QStringList{before, before} << 1
                                               << refusal;
        QTest::newRow("double click, taken") << "double click" << "2027-04-30" << QStringList{typed, before} << 1
                                             << QString();
        QTest::newRow("批量, refused") << "fill" << "2027-04-31" << QStringList{before, before} << 1 << refusal;
        QTest::newRow("批量, taken") << "fill" << "2027-04-30" << QStringList{typed, typed} << 1 << QString();
        QTest::newRow("审核入库试剂, refused") << "audit" << "2027-04-31" << QStringList{before, before} << 1 << refusal;
        QTest::newRow("审核入库试剂, taken") << "audit" << "2027-04-30" << QStringList{typed, before} << 1 << audited;
    }
    void aReaderOfTheExpiryTakesTheDateTheBoxAccepts() {
        QFETCH(QString, reader);
        QFETCH(QString, typed);
        QFETCH(QStringList, lines);
        QFETCH(int, cursorRow);
        QFETCH(QString, message);
        QVERIFY(ShowActive(*window_, 1024, 700));
        MessageScript script;
        QVERIFY(ChooseOrder("D-20261103"));
        CompleteLines();
        script.clear();
        auto* box = Child<DateBox>(*window_, "日期框_有效期");
        box->setDateQuietly(QDate(2028, 6, 16));
        grid()->setCurrentCellAt(1, OrderCol::Expiry);
        ClickOnCharacter(box, 0);
        QTest::keyClicks(box, typed);
        auto* edit = box->findChild<QLineEdit*>();
        if (reader == "enter")
            QTest::keyClick(box, Qt::Key_Return);
        else if (reader == "double click")
            QTest::mouseDClick(edit, Qt::LeftButton, {}, QPoint(edit->width() / 2, edit->height() / 2));
        else
            QTest::mouseClick(Child<QPushButton>(*window_, reader == "fill" ? "按钮_有效期批量" : "按钮_入库前检查"),
                              Qt::LeftButton);
        const QStringList messages = message.isEmpty() ? QStringList{} : QStringList{message};
        QTRY_COMPARE(script.texts(), messages);
        QCOMPARE(grid()->currentRowNumber(), cursorRow);
        grid()->setFocus(Qt::MouseFocusReason);  // the box is left
        QTest::qWait(50);
        QCOMPARE(script.texts(), messages);
        QCOMPARE((QStringList{grid()->cell(1, OrderCol::Expiry), grid()->cell(2, OrderCol::Expiry)}), lines);
        QCOMPARE(box->date(), message == DateRefusal("有效期限") ? QDate(2028, 6, 16) : QDate(2027, 4, 30));
    }

    // Dates typed into 有效期限 line after line, each ended by Enter, go each into its line: once
    // Enter has written a date and moved on, the next date typed is a new one from its year, not
    // digits after the day (dropped, and the date left standing then refused). A date refused
    // stays off the line, and the one typed again goes into it.
    void expiryDatesTypedLineAfterLineGoEachIntoItsLine_data() {
        QTest::addColumn<QStringList>("typed");  // each ended by Enter
        QTest::addColumn<QStringList>("lines");  // the expiry of lines 1 to 4 afterwards
        QTest::addColumn<int>("refusals");
        QTest::newRow("two dates") << QStringList{"2028-02-29", "2027-04-30"}
                                   << QStringList{"2028年2月29日", "2027年4月30日", "", ""} << 0;
        QTest::newRow("month ends, digits only")
            << QStringList{"20270131", "20270228", "20270331", "20270430"}
            << QStringList{"2027年1月31日", "2027年2月28日", "2027年3月31日", "2027年4月30日"} << 0;
        QTest::newRow("month ends, with separators")
            << QStringList{"2027-05-31", "2027-06-30", "2027-07-31", "2027-08-31"}
            << QStringList{"2027年5月31日", "2027年6月30日", "2027年7月31日", "2027年8月31日"} << 0;
        QTest::newRow("month ends to the year's end, and on the last line again")
            << QStringList{"2027-09-30", "2027-10-31", "2027-11-30", "2027-12-31", "2099-12-31"}
            << QStringList{"2027年9月30日", "2027年10月31日", "2027年11月30日", "2099年12月31日"} << 0;
        QTest::newRow("refused, then typed again")
            << QStringList{"2027-04-31", "2027-04-30", "2028-02-29"}
            << QStringList{"2027年4月30日", "2028年2月29日", "", ""} << 1;
        QTest::newRow("taken, then refused on the next line, then typed again")
            << QStringList{"2028-02-29", "2027-02-29", "2027-02-28", "20280101"}
            << QStringList{"2028年2月29日", "2027年2月28日", "2028年1月1日", ""} << 1;
    }
    void expiryDatesTypedLineAfterLineGoEachIntoItsLine() {
        QFETCH(QStringList, typed);
        QFETCH(QStringList, lines);
        QFETCH(int, refusals);
        for (int sequence = 3; sequence <= 4; ++sequence) {
            OrderLineRow l;
            l.order = "D-20261103";
            l.placed = "2026-11-03 10:15:00";
            l.supplier = supplier_;
            l.reagent = sequence == 3 ? alt_ : ast_;
            l.sequence = sequence;
            AddOrderLine(*db_, l);
        }
        QVERIFY(ShowActive(*window_, 1024, 700));
        MessageScript script;
        QVERIFY(ChooseOrder("D-20261103"));
        QCOMPARE(grid()->rows(), 5);
        auto* box = Child<DateBox>(*window_, "日期框_有效期");
        ClickOnCharacter(box, 0);  // the cursor goes to the expiry of line 1
        QCOMPARE(grid()->currentColumnNumber(), OrderCol::Expiry);
        for (const QString& date : typed) {
            QTest::keyClicks(box, date);
            QTest::keyClick(box, Qt::Key_Return);
            QTest::qWait(10);  // a refusal shows
        }
        QCOMPARE(script.texts(), QStringList(refusals, DateRefusal("有效期限")));
        QStringList written;
        for (int row = 1; row <= 4; ++row) written << grid()->cell(row, OrderCol::Expiry);
        QCOMPARE(written, lines);
        QVERIFY(box->hasFocus());
    }

    // The document number follows 入库时间 once the box takes a date, never a step of the typing
    // nor a date refused; 新单号 clicked while the box refuses does nothing beside the refusal.
    void theNumberFollowsTheDateTaken() {
        QVERIFY(ShowActive(*window_, 1024, 700));
        MessageScript script;
        auto* box = Child<DateBox>(*window_, "日期框_入库时间");
        const QString number = edit("编辑框_入库单号")->text();
        ClickOnCharacter(box, 0);
        QTest::keyClicks(box, "2027-04-31");
        QCOMPARE(edit("编辑框_入库单号")->text(), number);
        QTest::mouseClick(Child<QPushButton>(*window_, "按钮_入库新单号"), Qt::LeftButton);
        QTRY_COMPARE(script.texts(), QStringList{DateRefusal("入库时间")});
        QTest::qWait(50);
        QCOMPARE(script.texts(), QStringList{DateRefusal("入库时间")});
        QCOMPARE(edit("编辑框_入库单号")->text(), number);

        ClickOnCharacter(box, 0);
        QTest::keyClicks(box, "2027-04-30\t");
        QCOMPARE(edit("编辑框_入库单号")->text(), StockInSlipNumber(QDate(2027, 4, 30), 1));
    }

    void aBookedOrderIsNotAuditedOrBookedAgain() {
        MessageScript script;
        BookTheOrder(script);
        QCOMPARE(script.shown()[1].text, "已成功导入订单试剂记录2条。");
        const QString log = Child<QPlainTextEdit>(*window_, "编辑框1")->toPlainText();
        // The grid still shows the booked lines.
        script.clear();
        click("按钮_入库前检查");
        QCOMPARE(script.last().text, "软件检测到第1行试剂〖谷丙转氨酶测定试剂盒〗已入库,请勿重复入库!");
        QVERIFY(!window_->auditPassed());
        click("按钮_批量入库订单试剂");
        QVERIFY(script.last().text.startsWith("[批量入库订单试剂]前要进行[入库试剂审核]操作"));
        QCOMPARE(Child<QPlainTextEdit>(*window_, "编辑框1")->toPlainText(), log);
        QVERIFY(!QDir(program_->path("ddzrk/sb")).exists());
        QCOMPARE(Count(*db_, "试剂变动"), 2);
    }

    // A price with a fraction of a fen, stored by an earlier release or typed into the grid, is
    // shown, multiplied and booked at the one fen the grid shows: the booked rows and the stock-in
    // document read 34 x 12.35 = 419.90, never 12.345 with 419.73.
    void aPriceIsBookedAtTheFenItIsShownAt_data() {
        QTest::addColumn<double>("stored");
        QTest::addColumn<QString>("typed");  // empty: the stored price as loaded
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("amount");
        QTest::newRow("stored 12.345") << 12.345 << QString() << "12.35"
                                       << "419.90";
        QTest::newRow("stored half a fen") << 0.005 << QString() << "0.01"
                                           << "0.34";
        QTest::newRow("stored 2.675") << 2.675 << QString() << "2.68"
                                      << "91.12";
        QTest::newRow("typed 12.345") << 3.5 << "12.345"
                                      << "12.35"
                                      << "419.90";
    }
    void aPriceIsBookedAtTheFenItIsShownAt() {
        QFETCH(double, stored);
        QFETCH(QString, typed);
        QFETCH(QString, price);
        QFETCH(QString, amount);
        db_->execute("UPDATE 订单明细 SET 拟采购量 = 34, 单价 = ? WHERE ID = ?", {stored, lineA_});
        MessageScript script;
        QVERIFY(ChooseOrder("D-20261103"));
        if (!typed.isEmpty()) {
            grid()->setCell(1, OrderCol::Price, typed);
            window_->OnOrderGridCellEdited(1, OrderCol::Price);
            QCOMPARE(OrderLineText(*db_, lineA_, "单价"), price);
        }
        QCOMPARE(grid()->cell(1, OrderCol::Price), price);
        QCOMPARE(grid()->cell(1, OrderCol::Amount), amount);
        const QString total = TwoDecimalText(amount.toDouble() + 35);  // line B: 10 at 3.50
        QCOMPARE(caption()->text(), "  订单[D-20261103]共有2条记录,合计金额：￥" + total);

        BookTheOrder(script);
        QVERIFY(script.shown()[0].text.endsWith("4、入库金额：￥" + total));
        QCOMPARE(script.shown()[1].text, "已成功导入订单试剂记录2条。");
        for (const char* table : {"试剂变动", "库存表"})
            QCOMPARE(db_->scalar(QStringLiteral("SELECT 单价 FROM %1 WHERE 试剂ID = ?").arg(table), {alt_}).toString(),
                     price);
        auto* slip = Child<DataGrid>(*window_, "高级表格_已入库订单试剂");
        QCOMPARE(slip->rows(), 3);
        QCOMPARE(slip->rowCells(1).mid(8, 3), QStringList({price, "盒", amount}));
    }

    void deletingTheShownOrder() {
        MessageScript script;
        QVERIFY(ChooseOrder("D-20261103"));
        window_->OnDeleteOrderMenuSelected();  // answered No
        QCOMPARE(script.last().flags, 52);
        QCOMPARE(summaryUpdates_, 1);
        QCOMPARE(Count(*db_, "订单明细"), 2);

        script.answer(Mb::IdYes);
        window_->OnDeleteOrderMenuSelected();
        QCOMPARE(script.last().text, "订单名称为[D-20261103]的采购订单删除成功!");
        QCOMPARE(summaryUpdates_, 2);
        QCOMPARE(Count(*db_, "订单明细"), 0);
        QCOMPARE(grid()->rows(), 1);
        QCOMPARE(tree()->topLevelItem(0)->childCount(), 0);
        QCOMPARE(caption()->text(), " 你还没有生成采购订单试剂目录，请在试剂采购界面生成采购订单。");
    }
};

QTEST_MAIN(OrderStockInWindowTest)
#include "order_stock_in_window_test.moc"
