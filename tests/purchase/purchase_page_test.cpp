#include <QtTest>

#include <functional>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QTabWidget>
#include <memory>

#include "app/globals.h"
#include "data/number_text.h"
#include "platform/data_grid.h"
#include "platform/database.h"
#include "platform/item_combo_box.h"
#include "platform/lazy_tree.h"
#include "platform/message_box.h"
#include "purchase/order_generation_sub_page.h"
#include "purchase/order_list_sub_page.h"
#include "purchase/order_tracking_window.h"
#include "purchase/purchase_module_window.h"
#include "purchase/purchase_search_window.h"
#include "purchase/purchase_page.h"
#include "purchase/purchase_page_parts.h"
#include "grid_steps.h"
#include "stockin/stock_in_fixture.h"
#include "stockout/slip_sheets.h"
#include "support/controls.h"
#include "support/fake_frame.h"
#include "support/page_host.h"
#include "support/temp_program.h"
#include "support/tree_pictures.h"
#include "support/xlsx_contents.h"
#include "ui/report_preview.h"
#include "ui/report_printer.h"
#include "ui/report_sheet.h"
#include "ui/window_parts.h"
#include "ui/workbook_export.h"

using namespace stockin_test;
using purchase_test::Column;
using purchase_test::DoubleClick;

namespace {

const QString kSupplier = QStringLiteral("康泰生物");
const QString kOrder = QStringLiteral("[康泰生物]2026-03-05 09:00:00");
const QString kCreator = QStringLiteral("张三");
const QString kGroup = QStringLiteral("生化试剂");
const QString kModule = QStringLiteral("入职体检");

QTreeWidgetItem* Child(QTreeWidgetItem* parent, const QString& text) {
    for (int i = 0; parent && i < parent->childCount(); ++i)
        if (parent->child(i)->text(0) == text) return parent->child(i);
    return nullptr;
}

}  // namespace

class PurchasePageTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TempProgram> program_;
    std::unique_ptr<Database> db_;
    std::unique_ptr<FakeFrame> frame_;
    std::unique_ptr<PurchasePage> page_;
    // No message box may wait for an answer that never comes.
    std::unique_ptr<MessageScript> quiet_;
    qint64 supplier_ = 0, glucose_ = 0, urea_ = 0, module_ = 0;

    DataGrid* grid() { return page_->grid(); }
    QTabWidget* tabs() { return page_->findChild<QTabWidget*>(QStringLiteral("高级选择夹_采购订单")); }
    QPushButton* button(const char* name) { return page_->findChild<QPushButton*>(QString::fromUtf8(name)); }
    QString label(const char* name) { return page_->findChild<OneLineLabel*>(QString::fromUtf8(name))->wholeText(); }
    LazyTree* sourceTree() { return page_->generation()->sourceTree(); }
    LazyTree* orderTree() { return page_->orderList()->orderTree(); }

    void AddOrderLine(qint64 reagent, double quantity, double price, int sequence, const QString& approved = "0") {
        db_->execute(
            "INSERT INTO 订单明细 (下单时间, 供应商ID, 下单人员, 试剂ID, 库存量, 拟采购量, 单价, 转入库, 序号, 订单号, "
            "审核, 订单类型, 到货数量) VALUES ('2026-03-05 09:00:00', ?, ?, ?, 0, ?, ?, '1', ?, ?, ?, '1', ?)",
            {supplier_, kCreator, reagent, quantity, price, sequence, kOrder, approved, quantity});
    }

    // The generation tab on the supplier, as a click on its tree item leaves it.
    void ChooseSource(const QString& name) {
        QTreeWidgetItem* item = Child(sourceTree()->topLevelItem(0), name);
        QVERIFY(item);
        sourceTree()->setCurrentItem(item);
    }

    // The list of `source` in generation mode `mode`: the head-count module's by its selection,
    // the others by the menu's 生成当前所有试剂.
    void Generate(int mode, const QString& source) {
        auto* modes = page_->generation()->modeBox();
        modes->setCurrentIndex(mode);
        emit modes->activated(mode);
        ChooseSource(source);
        if (mode != OrderGenerationSubPage::ByHeadcountModule) page_->OnGenerateAllReagentsOrderMenuSelected();
    }

    // Types a figure into a grid cell as the user does: F2 opens the cell and the figure goes
    // over its text, or else the figure's first key opens it; Enter ends the edit. False when
    // the cell did not open.
    bool TypeFigure(int row, int col, const QString& figure, bool byF2) {
        grid()->setFocus();
        grid()->setCurrentCellAt(row, col);
        if (byF2)
            QTest::keyClick(grid(), Qt::Key_F2);
        else
            QTest::keyClicks(grid(), figure.left(1));
        QPointer<QLineEdit> editor = grid()->viewport()->findChild<QLineEdit*>();
        if (!editor || !editor->isVisible()) return false;
        if (byF2) {
            editor->selectAll();
            QTest::keyClick(editor, Qt::Key_Backspace);
            QTest::keyClicks(editor, figure);
        } else {
            QTest::keyClicks(editor, figure.mid(1));
        }
        QTest::keyClick(editor, Qt::Key_Return);
        return QTest::qWaitFor([&] { return editor.isNull() || !editor->isVisible(); });
    }

    // Types a figure into a saved order's line as the user does: a double click on the cell, 否
    // to the deletion it asks first, the figure over the cell's text, Enter. False when the cell
    // did not open.
    bool TypeIntoSavedLine(int row, int col, const QString& figure) {
        grid()->setFocus();
        {
            MessageScript keep;
            keep.answer(Mb::IdNo);
            DoubleClick(grid(), row, col);
        }
        return TypeIntoOpenCell(grid(), figure);
    }

    // The order list tab with a saved order loaded from its tree node.
    void OpenSavedOrder(const QString& number = kOrder) {
        const QDate placed = QDate::fromString(number.mid(number.indexOf(']') + 1, 10), Qt::ISODate);
        tabs()->setCurrentIndex(1);
        QTreeWidgetItem* root = orderTree()->topLevelItem(0);
        QTreeWidgetItem* year = Child(root, QString::number(placed.year()) + "年");
        QVERIFY(year);
        year->setExpanded(true);
        QTreeWidgetItem* month = Child(year, QString::number(placed.month()) + "月");
        QVERIFY(month);
        month->setExpanded(true);
        QTreeWidgetItem* order = Child(month, number);
        QVERIFY(order);
        orderTree()->setCurrentItem(order);
    }

    // A table of the two sub-pages and the two figures of the grid: columns savedOrder and col.
    static void BothSubPagesAndFigures() {
        QTest::addColumn<bool>("savedOrder");
        QTest::addColumn<int>("col");
        for (bool savedOrder : {false, true})
            for (int col : {7, 8})
                QTest::newRow(qPrintable(QString(savedOrder ? "采购订单列表, " : "生成采购订单, ") +
                                         (col == 7 ? "拟购" : "单价")))
                    << savedOrder << col;
    }

    // The page shown and active with two lines: the saved order loaded, or else the supplier's
    // proposal generated. False when the page did not become active.
    bool ShowWithLines(bool savedOrder) {
        if (!ShowActive(*page_, 1000, 600)) return false;
        if (savedOrder)
            OpenSavedOrder();
        else
            Generate(OrderGenerationSubPage::BySupplier, kSupplier);
        return true;
    }

    // Runs `click` and reports the rows of the named grid of the window W it opened; -1 when
    // it opened no such window.
    template <typename W>
    int ModalGridRows(const std::function<void()>& click, const char* gridName) {
        int rows = -1;
        QTimer::singleShot(0, [&] {
            if (auto* window = qobject_cast<W*>(QApplication::activeModalWidget())) {
                if (auto* grid = window->template findChild<DataGrid*>(QString::fromUtf8(gridName)))
                    rows = grid->rows();
                window->reject();
            }
        });
        click();
        return rows;
    }

private slots:
    void init() {
        quiet_ = std::make_unique<MessageScript>();
        LogInAdministrator();
        ReportTitlePrefix = QStringLiteral("市一医院");
        program_ = std::make_unique<TempProgram>();
        db_ = program_->open();
        supplier_ = AddSupplier(*db_, kSupplier);
        const qint64 maker = AddManufacturer(*db_, QStringLiteral("迈瑞医疗"));
        glucose_ = AddReagent(*db_, {QStringLiteral("葡萄糖测定试剂盒"), "ptt", "6901", maker});
        urea_ = AddReagent(*db_, {QStringLiteral("尿素测定试剂盒"), "nsu", "6902", maker});
        db_->execute("UPDATE 试剂信息表 SET 测试 = 48");
        const QDate today = QDate::currentDate();
        for (qint64 reagent : {glucose_, urea_}) {
            MovementRow in;
            in.date = today.addDays(-60);
            in.reagent = reagent;
            in.supplier = supplier_;
            in.quantity = 4;  // stock 4 against 6 used in 30 days: 3 to buy
            in.price = 12.5;
            in.manufacturer = maker;
            const qint64 batch = AddMovement(*db_, in);
            for (int days : {-50, -20}) {
                MovementRow out = in;
                out.kind = "2";
                out.date = today.addDays(days);
                out.quantity = 3;
                out.batchOf = batch;
                AddMovement(*db_, out);
            }
        }
        db_->execute("INSERT INTO 模块名称 (名称, 模块类型, 生成人员) VALUES ('入职体检', '按体检', ?)", {kCreator});
        module_ = db_->lastInsertId();
        db_->execute("INSERT INTO 关联 (试剂ID, 测试, 模块ID) VALUES (?, 1, ?)", {glucose_, module_});
        AddOrderLine(glucose_, 3, 12.5, 1);
        AddOrderLine(urea_, 2, 7.25, 2);

        frame_ = std::make_unique<FakeFrame>(program_->databasePath());
        page_ = std::make_unique<PurchasePage>(*frame_);
        page_->OnPurchaseNavLabelClicked();
    }

    void cleanup() {
        page_.reset();
        frame_.reset();
        db_.reset();
        program_.reset();
        quiet_.reset();
        WorkbookExportService() = {};
    }

    void showsTheGenerationTabWithItsDefaults() {
        QCOMPARE(frame_->selected, int(MainFrame::PagePurchase));
        QCOMPARE(frame_->highlighted, int(MainFrame::NavPurchase));
        QCOMPARE(CurrentNavPage, 4);
        QCOMPARE(tabs()->currentIndex(), 0);
        QCOMPARE(page_->generation()->modeBox()->currentText(), "按供应商");
        QCOMPARE(page_->generation()->cycleDays(), 30);
        QCOMPARE(sourceTree()->topLevelItem(0)->text(0), "按供应商生成采购订单");
        QVERIFY(Child(sourceTree()->topLevelItem(0), kSupplier));
        QCOMPARE(grid()->cols(), 15);
        QCOMPARE(grid()->cell(0, 7), "拟购");
        QVERIFY(button("按钮_保存订单试剂")->isEnabled());
        QVERIFY(!button("按钮_订单审核")->isEnabled());
    }

    void switchesSubPagesWithTheirButtons() {
        tabs()->setCurrentIndex(1);
        QCOMPARE(grid()->rows(), 1);
        QCOMPARE(grid()->cols(), 1);
        QVERIFY(!button("按钮_保存订单试剂")->isEnabled());
        for (const char* name : {"按钮_上移试剂信息", "按钮_下移试剂信息", "按钮_删除订单", "按钮_订单审核",
                                 "按钮_取消审核", "按钮_订单缺货登记"})
            QVERIFY2(button(name)->isEnabled(), name);
        QCOMPARE(page_->orderList()->displayBox()->currentIndex(), 0);
        QCOMPARE(orderTree()->topLevelItem(0)->text(0), "按供应商生成的订单");
        QVERIFY(Child(orderTree()->topLevelItem(0), QStringLiteral("2026年")));

        tabs()->setCurrentIndex(0);
        QCOMPARE(grid()->cols(), 1);
        QVERIFY(button("按钮_保存订单试剂")->isEnabled());
        QVERIFY(!button("按钮_删除订单")->isEnabled());
    }

    void generatesAProposalForTheChosenSupplier() {
        ChooseSource(kSupplier);
        page_->OnGenerateAllReagentsOrderMenuSelected();
        QCOMPARE(grid()->rows(), 3);
        QCOMPARE(grid()->cell(1, 4), kSupplier);
        QCOMPARE(grid()->cell(1, 12), QString::number(supplier_));
        QCOMPARE(grid()->cell(1, 7), "3");
        QCOMPARE(grid()->cell(1, 8), "12.50");
        QVERIFY(label("标签_采购信息").startsWith(" 在未来〖30〗天内应向〖康泰生物〗采购如下"));

        // Another source discards the list; the caption stays until the next one is made.
        const QString caption = label("标签_采购信息");
        sourceTree()->setCurrentItem(sourceTree()->topLevelItem(0));
        QCOMPARE(grid()->rows(), 1);
        QCOMPARE(label("标签_采购信息"), caption);

        // So does another mode.
        ChooseSource(kSupplier);
        page_->OnGenerateAllReagentsOrderMenuSelected();
        QCOMPARE(grid()->rows(), 3);
        auto* modes = page_->generation()->modeBox();
        modes->setCurrentIndex(OrderGenerationSubPage::ByGroup);
        emit modes->activated(OrderGenerationSubPage::ByGroup);
        QCOMPARE(grid()->rows(), 1);
        QCOMPARE(sourceTree()->topLevelItem(0)->text(0), "按科室组别生成采购订单");
    }

    void refusesGenerationAndSavingWithoutTheRight() {
        ChooseSource(kSupplier);
        page_->OnGenerateAllReagentsOrderMenuSelected();
        CurrentUserName = QStringLiteral("李四");
        CurrentUserRights = QString(33, '0');
        const QString refusal = "用户〖李四〗目前没有使用本功能的权限，如果要使用本功能请与管理员联系！";
        MessageScript script;
        button("按钮_保存订单试剂")->click();
        QCOMPARE(script.last().text, refusal);
        QCOMPARE(db_->scalar("SELECT count(*) FROM 订单明细").toInt(), 2);
        page_->OnGenerateAllReagentsOrderMenuSelected();
        QCOMPARE(script.last().text, refusal);
        QCOMPARE(grid()->rows(), 3);  // the list shown stays

        auto* modes = page_->generation()->modeBox();
        modes->setCurrentIndex(OrderGenerationSubPage::ByHeadcountModule);
        emit modes->activated(OrderGenerationSubPage::ByHeadcountModule);
        script.clear();
        ChooseSource(QStringLiteral("入职体检"));
        QCOMPARE(script.last().text, refusal);
        QCOMPARE(grid()->rows(), 1);
    }

    void generatesTheHeadcountListOnSelection() {
        auto* modes = page_->generation()->modeBox();
        modes->setCurrentIndex(OrderGenerationSubPage::ByHeadcountModule);
        emit modes->activated(OrderGenerationSubPage::ByHeadcountModule);
        QVERIFY(modes->toolTip().startsWith("[按体检人数模块]采购功能使用方法："));
        QCOMPARE(page_->generation()->optionPane()->currentIndex(), 1);
        page_->generation()->personsBox()->setText("960");
        page_->generation()->deductStock()->setChecked(false);
        ChooseSource(QStringLiteral("入职体检"));
        QCOMPARE(grid()->rows(), 2);
        QCOMPARE(grid()->cell(1, 1), "葡萄糖测定试剂盒");
        QCOMPARE(grid()->cell(1, 7), "21");  // 960 persons / 48 tests a box: rounding up adds one to 20 as well
        QVERIFY(label("标签_采购信息").startsWith("  [ 入职体检 ]960人需采购1种试剂"));
    }

    void savesAProposalOnce() {
        ChooseSource(kSupplier);
        page_->OnGenerateAllReagentsOrderMenuSelected();
        QCOMPARE(grid()->rows(), 3);
        MessageScript script;
        button("按钮_保存订单试剂")->click();
        QVERIFY2(script.last().text.contains("采购订单保存成功"), qPrintable(script.last().text));
        QVERIFY(!button("按钮_保存订单试剂")->isEnabled());
        QCOMPARE(db_->scalar("SELECT count(*) FROM 订单明细 WHERE 订单号 LIKE '[康泰生物]%' AND 订单号 <> ?", {kOrder})
                     .toInt(),
                 2);
        QCOMPARE(db_->scalar("SELECT max(序号) FROM 订单明细").toInt(), 4);
    }

    void loadsAnOrderFromTheTree() {
        OpenSavedOrder();
        QCOMPARE(grid()->rows(), 3);
        QCOMPARE(grid()->cell(1, 1), "葡萄糖测定试剂盒");
        QCOMPARE(grid()->cell(2, 10), "14.50");
        QVERIFY(!grid()->cell(1, 13).isEmpty());
        QCOMPARE(label("标签_采购信息"), "  定单号为〖" + kOrder + "〗采购订单有2条试剂信息,合计金额：￥52.00");
        QCOMPARE(label("标签_订单生成人员"), "下单人员:" + kCreator);
        QCOMPARE(label("标签_审核人"), "审核状态:未审核");
        QVERIFY(!grid()->cellTextColor(1, 1).isValid());
        // The first line is current, and its usage tips show.
        QCOMPARE(label("标签_订单试剂名称"), "试剂名称：葡萄糖测定试剂盒");
        QCOMPARE(label("标签_采购小贴士"), "采购小贴士");

        // A year node selected clears the facts and leaves the grid empty.
        orderTree()->setCurrentItem(orderTree()->topLevelItem(0));
        QCOMPARE(grid()->rows(), 1);
        QCOMPARE(label("标签_订单生成人员"), "");
        QCOMPARE(label("标签_订单试剂名称"), "");
    }

    // Every node, from the root down to the order, shows a closed folder and an open one
    // while selected.
    void orderTreeNodesShowTheirPictures() {
        OpenSavedOrder();
        QTreeWidgetItem* order = orderTree()->currentItem();
        QVERIFY(order);
        QCOMPARE(order->text(0), kOrder);
        for (QTreeWidgetItem* item = order; item; item = item->parent())
            QVERIFY2(ShowsTwoNodePictures(item), qPrintable(item->text(0)));
    }

    void approvalRulesByUser_data() {
        QTest::addColumn<QString>("canceller");
        QTest::addColumn<bool>("cancelled");
        QTest::newRow("another user may not cancel") << "李四" << false;
        QTest::newRow("the creator may") << kCreator << true;
        QTest::newRow("the administrator may") << "管理员" << true;
    }

    void approvalRulesByUser() {
        QFETCH(QString, canceller);
        QFETCH(bool, cancelled);
        CurrentUserName = QStringLiteral("李四");
        OpenSavedOrder();
        MessageScript script;
        button("按钮_订单审核")->click();
        QCOMPARE(script.last().text, "订单[" + kOrder + "]审核成功,审核后的订单不能修改订单信息!");
        QCOMPARE(label("标签_审核人"), "审核人:李四");
        QCOMPARE(grid()->cellTextColor(1, 1), QColor(255, 0, 0));
        QVERIFY(!grid()->cellTextColor(1, 0).isValid());

        button("按钮_订单审核")->click();
        QVERIFY(script.last().text.contains("已审核过,不能重复审核"));

        CurrentUserName = canceller;
        button("按钮_取消审核")->click();
        if (!cancelled) {
            QCOMPARE(script.last().text,
                     "订单〖" + kOrder + "〗由[ " + kCreator + " ]生成,只有[ 管理员 ]或者[ 本人 ]才能取消审核!");
            QCOMPARE(db_->scalar("SELECT count(*) FROM 订单明细 WHERE 审核 = '1'").toInt(), 2);
            return;
        }
        QCOMPARE(script.last().text, "订单[" + kOrder + "]取消审核成功,取消审核后可修改订单信息!");
        QCOMPARE(label("标签_审核人"), "审核状态:未审核");
        QVERIFY(!grid()->cellTextColor(1, 1).isValid());
        QCOMPARE(db_->scalar("SELECT count(*) FROM 订单明细 WHERE 审核 = '1'").toInt(), 0);
    }

    void editsAQuantityInPlace() {
        OpenSavedOrder();
        grid()->setCurrentCellAt(2, 7);
        grid()->setCell(2, 7, "4");
        page_->OnPurchaseGridCellEdited(2, 7);
        QCOMPARE(grid()->cell(2, 10), "29.00");
        QVERIFY(label("标签_采购信息").endsWith("合计金额：￥66.50"));
        QCOMPARE(db_->scalar("SELECT 到货数量 FROM 订单明细 WHERE 试剂ID = ?", {urea_}).toDouble(), 4.0);

        MessageScript script;
        grid()->setCell(2, 7, "0");
        page_->OnPurchaseGridCellEdited(2, 7);
        QCOMPARE(script.last().text, "采购数量不能为零或空，请重新输入！");
        QCOMPARE(db_->scalar("SELECT 拟采购量 FROM 订单明细 WHERE 试剂ID = ?", {urea_}).toDouble(), 4.0);
    }

    // A proposal's 拟购 and 单价 are open for typing as the list comes, and stay open after a
    // double click in either took a line; only the grid and the caption change until the save.
    void editsAProposalBeforeItIsSaved_data() {
        QTest::addColumn<int>("removedBy");  // the column double-clicked; -1: the delete button
        QTest::newRow("as the list comes") << -1;
        QTest::newRow("after a double click in 拟购") << 7;
        QTest::newRow("after a double click in 单价") << 8;
    }

    void editsAProposalBeforeItIsSaved() {
        QFETCH(int, removedBy);
        // As on a new laboratory: enough stock for the cycle and no price yet, so every line
        // proposes 0 at 0.00.
        db_->execute("UPDATE 库存表 SET 数量 = 100");
        db_->execute("UPDATE 试剂变动 SET 单价 = 0 WHERE 变动标志 = '1'");
        QVERIFY(ShowActive(*page_, 1000, 600));
        Generate(OrderGenerationSubPage::BySupplier, kSupplier);
        QCOMPARE(Column(*grid(), 7), QStringList({"0", "0"}));
        QCOMPARE(Column(*grid(), 8), QStringList({"0.00", "0.00"}));

        MessageScript script;
        if (removedBy < 0) {
            grid()->setCurrentCellAt(2, 1);
            button("按钮_删除试剂记录")->click();
        } else {
            DoubleClick(grid(), 2, removedBy);
        }
        QCOMPARE(grid()->rows(), 2);
        QVERIFY(TypeFigure(1, 7, "3", false));
        QVERIFY(TypeFigure(1, 8, "12.5", true));
        QVERIFY(script.shown().isEmpty());
        QCOMPARE(grid()->cell(1, 7), "3");
        QCOMPARE(grid()->cell(1, 8), "12.50");
        QCOMPARE(grid()->cell(1, 10), "37.50");
        QCOMPARE(label("标签_采购信息"), " 在未来〖30〗天内应向〖康泰生物〗采购如下,共计：￥37.50");
        QCOMPARE(db_->scalar("SELECT count(*) FROM 订单明细").toInt(), 2);

        button("按钮_保存订单试剂")->click();
        QVERIFY2(script.last().text.contains("采购订单保存成功"), qPrintable(script.last().text));
        const QVariantList saved = {kOrder};
        QCOMPARE(db_->scalar("SELECT count(*) FROM 订单明细 WHERE 订单号 <> ?", saved).toInt(), 1);
        QCOMPARE(db_->scalar("SELECT 拟采购量 FROM 订单明细 WHERE 订单号 <> ?", saved).toDouble(), 3.0);
        QCOMPARE(db_->scalar("SELECT 单价 FROM 订单明细 WHERE 订单号 <> ?", saved).toDouble(), 12.5);
        QCOMPARE(db_->scalar("SELECT 到货数量 FROM 订单明细 WHERE 订单号 <> ?", saved).toDouble(), 3.0);
    }

    void refusesAZeroEmptyOrNegativeFigureInAProposal_data() {
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        const QString quantity = QStringLiteral("采购数量不能为零或空，请重新输入！");
        const QString price = QStringLiteral("试剂单价不能为零或空，请重新输入！");
        QTest::newRow("拟购 0") << 7 << "0" << quantity;
        QTest::newRow("拟购 emptied") << 7 << "" << quantity;
        QTest::newRow("单价 0") << 8 << "0" << price;
        QTest::newRow("单价 emptied") << 8 << "" << price;
        QTest::newRow("单价 below zero") << 8 << "-1" << QStringLiteral("试剂单价不能小于零，请重新输入！");
    }

    void refusesAZeroEmptyOrNegativeFigureInAProposal() {
        QFETCH(int, col);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QVERIFY(ShowActive(*page_, 1000, 600));
        Generate(OrderGenerationSubPage::BySupplier, kSupplier);
        const QString caption = label("标签_采购信息");
        QVERIFY2(caption.endsWith("75.00"), qPrintable(caption));

        MessageScript script;
        QVERIFY(TypeFigure(1, col, typed, true));
        QCOMPARE(script.shown().size(), 1);
        QCOMPARE(script.last().text, message);
        QCOMPARE(grid()->cell(1, 10), "37.50");
        QCOMPARE(label("标签_采购信息"), caption);
        // The refused figure gives way to the one it replaced, and the list is saved as shown.
        QCOMPARE(grid()->rowCells(1).mid(7, 2), QStringList({"3", "12.50"}));
        button("按钮_保存订单试剂")->click();
        QCOMPARE(script.shown().size(), 2);
        QVERIFY2(script.last().text.contains("采购订单保存成功"), qPrintable(script.last().text));
        QCOMPARE(db_->scalar("SELECT sum(拟采购量 * 单价) FROM 订单明细 WHERE 订单号 <> ?", {kOrder}).toDouble(), 75.0);
    }

    // A figure refused on a saved order's line gives way to the one it replaced, so that an edit
    // of the line's other figure multiplies the figures shown, and the caption, the printed
    // requisition and the workbook give the one total stored (line 2 is 2 x 7.25; line 1 37.50).
    void aRefusedFigureLeavesOneTotalEverywhere_data() {
        QTest::addColumn<int>("refusedCol");
        QTest::addColumn<QString>("refused");
        QTest::addColumn<QString>("edited");  // typed into the line's other figure
        QTest::addColumn<QString>("amount");
        QTest::newRow("单价 below zero, then 拟购") << 8 << "-1" << "20" << "145.00";
        QTest::newRow("单价 under half a fen, then 拟购") << 8 << "0.004" << "20" << "145.00";
        QTest::newRow("单价 no number, then 拟购") << 8 << "abc" << "20" << "145.00";
        QTest::newRow("拟购 0, then 单价") << 7 << "0" << "167.33" << "334.66";
        QTest::newRow("拟购 emptied, then 单价") << 7 << "" << "167.33" << "334.66";
    }
    void aRefusedFigureLeavesOneTotalEverywhere() {
        QFETCH(int, refusedCol);
        QFETCH(QString, refused);
        QFETCH(QString, edited);
        QFETCH(QString, amount);
        QVERIFY(ShowActive(*page_, 1000, 600));
        OpenSavedOrder();
        MessageScript script;
        QVERIFY(TypeIntoSavedLine(2, refusedCol, refused));
        QCOMPARE(script.shown().size(), 1);
        QCOMPARE(grid()->rowCells(2).mid(7, 4), QStringList({"2", "7.25", "盒", "14.50"}));
        const int editedCol = refusedCol == 7 ? 8 : 7;
        QVERIFY(TypeIntoSavedLine(2, editedCol, edited));
        QCOMPARE(script.shown().size(), 1);
        QCOMPARE(grid()->cell(2, 10), amount);

        const QString total = MoneyText(37.5 + amount.toDouble());
        QCOMPARE(MoneyText(db_->scalar("SELECT sum(拟采购量 * 单价) FROM 订单明细").toDouble()), total);
        QVERIFY2(label("标签_采购信息").endsWith("合计金额：￥" + total), qPrintable(label("标签_采购信息")));

        page_->OnPrintPurchaseOrderClicked();
        QVERIFY(PrintDataSourcePrinter().previewDialog());
        const ReportGrid& sheet = PrintDataSource();
        QVERIFY2(sheet.text(2, 1).contains("采购金额：￥" + total), qPrintable(sheet.text(2, 1)));
        QCOMPARE(sheet.text(5, 9), amount);
        PrintDataSourcePrinter().previewDialog()->close();

        const QString file = program_->path("order.xlsx");
        WorkbookExportService().chooseFile = [&](const QString&) { return file; };
        WorkbookExportService().openFile = [](const QString&, const OpenFailed&) {};
        page_->OnExportPurchaseOrderClicked();
        const XlsxContents book = ReadXlsx(file);
        QVERIFY(book.read);
        QCOMPARE(book.cells.value("K3"), "37.50");
        QCOMPARE(book.cells.value("K4"), amount);
    }

    // A figure typed and left open is judged before a button acts: taken (拟购 20 for 2), it is
    // stored and the line then moves; refused, its message is the one shown and the button does
    // nothing (信息上移 moves no line, 保存订单 saves no order).
    void aFigureLeftOpenIsJudgedBeforeAButtonActs_data() {
        QTest::addColumn<QString>("buttonName");
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("refusal");  // empty: taken
        QTest::newRow("信息上移, 拟购 20") << "按钮_上移试剂信息" << 7 << "20" << QString();
        QTest::newRow("信息上移, 拟购 0") << "按钮_上移试剂信息" << 7 << "0" << "采购数量不能为零或空，请重新输入！";
        QTest::newRow("保存订单, 单价 -1") << "按钮_保存订单试剂" << 8 << "-1" << "试剂单价不能小于零，请重新输入！";
    }
    void aFigureLeftOpenIsJudgedBeforeAButtonActs() {
        QFETCH(QString, buttonName);
        QFETCH(int, col);
        QFETCH(QString, typed);
        QFETCH(QString, refusal);
        const bool savedOrder = buttonName == "按钮_上移试剂信息";
        QVERIFY(ShowWithLines(savedOrder));
        if (savedOrder) {
            MessageScript keep;
            keep.answer(Mb::IdNo);
            DoubleClick(grid(), 2, col);
        } else {
            grid()->setFocus();
            grid()->setCurrentCellAt(2, col);
            QTest::keyClick(grid(), Qt::Key_F2);
        }
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(editor);
        editor->selectAll();
        QTest::keyClicks(editor, typed);
        const int lines = db_->scalar("SELECT count(*) FROM 订单明细").toInt();
        MessageScript script;
        QTest::mouseClick(button(qPrintable(buttonName)), Qt::LeftButton);
        QTest::qWait(50);
        QCOMPARE(script.texts(), refusal.isEmpty() ? QStringList() : QStringList{refusal});
        QCOMPARE(db_->scalar("SELECT count(*) FROM 订单明细").toInt(), lines);
        if (!savedOrder) return;
        const int row = refusal.isEmpty() ? 1 : 2;  // 尿素 was line 2
        QCOMPARE(grid()->cell(row, 1), "尿素测定试剂盒");
        QCOMPARE(grid()->rowCells(row).mid(7, 4), QStringList({refusal.isEmpty() ? "20" : "2", "7.25", "盒",
                                                               refusal.isEmpty() ? "145.00" : "14.50"}));
        QCOMPARE(db_->scalar("SELECT 拟采购量 FROM 订单明细 WHERE 试剂ID = ?", {urea_}).toDouble(),
                 refusal.isEmpty() ? 20.0 : 2.0);
    }

    // A figure refused on the purchase grid leaves the focus on its cell once the refusal is
    // answered, wherever the message put it meanwhile (without a window manager it went to the
    // sub-page tab): the next figure, typed without the mouse, goes into that cell.
    void theFocusComesBackToARefusedFigure_data() { BothSubPagesAndFigures(); }
    void theFocusComesBackToARefusedFigure() {
        QFETCH(bool, savedOrder);
        QFETCH(int, col);
        QVERIFY(ShowWithLines(savedOrder));
        MessageScript script;
        script.meanwhile([this] { tabs()->tabBar()->setFocus(Qt::OtherFocusReason); });
        QVERIFY(savedOrder ? TypeIntoSavedLine(1, col, "0") : TypeFigure(1, col, "0", true));
        QCOMPARE(script.shown().size(), 1);
        QCOMPARE(QApplication::focusWidget(), grid());
        QCOMPARE(grid()->currentRowNumber(), 1);
        QCOMPARE(grid()->currentColumnNumber(), col);

        QTest::keyClicks(grid(), "5");
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(editor);
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(grid()->cell(1, col), col == 7 ? "5" : "5.00");
        QCOMPARE(script.shown().size(), 1);
    }

    // A price stored with a fraction of a fen, as earlier releases could, is read at the fen the
    // grid shows: a loaded line's amount and the order's total, an amount after 拟购 is edited,
    // and a proposal taking it as the newest stock-in price, which totals the same before its
    // save and once saved and loaded (12.345 was multiplied as stored: 419.73 for 34 x 12.35).
    void aStoredPriceIsUsedAtTheFenItIsShownAt_data() {
        QTest::addColumn<double>("stored");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("amountOf34");
        QTest::addColumn<QString>("amountOf10");
        QTest::newRow("12.345") << 12.345 << "12.35"
                                << "419.90"
                                << "123.50";
        QTest::newRow("half a fen") << 0.005 << "0.01"
                                    << "0.34"
                                    << "0.10";
        QTest::newRow("2.675") << 2.675 << "2.68"
                               << "91.12"
                               << "26.80";
    }
    void aStoredPriceIsUsedAtTheFenItIsShownAt() {
        QFETCH(double, stored);
        QFETCH(QString, price);
        QFETCH(QString, amountOf34);
        QFETCH(QString, amountOf10);
        db_->execute("UPDATE 订单明细 SET 拟采购量 = 34, 单价 = ? WHERE 试剂ID = ?", {stored, urea_});
        OpenSavedOrder();
        QCOMPARE(grid()->rowCells(2).mid(7, 4), QStringList({"34", price, "盒", amountOf34}));
        const auto total = [](const QString& amount) { return MoneyText(37.5 + amount.toDouble()); };
        QVERIFY(label("标签_采购信息").endsWith("合计金额：￥" + total(amountOf34)));
        grid()->setCell(2, 7, "10");
        page_->OnPurchaseGridCellEdited(2, 7);
        QCOMPARE(grid()->cell(2, 10), amountOf10);
        QVERIFY(label("标签_采购信息").endsWith("合计金额：￥" + total(amountOf10)));

        // The newest stock-in price carried into a proposal (3 of each reagent).
        db_->execute("UPDATE 试剂变动 SET 单价 = ? WHERE 变动标志 = '1' AND 试剂ID = ?", {stored, urea_});
        tabs()->setCurrentIndex(0);
        Generate(OrderGenerationSubPage::BySupplier, kSupplier);
        QCOMPARE(grid()->rowCells(2).mid(7, 4), QStringList({"3", price, "盒", TwoDecimalText(3 * price.toDouble())}));
        const QString proposed = MoneyText(37.5 + 3 * price.toDouble());
        QVERIFY2(label("标签_采购信息").endsWith(proposed), qPrintable(label("标签_采购信息")));
        MessageScript script;
        button("按钮_保存订单试剂")->click();
        QVERIFY2(script.last().text.contains("采购订单保存成功"), qPrintable(script.last().text));
        const QString number =
            db_->scalar("SELECT 订单号 FROM 订单明细 WHERE 订单号 <> ? ORDER BY ID DESC LIMIT 1", {kOrder}).toString();
        OpenSavedOrder(number);
        QVERIFY2(label("标签_采购信息").endsWith(proposed), qPrintable(label("标签_采购信息")));
    }

    // The set-up that a change of the window's size runs again resets the mode, the cycle and
    // the source tree but keeps a generated list: the list is saved under the source and kind
    // it was made for, and one saved before the change is not saved again.
    void aSizeToggleKeepsWhatAListWasMadeFor_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("savedBefore");
        QTest::newRow("supplier list") << int(OrderGenerationSubPage::BySupplier) << kSupplier << "1" << false;
        QTest::newRow("group list") << int(OrderGenerationSubPage::ByGroup) << kGroup << "2" << false;
        QTest::newRow("head-count list") << int(OrderGenerationSubPage::ByHeadcountModule) << kModule << "4" << false;
        QTest::newRow("list saved before") << int(OrderGenerationSubPage::ByGroup) << kGroup << "2" << true;
    }

    void aSizeToggleKeepsWhatAListWasMadeFor() {
        QFETCH(int, mode);
        QFETCH(QString, source);
        QFETCH(QString, kind);
        QFETCH(bool, savedBefore);
        Generate(mode, source);
        const int rows = grid()->rows();
        QVERIFY(rows > 1);
        MessageScript script;
        if (savedBefore) button("按钮_保存订单试剂")->click();
        const QString caption = label("标签_采购信息");

        page_->ShowPurchasePage();  // to the other size
        page_->ShowPurchasePage();  // and back
        QCOMPARE(page_->generation()->mode(), int(OrderGenerationSubPage::BySupplier));
        QCOMPARE(grid()->rows(), rows);
        QCOMPARE(label("标签_采购信息"), caption);
        QCOMPARE(button("按钮_保存订单试剂")->isEnabled(), !savedBefore);
        button("按钮_保存订单试剂")->click();

        const QVariantList other = {kOrder};
        QCOMPARE(db_->scalar("SELECT count(DISTINCT 订单号) FROM 订单明细 WHERE 订单号 <> ?", other).toInt(), 1);
        QCOMPARE(db_->scalar("SELECT count(*) FROM 订单明细 WHERE 订单号 <> ?", other).toInt(), rows - 1);
        QVERIFY(db_->scalar("SELECT min(订单号) FROM 订单明细 WHERE 订单号 <> ?", other)
                    .toString()
                    .startsWith("[" + source + "]"));
        QCOMPARE(db_->scalar("SELECT min(订单类型) || max(订单类型) FROM 订单明细 WHERE 订单号 <> ?", other).toString(),
                 kind + kind);
    }

    // A saved order loaded on the list: the set-up after a change of size leaves no line, and no
    // caption or order facts that speak of it, and nothing to save.
    void aSizeToggleTakesALoadedOrderAway() {
        OpenSavedOrder();
        QVERIFY(label("标签_采购信息").startsWith("  定单号为〖"));
        const char* facts[] = {"标签_采购信息", "标签_订单信息", "标签_订单生成人员", "标签_订单生成时间",
                               "标签_审核人",   "标签_审核时间", "标签_订单试剂名称"};
        QVERIFY(!label("标签_审核人").isEmpty());

        MessageScript script;
        page_->ShowPurchasePage();
        QCOMPARE(tabs()->currentIndex(), 0);
        QCOMPARE(grid()->rows(), 1);
        for (const char* name : facts) QVERIFY2(label(name).isEmpty(), name);
        button("按钮_保存订单试剂")->click();
        QCOMPARE(script.last().text, "目前还没有可保存的试剂采购订单信息！");
        QCOMPARE(db_->scalar("SELECT count(*) FROM 订单明细").toInt(), 2);

        page_->ShowPurchasePage();
        tabs()->setCurrentIndex(1);
        QCOMPARE(grid()->rows(), 1);
        for (const char* name : facts) QVERIFY2(label(name).isEmpty(), name);
    }

    void movesAndDeletesLines() {
        OpenSavedOrder();
        MessageScript script;
        grid()->setCurrentCellAt(1, 1);
        button("按钮_上移试剂信息")->click();
        QCOMPARE(script.last().text, "〖葡萄糖测定试剂盒〗为第一条记录,不能进行上移操作!");
        button("按钮_下移试剂信息")->click();
        QCOMPARE(grid()->cell(2, 1), "葡萄糖测定试剂盒");
        QCOMPARE(grid()->currentRowNumber(), 2);
        QCOMPARE(db_->scalar("SELECT 序号 FROM 订单明细 WHERE 试剂ID = ?", {glucose_}).toInt(), 2);

        script.answer(Mb::IdYes);
        button("按钮_删除试剂记录")->click();
        QCOMPARE(grid()->rows(), 2);
        QCOMPARE(db_->scalar("SELECT count(*) FROM 订单明细").toInt(), 1);
        QVERIFY(label("标签_采购信息").contains("采购订单有1条试剂信息"));
    }

    // The grid's tip invites a double click in 拟购 or 单价 to change a figure. Where that double
    // click takes the line (at once on a list, after 是 on a saved order), no other line is
    // current in its place: the figure typed next, with Enter, changes no line, on the screen
    // or in 订单明细.
    void aFigureTypedAfterALineWentChangesNoLine_data() { BothSubPagesAndFigures(); }

    void aFigureTypedAfterALineWentChangesNoLine() {
        QFETCH(bool, savedOrder);
        QFETCH(int, col);
        QVERIFY(ShowWithLines(savedOrder));
        QCOMPARE(grid()->rows(), 3);
        const QStringList remaining = grid()->rowCells(2);
        const QString caption = label("标签_采购信息");
        const auto storedLine = [this] {
            return db_->scalar("SELECT 拟采购量 || '|' || 单价 || '|' || 到货数量 FROM 订单明细 WHERE 试剂ID = ?",
                               {urea_})
                .toString();
        };
        const QString stored = storedLine();

        MessageScript script;
        script.answer(Mb::IdYes);
        const QPoint cell = grid()->visualRect(grid()->model()->index(0, col)).center();
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, cell);
        QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, {}, cell);
        QCOMPARE(grid()->rows(), 2);
        QCOMPARE(grid()->currentRowNumber(), 0);
        QVERIFY(grid()->selectionModel()->selectedIndexes().isEmpty());
        QCOMPARE(label("标签_订单试剂名称"), "");  // the tips spoke of the line that went

        script.clear();
        // The keys go to the grid, and into a cell's editor while one is open; Enter closes it
        // once the key is handled.
        const auto editor = [this] {
            auto* open = grid()->viewport()->findChild<QLineEdit*>();
            return open && open->isVisible() ? open : nullptr;
        };
        const auto target = [&]() -> QWidget* { return editor() ? static_cast<QWidget*>(editor()) : grid(); };
        // "2" also begins the remaining line's number, which chooses that line no more than a cell.
        for (const char* key : {"2", "5"}) QTest::keyClicks(target(), key);
        QTest::keyClick(target(), Qt::Key_Return);
        QTRY_VERIFY(!editor());
        QCOMPARE(grid()->currentRowNumber(), 0);
        QVERIFY2(script.shown().isEmpty(), qPrintable(script.texts().join('\n')));
        QCOMPARE(grid()->rowCells(1), remaining);
        QCOMPARE(storedLine(), stored);
        if (savedOrder)
            QVERIFY(label("标签_采购信息").contains("采购订单有1条试剂信息,合计金额：￥14.50"));
        else
            QVERIFY2(label("标签_采购信息").endsWith("37.50"), qPrintable(caption));
    }

    // After 删除订单 the tree chooses no order: the deleted order's lines, caption and facts go
    // with it, and 审核订单 finds no line to approve.
    void deletingAnOrderEmptiesTheGridAndItsFacts() {
        OpenSavedOrder();
        QCOMPARE(grid()->rows(), 3);
        MessageScript script;
        script.answer(Mb::IdYes);
        button("按钮_删除订单")->click();
        QCOMPARE(script.last().text, "定单号为〖" + kOrder + "〗采购定单删除成功的！");
        QCOMPARE(db_->scalar("SELECT count(*) FROM 订单明细").toInt(), 0);
        QCOMPARE(grid()->rows(), 1);
        for (const char* name : {"标签_采购信息", "标签_订单信息", "标签_订单生成人员", "标签_订单生成时间",
                                 "标签_审核人", "标签_审核时间", "标签_订单试剂名称"})
            QVERIFY2(label(name).isEmpty(), name);
        button("按钮_订单审核")->click();
        QCOMPARE(script.last().text,
                 "订单表中没有可审核的订单试剂信息,请在左侧列表中选择具体的订单名称信息!");
    }

    void opensTheTrackingWindow() {
        tabs()->setCurrentIndex(1);
        MessageScript script;
        button("按钮_订单缺货登记")->click();
        QCOMPARE(script.last().text, "请选择你要进行缺货登记的订单号！");
        OpenSavedOrder();
        QCOMPARE(
            ModalGridRows<OrderTrackingWindow>([this] { button("按钮_订单缺货登记")->click(); }, "高级表格_缺货登记"),
            3);
        QCOMPARE(ModalGridRows<OrderTrackingWindow>([this] { page_->generation()->regroupButton()->click(); },
                                                    "高级表格_待重组订单"),
                 1);
    }

    void opensTheSearchAndModuleWindows() {
        MessageScript script;
        auto add = [this] { button("按钮_添加试剂记录")->click(); };
        add();
        QVERIFY(script.last().text.startsWith("请在左侧树形框中选择相应[供应商]"));
        ChooseSource(kSupplier);
        QVERIFY(ModalGridRows<PurchaseSearchWindow>(add, "高级表格_检索") >= 1);

        // A saved order takes reagents only while it is not approved.
        OpenSavedOrder();
        QVERIFY(ModalGridRows<PurchaseSearchWindow>(add, "高级表格_检索") >= 1);
        db_->execute("UPDATE 订单明细 SET 审核 = '1'");
        script.clear();
        QCOMPARE(ModalGridRows<PurchaseSearchWindow>(add, "高级表格_检索"), -1);
        QVERIFY(script.last().text.contains("已审核,不能修改订单信息"));

        QVERIFY(ModalGridRows<PurchaseModuleWindow>([this] { page_->generation()->modulesButton()->click(); },
                                                    "高级表格_侯选") >= 1);
    }

    void printsTheRequisition() {
        OpenSavedOrder();
        page_->OnPrintPurchaseOrderClicked();
        QVERIFY(PrintDataSourcePrinter().previewDialog());
        const ReportGrid& sheet = PrintDataSource();
        QCOMPARE(sheet.columnCount(), 9);
        QCOMPARE(sheet.text(1, 1), "市一医院试剂采购申请表");
        QVERIFY(sheet.text(2, 1).contains("采购金额：￥52.00"));
        QVERIFY(sheet.text(2, 1).contains("供应商：" + kSupplier));
        QCOMPARE(sheet.text(3, 2), "试剂名称");
        QCOMPARE(sheet.text(4, 2), "葡萄糖测定试剂盒");
        QCOMPARE(sheet.text(5, 9), "14.50");
        QCOMPARE(sheet.alignment(5, 9), ReportSheet::kRight);
        QCOMPARE(sheet.rowCount(), 6);
        QVERIFY(sheet.text(6, 1).startsWith("领导审批："));
        QCOMPARE(sheet.headRowCount(), 3);
        PrintDataSourcePrinter().previewDialog()->close();
        QCOMPARE(db_->scalar("SELECT count(*) FROM 用户操作信息 WHERE 操作事项 = '打印采购订单'").toInt(), 1);
    }

    void refusesToPrintOrExportAnEmptyGrid() {
        MessageScript script;
        tabs()->setCurrentIndex(1);
        page_->OnPrintPurchaseOrderClicked();
        QCOMPARE(script.last().text, "目前还没有可打印的试剂采购定单信息！");
        page_->OnExportPurchaseOrderClicked();
        QCOMPARE(script.last().text, "目前没有可导出的试剂采购数据,请生成定单后再进行导出!");
    }

    void exportsTheWorkbook() {
        OpenSavedOrder();
        const QString file = program_->path("order.xlsx");
        QString opened;
        WorkbookExportService().chooseFile = [&](const QString& proposed) {
            if (proposed != "市一医院试剂采购表") return QString();
            return file;
        };
        WorkbookExportService().openFile = [&](const QString& path, const OpenFailed&) { opened = path; };
        MessageScript script;
        page_->OnExportPurchaseOrderClicked();
        QCOMPARE(script.last().text, WorkbookSavedText("市一医院试剂采购表导出成功!", file));
        QCOMPARE(opened, file);
        const XlsxContents book = ReadXlsx(file);
        QVERIFY(book.read);
        QCOMPARE(book.cells.value("A1"), "市一医院试剂采购表");
        QCOMPARE(book.cells.value("B2"), "试剂名称");
        QCOMPARE(book.cells.value("K4"), "14.50");
        QVERIFY(!book.cells.contains("L2"));
        QCOMPARE(db_->scalar("SELECT count(*) FROM 用户操作信息 WHERE 操作事项 = '导出采购订单'").toInt(), 1);
    }

    void fitsTheSmallestScreen() {
        // The main window's page area on a 1366 x 768 screen, less its bars.
        const QSize area(1366, 600);
        QVERIFY(page_->minimumSize().width() <= area.width());
        QVERIFY(page_->minimumSize().height() <= area.height());
        page_->resize(page_->minimumSize());
        QVERIFY(ShowActive(*page_, page_->minimumWidth(), page_->minimumHeight()));
        const QRect inside = page_->rect();
        for (QPushButton* b : page_->findChildren<QPushButton*>()) {
            if (!b->isVisible()) continue;
            const QRect at(b->mapTo(page_.get(), QPoint(0, 0)), b->size());
            QVERIFY2(inside.contains(at), qPrintable(b->objectName()));
            QVERIFY2(b->width() >= b->sizeHint().width() - 4, qPrintable(b->objectName()));
        }
        for (QLabel* l : page_->findChildren<QLabel*>(QRegularExpression("^标签_"))) {
            if (!l->isVisible()) continue;
            QVERIFY2(inside.contains(QRect(l->mapTo(page_.get(), QPoint(0, 0)), l->size())),
                     qPrintable(l->objectName()));
        }
    }
};

QTEST_MAIN(PurchasePageTest)
#include "purchase_page_test.moc"
