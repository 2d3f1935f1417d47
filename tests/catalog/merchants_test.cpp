/*
 * Tests of the merchant catalogue calls (AddMerchant, ModifyMerchant, DeleteMerchant,
 * ReadMerchant, ListMerchants), each run against the database of the fixture's own TempProgram.
 * Most tests loop over both supplier and manufacturer modes. They check each MerchantOutcome's ok
 * flag, message, box flags, title and focus field, the stored row, and the rows written to the
 * 用户操作信息 log. The delete tests add rows that reference a merchant, or make reads of a table fail,
 * to show when a delete is refused.
 */
#include <gtest/gtest.h>

#include "app/globals.h"
#include "catalog/merchants.h"
#include "catalog/pinyin.h"
#include "platform/database.h"
#include "support/broken_reads.h"
#include "support/other_window.h"
#include "support/temp_program.h"

namespace {

// Loop tests run every check once per mode; SCOPED_TRACE(Mode(mode)) names the pass that failed.
constexpr MerchantMode kModes[] = {MerchantMode::Supplier, MerchantMode::Manufacturer};

// Table's result is both the table name in SQL and the noun the expected messages contain.
QString Table(MerchantMode mode) { return mode == MerchantMode::Supplier ? "供应商" : "厂商"; }
QString Key(MerchantMode mode) { return mode == MerchantMode::Supplier ? "供应商ID" : "厂商ID"; }

// Only name and state are set; the other fields keep MerchantRecord's defaults.
MerchantRecord Named(const QString& name, const QString& state = "使用中") {
    MerchantRecord r;
    r.name = name;
    r.state = state;
    return r;
}

// ORDER BY ID keeps log items in write order, so tests can compare whole sequences; text(1) reads
// the one selected column.
QStringList LogItems(Database& db, const QString& category) {
    QStringList items;
    Recordset rs = db.query("SELECT 操作事项 FROM 用户操作信息 WHERE 操作类别 = ? ORDER BY ID", {category});
    for (rs.moveFirst(); !rs.atEnd(); rs.moveNext()) items.append(rs.text(1));
    return items;
}

int Rows(Database& db, MerchantMode mode) { return db.scalar("SELECT count(*) FROM " + Table(mode)).toInt(); }

std::string Mode(MerchantMode mode) { return mode == MerchantMode::Supplier ? "supplier" : "manufacturer"; }

}  // namespace

class Merchants : public ::testing::Test {
protected:
    void SetUp() override {
        db_ = program_.open();
        CurrentUserName = "管理员";
    }
    // EXPECT rather than ASSERT, so a failed add is reported with its message and the test goes on
    // using the returned id.
    qint64 Add(MerchantMode mode, const MerchantRecord& r) {
        const MerchantOutcome out = AddMerchant(*db_, mode, r);
        EXPECT_TRUE(out.ok) << out.message.toStdString();
        return out.id;
    }
    TempProgram program_;
    std::unique_ptr<Database> db_;
};

TEST_F(Merchants, AddChecksNameThenDuplicateAndStoresEveryField) {
    for (MerchantMode mode : kModes) {
        SCOPED_TRACE(Mode(mode));
        const QString noun = Table(mode);
        Add(mode, Named("华康"));
        // The spaced name is the one the later duplicate cases must still match.
        Add(mode, Named(" 远方 "));  // stored trimmed

        struct Case {
            QString name, message;
            int flags;
            QString title;
        };
        // Blank names give flags 64 and a title with an ASCII colon, and duplicates give 48 and a
        // full-width colon. The duplicate check compares trimmed names (" 华康 " hits 华康), yet the
        // message quotes the name as typed.
        const Case refused[] = {
            {"", "请输入名称内容后再进行添加操作！", 64, "朔禾软件友情提示:"},
            {"   ", "请输入名称内容后再进行添加操作！", 64, "朔禾软件友情提示:"},
            {"远方", "列表中已有 【远方】" + noun + "记录，请检查后再执行添加操作！", 48, "朔禾软件友情提示："},
            {" 华康 ", "列表中已有 【 华康 】" + noun + "记录，请检查后再执行添加操作！", 48, "朔禾软件友情提示："},
        };
        for (const Case& c : refused) {
            const MerchantOutcome out = AddMerchant(*db_, mode, Named(c.name));
            EXPECT_FALSE(out.ok);
            EXPECT_EQ(out.message, c.message);
            EXPECT_EQ(out.flags, c.flags);
            EXPECT_EQ(out.title, c.title);
            EXPECT_EQ(out.field, "编辑框_名称");
        }
        // None of the refused adds wrote a row; only 华康 and 远方 exist.
        EXPECT_EQ(Rows(*db_, mode), 2);

        // Outer spaces are trimmed and the inner one kept ("新 星"), and an empty state is stored as
        // 使用中.
        MerchantRecord r = Named("  新 星", "");  // no state chosen
        r.pinyin = "";                            // a code the user emptied is stored as shown
        r.address = "路1号";
        r.phone = "0311-1";
        r.fax = "0311-2";
        r.contact = "王五";
        r.postcode = "050000";
        r.email = "a@b.c";
        r.homepage = "www.x.cn";
        r.fullName = "新星医疗器械有限公司";
        // The four slots round-trip unchanged, including the empty path and the null QDate.
        r.picturePaths = {"/p/a.png", "", "/p/c.jpg", "/p/d.bmp"};
        r.expiryDates = {QDate(2027, 1, 2), QDate(), QDate(2028, 12, 31), QDate(2026, 5, 7)};
        const MerchantOutcome added = AddMerchant(*db_, mode, r);
        ASSERT_TRUE(added.ok);
        EXPECT_EQ(added.message, noun + "资料添加成功！");
        EXPECT_EQ(added.title, "朔禾软件友情提示");
        // The returned id is the largest key in the table, that of the row just inserted.
        EXPECT_EQ(added.id, db_->scalar("SELECT max(" + Key(mode) + ") FROM " + Table(mode)).toLongLong());

        const std::optional<MerchantRecord> back = ReadMerchant(*db_, mode, added.id).value;
        ASSERT_TRUE(back);
        EXPECT_EQ(back->name, "新 星");
        EXPECT_EQ(back->pinyin, "");
        EXPECT_EQ(back->state, "使用中");
        EXPECT_EQ(back->fullName, r.fullName);
        EXPECT_EQ(back->contact, "王五");
        EXPECT_EQ(back->homepage, "www.x.cn");
        EXPECT_EQ(back->picturePaths, r.picturePaths);
        EXPECT_EQ(back->expiryDates, r.expiryDates);

        // The third date column has a different name in each table; dates are stored as ISO text.
        const QString third = mode == MerchantMode::Supplier ? "税务效期" : "生许效期";
        Recordset raw = db_->query("SELECT * FROM " + Table(mode) + " WHERE " + Key(mode) + " = ?", {added.id});
        EXPECT_EQ(raw.text(third), "2028-12-31");
        // The null second date is stored as empty text.
        EXPECT_EQ(raw.text(mode == MerchantMode::Supplier ? "法人效期" : "营业效期"), "");
        EXPECT_EQ(raw.text(12), "使用中");  // 停用 is column 12 in both tables

        // Log items quote the stored, trimmed names.
        EXPECT_EQ(LogItems(*db_, MerchantLogCategory(mode)),
                  QStringList({"添加了" + noun + "[华康]", "添加了" + noun + "[远方]", "添加了" + noun + "[新 星]"}));
    }
}

// Each date is checked through both add and modify; the bookable range is 1900-01-01 to 2099-12-31
// inclusive.
TEST_F(Merchants, CertificateDatesOutsideTheBookableRangeAreRefused) {
    const struct {
        int box;  // 0..3
        QDate date;
        bool stored;
    } cases[] = {
        {0, QDate(1900, 1, 1), true},  {3, QDate(2099, 12, 31), true},  {0, QDate(1899, 12, 31), false},
        {2, QDate(2100, 1, 1), false}, {3, QDate(9999, 12, 31), false},
    };
    for (MerchantMode mode : kModes) {
        SCOPED_TRACE(Mode(mode));
        const qint64 id = Add(mode, Named("华康"));
        int n = 0;
        for (const auto& c : cases) {
            MerchantRecord modified = Named("华康");
            modified.expiryDates[c.box] = c.date;
            MerchantRecord added = modified;
            // Each add gets a fresh name (新星1, 新星2, …), so the duplicate check cannot refuse
            // before the date check; the modify keeps 华康, which is its own name.
            added.name = "新星" + QString::number(++n);
            for (const MerchantOutcome& out :
                 {AddMerchant(*db_, mode, added), ModifyMerchant(*db_, mode, id, modified)}) {
                // A refusal names the box as 日期框 plus box+1, e.g. box 2 gives 日期框3.
                EXPECT_EQ(out.ok, c.stored) << c.date.toString(Qt::ISODate).toStdString();
                if (c.stored) continue;
                EXPECT_EQ(out.field, QString("日期框%1").arg(c.box + 1));
                if (c.box == 0) {
                    EXPECT_EQ(out.message, "〖组织效期〗必须在1900-01-01至2099-12-31之间,请重新输入!");
                }
            }
        }
    }
}

// Quote characters survive add, read and list, and the duplicate check ignores Latin letter case:
// the lower-case spelling is refused with 48.
TEST_F(Merchants, ANameWithAQuoteIsStoredAndFoundAgain) {
    const QString name = "O'Neil's \"试剂\"";
    const qint64 id = Add(MerchantMode::Supplier, Named(name));
    EXPECT_EQ(ReadMerchant(*db_, MerchantMode::Supplier, id).value->name, name);
    EXPECT_EQ(ListMerchants(*db_, MerchantMode::Supplier).value(0).name, name);
    const MerchantOutcome again = AddMerchant(*db_, MerchantMode::Supplier, Named("o'neil's \"试剂\""));
    EXPECT_FALSE(again.ok);
    EXPECT_EQ(again.flags, 48);
}

// Expected order: the row with empty state first, then the 使用中 rows in insert order, then the
// stopped one. Only text gets the "(已停用)" suffix; name stays bare.
TEST_F(Merchants, TreeListsMerchantsInUseFirstAndMarksStoppedOnes) {
    const qint64 stopped = Add(MerchantMode::Manufacturer, Named("甲", "已停用"));
    const qint64 inUse = Add(MerchantMode::Manufacturer, Named("乙"));
    const qint64 second = Add(MerchantMode::Manufacturer, Named("丙"));
    db_->execute("INSERT INTO 厂商 (名称, 停用) VALUES ('旧', '')");  // an older row without state
    const qint64 old = db_->lastInsertId();
    const QList<MerchantTreeEntry> tree = ListMerchants(*db_, MerchantMode::Manufacturer);
    ASSERT_EQ(tree.size(), 4);
    EXPECT_EQ(tree[0].id, old);
    EXPECT_EQ(tree[1].id, inUse);
    EXPECT_EQ(tree[2].id, second);
    EXPECT_EQ(tree[3].id, stopped);
    EXPECT_EQ(tree[3].text, "甲(已停用)");
    EXPECT_EQ(tree[3].name, "甲");
    EXPECT_EQ(tree[1].text, "乙");
    // Suppliers and manufacturers are separate tables, so this list is empty.
    EXPECT_TRUE(ListMerchants(*db_, MerchantMode::Supplier).isEmpty());
}

// An id of 0 (the tree root) is refused with focus on 树型框1 before any name check.
TEST_F(Merchants, ModifyRefusesTheRootAndRunsTheNameChecksExceptItsOwnName) {
    for (MerchantMode mode : kModes) {
        SCOPED_TRACE(Mode(mode));
        const QString noun = Table(mode);
        const qint64 a = Add(mode, Named("甲商"));
        Add(mode, Named("乙商"));
        // Clearing the log leaves only the modify entries for the final comparison.
        db_->execute("DELETE FROM 用户操作信息");

        struct Case {
            qint64 id;
            QString name, message;
            int flags;
            QString field;
        };
        const Case refused[] = {
            {0, "甲商", "请先在左边的列表中选择要修改的" + noun + "！", 48, "树型框1"},
            {a, "", "请输入名称内容后再进行修改操作！", 64, "编辑框_名称"},
            {a, "乙商 ", "列表中已有 【乙商 】" + noun + "记录，请检查后再执行修改操作！", 48, "编辑框_名称"},
        };
        for (const Case& c : refused) {
            const MerchantOutcome out = ModifyMerchant(*db_, mode, c.id, Named(c.name));
            EXPECT_FALSE(out.ok);
            EXPECT_EQ(out.message, c.message);
            EXPECT_EQ(out.flags, c.flags);
            EXPECT_EQ(out.field, c.field);
        }
        // No refused modify changed the row.
        EXPECT_EQ(ReadMerchant(*db_, mode, a).value->name, "甲商");

        // Keeping its own name passes the duplicate check, and state, pinyin and the certificate
        // slots are all rewritten.
        MerchantRecord r = Named("甲商", "已停用");  // its own name passes
        r.pinyin = "JS-HAND";                        // a hand-corrected code is stored as typed
        r.picturePaths[kTradePermitCertificate] = "/x/permit.png";
        r.expiryDates[kOrgCodeCertificate] = QDate(2030, 3, 4);
        const MerchantOutcome out = ModifyMerchant(*db_, mode, a, r);
        ASSERT_TRUE(out.ok) << out.message.toStdString();
        EXPECT_EQ(out.message, noun + "信息资料修改成功");
        EXPECT_EQ(out.title, "成功");
        const MerchantRecord back = *ReadMerchant(*db_, mode, a).value;
        EXPECT_EQ(back.state, "已停用");
        EXPECT_EQ(back.pinyin, "JS-HAND");
        EXPECT_EQ(back.picturePaths, r.picturePaths);
        EXPECT_EQ(back.expiryDates, r.expiryDates);

        // An empty state on modify is stored as 使用中, as on add.
        EXPECT_TRUE(ModifyMerchant(*db_, mode, a, Named("甲商新", "")).ok);
        EXPECT_EQ(ReadMerchant(*db_, mode, a).value->state, "使用中");

        // A missing id is refused with title 失败 and writes no log item, so the log holds only the
        // two successful modifies.
        const MerchantOutcome gone = ModifyMerchant(*db_, mode, 999, Named("无此"));
        EXPECT_FALSE(gone.ok);
        EXPECT_EQ(gone.message, noun + "信息资料修改失败\n原因：这条记录已不存在");
        EXPECT_EQ(gone.title, "失败");
        EXPECT_EQ(LogItems(*db_, MerchantLogCategory(mode)),
                  QStringList({"修改了" + noun + "[甲商]", "修改了" + noun + "[甲商新]"}));
    }
}

// Each reference gets its own TempProgram, so one reference row cannot hold back the next case's
// merchant.
TEST_F(Merchants, DeleteIsRefusedWhileAnythingStillNamesTheMerchant) {
    struct Reference {
        MerchantMode mode;
        QString insert;  // one row naming the merchant "?"
    };
    const Reference references[] = {
        {MerchantMode::Supplier, "INSERT INTO 试剂变动 (变动标志, 供应商ID) VALUES ('1', ?)"},
        {MerchantMode::Supplier, "INSERT INTO 库存表 (入库ID, 供应商ID) VALUES (77, ?)"},
        {MerchantMode::Supplier, "INSERT INTO 订单明细 (订单号, 供应商ID) VALUES ('D1', ?)"},
        {MerchantMode::Manufacturer, "INSERT INTO 试剂变动 (变动标志, 厂家ID) VALUES ('1', ?)"},
        {MerchantMode::Manufacturer, "INSERT INTO 试剂信息表 (试剂名称, 厂商ID) VALUES ('甲试剂', ?)"},
    };
    for (const Reference& ref : references) {
        SCOPED_TRACE(ref.insert.toStdString());
        TempProgram program;
        auto db = program.open();
        const qint64 id = AddMerchant(*db, ref.mode, Named("用过", "已停用")).id;
        // Only the manufacturer key in 试剂信息表 is bound as text.
        const QVariant key = ref.mode == MerchantMode::Manufacturer && ref.insert.contains("试剂信息表")
                                 ? QVariant(QString::number(id))  // the catalogue keeps it as text
                                 : QVariant(id);
        ASSERT_TRUE(db->execute(ref.insert, {key})) << db->lastError().toStdString();
        const MerchantOutcome out = DeleteMerchant(*db, ref.mode, id, "用过(已停用)");
        EXPECT_FALSE(out.ok);
        // The message quotes the tree text passed in, not the stored name.
        EXPECT_EQ(out.message, ref.mode == MerchantMode::Supplier
                                   ? "〖用过(已停用)〗的供应商信息已被使用,不能对期进行删除操作！"
                                   : "〖用过(已停用)〗的生产厂家信息已被使用,不能对期进行删除操作！");
        EXPECT_EQ(out.flags, 48);
        EXPECT_EQ(out.title, "朔禾软件友情提示：");
        EXPECT_TRUE(ReadMerchant(*db, ref.mode, id).value);
        // A refused delete writes no log item.
        EXPECT_EQ(LogItems(*db, MerchantLogCategory(ref.mode)).size(), 1);  // the add's only
    }
}

TEST_F(Merchants, DeleteSeesAMovementThatAnotherWindowBooksMeanwhile) {
    for (MerchantMode mode : kModes) {
        const qint64 id = AddMerchant(*db_, mode, Named("将用", "使用中")).id;
        const QString column = mode == MerchantMode::Supplier ? "供应商ID" : "厂家ID";
        MerchantOutcome out;
        // WhileAnotherWindowWrites must succeed, and the delete run inside its callback must still
        // be refused with 48, leaving the row.
        ASSERT_TRUE(WhileAnotherWindowWrites(program_,
                                             "INSERT INTO 试剂变动 (变动标志, " + column + ") VALUES ('1', ?)", {id},
                                             [&] { out = DeleteMerchant(*db_, mode, id, "将用(使用中)"); }));
        EXPECT_EQ(out.flags, 48) << out.message.toStdString();
        EXPECT_TRUE(ReadMerchant(*db_, mode, id).value);
    }
}

TEST_F(Merchants, DeleteRefusesTheRootThenDeletesWithItsLogRow) {
    for (MerchantMode mode : kModes) {
        SCOPED_TRACE(Mode(mode));
        const QString noun = Table(mode);
        const qint64 keep = Add(mode, Named("留下"));
        const qint64 id = Add(mode, Named("去掉", "已停用"));
        // Another merchant's references do not hold this one back.
        db_->execute(mode == MerchantMode::Supplier ? "INSERT INTO 试剂变动 (供应商ID) VALUES (?)"
                                                    : "INSERT INTO 试剂变动 (厂家ID) VALUES (?)",
                     {keep});

        // The root entry's id 0 is refused and the row count stays 2.
        const MerchantOutcome root = DeleteMerchant(*db_, mode, 0, MerchantRootText(mode));
        EXPECT_FALSE(root.ok);
        EXPECT_EQ(root.message, "请先在左边的列表中选择要删除的" + noun + "！");
        EXPECT_EQ(Rows(*db_, mode), 2);

        const MerchantOutcome out = DeleteMerchant(*db_, mode, id, "去掉(已停用)");
        ASSERT_TRUE(out.ok) << out.message.toStdString();
        EXPECT_EQ(out.message, "〖去掉(已停用)〗删除成功！");
        EXPECT_EQ(out.title, "朔禾友情提示");
        EXPECT_FALSE(ReadMerchant(*db_, mode, id).value);
        EXPECT_EQ(LogItems(*db_, MerchantLogCategory(mode)).last(), "删除了" + noun + "[去掉(已停用)]");

        const MerchantOutcome again = DeleteMerchant(*db_, mode, id, "去掉(已停用)");
        EXPECT_FALSE(again.ok);
        EXPECT_EQ(again.message, "〖去掉(已停用)〗删除失败！\n原因：这条记录已不存在");
        // Two adds plus one delete; the second, failed delete logs nothing.
        EXPECT_EQ(LogItems(*db_, MerchantLogCategory(mode)).size(), 3);
    }
}

// A use that cannot be counted is not taken for none: the merchant stays, and the refusal
// says why.
TEST_F(Merchants, DeleteIsRefusedWhenAUseCannotBeCounted) {
    const std::pair<MerchantMode, const char*> cases[] = {
        {MerchantMode::Supplier, "试剂变动"},       {MerchantMode::Supplier, "库存表"},
        {MerchantMode::Supplier, "订单明细"},       {MerchantMode::Manufacturer, "试剂变动"},
        {MerchantMode::Manufacturer, "试剂信息表"},
    };
    // Reads are mended before the checks, so ReadMerchant and LogItems work again. The row is
    // deleted at the end so the next pass can add 闲置 without hitting the duplicate check.
    for (const auto& [mode, table] : cases) {
        SCOPED_TRACE(Mode(mode) + " " + table);
        const qint64 id = Add(mode, Named("闲置", "已停用"));
        const QStringList logged = LogItems(*db_, MerchantLogCategory(mode));
        BreakReadsOf(*db_, table);
        const MerchantOutcome out = DeleteMerchant(*db_, mode, id, "闲置(已停用)");
        MendReadsOf(*db_, table);
        EXPECT_FALSE(out.ok);
        EXPECT_TRUE(out.message.startsWith("〖闲置(已停用)〗删除失败！\n原因：")) << out.message.toStdString();
        EXPECT_TRUE(ReadMerchant(*db_, mode, id).value);
        EXPECT_EQ(LogItems(*db_, MerchantLogCategory(mode)), logged);
        db_->execute("DELETE FROM " + Table(mode) + " WHERE 名称 = '闲置'");
    }
}

// With the log table gone the add fails and leaves no supplier row: the insert and its log item
// stand or fall together.
TEST_F(Merchants, AFailedLogRowWritesNothing) {
    ASSERT_TRUE(db_->execute("DROP TABLE 用户操作信息"));
    const MerchantOutcome out = AddMerchant(*db_, MerchantMode::Supplier, Named("甲"));
    EXPECT_FALSE(out.ok);
    EXPECT_TRUE(out.message.startsWith("供应商资料添加失败！\n原因：")) << out.message.toStdString();
    EXPECT_EQ(Rows(*db_, MerchantMode::Supplier), 0);
}
