/*
 * Stores and guards purchase modules in 模块名称 and their reagent links in 关联. The read functions
 * turn query rows into plain structs and grid texts. The changes to an existing module first pass
 * CheckModuleChange, which needs a chosen module and a user who is the administrator or the
 * module's creator. Most writes then run their statements, and a usage-log row where one is
 * written, inside one Transaction that is committed only through Finish. Each result is a
 * ModuleOutcome built by Say, carrying ok, a message, flags and a title for the caller to show;
 * adding a module or a link also returns the new ID.
 */
#include "purchase/purchase_modules.h"

#include <cmath>
#include <optional>

#include "app/globals.h"
#include "data/date_text.h"
#include "data/like_pattern.h"
#include "data/number_text.h"
#include "data/usage_log.h"
#include "platform/database.h"
#include "stockin/stock_in_search.h"

namespace {

// The category that Log stamps on each usage-log row written from this file.
const QString kLogCategory = QStringLiteral("采购订单");
const QString kPlainTitle = QStringLiteral("朔禾软件友情提示");

// Builds an outcome from its four parts. The id is left at its default 0, so the callers that
// report a new ID set it afterwards.
ModuleOutcome Say(bool ok, const QString& message, int flags, const QString& title) {
    ModuleOutcome out;
    out.ok = ok;
    out.message = message;
    out.flags = flags;
    out.title = title;
    return out;
}

// Success with an empty message and flags 0, which the header treats as nothing to show.
ModuleOutcome Done() { return Say(true, {}, 0, {}); }

// Picks the tail of the refusal that CheckModuleChange builds after the creator's name; Unlink and
// EditTests share one text. The trailing return covers a value outside the enum's five.
QString RefusalEnding(ModuleAction action) {
    switch (action) {
        case ModuleAction::Link:
            return QStringLiteral("才能对模块的试剂信息进行增加!");
        case ModuleAction::Unlink:
        case ModuleAction::EditTests:
            return QStringLiteral("才能对模块的试剂信息解除关联!");
        case ModuleAction::Rename:
            return QStringLiteral("才能修改模块名称");
        case ModuleAction::Delete:
            return QStringLiteral("才能删除采购模块!");
    }
    return {};
}

// Writes one usage-log row with the host name, the actor's name and actor.now as text. Its bool
// joins the callers' step chains, so a failed log also stops the commit.
bool Log(Database& db, const ModuleActor& actor, const QString& item) {
    return WriteUsageLog(db, HostName(), actor.userName, FormatDateTimeText(actor.now), kLogCategory, item);
}

// An empty name, or one the kind already has (or whose use cannot be read): the refusal;
// nothing when the name is free.
std::optional<ModuleOutcome> RefuseName(Database& db, PurchaseModuleKind kind, const QString& name) {
    // The name is trimmed only for this test, so a name made only of blanks counts as empty. The
    // count and the insert use the name as given.
    if (name.trimmed().isEmpty())
        return Say(false, QStringLiteral("模块名称不能为空，请输入模块名称！"), 16, kTipTitle);
    // Matches the exact name within the same 模块类型 text, so one name may exist once under each
    // kind. The default 0 stands in for the count when no value comes back.
    const ValueRead<QVariant> named = QueryValue(db, "SELECT count(名称) FROM 模块名称 WHERE 名称 = ? AND 模块类型 = ?",
                                                 {name, ModuleKindText(kind)}, 0);
    // A count that cannot be read refuses the name rather than risk a duplicate.
    if (!named.ok()) return Say(false, named.failure, 16, kTipTitle);
    if (named.value.toLongLong() > 0)
        return Say(false, "模块名称为[ " + name + " ]模块已存在，不能重复添加！", 16, kTipTitle);
    return std::nullopt;
}

// Commits when every step held; the unit is abandoned otherwise.
bool Finish(Transaction& tx, bool stepsHeld) { return stepsHeld && tx.commit(); }

}  // namespace

// The stored 模块类型 value. Each kind other than Headcount maps to the custom text, and the queries
// here filter on this text, so it must match the stored rows.
QString ModuleKindText(PurchaseModuleKind kind) {
    return kind == PurchaseModuleKind::Headcount ? QStringLiteral("按体检") : QStringLiteral("自定义");
}

QString ModuleKindEntryText(PurchaseModuleKind kind) {
    return kind == PurchaseModuleKind::Headcount ? QStringLiteral("体检人数采购模块")
                                                 : QStringLiteral("自定义采购模块");
}

QString ModuleDefaultName(PurchaseModuleKind kind) {
    return kind == PurchaseModuleKind::Headcount ? QStringLiteral("机关体检") : QStringLiteral("自定义采购模块");
}

// RowCursor columns are 1-based here: 1 is the ID and 2 the name. The rows come in ID order.
RowsRead<PurchaseModule> ListPurchaseModules(Database& db, PurchaseModuleKind kind) {
    return QueryRows<PurchaseModule>(db, "SELECT ID, 名称 FROM 模块名称 WHERE 模块类型 = ? ORDER BY ID",
                                     {ModuleKindText(kind)}, [](const RowCursor& rs) {
                                         return PurchaseModule{rs.integer(1), rs.text(2)};
                                     });
}

// The failure text is passed through unchanged. The empty creator for a missing module rests on
// the empty QVariant converting to an empty string.
ValueRead<QString> GetModuleCreator(Database& db, qint64 moduleId) {
    const ValueRead<QVariant> creator = QueryValue(db, "SELECT 生成人员 FROM 模块名称 WHERE ID = ?", {moduleId});
    return {creator.value.toString(), creator.failure};
}

// The LEFT JOINs keep links whose reagent or manufacturer row is gone, with those texts empty. The
// links are ordered by link ID.
RowsRead<ModuleLink> ListModuleLinks(Database& db, qint64 moduleId) {
    return QueryRows<ModuleLink>(
        db,
        "SELECT k.ID, k.试剂ID, k.测试, r.组别, r.试剂名称, r.规格, r.单位, m.名称 FROM 关联 k "
        "LEFT JOIN 试剂信息表 r ON r.试剂ID = k.试剂ID LEFT JOIN 厂商 m ON m.厂商ID = r.厂商ID "
        "WHERE k.模块ID = ? ORDER BY k.ID",
        {moduleId}, [](const RowCursor& rs) {
            return ModuleLink{rs.integer(1), rs.integer(2), rs.text(3), rs.text(4),
                              rs.text(5),    rs.text(6),    rs.text(7), rs.text(8)};
        });
}

// The two IDs come last, as decimal text, after the seven visible columns in the order number,
// group, name, specification, unit, manufacturer, tests.
QStringList ModuleLinkGridRow(int number, const ModuleLink& l) {
    return {QString::number(number),
            l.group,
            l.name,
            l.specification,
            l.unit,
            l.manufacturerName,
            l.tests,
            QString::number(l.reagentId),
            QString::number(l.linkId)};
}

// The base filter keeps reagents whose 停用 is '1' and that have at least one 试剂变动 row with 变动标志
// '1'.
RowsRead<ModuleCandidate> SearchModuleCandidates(Database& db, PurchaseModuleKind kind, const QString& typed) {
    QString sql = QStringLiteral(
        "SELECT r.试剂ID, r.组别, r.试剂名称, r.规格, r.单位, m.名称 FROM 试剂信息表 r "
        "LEFT JOIN 厂商 m ON m.厂商ID = r.厂商ID WHERE r.停用 = '1' "
        "AND r.试剂ID IN (SELECT 试剂ID FROM 试剂变动 WHERE 变动标志 = '1')");
    // Only head-count modules also need 测试 above 0.
    if (kind == PurchaseModuleKind::Headcount) sql += QStringLiteral(" AND r.测试 > 0");
    QVariantList params;
    if (!typed.isEmpty()) {
        // The normalised text only chooses the searched column; the LIKE pattern below is built
        // from the text as typed.
        const QString decision = ToHalfWidth(RemoveSearchBlanks(typed));
        // Typed text made only of blanks normalises to empty, so first becomes 0 and falls into
        // the final branch. For example, "  " returns an empty list without running a query.
        const char16_t first = decision.isEmpty() ? 0 : decision.front().unicode();
        // For example, a first character of "a" (97) searches 拼音代码, "3" (51) lists nothing, and
        // any code of 128 or above searches 试剂名称. The range 65 to 122 also takes the six
        // characters between "Z" and "a".
        if (first >= 128)
            sql += QStringLiteral(" AND r.试剂名称 LIKE ?") + kLikeEscape;
        else if (first >= 65 && first <= 122)
            sql += QStringLiteral(" AND r.拼音代码 LIKE ?") + kLikeEscape;
        else
            return {};
        params << LikeContains(typed);
    }
    // Sorted by group, then by reagent ID within a group.
    return QueryRows<ModuleCandidate>(db, sql + " ORDER BY r.组别, r.试剂ID", params, [](const RowCursor& rs) {
        return ModuleCandidate{rs.integer(1), rs.text(2), rs.text(3), rs.text(4), rs.text(5), rs.text(6)};
    });
}

QStringList ModuleCandidateGridRow(int number, const ModuleCandidate& c) {
    return {QString::number(number),     c.group, c.name, c.specification, c.unit, c.manufacturerName,
            QString::number(c.reagentId)};
}

// For example, the name "A", a count of 3 and the ending "种" give "  [A]已关联了3种".
QString ModuleLinkCaption(const QString& moduleName, int count, const QString& ending) {
    return "  [" + moduleName + "]已关联了" + QString::number(count) + ending;
}

ModuleOutcome CheckModuleChange(Database& db, const ModuleChoice& module, const QString& userName,
                                ModuleAction action) {
    // An id of 0 or less is refused before any query runs.
    if (module.id <= 0)
        return Say(false, QStringLiteral("请在左侧列表中选择模块名称,如果没有模块请先添加模块！"), 16, kPlainTitle);
    const ValueRead<QString> creator = GetModuleCreator(db, module.id);
    // A creator that cannot be read refuses the change.
    if (!creator.ok()) return Say(false, creator.failure, 16, kTipTitle);
    // Both tests are exact string comparisons. A missing module reads as an empty creator, so then
    // only the administrator, or an empty user name, passes.
    if (userName != kAdministratorName && userName != creator.value)
        return Say(false,
                   "模块〖" + module.name + "〗由[ " + creator.value + " ]生成,只有[ 管理员 ]或者[ 本人 ]" +
                       RefusalEnding(action),
                   64, kTipTitleAscii);
    return Done();
}

ModuleOutcome LinkReagentToModule(Database& db, const ModuleActor& actor, const ModuleChoice& module, qint64 reagentId,
                                  const QString& reagentName) {
    // The right is checked before the transaction opens.
    ModuleOutcome check = CheckModuleChange(db, module, actor.userName, ModuleAction::Link);
    if (!check.ok) return check;
    qint64 id = 0;
    bool linked = false;
    {
        // The duplicate count runs after the transaction opens, so the count and the insert share
        // the transaction.
        Transaction tx(db);
        const ValueRead<QVariant> links =
            QueryValue(db, "SELECT count(ID) FROM 关联 WHERE 试剂ID = ? AND 模块ID = ?", {reagentId, module.id}, 0);
        // Returning from inside this block leaves the Transaction without a commit.
        if (!links.ok())
            return Say(false, WithDatabaseReason("试剂[" + reagentName + "]关联失败！", db), 16, kTipTitle);
        if (links.value.toLongLong() > 0)
            return Say(false, "试剂[" + reagentName + "]已被关联不能重复添加！", 16, kTipTitle);
        // A new link always starts at 1 test per person; SetLinkTests changes it later.
        linked =
            tx.ok() && db.execute("INSERT INTO 关联 (试剂ID, 测试, 模块ID) VALUES (?, 1, ?)", {reagentId, module.id});
        // The ID is read right after the insert, before Log writes its own row.
        id = linked ? db.lastInsertId() : 0;
        // An ID of 0 counts as a failed insert even when execute succeeded.
        linked = Finish(tx, linked && id > 0 && Log(db, actor, "向[" + module.name + "]关联[" + reagentName + "]试剂"));
    }
    // The same failure text covers a failed insert, a failed log and a failed commit, with the
    // database's reason added.
    if (!linked) return Say(false, WithDatabaseReason("试剂[" + reagentName + "]关联失败！", db), 16, kTipTitle);
    ModuleOutcome out = Done();
    out.id = id;
    return out;
}

QString UnlinkReagentQuestion(const QString& reagentName, const QString& moduleName) {
    return "你确定要把试剂名称[" + reagentName + "]从[" + moduleName + "]中删除吗？";
}

// The delete matches the module ID as well as the link ID. A link of another module changes no
// row, so changedOneRow fails the chain.
ModuleOutcome UnlinkReagentFromModule(Database& db, const ModuleActor& actor, const ModuleChoice& module, qint64 linkId,
                                      const QString& reagentName) {
    ModuleOutcome check = CheckModuleChange(db, module, actor.userName, ModuleAction::Unlink);
    if (!check.ok) return check;
    bool removed = false;
    {
        Transaction tx(db);
        removed = Finish(
            tx, tx.ok() && db.execute("DELETE FROM 关联 WHERE ID = ? AND 模块ID = ?", {linkId, module.id}) &&
                    db.changedOneRow() && Log(db, actor, "从[" + module.name + "]删除[" + reagentName + "]试剂"));
    }
    const QString what = "试剂名称[" + reagentName + "]从[" + module.name + "]中删除";
    // Both outcomes carry flags 0 and an empty title.
    return removed ? Say(true, what + "成功！", 0, {}) : Say(false, WithDatabaseReason(what + "失败！", db), 0, {});
}

ModuleOutcome SetLinkTests(Database& db, const ModuleActor& actor, const ModuleChoice& module, qint64 linkId,
                           const QString& text) {
    ModuleOutcome check = CheckModuleChange(db, module, actor.userName, ModuleAction::EditTests);
    if (!check.ok) return check;
    // The value must parse, be at least 1 and be whole. For example, "2.5" fails because floor
    // gives 2, "0" fails the lower bound, and "3" is stored as the integer 3.
    double tests = 0;
    if (ParseAmount(text, &tests) != AmountText::Ok || tests < 1 || tests != std::floor(tests))
        return Say(false, QStringLiteral("测试/人必须是大于或等于1的整数，请修改后再保存！"), 48, kTipTitle);
    // This is a single UPDATE with no transaction and no usage-log row. It also needs the link to
    // belong to the chosen module and to change exactly one row.
    if (!db.execute("UPDATE 关联 SET 测试 = ? WHERE ID = ? AND 模块ID = ?",
                    {static_cast<qint64>(tests), linkId, module.id}) ||
        !db.changedOneRow())
        return Say(false, WithDatabaseReason(QStringLiteral("测试/人保存失败！"), db), 16, kTipTitle);
    return Done();
}

// Adding needs no creator check; the caller's user name is stored as 生成人员, and that is what
// CheckModuleChange later compares against.
ModuleOutcome AddPurchaseModule(Database& db, const ModuleActor& actor, PurchaseModuleKind kind, const QString& name) {
    qint64 id = 0;
    bool added = false;
    {
        Transaction tx(db);
        // The name check runs inside the transaction, before the insert.
        if (auto refused = RefuseName(db, kind, name)) return *refused;
        added = tx.ok() && db.execute("INSERT INTO 模块名称 (名称, 模块类型, 生成人员) VALUES (?, ?, ?)",
                                      {name, ModuleKindText(kind), actor.userName});
        id = added ? db.lastInsertId() : 0;
        // Only the log text uses this word; the stored kind comes from ModuleKindText.
        const QString word = kind == PurchaseModuleKind::Headcount ? QStringLiteral("体检") : QStringLiteral("自定义");
        added = Finish(tx, added && id > 0 && Log(db, actor, "添加" + word + "模块[" + name + "]"));
    }
    if (!added) return Say(false, WithDatabaseReason("模块名称[ " + name + " ]添加失败！", db), 64, kTipTitle);
    ModuleOutcome out = Say(true, "模块名称[ " + name + " ]已添加成功！", 64, kTipTitle);
    out.id = id;
    return out;
}

// RefuseName counts the module's own row, so renaming to the current name is refused as a
// duplicate. No usage-log row is written.
ModuleOutcome RenamePurchaseModule(Database& db, const ModuleActor& actor, PurchaseModuleKind kind,
                                   const ModuleChoice& module, const QString& name) {
    ModuleOutcome check = CheckModuleChange(db, module, actor.userName, ModuleAction::Rename);
    if (!check.ok) return check;
    bool renamed = false;
    {
        Transaction tx(db);
        if (auto refused = RefuseName(db, kind, name)) return *refused;
        // Exactly one row must change, so a module removed meanwhile fails the rename.
        renamed = Finish(tx, tx.ok() && db.execute("UPDATE 模块名称 SET 名称 = ? WHERE ID = ?", {name, module.id}) &&
                                 db.changedOneRow());
    }
    if (!renamed) return Say(false, WithDatabaseReason(QStringLiteral("模块名称修改失败！"), db), 16, kPlainTitle);
    return Say(true, QStringLiteral("模块名称修改成功！"), 64, kPlainTitle);
}

QString DeleteModuleQuestion(const QString& moduleName) {
    return "你确定将模块名称为[" + moduleName + "]的采购模块从列表中删除吗？";
}

// No usage-log row is written for a delete.
ModuleOutcome DeletePurchaseModule(Database& db, const ModuleActor& actor, const ModuleChoice& module) {
    ModuleOutcome check = CheckModuleChange(db, module, actor.userName, ModuleAction::Delete);
    if (!check.ok) return check;
    bool deleted = false;
    {
        Transaction tx(db);
        // The module row must change exactly once before the links go. The link delete has no
        // row-count test, so a module without links still deletes.
        deleted =
            Finish(tx, tx.ok() && db.execute("DELETE FROM 模块名称 WHERE ID = ?", {module.id}) &&
                           db.changedOneRow() && db.execute("DELETE FROM 关联 WHERE 模块ID = ?", {module.id}));
    }
    if (!deleted)
        return Say(false, WithDatabaseReason("模块名称[" + module.name + "]删除失败!", db), 64, kTipTitleAscii);
    return Say(true, "模块名称[" + module.name + "]删除成功!", 64, kTipTitleAscii);
}
