/*
 * Drives the purchase search window against a fake purchase page and a temporary program database
 * filled by the catalogue fixture. Each test opens a window through Open and then works its
 * controls: the source tree, the search box, the scope check box and the results grid. It then
 * checks three things: what reached the fake page's grid and counters, the message boxes that
 * MessageScript recorded, and the rows written to the database. init builds a fresh program,
 * database and page before each test, and cleanup releases them in the reverse order.
 */
#include <QtTest>

#include <QCheckBox>
#include <QLineEdit>
#include <memory>

#include "app/globals.h"
#include "platform/data_grid.h"
#include "platform/lazy_tree.h"
#include "platform/message_box.h"
#include "purchase/purchase_lines.h"
#include "purchase/purchase_search_window.h"
#include "grid_steps.h"
#include "purchase_catalogue.h"
#include "support/controls.h"
#include "support/page_host.h"
#include "support/temp_program.h"

using namespace purchase_test;

namespace {

// The purchase page as the window sees it: its grid and two counters.
class FakePurchasePage : public PurchaseSearchHost {
public:
    // Returned by purchaseGrid, so rows the window adds land here, where the tests read them back.
    DataGrid grid;
    // Counts SetupPurchaseOrderGrid calls; addsRowsToTheComposedList expects exactly one across
    // three double clicks.
    int setups = 0;
    // Counts UpdateOrderSummaryLabel calls.
    int summaries = 0;

    DataGrid& purchaseGrid() override { return grid; }
    // Leaves the grid with only its header row and the full purchase column count, the state the
    // first added row starts from.
    void SetupPurchaseOrderGrid() override {
        ++setups;
        grid.setRows(1);
        grid.setCols(PurchaseColumn::Count);
    }
    void UpdateOrderSummaryLabel() override { ++summaries; }
};

// Order number handed to every opened window; addsLinesToTheSavedOrder finds the written line by
// it.
const QString kOrder = QStringLiteral("[瑞祥医疗器械]2026-11-03 08:05:09");

}  // namespace

class PurchaseSearchWindowTest : public QObject, public PurchaseCatalogue {
    Q_OBJECT

    std::unique_ptr<TempProgram> program_;
    std::unique_ptr<Database> db_;
    std::unique_ptr<FakePurchasePage> page_;

    // Builds a target from the given source kind and name, with kOrder as order number and order
    // kind "1"; savedOrder true makes additions go to the database's order lines, as
    // addsLinesToTheSavedOrder checks.
    std::unique_ptr<PurchaseSearchWindow> Open(PurchaseSourceKind kind, const QString& name, bool savedOrder = false) {
        PurchaseSearchTarget target;
        target.context = {kind, name};
        target.savedOrder = savedOrder;
        target.orderNumber = kOrder;
        target.orderKind = QStringLiteral("1");
        return std::make_unique<PurchaseSearchWindow>(*page_, target);
    }
    // Column 2 of this grid holds the reagent names the tests compare.
    static DataGrid* Results(QWidget& w) { return Child<DataGrid>(w, "高级表格_检索"); }
    // Double-clicks the given results row on its name column.
    static void DoubleClick(PurchaseSearchWindow& w, int row) { purchase_test::DoubleClick(Results(w), row, 2); }

private slots:
    // The program comes first, then its database, the catalogue filled into it, the administrator
    // login that sets the rights, and last the fake page.
    void init() {
        program_ = std::make_unique<TempProgram>();
        db_ = program_->open();
        Build(*db_);
        LogInAdministrator();
        page_ = std::make_unique<FakePurchasePage>();
    }
    void cleanup() {
        page_.reset();
        db_.reset();
        program_.reset();
    }

    // The scope box starts checked with its text naming the source kind, and the tree selects the
    // handed-over supplier under the root.
    void opensOnTheHandedOverSource() {
        auto w = Open(PurchaseSourceKind::Supplier, "康泰医药");
        QCOMPARE(w->windowTitle(), QStringLiteral("试剂采购检索窗口"));
        auto* scope = Child<QCheckBox>(*w, "选择框_检索控制");
        QVERIFY(scope->isChecked());
        QCOMPARE(scope->text(), QStringLiteral("仅检索当前供应商试剂"));
        auto* tree = Child<LazyTree>(*w, "树型框1");
        QCOMPARE(tree->topLevelItem(0)->text(0), QStringLiteral("所有供应商列表"));
        QCOMPARE(tree->currentItem()->text(0), QStringLiteral("康泰医药"));
        QCOMPARE(Column(*Results(*w), 2), QStringList{"乙肝表面抗原检测试剂"});
        QCOMPARE(Results(*w)->toolTip(), QStringLiteral("双击相关试剂即可加入到试剂采购定单中。"));

        // Choosing the root keeps the list; a name no item carries selects nothing.
        tree->setCurrentItem(tree->topLevelItem(0));
        QCOMPARE(Results(*w)->rows(), 2);
        auto renamed = Open(PurchaseSourceKind::Group, "已改名组别");
        QCOMPARE(Results(*renamed)->rows(), 1);
        // The scope text follows the source kind, here a group.
        QCOMPARE(Child<QCheckBox>(*renamed, "选择框_检索控制")->text(), QStringLiteral("仅检索当前组别试剂"));
    }

    // With scope on, "转氨酶" finds the supplier's two kits; unchecking scope adds a third from
    // elsewhere; "-x" matches nothing and leaves only the header row.
    void searchFollowsTextAndScope() {
        auto w = Open(PurchaseSourceKind::Supplier, "瑞祥医疗器械");
        auto* box = Child<QLineEdit>(*w, "编辑框1");
        auto* scope = Child<QCheckBox>(*w, "选择框_检索控制");
        box->setText(QStringLiteral("转氨酶"));
        QCOMPARE(Column(*Results(*w), 2), (QStringList{"谷丙转氨酶测定试剂盒", "谷草转氨酶测定试剂盒"}));
        scope->click();
        QCOMPARE(Column(*Results(*w), 2),
                 (QStringList{"谷丙转氨酶测定试剂盒", "谷草转氨酶测定试剂盒", "转氨酶校准品"}));
        box->setText(QStringLiteral("-x"));
        QCOMPARE(Results(*w)->rows(), 1);
        box->clear();
        QCOMPARE(Results(*w)->rows(), 6);  // every reagent in use
        // Column 0 numbers the listed reagents from 1 in display order.
        QCOMPARE(Column(*Results(*w), 0), (QStringList{"1", "2", "3", "4", "5"}));
    }

    void addsRowsToTheComposedList() {
        auto w = Open(PurchaseSourceKind::Supplier, "瑞祥医疗器械");
        // Records every message box shown while it lives; until answer(Mb::IdYes) the duplicate
        // question gets a refusing answer, as the row count staying at 2 shows.
        MessageScript script;
        DoubleClick(*w, 1);
        QCOMPARE(page_->setups, 1);
        QCOMPARE(page_->summaries, 1);
        QCOMPARE(page_->grid.rows(), 2);
        QCOMPARE(page_->grid.cell(1, PurchaseColumn::Name), QStringLiteral("谷丙转氨酶测定试剂盒"));
        QCOMPARE(page_->grid.cell(1, PurchaseColumn::Amount), QStringLiteral("12.50"));
        QCOMPARE(page_->grid.cellNumber(1, PurchaseColumn::Amount).value_or(-1), 12.5);
        QCOMPARE(page_->grid.cell(1, PurchaseColumn::LineId), QString());
        QVERIFY(script.shown().isEmpty());

        // The same reagent again asks; No adds nothing, Yes a second row.
        DoubleClick(*w, 1);
        QCOMPARE(script.texts(),
                 QStringList{"软件自动生成的采购订单中已有名为〖谷丙转氨酶测定试剂盒〗的试剂,你要重复添加本试剂吗?"});
        QCOMPARE(script.last().flags, 36);
        QCOMPARE(page_->grid.rows(), 2);
        script.answer(Mb::IdYes);
        DoubleClick(*w, 1);
        QCOMPARE(page_->grid.rows(), 3);
        // The Number column counts the rows added so far, so the second row gets "2".
        QCOMPARE(page_->grid.cell(2, PurchaseColumn::Number), QStringLiteral("2"));
        QCOMPARE(page_->setups, 1);
        QCOMPARE(Count(*db_, "订单明细"), 0);
        QCOMPARE(Count(*db_, "用户操作信息"), 0);
    }

    // A saved order writes an 订单明细 line under kOrder without asking, and the page row carries that
    // line's ID, sequence 1 and the catalogue's reagent ID ast_.
    void addsLinesToTheSavedOrder() {
        auto w = Open(PurchaseSourceKind::Supplier, "瑞祥医疗器械", true);
        MessageScript script;
        DoubleClick(*w, 2);
        QVERIFY(script.shown().isEmpty());
        const qint64 line = db_->scalar("SELECT ID FROM 订单明细 WHERE 订单号 = ?", {kOrder}).toLongLong();
        QVERIFY(line > 0);
        QCOMPARE(page_->grid.cell(1, PurchaseColumn::LineId), QString::number(line));
        QCOMPARE(page_->grid.cell(1, PurchaseColumn::Sequence), QStringLiteral("1"));
        QCOMPARE(page_->grid.cell(1, PurchaseColumn::ReagentId), QString::number(ast_));
    }

    void refusalsAddNothing() {
        CurrentUserRights[8] = '0';
        auto w = Open(PurchaseSourceKind::Supplier, "瑞祥医疗器械");
        MessageScript script;
        DoubleClick(*w, 1);
        QCOMPARE(script.texts(),
                 QStringList{"用户〖管理员〗目前没有使用本功能的权限，如果要使用本功能请与管理员联系！"});
        CurrentUserRights[8] = '1';
        auto groups = Open(PurchaseSourceKind::Group, "生化试剂");
        script.clear();
        // Needs a stock price and a supplier before it can be added, so this shows one message and
        // sets up nothing.
        DoubleClick(*groups, 3);  // 葡萄糖测定试剂盒 was never stocked in
        QCOMPARE(script.shown().size(), 1);
        QVERIFY(script.last().text.contains(QStringLiteral("还没有入库单价或供应商")));
        QCOMPARE(page_->setups, 0);
        // An empty list adds nothing.
        Child<QLineEdit>(*groups, "编辑框1")->setText(QStringLiteral("-x"));
        // Emitted directly because after "-x" there is no data row to click; row 1 does not exist.
        emit Results(*groups)->cellDoubleClickedAt(1, 1);
        QCOMPARE(script.shown().size(), 1);
        QCOMPARE(page_->setups, 0);
    }

    // The frame, not only the client area, must fit a 1366 by 768 screen.
    void fitsTheSmallestScreen() {
        auto w = Open(PurchaseSourceKind::Supplier, "瑞祥医疗器械");
        QVERIFY(ShowActive(*w, w->width(), w->height()));
        QVERIFY(w->frameGeometry().width() <= 1366);
        QVERIFY(w->frameGeometry().height() <= 768);
    }
};

QTEST_MAIN(PurchaseSearchWindowTest)
#include "purchase_search_window_test.moc"
