/*
 * Runs each of nine save operations against each of two write obstacles, a size limit and a
 * read-only file, for 18 test instances in all. SetUp seeds a maker, a reagent and an unapproved
 * order line, and records their ids in Rows for the save lambdas to use. Each test snapshots every
 * written table and installs the obstacle. It then runs the save through a freshly opened
 * connection. Finally it checks the returned Told and that the snapshot is unchanged.
 */
#include <gtest/gtest.h>

#include <functional>

#include "admin/settings.h"
#include "admin/users.h"
#include "app/globals.h"
#include "catalog/base_fields.h"
#include "catalog/merchants.h"
#include "catalog/reagents.h"
#include "platform/database.h"
#include "purchase/purchase_modules.h"
#include "purchase/purchase_orders.h"
#include "status/alerts.h"
#include "support/blocked_writes.h"
#include "support/temp_program.h"

namespace {

// Every save of the catalogue, the users, the settings, purchasing and the certificates that
// the database file does not take tells the user the database's reason, and leaves the file as it
// was.

const QDateTime kNow(QDate(2026, 12, 14), QTime(9, 30));
// Used both by the seeded order line and by the approval and arrival saves and their expected
// messages, so those saves target the row SetUp inserted.
const QString kOrder = QStringLiteral("D-20261214");

// The rows the saves below change.
struct Rows {
    qint64 maker = 0;
    qint64 reagent = 0;
    qint64 orderLine = 0;
};

// One parameter row: what names the instance, save performs the write through the connection it is
// given, and flags must equal the returned Told's flags exactly.
struct SaveCase {
    const char* what;
    std::function<Told(Database&, const Rows&)> save;
    QString failure;  // the message, before its reason
    int flags;
};

// Makes gtest print a parameter by its what text rather than dumping the struct's bytes.
void PrintTo(const SaveCase& save, std::ostream* os) { *os << save.what; }

class FailedSaveTest : public ::testing::TestWithParam<std::tuple<SaveCase, WriteObstacle>> {
protected:
    // The inserts run in dependency order, because the reagent refers to the maker id and the
    // order line refers to the reagent id. Each id is read from lastInsertId immediately after its
    // own insert.
    void SetUp() override {
        db_ = program_.open();
        CurrentUserName = QStringLiteral("管理员");
        db_->execute("INSERT INTO 厂商 (名称) VALUES ('华康生物')");
        rows_.maker = db_->lastInsertId();
        db_->execute("INSERT INTO 试剂信息表 (试剂名称, 单位, 厂商ID) VALUES ('谷丙转氨酶测定试剂盒', '盒', ?)",
                     {rows_.maker});
        rows_.reagent = db_->lastInsertId();
        // A line of an order not approved, of which nothing has arrived.
        db_->execute(
            "INSERT INTO 订单明细 (订单号, 下单时间, 下单人员, 试剂ID, 拟采购量, 到货数量, 单价, 转入库, 审核, 订单类型) "
            "VALUES (?, '2026-12-14 09:00:00', '张三', ?, 5, 0, 3.5, '1', '0', '1')",
            {kOrder, rows_.reagent});
        rows_.orderLine = db_->lastInsertId();
    }

    // Every row of every table the saves write, as text.
    QString Content() {
        // Each row becomes its columns' text, each followed by a bar, and then a newline.
        QString content;
        for (const char* table : {"试剂信息表", "厂商", "供应商", "试剂基础设置", "用户名称及权限", "订单明细", "模块名称",
                                  "KZXX", "用户操作信息"}) {
            // Sorting by the first column gives a stable row order, so two snapshots compare equal
            // exactly when their contents match.
            Recordset rs = db_->query("SELECT * FROM " + QString::fromUtf8(table) + " ORDER BY 1");
            for (rs.moveFirst(); !rs.atEnd(); rs.moveNext()) {
                // Recordset columns are read from 1 up to columnCount inclusive.
                for (int c = 1; c <= rs.columnCount(); ++c) content += rs.text(c) + "|";
                content += "\n";
            }
        }
        return content;
    }

    TempProgram program_;
    std::unique_ptr<Database> db_;
    Rows rows_;
};

TEST_P(FailedSaveTest, NamesTheDatabasesReasonAndKeepsTheFile) {
    const auto& [save, obstacle] = GetParam();
    // Taken before the obstacle is put in place, so it reflects the file as seeded.
    const QString before = Content();
    const BlockedWrites blocked(program_, obstacle);
    // When the obstacle cannot be set up in this environment, the case is skipped rather than
    // failed.
    if (!blocked.ready()) GTEST_SKIP() << PermissionsBind::kCannot;
    // Opened after the obstacle, and separate from db_, which Content keeps using for the second
    // snapshot.
    const std::unique_ptr<Database> window = program_.open();  // the window's own connection

    const Told told = save.save(*window, rows_);
    EXPECT_FALSE(told.ok);
    // For example, reminder_days expects "提醒天数保存失败，请重试!" followed by a newline, "原因：" and the text
    // from blocked.reason().
    EXPECT_EQ(told.message.toStdString(), (save.failure + "\n原因：" + blocked.reason()).toStdString());
    EXPECT_EQ(told.flags, save.flags);
    EXPECT_EQ(Content(), before);
}

const SaveCase kSaves[] = {
    {"reagent",
     [](Database& db, const Rows& rows) {
         ReagentInput in;
         in.name = QStringLiteral("总蛋白");
         in.packageSize = QStringLiteral("2x50ml");
         in.unit = QStringLiteral("盒");
         in.group = QStringLiteral("生化");
         in.manufacturerId = rows.maker;
         in.approval = QStringLiteral("国械注准20153400001");
         in.lower = QStringLiteral("2");
         in.upper = QStringLiteral("10");
         in.tests = QStringLiteral("100");
         // Depends on rows.maker, so the reagent is tied to the maker seeded in SetUp.
         return TellOf(AddReagent(db, in));
     },
     QStringLiteral("试剂名称为[总蛋白]信息添加失败！"), 64},
    {"lookup_item",
     [](Database& db, const Rows&) {
         return TellOf(AddBaseField(db, kUnitsCategory, QStringLiteral("计量单位"), QStringLiteral("瓶")));
     },
     QStringLiteral("〖计量单位〗添加失败！"), 0},
    {"supplier",
     [](Database& db, const Rows&) {
         MerchantRecord r;
         r.name = QStringLiteral("康达医疗器械");
         return TellOf(AddMerchant(db, MerchantMode::Supplier, r));
     },
     QStringLiteral("供应商资料添加失败！"), 64},
    {"user",
     [](Database& db, const Rows&) {
         return TellOf(AddUser(db, QStringLiteral("王五"), QStringLiteral("ww-pass"), QString(33, '1')));
     },
     QStringLiteral("用户〖王五〗添加失败!"), 64},
    {"order_approval",
     [](Database& db, const Rows&) {
         return TellOf(ApproveOrder(db, kOrder, QStringLiteral("1"), QStringLiteral("张三"), kNow));
     },
     "订单[" + kOrder + "]审核失败,请重试!", 64},
    {"purchase_module",
     [](Database& db, const Rows&) {
         return TellOf(AddPurchaseModule(db, {QStringLiteral("张三"), kNow}, PurchaseModuleKind::Custom,
                                         QStringLiteral("生化组合")));
     },
     QStringLiteral("模块名称[ 生化组合 ]添加失败！"), 64},
    {"reminder_days", [](Database& db, const Rows&) { return TellOf(SaveReminderDays(db, QStringLiteral("45"))); },
     QStringLiteral("提醒天数保存失败，请重试!"), 16},
    {"certificate",
     [](Database& db, const Rows& rows) {
         // Refers to the seeded reagent through rows.reagent.
         const CertificateSave save{
             1, 1, 1, rows.reagent, QStringLiteral("/证件.png"), QDate(2028, 1, 1), QString(33, '1'),
             QStringLiteral("张三")};
         return TellOf(SaveCertificate(db, save));
     },
     QStringLiteral("证件信息修改失败!"), 64},
    {"order_arrival",
     [](Database& db, const Rows& rows) { return TellOf(RecordShortOrderArrived(db, kOrder, {rows.orderLine})); },
     "采购订单[" + kOrder + "]缺货试剂补货验收失败，请重新执行此操作！", 64},
};

// Combine crosses the nine saves with the two obstacles, which gives 18 instances.
INSTANTIATE_TEST_SUITE_P(EachSave, FailedSaveTest,
                         ::testing::Combine(::testing::ValuesIn(kSaves),
                                            ::testing::Values(WriteObstacle::SizeLimit, WriteObstacle::ReadOnlyFile)),
                         [](const auto& info) {
                             // Builds names such as "reminder_days_read_only" or "user_size_limit"
                             // from the case's what and the obstacle.
                             return std::string(std::get<0>(info.param).what) +
                                    (std::get<1>(info.param) == WriteObstacle::SizeLimit ? "_size_limit"
                                                                                          : "_read_only");
                         });

}  // namespace
