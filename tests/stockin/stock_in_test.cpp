/*
 * Tests stock-in numbering, defaults, storage-place matching, number parsing and the ordered
 * checks run before a booking is written. The database is a throwaway one with one manufacturer,
 * supplier and reagent, and the global current user is set for each test. GoodEntry gives an entry
 * that passes CheckStockIn, and most tests spoil one part of it before checking or calling
 * BookStockIn. Dates are measured from kDay, and Now is 09:30 on that day.
 */
#include <gtest/gtest.h>

#include <functional>

#include "app/globals.h"
#include "stock_in_fixture.h"
#include "stockin/stock_in.h"
#include "support/temp_program.h"

using namespace stockin_test;

namespace {

const QDate kDay(2026, 12, 14);

class StockInTest : public ::testing::Test {
protected:
    void SetUp() override {
        db_ = program_.open();
        // A global outlives the fixture, so it is set again before every test.
        CurrentUserName = QStringLiteral("张三");
        maker_ = AddManufacturer(*db_, "华康生物");
        supplier_ = AddSupplier(*db_, "瑞祥医疗器械");
        reagent_ = AddReagent(*db_, {"谷丙转氨酶测定试剂盒", "GBZAMCDSJH", "6901234567892", maker_});
    }
    // Writes a stock-in movement directly through the fixture, bypassing the checks, and returns
    // its ID.
    qint64 StockIn(const QString& slip, const QDate& date, double price = 10, const QString& place = "冰箱A") {
        MovementRow m;
        m.slip = slip;
        m.date = date;
        m.reagent = reagent_;
        m.supplier = supplier_;
        m.price = price;
        m.place = place;
        return AddMovement(*db_, m);
    }
    // An entry that passes every check.
    StockInEntry GoodEntry() const { return PassingStockIn(supplier_, reagent_, maker_, kDay); }
    // Later than midnight of kDay, which the expiry test relies on.
    QDateTime Now() const { return QDateTime(kDay, QTime(9, 30)); }

    TempProgram program_;
    std::unique_ptr<Database> db_;
    qint64 maker_ = 0, supplier_ = 0, reagent_ = 0;
};

// The default is the highest well-formed number already used on the picked date, not the next one,
// or -001 when there is none. Numbers compare by value, so -012 beats -003 and -009 though booked
// first, and -100 beats -099.
TEST_F(StockInTest, DefaultNumberContinuesTheHighestDocumentOfThePickedDate) {
    struct Case {
        QStringList existing;  // stock-in documents already booked, in booking order
        QDate date;
        QString expected;
    };
    const QList<Case> cases = {
        {{}, kDay, "[入]20261214-001"},
        {{"[入]20261214-001"}, kDay, "[入]20261214-001"},
        // Booking order is no guide: the highest number of the day continues.
        {{"[入]20261214-012", "[入]20261214-003", "[入]20261214-009"}, kDay, "[入]20261214-012"},
        {{"[入]20261214-099", "[入]20261214-100"}, kDay, "[入]20261214-100"},
        // Other days and numbers typed in another form do not count.
        {{"[入]20261213-007", "[入]20261215-004", "[入]20261214-abc", "20261214-050"}, kDay, "[入]20261214-001"},
        {{"[入]20261213-007"}, QDate(2026, 12, 13), "[入]20261213-007"},
    };
    for (const Case& c : cases) {
        // Clears the movements so earlier cases leave no numbers behind.
        db_->execute("DELETE FROM 试剂变动");
        for (const QString& slip : c.existing) StockIn(slip, c.date);
        EXPECT_EQ(DefaultStockInSlipNumber(*db_, c.date), c.expected) << c.existing.join(",").toStdString();
    }
}

TEST_F(StockInTest, StockOutDocumentsOfTheDayDoNotCount) {
    MovementRow out;
    out.kind = "2";
    out.slip = "[入]20261214-005";  // a stock-out row carrying a stock-in-like number
    out.date = kDay;
    out.reagent = reagent_;
    AddMovement(*db_, out);
    EXPECT_EQ(DefaultStockInSlipNumber(*db_, kDay), "[入]20261214-001");
}

// An unused number stays and returns a suggestion with flag 64 and no title. A used one moves to
// the next free number: with 001, 002 and 004 booked, 001 moves to 003. A used number of another
// form restarts from the date's numbers, giving 002 because 001 is taken.
TEST_F(StockInTest, NewNumberMovesToTheNextUnusedNumber) {
    struct Case {
        QStringList existing;
        QString current;
        QString expected;
        bool suggestion;  // the number is unused: it stays, with the suggestion message
    };
    const QList<Case> cases = {
        {{}, "[入]20261214-001", "[入]20261214-001", true},
        {{"[入]20261214-001"}, "[入]20261214-001", "[入]20261214-002", false},
        {{"[入]20261214-009"}, "[入]20261214-009", "[入]20261214-010", false},
        {{"[入]20261214-099"}, "[入]20261214-099", "[入]20261214-100", false},
        {{"[入]20261214-001", "[入]20261214-002", "[入]20261214-004"}, "[入]20261214-001", "[入]20261214-003", false},
        {{"[入]20261214-001", "[入]20261214-002", "[入]20261214-003"}, "[入]20261214-001", "[入]20261214-004", false},
        // A used number of another form starts over with the date's numbers.
        {{"手工单", "[入]20261214-001"}, "手工单", "[入]20261214-002", false},
    };
    for (const Case& c : cases) {
        db_->execute("DELETE FROM 试剂变动");
        for (const QString& slip : c.existing) StockIn(slip, kDay);
        QString next;
        const StockInOutcome out = NextStockInSlipNumber(*db_, c.current, kDay, &next);
        EXPECT_EQ(next, c.expected) << c.current.toStdString();
        if (c.suggestion) {
            EXPECT_EQ(out.message, "目前没有〖" + c.current + "〗试剂入库单,建议你使用本单号作为入库单号！");
            EXPECT_EQ(out.flags, 64);
            EXPECT_TRUE(out.title.isEmpty());
        } else {
            EXPECT_TRUE(out.message.isEmpty());
        }
    }
}

// The date's eight digits, then the given count, then "01": for 3 this gives 20261214 + 3 + 01 =
// 20261214301. A count of 10 is written in full.
TEST_F(StockInTest, DefaultInvoiceNumber) {
    EXPECT_EQ(MakeDefaultInvoiceNumber(kDay, 1),
              "20261214"
              "1"
              "01");
    EXPECT_EQ(MakeDefaultInvoiceNumber(kDay, 3), "20261214301");
    EXPECT_EQ(MakeDefaultInvoiceNumber(QDate(2026, 1, 5), 10),
              "20260105"
              "10"
              "01");
}

// Defaults come from the stock-in with the latest date, not the latest booking. Within one date
// the later booking wins, and found stays false while none exists.
TEST_F(StockInTest, NewestStockInGivesPriceAndPlace) {
    EXPECT_FALSE(LatestStockInDefaults(*db_, reagent_).found);
    StockIn("[入]20261201-001", QDate(2026, 12, 1), 9.5, "冰箱B");
    StockIn("[入]20261130-001", QDate(2026, 11, 30), 8, "冰箱C");  // booked later, dated earlier
    StockInDefaults d = LatestStockInDefaults(*db_, reagent_);
    EXPECT_TRUE(d.found);
    EXPECT_DOUBLE_EQ(d.price, 9.5);
    EXPECT_EQ(d.place, "冰箱B");
    // The same date: the later booking wins.
    StockIn("[入]20261201-002", QDate(2026, 12, 1), 11, "冰箱D");
    d = LatestStockInDefaults(*db_, reagent_);
    EXPECT_DOUBLE_EQ(d.price, 11);
    EXPECT_EQ(d.place, "冰箱D");
    EXPECT_EQ(d.batch, "B1");
    EXPECT_EQ(d.expiry, QDate(2030, 1, 1));
}

// An exact match, ignoring letter case, beats an earlier prefix match. "冰箱A" picks index 1 though
// index 0 begins with it, and "ROOM" picks "room". Empty text gives -1.
TEST_F(StockInTest, PlaceMatchesExactlyBeforeByPrefix) {
    const QStringList items = {"冰箱A区", "冰箱A", "Room b", "room"};
    EXPECT_EQ(MatchStoragePlace(items, "冰箱A"), 1);
    EXPECT_EQ(MatchStoragePlace(items, "冰箱"), 0);
    EXPECT_EQ(MatchStoragePlace(items, "ROOM"), 3);
    EXPECT_EQ(MatchStoragePlace(items, "room B"), 2);
    EXPECT_EQ(MatchStoragePlace(items, "库房"), -1);
    EXPECT_EQ(MatchStoragePlace(items, ""), -1);
}

// LeadingNumber reads the number a text begins with after blanks, or 0. ParseNumber accepts only a
// text that is wholly one number, so "12abc", "1e" and "1,000" fail though they begin with 12, 1
// and 1.
TEST_F(StockInTest, NumbersOfTheBoxes) {
    const struct {
        const char* text;
        double leading;
        bool whole;
        double value;
    } cases[] = {
        {"3", 3, true, 3},   {" 2.5 ", 2.5, true, 2.5}, {"12abc", 12, false, 0}, {"abc", 0, false, 0},
        {"", 0, false, 0},   {"-1", -1, true, -1},      {".5", 0.5, true, 0.5},  {"1e2", 100, true, 100},
        {"1e", 1, false, 0}, {"1,000", 1, false, 0},    {"inf", 0, false, 0},    {"nan", 0, false, 0},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_DOUBLE_EQ(LeadingNumber(text), c.leading) << c.text;
        double value = 0;
        EXPECT_EQ(ParseNumber(text, &value), c.whole) << c.text;
        if (c.whole) {
            EXPECT_DOUBLE_EQ(value, c.value) << c.text;
        }
    }
    // Commas group thousands and the value rounds to two places, so 1234567.125 shows as
    // 1,234,567.13.
    EXPECT_EQ(MoneyText(1234.5), "1,234.50");
    EXPECT_EQ(MoneyText(0), "0.00");
    EXPECT_EQ(MoneyText(1234567.125), "1,234,567.13");
}

// The order runs through rights, picked reagent, booking date, supplier, invoice, name, batch,
// expiry, unit, place, quantity and price. Each refusal also fixes flag, title, field and
// dropList, and the entry passes once all twelve are mended.
TEST_F(StockInTest, ChecksRunInTheirOrder) {
    // Everything wrong at once; each step mends the field the last refusal named.
    StockInEntry e;
    // A '0' in the fifth place of the rights text triggers the first refusal.
    e.rights = QString(4, '1') + "0";
    e.userName = QStringLiteral("张三");
    e.batchRequired = true;
    e.expiryLimited = true;
    // Two days before kDay, so the expiry refusal reads [ 2 ].
    e.expiry = kDay.addDays(-2);
    const StockInEntry good = GoodEntry();
    const struct {
        const char* message;
        int flags;
        const char* field;
        bool drop;
        std::function<void(StockInEntry&)> mend;
    } steps[] = {
        {"用户〖张三〗目前没有试剂入库的权限，如果要使用本功能请与管理员联系！", 64, "", false,
         [&](StockInEntry& x) { x.rights = good.rights; }},
        {"请在检索列表中选择入库试剂后方可进行〖试剂入库操作〗！", 64, "", false,
         [&](StockInEntry& x) { x.reagentId = good.reagentId; }},
        {"试剂〖入库时间〗必须在1900-01-01至2099-12-31之间，请修改后再进行试剂入库操作！", 48, "日期框_入库时间", false,
         [&](StockInEntry& x) { x.date = good.date; }},
        {"供应商不能为空，请选择供应商后再进行〖试剂入库操作〗！", 64, "组合框_供应商", true,
         [&](StockInEntry& x) { x.supplierChosen = true; }},
        {"发票号不能为空，请填写试剂后再进行〖试剂入库操作〗！", 64, "编辑框_发票号", false,
         [&](StockInEntry& x) { x.invoice = good.invoice; }},
        {"试剂名称不能为空，请填写试剂后再进行〖试剂入库操作〗！", 64, "编辑框_试剂名称拼音", false,
         [&](StockInEntry& x) { x.reagentName = good.reagentName; }},
        {"你已设定试剂批号为空不能入库，若要执行批号为空入库，请取消〖必输批号〗！", 64, "编辑框_试剂批号", false,
         [&](StockInEntry& x) { x.batch = good.batch; }},
        {"试剂名称[谷丙转氨酶测定试剂盒]已过期[ 2 ]天,你已设定过期试剂无法入库，若要执行本次入库，请取消〖限定效期〗！",
         48, "日期框_有效期", false, [&](StockInEntry& x) { x.expiry = good.expiry; }},
        {"包装单位称不能为空，请填写包装单位后再进行〖试剂入库操作〗！", 64, "", false,
         [&](StockInEntry& x) { x.unit = good.unit; }},
        {"存放地点不能为空，请选择存放地点后再进行〖试剂入库操作〗！", 64, "组合框_存放地点", true,
         [&](StockInEntry& x) { x.placeChosen = true; }},
        {"试剂〖入库数量〗必需大于零，请修改后再进行试剂入库操作！", 48, "编辑框_数量", false,
         [&](StockInEntry& x) { x.quantityText = good.quantityText; }},
        {"试剂〖入库单价〗必需大于零，请修改后再进行试剂入库操作！", 48, "编辑框_单价", false,
         [&](StockInEntry& x) { x.priceText = good.priceText; }},
    };
    for (const auto& step : steps) {
        const StockInOutcome out = CheckStockIn(e, Now());
        EXPECT_FALSE(out.ok);
        EXPECT_EQ(out.message, QString::fromUtf8(step.message));
        EXPECT_EQ(out.flags, step.flags) << step.message;
        EXPECT_EQ(out.title, kTipTitle);
        EXPECT_EQ(out.field, QString::fromUtf8(step.field)) << step.message;
        EXPECT_EQ(out.dropList, step.drop) << step.message;
        step.mend(e);
    }
    EXPECT_TRUE(CheckStockIn(e, Now()).ok);
}

// Quantity is checked before price, and each text is first read for its leading number. Empty,
// "abc" and "-1x" therefore fail as not above zero. "5abc" fails only as not a number, as does
// "1e309", which is beyond a double's range. The limit is inclusive: 1e9 passes and 1000000001
// does not.
TEST_F(StockInTest, QuantityAndPriceMustBeNumbersAboveZeroAndWithinTheLimit) {
    const QString notANumber = "不是有效的数字，请修改后再进行试剂入库操作！";
    const QString notAboveZero = "必需大于零，请修改后再进行试剂入库操作！";
    const QString tooLarge = "不能大于1000000000，请修改后再进行试剂入库操作！";
    const struct {
        const char* quantity;
        const char* price;
        const char* field;  // nullptr: passes
        QString ending;
    } cases[] = {
        {"0", "1", "编辑框_数量", notAboveZero},
        {"-2", "1", "编辑框_数量", notAboveZero},
        {"1e-8", "1", "编辑框_数量", notAboveZero},
        {"-1e12", "1", "编辑框_数量", notAboveZero},
        // Empty, or no number at its start: read as 0, as the number a text begins with.
        {"", "1", "编辑框_数量", notAboveZero},
        {"abc", "1", "编辑框_数量", notAboveZero},
        {"-1x", "1", "编辑框_数量", notAboveZero},
        {"5abc", "1", "编辑框_数量", notANumber},
        {"1e309", "1", "编辑框_数量", notANumber},
        {"1e300", "1e10", "编辑框_数量", tooLarge},
        {"1000000001", "1", "编辑框_数量", tooLarge},
        {"0", "0", "编辑框_数量", notAboveZero},  // the quantity is tested first
        {"2", "0", "编辑框_单价", notAboveZero},
        {"2", "12.5元", "编辑框_单价", notANumber},
        {"2", "", "编辑框_单价", notAboveZero},
        {"2", " ", "编辑框_单价", notAboveZero},
        {"2", "1e10", "编辑框_单价", tooLarge},
        {"0.5", "0.01", nullptr, {}},
        {"1e9", "1e9", nullptr, {}},
    };
    for (const auto& c : cases) {
        StockInEntry e = GoodEntry();
        e.quantityText = QString::fromUtf8(c.quantity);
        e.priceText = QString::fromUtf8(c.price);
        const StockInOutcome out = CheckStockIn(e, Now());
        EXPECT_EQ(out.ok, c.field == nullptr) << c.quantity << " " << c.price;
        if (!c.field) continue;
        EXPECT_EQ(out.field, QString::fromUtf8(c.field)) << c.quantity << " " << c.price;
        EXPECT_EQ(out.flags, 48);
        const QString named = out.field == kStockInQuantityBox ? "试剂〖入库数量〗" : "试剂〖入库单价〗";
        EXPECT_EQ(out.message, named + c.ending) << c.quantity << " " << c.price;
    }
}

// Both dates must lie from 1900-01-01 to 2099-12-31 inclusive, and a null date is refused. Only
// the first case books, so one movement remains.
TEST_F(StockInTest, BothDatesMustLieInTheBookableRange) {
    const struct {
        QDate date, expiry;
        const char* field;  // nullptr: passes
    } cases[] = {
        {QDate(1900, 1, 1), QDate(2099, 12, 31), nullptr},
        {QDate(1899, 12, 31), kDay, "日期框_入库时间"},
        {QDate(2100, 1, 1), kDay, "日期框_入库时间"},
        {QDate(9999, 12, 31), kDay, "日期框_入库时间"},
        {QDate(), kDay, "日期框_入库时间"},
        {kDay, QDate(2100, 1, 1), "日期框_有效期"},
        {kDay, QDate(1899, 12, 31), "日期框_有效期"},
        {kDay, QDate(), "日期框_有效期"},
    };
    for (const auto& c : cases) {
        StockInEntry e = GoodEntry();
        e.date = c.date;
        e.expiry = c.expiry;
        const StockInOutcome out = BookStockIn(*db_, e, Now());
        EXPECT_EQ(out.ok, c.field == nullptr) << c.date.toString(Qt::ISODate).toStdString();
        if (!c.field) continue;
        EXPECT_EQ(out.field, QString::fromUtf8(c.field));
        EXPECT_EQ(out.message, QString("试剂〖") + (out.field == kStockInDateBox ? "入库时间" : "有效期") +
                                   "〗必须在1900-01-01至2099-12-31之间，请修改后再进行试剂入库操作！");
    }
    EXPECT_EQ(Count(*db_, "试剂变动"), 1);
}

// The amount is quantity times price in ￥ money text, and empty fields count as 0. A text that is
// not wholly a number shows nothing, and so does 1e300 with 1e10, while 1e9 with 1e9 shows in
// full.
TEST_F(StockInTest, AmountPanelShowsNoAmountForTextThatIsNoAmount) {
    const struct {
        const char* quantity;
        const char* price;
        const char* shown;
    } cases[] = {
        {"3", "12.5", "￥37.50"},
        {"1000", "2.5", "￥2,500.00"},
        {"3", "", "￥0.00"},
        {"", "", "￥0.00"},
        {"5abc", "10", ""},
        {"1e309", "10", ""},
        {"3", "12.5元", ""},
        {"1e300", "1e10", ""},
        {"1e9", "1e9", "￥1,000,000,000,000,000,000.00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StockInAmountText(QString::fromUtf8(c.quantity), QString::fromUtf8(c.price)),
                  QString::fromUtf8(c.shown))
            << c.quantity << " " << c.price;
}

// An expiry counts as passed from its own midnight: today at 09:30 is refused with [ 0 ] days, and
// tomorrow passes.
TEST_F(StockInTest, ExpiryCheckCountsWholeDaysPastAndOnlyWhenLimited) {
    StockInEntry e = GoodEntry();
    e.expiryLimited = true;
    e.expiry = kDay;  // midnight of today, a few hours before now
    StockInOutcome out = CheckStockIn(e, Now());
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(out.message,
              "试剂名称[谷丙转氨酶测定试剂盒]已过期[ 0 ]天,你已设定过期试剂无法入库，"
              "若要执行本次入库，请取消〖限定效期〗！");
    EXPECT_EQ(out.flags, 48);
    EXPECT_EQ(out.field, kStockInExpiryBox);
    e.expiry = kDay.addDays(-3);
    EXPECT_TRUE(CheckStockIn(e, Now()).message.contains("已过期[ 3 ]天"));
    e.expiry = kDay.addDays(1);
    EXPECT_TRUE(CheckStockIn(e, Now()).ok);
    e.expiry = kDay.addDays(-3);
    e.expiryLimited = false;
    EXPECT_TRUE(CheckStockIn(e, Now()).ok);
}

// Blanks are not trimmed, so only a truly empty batch is refused, and only when batchRequired is
// set.
TEST_F(StockInTest, EmptyBatchIsRefusedOnlyWhenRequired) {
    StockInEntry e = GoodEntry();
    e.batch.clear();
    EXPECT_TRUE(CheckStockIn(e, Now()).ok);
    e.batchRequired = true;
    EXPECT_EQ(CheckStockIn(e, Now()).field, kStockInBatchBox);
    e.batch = " ";  // blanks are text
    EXPECT_TRUE(CheckStockIn(e, Now()).ok);
}

// Besides the movement row of kind "1", the stock row's 入库ID is the movement's ID. The log time is
// Now to the second, and the movement's 入库ID, 认领部门, 认领人 and 报损原因 stay null.
TEST_F(StockInTest, GoodBookingWritesOneMovementOneBatchAndOneLogRow) {
    const StockInEntry e = GoodEntry();
    const StockInOutcome out = BookStockIn(*db_, e, Now());
    ASSERT_TRUE(out.ok) << out.message.toStdString();
    EXPECT_EQ(out.message, "试剂〖谷丙转氨酶测定试剂盒〗已成功入库！");
    EXPECT_EQ(out.title, kTipTitle);
    EXPECT_EQ(Count(*db_, "试剂变动"), 1);
    EXPECT_EQ(Count(*db_, "库存表"), 1);
    EXPECT_EQ(Count(*db_, "用户操作信息"), 1);

    Recordset m = db_->query(
        "SELECT 变动ID, 变动标志, 单号, 发票号, 登记日期, 试剂ID, 批号, 有效期, 数量, 单价, "
        "供应商ID, 操作者ID, 存放地点, 厂家ID, 入库ID, 认领部门, 认领人, 报损原因 FROM 试剂变动");
    EXPECT_EQ(m.integer("变动ID"), out.movementId);
    EXPECT_EQ(m.text("变动标志"), "1");
    EXPECT_EQ(m.text("单号"), "[入]20261214-001");
    EXPECT_EQ(m.text("发票号"), "NO:2026121410");
    EXPECT_EQ(m.text("登记日期"), "2026-12-14");
    EXPECT_EQ(m.integer("试剂ID"), reagent_);
    EXPECT_EQ(m.text("批号"), "A2612");
    EXPECT_EQ(m.text("有效期"), "2027-12-14");
    EXPECT_DOUBLE_EQ(m.number("数量"), 3);
    EXPECT_DOUBLE_EQ(m.number("单价"), 12.5);
    EXPECT_EQ(m.integer("供应商ID"), supplier_);
    EXPECT_EQ(m.integer("操作者ID"), 1);
    EXPECT_EQ(m.text("存放地点"), "冰箱A");
    EXPECT_EQ(m.integer("厂家ID"), maker_);
    for (const char* empty : {"入库ID", "认领部门", "认领人", "报损原因"})
        EXPECT_TRUE(m.value(empty).isNull()) << empty;

    Recordset s = db_->query("SELECT 入库ID, 试剂ID, 批号, 有效期, 数量, 单价, 存放地点, 供应商ID FROM 库存表");
    EXPECT_EQ(s.integer("入库ID"), out.movementId);
    EXPECT_EQ(s.integer("试剂ID"), reagent_);
    EXPECT_EQ(s.text("批号"), "A2612");
    EXPECT_EQ(s.text("有效期"), "2027-12-14");
    EXPECT_DOUBLE_EQ(s.number("数量"), 3);
    EXPECT_DOUBLE_EQ(s.number("单价"), 12.5);
    EXPECT_EQ(s.text("存放地点"), "冰箱A");
    EXPECT_EQ(s.integer("供应商ID"), supplier_);

    Recordset log = db_->query("SELECT 用户名, 操作类别, 操作事项, 操作时间 FROM 用户操作信息");
    EXPECT_EQ(log.text("用户名"), "张三");
    EXPECT_EQ(log.text("操作类别"), "试剂入库");
    // Names the reagent, then the quantity and unit.
    EXPECT_EQ(log.text("操作事项"), "入库[谷丙转氨酶测定试剂盒]3盒");
    EXPECT_EQ(log.text("操作时间"), "2026-12-14 09:30:00");
}

// The trigger aborts the stock insert that follows the movement insert. The whole booking must
// roll back, and the message ends with the database's error text.
TEST_F(StockInTest, FailureAfterTheMovementInsertLeavesNothing) {
    ASSERT_TRUE(
        db_->execute("CREATE TRIGGER refuse_batch BEFORE INSERT ON 库存表 "
                     "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    const StockInOutcome out = BookStockIn(*db_, GoodEntry(), Now());
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(out.message, "试剂〖谷丙转氨酶测定试剂盒〗入库失败！\n原因：refused");
    EXPECT_EQ(out.flags, 64);
    EXPECT_EQ(Count(*db_, "试剂变动"), 0);
    EXPECT_EQ(Count(*db_, "库存表"), 0);
    EXPECT_EQ(Count(*db_, "用户操作信息"), 0);
}

// BookStockIn applies the rights check itself: the refusal names no field and writes no rows.
TEST_F(StockInTest, RefusedBookingWritesNothing) {
    StockInEntry e = GoodEntry();
    e.rights = QString(4, '1') + "0" + QString(28, '1');
    const StockInOutcome out = BookStockIn(*db_, e, Now());
    EXPECT_EQ(out.message, "用户〖张三〗目前没有试剂入库的权限，如果要使用本功能请与管理员联系！");
    EXPECT_TRUE(out.field.isEmpty());
    EXPECT_EQ(Count(*db_, "试剂变动"), 0);
    EXPECT_EQ(Count(*db_, "用户操作信息"), 0);
}

}  // namespace
