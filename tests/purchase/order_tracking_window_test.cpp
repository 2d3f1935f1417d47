#include "purchase/order_tracking_window.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QtTest>

#include "app/globals.h"
#include "order_fixture.h"
#include "platform/data_grid.h"
#include "platform/lazy_tree.h"
#include "platform/message_box.h"
#include "support/controls.h"
#include "support/page_host.h"
#include "support/temp_program.h"
#include "support/tree_pictures.h"

using namespace purchase_test;

namespace {

// Types `text` into the cell as the user does: the editor opens, takes the text, Enter ends it.
void TypeIntoCell(DataGrid* grid, int row, int col, const QString& text) {
    grid->editCell(row, col);
    QVERIFY(TypeIntoOpenCell(grid, text));
}

// Walks down from the root along the node texts, expanding each node as the user does, and
// gives the last node, or null where a text is missing.
QTreeWidgetItem* ExpandPath(LazyTree* tree, const QStringList& texts) {
    QTreeWidgetItem* item = tree->topLevelItem(0);
    for (const QString& text : texts) {
        item->setExpanded(true);
        QTreeWidgetItem* next = nullptr;
        for (int i = 0; i < item->childCount() && !next; ++i)
            if (item->child(i)->text(0) == text) next = item->child(i);
        if (!next) return nullptr;
        item = next;
    }
    return item;
}

// Shows the regrouping window and copies the first line of kOrderA under 瑞祥医疗 into the
// regrouped grid, which it gives.
DataGrid* RegroupFirstLineOfOrderA(OrderTrackingWindow& window) {
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) return nullptr;
    auto* tree = Child<LazyTree>(window, "树型框_订单列表");
    tree->setCurrentItem(ExpandPath(tree, {"2016年", "5月", "瑞祥医疗", kOrderA}));
    window.OnPendingOrderGridDoubleClicked();
    return Child<DataGrid>(window, "高级表格_重组后订单");
}

}  // namespace

class OrderTrackingWindowTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        program_ = std::make_unique<TempProgram>();
        db_ = program_->open();
        f_ = FillOrderFixture(*db_);
        CurrentUserName = "张三";
    }
    void cleanup() {
        db_.reset();
        program_.reset();
    }

    void shortageModeStoresTypedArrivalsAndShowsWhatIsStored() {
        OrderTrackingWindow window(kShortageRegistrationMode, kOrderA);
        window.show();
        QCOMPARE(window.windowTitle(), "采购订单缺货登记");
        QVERIFY(window.width() <= 1366 && window.height() <= 768);
        QCOMPARE(Child<QStackedWidget>(window, "高级选择夹1")->currentIndex(), 1);
        auto* grid = Child<DataGrid>(window, "高级表格_缺货登记");
        auto* caption = Child<QLabel>(window, "标签_标题1");
        QCOMPARE(grid->rows(), 4);
        QCOMPARE(caption->text(), " 采购订单[" + kOrderA + "]共有3记录,订单到货金额为:￥112.50");
        QCOMPARE(grid->cellTextColor(1, 12), QColor(0, 0, 0));
        QCOMPARE(grid->cellTextColor(3, 1), QColor(255, 0, 0));
        for (int row = 1; row < grid->rows(); ++row) {
            const std::optional<QFont> arrived = grid->cellFont(row, kArrivedColumn);
            QVERIFY(arrived && arrived->bold() && arrived->pixelSize() == 16);
        }
        QVERIFY(!grid->cellFont(1, kArrivedColumn + 1));

        MessageScript script;
        TypeIntoCell(grid, 1, kArrivedColumn, "3");
        QVERIFY(script.shown().isEmpty());
        QCOMPARE(db_->scalar("SELECT 到货数量 FROM 订单明细 WHERE ID = ?", {f_.lineJia}).toDouble(), 3.0);
        QCOMPARE(grid->cell(1, kArrivalGapColumn), "-2.00");
        QCOMPARE(grid->cell(1, kArrivalAmountColumn), "7.50");
        QCOMPARE(grid->cellTextColor(1, 1), QColor(255, 0, 0));
        QCOMPARE(caption->text(), " 采购订单[" + kOrderA + "]共有3记录,订单到货金额为:￥107.50");

        // A figure that is no whole number is refused; the cell shows the stored quantity again.
        TypeIntoCell(grid, 1, kArrivedColumn, "2.5");
        QCOMPARE(script.shown().size(), 1);
        QVERIFY(script.last().text.contains("不小于0的整数"));
        QCOMPARE(grid->cell(1, kArrivedColumn), "3");
        QCOMPARE(db_->scalar("SELECT 到货数量 FROM 订单明细 WHERE ID = ?", {f_.lineJia}).toDouble(), 3.0);
    }

    void regroupingCollectsLinesAndSavesThemOnce() {
        OrderTrackingWindow window(kOrderRegroupingMode, QString());
        window.show();
        QCOMPARE(window.windowTitle(), "采购订单重组");
        QVERIFY(window.width() <= 1366 && window.height() <= 768);
        auto* tree = Child<LazyTree>(window, "树型框_订单列表");
        QCOMPARE(tree->topLevelItem(0)->text(0), "按供应商生成的订单");
        QTreeWidgetItem* supplier = ExpandPath(tree, {"2016年", "5月", "瑞祥医疗"});
        QTreeWidgetItem* order = ExpandPath(tree, {"2016年", "5月", "瑞祥医疗", kOrderA});
        QVERIFY(supplier && order);

        auto* pending = Child<DataGrid>(window, "高级表格_待重组订单");
        auto* regrouped = Child<DataGrid>(window, "高级表格_重组后订单");
        auto* save = Child<QPushButton>(window, "按钮_保存重组订单");
        MessageScript script;
        // The supplier node itself lists nothing.
        tree->setCurrentItem(supplier);
        QCOMPARE(pending->rows(), 1);
        tree->setCurrentItem(order);
        QCOMPARE(pending->rows(), 3);  // the two lines of 瑞祥医疗
        QCOMPARE(Child<QLabel>(window, "标签_标题")->text(), PendingOrderCaption(kOrderA, 2));

        window.OnPendingOrderGridDoubleClicked();
        Child<QPushButton>(window, "按钮_批量加入试剂")->click();
        QCOMPARE(regrouped->rows(), 4);
        QCOMPARE(regrouped->cols(), kRegroupedColumns);
        TypeIntoCell(regrouped, 2, kRegroupQuantityColumn, "4");
        QCOMPARE(regrouped->cell(2, kRegroupAmountColumn), "10.00");

        save->click();
        QCOMPARE(script.shown().size(), 1);
        QVERIFY(script.last().text.startsWith("重组订单〖[重组]"));
        QCOMPARE(db_->scalar("SELECT count(*) FROM 订单明细 WHERE 订单类型 = '5'").toInt(), 1 + 3);
        QCOMPARE(db_->scalar("SELECT 拟采购量 FROM 订单明细 WHERE 序号 = 59").toDouble(), 4.0);
        // The same grid cannot be saved a second time; a change of it can.
        QVERIFY(!save->isEnabled());
        regrouped->setCurrentCellAt(3, 1);
        window.OnRegroupedGridDoubleClicked();
        QCOMPARE(regrouped->rows(), 3);
        QVERIFY(save->isEnabled());

        script.answer(Mb::IdYes);
        Child<QPushButton>(window, "按钮_清空重组订单")->click();
        QCOMPARE(regrouped->rows(), 1);
        save->click();
        QCOMPARE(script.last().text, "重组订单表格中没有可保存的试剂信息，请双击上表添加试剂信息！");
    }

    // A typed price is taken to the fen as the purchase grid takes it, and the save stores what
    // the grid shows; a price that is none is refused in the price's own words as it is typed and
    // gives way to the price it replaced (2.50), beside which its row's amount stands.
    void regroupedPriceIsKeptToTheFen_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("refusal");  // as typed; empty: taken
        QTest::newRow("half a fen") << "0.005"
                                    << "0.01"
                                    << "0.34" << QString();
        QTest::newRow("three decimals") << "12.345"
                                        << "12.35"
                                        << "419.90" << QString();
        QTest::newRow("under half a fen") << "0.004"
                                          << "2.50"
                                          << "85.00" << "试剂单价不能为零或空，请重新输入！";
        QTest::newRow("below zero") << "-1"
                                    << "2.50"
                                    << "85.00" << "试剂单价不能小于零，请重新输入！";
        QTest::newRow("no number") << "abc"
                                   << "2.50"
                                   << "85.00" << "试剂单价不是有效的数字，请重新输入！";
    }
    void regroupedPriceIsKeptToTheFen() {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, amount);
        QFETCH(QString, refusal);
        OrderTrackingWindow window(kOrderRegroupingMode, QString());
        DataGrid* regrouped = RegroupFirstLineOfOrderA(window);
        QVERIFY(regrouped);
        QCOMPARE(regrouped->rows(), 2);

        MessageScript script;
        TypeIntoCell(regrouped, 1, kRegroupQuantityColumn, "34");
        TypeIntoCell(regrouped, 1, kRegroupPriceColumn, typed);
        QCOMPARE(script.texts(), refusal.isEmpty() ? QStringList() : QStringList{refusal});
        QCOMPARE(regrouped->cell(1, kRegroupPriceColumn), shown);
        QCOMPARE(regrouped->cell(1, kRegroupAmountColumn), amount);
        Child<QPushButton>(window, "按钮_保存重组订单")->click();
        QVERIFY(script.last().text.startsWith("重组订单〖[重组]"));
        QCOMPARE(db_->scalar("SELECT 单价 FROM 订单明细 WHERE 订单号 LIKE '[重组]%' AND 订单类型 = '5' "
                             "ORDER BY ID DESC LIMIT 1")
                     .toDouble(),
                 shown.toDouble());
    }

    // A figure refused on the regrouped grid (单价) or the shortage grid (到货数量) leaves the focus
    // on its cell once the refusal is answered, wherever the message put it meanwhile, and the next
    // figure, typed without the mouse, goes into that cell (and, on the shortage grid, is stored).
    void theFocusComesBackToARefusedFigure_data() {
        QTest::addColumn<bool>("regrouping");
        QTest::newRow("重组后订单 单价") << true;
        QTest::newRow("缺货登记 到货数量") << false;
    }
    void theFocusComesBackToARefusedFigure() {
        QFETCH(bool, regrouping);
        OrderTrackingWindow window(regrouping ? kOrderRegroupingMode : kShortageRegistrationMode, kOrderA);
        DataGrid* grid = regrouping ? RegroupFirstLineOfOrderA(window) : Child<DataGrid>(window, "高级表格_缺货登记");
        QVERIFY(grid);
        QVERIFY(ShowActive(window, window.width(), window.height()));
        const int col = regrouping ? kRegroupPriceColumn : kArrivedColumn;
        MessageScript script;
        script.meanwhile([&] {
            (regrouping ? static_cast<QWidget*>(Child<QComboBox>(window, "组合框_订单显示方式"))
                        : static_cast<QWidget*>(Child<QLabel>(window, "标签_标题1")))
                ->setFocus(Qt::OtherFocusReason);
        });
        grid->setCurrentCellAt(1, col);  // as the click that opens it
        TypeIntoCell(grid, 1, col, "-1");
        QCOMPARE(script.shown().size(), 1);
        QCOMPARE(QApplication::focusWidget(), grid);
        QCOMPARE(grid->currentRowNumber(), 1);
        QCOMPARE(grid->currentColumnNumber(), col);
        QTest::keyClicks(grid, "6");
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(editor);
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(grid->cell(1, col), regrouping ? "6.00" : "6");
        QCOMPARE(script.shown().size(), 1);
        if (!regrouping)
            QCOMPARE(db_->scalar("SELECT 到货数量 FROM 订单明细 WHERE ID = ?", {f_.lineJia}).toDouble(), 6.0);
    }

    // What the user types after clicking a price and ending its edit by Enter goes into that
    // price: the first key of the next figure no longer finds another row whose price begins with
    // it (row 3's 1.00 for "12"), whose editor the move opened for the rest of the figure.
    void aFigureTypedAfterAnEditChangesOnlyThatPrice() {
        OrderTrackingWindow window(kOrderRegroupingMode, QString());
        DataGrid* regrouped = RegroupFirstLineOfOrderA(window);
        QVERIFY(regrouped);
        Child<QPushButton>(window, "按钮_批量加入试剂")->click();
        QCOMPARE(regrouped->rows(), 4);
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        const QList<QStringList> others = {regrouped->rowCells(2), regrouped->rowCells(3)};
        QCOMPARE(others[1].mid(kRegroupPriceColumn, 3), QStringList({"1.00", "桶", "4.00"}));

        const auto editor = [regrouped]() -> QWidget* {
            auto* open = regrouped->viewport()->findChild<QLineEdit*>();
            return open && open->isVisible() ? open : nullptr;
        };
        MessageScript script;
        QTest::mouseClick(regrouped->viewport(), Qt::LeftButton, {},
                          regrouped->visualRect(regrouped->model()->index(0, kRegroupPriceColumn)).center());
        QVERIFY(editor());
        for (const QString figure : {"5", "12"}) {
            // The keys go where the user's keys go: into the open editor, else to the grid.
            const auto keys = [&] { return editor() ? editor() : regrouped; };
            for (const QChar key : figure) QTest::keyClicks(keys(), QString(key));
            QTest::keyClick(keys(), Qt::Key_Return);
            QTRY_VERIFY(!editor());
        }
        QVERIFY(script.shown().isEmpty());
        QCOMPARE(regrouped->rowCells(1).mid(kRegroupPriceColumn, 3), QStringList({"12.00", "盒", "60.00"}));
        QCOMPARE(QList<QStringList>({regrouped->rowCells(2), regrouped->rowCells(3)}), others);
    }

    // Lines come over only by a double click or by 批量加入试剂: Enter with a cell of either
    // grid current adds nothing and shows nothing.
    void enterInTheGridsAddsNoLines_data() {
        QTest::addColumn<QString>("grid");
        QTest::newRow("pending grid") << "高级表格_待重组订单";
        QTest::newRow("regrouped grid") << "高级表格_重组后订单";
    }

    void enterInTheGridsAddsNoLines() {
        QFETCH(QString, grid);
        OrderTrackingWindow window(kOrderRegroupingMode, QString());
        DataGrid* regrouped = RegroupFirstLineOfOrderA(window);
        QVERIFY(regrouped);
        QCOMPARE(regrouped->rows(), 2);

        MessageScript script;
        auto* pressed = Child<DataGrid>(window, grid.toUtf8().constData());
        pressed->setFocus();
        pressed->setCurrentCellAt(1, 1);
        QTest::keyClick(pressed, Qt::Key_Return);
        QTest::keyClick(pressed, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(regrouped->rows(), 2);
        QVERIFY(script.shown().isEmpty());
    }

    // With no order chosen a double click anywhere on the pending grid says how lines come in;
    // beside the lines of a chosen order it chooses none, so it copies none.
    void aDoubleClickBesideThePendingLines_data() {
        QTest::addColumn<bool>("orderChosen");
        QTest::addColumn<bool>("onTheTitles");
        QTest::newRow("empty grid, below the titles") << false << false;
        QTest::newRow("empty grid, on a title") << false << true;
        QTest::newRow("below an order's lines") << true << false;
    }

    void aDoubleClickBesideThePendingLines() {
        QFETCH(bool, orderChosen);
        QFETCH(bool, onTheTitles);
        OrderTrackingWindow window(kOrderRegroupingMode, QString());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* tree = Child<LazyTree>(window, "树型框_订单列表");
        if (orderChosen) tree->setCurrentItem(ExpandPath(tree, {"2016年", "5月", "瑞祥医疗", kOrderA}));
        auto* pending = Child<DataGrid>(window, "高级表格_待重组订单");
        QCOMPARE(pending->rows(), orderChosen ? 3 : 1);

        MessageScript script;
        QHeaderView* titles = pending->horizontalHeader();
        QWidget* target = onTheTitles ? titles->viewport() : pending->viewport();
        const QPoint at =
            onTheTitles ? QPoint(titles->sectionViewportPosition(1) + titles->sectionSize(1) / 2, titles->height() / 2)
                        : QPoint(20, pending->viewport()->height() - 8);
        // A double click's first press arrives as a click.
        QTest::mouseClick(target, Qt::LeftButton, {}, at);
        QTest::mouseDClick(target, Qt::LeftButton, {}, at);
        if (orderChosen) {
            QVERIFY(script.shown().isEmpty());
        } else {
            QCOMPARE(script.shown().size(), 1);
            QCOMPARE(script.last().text, "订单表格中没有可添加的试剂信息，请在左侧树形框中选择订单名称后执行此操作！");
        }
        QCOMPARE(Child<DataGrid>(window, "高级表格_重组后订单")->rows(), 1);
    }

    void allOrdersModeListsOrdersUnderTheirMonth() {
        OrderTrackingWindow window(kOrderRegroupingMode, QString());
        auto* box = Child<QComboBox>(window, "组合框_订单显示方式");
        box->setCurrentIndex(kAllOrdersMode);
        window.OnTrackingDisplayModeSelected(kAllOrdersMode);
        auto* tree = Child<LazyTree>(window, "树型框_订单列表");
        QCOMPARE(tree->topLevelItem(0)->text(0), "所有订单");
        QTreeWidgetItem* order = ExpandPath(tree, {"2016年", "5月", kOrderA});
        QVERIFY(order);
        tree->setCurrentItem(order);
        QCOMPARE(Child<DataGrid>(window, "高级表格_待重组订单")->rows(), 4);
    }

    // Every node of the order tree, from the root down to the orders, shows the tree's two
    // pictures: closed, and open while selected.
    void orderTreeNodesShowTheirPictures_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("path");
        QTest::newRow("supplier orders") << kSupplierOrdersMode << QStringList{"2016年", "5月", "瑞祥医疗", kOrderA};
        QTest::newRow("all orders") << kAllOrdersMode << QStringList{"2016年", "5月", kOrderA};
    }
    void orderTreeNodesShowTheirPictures() {
        QFETCH(int, mode);
        QFETCH(QStringList, path);
        OrderTrackingWindow window(kOrderRegroupingMode, QString());
        Child<QComboBox>(window, "组合框_订单显示方式")->setCurrentIndex(mode);
        window.OnTrackingDisplayModeSelected(mode);
        QTreeWidgetItem* order = ExpandPath(Child<LazyTree>(window, "树型框_订单列表"), path);
        QVERIFY(order);
        for (QTreeWidgetItem* item = order; item; item = item->parent())
            QVERIFY2(ShowsTwoNodePictures(item), qPrintable(item->text(0)));
    }

private:
    std::unique_ptr<TempProgram> program_;
    std::unique_ptr<Database> db_;
    OrderFixture f_;
};

QTEST_MAIN(OrderTrackingWindowTest)
#include "order_tracking_window_test.moc"
