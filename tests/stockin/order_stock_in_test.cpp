/*
 * Tests how purchase-order lines are taken into stock: orders are listed into a year/month tree
 * and a grid, audited cell by cell, booked line by line, and each booking writes a transfer report
 * to disk. A new fixture per test opens a database inside its own program folder and adds one
 * manufacturer, one supplier and two reagents. Line adds order lines, Entry fills a grid row the
 * way a user would, and PendingEntries turns every pending line of an order into such rows.
 * Booking tests therefore run list → grid rows → OrderBooking → BookOrderLines, then read back the
 * movement, stock, log and order-line tables and any report files.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <optional>

#include "app/globals.h"
#include "data/date_text.h"
#include "order_line_fixture.h"
#include "stock_in_fixture.h"
#include "stockin/order_stock_in.h"
#include "stockin/stock_in.h"
#include "support/disk_space.h"
#include "support/file_mode.h"
#include "support/temp_program.h"

using namespace stockin_test;

namespace {

// A fixed day and time are passed in as the booking moment, so slip dates and report names can be
// predicted: kNow at 9:05:07 gives the file-name prefix 2026年12月14日9时5分7秒.
const QDate kDay(2026, 12, 14);
const QDateTime kNow(kDay, QTime(9, 5, 7));

class OrderStockInTest : public ::testing::Test {
protected:
    // The global current user gets the same name that every OrderBooking carries.
    void SetUp() override {
        db_ = program_.open();
        CurrentUserName = QStringLiteral("张三");
        maker_ = AddManufacturer(*db_, "华康生物");
        supplier_ = AddSupplier(*db_, "瑞祥医疗器械");
        alt_ = AddReagent(*db_, {"谷丙转氨酶测定试剂盒", "GBZAMCDSJH", "6901234567892", maker_});
        ast_ = AddReagent(*db_, {"谷草转氨酶测定试剂盒", "GCZAMCDSJH", "6901234567809", maker_});
    }
    // By default a line is pending (state "1"; the tree test lists "2" under Stocked) and of kind
    // "1", the only kind the tree lists.
    qint64 Line(const QString& order, qint64 reagent, int sequence, const QString& state = "1",
                const QString& placed = "2026-11-03 10:15:00", const QString& kind = "1") {
        OrderLineRow l;
        l.order = order;
        l.placed = placed;
        l.supplier = supplier_;
        l.reagent = reagent;
        l.sequence = sequence;
        l.state = state;
        l.kind = kind;
        return AddOrderLine(*db_, l);
    }
    // A grid row of the loaded line, completed as the user would.
    OrderEntryRow Entry(const OrderStockInLine& l) const {
        // The typed cells are the invoice, batch, a Chinese-form expiry, quantity 10, price 3.5
        // and place. The ids stay text as the grid holds them, and the last one is the order line
        // that booking marks as stocked.
        return {l.name,
                l.supplier,
                "INV-26",
                "B2611",
                "2027年11月30日",
                "10",
                "3.5",
                l.unit,
                "冰箱A",
                QString::number(l.reagentId),
                QString::number(l.manufacturerId),
                QString::number(l.supplierId),
                QString::number(l.lineId)};
    }
    // Every row of one booking shares a single user, day and slip number.
    OrderBooking Booking(const QList<OrderEntryRow>& rows) const {
        OrderBooking b;
        b.userName = QStringLiteral("张三");
        b.userId = 1;
        b.date = kDay;
        b.slipNumber = QStringLiteral("[入]20261214-001");
        b.rows = rows;
        return b;
    }
    // With false the list carries no latest batch. Rows follow the list's order, which is by
    // sequence, not by insertion.
    QList<OrderEntryRow> PendingEntries(const QString& order) {
        QList<OrderEntryRow> rows;
        for (const OrderStockInLine& l : ListOrderLinesForStockIn(*db_, OrderTab::Pending, order, false))
            rows.append(Entry(l));
        return rows;
    }

    // The database is opened from program_'s folder, so program_ must outlive db_. Members are
    // destroyed in reverse order, so db_ goes first.
    TempProgram program_;
    std::unique_ptr<Database> db_;
    qint64 maker_ = 0, supplier_ = 0, alt_ = 0, ast_ = 0;
};

TEST_F(OrderStockInTest, TreeListsOrdersOfKindOneByStateYearAndMonth) {
    Line("D-A", alt_, 1, "1", "2026-11-03 10:15:00");
    Line("D-A", ast_, 2, "2", "2026-11-03 10:15:00");  // booked in part: under both tabs
    Line("D-B", alt_, 1, "1", "2025-02-20 08:00:00");
    Line("D-C", alt_, 1, "1", "2026-11-20 08:00:00");
    // Orders per reagent group or purchase module are never taken into stock here.
    Line("G-1", alt_, 1, "1", "2024-05-01 08:00:00", "2");
    Line("G-2", alt_, 1, "1", "2026-11-05 08:00:00", "3");

    // 2024 is absent because its only order, G-1, is of kind 2. D-B keeps 2025 under Pending.
    EXPECT_EQ(ListOrderYears(*db_, OrderTab::Pending), QList<int>({2025, 2026}));
    EXPECT_EQ(ListOrderYears(*db_, OrderTab::Stocked), QList<int>({2026}));
    EXPECT_EQ(ListOrderMonths(*db_, OrderTab::Pending, 2026), QList<int>({11}));
    EXPECT_EQ(ListOrderMonths(*db_, OrderTab::Pending, 2024), QList<int>());
    // G-2 also falls in November 2026 but is of kind 3, so only D-A and D-C are listed.
    EXPECT_EQ(ListOrderNumbers(*db_, OrderTab::Pending, 2026, 11), QStringList({"D-A", "D-C"}));
    // D-A is the only order with a state-2 line, so it is the only order under Stocked.
    EXPECT_EQ(ListOrderNumbers(*db_, OrderTab::Stocked, 2026, 11), QStringList({"D-A"}));
    // With false, the caption tells the user that no purchase order exists yet and where to make
    // one.
    EXPECT_EQ(OrderTreeCaption(false), " 你还没有生成采购订单试剂目录，请在试剂采购界面生成采购订单。");
}

TEST_F(OrderStockInTest, LoadingShowsTheTabsLinesInTheirOrderWithTheLatestStockIn) {
    MovementRow m;
    m.slip = "[入]20260101-001";
    m.date = QDate(2026, 1, 1);
    m.reagent = ast_;
    m.supplier = supplier_;
    m.place = "冰箱B";
    AddMovement(*db_, m);  // batch B1, expiry 2030-01-01
    // The lines are added out of sequence order, so only sorting by sequence can put `first` ahead
    // of `second`.
    const qint64 second = Line("D-A", alt_, 2);
    const qint64 first = Line("D-A", ast_, 1);
    // Invoice, batch and expiry are stored on the stocked line so that the Stocked tab has values
    // to show.
    const qint64 stocked = Line("D-A", alt_, 3, "2");
    db_->execute("UPDATE 订单明细 SET 发票号 = 'INV', 批号 = 'OLD', 有效期 = '2027-03-01' WHERE ID = ?", {stocked});

    // Even without the latest-batch flag, the place column comes from the reagent's latest
    // stock-in (冰箱B), while batch and expiry stay empty.
    const QList<OrderStockInLine> pending = ListOrderLinesForStockIn(*db_, OrderTab::Pending, "D-A", false);
    ASSERT_EQ(pending.size(), 2);
    EXPECT_EQ(pending[0].lineId, first);
    EXPECT_EQ(pending[1].lineId, second);
    const QStringList row = OrderGridRows(pending)[0];
    // The price prints as 3.50 and the amount as 35.00 = 10 × 3.5. The trailing "1" is the line's
    // state.
    EXPECT_EQ(row, QStringList({"1", "谷草转氨酶测定试剂盒", "2×50ml", "华康生物", "瑞祥医疗器械", "", "", "", "10",
                                "3.50", "盒", "35.00", "冰箱B", QString::number(ast_), QString::number(maker_),
                                QString::number(supplier_), QString::number(first), "1"}));
    EXPECT_EQ(OrderGridRows(pending)[1][OrderCol::Place], "");  // never stocked in

    const QList<OrderStockInLine> withLast = ListOrderLinesForStockIn(*db_, OrderTab::Pending, "D-A", true);
    // With true, batch and expiry are copied from the reagent's latest movement, and the expiry is
    // shown as a Chinese date. The never-stocked reagent gets empty cells.
    EXPECT_EQ(OrderGridRows(withLast)[0].mid(OrderCol::Batch, 2), QStringList({"B1", "2030年1月1日"}));
    EXPECT_EQ(OrderGridRows(withLast)[1].mid(OrderCol::Batch, 2), QStringList({"", ""}));

    const QList<OrderStockInLine> done = ListOrderLinesForStockIn(*db_, OrderTab::Stocked, "D-A", false);
    ASSERT_EQ(done.size(), 1);
    // The Stocked tab shows the values stored on the line; '2027-03-01' is shown as 2027年3月1日.
    EXPECT_EQ(OrderGridRows(done)[0].mid(OrderCol::Invoice, 3), QStringList({"INV", "OLD", "2027年3月1日"}));
    // The total prints with thousands separators and two decimals, digit for digit: 16777217.0
    // gives 16,777,217.00.
    EXPECT_EQ(OrderSummaryCaption("D-A", 2, 16777217.0), "  订单[D-A]共有2条记录,合计金额：￥16,777,217.00");
}

TEST_F(OrderStockInTest, ExpiryTextsReadAsCalendarDatesInTheBookableRange) {
    const struct {
        const char* text;
        QDate expected;
    } cases[] = {
        {"20150505", QDate(2015, 5, 5)},
        {"2015年5月5日", QDate(2015, 5, 5)},
        {" 2015-05-05 ", QDate(2015, 5, 5)},
        {"2016-7-1", QDate(2016, 7, 1)},
        {"20151301", QDate()},
        {"2015年13月1日", QDate()},
        {"20150230", QDate()},
        {"18991231", QDate()},
        {"2015/05/05", QDate()},
        {"", QDate()},
        {"2015年5月5日8时", QDate()},
    };
    // Accepted forms are eight digits, y年m月d日, and dashed dates with one-digit parts, all with
    // surrounding spaces trimmed. Month 13, 30 February, 1899, slashes, empty text and a trailing
    // hour all give no date.
    for (const auto& c : cases) {
        const std::optional<QDate> date = ParseExpiryText(QString::fromUtf8(c.text));
        EXPECT_EQ(date.value_or(QDate()), c.expected) << c.text;
    }
}

TEST_F(OrderStockInTest, AuditNamesTheFirstFaultyCellInColumnOrder) {
    const QStringList headers = OrderGridHeaders();
    // This row passes every check. Each case spoils a copy of it only in the fields named by its
    // lambda.
    OrderEntryRow good{"甲", "瑞祥", "INV", "B1", "20271130", "10", "3.5", "盒", "冰箱A", "1", "1", "1", "1"};
    const struct {
        std::function<void(OrderEntryRow&)> spoil;
        int col;
        QString message;
        QString field;
    } cases[] = {
        {[](OrderEntryRow& r) { r.invoice = "  "; }, OrderCol::Invoice, "软件检测到〖发票号〗列,第2行为空,请重新输入.",
         "编辑框_发票号"},
        {[](OrderEntryRow& r) { r.batch = ""; }, OrderCol::Batch, "软件检测到〖批号〗列,第2行为空,请重新输入.",
         "编辑框_试剂批号"},
        {[](OrderEntryRow& r) { r.expiry = "2015年13月1日"; }, OrderCol::Expiry,
         "软件检测到〖有效期〗列,第2行时间值非法,请重新输。", "日期框_有效期"},
        {[](OrderEntryRow& r) { r.quantity = "0.00000005"; }, OrderCol::Quantity,
         "软件检测到〖数量〗列,第2行数量值非法,请重新输入。", ""},
        {[](OrderEntryRow& r) { r.quantity = "5箱"; }, OrderCol::Quantity,
         "软件检测到〖数量〗列,第2行数量值非法,请重新输入。", ""},
        {[](OrderEntryRow& r) { r.price = "2e9"; }, OrderCol::Price,
         "软件检测到〖单价〗列,第2行单价值非法,请重新输入。", ""},
        {[](OrderEntryRow& r) { r.place = ""; }, OrderCol::Place,
         "软件检测到〖存放地点〗列,第2行存放地点为空,请重新输入。", ""},
        // Only the first fault counts.
        {[](OrderEntryRow& r) { r.batch = r.place = ""; }, OrderCol::Batch,
         "软件检测到〖批号〗列,第2行为空,请重新输入.", "编辑框_试剂批号"},
    };
    // Only the second row is spoiled, so the reported row is always 2 (counted from one). col
    // gives the grid column, and field names an input only for the invoice, batch and expiry
    // cases.
    for (const auto& c : cases) {
        OrderEntryRow bad = good;
        c.spoil(bad);
        // This audit takes no database, so it judges the cells alone and not whether the lines are
        // still pending.
        const OrderStockInOutcome out = AuditOrderStockInLines({good, bad}, headers);
        EXPECT_FALSE(out.ok) << c.message.toStdString();
        EXPECT_EQ(out.message, c.message);
        EXPECT_EQ(out.flags, 16);
        EXPECT_EQ(out.title, kTipTitleAscii);
        EXPECT_EQ(out.row, 2);
        EXPECT_EQ(out.col, c.col);
        EXPECT_EQ(out.field, c.field);
    }
    const OrderStockInOutcome passed = AuditOrderStockInLines({good, good}, headers);
    EXPECT_TRUE(passed.ok);
    EXPECT_EQ(passed.message, "入库数据审核通过,单击[ 批量入库订单试剂 ]就可以一键入库订单试剂。");
    // An empty grid is refused with its own message rather than passing.
    const OrderStockInOutcome empty = AuditOrderStockInLines({}, headers);
    EXPECT_FALSE(empty.ok);
    EXPECT_EQ(empty.message, "表格中没有可检查的数据，请在左侧树形框中选择订单名称！");
}

TEST_F(OrderStockInTest, BookedLineLeavesExactlyTheRowsOfAStockInPageBooking) {
    const qint64 line = Line("D-A", alt_, 1);
    // The line is booked first through the order path, and then the same entry is booked through
    // the stock-in page path for comparison.
    const OrderBookingResult result = BookOrderLines(*db_, Booking(PendingEntries("D-A")), kNow);
    ASSERT_EQ(result.booked, 1);

    StockInEntry e;
    // The page entry needs a rights string, here 33 characters all set to '1'.
    e.rights = QString(33, '1');
    e.userName = "张三";
    e.userId = 1;
    e.date = kDay;
    e.slipNumber = "[入]20261214-001";
    e.supplierChosen = e.placeChosen = true;
    e.supplierId = supplier_;
    e.invoice = "INV-26";
    e.reagentId = alt_;
    e.manufacturerId = maker_;
    e.reagentName = "谷丙转氨酶测定试剂盒";
    e.batch = "B2611";
    e.expiry = QDate(2027, 11, 30);
    e.unit = "盒";
    e.place = "冰箱A";
    e.quantityText = "10";
    e.priceText = "3.5";
    ASSERT_TRUE(BookStockIn(*db_, e, kNow).ok);

    const QString movement =
        "SELECT 变动标志, 单号, 发票号, 登记日期, 试剂ID, 批号, 有效期, 数量, 单价, 认领部门, 认领人, 供应商ID, "
        "操作者ID, 存放地点, 厂家ID, 报损原因, 入库ID FROM 试剂变动 ORDER BY 变动ID";
    // Both movement rows are read column by column, ordered by 变动ID, so they can be compared as
    // whole rows.
    Recordset rows = db_->query(movement);
    ASSERT_EQ(rows.rowCount(), 2);
    QVariantList first, second;
    for (int c = 1; c <= rows.columnCount(); ++c) first.append(rows.value(c));
    rows.moveNext();
    for (int c = 1; c <= rows.columnCount(); ++c) second.append(rows.value(c));
    // Every column is equal, so the order path writes the same movement as the page. The invoice
    // gets the "NO:" prefix in both.
    EXPECT_EQ(first, second);
    EXPECT_EQ(first[2].toString(), "NO:INV-26");
    // Each stock batch points at its movement through 入库ID = 变动ID with the same quantity, batch
    // and expiry, which gives two rows, one per booking.
    EXPECT_EQ(db_->scalar("SELECT count(*) FROM 库存表 k JOIN 试剂变动 v ON v.变动ID = k.入库ID "
                          "WHERE k.数量 = v.数量 AND k.批号 = v.批号 AND k.有效期 = v.有效期")
                  .toInt(),
              2);
    // The first log row in ID order is the order booking's. Its text names the reagent, quantity
    // and unit.
    EXPECT_EQ(db_->scalar("SELECT 操作事项 FROM 用户操作信息 WHERE 操作类别 = '试剂入库' ORDER BY ID").toString(),
              "订单转入库试剂[谷丙转氨酶测定试剂盒]10盒");
    // The order line is stocked in and keeps what was entered.
    EXPECT_EQ(OrderLineText(*db_, line, "转入库"), "2");
    EXPECT_EQ(OrderLineText(*db_, line, "发票号"), "INV-26");
    EXPECT_EQ(OrderLineText(*db_, line, "批号"), "B2611");
    // The expiry typed as 2027年11月30日 is stored on the line as ISO text.
    EXPECT_EQ(OrderLineText(*db_, line, "有效期"), "2027-11-30");
}

TEST_F(OrderStockInTest, OneFailingLineOfTwoIsLeftPendingAndTheReportGoesToTheFailureFolder) {
    const qint64 good = Line("D-A", alt_, 1);
    const qint64 bad = Line("D-A", ast_, 2);
    // The trigger aborts only the ast_ stock insert. The second line therefore fails after its
    // movement row, and the first line still books.
    BreakStockBatchesOf(*db_, ast_);

    const OrderBookingResult result = BookOrderLines(*db_, Booking(PendingEntries("D-A")), kNow);
    EXPECT_EQ(result.booked, 1);
    EXPECT_EQ(result.failed, 1);
    // bookedRows has one flag per input row, in grid order.
    EXPECT_EQ(result.bookedRows, QList<bool>({true, false}));
    // Each log line ends in CRLF. A failure is followed by a reason line carrying the trigger's
    // RAISE message.
    EXPECT_EQ(result.log,
              "[谷丙转氨酶测定试剂盒]入库成功！\r\n[谷丙转氨酶测定试剂盒]更新库存成功!\r\n"
              "[谷草转氨酶测定试剂盒]入库失败！\r\n原因：库存表写入失败\r\n");
    EXPECT_EQ(OrderLineText(*db_, good, "转入库"), "2");
    EXPECT_EQ(OrderLineText(*db_, bad, "转入库"), "1");
    // The failed line keeps its empty batch, so nothing typed in the grid is stored on it.
    EXPECT_EQ(OrderLineText(*db_, bad, "批号"), "");
    // The failed line left no stock-in row and no log row behind.
    EXPECT_EQ(Count(*db_, "试剂变动"), 1);
    // Only the first line's stock batch remains, so the failed line's movement was undone along
    // with it.
    EXPECT_EQ(Count(*db_, "库存表"), 1);
    EXPECT_EQ(Count(*db_, "用户操作信息"), 1);
    EXPECT_EQ(OrderBookingFailureMessage(result.booked),
              "已成功导入订单试剂记录1条，检测到转入失败记录，请查看导入情况信息显示记录！");

    // failed > 0 sends the report to the sb folder; the later report test shows that a success
    // goes to cg.
    const TransferReport report =
        WriteTransferReport(program_.folder(), kNow, "[入]20261214-001", result.log, result.failed > 0);
    ASSERT_TRUE(report.written) << report.warning.toStdString();
    // The name is the booking time in Chinese form followed by the slip number and .txt.
    EXPECT_EQ(report.path, program_.path("ddzrk/sb/2026年12月14日9时5分7秒[入]20261214-001.txt"));
    QFile file(report.path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file holds the log exactly, read back as UTF-8.
    EXPECT_EQ(QString::fromUtf8(file.readAll()), result.log);
}

TEST_F(OrderStockInTest, ALineIsNeverBookedTwice) {
    Line("D-A", alt_, 1);
    const QList<OrderEntryRow> rows = PendingEntries("D-A");
    ASSERT_EQ(BookOrderLines(*db_, Booking(rows), kNow).booked, 1);
    // The same grid booked again, as after a second audit or from another workstation.
    const OrderBookingResult again = BookOrderLines(*db_, Booking(rows), kNow);
    // The line is already in state 2, so the booking is refused with a reason instead of writing a
    // second movement.
    EXPECT_EQ(again.booked, 0);
    EXPECT_EQ(again.log, "[谷丙转氨酶测定试剂盒]入库失败！\r\n原因：订单记录已入库或已不存在\r\n");
    EXPECT_EQ(Count(*db_, "试剂变动"), 1);
    EXPECT_EQ(Count(*db_, "库存表"), 1);
}

TEST_F(OrderStockInTest, InvoiceAndBatchAreStoredAsTheGridShowsThem) {
    const qint64 line = Line("D-A", alt_, 1);
    QList<OrderEntryRow> rows = PendingEntries("D-A");
    // Spaces inside, a leading space and a trailing ideographic space (U+3000) are all kept:
    // nothing is trimmed before storing.
    rows[0].invoice = QStringLiteral("INV 26");
    rows[0].batch = QStringLiteral(" B2611 A\u3000");
    ASSERT_EQ(BookOrderLines(*db_, Booking(rows), kNow).booked, 1);
    // Only the movement's invoice gets the "NO:" prefix; the order line keeps the invoice as
    // typed.
    EXPECT_EQ(db_->scalar("SELECT 发票号 FROM 试剂变动").toString(), "NO:INV 26");
    EXPECT_EQ(db_->scalar("SELECT 批号 FROM 试剂变动").toString(), rows[0].batch);
    EXPECT_EQ(db_->scalar("SELECT 批号 FROM 库存表").toString(), rows[0].batch);
    EXPECT_EQ(OrderLineText(*db_, line, "发票号"), "INV 26");
    EXPECT_EQ(OrderLineText(*db_, line, "批号"), rows[0].batch);
}

TEST_F(OrderStockInTest, AuditRefusesLinesNoLongerPending) {
    const QStringList headers = OrderGridHeaders();
    const struct {
        std::function<void(Database&, qint64 line)> change;
        QString message;
    } cases[] = {
        {[](Database& db, qint64 line) { db.execute("UPDATE 订单明细 SET 转入库 = '2' WHERE ID = ?", {line}); },
         "软件检测到第2行试剂〖谷草转氨酶测定试剂盒〗已入库,请勿重复入库!"},
        {[](Database& db, qint64 line) { db.execute("DELETE FROM 订单明细 WHERE ID = ?", {line}); },
         "软件检测到第2行试剂〖谷草转氨酶测定试剂盒〗的订单记录已不存在,请在左侧重新选择订单!"},
    };
    // Each case clears the order table and adds fresh lines, so the ids never carry over between
    // cases.
    for (const auto& c : cases) {
        db_->execute("DELETE FROM 订单明细");
        Line("D-A", alt_, 1);
        const qint64 second = Line("D-A", ast_, 2);
        const QList<OrderEntryRow> rows = PendingEntries("D-A");
        // This audit reads the database. It passes before the change, so the refusal that follows
        // comes from the change alone.
        EXPECT_TRUE(AuditOrderStockInLines(*db_, rows, headers).ok);
        c.change(*db_, second);
        const OrderStockInOutcome out = AuditOrderStockInLines(*db_, rows, headers);
        EXPECT_FALSE(out.ok);
        EXPECT_EQ(out.message, c.message);
        EXPECT_EQ(out.row, 2);
        // A line that is no longer pending is reported on the name column, not on a typed cell.
        EXPECT_EQ(out.col, OrderCol::Name);
    }
}

TEST_F(OrderStockInTest, CellsThatAreNoFiguresOrIdsFailTheirLineOnly) {
    Line("D-A", alt_, 1);
    Line("D-A", ast_, 2);
    const struct {
        std::function<void(OrderEntryRow&)> spoil;
        const char* what;
    } cases[] = {
        {[](OrderEntryRow& r) { r.quantity = "10; DROP TABLE 库存表"; }, "quantity"},
        {[](OrderEntryRow& r) { r.price = "-1"; }, "price"},
        {[](OrderEntryRow& r) { r.expiry = "20271301"; }, "expiry"},
        {[](OrderEntryRow& r) { r.reagentId = "1 OR 1=1"; }, "reagent"},
        {[](OrderEntryRow& r) { r.lineId = "x"; }, "line"},
    };
    // Each case spoils the first row and books only that row, so one failure is the whole result.
    for (const auto& c : cases) {
        QList<OrderEntryRow> rows = PendingEntries("D-A");
        ASSERT_EQ(rows.size(), 2);
        c.spoil(rows[0]);
        const OrderBookingResult result = BookOrderLines(*db_, Booking({rows[0]}), kNow);
        // A cell that is not a plain figure, date or id fails its line.
        EXPECT_EQ(result.failed, 1) << c.what;
    }
    // Across all cases no movement row was written: the cell fails the line before anything is
    // stored.
    EXPECT_EQ(Count(*db_, "试剂变动"), 0);
}

TEST_F(OrderStockInTest, ReportFolderIsMadeTheNameIsPlainAndAFailedWriteIsReported) {
    // A loose mask is set, so the 0600 and 0700 modes checked below must come from the report
    // writer and not from the mask.
    const ScopedFileMask loose(022);
    const struct {
        QString slipNumber;
        QString expectedName;
    } cases[] = {
        {"[入]20150501-001", "2026年12月14日9时5分7秒[入]20150501-001.txt"},
        {"..\\..\\x", "2026年12月14日9时5分7秒.._.._x.txt"},
        {QString("[入]1") + QChar(0x202E) + "fdp.txt", "2026年12月14日9时5分7秒[入]1_fdp.txt.txt"},
        {"[入]" + QString(300, '9'), "2026年12月14日9时5分7秒[入]" + QString(217, '9') + ".txt"},
    };
    for (const auto& c : cases) {
        const TransferReport ok =
            WriteTransferReport(program_.folder(), kNow, c.slipNumber, "[甲]入库成功！\r\n", false);
        ASSERT_TRUE(ok.written) << ok.warning.toStdString();
        // A report with no failure goes to ddzrk/cg.
        EXPECT_EQ(QFileInfo(ok.path).dir().path(), program_.path("ddzrk/cg"));
        EXPECT_EQ(QFileInfo(ok.path).fileName(), c.expectedName);
        // The file is readable only by its owner, and both folders below are 0700.
        EXPECT_EQ(ModeOf(ok.path), 0600);
    }
    EXPECT_EQ(ModeOf(program_.path("ddzrk")), 0700);
    EXPECT_EQ(ModeOf(program_.path("ddzrk/cg")), 0700);

    // A file where the folder should be.
    TempProgram blocked(false);
    QFile plug(blocked.path("ddzrk"));
    ASSERT_TRUE(plug.open(QIODevice::WriteOnly));
    plug.close();
    // A plain file named ddzrk stops the folder from being made, and the warning ends with a
    // reason naming that path.
    const TransferReport failed = WriteTransferReport(blocked.folder(), kNow, "[入]1", "x", true);
    EXPECT_FALSE(failed.written);
    EXPECT_TRUE(failed.warning.endsWith("原因：路径中的〖" + blocked.path("ddzrk") + "〗是文件，不是文件夹"))
        << failed.warning.toStdString();
}

// A report that cannot be saved says why: a report folder that may well be there behind a
// folder that may not be entered is not made again, and a disk that fills up is told by the
// system's reason, with no part of the report left behind.
TEST_F(OrderStockInTest, AReportThatCannotBeSavedSaysWhy) {
    const struct {
        const char* what;
        bool locked;  // ddzrk may not be entered; otherwise the disk fills up
        QString reason;
    } cases[] = {
        {"a folder that may not be entered", true, "原因：没有进入文件夹〖{ddzrk}〗的权限"},
        {"a disk that fills up", false, "无法保存：文件太大"},
    };
    // Each case gets its own program folder with ddzrk/cg already made, so the writer is not asked
    // to create it.
    for (const auto& c : cases) {
        TempProgram program(false);
        const QString ddzrk = program.path("ddzrk");
        ASSERT_TRUE(QDir().mkpath(ddzrk + "/cg"));
        TransferReport report;
        {
            // Mode 0600 leaves ddzrk without its execute bit, so it cannot be entered. The other
            // case limits file size instead.
            std::optional<ScopedMode> shut;
            std::optional<FileSizeLimit> room;
            if (c.locked)
                shut.emplace(ddzrk, 0600);
            else
                room.emplace(4);
            // These limits are tested only where they take effect; otherwise the test is skipped
            // with the helper's reason.
            const PermissionsBind plain;
            if (!plain.binds()) GTEST_SKIP() << PermissionsBind::kCannot;
            // The write happens inside this scope, so the mode and the size limit are restored
            // before cg is listed below.
            report = WriteTransferReport(program.folder(), kNow, "[入]1", "[甲]入库成功！\r\n", false);
        }
        EXPECT_FALSE(report.written) << c.what;
        EXPECT_TRUE(report.warning.endsWith(QString(c.reason).replace("{ddzrk}", ddzrk)))
            << c.what << ": " << report.warning.toStdString();
        // The failed write leaves no file, partial or whole, in cg.
        EXPECT_EQ(QDir(ddzrk + "/cg").entryList(QDir::Files), QStringList()) << c.what;
    }
}

TEST_F(OrderStockInTest, EditsOfQuantityPriceAndOrderAreStoredOnlyWhenTheyAreFigures) {
    const qint64 a = Line("D-A", alt_, 1);
    const qint64 b = Line("D-A", ast_, 2);
    double value = 0;
    // Surrounding spaces are trimmed, and the stored figure is handed back through value.
    EXPECT_TRUE(SaveOrderLineQuantity(*db_, a, " 12 ", &value).ok);
    EXPECT_EQ(value, 12);
    EXPECT_TRUE(SaveOrderLinePrice(*db_, a, "3.5", &value).ok);
    // Empty text, a figure with a unit, 1e10 and nan are all refused, and each message starts with
    // the column's name.
    for (const char* text : {"", "12箱", "1e10", "nan"}) {
        const OrderStockInOutcome out = SaveOrderLineQuantity(*db_, a, text, &value);
        EXPECT_FALSE(out.ok) << text;
        EXPECT_TRUE(out.message.startsWith("〖数量〗")) << text;
    }
    EXPECT_EQ(db_->scalar("SELECT 拟采购量 FROM 订单明细 WHERE ID = ?", {a}).toDouble(), 12);
    EXPECT_FALSE(SaveOrderLinePrice(*db_, 999, "3", &value).ok);  // a line deleted meanwhile

    // The swap stores both sequences: b takes 1 and a takes 2.
    EXPECT_TRUE(SaveSwappedOrderLines(*db_, QString::number(b), "1", QString::number(a), "2").ok);
    EXPECT_EQ(OrderLineText(*db_, b, "序号"), "1");
    EXPECT_EQ(OrderLineText(*db_, a, "序号"), "2");
    // A sequence that is not a figure refuses the whole swap, so b keeps 1.
    EXPECT_FALSE(SaveSwappedOrderLines(*db_, QString::number(b), "第一", QString::number(a), "2").ok);
    EXPECT_EQ(OrderLineText(*db_, b, "序号"), "1");
    // The other line was deleted meanwhile: neither place is stored.
    EXPECT_FALSE(SaveSwappedOrderLines(*db_, QString::number(b), "2", "999", "1").ok);
    EXPECT_EQ(OrderLineText(*db_, b, "序号"), "1");
}

// Only a figure above zero is stored: a quantity within 1e-7 of zero and a price that rounds
// to 0.00 count as none, and each refusal names its column and what is wrong.
TEST_F(OrderStockInTest, AQuantityOrPriceOfZeroOrBelowIsRefusedAndNotStored) {
    const qint64 a = Line("D-A", alt_, 1);
    double value = 0;
    // Valid values are stored first, so the table can show that none of the refusals below changes
    // them.
    ASSERT_TRUE(SaveOrderLineQuantity(*db_, a, "12", &value).ok);
    ASSERT_TRUE(SaveOrderLinePrice(*db_, a, "3.5", &value).ok);
    const struct {
        bool price;
        const char* typed;
        const char* message;
    } cases[] = {
        {false, "-3", "〖数量〗不能小于零，请重新输入！"},  {false, "0", "〖数量〗不能为零，请重新输入！"},
        {false, "-0", "〖数量〗不能为零，请重新输入！"},   {false, "1e-8", "〖数量〗不能为零，请重新输入！"},
        {true, "-1", "〖单价〗不能小于零，请重新输入！"},  {true, "-0.01", "〖单价〗不能小于零，请重新输入！"},
        {true, "0", "〖单价〗不能为零，请重新输入！"},     {true, "0.004", "〖单价〗不能为零，请重新输入！"},
        {true, "-0.004", "〖单价〗不能为零，请重新输入！"},
    };
    for (const auto& c : cases) {
        // value is preset to 99 to show that a refusal leaves the out-parameter untouched.
        value = 99;
        const OrderStockInOutcome out =
            c.price ? SaveOrderLinePrice(*db_, a, c.typed, &value) : SaveOrderLineQuantity(*db_, a, c.typed, &value);
        EXPECT_FALSE(out.ok) << c.typed;
        EXPECT_EQ(out.message, QString(c.message)) << c.typed;
        EXPECT_EQ(out.flags, 16) << c.typed;
        EXPECT_EQ(value, 99) << c.typed;
    }
    EXPECT_EQ(OrderLineText(*db_, a, "拟采购量"), "12");
    EXPECT_EQ(OrderLineText(*db_, a, "单价"), "3.5");
    // The least figures above zero are taken: a price of half a fen as the fen it shows.
    EXPECT_TRUE(SaveOrderLineQuantity(*db_, a, "0.5", &value).ok);
    EXPECT_TRUE(SaveOrderLinePrice(*db_, a, "0.005", &value).ok);
    // The price 0.005 comes back as 0.01, the smallest fen above zero.
    EXPECT_EQ(value, 0.01);
}

TEST_F(OrderStockInTest, DeletionRemovesTheShownLinesAllOrNone) {
    const qint64 a = Line("D-A", alt_, 1);
    const qint64 b = Line("D-A", ast_, 2);
    const qint64 stocked = Line("D-A", alt_, 3, "2");

    // One of the lines has been booked meanwhile: nothing is deleted.
    OrderStockInOutcome out = DeleteOrderLines(*db_, "D-A", OrderTab::Pending, {a, stocked});
    EXPECT_FALSE(out.ok);
    // A refused deletion uses flags 48, unlike the 16 of a refused audit or save.
    EXPECT_EQ(out.flags, 48);
    EXPECT_TRUE(out.message.startsWith("订单名称为[D-A]的采购订单删除失败！"));
    // All three lines remain, because one stocked id in the request stops the whole deletion.
    EXPECT_EQ(Count(*db_, "订单明细"), 3);

    out = DeleteOrderLines(*db_, "D-A", OrderTab::Pending, {a, b});
    EXPECT_TRUE(out.ok);
    EXPECT_EQ(out.message, "订单名称为[D-A]的采购订单删除成功!");
    EXPECT_EQ(out.title, "朔禾软件友情提示");
    // Only the stocked line is left, since that deletion named only the two pending ones.
    EXPECT_EQ(db_->scalar("SELECT group_concat(ID) FROM 订单明细").toString(), QString::number(stocked));
}

}  // namespace
