/*
 * GoogleTest cases check the queries behind the alert window without any widgets. They cover stock
 * alert counts and lists, short orders and their arrival, due certificates and their saving, reads
 * that fail, and the decision to open alerts at start-up. Each AlertsTest case gets a new
 * TempProgram database that FillAlertFixture fills relative to the fixed kToday, so every date in
 * an expected row is exact. Parameterised suites run one case struct per alert kind, certificate
 * position or start-up cause. Most cases compare whole rows, with numbers, names and dates, as the
 * window would show them.
 */
#include <gtest/gtest.h>

#include "admin/settings.h"
#include "alert_fixture.h"
#include "data/date_text.h"
#include "status/alerts.h"
#include "support/broken_reads.h"
#include "support/temp_program.h"

using namespace status_test;

namespace {

// A fixed day makes the DateText values in expected rows constant. The fixture places every date
// relative to it.
const QDate kToday(2026, 3, 10);

class AlertsTest : public ::testing::Test {
protected:
    void SetUp() override {
        db_ = program_.open();
        a_ = FillAlertFixture(*db_, kToday);
    }
    // Reads the received quantity of one 订单明细 row by its ID. This shows whether an arrival wrote
    // that line or was rolled back.
    double Received(qint64 line) {
        return db_->scalar("SELECT 到货数量 FROM 订单明细 WHERE ID = ?", {line}).toDouble();
    }

    TempProgram program_;
    std::unique_ptr<Database> db_;
    AlertFixture a_;
};

// --- Stock alerts

// The expiry counts are the batches of 库存表, one whose reagent has gone from the catalogue
// included, though the list cannot show it; the limit and zero-stock counts are the rows of
// their lists.
TEST_F(AlertsTest, TreeCountsTheStockRowsOfEachCondition) {
    // Reagent 999 has no catalogue row. Its batch expired five days ago and its second batch
    // expires in five days, so each expiry count rises to 2 while each list still shows only 1.
    AddBatch(*db_, 98, 999, kToday.addDays(-5), 1, 1, a_.stock.supplierA);
    AddBatch(*db_, 99, 999, kToday.addDays(5), 1, 1, a_.stock.supplierA);
    const QStringList expected = {"失效试剂〖2〗种", "近效试剂〖2〗种", "超下限试剂〖2〗种", "超上限试剂〖1〗种",
                                  "零库存试剂〖1〗种"};
    // The limit and zero-stock figures equal their list sizes (2, 1, 1). Only the expiry figures
    // count the extra batches.
    const int listed[] = {1, 1, 2, 1, 1};
    const QList<StockAlertItem> items = StockAlertItems(*db_, kToday, 30);
    ASSERT_EQ(items.size(), expected.size());
    for (int i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i].text, expected[i]);
        EXPECT_EQ(ListStockAlert(*db_, items[i].kind, kToday, 30).rows.size(), listed[i]) << i;
    }
}

// One stock-alert kind with its expected layout mode, last column title and complete rows.
struct AlertListCase {
    StockAlertKind kind;
    const char* mode;
    const char* lastHeader;
    QList<QStringList> rows;  // the expiry column is checked apart
};

// Joins the AlertsTest database fixture with a parameter of one AlertListCase.
class AlertListTest : public AlertsTest, public testing::WithParamInterface<AlertListCase> {};

// The mode names the column layout. The three limit kinds share 高低库存, which is why the window
// keeps their widths together.
TEST_P(AlertListTest, ListsTheRowsInTheirLayout) {
    const AlertListCase& c = GetParam();
    const AlertList list = ListStockAlert(*db_, c.kind, kToday, 30);
    EXPECT_EQ(list.mode, QString::fromUtf8(c.mode));
    EXPECT_EQ(list.headers.last(), QString::fromUtf8(c.lastHeader));
    EXPECT_EQ(list.rows, c.rows);
}

// The fixture's expired batch ended yesterday. The near batch ends in 29 days, inside the 30-day
// span passed to ListStockAlert.
const QString kExpiredDay = DateText(kToday.addDays(-1));
const QString kNearDay = DateText(kToday.addDays(29));

// In the expiry rows the amount is quantity times price: 2 × 10.5 gives ￥21 and 1 × 3 gives ￥3. 丙
// has no maker in its row and is listed with a stock of 3 under its limit of 10.
INSTANTIATE_TEST_SUITE_P(
    Kinds, AlertListTest,
    testing::Values(AlertListCase{StockAlertKind::Expired,
                                  "失效模式",
                                  "组别",
                                  {{"1", "甲试剂", "2×50ml", "P11", kExpiredDay, "华康生物", "2", "10.5", "盒", "￥21",
                                    "生化试剂"}}},
                    AlertListCase{
                        StockAlertKind::NearExpiry,
                        "失效模式",
                        "组别",
                        {{"1", "甲试剂", "2×50ml", "P12", kNearDay, "华康生物", "1", "3", "盒", "￥3", "生化试剂"}}},
                    // A stopped reagent below its limit is listed; one at its limit is not.
                    AlertListCase{StockAlertKind::BelowLowerLimit,
                                  "高低库存",
                                  "报警下限值",
                                  {{"1", "甲试剂", "2×50ml", "华康生物", "生化试剂", "3", "盒", "5"},
                                   {"2", "丙试剂", "2×50ml", "", "免疫试剂", "3", "盒", "10"}}},
                    AlertListCase{StockAlertKind::AboveUpperLimit,
                                  "高低库存",
                                  "报警上限",
                                  {{"1", "乙试剂", "2×50ml", "华康生物", "生化试剂", "10", "盒", "0"}}},
                    AlertListCase{StockAlertKind::ZeroStock,
                                  "高低库存",
                                  "报警下限值",
                                  {{"1", "丁试剂", "2×50ml", "华康生物", "生化试剂", "0", "盒", "1"}}}));

// --- Order shortages

TEST_F(AlertsTest, ListsShortOrdersAndTheirShortLines) {
    // D002 is fully received and is left out. The remaining orders come in order-number order.
    EXPECT_EQ(ShortOrderNumbers(*db_), QStringList({"D001", "D003"}));
    const ShortageList list = ListShortageLines(*db_, "D001");
    EXPECT_EQ(list.caption, "  订单[D001]缺货试剂有2条");
    const QList<QStringList> expected = {{"1", "甲试剂", "2×50ml", "华康生物", "瑞祥医疗", "生化试剂", "5", "3", "-2",
                                          "2.50", "盒", "7.50", QString::number(a_.d001Line1)},
                                         {"2", "乙试剂", "2×50ml", "华康生物", "康泰医药", "生化试剂", "2", "0", "-2",
                                          "100.00", "盒", "0.00", QString::number(a_.d001Line3)}};
    EXPECT_EQ(list.rows, expected);
    // The header count includes the trailing ID column, so headers and row cells line up.
    EXPECT_EQ(ShortageHeaders().size(), expected[0].size());
    // The tree's root is no order.
    EXPECT_EQ(ListShortageLines(*db_, "订单缺货警示信息").rows.size(), 0);
}

TEST_F(AlertsTest, ArrivalFillsEveryListedLineFromItsStoredPlan) {
    // Arrival sets each listed line's received quantity to its stored plan, 5 and 2. With no line
    // short, D001 drops out of the short orders.
    const AlertOutcome outcome = RecordShortOrderArrived(*db_, "D001", {a_.d001Line1, a_.d001Line3});
    EXPECT_TRUE(outcome.ok);
    EXPECT_EQ(outcome.message, "采购订单[D001]缺货试剂已按拟采购数量补货验收成功！");
    EXPECT_EQ(Received(a_.d001Line1), 5);
    EXPECT_EQ(Received(a_.d001Line3), 2);
    EXPECT_EQ(ShortOrderNumbers(*db_), QStringList({"D003"}));
}

TEST_F(AlertsTest, ArrivalIsOneUnit) {
    // The second line cannot be written: the first one must not stay written either.
    db_->execute("CREATE TRIGGER refuse_line BEFORE UPDATE ON 订单明细 WHEN NEW.ID = " + QString::number(a_.d001Line3) +
                 " BEGIN SELECT RAISE(ABORT, 'refused'); END");
    const AlertOutcome outcome = RecordShortOrderArrived(*db_, "D001", {a_.d001Line1, a_.d001Line3});
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.message, "采购订单[D001]缺货试剂补货验收失败，请重新执行此操作！\n原因：refused");
    EXPECT_EQ(outcome.flags, 64);
    EXPECT_EQ(Received(a_.d001Line1), 3);
    EXPECT_EQ(ShortOrderNumbers(*db_), QStringList({"D001", "D003"}));
}

TEST_F(AlertsTest, ArrivalOfALineDeletedMeanwhileIsAFailure) {
    db_->execute("DELETE FROM 订单明细 WHERE ID = ?", {a_.d001Line3});
    const AlertOutcome outcome = RecordShortOrderArrived(*db_, "D001", {a_.d001Line1, a_.d001Line3});
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.message, "采购订单[D001]缺货试剂补货验收失败，请重新执行此操作！\n原因：订单中的试剂记录已不存在");
    EXPECT_EQ(Received(a_.d001Line1), 3);
}

// An empty line list, as given when the tree root is chosen, is refused before anything is
// written.
TEST_F(AlertsTest, ArrivalWithoutLinesIsRefused) {
    const AlertOutcome outcome = RecordShortOrderArrived(*db_, "订单缺货警示信息", {});
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.message, "表格中没有缺货警示信息内容，无法执行此操作！");
}

// --- Due certificates

struct DueCase {
    // The certificate kind's position, as passed to ListDueCertificates and CertificateKindAt.
    int position;
    QStringList names;  // column 1 of each row
};

class DueCertificateTest : public AlertsTest, public testing::WithParamInterface<DueCase> {};

// The caption repeats the kind's text and the number of rows listed, 0 included.
TEST_P(DueCertificateTest, ListsTheOwnersDueTodayOrEarlier) {
    const DueCertificateList list = ListDueCertificates(*db_, GetParam().position, kToday);
    QStringList names;
    for (const QStringList& row : list.rows) names.append(row.value(1));
    EXPECT_EQ(names, GetParam().names);
    const QString kind = CertificateKindAt(GetParam().position)->text;
    EXPECT_EQ(list.caption, "  [" + kind + "]过期信息共有 " + QString::number(names.size()) + " 条.");
}

// Position 1 lists 甲 (due today) and 丁 (due yesterday) but not 乙 (due tomorrow). Positions 2 to 5
// list only 瑞祥医疗, whose four dates were set three days back. Position 7 lists 美康, due a year ago.
// The other positions list nothing.
INSTANTIATE_TEST_SUITE_P(Kinds, DueCertificateTest,
                         testing::Values(DueCase{1, {"甲试剂", "丁试剂"}}, DueCase{2, {"瑞祥医疗"}},
                                         DueCase{3, {"瑞祥医疗"}}, DueCase{4, {"瑞祥医疗"}}, DueCase{5, {"瑞祥医疗"}},
                                         DueCase{6, {}}, DueCase{7, {"美康"}}, DueCase{8, {}}, DueCase{9, {}}));

// A reagent row ends with its ID, and idColumn points at it. The manufacturer layout has four
// columns. ReadCertificate gives back the stored picture path and expiry for a position and an ID.
TEST_F(AlertsTest, DueRowsCarryTheirDateAndKey) {
    const DueCertificateList reagents = ListDueCertificates(*db_, 1, kToday);
    EXPECT_EQ(reagents.rows.value(0),
              QStringList({"1", "甲试剂", "2×50ml", "华康生物", DateText(kToday), QString::number(a_.stock.jia)}));
    EXPECT_EQ(reagents.idColumn, 5);
    const DueCertificateList makers = ListDueCertificates(*db_, 7, kToday);
    EXPECT_EQ(makers.headers, QStringList({"序号", "生产厂家", "证 件 效 期", "ID"}));
    EXPECT_EQ(makers.rows.value(0),
              QStringList({"1", "美康", DateText(kToday.addYears(-1)), QString::number(a_.stock.makerB)}));
    const StoredCertificate stored = ReadCertificate(*db_, 7, a_.stock.makerB);
    EXPECT_EQ(stored.picturePath, "/证件/美康.png");
    EXPECT_EQ(stored.expiry, kToday.addYears(-1));
}

// One save attempt: the certificate position, the number of data rows and the current row as the
// grid would report them, the right to clear, the expected message, and whether anything is
// stored.
struct SaveCase {
    const char* name;
    int position;
    int dataRows;
    int currentRow;
    int refusedRight;  // 0: every right granted
    const char* message;
    bool stored;
};

class SaveCertificateTest : public AlertsTest, public testing::WithParamInterface<SaveCase> {};

// The row ID follows the owner of the kind at the position. Position 0 has no kind, so the ID is 0
// and the stored expiry is not checked.
TEST_P(SaveCertificateTest, SavesOnlyAListedRowWithTheEditorsRight) {
    const SaveCase& c = GetParam();
    const CertificateKind* kind = CertificateKindAt(c.position);
    const qint64 id = !kind                                       ? 0
                      : kind->owner == CertificateOwner::Reagent  ? a_.stock.jia
                      : kind->owner == CertificateOwner::Supplier ? a_.stock.supplierA
                                                                  : a_.stock.makerB;
    QString rights(33, '1');
    // refusedRight is 1-based: 4 clears rights[3].
    if (c.refusedRight) rights[c.refusedRight - 1] = '0';
    const QDate next = kToday.addYears(2);
    CertificateSave save{c.position, c.dataRows, c.currentRow, id, "/新证件.png", next, rights, "张三"};
    const AlertOutcome outcome = SaveCertificate(*db_, save);
    EXPECT_EQ(outcome.ok, c.stored);
    EXPECT_EQ(outcome.message, QString::fromUtf8(c.message));
    if (kind) {
        // Comparing the stored expiry with next shows whether the save wrote it. A refused save
        // leaves the fixture's date in place.
        EXPECT_EQ(ReadCertificate(*db_, c.position, id).expiry == next, c.stored);
    }
    if (c.stored) {
        EXPECT_EQ(ReadCertificate(*db_, c.position, id).picturePath, "/新证件.png");
    }
}

const char* const kRefused = "用户〖张三〗目前没有使用本功能的权限，如果要使用本功能请与管理员联系！";

// NoRows passes 0 data rows and NoCurrentRow passes current row 0, and each gets its own message.
// The root, position 0, returns no message. Positions 1, 2 and 9 are guarded by rights 4, 2 and 3.
// Position 6 still saves with right 4 cleared.
INSTANTIATE_TEST_SUITE_P(Cases, SaveCertificateTest,
                         testing::Values(SaveCase{"Reagent", 1, 2, 1, 0, "恭喜你,证件信息修改成功!", true},
                                         SaveCase{"Supplier", 4, 1, 1, 0, "恭喜你,证件信息修改成功!", true},
                                         SaveCase{"Manufacturer", 7, 1, 1, 0, "恭喜你,证件信息修改成功!", true},
                                         SaveCase{"NoRows", 1, 0, 0, 0, "左表中没有可修改证件信息内容!", false},
                                         SaveCase{"NoCurrentRow", 1, 2, 0, 0, "请在左表选择要修改的信息内容!", false},
                                         SaveCase{"RootSavesNothing", 0, 2, 1, 0, "", false},
                                         SaveCase{"ReagentEditorRight", 1, 2, 1, 4, kRefused, false},
                                         SaveCase{"SupplierEditorRight", 2, 1, 1, 2, kRefused, false},
                                         SaveCase{"ManufacturerEditorRight", 9, 1, 1, 3, kRefused, false},
                                         // The reagent editor's right does not guard the merchants' certificates.
                                         SaveCase{"OtherRightRefused", 6, 1, 1, 4, "恭喜你,证件信息修改成功!", true}),
                         [](const testing::TestParamInfo<SaveCase>& info) { return info.param.name; });

// --- Reads that fail

// An alert list or count that cannot be read whole shows no row and no caption figure but
// says why, instead of an empty list that reads as nothing to report.
TEST_F(AlertsTest, AListThatCannotBeReadShowsNoRowButWhy) {
    // What one failed read left for the window: whether it is empty, and the failure text.
    struct Shown {
        bool empty;  // no row and no caption
        QString failure;
    };
    // The table whose reads break, an optional condition limiting the break to matching rows, and
    // the call that reads through it.
    struct Case {
        const char* table;
        const char* failingRow;  // empty: every row
        std::function<Shown(Database&)> show;
    };
    // Adapts a stock-alert kind to a call that lists it and reports emptiness and failure.
    const auto list = [](StockAlertKind kind) {
        return [kind](Database& db) {
            const AlertList l = ListStockAlert(db, kind, kToday, 30);
            return Shown{l.rows.isEmpty(), l.failure};
        };
    };
    // The due-certificate call must also leave the caption empty, so no count of zero is shown.
    const auto due = [](int position) {
        return [position](Database& db) {
            const DueCertificateList l = ListDueCertificates(db, position, kToday);
            return Shown{l.rows.isEmpty() && l.caption.isEmpty(), l.failure};
        };
    };
    // A break on 试剂信息表 limited to rows with 下限 > 0 lets part of the count read before failing.
    // Even then, no partial figure may show. The 订单明细 break limited to D001's unreceived line does
    // the same for one order's list.
    const Case cases[] = {
        {"库存表", "",
         [](Database& db) {
             const RowsRead<StockAlertItem> items = StockAlertItems(db, kToday, 30);
             return Shown{items.isEmpty(), items.failure};
         }},
        {"试剂信息表", "下限 > 0",
         [](Database& db) {
             const RowsRead<StockAlertItem> items = StockAlertItems(db, kToday, 30);
             return Shown{items.isEmpty(), items.failure};
         }},
        {"库存表", "", list(StockAlertKind::Expired)},
        {"库存表", "", list(StockAlertKind::NearExpiry)},
        {"库存表", "", list(StockAlertKind::BelowLowerLimit)},
        {"试剂信息表", "", list(StockAlertKind::ZeroStock)},
        {"订单明细", "",
         [](Database& db) {
             const RowsRead<QString> orders = ShortOrderNumbers(db);
             return Shown{orders.isEmpty(), orders.failure};
         }},
        {"订单明细", "订单号 = 'D001' AND 到货数量 = 0",
         [](Database& db) {
             const ShortageList l = ListShortageLines(db, "D001");
             return Shown{l.rows.isEmpty() && l.caption.isEmpty(), l.failure};
         }},
        {"试剂信息表", "", due(1)},
        {"供应商", "", due(2)},
        {"厂商", "", due(7)},
    };
    // All five tables are mended before each case, so only that case's break is in force.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.table) + " " + c.failingRow);
        for (const char* table : {"库存表", "试剂信息表", "订单明细", "供应商", "厂商"}) MendReadsOf(*db_, table);
        BreakReadsOf(*db_, c.table, c.failingRow);
        const Shown shown = c.show(*db_);
        EXPECT_TRUE(shown.empty);
        // The failure text starts with the common read-failure message followed by the reason. The
        // whole text is printed if it does not.
        EXPECT_TRUE(shown.failure.startsWith("数据读取失败，请重新查询！\n原因：")) << shown.failure.toStdString();
    }
}

// --- The start-up check

struct StartupCase {
    // One start-up case: the saved switch, an optional change to the database, and whether alerts
    // should open.
    const char* name;
    bool switchOn;
    std::function<void(Database&)> fill;
    bool opens;
};

class StartupCheckTest : public ::testing::Test, public testing::WithParamInterface<StartupCase> {};

// Uses a database of its own instead of the alert fixture. The calm reagent keeps it free of
// alerts until the case's fill adds a single cause.
TEST_P(StartupCheckTest, OpensOnlyWhenAskedAndAnythingIsDue) {
    TempProgram program;
    std::unique_ptr<Database> db = program.open();
    ASSERT_TRUE(SaveStartupAlertSwitch(*db, GetParam().switchOn));
    // A reagent in use with stock well within its limits, expiring far ahead: nothing to report.
    const qint64 calm = AddStockReagent(*db, "庚试剂", "G", 0, true, 0, 100);
    AddBatch(*db, 1, calm, kToday.addYears(1), 10, 1, 0);
    if (GetParam().fill) GetParam().fill(*db);
    EXPECT_EQ(StartupAlertsWanted(*db, kToday), GetParam().opens);
}

// Adds a second reagent whose only batch expires the given number of days after kToday.
void AddBatchDue(Database& db, int days) {
    const qint64 r = AddStockReagent(db, "辛试剂", "H", 0, true, 0, 100);
    AddBatch(db, 2, r, kToday.addDays(days), 10, 1, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Sources, StartupCheckTest,
    testing::Values(
        StartupCase{"NothingDue", true, {}, false},
        // A count that cannot be read opens the window, whose lists then say why.
        StartupCase{"StockUnread", true, [](Database& db) { BreakReadsOf(db, "库存表"); }, true},
        StartupCase{"OrdersUnread", true, [](Database& db) { BreakReadsOf(db, "订单明细"); }, true},
        StartupCase{"ManufacturersUnread", true, [](Database& db) { BreakReadsOf(db, "厂商"); }, true},
        StartupCase{"SwitchOff", false, [](Database& db) { AddBatchDue(db, -1); }, false},
        StartupCase{"Expired", true, [](Database& db) { AddBatchDue(db, -1); }, true},
        StartupCase{"ExpiringToday", true, [](Database& db) { AddBatchDue(db, 0); }, false},
        // Sixty days ahead, whatever the reminder setting says.
        StartupCase{"Within60Days", true, [](Database& db) { AddBatchDue(db, 59); }, true},
        StartupCase{"In60Days", true, [](Database& db) { AddBatchDue(db, 60); }, false},
        StartupCase{"BelowLimit", true, [](Database& db) { db.execute("UPDATE 试剂信息表 SET 下限 = 11"); }, true},
        StartupCase{"AboveLimit", true, [](Database& db) { db.execute("UPDATE 试剂信息表 SET 上限 = 9"); }, true},
        StartupCase{"ZeroStock", true, [](Database& db) { AddStockReagent(db, "壬试剂", "R", 0, true, 0, 9); }, true},
        StartupCase{"StoppedWithoutStock", true,
                    [](Database& db) { AddStockReagent(db, "壬试剂", "R", 0, false, 0, 9); }, false},
        StartupCase{"ShortOrderLine", true, [](Database& db) { AddOrderLine(db, "D9", 1, 1, 0, 5, 4, 1); }, true},
        StartupCase{"ReceivedOrderLine", true, [](Database& db) { AddOrderLine(db, "D9", 1, 1, 0, 5, 5, 1); }, false},
        StartupCase{"ReagentCertificate", true,
                    [](Database& db) { db.execute("UPDATE 试剂信息表 SET 证书效期 = ?", {IsoDate(kToday)}); }, true},
        StartupCase{
            "CertificateTomorrow", true,
            [](Database& db) { db.execute("UPDATE 试剂信息表 SET 证书效期 = ?", {IsoDate(kToday.addDays(1))}); },
            false},
        StartupCase{"SupplierCertificate", true,
                    [](Database& db) {
                        // A supplier with only its tax certificate due today is enough to open
                        // alerts.
                        db.execute("INSERT INTO 供应商 (名称, 税务效期) VALUES ('甲商', ?)", {IsoDate(kToday)});
                    },
                    true},
        StartupCase{
            "ManufacturerCertificate", true,
            [](Database& db) { db.execute("INSERT INTO 厂商 (名称, 生许效期) VALUES ('乙厂', ?)", {IsoDate(kToday)}); },
            true}),
    [](const testing::TestParamInfo<StartupCase>& info) { return info.param.name; });

}  // namespace
