/*
 * Tests the purchase-module rules without a window: who may change a module, adding and renaming
 * with names unique within each kind, deleting with its links, linking and unlinking reagents with
 * log rows, the 测试/人 check and the candidate search. Every case runs against the catalogue
 * PurchaseFixture builds. Actions pass a ModuleActor made of a user and the fixed time kNow, and
 * the helpers reduce results to IDs or names so that cases compare plain lists. LogItems reads
 * back the 用户操作信息 rows of category 采购订单 in insertion order.
 */
#include <gtest/gtest.h>

#include "purchase/purchase_modules.h"
#include "purchase_fixture.h"

using namespace purchase_test;

namespace {

// One fixed time for every actor, so no result depends on the clock.
const QDateTime kNow(QDate(2026, 12, 14), QTime(9, 30));

class PurchaseModulesTest : public PurchaseFixture {
protected:
    ModuleActor As(const QString& user) const { return {user, kNow}; }
    ModuleChoice Checkup() const { return {checkup_, QStringLiteral("机关体检")}; }
    // Keeps only the reagent IDs, in the order SearchModuleCandidates returns them.
    QList<qint64> Candidates(PurchaseModuleKind kind, const QString& typed) {
        QList<qint64> ids;
        for (const ModuleCandidate& c : SearchModuleCandidates(*db_, kind, typed)) ids.append(c.reagentId);
        return ids;
    }
    QStringList Modules(PurchaseModuleKind kind) {
        QStringList names;
        for (const PurchaseModule& m : ListPurchaseModules(*db_, kind)) names.append(m.name);
        return names;
    }
    QStringList LogItems() {
        QStringList items;
        Recordset rs = db_->query("SELECT 操作事项 FROM 用户操作信息 WHERE 操作类别 = '采购订单' ORDER BY ID");
        for (rs.moveFirst(); !rs.atEnd(); rs.moveNext()) items.append(rs.text(1));
        return items;
    }
};

TEST_F(PurchaseModulesTest, OnlyTheCreatorOrAdministratorChangesAChosenModule) {
    const struct {
        ModuleChoice module;
        const char* user;
        ModuleAction action;
        const char* message;  // empty: allowed
    } cases[] = {
        {Checkup(), "张三", ModuleAction::Delete, ""},
        {Checkup(), "管理员", ModuleAction::Rename, ""},
        {Checkup(), "李四", ModuleAction::Link,
         "模块〖机关体检〗由[ 张三 ]生成,只有[ 管理员 ]或者[ 本人 ]才能对模块的试剂信息进行增加!"},
        {Checkup(), "李四", ModuleAction::Unlink,
         "模块〖机关体检〗由[ 张三 ]生成,只有[ 管理员 ]或者[ 本人 ]才能对模块的试剂信息解除关联!"},
        {Checkup(), "李四", ModuleAction::EditTests,
         "模块〖机关体检〗由[ 张三 ]生成,只有[ 管理员 ]或者[ 本人 ]才能对模块的试剂信息解除关联!"},
        {Checkup(), "李四", ModuleAction::Rename,
         "模块〖机关体检〗由[ 张三 ]生成,只有[ 管理员 ]或者[ 本人 ]才能修改模块名称"},
        {Checkup(), "李四", ModuleAction::Delete,
         "模块〖机关体检〗由[ 张三 ]生成,只有[ 管理员 ]或者[ 本人 ]才能删除采购模块!"},
        // The root is never a module, whoever acts.
        {{0, "体检人数采购模块"},
         "管理员",
         ModuleAction::Rename,
         "请在左侧列表中选择模块名称,如果没有模块请先添加模块！"},
        {{0, "体检人数采购模块"}, "李四", ModuleAction::Link, "请在左侧列表中选择模块名称,如果没有模块请先添加模块！"},
    };
    for (const auto& c : cases) {
        const ModuleOutcome out = CheckModuleChange(*db_, c.module, QString::fromUtf8(c.user), c.action);
        // The check is true only for an empty message, which these cases use to mark an allowed
        // change.
        EXPECT_EQ(out.ok, *c.message == 0) << c.message;
        EXPECT_EQ(out.message, QString::fromUtf8(c.message));
    }
    // Refusals carry their own dialog title as well as the message.
    EXPECT_EQ(CheckModuleChange(*db_, Checkup(), "李四", ModuleAction::Delete).title, "朔禾软件友情提示:");
}

TEST_F(PurchaseModulesTest, AddedNamesMustBeNewWithinTheirKind) {
    using K = PurchaseModuleKind;
    const struct {
        K kind;
        const char* name;
        const char* message;
        bool ok;
    } cases[] = {
        {K::Headcount, "机关体检", "模块名称为[ 机关体检 ]模块已存在，不能重复添加！", false},
        {K::Custom, "机关体检", "模块名称[ 机关体检 ]已添加成功！", true},  // the other kind may share it
        {K::Headcount, "", "模块名称不能为空，请输入模块名称！", false},
        {K::Headcount, "  　", "模块名称不能为空，请输入模块名称！", false},
        {K::Headcount, "学生体检", "模块名称[ 学生体检 ]已添加成功！", true},
    };
    // Cases run in order against one database, so the custom 机关体检 and the head-count 学生体检 added
    // here are both present for the listing checks after the loop. A name made only of ordinary
    // and full-width spaces counts as empty.
    for (const auto& c : cases) {
        const ModuleOutcome out = AddPurchaseModule(*db_, As("王五"), c.kind, QString::fromUtf8(c.name));
        EXPECT_EQ(out.ok, c.ok) << c.name;
        EXPECT_EQ(out.message, QString::fromUtf8(c.message));
        // An outcome is ok exactly when it returns the new module's ID.
        EXPECT_EQ(out.ok, out.id > 0);
    }
    EXPECT_EQ(Modules(K::Headcount), (QStringList{"机关体检", "学生体检"}));
    EXPECT_EQ(Modules(K::Custom), (QStringList{"急诊常用", "机关体检"}));
    EXPECT_EQ(GetModuleCreator(*db_, ListPurchaseModules(*db_, K::Headcount)[1].id).value, "王五");
    // Only successful adds are logged, with custom and head-count modules worded differently.
    EXPECT_EQ(LogItems(), (QStringList{"添加自定义模块[机关体检]", "添加体检模块[学生体检]"}));
}

TEST_F(PurchaseModulesTest, RenameRefusesTakenAndEmptyNames) {
    using K = PurchaseModuleKind;
    AddModule("学生体检", "按体检", "张三");
    const struct {
        const char* name;
        bool ok;
    } cases[] = {{"机关体检", false}, {"学生体检", false}, {"", false}, {"急诊常用", true}};
    // Each case renames the same module. Its own name and 学生体检 are taken within the head-count
    // kind, while 急诊常用 exists only as a custom module and is therefore accepted.
    for (const auto& c : cases)
        EXPECT_EQ(RenamePurchaseModule(*db_, As("张三"), K::Headcount, Checkup(), QString::fromUtf8(c.name)).ok, c.ok)
            << c.name;
    EXPECT_EQ(Modules(K::Headcount), (QStringList{"急诊常用", "学生体检"}));
    EXPECT_FALSE(RenamePurchaseModule(*db_, As("李四"), K::Headcount, Checkup(), "别名").ok);
    // No refused rename writes a log row.
    EXPECT_TRUE(LogItems().isEmpty());
}

TEST_F(PurchaseModulesTest, DeletingAModuleTakesItsLinksAlong) {
    const ModuleOutcome out = DeletePurchaseModule(*db_, As("管理员"), Checkup());
    EXPECT_TRUE(out.ok);
    EXPECT_EQ(out.message, "模块名称[机关体检]删除成功!");
    EXPECT_TRUE(Modules(PurchaseModuleKind::Headcount).isEmpty());
    EXPECT_EQ(Count(*db_, "关联"), 1);  // the custom module's link stays
    EXPECT_TRUE(ListModuleLinks(*db_, checkup_).isEmpty());

    // A read-only handle on the same file makes the delete fail. The message starts with the
    // failure wording, and the link count stays unchanged.
    auto readOnly = program_.openReadOnly();
    const ModuleOutcome failed = DeletePurchaseModule(*readOnly, As("李四"), {emergency_, "急诊常用"});
    EXPECT_FALSE(failed.ok);
    EXPECT_TRUE(failed.message.startsWith("模块名称[急诊常用]删除失败!"));
    EXPECT_EQ(Count(*db_, "关联"), 1);
}

TEST_F(PurchaseModulesTest, LinksAreMadeOnceAndRemovedWithALogRow) {
    const ModuleOutcome linked = LinkReagentToModule(*db_, As("张三"), Checkup(), ast_, "谷草转氨酶测定试剂盒");
    ASSERT_TRUE(linked.ok);
    EXPECT_TRUE(linked.message.isEmpty());
    // A successful link returns the ID of the new 关联 row.
    EXPECT_EQ(linked.id, db_->scalar("SELECT max(ID) FROM 关联").toLongLong());
    const ModuleOutcome again = LinkReagentToModule(*db_, As("张三"), Checkup(), ast_, "谷草转氨酶测定试剂盒");
    EXPECT_FALSE(again.ok);
    EXPECT_EQ(again.message, "试剂[谷草转氨酶测定试剂盒]已被关联不能重复添加！");
    // Another user may not link reagents to 张三's module.
    EXPECT_FALSE(LinkReagentToModule(*db_, As("李四"), Checkup(), glu_, "葡萄糖测定试剂盒").ok);

    const QList<ModuleLink> links = ListModuleLinks(*db_, checkup_);
    ASSERT_EQ(links.size(), 3);
    // The third link's grid row holds its number, group, name, specification, unit, an empty
    // manufacturer, 测试/人 of 1, the reagent ID and the link ID.
    EXPECT_EQ(ModuleLinkGridRow(3, links[2]), (QStringList{"3", "生化试剂", "谷草转氨酶测定试剂盒", "2×50ml", "盒", "",
                                                           "1", QString::number(ast_), QString::number(linked.id)}));

    const ModuleOutcome removed =
        UnlinkReagentFromModule(*db_, As("张三"), Checkup(), linked.id, "谷草转氨酶测定试剂盒");
    EXPECT_TRUE(removed.ok);
    EXPECT_EQ(removed.message, "试剂名称[谷草转氨酶测定试剂盒]从[机关体检]中删除成功！");
    EXPECT_EQ(ListModuleLinks(*db_, checkup_).size(), 2);
    // Linking and unlinking each add one log row naming the module and the reagent.
    EXPECT_EQ(LogItems(), (QStringList{"向[机关体检]关联[谷草转氨酶测定试剂盒]试剂",
                                       "从[机关体检]删除[谷草转氨酶测定试剂盒]试剂"}));
}

TEST_F(PurchaseModulesTest, ChangesOfALinkRemovedMeanwhileFail) {
    // The link is removed behind the functions' back, so both the unlink and the 测试/人 change find
    // no row to act on.
    db_->execute("DELETE FROM 关联 WHERE ID = ?", {checkupAlt_});
    const ModuleOutcome removed =
        UnlinkReagentFromModule(*db_, As("张三"), Checkup(), checkupAlt_, "谷丙转氨酶测定试剂盒");
    EXPECT_FALSE(removed.ok);
    EXPECT_TRUE(removed.message.startsWith("试剂名称[谷丙转氨酶测定试剂盒]从[机关体检]中删除失败！"));
    EXPECT_TRUE(LogItems().isEmpty());
    const ModuleOutcome tests = SetLinkTests(*db_, As("张三"), Checkup(), checkupAlt_, "3");
    EXPECT_FALSE(tests.ok);
    EXPECT_TRUE(tests.message.startsWith("测试/人保存失败！"));
}

TEST_F(PurchaseModulesTest, LinksOfVanishedReagentsStayListed) {
    // The reagent row is gone, but its link still lists with an empty name and the reagent ID
    // kept.
    db_->execute("DELETE FROM 试剂信息表 WHERE 试剂ID = ?", {hbs_});
    const QList<ModuleLink> links = ListModuleLinks(*db_, checkup_);
    ASSERT_EQ(links.size(), 2);
    EXPECT_EQ(links[0].name, "谷丙转氨酶测定试剂盒");
    EXPECT_EQ(links[0].manufacturerName, "华康生物");
    EXPECT_EQ(links[0].tests, "2");
    EXPECT_TRUE(links[1].name.isEmpty());
    EXPECT_EQ(links[1].reagentId, hbs_);
}

TEST_F(PurchaseModulesTest, TestsPerPersonAreWholeNumbersOfAtLeastOne) {
    const struct {
        const char* typed;
        bool ok;
        int stored;
    } cases[] = {
        {"3", true, 3},    {" 12 ", true, 12}, {"4.0", true, 4}, {"0", false, 4},    {"-2", false, 4},
        {"1.5", false, 4}, {"abc", false, 4},  {"", false, 4},   {"1e10", false, 4}, {"1", true, 1},
    };
    // The cases share one link and run in order, so each refused figure leaves in place the 4
    // stored by the preceding "4.0" case. Surrounding spaces are accepted and 1e10 is refused.
    for (const auto& c : cases) {
        const ModuleOutcome out = SetLinkTests(*db_, As("张三"), Checkup(), checkupAlt_, QString::fromUtf8(c.typed));
        EXPECT_EQ(out.ok, c.ok) << c.typed;
        if (!c.ok) EXPECT_EQ(out.message, "测试/人必须是大于或等于1的整数，请修改后再保存！");
        EXPECT_EQ(db_->scalar("SELECT 测试 FROM 关联 WHERE ID = ?", {checkupAlt_}).toInt(), c.stored) << c.typed;
    }
    // A refused user changes nothing, so the 1 from the last case stays.
    EXPECT_FALSE(SetLinkTests(*db_, As("李四"), Checkup(), checkupAlt_, "5").ok);
    EXPECT_EQ(db_->scalar("SELECT 测试 FROM 关联 WHERE ID = ?", {checkupAlt_}).toInt(), 1);
}

TEST_F(PurchaseModulesTest, CandidatesAreStockedInReagentsInUse) {
    using K = PurchaseModuleKind;
    const struct {
        K kind;
        const char* typed;
        QList<qint64> found;
    } cases[] = {
        {K::Custom, "", {hbs_, alt_, ast_}},  // by group, then ID; never stocked in or stopped: absent
        {K::Headcount, "", {hbs_, alt_}},     // tests per unit above 0 as well
        {K::Custom, "转氨酶", {alt_, ast_}},
        {K::Custom, "gc", {ast_}},
        {K::Custom, "ＧＣ", {}},  // decided by its half-width form, searched as typed
        {K::Headcount, "转氨酶", {alt_}},
        {K::Custom, "6901", {}},  // no barcode search here
        {K::Custom, "  ", {}},
        {K::Custom, "_", {}},
    };
    // Each search starts from the same catalogue, so the cases do not depend on their order.
    for (const auto& c : cases) EXPECT_EQ(Candidates(c.kind, QString::fromUtf8(c.typed)), c.found) << c.typed;

    const QList<ModuleCandidate> rows = SearchModuleCandidates(*db_, K::Headcount, "乙肝");
    ASSERT_EQ(rows.size(), 1);
    // The candidate grid row holds its number, group, name, specification, unit, manufacturer and
    // reagent ID.
    EXPECT_EQ(ModuleCandidateGridRow(1, rows[0]), (QStringList{"1", "免疫试剂", "乙肝表面抗原检测试剂", "2×50ml",
                                                               "人份", "华康生物", QString::number(hbs_)}));
}

TEST(PurchaseModuleTexts, CaptionCountsTheListedLinks) {
    // The caption puts the module name in brackets and joins the count to the trailing words it is
    // given.
    EXPECT_EQ(ModuleLinkCaption("机关体检", 3, "种试剂。"), "  [机关体检]已关联了3种试剂。");
}

}  // namespace
