/*
 * Tests the user functions of admin/users.h directly, without windows, on a fresh temporary
 * program with the administrator logged in. Each function returns a UserOutcome. The tests check
 * its ok flag and message in the order the checks are made, plus missingInput or flags where set.
 * They also read stored rows back by SQL, and count the 软件设置 log rows each successful change
 * writes.
 */
#include <gtest/gtest.h>

#include "admin/users.h"
#include "app/globals.h"
#include "platform/database.h"
#include "platform/password_hash.h"
#include "support/broken_reads.h"
#include "support/temp_program.h"

namespace {

// Returns the stored hash text; tests check it with VerifyPassword.
QString StoredPassword(Database& db, qint64 id) {
    return db.scalar("SELECT 密码 FROM 用户名称及权限 WHERE ID = ?", {id}).toString();
}

// Exact-name lookup; with no such row the null result converts to 0.
qint64 IdOf(Database& db, const QString& name) {
    return db.scalar("SELECT ID FROM 用户名称及权限 WHERE 用户 = ?", {name}).toLongLong();
}

// Counts only 软件设置 rows whose item text matches exactly.
int LogRows(Database& db, const QString& item) {
    return db.scalar("SELECT count(*) FROM 用户操作信息 WHERE 操作类别 = '软件设置' AND 操作事项 = ?", {item}).toInt();
}

// 33 characters with index 19 set to '0'.
const QString kRights = QString(19, '1') + "0" + QString(13, '1');

}  // namespace

// program_ is declared before db_, so db_ is destroyed first and the connection closes before the
// program goes.
class Users : public ::testing::Test {
protected:
    void SetUp() override {
        db_ = program_.open();
        CurrentUserName = "管理员";
    }
    TempProgram program_;
    std::unique_ptr<Database> db_;
};

// The checks run in a fixed order: an empty or blank name comes before a missing password, and
// both before the duplicate check. The name is trimmed first, so " 管理员 " counts as a duplicate.
// Only the duplicate has missingInput false. A successful add stores the trimmed name and a hash
// that does not contain the plain password, then writes one log row.
TEST_F(Users, AddChecksInOrderAndStoresTrimmedNameAndHashedPassword) {
    struct Case {
        QString name, password, message;
        bool missing;
    };
    const Case refused[] = {
        {"", "", "请输入用户名称!", true},
        {"   ", "x", "请输入用户名称!", true},
        {"张三", "", "请输入登陆密码!", true},
        {" 管理员 ", "x", "用户列表中已有用户名为〖管理员〗的用户！", false},
    };
    for (const Case& c : refused) {
        const UserOutcome out = AddUser(*db_, c.name, c.password, kRights);
        EXPECT_FALSE(out.ok);
        EXPECT_EQ(out.message, c.message);
        EXPECT_EQ(out.missingInput, c.missing);
    }
    const UserOutcome added = AddUser(*db_, "  张三 ", "zs-pass", kRights);
    ASSERT_TRUE(added.ok) << added.message.toStdString();
    EXPECT_EQ(added.message, "用户〖张三〗添加成功，请牢记你的登陆密码！");
    const qint64 id = IdOf(*db_, "张三");
    // The administrator holds id 1, so a new user's id is greater.
    ASSERT_GT(id, 1);
    EXPECT_TRUE(VerifyPassword(StoredPassword(*db_, id), "zs-pass"));
    EXPECT_FALSE(StoredPassword(*db_, id).contains("zs-pass"));
    EXPECT_EQ(ReadUser(*db_, id).value->rights, kRights);
    EXPECT_EQ(LogRows(*db_, "新增用户[张三]"), 1);
    EXPECT_EQ(AddUser(*db_, "张三 ", "x", kRights).message, "用户列表中已有用户名为〖张三〗的用户！");
}

// Blank names and another user's name are refused before anything is written. An empty password
// keeps the old hash. A new password replaces it, and the change is logged under the new, trimmed
// name. An unknown id is not reported as done.
TEST_F(Users, ModifyKeepsAnEmptyPasswordAndRefusesAnotherUsersName) {
    ASSERT_TRUE(AddUser(*db_, "张三", "old", kRights).ok);
    ASSERT_TRUE(AddUser(*db_, "李四", "li", kRights).ok);
    const qint64 id = IdOf(*db_, "张三");

    EXPECT_EQ(ModifyUser(*db_, id, " ", "", kRights).message, "请输入用户名称!");
    EXPECT_EQ(ModifyUser(*db_, id, "李四", "", kRights).message,
              "用户列表中已有用户名为〖李四〗的用户,请重新填写用户名称！");
    EXPECT_EQ(ReadUser(*db_, id).value->name, "张三");

    const UserOutcome same = ModifyUser(*db_, id, "张三", "", QString(33, '0'));  // own name, password kept
    ASSERT_TRUE(same.ok);
    EXPECT_EQ(same.message, "用户〖张三〗的信息修改成功，请牢记你的登陆密码！");
    EXPECT_TRUE(VerifyPassword(StoredPassword(*db_, id), "old"));
    EXPECT_EQ(ReadUser(*db_, id).value->rights, QString(33, '0'));

    ASSERT_TRUE(ModifyUser(*db_, id, " 张三丰 ", "new", kRights).ok);
    EXPECT_EQ(ReadUser(*db_, id).value->name, "张三丰");
    EXPECT_TRUE(VerifyPassword(StoredPassword(*db_, id), "new"));
    EXPECT_EQ(LogRows(*db_, "修改用户[张三丰]"), 1);

    EXPECT_FALSE(ModifyUser(*db_, 999, "王五", "", kRights).ok);  // no such row: nothing reported as done
}

// For id 1 the given name and rights are ignored, and only the password changes. No log row is
// written.
TEST_F(Users, TheAdministratorKeepsHisNameAndEveryRight) {
    const int logsBefore = db_->scalar("SELECT count(*) FROM 用户操作信息").toInt();
    const UserOutcome out = ModifyUser(*db_, 1, "老板", "new-admin", QString(33, '0'));
    ASSERT_TRUE(out.ok);
    EXPECT_EQ(out.message, "你已成功修改管理员的登陆密码！请牢记你的登陆密码！");
    const std::optional<UserRow> admin = ReadUser(*db_, 1).value;
    EXPECT_EQ(admin->name, "管理员");
    EXPECT_EQ(admin->rights, QString(33, '1'));
    EXPECT_TRUE(VerifyPassword(StoredPassword(*db_, 1), "new-admin"));
    EXPECT_EQ(db_->scalar("SELECT count(*) FROM 用户操作信息").toInt(), logsBefore);
}

// Thirty '0' are padded with '1' to 33 characters, returned and also stored.
TEST_F(Users, PickingAUserPadsShortRights) {
    ASSERT_TRUE(db_->execute("INSERT INTO 用户名称及权限 (用户, 密码, 权限) VALUES ('旧', '', ?)", {QString(30, '0')}));
    const qint64 id = IdOf(*db_, "旧");
    EXPECT_EQ(PadUserRights(*db_, id), QString(30, '0') + "111");
    EXPECT_EQ(ReadUser(*db_, id).value->rights, QString(30, '0') + "111");
}

// A 试剂变动 row naming a user as 操作者ID marks him in use. That check comes before the administrator
// check, and the administrator check comes before the logged-in-user check. A second DeleteUser of
// the same row reports it gone.
TEST_F(Users, DeletionChecksInOrder) {
    ASSERT_TRUE(AddUser(*db_, "张三", "x", kRights).ok);
    ASSERT_TRUE(AddUser(*db_, "李四", "x", kRights).ok);
    const qint64 zhang = IdOf(*db_, "张三");
    const qint64 li = IdOf(*db_, "李四");
    ASSERT_TRUE(db_->execute("INSERT INTO 试剂变动 (变动标志, 操作者ID) VALUES ('1', ?), ('1', 1)", {zhang}));

    const UserOutcome used = CheckUserDeletion(*db_, zhang, "张三", 1);
    EXPECT_EQ(used.message, "用户〖张三〗已被使用不能对其进行删除操作？");
    EXPECT_EQ(used.flags, 49);
    // The administrator after a booking: the "in use" message comes first.
    EXPECT_EQ(CheckUserDeletion(*db_, 1, "管理员", 1).message, "用户〖管理员〗已被使用不能对其进行删除操作？");
    // With the administrator's movement gone, the administrator check is what refuses.
    ASSERT_TRUE(db_->execute("DELETE FROM 试剂变动 WHERE 操作者ID = 1"));
    EXPECT_EQ(CheckUserDeletion(*db_, 1, "管理员", li).message, "不能对管理员用户进行删除操作！");
    EXPECT_FALSE(CheckUserDeletion(*db_, li, "李四", li).ok);  // the logged-in user keeps his row
    ASSERT_TRUE(CheckUserDeletion(*db_, li, "李四", 1).ok);

    const UserOutcome deleted = DeleteUser(*db_, li, "李四");
    ASSERT_TRUE(deleted.ok);
    EXPECT_EQ(deleted.message, "〖李四〗删除成功!");
    EXPECT_FALSE(ReadUser(*db_, li).value);
    EXPECT_EQ(LogRows(*db_, "删除用户[李四]"), 1);
    EXPECT_EQ(DeleteUser(*db_, li, "李四").message, "〖李四〗删除失败!\n原因：这条记录已不存在");
}

// Movements that cannot be counted are not taken for none: the user is not offered for
// deletion, and the refusal says why. A list that cannot be read lists nobody.
TEST_F(Users, UnreadMovementsOrUsersAreNotTakenForNone) {
    // BreakReadsOf makes reads of a table fail. A failed count refuses deletion with the
    // read-failure message. A failed user read gives an empty list marked not ok, rather than an
    // empty list that claims success.
    ASSERT_TRUE(AddUser(*db_, "李四", "x", kRights).ok);
    const qint64 li = IdOf(*db_, "李四");
    BreakReadsOf(*db_, "试剂变动");
    const UserOutcome unread = CheckUserDeletion(*db_, li, "李四", 1);
    EXPECT_FALSE(unread.ok);
    EXPECT_TRUE(unread.message.startsWith("数据读取失败，请重新查询！\n原因：")) << unread.message.toStdString();
    EXPECT_EQ(unread.flags, 16);

    BreakReadsOf(*db_, "用户名称及权限", "ID = " + QString::number(li));
    const RowsRead<UserRow> users = ListUsers(*db_);
    EXPECT_TRUE(users.isEmpty());
    EXPECT_FALSE(users.ok());
    EXPECT_FALSE(ReadUser(*db_, li).ok());
}

// The refusals check the old password first, with blanks inside it counting. Then the confirmation
// must equal the new password exactly, trailing blank included. After every refusal the stored
// hash still matches 3917.
TEST_F(Users, OwnPasswordChange) {
    ASSERT_TRUE(AddUser(*db_, "张三", "3917", kRights).ok);
    const qint64 id = IdOf(*db_, "张三");
    const std::tuple<QString, QString, QString, QString> refused[] = {
        {"3918", "a", "a", "你所输入的原密码不正确,不能进行密码修改操作!"},
        {"39 17", "a", "a", "你所输入的原密码不正确,不能进行密码修改操作!"},  // blanks within it count
        {"3917", "a", "", "新密码和确认密码不一样,不能进行密码修改操作!"},
        {"3917", "a", "a ", "新密码和确认密码不一样,不能进行密码修改操作!"},
    };
    for (const auto& [old, fresh, confirm, message] : refused)
        EXPECT_EQ(ChangeOwnPassword(*db_, id, old, fresh, confirm).message, message) << old.toStdString();
    EXPECT_TRUE(VerifyPassword(StoredPassword(*db_, id), "3917"));

    // The old password is taken without the blanks typed around it; the new one is stored as
    // typed, as the login compares it.
    const UserOutcome changed = ChangeOwnPassword(*db_, id, " 3917\t", " 新密码 ", " 新密码 ");
    ASSERT_TRUE(changed.ok) << changed.message.toStdString();
    EXPECT_EQ(changed.message, "密码修改成功!");
    EXPECT_TRUE(VerifyPassword(StoredPassword(*db_, id), " 新密码 "));
    EXPECT_FALSE(VerifyPassword(StoredPassword(*db_, id), "新密码"));
    // A password set with blanks of its own can still be changed by typing it as it is.
    ASSERT_TRUE(ChangeOwnPassword(*db_, id, " 新密码 ", "", "").ok);  // an empty password is allowed
    EXPECT_TRUE(VerifyPassword(StoredPassword(*db_, id), ""));
}
