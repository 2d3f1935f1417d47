/*
 * Exercises the reagent catalogue functions against a database opened from a TempProgram in SetUp:
 * modifying, adding and deleting reagents, listing and searching, group counts, expired
 * certificates, bulk stock limits, quick additions, and barcode number generation and renumbering.
 * ReagentsTest seeds two manufacturers, one in use and one stopped, plus unit and group lookup
 * entries. Its Insert writes reagent rows directly, so the functions meet data that did not pass
 * their own checks. Tests compare each ReagentOutcome's message, field and flags, then read rows
 * back through ReadReagent or raw queries, and check the operation log through LogItems.
 * BarcodeNumbersTest adds Occupy, which fills the barcode number range in bulk so that generation
 * can be driven to its last free number or to none.
 */
#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <QSet>
#include <cmath>
#include <functional>
#include <memory>

#include "app/globals.h"
#include "catalog/barcode_numbers.h"
#include "catalog/ean13.h"
#include "catalog/pinyin.h"
#include "catalog/reagents.h"
#include "platform/database.h"
#include "support/broken_reads.h"
#include "support/other_window.h"
#include "support/temp_program.h"

// Readable texts in failure reports.
void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

// A catalogue with two manufacturers, a few units and groups.
class ReagentsTest : public ::testing::Test {
protected:
    // Runs before each test. It sets the global user name, opens the program's database into db,
    // then seeds the manufacturers and the lookup lists. Category 4 gets the units 盒 and 瓶, and
    // category 3 the groups 生化 and 免疫. Insert falls back to maker when no manufacturer is given,
    // so it must be set before any test inserts a reagent.
    void SetUp() override {
        CurrentUserName = QStringLiteral("检验员");
        db = program.open();
        maker = AddMaker(QStringLiteral("科华生物"), QStringLiteral("使用中"));
        stoppedMaker = AddMaker(QStringLiteral("旧厂家"), QStringLiteral("已停用"));
        // The literals are narrow strings, so each is converted with fromUtf8 to become a QString.
        for (const char* unit : {"盒", "瓶"}) AddLookup(4, QString::fromUtf8(unit));
        for (const char* group : {"生化", "免疫"}) AddLookup(3, QString::fromUtf8(group));
    }

    // The name also serves as the pinyin code. A failed insert only records an EXPECT failure, so
    // the test goes on and the returned lastInsertId may then not belong to this row.
    qint64 AddMaker(const QString& name, const QString& state) {
        EXPECT_TRUE(db->execute("INSERT INTO 厂商 (名称, 拼音代码, 停用) VALUES (?, ?, ?)", {name, name, state}));
        return db->lastInsertId();
    }

    // The category is stored as text in FID, and every seeded entry gets sequence number 1. The
    // quick-add test later relies on that when it derives the next sequence.
    void AddLookup(int category, const QString& text) {
        EXPECT_TRUE(db->execute("INSERT INTO 试剂基础设置 (FID, 内容, 序号) VALUES (?, ?, ?)",
                                {QString::number(category), text, 1}));
    }

    // A reagent row written directly, as older data or other windows leave it.
    qint64 Insert(const QString& name, const QString& pinyin, const QVariant& group, const QString& barcode,
                  const QString& state = QStringLiteral("1"), qint64 makerId = 0) {
        // Spec, unit, the limits 0 and 0, tests 100 and barcode printing '1' are fixed for every
        // row. A null pinyin is bound as a null QVariant so the column stays NULL, which the
        // listing test needs for its row without a code. A makerId of 0 selects the fixture's
        // maker, and the state "1" counts as in use. The barcode is passed as the full stored
        // 13-digit code, or empty.
        EXPECT_TRUE(
            db->execute("INSERT INTO 试剂信息表 (试剂名称, 拼音代码, 规格, 单位, 组别, 厂商ID, 条形码, 停用, 下限, "
                        "上限, 测试, 条码输出) VALUES (?, ?, '100T', '盒', ?, ?, ?, ?, 0, 0, 100, '1')",
                        {name, pinyin.isNull() ? QVariant() : QVariant(pinyin), group,
                         QString::number(makerId ? makerId : maker), barcode, state}))
            << qPrintable(db->lastError());
        return db->lastInsertId();
    }

    // Returns an input that passes every check of ModifyReagent and AddReagent. Tests then break
    // or change one field at a time, so any refusal comes from that change alone.
    ReagentInput Valid() const {
        ReagentInput in;
        in.name = QStringLiteral("总蛋白");
        in.pinyin = QStringLiteral("TP");
        in.packageSize = QStringLiteral("2x50ml");
        in.unit = QStringLiteral("盒");
        in.group = QStringLiteral("生化");
        in.manufacturerId = maker;
        in.approval = QStringLiteral("国械注准20153400001");
        // Only the 12-digit body is given. Saving appends the EAN-13 check digit, which stores
        // 9625168123456, as the modify test confirms.
        in.barcodeBody = QStringLiteral("962516812345");
        in.state = 1;
        in.lower = QStringLiteral("2");
        in.upper = QStringLiteral("10");
        in.tests = QStringLiteral("100");
        in.printBarcode = true;
        in.certificatePath = QStringLiteral("/pictures/zhengshu.png");
        in.formPath = QString();
        in.certificateExpiry = QDate(2027, 3, 1);
        return in;
    }

    // Returns each log row as "category|item", in ID order so entries appear as they were written.
    // The query selects two columns and reads them as text(1) and text(2), so columns are numbered
    // from 1.
    QStringList LogItems() {
        QStringList items;
        Recordset rs = db->query("SELECT 操作类别, 操作事项 FROM 用户操作信息 ORDER BY ID");
        for (rs.moveFirst(); !rs.atEnd(); rs.moveNext()) items.append(rs.text(1) + "|" + rs.text(2));
        return items;
    }

    // Keeps the row order of the listing, so tests can check sorting as well as membership.
    QList<qint64> Ids(const QList<ReagentRow>& rows) {
        QList<qint64> ids;
        for (const ReagentRow& r : rows) ids.append(r.id);
        return ids;
    }

    // db is declared after program, so it is destroyed first and the database closes before the
    // temporary program goes away.
    TempProgram program;
    std::unique_ptr<Database> db;
    qint64 maker = 0;
    qint64 stoppedMaker = 0;
};

// ---- Saving ----

TEST_F(ReagentsTest, ModifyRunsItsChecksInOrderAndWritesNothingOnRefusal) {
    // The row being modified starts with no barcode.
    const qint64 id = Insert(QStringLiteral("旧名"), QStringLiteral("JM"), QStringLiteral("生化"), {});
    // A second row holds the stored code for body 962516855555, so the duplicate-barcode check
    // later has another row to collide with.
    Insert(QStringLiteral("别的试剂"), QStringLiteral("BDSJ"), QStringLiteral("生化"), StoredBarcode("962516855555"));
    using namespace ReagentField;
    // One entry per check: how to break the input, the expected message, the field to focus, and
    // the expected dropList value, which is true only for unit, group and manufacturer.
    struct Check {
        std::function<void(ReagentInput&)> breaks;
        QString message;
        QString field;
        bool dropList;
    };
    // Reported when every check passes but the write itself fails. Its title is kTipTitle, while
    // every check refusal uses kTipTitleAscii.
    const QString failure = QStringLiteral("试剂名称为[旧名]信息修改失败！");
    // The list order is the order in which ModifyReagent must run its checks. For example, "1e309"
    // overflows a double and so counts as not a number, "2e9" passes as a number but exceeds
    // 1000000000, and "2.5" is a number in range but not whole. For the limits, the not-a-number
    // tests run on both boxes before the sign, the size, and finally upper against lower.
    const QList<Check> checks = {
        {[](ReagentInput& in) { in.name = "  "; }, "请输入试剂名称才能进行〖修改记录〗操作!", kName, false},
        {[](ReagentInput& in) { in.packageSize.clear(); }, "请输入试剂规格才能进行〖修改记录〗操作!", kPackageSizeBox,
         false},
        {[](ReagentInput& in) { in.unit.clear(); }, "请输入试剂单位才能进行〖修改记录〗操作!", kUnit, true},
        // Each number box is judged as typed, never read in part: first whether it is a number,
        // then its sign, its size, and only then against another box.
        {[](ReagentInput& in) { in.tests = "1e309"; }, "可测次数〖1e309〗不是有效的数字,请重新输入!", kTests, false},
        {[](ReagentInput& in) { in.tests = "-1"; }, "可测次数不能为负数!", kTests, false},
        {[](ReagentInput& in) { in.tests = "2e9"; }, "可测次数不能大于1000000000,请重新输入!", kTests, false},
        {[](ReagentInput& in) { in.tests = "2.5"; }, "可测次数必须是整数,请重新输入!", kTests, false},
        {[](ReagentInput& in) { in.group.clear(); }, "请输入试剂组别才能进行〖修改记录〗操作!", kGroup, true},
        {[](ReagentInput& in) { in.manufacturerId = 0; }, "请输入试剂生产厂家才能进行〖修改记录〗操作!", kManufacturer,
         true},
        {[](ReagentInput& in) { in.lower = "-1x"; }, "库存下限〖-1x〗不是有效的数字,请重新输入!", kLower, false},
        {[](ReagentInput& in) { in.upper = "5abc"; }, "库存上限〖5abc〗不是有效的数字,请重新输入!", kUpper, false},
        {[](ReagentInput& in) { in.upper = "-3"; }, "试剂上下限值不能小于0,请重新输入!", kUpper, false},
        {[](ReagentInput& in) { in.lower = "-1"; }, "试剂上下限值不能小于0,请重新输入!", kLower, false},
        {[](ReagentInput& in) { in.lower = "1e300"; }, "库存下限不能大于1000000000,请重新输入!", kLower, false},
        {[](ReagentInput& in) { in.upper = "2e9"; }, "库存上限不能大于1000000000,请重新输入!", kUpper, false},
        {[](ReagentInput& in) { in.upper = "5", in.lower = "5.5"; }, "试剂上限值不能小于下限值,请重新输入!", kUpper,
         false},
        {[](ReagentInput& in) { in.barcodeBody = "96251681"; }, "条码〖96251681〗必须是12位数字,请重新输入!", kBarcode,
         false},
        {[](ReagentInput& in) { in.barcodeBody = "962516855555"; }, "条码〖962516855555〗已被使用,请重新输入!",
         kBarcode, false},
        {[](ReagentInput& in) { in.certificateExpiry = QDate(2100, 1, 1); },
         "证书效期必须在1900-01-01至2099-12-31之间,请重新输入!", kCertificateExpiry, false},
        // An empty box passes the number checks as 0 and fails as the statement would.
        {[](ReagentInput& in) { in.tests.clear(); }, failure, kTests, false},
        {[](ReagentInput& in) { in.lower.clear(); }, failure, kLower, false},
        {[](ReagentInput& in) { in.upper = " "; }, failure, kUpper, false},
    };
    // Breaking check i and every later one at once must report check i: the order holds.
    for (int i = 0; i < checks.size(); ++i) {
        // Each round starts from a fresh valid input, so no break carries over from an earlier
        // round.
        ReagentInput in = Valid();
        // Breaks are applied from the last down to i, so check i's change comes last and wins
        // where two checks touch the same box. For the round i = "tests = -1", the tests box ends
        // as "-1" while lower holds "-1x", upper "5abc" and the barcode "96251681". The outcome
        // must still name only the tests box.
        for (int j = int(checks.size()) - 1; j >= i; --j) checks[j].breaks(in);
        // The old name 旧名 is passed separately because the failure message quotes it, not the name
        // being saved.
        const ReagentOutcome outcome = ModifyReagent(*db, id, QStringLiteral("旧名"), in);
        SCOPED_TRACE(qPrintable(checks[i].message));
        EXPECT_FALSE(outcome.ok);
        EXPECT_EQ(outcome.message, checks[i].message);
        EXPECT_EQ(outcome.field, checks[i].field);
        EXPECT_EQ(outcome.dropList, checks[i].dropList);
        EXPECT_EQ(outcome.attempted, false);
        // Only the statement failure uses the non-ASCII title; every check refusal uses the ASCII
        // one.
        EXPECT_EQ(outcome.title, checks[i].message == failure ? kTipTitle : kTipTitleAscii);
    }
    // The add state and a missing row come first of all.
    ReagentInput broken = Valid();
    // An empty name would fail the first field check, so the two messages below show that these
    // refusals come before any field check.
    broken.name.clear();
    // With the trailing true flag set, the add-state refusal wins even with no row selected.
    EXPECT_EQ(ModifyReagent(*db, 0, {}, broken, true).message,
              QStringLiteral("你处于新增编辑状态，不能进行修改试剂信息操作，单击表项可以取消新增！"));
    // An id of 0 means no row is selected.
    EXPECT_EQ(ModifyReagent(*db, 0, {}, broken).message, QStringLiteral("请选择你要修改的试剂信息记录！"));
    // After every refusal above, the row keeps its old name and no log entry exists, so nothing
    // was written.
    EXPECT_EQ(ReadReagent(*db, id).value->name, QStringLiteral("旧名"));
    EXPECT_TRUE(LogItems().isEmpty());
}

// A successful modify stores every field of Valid, appends the check digit, saves the expiry as
// ISO date text and logs once.
TEST_F(ReagentsTest, ModifyStoresTheFieldsWithTheCheckDigitAndLogsIt) {
    const qint64 id = Insert(QStringLiteral("旧名"), QStringLiteral("JM"), QStringLiteral("免疫"), {});
    const ReagentOutcome outcome = ModifyReagent(*db, id, QStringLiteral("旧名"), Valid());
    ASSERT_TRUE(outcome.ok) << qPrintable(outcome.message);
    EXPECT_EQ(outcome.message, QStringLiteral("试剂名称为[旧名]信息修改成功！"));
    const ReagentRow r = *ReadReagent(*db, id).value;
    EXPECT_EQ(r.name, QStringLiteral("总蛋白"));
    EXPECT_EQ(r.pinyin, QStringLiteral("TP"));
    EXPECT_EQ(r.group, QStringLiteral("生化"));
    // The row is read with its manufacturer's name, here from the fixture's maker.
    EXPECT_EQ(r.manufacturerName, QStringLiteral("科华生物"));
    // The body 962516812345 plus its check digit 6.
    EXPECT_EQ(r.barcode, QStringLiteral("9625168123456"));
    EXPECT_TRUE(IsValidEan13(r.barcode));
    EXPECT_EQ(r.state, QStringLiteral("1"));
    EXPECT_DOUBLE_EQ(r.lower, 2);
    EXPECT_DOUBLE_EQ(r.upper, 10);
    EXPECT_EQ(r.tests, 100);
    EXPECT_TRUE(r.printBarcode);
    EXPECT_EQ(r.certificatePath, QStringLiteral("/pictures/zhengshu.png"));
    EXPECT_EQ(r.certificateExpiry, QDate(2027, 3, 1));
    // The raw column holds yyyy-MM-dd text, not a locale format.
    EXPECT_EQ(db->scalar("SELECT 证书效期 FROM 试剂信息表 WHERE 试剂ID = ?", {id}).toString(),
              QStringLiteral("2027-03-01"));
    // The log names the new name 总蛋白, while the success message names the old one.
    EXPECT_EQ(LogItems(), QStringList{QStringLiteral("试剂编辑|修改[总蛋白]试剂信息")});
}

// The row already carries Valid's barcode, so saving that same code again must not count as a
// collision.
TEST_F(ReagentsTest, ModifyPassesTheLimitAndBarcodeEdgeCases) {
    const qint64 id =
        Insert(QStringLiteral("甲"), QStringLiteral("J"), QStringLiteral("生化"), QStringLiteral("9625168123456"));
    struct Case {
        const char* why;
        std::function<void(ReagentInput&)> change;
    };
    // Equal limits pass because only upper below lower is refused. An upper limit of 0 means no
    // upper limit, so a lower of 12 passes. The last case leaves barcode, state and expiry unset.
    const QList<Case> cases = {
        {"upper equal to lower", [](ReagentInput& in) { in.lower = "7", in.upper = "7"; }},
        {"lower with no upper limit (0)", [](ReagentInput& in) { in.lower = "12", in.upper = "0"; }},
        {"its own barcode", [](ReagentInput&) {}},
        {"an empty barcode, no state chosen and no expiry",
         [](ReagentInput& in) { in.barcodeBody.clear(), in.state = -1, in.certificateExpiry = QDate(); }},
    };
    // Every case saves over the same row in turn, and each one must succeed on its own.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ReagentInput in = Valid();
        c.change(in);
        const ReagentOutcome outcome = ModifyReagent(*db, id, QStringLiteral("甲"), in);
        EXPECT_TRUE(outcome.ok) << qPrintable(outcome.message);
    }
    // The last save stored an empty code, the in-use state and an empty expiry.
    EXPECT_EQ(db->scalar("SELECT 条形码 FROM 试剂信息表 WHERE 试剂ID = ?", {id}).toString(), QString());
    // State -1 means none was chosen, and it is saved as "1", in use.
    EXPECT_EQ(db->scalar("SELECT 停用 FROM 试剂信息表 WHERE 试剂ID = ?", {id}).toString(), QStringLiteral("1"));
    EXPECT_EQ(db->scalar("SELECT 证书效期 FROM 试剂信息表 WHERE 试剂ID = ?", {id}).toString(), QString());
    // The empty stored expiry reads back as an invalid QDate.
    EXPECT_FALSE(ReadReagent(*db, id).value->certificateExpiry.isValid());
}

// The row with key 500 is created and then deleted, so the table is empty when the add runs.
TEST_F(ReagentsTest, AddTakesTheNewKeyFromTheInsertAndRunsTheSameChecks) {
    // A higher key elsewhere must not be mistaken for the new row.
    ASSERT_TRUE(db->execute("INSERT INTO 试剂信息表 (试剂ID, 试剂名称, 组别, 停用) VALUES (500, '高号', '生化', '1')"));
    ASSERT_TRUE(db->execute("DELETE FROM 试剂信息表 WHERE 试剂ID = 500"));
    const ReagentOutcome added = AddReagent(*db, Valid());
    ASSERT_TRUE(added.ok) << qPrintable(added.message);
    EXPECT_EQ(added.message, QStringLiteral("试剂名称为[总蛋白]信息添加成功！"));
    // The new row gets 501 although no row then holds a higher key, so the id must come from the
    // insert itself; a max over the table would not yield it.
    EXPECT_EQ(added.id, 501);
    // The added row stores the body with its check digit, just as modify does.
    EXPECT_EQ(ReadReagent(*db, added.id).value->barcode, QStringLiteral("9625168123456"));

    ReagentInput again = Valid();  // same barcode
    again.name = QStringLiteral("白蛋白");
    // The add path checks duplicates too. The message quotes the 12-digit body as typed, and the
    // collision is with the row just added.
    EXPECT_EQ(AddReagent(*db, again).message, QStringLiteral("条码〖962516812345〗已被使用,请重新输入!"));
    again.barcodeBody.clear();
    again.tests.clear();
    // With no barcode and an empty tests box, every check passes but the insert fails. This gives
    // the add-failure message, focused on the tests box as in modify.
    const ReagentOutcome empty = AddReagent(*db, again);
    EXPECT_EQ(empty.message, QStringLiteral("试剂名称为[白蛋白]信息添加失败！"));
    EXPECT_EQ(empty.field, ReagentField::kTests);
    again.packageSize.clear();
    // The add path names its action 〖保存新增〗 in refusals, and checks the spec before the tests box.
    EXPECT_EQ(AddReagent(*db, again).message, QStringLiteral("请输入试剂规格才能进行〖保存新增〗操作!"));
    // Only the first add wrote a row and a log entry.
    EXPECT_EQ(db->scalar("SELECT count(*) FROM 试剂信息表").toInt(), 1);
    EXPECT_EQ(LogItems(), QStringList{QStringLiteral("试剂编辑|新增[总蛋白]试剂信息")});
}

// The single and double quotes must survive the write, the searches and the log text unchanged.
TEST_F(ReagentsTest, ANameWithQuotesIsStoredAndFoundAgain) {
    ReagentInput in = Valid();
    in.name = QStringLiteral("抗'O'试剂\"甲\"");
    in.pinyin = QStringLiteral("K'O'SJ");
    in.approval = QStringLiteral("粤'械");
    const ReagentOutcome added = AddReagent(*db, in);
    ASSERT_TRUE(added.ok) << qPrintable(added.message);
    EXPECT_EQ(ReadReagent(*db, added.id).value->name, in.name);
    ReagentSearch byName;
    // The first character 抗 classes the text as a name search. With no previous condition given,
    // nothing is carried over.
    byName.text = ClassifyReagentSearch(QStringLiteral("抗'O'"), {});
    EXPECT_EQ(Ids(ListReagents(*db, byName)), QList<qint64>{added.id});
    ReagentSearch byCode;
    // Lowercase "k'o" is classed as a code search and still matches the stored K'O'SJ, since codes
    // compare without case.
    byCode.text = ClassifyReagentSearch(QStringLiteral("k'o"), {});
    EXPECT_EQ(Ids(ListReagents(*db, byCode)), QList<qint64>{added.id});
    EXPECT_EQ(LogItems().last(), QStringLiteral("试剂编辑|新增[抗'O'试剂\"甲\"]试剂信息"));
}

// ---- Delete ----

TEST_F(ReagentsTest, DeleteIsRefusedWhileMovementsOrderLinesOrModuleLinksNameTheReagent) {
    // A fresh reagent is made for each table, so each refusal is caused by that table's row alone.
    for (const QString table : {"试剂变动", "订单明细", "关联"}) {
        SCOPED_TRACE(qPrintable(table));
        const qint64 id = Insert(QStringLiteral("在用"), QStringLiteral("ZY"), QStringLiteral("生化"), {});
        ASSERT_TRUE(db->execute("INSERT INTO " + table + " (试剂ID) VALUES (?)", {id}));
        const ReagentOutcome outcome = DeleteReagent(*db, id, QStringLiteral("在用"));
        EXPECT_FALSE(outcome.ok);
        EXPECT_EQ(outcome.message, QStringLiteral("〖在用〗的试剂信息已被使用,不能对期进行删除操作！"));
        EXPECT_EQ(outcome.flags, 48);
        // The refused reagent is still there.
        EXPECT_TRUE(ReadReagent(*db, id).value.has_value());
    }
    const qint64 unused = Insert(QStringLiteral("闲置"), QStringLiteral("XZ"), QStringLiteral("生化"), {});
    const ReagentOutcome outcome = DeleteReagent(*db, unused, QStringLiteral("闲置"));
    EXPECT_TRUE(outcome.ok);
    EXPECT_EQ(outcome.message, QStringLiteral("〖闲置〗删除成功！"));
    // A successful delete carries its own title text.
    EXPECT_EQ(outcome.title, QStringLiteral("朔禾友情提示"));
    EXPECT_FALSE(ReadReagent(*db, unused).value.has_value());
    EXPECT_EQ(LogItems(), QStringList{QStringLiteral("试剂编辑|删除[闲置]试剂信息")});
    // Deleting the same id again fails, and the reason says the record no longer exists.
    EXPECT_EQ(DeleteReagent(*db, unused, QStringLiteral("闲置")).message, QStringLiteral("〖闲置〗删除失败！\n原因：这条记录已不存在"));
}

// A use that cannot be counted is not taken for none: the reagent stays, and the refusal says why.
TEST_F(ReagentsTest, DeleteIsRefusedWhenAUseCannotBeCounted) {
    // One unused reagent serves every round, because each refusal must leave it in place.
    const qint64 id = Insert(QStringLiteral("闲置"), QStringLiteral("XZ"), QStringLiteral("生化"), {});
    for (const char* table : {"试剂变动", "订单明细", "关联"}) {
        SCOPED_TRACE(table);
        // Reads of the table are broken only around the delete, and mended before the next table
        // is broken.
        BreakReadsOf(*db, table);
        const ReagentOutcome outcome = DeleteReagent(*db, id, QStringLiteral("闲置"));
        MendReadsOf(*db, table);
        EXPECT_FALSE(outcome.ok);
        EXPECT_TRUE(outcome.message.startsWith(QStringLiteral("〖闲置〗删除失败！\n原因：")))
            << outcome.message.toStdString();
        EXPECT_TRUE(ReadReagent(*db, id).value.has_value());
    }
    // No refused delete writes a log entry.
    EXPECT_TRUE(LogItems().isEmpty());
}

TEST_F(ReagentsTest, DeleteSeesAMovementThatAnotherWindowBooksMeanwhile) {
    const qint64 id = Insert(QStringLiteral("将用"), QStringLiteral("JY"), QStringLiteral("生化"), {});
    ReagentOutcome outcome;
    // The insert runs from another window while DeleteReagent runs, and it must still be counted
    // as a use.
    ASSERT_TRUE(WhileAnotherWindowWrites(program, "INSERT INTO 试剂变动 (变动标志, 试剂ID) VALUES ('1', ?)", {id},
                                         [&] { outcome = DeleteReagent(*db, id, QStringLiteral("将用")); }));
    EXPECT_EQ(outcome.message, QStringLiteral("〖将用〗的试剂信息已被使用,不能对期进行删除操作！"));
    EXPECT_TRUE(ReadReagent(*db, id).value.has_value());
}

// ---- Listing and search ----

TEST_F(ReagentsTest, SearchTextIsClassedByItsFirstCharacter) {
    using Kind = ReagentTextCondition::Kind;
    // The condition that text starting with a sign hands back unchanged.
    const ReagentTextCondition previous{Kind::Barcode, QStringLiteral("69")};
    struct Case {
        QString typed;
        Kind kind;
        QString text;
    };
    // Spaces are dropped anywhere, so " t p" becomes "tp", and blank text becomes an empty
    // AnyCode. Full-width letters and digits are classed like ASCII ones but kept as typed. The
    // underscore, code 95, lies between 'Z' (90) and 'a' (97) and is taken as a letter. A leading
    // '-', '(' or full-width '（' returns the previous condition.
    const QList<Case> cases = {
        {" t p", Kind::Pinyin, "tp"},
        {"69", Kind::Barcode, "69"},
        {"总蛋", Kind::Name, "总蛋"},
        {"", Kind::AnyCode, ""},
        {"   ", Kind::AnyCode, ""},
        {QStringLiteral("ＴＰ"), Kind::Pinyin, QStringLiteral("ＴＰ")},  // classed as letters, kept as typed
        {QStringLiteral("６９"), Kind::Barcode, QStringLiteral("６９")},
        {"_x", Kind::Pinyin, "_x"},  // 95 lies between Z and a
        {"-tp", Kind::Barcode, "69"},
        {"(tp", Kind::Barcode, "69"},
        {QStringLiteral("（tp"), Kind::Barcode, "69"},
    };
    for (const Case& c : cases) {
        const ReagentTextCondition got = ClassifyReagentSearch(c.typed, previous);
        EXPECT_EQ(got.kind, c.kind) << qPrintable(c.typed);
        EXPECT_EQ(got.text, c.text) << qPrintable(c.typed);
    }
    // With no previous condition, a leading sign yields Kind::None.
    EXPECT_EQ(ClassifyReagentSearch("-", {}).kind, Kind::None);
}

// The rows are an in-use and a stopped reagent sharing "TP" in their codes, one whose manufacturer
// is stopped, a code containing '_', a manufacturer id 9999 with no manufacturer row, a NULL
// group, and a NULL code whose state is then set to NULL.
TEST_F(ReagentsTest, ListingAppliesStateTextAndGroupAndSortsInUseFirst) {
    const qint64 tp = Insert(QStringLiteral("总蛋白"), QStringLiteral("ZDB-TP"), QStringLiteral("生化"),
                             QStringLiteral("6901234567892"));
    const qint64 xtp = Insert(QStringLiteral("血总蛋白"), QStringLiteral("XTP"), QStringLiteral("生化"),
                              QStringLiteral("9625168100006"), QStringLiteral("0"));
    const qint64 alb = Insert(QStringLiteral("白蛋白"), QStringLiteral("ALB"), QStringLiteral("免疫"),
                              QStringLiteral("9625168999990"), QStringLiteral("1"), stoppedMaker);
    const qint64 under = Insert(QStringLiteral("下划线"), QStringLiteral("A_B"), QStringLiteral("免疫"), {});
    const qint64 noMaker =
        Insert(QStringLiteral("无厂家"), QStringLiteral("WCJ"), QStringLiteral("免疫"), {}, QStringLiteral("1"), 9999);
    Insert(QStringLiteral("无组别"), QStringLiteral("TPW"), QVariant(), {});
    Insert(QStringLiteral("无代码"), QString(), QStringLiteral("生化"), {});
    ASSERT_TRUE(db->execute("UPDATE 试剂信息表 SET 停用 = NULL WHERE 试剂名称 = '无代码'"));

    // Builds a search from a state, typed text and optional group. An empty group means all
    // groups.
    const auto list = [&](ReagentStateFilter state, const QString& typed, const QString& group = {}) {
        ReagentSearch search;
        search.state = state;
        search.text = ClassifyReagentSearch(typed, {});
        search.allGroups = group.isEmpty();
        search.group = group;
        return Ids(ListReagents(*db, search));
    };
    using S = ReagentStateFilter;
    // The rows with a NULL group or a NULL code and state are not listed. The in-use rows sort by
    // code, ALB before A_B because 'L' (76) is below '_' (95), then WCJ and ZDB-TP, and the
    // stopped XTP comes last.
    EXPECT_EQ(list(S::All, ""), (QList<qint64>{alb, under, noMaker, tp, xtp}));  // in use by code, then stopped
    EXPECT_EQ(list(S::InUse, ""), (QList<qint64>{alb, under, noMaker, tp}));
    EXPECT_EQ(list(S::Stopped, ""), QList<qint64>{xtp});
    // "tp" matches ZDB-TP and XTP regardless of case. TPW also contains it but has no group.
    EXPECT_EQ(list(S::All, " t p"), (QList<qint64>{tp, xtp}));  // codes compare without case
    EXPECT_EQ(list(S::All, "tp", QStringLiteral("免疫")), QList<qint64>{});
    EXPECT_EQ(list(S::All, "", QStringLiteral("免疫")), (QList<qint64>{alb, under, noMaker}));
    // Barcode text matches anywhere in the code. Only 6901234567892 contains "69", while "99999"
    // lies inside 9625168999990.
    EXPECT_EQ(list(S::All, "69"), QList<qint64>{tp});
    EXPECT_EQ(list(S::All, "99999"), QList<qint64>{alb});
    EXPECT_EQ(list(S::All, QStringLiteral("总蛋")), (QList<qint64>{tp, xtp}));
    // If '_' were a pattern wildcard, "a_" would also match ALB.
    EXPECT_EQ(list(S::All, "a_"), QList<qint64>{under});  // _ is no wildcard
    // The full-width text is searched as typed and matches no ASCII code.
    EXPECT_EQ(list(S::All, QStringLiteral("ＴＰ")), QList<qint64>{});

    // A default search lists both states and all groups, so every listed row can be checked below.
    const QList<ReagentRow> rows = ListReagents(*db, ReagentSearch{});
    for (const ReagentRow& r : rows) {
        if (r.id == alb) {
            EXPECT_EQ(r.manufacturerName, QStringLiteral("旧厂家"));
        } else if (r.id == noMaker) {
            // The missing manufacturer 9999 gives an empty name; the row is not dropped.
            EXPECT_EQ(r.manufacturerName, QString());
        } else if (r.id == xtp) {
            // stateText turns "0" into 已停用 and "1" into 使用中.
            EXPECT_EQ(r.stateText(), QStringLiteral("已停用"));
        } else if (r.id == tp) {
            EXPECT_EQ(r.stateText(), QStringLiteral("使用中"));
        }
    }
}

// Builds 5000 rows from seed 7, so every run repeats the same data. Each query's expected ids are
// computed in C++ by the same rules the listing must apply.
TEST_F(ReagentsTest, SearchOnFiveThousandReagentsFindsExactlyTheMatchingRows) {
    const QStringList syllables = {"TP", "ALB", "GLU", "ALT", "AST", "CRE", "UA", "HBS", "HCV", "CK"};
    const QStringList words = {"蛋白", "葡萄糖", "转氨酶", "肌酐", "尿酸", "抗原", "抗体", "激酶"};
    const QStringList groups = {"生化", "免疫", "临检", "微生物"};
    struct Made {
        qint64 id;
        QString name, code, barcode, group;
        bool inUse;
    };
    QList<Made> made;
    QRandomGenerator random(7);
    {
        // All 5000 inserts share one transaction, committed at its end.
        Transaction tx(*db);
        for (int i = 0; i < 5000; ++i) {
            // The index i ends each code and name, so no two rows share one.
            const QString code = syllables[random.bounded(10)] + syllables[random.bounded(10)] + QString::number(i);
            const QString name = words[random.bounded(8)] + words[random.bounded(8)] + QString::number(i);
            // Barcode numbers 10000 to 14999, one per row.
            const QString barcode = ReagentBarcodeOf(10000 + i);
            const QString group = groups[random.bounded(4)];
            // About one row in ten is stopped.
            const bool inUse = random.bounded(10) != 0;
            made.append({Insert(name, code, group, barcode, inUse ? "1" : "0"), name, code, barcode, group, inUse});
        }
        ASSERT_TRUE(tx.commit());
    }
    struct Query {
        QString typed;
        QString group;
        ReagentStateFilter state;
    };
    const QList<Query> queries = {{"al", {}, ReagentStateFilter::All},
                                  {"tpglu", "生化", ReagentStateFilter::All},
                                  {"ck12", {}, ReagentStateFilter::InUse},
                                  {QStringLiteral("转氨酶肌"), {}, ReagentStateFilter::All},
                                  {QStringLiteral("抗体"), "免疫", ReagentStateFilter::Stopped},
                                  {"9625168123", {}, ReagentStateFilter::All},
                                  {"8124", {}, ReagentStateFilter::InUse}};
    for (const Query& q : queries) {
        SCOPED_TRACE(qPrintable(q.typed));
        ReagentSearch search;
        search.state = q.state;
        search.text = ClassifyReagentSearch(q.typed, {});
        search.allGroups = q.group.isEmpty();
        search.group = q.group;
        QSet<qint64> expected;
        for (const Made& m : made) {
            // The field is chosen by the same classification the search got: code, barcode, or
            // name for everything else.
            const QString field = search.text.kind == ReagentTextCondition::Kind::Pinyin    ? m.code
                                  : search.text.kind == ReagentTextCondition::Kind::Barcode ? m.barcode
                                                                                            : m.name;
            // Matching is a case-insensitive contains on the text as typed, which equals the
            // classified text because these queries contain no spaces.
            if (!field.contains(q.typed, Qt::CaseInsensitive)) continue;
            if (!q.group.isEmpty() && m.group != q.group) continue;
            if (q.state == ReagentStateFilter::InUse && !m.inUse) continue;
            if (q.state == ReagentStateFilter::Stopped && m.inUse) continue;
            expected.insert(m.id);
        }
        const QList<qint64> found = Ids(ListReagents(*db, search));
        // Each query must match something, so the set comparison is not met by two empty sets.
        EXPECT_FALSE(expected.isEmpty());
        EXPECT_EQ(QSet<qint64>(found.begin(), found.end()), expected);
        // The size check catches a row listed twice, which the set comparison would hide.
        EXPECT_EQ(found.size(), expected.size());
    }
}

// Three rows in 生化, one in 免疫 and one with no group.
TEST_F(ReagentsTest, GroupCountsCoverEveryGroupAndTheRootCountsAll) {
    for (int i = 0; i < 3; ++i) Insert("生" + QString::number(i), "S", QStringLiteral("生化"), {});
    Insert(QStringLiteral("免"), "M", QStringLiteral("免疫"), {});
    Insert(QStringLiteral("无"), "W", QVariant(), {});
    const ReagentGroupCounts counts = CountReagentGroups(*db);
    // The total of 5 includes the row with no group.
    EXPECT_EQ(counts.total, 5);
    // Only named groups get an entry, so the row with no group adds no third one.
    ASSERT_EQ(counts.groups.size(), 2);
    // Name and count are joined so one comparison checks both. The expected order puts 免疫 first.
    EXPECT_EQ(counts.groups[0].group + QString::number(counts.groups[0].count), QStringLiteral("免疫1"));
    EXPECT_EQ(counts.groups[1].group + QString::number(counts.groups[1].count), QStringLiteral("生化3"));
}

TEST_F(ReagentsTest, ExpiredCertificatesLeaveOutReagentsWithoutExpiry) {
    const qint64 old = Insert(QStringLiteral("过期"), "GQ", QStringLiteral("生化"), {});
    const qint64 today = Insert(QStringLiteral("今天"), "JT", QStringLiteral("生化"), {});
    Insert(QStringLiteral("未过期"), "WGQ", QStringLiteral("生化"), {});
    Insert(QStringLiteral("无效期"), "WXQ", QStringLiteral("生化"), {});
    Insert(QStringLiteral("别组"), "BZ", QStringLiteral("免疫"), {});
    // 别组 shares the past date but belongs to another group.
    db->execute("UPDATE 试剂信息表 SET 证书效期 = '2026-01-05' WHERE 试剂名称 IN ('过期', '别组')");
    db->execute("UPDATE 试剂信息表 SET 证书效期 = '2026-03-01' WHERE 试剂名称 = '今天'");
    db->execute("UPDATE 试剂信息表 SET 证书效期 = '2026-03-02' WHERE 试剂名称 = '未过期'");
    db->execute("UPDATE 试剂信息表 SET 证书效期 = '' WHERE 试剂名称 = '无效期'");
    // An expiry on the given day counts as expired: 03-01 is listed, 03-02 is not, and empty text
    // is never listed.
    const QList<ReagentRow> rows = ListExpiredCertificates(*db, QStringLiteral("生化"), QDate(2026, 3, 1));
    // The order of the two rows is not fixed, so ids are compared as sets. rows.value(1) returns a
    // default row when fewer than two rows come back.
    EXPECT_EQ(QSet<qint64>({rows[0].id, rows.value(1).id}), QSet<qint64>({old, today}));
    EXPECT_EQ(rows.size(), 2);
}

// ---- Limits of the listed reagents ----

// The upper limit is the whole number the input begins with; the lower limit the input read
// as a number as a whole.
TEST_F(ReagentsTest, BulkLimitInputsAreReadOrRefused) {
    // Refusal texts for input that cannot be read; inputs that read but are too large get their
    // own messages.
    const QString upperNotValid = "试剂上限值必须是不小于0的整数,请重新输入!";
    const QString lowerNotValid = "试剂下限值必须是不小于0的数值,请重新输入!";
    // 400 nines exceed the range of a double, yet the upper limit reads it as too large, not as
    // not a number.
    const QByteArray nines(400, '9');  // beyond a double
    // Each case gives the limit, the input, the value expected on success, and the expected
    // refusal, which is empty when the input is accepted.
    const struct {
        StockLimit which;
        const char* input;
        double value;
        QString refusal;
    } cases[] = {
        {StockLimit::Upper, " 8 ", 8, {}},
        {StockLimit::Upper, "0", 0, {}},
        {StockLimit::Upper, "1000000000", 1e9, {}},
        {StockLimit::Upper, "12.7", 12, {}},
        {StockLimit::Upper, "30件", 30, {}},
        {StockLimit::Upper, "1e9", 1, {}},  // the digits before anything else
        {StockLimit::Upper, "-0.5", 0, {}},
        {StockLimit::Upper, "", 0, upperNotValid},
        {StockLimit::Upper, "abc", 0, upperNotValid},
        {StockLimit::Upper, ".5", 0, upperNotValid},
        {StockLimit::Upper, "-5", 0, upperNotValid},
        {StockLimit::Upper, "-5e12", 0, upperNotValid},
        {StockLimit::Upper, "1000000001", 0, "试剂上限值不能大于1000000000,请重新输入!"},
        {StockLimit::Upper, nines.constData(), 0, "试剂上限值不能大于1000000000,请重新输入!"},
        {StockLimit::Lower, "2.5", 2.5, {}},
        {StockLimit::Lower, "0", 0, {}},
        {StockLimit::Lower, "-0", 0, {}},
        {StockLimit::Lower, "2件", 0, lowerNotValid},
        {StockLimit::Lower, "inf", 0, lowerNotValid},
        {StockLimit::Lower, "1e309", 0, lowerNotValid},
        {StockLimit::Lower, "-1", 0, lowerNotValid},
        {StockLimit::Lower, "1e10", 0, "试剂下限值不能大于1000000000,请重新输入!"},
    };
    for (const auto& c : cases) {
        // -1 is never a valid result, so a success that leaves value unwritten is caught.
        double value = -1;
        EXPECT_EQ(ReadBulkLimitInput(c.which, QString::fromUtf8(c.input), &value), c.refusal) << c.input;
        if (c.refusal.isEmpty()) {
            EXPECT_EQ(value, c.value) << c.input;
            // "-0" and "-0.5" must give +0, not a negative zero.
            EXPECT_FALSE(std::signbit(value)) << c.input;
        }
    }
}

// Sets the upper and then the lower limit on two of three rows, then clears both on one, logging
// once per call.
TEST_F(ReagentsTest, BulkLimitsChangeOnlyTheListedReagentsAndLogOnce) {
    const qint64 a = Insert("A", "A", QStringLiteral("生化"), {});
    const qint64 b = Insert("B", "B", QStringLiteral("生化"), {});
    const qint64 other = Insert("C", "C", QStringLiteral("免疫"), {});
    const auto limits = [&](qint64 id) {
        // Each helper call reads the row twice to pair its lower and upper limits.
        return std::pair{ReadReagent(*db, id).value->lower, ReadReagent(*db, id).value->upper};
    };
    ReagentOutcome outcome = SetStockLimits(*db, {a, b}, StockLimit::Upper, 12);
    EXPECT_EQ(outcome.message, QStringLiteral("试剂上限值设置成功!"));
    outcome = SetStockLimits(*db, {a, b}, StockLimit::Lower, 2.5);
    EXPECT_EQ(outcome.message, QStringLiteral("试剂下限值设置成功!"));
    EXPECT_EQ(limits(a), std::pair(2.5, 12.0));
    EXPECT_EQ(limits(b), std::pair(2.5, 12.0));
    EXPECT_EQ(limits(other), std::pair(0.0, 0.0));
    // Both with 0 clears both limits of b and leaves a as it was.
    outcome = SetStockLimits(*db, {b}, StockLimit::Both, 0);
    EXPECT_EQ(outcome.message, QStringLiteral("你已成功取消试剂上下限报警设置!"));
    EXPECT_EQ(limits(b), std::pair(0.0, 0.0));
    EXPECT_EQ(limits(a), std::pair(2.5, 12.0));
    EXPECT_EQ(LogItems(),
              (QStringList{QStringLiteral("试剂编辑|一键设置试剂上限"), QStringLiteral("试剂编辑|一键设置试剂下限"),
                           QStringLiteral("试剂编辑|一键取消试剂上下限")}));
}

// ---- Quick additions ----

TEST_F(ReagentsTest, QuickAddMatchesExistingItemsExactlyIgnoringCase) {
    // Adds a manufacturer spelled Roche for the case-insensitive match.
    AddMaker(QStringLiteral("Roche"), QStringLiteral("使用中"));
    // The typed text is trimmed and matched without case. The result returns the stored spelling
    // and adds no row.
    const QuickAddResult same = QuickAddManufacturer(*db, QStringLiteral(" roche "));
    EXPECT_TRUE(same.ok && same.existed);
    EXPECT_EQ(same.text, QStringLiteral("Roche"));
    // Stopped manufacturers are found too.
    EXPECT_EQ(FindManufacturer(*db, QStringLiteral("旧厂家")).value->id, stoppedMaker);  // stopped ones count too
    EXPECT_FALSE(FindManufacturer(*db, QStringLiteral("Roch")).value.has_value());       // no prefix match

    // Roch has no exact match, so a new manufacturer is stored with its PinyinSearchCode and the
    // state 使用中.
    const QuickAddResult added = QuickAddManufacturer(*db, QStringLiteral("Roch"));
    ASSERT_TRUE(added.ok);
    EXPECT_FALSE(added.existed);
    Recordset rs = db->query("SELECT 名称, 拼音代码, 停用 FROM 厂商 WHERE 厂商ID = ?", {added.id});
    EXPECT_EQ(rs.text(1) + "|" + rs.text(2) + "|" + rs.text(3),
              "Roch|" + PinyinSearchCode(QStringLiteral("Roch")) + QStringLiteral("|使用中"));

    // The new entry's sequence number is the highest existing key plus one. The seeded entries all
    // use sequence 1, so only the key can give this value.
    const qint64 maxId = db->scalar("SELECT max(试剂基础设置ID) FROM 试剂基础设置").toLongLong();
    const QuickAddResult unit = QuickAddLookupItem(*db, 4, QStringLiteral("mL"));
    ASSERT_TRUE(unit.ok);
    EXPECT_EQ(db->scalar("SELECT 序号 FROM 试剂基础设置 WHERE 试剂基础设置ID = ?", {unit.id}).toLongLong(), maxId + 1);
    // The new unit comes last in category 4's texts.
    EXPECT_EQ(LookupTexts(*db, 4).last(), QStringLiteral("mL"));
    // "ML" matches the stored "mL" without case, within the same category.
    EXPECT_TRUE(QuickAddLookupItem(*db, 4, QStringLiteral("ML")).existed);
    // Category 3 is a separate list, so "mL" is added there as a group.
    EXPECT_FALSE(QuickAddLookupItem(*db, 3, QStringLiteral("mL")).existed);  // another list
    EXPECT_TRUE(QuickAddLookupItem(*db, 3, QStringLiteral("生化")).existed);
    // Only the three real additions log; the matches found existing write nothing.
    EXPECT_EQ(LogItems(),
              (QStringList{QStringLiteral("试剂编辑|添加生产厂家[Roch]"), QStringLiteral("试剂编辑|添加试剂单位[mL]"),
                           QStringLiteral("试剂编辑|添加试剂组别[mL]")}));
}

// ---- Barcode numbers ----

class BarcodeNumbersTest : public ReagentsTest {
protected:
    // Stores the codes of the numbers from `first` to `last` on filler rows.
    void Occupy(int first, int last, int except = -1) {
        // All rows are written in one transaction. Only the barcode column is set, and `except`
        // leaves a single number free.
        Transaction tx(*db);
        QList<int> numbers;
        for (int n = first; n <= last; ++n)
            if (n != except) numbers.append(n);
        // At most 400 rows and bound values go into each multi-row INSERT.
        for (qsizetype at = 0; at < numbers.size(); at += 400) {
            const QList<int> chunk = numbers.mid(at, 400);
            QStringList marks;
            QVariantList codes;
            for (int n : chunk) {
                marks.append("(?)");
                codes.append(ReagentBarcodeOf(n));
            }
            ASSERT_TRUE(db->execute("INSERT INTO 试剂信息表 (条形码) VALUES " + marks.join(','), codes))
                << qPrintable(db->lastError());
        }
        ASSERT_TRUE(tx.commit());
    }
};

TEST_F(BarcodeNumbersTest, CodesCarryThePrefixAndTheCheckDigit) {
    // The code is 9625168, then the five-digit number, then the check digit. For 962516810000 the
    // odd positions sum to 20 and the even ones to 18, which tripled gives 54. The total 74 yields
    // the check digit (10 - 4) % 10 = 6.
    EXPECT_EQ(ReagentBarcodeOf(10000), QStringLiteral("9625168100006"));
    EXPECT_EQ(ReagentBarcodeOf(99999), QStringLiteral("9625168999990"));
    EXPECT_EQ(ComputeEan13CheckDigit(QStringLiteral("962516810000")), 6);
    // For 962516899999: 38 + 3 × 44 = 170, which ends in 0, so the check digit is 0.
    EXPECT_EQ(ComputeEan13CheckDigit(QStringLiteral("962516899999")), 0);
}

TEST_F(BarcodeNumbersTest, GenerationRetriesATakenNumber) {
    // A generator with the same seed gives the same sequence. The test counts on generation
    // drawing first with this same bounded call, so the number taken here is the one it draws
    // first.
    QRandomGenerator peek(42);
    const int firstDraw = int(peek.bounded(kFirstBarcodeNumber, kLastBarcodeNumber + 1));
    Insert(QStringLiteral("占用"), "ZY", QStringLiteral("生化"), ReagentBarcodeOf(firstDraw));
    QRandomGenerator random(42);
    // The first draw hits the taken number, so a retry must yield a free one.
    const NewReagentBarcode drawn = GenerateNewReagentBarcode(*db, random);
    EXPECT_TRUE(drawn.message.isEmpty());
    // The body is the 12 digits without the check digit. StoredBarcode adds the check digit to
    // give the stored code.
    ASSERT_EQ(drawn.body.size(), 12);
    EXPECT_TRUE(drawn.body.startsWith(kReagentBarcodePrefix));
    EXPECT_NE(StoredBarcode(drawn.body), ReagentBarcodeOf(firstDraw));
    EXPECT_EQ(db->scalar("SELECT count(*) FROM 试剂信息表 WHERE 条形码 = ?", {StoredBarcode(drawn.body)}).toInt(), 0);
}

TEST_F(BarcodeNumbersTest, GenerationFindsTheLastFreeNumberAndSaysSoWhenNoneIsLeft) {
    // Every number in the range is taken except 54321.
    Occupy(kFirstBarcodeNumber, kLastBarcodeNumber, 54321);
    QRandomGenerator random(1);
    // The draws alone would almost never hit the one free number; the search of the range does.
    EXPECT_EQ(GenerateNewReagentBarcode(*db, random).body, ReagentBarcodeOf(54321).left(12));
    Insert(QStringLiteral("最后"), "ZH", QStringLiteral("生化"), ReagentBarcodeOf(54321));
    // Once the last number is taken, no body is returned and the message explains why.
    const NewReagentBarcode none = GenerateNewReagentBarcode(*db, random);
    EXPECT_TRUE(none.body.isEmpty());
    EXPECT_FALSE(none.message.isEmpty());
}

// The first draw under seed 9 is taken by a reagent in another group. The 200 reagents must still
// get 200 distinct free codes.
TEST_F(BarcodeNumbersTest, RenumberingGivesEachReagentADifferentFreeCodeAndLogsIt) {
    QRandomGenerator peek(9);
    const int firstDraw = int(peek.bounded(kFirstBarcodeNumber, kLastBarcodeNumber + 1));
    Insert(QStringLiteral("外组"), "WZ", QStringLiteral("免疫"), ReagentBarcodeOf(firstDraw));
    QList<qint64> ids;
    for (int i = 0; i < 200; ++i) ids.append(Insert("R" + QString::number(i), "R", QStringLiteral("生化"), {}));
    // An id with no row: it is counted as skipped and gets no code.
    ids.append(987654);  // gone meanwhile: skipped

    QRandomGenerator random(9);
    const BarcodeRenumbering result = AssignBarcodesToReagents(*db, ids, random);
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.renumbered, 200);
    EXPECT_EQ(result.skipped, 1);
    // codes runs parallel to ids, so the missing id's entry is last and empty.
    EXPECT_TRUE(result.codes.last().isEmpty());
    QSet<QString> seen;
    for (int i = 0; i < 200; ++i) {
        const QString code = result.codes[i];
        EXPECT_TRUE(IsValidEan13(code) && code.startsWith(kReagentBarcodePrefix)) << qPrintable(code);
        EXPECT_NE(code, ReagentBarcodeOf(firstDraw));
        EXPECT_EQ(ReadReagent(*db, ids[i]).value->barcode, code);
        seen.insert(code);
    }
    EXPECT_EQ(seen.size(), 200);
    // The whole batch writes one log entry.
    EXPECT_EQ(LogItems(), QStringList{QStringLiteral("试剂编辑|批量定义试剂条码信息")});
}

TEST_F(BarcodeNumbersTest, RenumberingSkipsWhatNoFreeNumberIsLeftFor) {
    // Only number 77777 is free, so just one of the two reagents can be renumbered.
    Occupy(kFirstBarcodeNumber, kLastBarcodeNumber, 77777);
    const qint64 first = Insert(QStringLiteral("甲"), "J", QStringLiteral("生化"), QStringLiteral("6901234567892"));
    const qint64 second = Insert(QStringLiteral("乙"), "Y", QStringLiteral("生化"), QStringLiteral("6901234567809"));
    QRandomGenerator random(3);
    const BarcodeRenumbering result = AssignBarcodesToReagents(*db, {first, second}, random);
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.renumbered, 1);
    EXPECT_EQ(result.skipped, 1);
    EXPECT_EQ(ReadReagent(*db, first).value->barcode, ReagentBarcodeOf(77777));
    // The second reagent keeps its old code and counts as skipped.
    EXPECT_EQ(ReadReagent(*db, second).value->barcode, QStringLiteral("6901234567809"));
}

}  // namespace
