/*
 * Exercises the base-field catalog functions (list categories, add, modify, delete, move up and
 * move down) against a fresh temporary program database. The fixture opens that database and sets
 * the global user name before each test. Helpers read item texts in list order, the 字段编辑 log
 * entries in insertion order, and the settings table's row count. Put plants rows directly, with
 * any display order or none, while Add goes through AddBaseField and expects success. Tests check
 * each outcome's ok, message, flags, title and field, and that table and log stay in step,
 * including when a trigger makes every log write fail.
 */
#include <gtest/gtest.h>

#include "app/globals.h"
#include "catalog/base_fields.h"
#include "platform/database.h"
#include "support/temp_program.h"

namespace {

// Display name passed alongside kUnitsCategory. It shows up inside messages and log lines, as in
// "〖计量单位〗添加成功！".
const QString kUnits = QStringLiteral("计量单位");

// Keeps the order ListBaseFieldItems returns, which these tests read as display order: after one
// move up of C in A, B, C it yields A, C, B.
QStringList Texts(Database& db, qint64 category) {
    QStringList texts;
    for (const BaseFieldItem& item : ListBaseFieldItems(db, category)) texts.append(item.text);
    return texts;
}

// Only 字段编辑 rows are read, ordered by ID, so .last() is the newest base-field change and .size()
// counts how many were logged.
QStringList LogItems(Database& db) {
    QStringList items;
    Recordset rs = db.query("SELECT 操作事项 FROM 用户操作信息 WHERE 操作类别 = '字段编辑' ORDER BY ID");
    for (rs.moveFirst(); !rs.atEnd(); rs.moveNext()) items.append(rs.text(1));
    return items;
}

// Counts every row of the settings table, category rows included. It is used to show that a
// refused add left the table exactly as it was; the 0 default covers a query that yields nothing.
int RowCount(Database& db) { return db.scalar("SELECT count(*) FROM 试剂基础设置", {}, 0).toInt(); }

}  // namespace

class BaseFields : public ::testing::Test {
protected:
    // gtest builds a new fixture for each test, so each test opens its own temporary database.
    // CurrentUserName is process-wide state and is reset here.
    void SetUp() override {
        db_ = program_.open();
        CurrentUserName = "管理员";
    }
    // Inserts an item directly, as older data or another window may have left it.
    qint64 Put(qint64 category, const QString& text, const QVariant& sequence) {
        // FID is written as text, like the '1' in the raw insert of the key-order test. A null
        // QVariant sequence plants an item with no display order.
        db_->execute("INSERT INTO 试剂基础设置 (FID, 内容, 序号) VALUES (?, ?, ?)",
                     {QString::number(category), text, sequence});
        // Returns the new row key so a test can move or modify the planted row.
        return db_->lastInsertId();
    }
    qint64 Add(const QString& text) {
        const BaseFieldOutcome out = AddBaseField(*db_, kUnitsCategory, kUnits, text);
        // EXPECT rather than ASSERT, so a refused add reports its message and the test goes on
        // with whatever itemId the outcome holds.
        EXPECT_TRUE(out.ok) << out.message.toStdString();
        return out.itemId;
    }
    void BlockLogWrites() {
        // The trigger aborts every insert into the log table with 'log refused'. ASSERT stops the
        // test if the trigger cannot be created, since later checks rely on it.
        ASSERT_TRUE(
            db_->execute("CREATE TRIGGER no_log BEFORE INSERT ON 用户操作信息 "
                         "BEGIN SELECT RAISE(ABORT, 'log refused'); END"));
    }
    TempProgram program_;
    std::unique_ptr<Database> db_;
};

TEST_F(BaseFields, CategoriesAreTheFiveRowsInIdOrder) {
    const QList<BaseFieldCategory> categories = ListBaseFieldCategories(*db_);
    ASSERT_EQ(categories.size(), 5);
    // Category ids run 1 to 5 in list order, which is why kUnitsCategory - 1 and
    // kStoragePlacesCategory - 1 index the list directly.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(categories[i].id, i + 1);
    EXPECT_EQ(categories[kUnitsCategory - 1].name, kUnits);
    EXPECT_EQ(categories[kStoragePlacesCategory - 1].name, "存放地点");
}

// The planted "生化" in the reagent-groups list lets the last part show that duplicate checks stay
// inside one category.
TEST_F(BaseFields, AddChecksInOrderAndRefusesTrimmedDuplicatesOfItsOwnCategory) {
    Add("mL");
    Put(kReagentGroupsCategory, "生化", 1);
    struct Case {
        qint64 category;
        QString text, message, field;
    };
    // Order of checks: no chosen category wins even over empty text; then empty or blank text;
    // then a duplicate. The duplicate is matched after trimming and ignoring case (" ml " against
    // the stored "mL"), but the message quotes the text as typed.
    const Case refused[] = {
        {0, "", "请先在左边的列表中选择要编辑的基础字段！", "树型框_资料设置"},
        {kUnitsCategory, "", "请在信息操作框中填写相关内容！", kBaseFieldEntryBox},
        {kUnitsCategory, "   ", "请在信息操作框中填写相关内容！", kBaseFieldEntryBox},
        {kUnitsCategory, " ml ", "列表中已有 【 ml 】记录，请检查后再执行添加操作！", kBaseFieldEntryBox},
    };
    for (const Case& c : refused) {
        const BaseFieldOutcome out = AddBaseField(*db_, c.category, kUnits, c.text);
        EXPECT_FALSE(out.ok);
        EXPECT_EQ(out.message, c.message);
        EXPECT_EQ(out.flags, 48);
        EXPECT_EQ(out.title, kTipTitle);
        // A refusal names the control to focus: the category tree when no category is chosen, the
        // entry box otherwise.
        EXPECT_EQ(out.field, c.field);
    }
    // None of the four refused adds wrote a log row; the only entry is from Add("mL").
    EXPECT_EQ(LogItems(*db_), QStringList{"向〖计量单位〗中添加了[mL]"});

    // The same text in another list is no duplicate; a new text keeps its blanks.
    const BaseFieldOutcome added = AddBaseField(*db_, kUnitsCategory, kUnits, " 生化 ");
    ASSERT_TRUE(added.ok);
    EXPECT_EQ(added.message, "〖计量单位〗添加成功！");
    EXPECT_EQ(added.flags, 0);
    EXPECT_TRUE(added.title.isEmpty());
    // Only the duplicate comparison trims; the stored text keeps its blanks.
    EXPECT_EQ(db_->scalar("SELECT 内容 FROM 试剂基础设置 WHERE 试剂基础设置ID = ?", {added.itemId}).toString(),
              " 生化 ");
    EXPECT_EQ(LogItems(*db_).last(), "向〖计量单位〗中添加了[ 生化 ]");
}

TEST_F(BaseFields, NewItemComesLastInItsCategoryWhateverTheTableKeys) {
    // Keys far above the display orders: the new item follows its own list, not the table's keys.
    db_->execute("INSERT INTO 试剂基础设置 (试剂基础设置ID, FID, 内容, 序号) VALUES (40000, '1', '检验科', 7)");
    Put(kUnitsCategory, "盒", 3);
    Put(kUnitsCategory, "瓶", 9);
    // Units hold display orders 3 and 9, and another category holds 7 with key 40000. The new item
    // gets 9 + 1 = 10, one past the largest in its own category, while its key still lands above
    // 40000.
    const qint64 id = Add("支");
    EXPECT_GT(id, 40000);
    EXPECT_EQ(db_->scalar("SELECT 序号 FROM 试剂基础设置 WHERE 试剂基础设置ID = ?", {id}).toLongLong(), 10);
    EXPECT_EQ(Texts(*db_, kUnitsCategory), (QStringList{"盒", "瓶", "支"}));
    // An empty category starts its display orders at 1.
    const qint64 first = AddBaseField(*db_, kPersonsCategory, "领取人员", "张三").itemId;
    EXPECT_EQ(db_->scalar("SELECT 序号 FROM 试剂基础设置 WHERE 试剂基础设置ID = ?", {first}).toLongLong(), 1);
}

TEST_F(BaseFields, ModifyRunsTheAddChecksThenNeedsAChosenItem) {
    const qint64 ml = Add("mL");
    const qint64 box = Add("盒");
    struct Case {
        qint64 category, item;
        QString text, message;
        int flags;
    };
    // Modify repeats the add checks with 修改 wording and the same flags. After them, an item id of
    // 0 is refused with flags 0, whatever the category, even 0. "ML " clashes with "mL" because
    // the check ignores case and blanks.
    const Case refused[] = {
        {kUnitsCategory, box, "", "请在信息操作框中填写相关内容！", 48},
        {kUnitsCategory, box, "  ", "请在信息操作框中填写相关内容！", 48},
        {kUnitsCategory, box, "ML ", "列表中已有 【ML 】记录，请检查后再执行修改操作！", 48},
        {kUnitsCategory, 0, "瓶", "请选择你要修改的计量单位", 0},
        {0, 0, "瓶", "请选择你要修改的计量单位", 0},
    };
    for (const Case& c : refused) {
        const BaseFieldOutcome out = ModifyBaseField(*db_, c.category, kUnits, c.item, c.text);
        EXPECT_FALSE(out.ok) << c.text.toStdString();
        EXPECT_EQ(out.message, c.message);
        EXPECT_EQ(out.flags, c.flags);
    }
    // An item may keep its own text in another case; an item of another list is not touched.
    const BaseFieldOutcome renamed = ModifyBaseField(*db_, kUnitsCategory, kUnits, ml, "ml");
    ASSERT_TRUE(renamed.ok);
    EXPECT_EQ(renamed.message, "〖计量单位〗修改成功！");
    EXPECT_EQ(renamed.title, "成功");
    EXPECT_EQ(Texts(*db_, kUnitsCategory), (QStringList{"ml", "盒"}));
    // The update is matched on both item id and category. Naming the right item under another
    // category finds no row and fails as if the record were gone.
    const BaseFieldOutcome wrongList = ModifyBaseField(*db_, kPersonsCategory, "领取人员", ml, "张三");
    EXPECT_FALSE(wrongList.ok);
    EXPECT_EQ(wrongList.message, "〖领取人员〗修改失败！\n原因：这条记录已不存在");
    EXPECT_EQ(wrongList.title, "失败");
    // The failed wrong-category rename logs nothing; the newest entry is still the successful
    // rename.
    EXPECT_EQ(LogItems(*db_).last(), "修改了〖计量单位〗中的[ml]信息");
}

TEST_F(BaseFields, DeleteNeedsAChosenItemAndLogsTheDeletedText) {
    const qint64 ml = Add("mL");
    // With an empty name the message is only the prefix; DeleteBaseField appends the category name
    // to it.
    EXPECT_EQ(CheckBaseFieldDeletion("", 0).message, "请选择你要删除的");
    const BaseFieldOutcome none = DeleteBaseField(*db_, kUnitsCategory, kUnits, 0);
    EXPECT_FALSE(none.ok);
    EXPECT_EQ(none.message, "请选择你要删除的计量单位");
    EXPECT_EQ(none.flags, 0);
    // A category row is never deleted as an item.
    EXPECT_FALSE(DeleteBaseField(*db_, 0, kUnits, kUnitsCategory).ok);
    EXPECT_FALSE(DeleteBaseField(*db_, kPersonsCategory, kUnits, ml).ok);
    EXPECT_EQ(ListBaseFieldCategories(*db_).size(), 5);

    const BaseFieldOutcome done = DeleteBaseField(*db_, kUnitsCategory, kUnits, ml);
    ASSERT_TRUE(done.ok);
    EXPECT_EQ(done.message, "〖计量单位〗删除成功！");
    EXPECT_EQ(done.flags, 64);
    EXPECT_EQ(done.title, "朔禾友情提示");
    EXPECT_TRUE(Texts(*db_, kUnitsCategory).isEmpty());
    EXPECT_EQ(LogItems(*db_).last(), "删除了〖计量单位〗中的[mL]信息");
    // A second delete of the same id reports the missing record instead of succeeding silently.
    const BaseFieldOutcome again = DeleteBaseField(*db_, kUnitsCategory, kUnits, ml);
    EXPECT_EQ(again.message, "〖计量单位〗删除失败！\n原因：这条记录已不存在");
}

TEST_F(BaseFields, MovesExchangeNeighboursAndDoNothingAtTheEnds) {
    const qint64 a = Add("A");
    Add("B");
    const qint64 c = Add("C");
    // Snapshot of the log size, so the refused moves below can be shown to log nothing.
    const int logged = LogItems(*db_).size();

    const BaseFieldOutcome top = MoveBaseFieldUp(*db_, kUnitsCategory, kUnits, a);
    EXPECT_FALSE(top.ok);
    // Refusals at either end name the item's own text, not the category.
    EXPECT_EQ(top.message, "〖A〗为第一条记录,不能进行上移操作!");
    EXPECT_EQ(top.title, kTipTitle);
    const BaseFieldOutcome bottom = MoveBaseFieldDown(*db_, kUnitsCategory, kUnits, c);
    EXPECT_FALSE(bottom.ok);
    EXPECT_EQ(bottom.message, "〖C〗为最后一条记录,不能进行下移操作!");
    EXPECT_EQ(MoveBaseFieldUp(*db_, kUnitsCategory, kUnits, 0).title, "朔禾软件友情提示");
    EXPECT_EQ(MoveBaseFieldDown(*db_, kUnitsCategory, kUnits, 0).title, kTipTitle);
    // An unchosen item (0) is refused with its own message, whether or not a category is given.
    EXPECT_EQ(MoveBaseFieldDown(*db_, 0, kUnits, 0).message, "请选择要移动的项目!");
    EXPECT_EQ(LogItems(*db_).size(), logged);
    EXPECT_EQ(Texts(*db_, kUnitsCategory), (QStringList{"A", "B", "C"}));

    // A successful move returns an empty message and exchanges the item with its neighbour.
    const BaseFieldOutcome up = MoveBaseFieldUp(*db_, kUnitsCategory, kUnits, c);
    EXPECT_TRUE(up.ok);
    EXPECT_TRUE(up.message.isEmpty());
    EXPECT_EQ(Texts(*db_, kUnitsCategory), (QStringList{"A", "C", "B"}));
    EXPECT_TRUE(MoveBaseFieldDown(*db_, kUnitsCategory, kUnits, a).ok);
    EXPECT_EQ(Texts(*db_, kUnitsCategory), (QStringList{"C", "A", "B"}));
    // Each successful move logs one line naming the category and the moved item.
    EXPECT_EQ(LogItems(*db_).mid(logged),
              (QStringList{"上移了〖计量单位〗中的[C]顺序", "下移了〖计量单位〗中的[A]顺序"}));
}

TEST_F(BaseFields, MoveRenumbersEqualOrMissingDisplayOrdersFirst) {
    // Older data: two items with the same 序号 and one without.
    Put(kUnitsCategory, "盒", QVariant());
    Put(kUnitsCategory, "瓶", 4);
    // Planted orders are null, 4 and 4. The null sorts first, and the two 4s keep key order.
    const qint64 zhi = Put(kUnitsCategory, "支", 4);
    ASSERT_EQ(Texts(*db_, kUnitsCategory), (QStringList{"盒", "瓶", "支"}));
    // Simply exchanging the two equal 4s would leave the list as it was. The visible change shows
    // the orders were made distinct before the exchange.
    ASSERT_TRUE(MoveBaseFieldUp(*db_, kUnitsCategory, kUnits, zhi).ok);
    EXPECT_EQ(Texts(*db_, kUnitsCategory), (QStringList{"盒", "支", "瓶"}));
    ASSERT_TRUE(MoveBaseFieldUp(*db_, kUnitsCategory, kUnits, zhi).ok);
    EXPECT_EQ(Texts(*db_, kUnitsCategory), (QStringList{"支", "盒", "瓶"}));
}

TEST_F(BaseFields, AChangeWhoseLogRowFailsWritesNothing) {
    const qint64 a = Add("A");
    const qint64 b = Add("B");
    // From here on every log insert aborts, so each change below must undo its table write as
    // well.
    BlockLogWrites();
    const int rows = RowCount(*db_);

    // Each message ends with the database's reason.
    const QString reason = "\n原因：log refused";
    // The message starts with the operation's failure text, then "\n原因：" and the trigger's text.
    // The unchanged row count shows the inserted item was rolled back.
    EXPECT_TRUE(AddBaseField(*db_, kUnitsCategory, kUnits, "C").message.startsWith("〖计量单位〗添加失败！" + reason));
    EXPECT_EQ(RowCount(*db_), rows);
    EXPECT_TRUE(
        ModifyBaseField(*db_, kUnitsCategory, kUnits, a, "Z").message.startsWith("〖计量单位〗修改失败！" + reason));
    EXPECT_TRUE(DeleteBaseField(*db_, kUnitsCategory, kUnits, b).message.startsWith("〖计量单位〗删除失败！" + reason));
    const BaseFieldOutcome moved = MoveBaseFieldDown(*db_, kUnitsCategory, kUnits, a);
    EXPECT_FALSE(moved.ok);
    // A failed move names the item ("〖A〗"), not the category.
    EXPECT_TRUE(moved.message.startsWith("〖A〗下移失败！" + reason)) << moved.message.toStdString();
    // Neither the rename to Z nor the delete of B nor the move survived; list and order are as
    // before.
    EXPECT_EQ(Texts(*db_, kUnitsCategory), (QStringList{"A", "B"}));
}
