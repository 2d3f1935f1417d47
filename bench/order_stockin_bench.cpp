// Order stock-in on a large laboratory: 5,000 reagents and 1,000,000 movements over ten
// years, generated once into REAGENT_BENCH_DIR (default /tmp/reagent-bench). The bookings
// run on a scratch copy, so the shared data stays clean.
//
// One figure: a ten-line purchase order taken into stock, from loading it into the window to
// the booked document shown below. It is taken through the window (offscreen, its grids
// filled, its messages answered by a script) and as the bare statements the window runs.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidgetItem>
#include <memory>

#include "bench_data.h"
#include "bench_frame.h"
#include "data/date_text.h"
#include "data/usage_log.h"
#include "platform/data_grid.h"
#include "platform/database.h"
#include "platform/message_box.h"
#include "stockin/order_stock_in.h"
#include "stockin/order_stock_in_window.h"
#include "stockin/stock_in.h"
#include "stockin/stock_in_documents.h"
#include "widget_bench_main.h"

namespace {

constexpr int kLines = 10;

struct Fixture {
    Database db;
    std::unique_ptr<OrderStockInWindow> window;
    qint64 supplier = 0;
    QList<qint64> reagents;  // busy reagents of that supplier
    int orders = 0;
};

Fixture* g = nullptr;

bool PrepareFixture() {
    LogInBenchUser();
    g = new Fixture;
    if (!g->db.open(DatabaseFilePath())) return false;
    g->supplier =
        g->db.scalar("SELECT 供应商ID FROM 试剂变动 WHERE 变动标志 = '1' ORDER BY 变动ID DESC LIMIT 1").toLongLong();
    Recordset rs = g->db.query(
        "SELECT 试剂ID FROM 试剂变动 WHERE 变动标志 = '1' AND 供应商ID = ? GROUP BY 试剂ID ORDER BY count(*) DESC "
        "LIMIT ?",
        {g->supplier, kLines});
    for (rs.moveFirst(); !rs.atEnd(); rs.moveNext()) g->reagents.append(rs.integer(1));
    g->window = std::make_unique<OrderStockInWindow>();
    g->window->show();
    QApplication::processEvents();
    return g->reagents.size() == kLines;
}

// A new pending order of ten lines, placed today; returns its number.
QString AddPendingOrder() {
    const QString number = QStringLiteral("BENCH-%1").arg(++g->orders, 4, 10, QChar('0'));
    Transaction tx(g->db);
    for (int i = 0; i < kLines; ++i)
        g->db.execute(
            "INSERT INTO 订单明细 (订单号, 下单时间, 供应商ID, 下单人员, 试剂ID, 库存量, 拟采购量, 单价, 转入库, 序号, "
            "审核, 订单类型) VALUES (?, ?, ?, '管理员', ?, 0, 5, 12.5, '1', ?, '1', '1')",
            {number, FormatDateTimeText(), g->supplier, g->reagents[i], i + 1});
    tx.commit();
    return number;
}

// The order's node as the tree holds it: root, year, month, order.
struct OrderNode {
    QTreeWidgetItem root, year, month;
    QTreeWidgetItem* order;
    explicit OrderNode(const QString& number) : order(new QTreeWidgetItem(QStringList{number})) {
        root.addChild(&year);
        year.addChild(&month);
        month.addChild(order);
    }
    ~OrderNode() {
        month.takeChildren();
        year.takeChildren();
        root.takeChildren();
        delete order;
    }
};

void BM_OrderStockInWindow(benchmark::State& state) {
    OrderStockInWindow& w = *g->window;
    auto* invoice = w.findChild<QLineEdit*>(QStringLiteral("编辑框_发票号"));
    auto* batch = w.findChild<QLineEdit*>(QStringLiteral("编辑框_试剂批号"));
    auto* places = w.findChild<QComboBox*>(QStringLiteral("组合框_存放地点"));
    invoice->setText(QStringLiteral("INV-2026"));
    batch->setText(QStringLiteral("B2026"));
    places->setCurrentIndex(0);
    int booked = 0;
    for (auto _ : state) {
        state.PauseTiming();
        OrderNode node(AddPendingOrder());
        MessageScript script;
        script.answer(Mb::IdYes);
        state.ResumeTiming();
        w.LoadOrderForStockIn(node.order);
        w.OnFillInvoiceColumnClicked();
        w.OnFillBatchColumnClicked();
        w.OnFillExpiryColumnClicked();
        w.OnFillPlaceColumnClicked();
        w.OnAuditOrderStockInClicked();
        w.OnBatchStockInOrderClicked();
        state.PauseTiming();
        booked = w.findChild<DataGrid*>(QStringLiteral("高级表格_已入库订单试剂"))->rows() - 1;
        if (script.texts().size() != 3) state.SkipWithError("the booking did not run through");
        state.ResumeTiming();
    }
    state.counters["lines"] = kLines;
    state.counters["document"] = booked;
}

void BM_OrderStockInSql(benchmark::State& state) {
    Database& db = g->db;
    const QString slip = DefaultStockInSlipNumber(db, QDate::currentDate());
    const QString expiry = IsoDate(QDate::currentDate().addDays(548));
    for (auto _ : state) {
        state.PauseTiming();
        const QString number = AddPendingOrder();
        state.ResumeTiming();
        // Loading: the lines with their names, then each reagent's latest stock-in.
        QList<qint64> ids, reagents;
        Recordset lines = db.query(
            "SELECT o.ID, o.试剂ID, r.试剂名称, r.规格, m.名称, s.名称, r.单位, o.拟采购量, o.单价 FROM 订单明细 o "
            "LEFT JOIN 试剂信息表 r ON r.试剂ID = o.试剂ID LEFT JOIN 厂商 m ON m.厂商ID = r.厂商ID "
            "LEFT JOIN 供应商 s ON s.供应商ID = o.供应商ID WHERE o.订单号 = ? AND o.转入库 = '1' AND o.订单类型 = '1' "
            "ORDER BY o.序号",
            {number});
        for (lines.moveFirst(); !lines.atEnd(); lines.moveNext()) {
            ids.append(lines.integer(1));
            reagents.append(lines.integer(2));
            StepStatement(db,
                          "SELECT 单价, 存放地点, 批号, 有效期 FROM 试剂变动 WHERE 变动标志 = '1' AND 试剂ID = ? "
                          "ORDER BY 登记日期 DESC, 变动ID DESC LIMIT 1",
                          {lines.integer(2)});
        }
        // Booking: each line in its own transaction.
        for (int i = 0; i < ids.size(); ++i) {
            Transaction tx(db);
            db.execute(
                "UPDATE 订单明细 SET 转入库 = '2', 发票号 = ?, 批号 = ?, 有效期 = ? WHERE ID = ? AND 转入库 = '1'",
                {"INV-2026", "B2026", expiry, ids[i]});
            db.execute(
                "INSERT INTO 试剂变动 (变动标志, 单号, 发票号, 登记日期, 试剂ID, 批号, 有效期, 数量, 单价, 供应商ID, "
                "操作者ID, 存放地点) VALUES ('1', ?, 'NO:INV-2026', ?, ?, 'B2026', ?, 5, 12.5, ?, 1, '冰箱A')",
                {slip, IsoDate(QDate::currentDate()), reagents[i], expiry, g->supplier});
            db.execute(
                "INSERT INTO 库存表 (入库ID, 试剂ID, 批号, 有效期, 数量, 单价, 存放地点, 供应商ID) "
                "VALUES (?, ?, 'B2026', ?, 5, 12.5, '冰箱A', ?)",
                {db.lastInsertId(), reagents[i], expiry, g->supplier});
            WriteUsageLog(db, HostName(), CurrentUserName, FormatDateTimeText(), QStringLiteral("试剂入库"),
                          QStringLiteral("订单转入库试剂[x]5盒"));
            tx.commit();
        }
        // The tree rebuilt and the document listed.
        StepStatement(db, "SELECT DISTINCT substr(下单时间, 1, 4) FROM 订单明细 WHERE 订单类型 = '1' AND 转入库 = '1'",
                      {});
        benchmark::DoNotOptimize(ListStockInSlipLines(db, slip));
    }
    state.counters["lines"] = kLines;
}

BENCHMARK(BM_OrderStockInWindow)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_OrderStockInSql)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
    return RunScratchBenchmarks(
        argc, argv, QStringLiteral("-order-stockin-scratch"), PrepareFixture,
        [] {
            if (g) g->window.reset();
            delete g;
        },
        "cannot set up the order stock-in window");
}
