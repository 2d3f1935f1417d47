/*
 * Stores and edits the items of the reagent base settings: a category is a row whose FID is '0',
 * and its items are rows whose FID holds the category's id as text, shown in 序号 order and then by
 * id. Every edit checks its input first and returns a BaseFieldOutcome refusal carrying the
 * message, box flags, title and, when given, the control it concerns. Otherwise it runs its writes
 * and a usage-log row in one Transaction and commits only when each step succeeded. The moves read
 * the category's items inside that transaction and exchange 序号 with the neighbour.
 */
#include "catalog/base_fields.h"

#include <optional>

#include "app/globals.h"
#include "data/usage_log.h"
#include "platform/database.h"
#include "platform/query_rows.h"

namespace {

const QString kLogCategory = QStringLiteral("字段编辑");
const QString kTreeName = QStringLiteral("树型框_资料设置");

// A refusal always has ok false and itemId 0; `field` is left empty unless the message points at a
// particular control.
BaseFieldOutcome Refuse(const QString& message, int flags, const QString& title, const QString& field = {}) {
    return {false, message, flags, title, field, 0};
}

BaseFieldOutcome Done(const QString& message, int flags, const QString& title) {
    return {true, message, flags, title, {}, 0};
}

// FID is compared as text (the categories match the literal '0'), so an item's category id is
// bound as its text, e.g. 12 becomes "12".
QString Fid(qint64 categoryId) { return QString::number(categoryId); }

// Only a top-level row counts as a category; the add runs this inside its transaction, so a
// category removed after the list was shown gets no new item.
bool CategoryExists(Database& db, qint64 categoryId) {
    return db.scalar("SELECT count(*) FROM 试剂基础设置 WHERE 试剂基础设置ID = ? AND FID = '0'", {categoryId}, 0)
               .toInt() > 0;
}

// Items compare as duplicates when they agree after trimming, in any letter case.
ValueRead<bool> IsDuplicate(Database& db, qint64 categoryId, const QString& text, qint64 exceptItemId) {
    // The whole item list is read and compared here rather than in SQL, so " NaCl " and "nacl"
    // count as the same. `exceptItemId` lets a modify keep its own text; the add passes 0. On a
    // failed read the value is false and `failure` is set, so callers must test ok() before value.
    const QString wanted = text.trimmed();
    const RowsRead<BaseFieldItem> items = ListBaseFieldItems(db, categoryId);
    for (const BaseFieldItem& item : items) {
        if (item.id != exceptItemId && item.text.trimmed().compare(wanted, Qt::CaseInsensitive) == 0) return {true, {}};
    }
    return {false, items.failure};
}

// The checks the add and the modify share: a category, a text, no other item bearing it.
std::optional<BaseFieldOutcome> CheckText(Database& db, qint64 categoryId, const QString& text, qint64 exceptItemId,
                                          const QString& operation) {
    // Blank text is refused before any read, so only whitespace never reaches the database.
    if (text.trimmed().isEmpty())
        return Refuse(QStringLiteral("请在信息操作框中填写相关内容！"), 48, kTipTitle, kBaseFieldEntryBox);
    const ValueRead<bool> duplicate = IsDuplicate(db, categoryId, text, exceptItemId);
    if (!duplicate.ok()) return Refuse(duplicate.failure, 16, kTipTitle);
    if (duplicate.value)
        return Refuse("列表中已有 【" + text + "】记录，请检查后再执行" + operation + "操作！", 48, kTipTitle,
                      kBaseFieldEntryBox);
    return std::nullopt;
}

BaseFieldOutcome NoItemToMove(const QString& title) {
    return Refuse(QStringLiteral("请选择要移动的项目!"), 64, title, kBaseFieldGrid);
}

// Exchanges the 序号 of the item at `from` with the one at `to` (neighbours in display
// order). Sequences that do not rise strictly (equal or missing values, as older data
// may hold) are first renumbered 1..n in the shown order, so the exchange always moves.
bool SwapSequences(Database& db, QList<BaseFieldItem>& items, int from, int to) {
    bool rising = true;
    for (int i = 1; i < items.size() && rising; ++i) rising = items[i - 1].sequence < items[i].sequence;
    if (!rising) {
        for (int i = 0; i < items.size(); ++i) {
            // The new numbers are also written into `items`, so the exchange below uses them: 1,
            // 1, 3 becomes 1, 2, 3 before two neighbours swap.
            items[i].sequence = i + 1;
            if (!db.execute("UPDATE 试剂基础设置 SET 序号 = ? WHERE 试剂基础设置ID = ?", {i + 1, items[i].id}))
                return false;
        }
    }
    const BaseFieldItem& a = items[from];
    const BaseFieldItem& b = items[to];
    // Each update must change exactly one row; a row gone meanwhile fails the swap, and the
    // caller's transaction is left uncommitted.
    return db.execute("UPDATE 试剂基础设置 SET 序号 = ? WHERE 试剂基础设置ID = ?", {b.sequence, a.id}) &&
           db.changedOneRow() &&
           db.execute("UPDATE 试剂基础设置 SET 序号 = ? WHERE 试剂基础设置ID = ?", {a.sequence, b.id}) &&
           db.changedOneRow();
}

int IndexOfItem(const QList<BaseFieldItem>& items, qint64 itemId) {
    for (int i = 0; i < items.size(); ++i)
        if (items[i].id == itemId) return i;
    return -1;
}

}  // namespace

RowsRead<BaseFieldCategory> ListBaseFieldCategories(Database& db) {
    return QueryRows<BaseFieldCategory>(
        db, "SELECT 试剂基础设置ID, 内容 FROM 试剂基础设置 WHERE FID = '0' ORDER BY 试剂基础设置ID", {},
        [](const RowCursor& rs) {
            return BaseFieldCategory{rs.integer(1), rs.text(2)};
        });
}

RowsRead<BaseFieldItem> ListBaseFieldItems(Database& db, qint64 categoryId) {
    // Without a chosen category the read is an empty success and no query runs.
    if (categoryId <= 0) return {};
    return QueryRows<BaseFieldItem>(
        db, "SELECT 试剂基础设置ID, 内容, 序号 FROM 试剂基础设置 WHERE FID = ? ORDER BY 序号, 试剂基础设置ID",
        {Fid(categoryId)}, [](const RowCursor& rs) {
            return BaseFieldItem{rs.integer(1), rs.text(2), rs.integer(3)};
        });
}

BaseFieldOutcome AddBaseField(Database& db, qint64 categoryId, const QString& categoryName, const QString& text) {
    if (categoryId <= 0)
        return Refuse(QStringLiteral("请先在左边的列表中选择要编辑的基础字段！"), 48, kTipTitle, kTreeName);
    if (auto refused = CheckText(db, categoryId, text, 0, QStringLiteral("添加"))) return *refused;

    // The new item comes last: its display order follows the largest of its category.
    Transaction tx(db);
    bool stored = tx.ok() && CategoryExists(db, categoryId);
    qint64 id = 0;
    if (stored) {
        // max + 1 inside the same transaction puts the item last: with 序号 up to 7 it gets 8, and
        // coalesce gives an empty category 1.
        const ValueRead<QVariant> sequence =
            QueryValue(db, "SELECT coalesce(max(序号), 0) + 1 FROM 试剂基础设置 WHERE FID = ?", {Fid(categoryId)}, 1);
        stored = sequence.ok() && db.execute("INSERT INTO 试剂基础设置 (FID, 内容, 序号) VALUES (?, ?, ?)",
                                             {Fid(categoryId), text, sequence.value.toLongLong()});
        id = stored ? db.lastInsertId() : 0;
    }
    stored =
        stored && WriteUsageLog(db, kLogCategory, "向〖" + categoryName + "〗中添加了[" + text + "]") && tx.commit();
    if (!stored) return Refuse(WithDatabaseReason("〖" + categoryName + "〗添加失败！", db), 0, QString());
    BaseFieldOutcome done = Done("〖" + categoryName + "〗添加成功！", 0, QString());
    done.itemId = id;
    return done;
}

BaseFieldOutcome ModifyBaseField(Database& db, qint64 categoryId, const QString& categoryName, qint64 itemId,
                                 const QString& text) {
    // The text is checked before the ids, so an empty box is reported even when no item is
    // selected; with no category the list is empty and no duplicate is found.
    if (auto refused = CheckText(db, categoryId, text, itemId, QStringLiteral("修改"))) return *refused;
    if (categoryId <= 0 || itemId <= 0) return Refuse("请选择你要修改的" + categoryName, 0, QString(), kBaseFieldGrid);

    Transaction tx(db);
    // Matching FID as well keeps an id from another category from being renamed, and changedOneRow
    // turns a missing row into a failure.
    const bool stored = tx.ok() &&
                        db.execute("UPDATE 试剂基础设置 SET 内容 = ? WHERE 试剂基础设置ID = ? AND FID = ?",
                                   {text, itemId, Fid(categoryId)}) &&
                        db.changedOneRow() &&
                        WriteUsageLog(db, kLogCategory, "修改了〖" + categoryName + "〗中的[" + text + "]信息") &&
                        tx.commit();
    if (!stored)
        return Refuse(WithDatabaseReason("〖" + categoryName + "〗修改失败！", db), 64, QStringLiteral("失败"));
    return Done("〖" + categoryName + "〗修改成功！", 64, QStringLiteral("成功"));
}

BaseFieldOutcome CheckBaseFieldDeletion(const QString& categoryName, qint64 itemId) {
    if (itemId <= 0) return Refuse("请选择你要删除的" + categoryName, 0, QString(), kBaseFieldGrid);
    return Done({}, 0, {});
}

BaseFieldOutcome DeleteBaseField(Database& db, qint64 categoryId, const QString& categoryName, qint64 itemId) {
    // Without a category the item id is cleared, so the check below reports that nothing was
    // selected.
    if (categoryId <= 0) itemId = 0;
    if (BaseFieldOutcome check = CheckBaseFieldDeletion(categoryName, itemId); !check.ok) return check;

    const QString title = QStringLiteral("朔禾友情提示");
    Transaction tx(db);
    // The log names the item that was deleted, read inside the same unit.
    Recordset rs =
        db.query("SELECT 内容 FROM 试剂基础设置 WHERE 试剂基础设置ID = ? AND FID = ?", {itemId, Fid(categoryId)});
    const bool found = rs.ok() && (!rs.atEnd() || db.rowGone());
    // The item's text is kept only for the usage-log line; without a found row nothing is deleted.
    const QString text = found ? rs.text(1) : QString();
    const bool deleted =
        tx.ok() && found &&
        db.execute("DELETE FROM 试剂基础设置 WHERE 试剂基础设置ID = ? AND FID = ?", {itemId, Fid(categoryId)}) &&
        db.changedOneRow() &&
        WriteUsageLog(db, kLogCategory, "删除了〖" + categoryName + "〗中的[" + text + "]信息") && tx.commit();
    if (!deleted) return Refuse(WithDatabaseReason("〖" + categoryName + "〗删除失败！", db), 64, title);
    return Done("〖" + categoryName + "〗删除成功！", 64, title);
}

BaseFieldOutcome MoveBaseFieldUp(Database& db, qint64 categoryId, const QString& categoryName, qint64 itemId) {
    const QString noItemTitle = QStringLiteral("朔禾软件友情提示");
    if (categoryId <= 0 || itemId <= 0) return NoItemToMove(noItemTitle);

    Transaction tx(db);
    // The list is read inside the transaction, so the exchange works on the current order and not
    // on the one shown earlier.
    const RowsRead<BaseFieldItem> read = ListBaseFieldItems(db, categoryId);
    if (!read.ok()) return Refuse(read.failure, 16, kTipTitle);
    QList<BaseFieldItem> items = read.rows;
    const int at = IndexOfItem(items, itemId);
    // An item no longer in its category is answered as if none were selected.
    if (at < 0) return NoItemToMove(noItemTitle);
    // Index 0 is the top of the display order, so there is nothing above it to exchange with.
    if (at == 0) return Refuse("〖" + items[at].text + "〗为第一条记录,不能进行上移操作!", 64, kTipTitle);
    const QString text = items[at].text;
    const bool moved = tx.ok() && SwapSequences(db, items, at, at - 1) &&
                       WriteUsageLog(db, kLogCategory, "上移了〖" + categoryName + "〗中的[" + text + "]顺序") &&
                       tx.commit();
    if (!moved) return Refuse(WithDatabaseReason("〖" + text + "〗上移失败！", db), 64, kTipTitle);
    return Done({}, 0, {});
}

BaseFieldOutcome MoveBaseFieldDown(Database& db, qint64 categoryId, const QString& categoryName, qint64 itemId) {
    if (categoryId <= 0 || itemId <= 0) return NoItemToMove(kTipTitle);

    Transaction tx(db);
    const RowsRead<BaseFieldItem> read = ListBaseFieldItems(db, categoryId);
    if (!read.ok()) return Refuse(read.failure, 16, kTipTitle);
    QList<BaseFieldItem> items = read.rows;
    const int at = IndexOfItem(items, itemId);
    if (at < 0) return NoItemToMove(kTipTitle);
    // The last index has no item below it to exchange with.
    if (at == items.size() - 1)
        return Refuse("〖" + items[at].text + "〗为最后一条记录,不能进行下移操作!", 64, kTipTitle);
    const QString text = items[at].text;
    const bool moved = tx.ok() && SwapSequences(db, items, at, at + 1) &&
                       WriteUsageLog(db, kLogCategory, "下移了〖" + categoryName + "〗中的[" + text + "]顺序") &&
                       tx.commit();
    if (!moved) return Refuse(WithDatabaseReason("〖" + text + "〗下移失败！", db), 64, kTipTitle);
    return Done({}, 0, {});
}
