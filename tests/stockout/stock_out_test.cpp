/*
 * Tests reagent stock-out and write-off against a fresh temporary program database: the expiry
 * rules, default and next document numbers, stock searches, single bookings, the quick checks of a
 * scanned entry, and issuing a whole stock-in document at once. StockOutTest opens the database
 * for each test and adds one manufacturer, supplier and reagent. Its helpers add batches and build
 * entries that pass every check. BookingTest runs its cases once per movement kind. BatchOutTest
 * adds a second reagent and three stock-in lines, two of them under one document. Refusal and
 * failure cases snapshot the database file and its write-ahead log before booking, then require
 * the same bytes afterwards.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <functional>

#include "app/globals.h"
#include "data/date_text.h"
#include "stock_out_fixture.h"
#include "stockout/expiry_rules.h"
#include "stockout/movement_undo.h"
#include "stockout/stock_out.h"
#include "support/broken_reads.h"
#include "support/temp_program.h"

using namespace stockout_test;

namespace {

// The booking day for every test: the "today" of the expiry rules and the date inside document
// numbers such as [出]20261214-001.
const QDate kDay(2026, 12, 14);
const QString kName = QStringLiteral("谷丙转氨酶测定试剂盒");

class StockOutTest : public ::testing::Test {
protected:
    // The manufacturer is added before the reagent that refers to it, and supplier_ is set before
    // any Batch call uses it.
    void SetUp() override {
        db_ = program_.open();
        maker_ = AddManufacturer(*db_, "华康生物");
        supplier_ = AddSupplier(*db_, "瑞祥医疗器械");
        reagent_ = AddReagent(*db_, {kName, "GBZAM", "6901234567892", maker_});
    }
    // Returns the new batch's stock-in ID, which later checks compare with StockBatch::stockInId.
    // A reagent of 0 means the fixture's reagent. The default expiry lies years past kDay, so no
    // expiry rule fires.
    qint64 Batch(double quantity, const QDate& expiry = QDate(2030, 1, 1), qint64 reagent = 0) {
        BatchRow b;
        b.reagent = reagent ? reagent : reagent_;
        b.quantity = quantity;
        b.expiry = expiry;
        b.supplier = supplier_;
        return AddBatch(*db_, b);
    }
    // QList::value(0) yields a default-constructed StockBatch when the search finds nothing.
    StockBatch FirstBatch(const QString& typed) {
        const StockSearchResult found = SearchStockBatches(*db_, typed);
        return found.rows.value(0);
    }
    // An entry that passes every check of its kind, on the first batch of the reagent.
    OutEntry GoodEntry(MovementKind kind, const QString& quantity = QStringLiteral("1")) {
        return PassingOutEntry(*db_, kind, kDay, QStringLiteral("GBZAM"), quantity);
    }
    // Half past nine on kDay, after midnight, so a batch expiring today already asks before
    // issuing.
    QDateTime Now() const { return QDateTime(kDay, QTime(9, 30)); }

    // Declared before db_, so db_ is destroyed first and the database closes before the temporary
    // program is torn down.
    TempProgram program_;
    std::unique_ptr<Database> db_;
    qint64 maker_ = 0, supplier_ = 0, reagent_ = 0;
};

// Traced from the table: expiry yesterday asks and is expired; expiry today asks but is not yet
// expired; 1 to 29 days ahead is near within 30 days, and 30 days ahead is not. A one-day window
// therefore never holds: today is excluded and tomorrow is already outside.
TEST(ExpiryRulesTest, BoundariesOfEachRule) {
    const QDateTime now(kDay, QTime(9, 30));
    struct Case {
        int offset;  // expiry = today + offset days
        bool asks, expired, nearIn30;
    } cases[] = {
        {-1, true, true, false},  {0, true, false, false},   {1, false, false, true},
        {29, false, false, true}, {30, false, false, false},
    };
    for (const Case& c : cases) {
        const QDate expiry = kDay.addDays(c.offset);
        EXPECT_EQ(AsksBeforeIssuing(expiry, now), c.asks) << c.offset;
        EXPECT_EQ(IsExpiredBatch(expiry, kDay), c.expired) << c.offset;
        EXPECT_EQ(IsNearExpiryBatch(expiry, kDay, 30), c.nearIn30) << c.offset;
        EXPECT_FALSE(IsNearExpiryBatch(expiry, kDay, 1)) << c.offset;
    }
    // At midnight a batch expiring today does not ask yet.
    EXPECT_FALSE(AsksBeforeIssuing(kDay, QDateTime(kDay, QTime(0, 0))));
    // A huge day count reaches past every bookable date without breaking the condition.
    EXPECT_TRUE(IsNearExpiryBatch(kLatestDate, kDay, 100000000));
    // The bound date parameter stops at 2100-01-01 instead of adding a hundred million days to
    // kDay.
    EXPECT_EQ(NearExpiryCondition("d", kDay, 100000000).params.value(0).toString(), QString("2100-01-01"));
    // Only the leading whole number counts: "12.7天" gives 12, and text with no leading digits
    // gives 0.
    EXPECT_EQ(ReminderDaysOf("60"), 60);
    EXPECT_EQ(ReminderDaysOf("12.7天"), 12);
    EXPECT_EQ(ReminderDaysOf("abc"), 0);
}

// The default number is the highest existing number of the same kind and date, or sequence 001
// when there is none. Rows of other days, other kinds ("3" write-off, "1" stock-in) and lower
// sequences are ignored, so -010 beats -002 whatever the insertion order.
TEST_F(StockOutTest, DefaultNumberContinuesTheHighestDocumentOfDateAndKind) {
    // Inserts bare movement rows carrying only kind flag, number and date, enough for the number
    // lookups.
    const auto add = [this](const QString& kind, const QString& slip) {
        db_->execute("INSERT INTO 试剂变动 (变动标志, 单号, 登记日期) VALUES (?, ?, '2026-12-14')", {kind, slip});
    };
    EXPECT_EQ(DefaultOutSlipNumber(*db_, MovementKind::StockOut, kDay), "[出]20261214-001");
    add("2", "[出]20261214-002");
    add("2", "[出]20261214-010");
    add("2", "[出]20261213-099");  // another day
    add("3", "[报]20261214-050");  // another kind
    add("1", "[入]20261214-070");
    EXPECT_EQ(DefaultOutSlipNumber(*db_, MovementKind::StockOut, kDay), "[出]20261214-010");
    EXPECT_EQ(DefaultOutSlipNumber(*db_, MovementKind::WriteOff, kDay), "[报]20261214-050");
    EXPECT_EQ(DefaultOutSlipNumber(*db_, MovementKind::WriteOff, kDay.addDays(1)), "[报]20261215-001");

    // A number already used by this kind advances past the highest of the date: -002 is taken, the
    // highest is -010, so the next is -011. An unused number is kept and the advice suggests it.
    // "[出]20261214-010" exists only as a stock-out, so for a write-off it counts as unused.
    struct Case {
        MovementKind kind;
        QString current, expected, advice;
    } cases[] = {
        {MovementKind::StockOut, "[出]20261214-002", "[出]20261214-011", ""},
        {MovementKind::StockOut, "[出]20261214-003", "[出]20261214-003",
         "目前没有〖[出]20261214-003〗试剂出库单,建议你使用本单号作为出库单号！"},
        {MovementKind::WriteOff, "[报]20261214-050", "[报]20261214-051", ""},
        {MovementKind::WriteOff, "[出]20261214-010", "[出]20261214-010",
         "目前没有〖[出]20261214-010〗试剂报损单,建议你使用本单号作为报损单号！"},
    };
    for (const Case& c : cases) {
        QString next;
        const OutOutcome out = NextOutSlipNumber(*db_, c.kind, c.current, kDay, &next);
        EXPECT_EQ(next, c.expected) << c.current.toStdString();
        EXPECT_EQ(out.message, c.advice) << c.current.toStdString();
        EXPECT_TRUE(out.title.isEmpty());
    }
    // A used number without a sequence follows the highest of the date.
    add("2", "手工单");
    QString next;
    NextOutSlipNumber(*db_, MovementKind::StockOut, "手工单", kDay, &next);
    EXPECT_EQ(next, "[出]20261214-011");
}

// A search whose read fails lists no batch, not the ones read before, and carries the reason
// for the page to show: a scanned barcode then books nothing.
TEST_F(StockOutTest, AFailedSearchListsNothingButItsFailure) {
    Batch(1, QDate(2028, 3, 1));
    // With reads of the manufacturer table broken, the barcode search fails even though the batch
    // exists. It still reports that it queried.
    BreakReadsOf(*db_, "厂商");
    const StockSearchResult found = SearchStockBatches(*db_, "6901234567892");
    EXPECT_TRUE(found.queried);
    EXPECT_TRUE(found.rows.isEmpty());
    EXPECT_TRUE(found.failure.startsWith("数据读取失败")) << found.failure.toStdString();
    // Nor is the batch's stock-in date, which warns of a document dated before it, taken for none.
    const qint64 batch = Batch(1, QDate(2028, 3, 1));
    // After reads of the movement table are broken, the lookup must return an invalid date
    // together with the failure text.
    BreakReadsOf(*db_, "试剂变动");
    const ValueRead<QDate> stockedIn = StockInDateOf(*db_, batch);
    EXPECT_FALSE(stockedIn.value.isValid());
    EXPECT_TRUE(stockedIn.failure.startsWith("数据读取失败")) << stockedIn.failure.toStdString();
}

// Searches: the pinyin code prefix, name words split by a space, and the full 13-digit barcode
// match both batches of the reagent. Twelve digits or a bare "100%" give no query. "%" and "_" are
// matched literally, so "谷草100%" finds the other reagent and "谷_" finds nothing. Empty text gives
// kind All and, here, no rows. The reagent added last has no batch.
TEST_F(StockOutTest, SearchFindsStockedBatchesEarliestExpiryFirst) {
    const qint64 later = Batch(2, QDate(2029, 6, 1));
    const qint64 earlier = Batch(1.5, QDate(2028, 3, 1));
    const qint64 other = AddReagent(*db_, {"谷草100%试剂", "GCZAM", "6901234567878", 0});
    Batch(4, QDate(2027, 1, 1), other);
    AddReagent(*db_, {"谷丙未入库", "GBWRK", "6901234567885", maker_});

    struct Case {
        QString typed;
        StockInSearchKind kind;
        // The earlier batch must come first although it was added second.
        QList<qint64> batches;  // 0: the other reagent's batch
    } cases[] = {
        {"GBZ", StockInSearchKind::Pinyin, {earlier, later}},
        {"谷丙 转氨", StockInSearchKind::Name, {earlier, later}},
        {"6901234567892", StockInSearchKind::Barcode, {earlier, later}},
        {"６９０１２３４５６７８９２", StockInSearchKind::Barcode, {}},  // the pattern stays full-width
        {"690123456789", StockInSearchKind::NoQuery, {}},
        {"100%", StockInSearchKind::NoQuery, {}},
        {"谷草100%", StockInSearchKind::Name, {0}},
        {"谷_", StockInSearchKind::Name, {}},  // "_" is no wildcard
        {"", StockInSearchKind::All, {}},
    };
    for (const Case& c : cases) {
        const StockSearchResult found = SearchStockBatches(*db_, c.typed);
        EXPECT_EQ(found.kind, c.kind) << c.typed.toStdString();
        QList<qint64> ids;
        // The other reagent's batch ID is not kept, so its rows are mapped to 0 for comparison.
        for (const StockBatch& b : found.rows) ids.append(b.reagentId == other ? 0 : b.stockInId);
        EXPECT_EQ(ids, c.batches) << c.typed.toStdString();
    }
    const StockBatch b = FirstBatch("GBZ");
    EXPECT_EQ(b.manufacturerName, "华康生物");
    EXPECT_EQ(b.manufacturerId, maker_);
    EXPECT_EQ(b.supplierId, supplier_);
    EXPECT_EQ(b.expiry, QDate(2028, 3, 1));
    // Row number 1 comes first, then the batch fields, and the ID columns come last. The "15.00"
    // is the amount, 1.5 units at the price of 10.
    EXPECT_EQ(StockBatchCells(b, 1, false),
              (QStringList{"1", "GBZAM", kName, "6901234567892", "2×50ml", "B1", "2028年3月1日", "华康生物", "1.5",
                           "10", "盒", "15.00", "冰箱A", "国械注准20203400001", QString::number(reagent_),
                           QString::number(earlier), QString::number(supplier_), QString::number(maker_)}));
    // A reagent without a manufacturer shows an empty name and ID.
    const StockBatch none = FirstBatch("GCZAM");
    EXPECT_EQ(none.manufacturerName, "");
    EXPECT_EQ(StockBatchCells(none, 1, false).value(StockCol::ManufacturerId), "");
}

TEST_F(StockOutTest, ExpiryListsAndBatchModeLines) {
    // Expired means expiry before kDay, and near means after kDay but before kDay plus the given
    // days. So +59 is near within 60 days, while today and +60 are in neither list, and a window
    // of 0 days lists nothing.
    const qint64 expired = Batch(1, kDay.addDays(-1));
    Batch(1, kDay);  // expires today: in neither list
    const qint64 near = Batch(1, kDay.addDays(59));
    Batch(1, kDay.addDays(60));
    auto ids = [](const QList<StockBatch>& rows) {
        QList<qint64> out;
        for (const StockBatch& b : rows) out.append(b.stockInId);
        return out;
    };
    EXPECT_EQ(ids(ListExpiredStock(*db_, kDay)), QList<qint64>{expired});
    EXPECT_EQ(ids(ListNearExpiryStock(*db_, kDay, 60)), QList<qint64>{near});
    EXPECT_TRUE(ListNearExpiryStock(*db_, kDay, 0).isEmpty());

    // Batch mode: what is left of each line of one stock-in document.
    const OutOutcome taken = BookOutEntry(*db_, GoodEntry(MovementKind::StockOut, "0.25"), Now(), true);
    ASSERT_TRUE(taken.ok) << taken.message.toStdString();
    // All four batches were added under the fixture's default stock-in document.
    const QList<StockBatch> lines = ListStockInSlipBatches(*db_, "[入]20260105-001");
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0].stockInId, expired);
    EXPECT_DOUBLE_EQ(lines[0].stock, 0.75);
    EXPECT_TRUE(lines[0].drawnOn);
    EXPECT_DOUBLE_EQ(lines[1].stock, 1);
    EXPECT_FALSE(lines[1].drawnOn);
    // In batch mode the drawn-on line's amount is expected to show ￥10, one unit at the price of
    // 10, not the 0.75 left.
    EXPECT_EQ(StockBatchCells(lines[0], 1, true).value(StockCol::Amount), "￥10");
    EXPECT_EQ(ListStockInSlipNumbers(*db_), QStringList{"[入]20260105-001"});
    EXPECT_EQ(StockInDateOf(*db_, expired).value, QDate(2026, 1, 5));
    // An unknown stock-in ID gives an invalid date without a failure.
    EXPECT_FALSE(StockInDateOf(*db_, 999).value.isValid());
}

// Runs each booking case once for stock-out and once for write-off.
class BookingTest : public StockOutTest, public ::testing::WithParamInterface<MovementKind> {};

TEST_P(BookingTest, WritesTheMovementLowersTheStoredStockAndLogs) {
    const MovementKind kind = GetParam();
    // The only batch, so GoodEntry draws on it.
    const qint64 batch = Batch(10);
    OutEntry e = GoodEntry(kind, "0.1");
    const OutOutcome out = BookOutEntry(*db_, e, Now(), false);
    ASSERT_TRUE(out.ok) << out.message.toStdString();
    const bool writeOff = kind == MovementKind::WriteOff;
    EXPECT_EQ(out.message, "试剂〖" + kName + (writeOff ? "〗已成功报损！" : "〗已成功出库！"));
    EXPECT_EQ(out.title, kTipTitle);
    EXPECT_DOUBLE_EQ(out.remaining, 9.9);
    EXPECT_FALSE(out.batchGone);
    // Full precision: ten units less a tenth is what is stored.
    EXPECT_EQ(StockOf(*db_, batch), 10 - 0.1);

    Recordset m = db_->query(
        "SELECT 变动标志, 单号, 登记日期, 试剂ID, 批号, 有效期, 数量, 单价, 认领部门, 认领人, 供应商ID, 操作者ID, "
        "报损原因, 入库ID, 存放地点, 厂家ID FROM 试剂变动 WHERE 变动ID = ?",
        {out.movementId});
    ASSERT_FALSE(m.atEnd());
    EXPECT_EQ(m.text("变动标志"), writeOff ? "3" : "2");
    EXPECT_EQ(m.text("单号"), writeOff ? "[报]20261214-001" : "[出]20261214-001");
    EXPECT_EQ(m.text("登记日期"), "2026-12-14");
    EXPECT_EQ(m.integer("试剂ID"), reagent_);
    EXPECT_EQ(m.text("批号"), "B1");
    EXPECT_EQ(m.text("有效期"), "2030-01-01");
    EXPECT_EQ(m.number("数量"), 0.1);
    EXPECT_EQ(m.number("单价"), 10.0);
    EXPECT_EQ(m.text("认领部门"), "生化室");
    EXPECT_EQ(m.text("认领人"), "李四");
    EXPECT_EQ(m.integer("供应商ID"), supplier_);
    // Operator ID 1 and the user name 张三 come from the fixture's passing entry.
    EXPECT_EQ(m.integer("操作者ID"), 1);
    EXPECT_EQ(m.text("报损原因"), writeOff ? "试剂破损" : "");
    EXPECT_EQ(m.integer("入库ID"), batch);
    // Only a stock-out carries the batch's storage place. A write-off stores NULL.
    EXPECT_EQ(m.value("存放地点").isNull(), writeOff);
    EXPECT_EQ(m.integer("厂家ID"), maker_);
    Recordset log = db_->query("SELECT 操作类别, 操作事项, 用户名 FROM 用户操作信息");
    // Recordset::text is indexed from 1, as the Rows helper below also assumes.
    EXPECT_EQ(log.text(1), writeOff ? "试剂报损" : "试剂出库");
    EXPECT_EQ(log.text(2), (writeOff ? "报损[" : "出库[") + kName + "]0.1盒");
    EXPECT_EQ(log.text(3), "张三");

    // Taking what is left (within 1e-7) deletes the stock row.
    const OutOutcome rest = BookOutEntry(*db_, GoodEntry(kind, "9.90000005"), Now(), true);
    ASSERT_TRUE(rest.ok);
    EXPECT_TRUE(rest.message.isEmpty());
    EXPECT_TRUE(rest.batchGone);
    EXPECT_EQ(Count(*db_, "库存表"), 0);
    EXPECT_EQ(Count(*db_, "用户操作信息"), 1);  // a scanned unit writes no log row
}

// The stale entry is built while the grid still shows 3. Another booking then takes 2, so the
// stale booking of 2 meets only 1 in stock. It is refused, its quantity is reset to the 1 left,
// and no movement is added.
TEST_P(BookingTest, AStaleGridCannotOverdrawAndFailuresLeaveNothing) {
    const MovementKind kind = GetParam();
    const qint64 batch = Batch(3);
    OutEntry stale = GoodEntry(kind, "2");  // the grid shows 3
    ASSERT_TRUE(BookOutEntry(*db_, GoodEntry(kind, "2"), Now(), true).ok);
    const OutOutcome out = BookOutEntry(*db_, stale, Now(), false);
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(out.message, "〖" + kName + "〗只有1盒库存," + (kind == MovementKind::WriteOff ? "报损" : "出库") +
                               "数量不能大于库存数量!");
    EXPECT_EQ(out.flags, 48);
    EXPECT_TRUE(out.resetQuantity);
    EXPECT_EQ(out.quantityText, "1");
    EXPECT_TRUE(out.stockChanged);
    EXPECT_EQ(StockOf(*db_, batch), 1.0);
    EXPECT_EQ(Count(*db_, "试剂变动"), 2);

    // A failure after the movement insert rolls the whole unit back.
    ASSERT_TRUE(db_->execute(
        "CREATE TRIGGER refuse_log BEFORE INSERT ON 用户操作信息 BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    const OutOutcome failed = BookOutEntry(*db_, GoodEntry(kind, "0.5"), Now(), false);
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(failed.message,
              "试剂〖" + kName + (kind == MovementKind::WriteOff ? "〗报损失败！" : "〗出库失败！") + "\n原因：refused");
    EXPECT_EQ(failed.flags, 64);
    EXPECT_EQ(failed.title, kTipTitle);
    EXPECT_EQ(StockOf(*db_, batch), 1.0);
    EXPECT_EQ(Count(*db_, "试剂变动"), 2);
}

INSTANTIATE_TEST_SUITE_P(Kinds, BookingTest, ::testing::Values(MovementKind::StockOut, MovementKind::WriteOff));

TEST_F(StockOutTest, AReagentWithoutManufacturerIsStillIssued) {
    // Manufacturer 0 means the reagent has none. The entry is then pointed at that reagent's batch
    // and name.
    const qint64 bare = AddReagent(*db_, {"无厂家试剂", "WCJ", "6900000000017", 0});
    Batch(2, QDate(2030, 1, 1), bare);
    OutEntry e = GoodEntry(MovementKind::StockOut);
    e.batch = FirstBatch("WCJ");
    e.nameText = e.batch.name;
    const OutOutcome out = BookOutEntry(*db_, e, Now(), false);
    ASSERT_TRUE(out.ok) << out.message.toStdString();
    // The movement stores a NULL manufacturer, not 0.
    EXPECT_TRUE(db_->scalar("SELECT 厂家ID FROM 试剂变动 WHERE 变动ID = ?", {out.movementId}).isNull());
}

TEST_F(StockOutTest, ScanStatesInTheirOrder) {
    // The only batch: 0.5 units, expired three days ago. The default quantity "1" therefore
    // exceeds it.
    Batch(0.5, kDay.addDays(-3));
    using S = NoticeState;
    // Each case clears one more condition than the one after it, so the state shows which check
    // comes first. Stock-out checks run in this order: right (rights[5]), rows, department,
    // person, quantity, expiry. Write-off checks run rows before right (rights[7]), then
    // department, person, reason and quantity, and there is no expiry check.
    struct Case {
        MovementKind kind;
        std::function<void(OutEntry&)> change;
        S state;
        QString text;
    } cases[] = {
        {MovementKind::StockOut,
         [](OutEntry& e) {
             e.rights[5] = '0';
             e.hasRows = false;
         },
         S::NoRight, "用户〖张三〗没有试剂出库的权限，请与管理员联系！"},
        {MovementKind::StockOut,
         [](OutEntry& e) {
             e.hasRows = e.rowChosen = false;
             e.departmentChosen = false;
         },
         S::NoStock, "出库检索表中目前没有可出库的库存试剂，请先入库试剂！"},
        {MovementKind::StockOut, [](OutEntry& e) { e.departmentChosen = e.personChosen = false; }, S::NoDepartment,
         "请选择出库领取部门后再进行〖试剂出库〗操作！"},
        {MovementKind::StockOut, [](OutEntry& e) { e.personChosen = false; }, S::NoPerson,
         "请选择出库领取人员后再进行〖试剂出库〗操作！"},
        {MovementKind::StockOut, [](OutEntry&) {}, S::MoreThanStock,
         "〖" + kName + "〗只有0.5盒库存,出库数量不能大于库存数量！"},
        {MovementKind::StockOut, [](OutEntry& e) { e.quantityText = "0.5"; }, S::Expired,
         "〖" + kName + "〗已过期，建议你使用〖试剂报损〗功能进行报损！\r\n\r\n你确定继续执行〖试剂出库〗操作吗？"},
        {MovementKind::StockOut,
         [](OutEntry& e) {
             e.quantityText = "0.5";
             // Moving the expiry to tomorrow is all that stands between the Expired case and None.
             e.batch.expiry = kDay.addDays(1);
         },
         S::None, ""},
        {MovementKind::WriteOff,
         [](OutEntry& e) {
             e.hasRows = e.rowChosen = false;
             e.rights[7] = '0';
         },
         S::NoStock, "出库检索表中目前没有可出库的库存试剂，请先入库试剂！"},
        {MovementKind::WriteOff,
         [](OutEntry& e) {
             e.rights[7] = '0';
             e.departmentChosen = false;
         },
         S::NoWriteOffRight, "用户〖张三〗目前没有试剂报损的权限，如果要使用本功能请与管理员联系！"},
        {MovementKind::WriteOff, [](OutEntry& e) { e.departmentChosen = e.personChosen = false; },
         S::NoWriteOffDepartment, "请选择报损部门后再进行〖试剂报损〗操作!"},
        {MovementKind::WriteOff, [](OutEntry& e) { e.personChosen = e.reasonChosen = false; }, S::NoWriteOffPerson,
         "请选择报损人员后再进行〖试剂报损〗操作！"},
        {MovementKind::WriteOff, [](OutEntry& e) { e.reasonChosen = false; }, S::NoReason,
         "请选择报损试剂原因后再进行〖试剂报损〗操作！"},
        {MovementKind::WriteOff, [](OutEntry&) {}, S::WriteOffMoreThanStock,
         "〖" + kName + "〗只有0.5盒库存,报损数量不能大于库存数量!"},
        {MovementKind::WriteOff, [](OutEntry& e) { e.quantityText = "0.5"; }, S::None, ""},  // no expiry check
    };
    for (const Case& c : cases) {
        OutEntry e = GoodEntry(c.kind);
        c.change(e);
        const QuickCheck check = CheckQuickEntry(e, Now());
        EXPECT_EQ(NoticeStateWord(check.state), NoticeStateWord(c.state)) << c.text.toStdString();
        EXPECT_EQ(check.text, c.text);
    }
}

// Issuing a whole stock-in document: two lines of "[入]20260105-001" and one of another document.
class BatchOutTest : public StockOutTest {
protected:
    // The second reagent has no manufacturer. The third line, under another document, must survive
    // issuing kSlip.
    void SetUp() override {
        StockOutTest::SetUp();
        other_ = AddReagent(*db_, {kOther, "GCZAM", "6901234567878", 0});
        first_ = Line(3, "B1", reagent_);
        second_ = Line(2.5, "B2", other_);
        Line(4, "B9", reagent_, QStringLiteral("[入]20260106-001"));
    }
    // Lines get no expiry of their own, so they take AddBatch's default, which the rows below show
    // as 2030-01-01.
    qint64 Line(double quantity, const QString& batch, qint64 reagent, const QString& slip = kSlip) {
        BatchRow b;
        b.reagent = reagent;
        b.quantity = quantity;
        b.batch = batch;
        b.supplier = supplier_;
        b.slip = slip;
        return AddBatch(*db_, b);
    }
    OutOutcome Book(const OutEntry& e, const QString& slip = kSlip, const QStringList& agreed = {}) {
        return BookStockInSlipOut(*db_, e, slip, Now(), agreed);
    }
    // Books answering Yes to every question; `asked` gets the questions in turn.
    OutOutcome BookAgreeing(const OutEntry& e, const QString& slip = kSlip, QStringList* asked = nullptr) {
        QStringList agreed;
        for (;;) {
            const OutOutcome out = Book(e, slip, agreed);
            // Stopping on a question already agreed keeps the loop from running forever when the
            // same question comes back.
            if (out.question.isEmpty() || agreed.contains(out.question)) return out;
            agreed.append(out.question);
            if (asked) asked->append(out.question);
        }
    }
    // A movement of kind "2" or "3" booked on a stock-in line.
    void DrawOn(const QString& flag, qint64 stockInId) {
        // The document number 'X' is arbitrary. Only the kind flag and stock-in ID matter to the
        // batch checks.
        ASSERT_TRUE(db_->execute("INSERT INTO 试剂变动 (变动标志, 单号, 数量, 入库ID) VALUES (?, 'X', 0.5, ?)",
                                 {flag, stockInId}));
    }
    // Joins each row's columns, read from 1, with '|' into one string.
    QStringList Rows(const QString& sql) {
        QStringList out;
        Recordset rs = db_->query(sql);
        for (rs.moveFirst(); !rs.atEnd(); rs.moveNext()) {
            QStringList cells;
            for (int c = 1; c <= rs.columnCount(); ++c) cells.append(rs.text(c));
            out.append(cells.join('|'));
        }
        return out;
    }
    // The database file and its write-ahead log as they lie on disk.
    QByteArray FileState() const {
        QByteArray bytes;
        for (const QString& path : {program_.databasePath(), program_.databasePath() + "-wal"}) {
            QFile file(path);
            // A missing file reads as "(none)", so a write-ahead log that is absent both before
            // and after still compares equal.
            bytes += file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
        }
        return bytes;
    }

    static inline const QString kSlip = QStringLiteral("[入]20260105-001");
    static inline const QString kOther = QStringLiteral("谷草转氨酶测定试剂盒");
    qint64 other_ = 0, first_ = 0, second_ = 0;
};

TEST_F(BatchOutTest, IssuesEveryLineWholeUnderOneNumber) {
    // The stored figure and place, not the stock-in line's, are what goes out.
    ASSERT_TRUE(db_->execute("UPDATE 库存表 SET 数量 = 1.75, 存放地点 = '冰箱B' WHERE 入库ID = ?", {second_}));
    const OutOutcome out = BookAgreeing(GoodEntry(MovementKind::StockOut));
    ASSERT_TRUE(out.ok) << out.message.toStdString();
    EXPECT_EQ(out.message, "入库单〖[入]20260105-001〗的2条试剂已成功出库！");
    EXPECT_EQ(out.title, kTipTitle);
    EXPECT_EQ(out.flags, 64);

    // Both lines share the document number [出]20261214-001. The other reagent's empty manufacturer
    // leaves the last column blank.
    const QString head = "2|[出]20261214-001|2026-12-14|";
    const QString tail = "|10|生化室|李四|" + QString::number(supplier_) + "|1||";
    EXPECT_EQ(Rows("SELECT 变动标志, 单号, 登记日期, 试剂ID, 批号, 有效期, 数量, 单价, 认领部门, 认领人, 供应商ID, "
                   "操作者ID, 报损原因, 入库ID, 存放地点, 厂家ID FROM 试剂变动 WHERE 变动标志 = '2' ORDER BY 变动ID"),
              (QStringList{head + QString::number(reagent_) + "|B1|2030-01-01|3" + tail + QString::number(first_) +
                               "|冰箱A|" + QString::number(maker_),
                           head + QString::number(other_) + "|B2|2030-01-01|1.75" + tail + QString::number(second_) +
                               "|冰箱B|"}));
    EXPECT_EQ(Rows("SELECT 批号 FROM 库存表"), QStringList{"B9"});
    EXPECT_EQ(Rows("SELECT 操作类别, 操作事项, 用户名 FROM 用户操作信息 ORDER BY ID"),
              (QStringList{"试剂出库|出库[" + kName + "]3盒|张三", "试剂出库|出库[" + kOther + "]1.75盒|张三"}));

    // A line booked this way is undone like any stock-out: its batch comes back.
    const qint64 line = db_->scalar("SELECT 变动ID FROM 试剂变动 WHERE 入库ID = ?", {second_}).toLongLong();
    ASSERT_TRUE(UndoMovement(*db_, MovementKind::StockOut, line, kOther, "张三").ok);
    EXPECT_EQ(StockOf(*db_, second_), 1.75);
}

// One refusal case. change edits the entry and document number, drawn lists movements (kind flag,
// line) to insert first, and stockChange gives SQL run on the stock table. The last four fields
// are the expected message, flags, title and field to focus.
struct BatchRefusal {
    const char* what;
    std::function<void(OutEntry&, QString& slip)> change;
    std::function<QList<std::pair<QString, qint64>>(qint64 first, qint64 second)> drawn;  // (flag, line)
    std::function<QString(qint64 first, qint64 second)> stockChange;                      // SQL on 库存表
    QString message;
    int flags;
    QString title;
    QString field;
};

// Lets googletest print a case by its description.
void PrintTo(const BatchRefusal& c, std::ostream* os) { *os << c.what; }

class BatchRefusalTest : public BatchOutTest, public ::testing::WithParamInterface<BatchRefusal> {};

TEST_P(BatchRefusalTest, NamesTheFirstFaultAndWritesNothing) {
    const BatchRefusal& c = GetParam();
    if (c.drawn) {
        for (const auto& [flag, line] : c.drawn(first_, second_)) DrawOn(flag, line);
    }
    if (c.stockChange) {
        ASSERT_TRUE(db_->execute(c.stockChange(first_, second_)));
    }
    OutEntry e = GoodEntry(MovementKind::StockOut);
    QString slip = kSlip;
    if (c.change) c.change(e, slip);
    // Snapshot taken after the case's setup writes, so only the booking itself must leave the file
    // untouched.
    const QByteArray before = FileState();
    const OutOutcome out = BookAgreeing(e, slip);
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(out.message, c.message);
    EXPECT_EQ(out.flags, c.flags);
    EXPECT_EQ(out.title, c.title);
    EXPECT_EQ(out.field, c.field);
    EXPECT_EQ(FileState(), before);
}

using DrawnLines = QList<std::pair<QString, qint64>>;
// Message prefixes naming each line's reagent and batch number.
const QString kAlt = QStringLiteral("试剂〖谷丙转氨酶测定试剂盒〗批号〖B1〗");
const QString kAst = QStringLiteral("试剂〖谷草转氨酶测定试剂盒〗批号〖B2〗");

// Case order traces the check order: stock-out right before batch right (rights[6]), then the
// document, department and person. The person check comes before the stored movements are read.
// After that each line is checked in document order, so a write-off on the first line is named
// even when the second is also drawn on. A stock of 1e-8 counts as none. A stock-out number
// selects no stock-in lines.
INSTANTIATE_TEST_SUITE_P(
    Cases, BatchRefusalTest,
    ::testing::Values(BatchRefusal{"stock-out right first",
                                   [](OutEntry& e, QString& slip) {
                                       e.rights[5] = '0';
                                       slip.clear();
                                   },
                                   {},
                                   {},
                                   "用户〖张三〗目前没有试剂出库的权限，如果要使用本功能请与管理员联系！",
                                   64,
                                   kTipTitle,
                                   ""},
                      BatchRefusal{"batch right",
                                   [](OutEntry& e, QString& slip) {
                                       e.rights[6] = '0';
                                       slip.clear();
                                   },
                                   {},
                                   {},
                                   "用户〖张三〗目前没有批量出库的权限，如果要使用本功能请与管理员联系！",
                                   64,
                                   kTipTitle,
                                   ""},
                      BatchRefusal{"no document",
                                   [](OutEntry& e, QString& slip) {
                                       e.departmentChosen = false;
                                       slip.clear();
                                   },
                                   {},
                                   {},
                                   "请选择批量出库的入库单号后再进行〖批量出库〗操作！",
                                   64,
                                   kTipTitleAscii,
                                   OutField::BatchSource},
                      BatchRefusal{"no department",
                                   [](OutEntry& e, QString&) { e.departmentChosen = e.personChosen = false; },
                                   {},
                                   {},
                                   "请选择出库领取部门后再进行〖试剂出库〗操作!",
                                   64,
                                   kTipTitleAscii,
                                   OutField::Department},
                      BatchRefusal{"no person before the stored rows",
                                   [](OutEntry& e, QString&) { e.personChosen = false; },
                                   [](qint64 first, qint64) {
                                       return DrawnLines{{"2", first}};
                                   },
                                   {},
                                   "请选择出库领取人员后再进行〖试剂出库〗操作！",
                                   64,
                                   kTipTitleAscii,
                                   OutField::Person},
                      BatchRefusal{"a stock-out on the second line",
                                   {},
                                   [](qint64, qint64 second) {
                                       return DrawnLines{{"2", second}};
                                   },
                                   {},
                                   kAst + "已有出库或报损记录,不能批量出库！",
                                   48,
                                   kTipTitleAscii,
                                   ""},
                      BatchRefusal{"a write-off on the first line named before the second",
                                   {},
                                   [](qint64 first, qint64 second) {
                                       return DrawnLines{{"2", second}, {"3", first}};
                                   },
                                   {},
                                   kAlt + "已有出库或报损记录,不能批量出库！",
                                   48,
                                   kTipTitleAscii,
                                   ""},
                      BatchRefusal{"a line without its stock row",
                                   {},
                                   {},
                                   [](qint64, qint64 second) {
                                       return "DELETE FROM 库存表 WHERE 入库ID = " + QString::number(second);
                                   },
                                   kAst + "已没有库存,不能批量出库！",
                                   48,
                                   kTipTitleAscii,
                                   ""},
                      BatchRefusal{"a line whose stock is nought",
                                   {},
                                   {},
                                   [](qint64 first, qint64) {
                                       return "UPDATE 库存表 SET 数量 = 0.00000001 WHERE 入库ID = " +
                                              QString::number(first);
                                   },
                                   kAlt + "已没有库存,不能批量出库！",
                                   48,
                                   kTipTitleAscii,
                                   ""},
                      BatchRefusal{"a document without stock-in lines",
                                   [](OutEntry&, QString& slip) { slip = QStringLiteral("[出]20261214-001"); },
                                   {},
                                   {},
                                   "入库单〖[出]20261214-001〗中没有可出库的试剂！",
                                   64,
                                   kTipTitleAscii,
                                   OutField::BatchSource}));

TEST_F(BatchOutTest, AnExpiredLineAsksBeforeAnythingIsWritten) {
    // Expiry today at half past nine counts as expired for issuing, as in the rule table.
    ASSERT_TRUE(db_->execute("UPDATE 库存表 SET 有效期 = ? WHERE 入库ID = ?", {IsoDate(kDay), second_}));
    const QByteArray before = FileState();
    const OutOutcome ask = Book(GoodEntry(MovementKind::StockOut));
    EXPECT_FALSE(ask.ok);
    EXPECT_EQ(ask.question, kAst + "已过期，建议你使用〖试剂报损〗功能进行报损！是否继续执行〖批量出库〗操作？");
    EXPECT_EQ(ask.flags, 52);
    EXPECT_EQ(ask.title, kTipTitle);
    EXPECT_EQ(FileState(), before);
    // Yes issues the document all the same, once its summary is agreed as well.
    QStringList asked;
    // Agreeing to both the expiry question and the summary question books the document, leaving
    // only the other document's line.
    EXPECT_TRUE(BookAgreeing(GoodEntry(MovementKind::StockOut), kSlip, &asked).ok);
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[0], ask.question);
    EXPECT_TRUE(asked[1].startsWith("本次批量出库的试剂信息如下")) << asked[1].toStdString();
    EXPECT_EQ(Count(*db_, "库存表"), 1);
}

TEST_F(BatchOutTest, AsksWithTheDocumentsLinesAmountAndReceiverBeforeBooking) {
    // Each line's amount rounds up by half a fen: the lines as shown sum to 13,005.02, where
    // the unrounded sum would show 13,005.01.
    ASSERT_TRUE(db_->execute("UPDATE 库存表 SET 单价 = 4001.335 WHERE 入库ID = ?", {first_}));
    ASSERT_TRUE(db_->execute("UPDATE 库存表 SET 单价 = 400.402 WHERE 入库ID = ?", {second_}));
    const QByteArray before = FileState();
    const OutOutcome ask = Book(GoodEntry(MovementKind::StockOut));
    EXPECT_FALSE(ask.ok);
    EXPECT_EQ(ask.question,
              "本次批量出库的试剂信息如下，你确定执行本次操作吗？\r\n\r\n1、入库单号：[入]20260105-001\r\n\r\n"
              "2、试剂记录：2条\r\n\r\n3、出库金额：￥13,005.02\r\n\r\n4、领取部门：生化室\r\n\r\n5、领取人员：李四");
    EXPECT_EQ(ask.flags, 36);
    EXPECT_EQ(ask.title, kTipTitle);
    EXPECT_EQ(FileState(), before);

    // Taken from meanwhile, the document asks again with what it holds now, and books nothing.
    ASSERT_TRUE(db_->execute("UPDATE 库存表 SET 数量 = 1 WHERE 入库ID = ?", {second_}));
    const OutOutcome again = Book(GoodEntry(MovementKind::StockOut), kSlip, {ask.question});
    EXPECT_FALSE(again.ok);
    EXPECT_TRUE(again.question.contains("3、出库金额：￥12,404.41")) << again.question.toStdString();
    EXPECT_EQ(Count(*db_, "用户操作信息"), 0);
    EXPECT_EQ(StockOf(*db_, first_), 3.0);

    // Agreeing to the new summary books the document.
    EXPECT_TRUE(Book(GoodEntry(MovementKind::StockOut), kSlip, {again.question}).ok);
    EXPECT_EQ(Count(*db_, "库存表"), 1);
}

TEST_F(BatchOutTest, AFailureMidDocumentLeavesTheFileAsItWas) {
    // The second line's movement is refused once the first one stands.
    ASSERT_TRUE(db_->execute("CREATE TRIGGER refuse_second BEFORE INSERT ON 试剂变动 WHEN NEW.入库ID = " +
                             QString::number(second_) + " BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    const QByteArray before = FileState();
    const OutOutcome out = BookAgreeing(GoodEntry(MovementKind::StockOut));
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(out.message, "入库单〖[入]20260105-001〗批量出库失败！\n原因：refused");
    EXPECT_EQ(out.flags, 64);
    EXPECT_EQ(out.title, kTipTitle);
    EXPECT_EQ(FileState(), before);
    EXPECT_EQ(StockOf(*db_, first_), 3.0);
}

}  // namespace
