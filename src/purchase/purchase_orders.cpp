/*
 * Saves, lists, approves and edits purchase orders, which are stored as lines in 订单明细; all lines
 * sharing one 订单号 make an order, and the number is built from a source name and a time. Saving
 * checks the generator right and every line, then inserts all lines with fresh 序号 values and
 * writes a usage-log row in one transaction. The tree functions list years, months and numbers for
 * each order kind. Approval, cancelling, edits, deletions and adding a reagent first run checks
 * such as IsOrderApproved, OrderCreator and MayChange, then a Transaction whose steps are chained
 * with && so that any false step skips the commit. Results are outcome structs built by Message
 * and Refuse.
 */
#include "purchase/purchase_orders.h"

#include <cmath>

#include "app/globals.h"
#include "data/date_text.h"
#include "data/number_text.h"
#include "data/usage_log.h"
#include "platform/database.h"
#include "purchase/purchase_figures.h"
#include "purchase/purchase_forecast.h"

namespace {

// The category written on each usage-log row that this file writes with WriteUsageLog.
const QString kLogCategory = QStringLiteral("采购订单");
// A figure whose absolute value is at most 1e-7 counts as zero; for example, a quantity of
// 0.00000005 is refused as zero.
constexpr double kTolerance = 1e-7;

// One builder serves PurchaseOutcome, SaveOrderOutcome, LineEditOutcome and AddLineOutcome. Each
// must have the fields ok, message, flags and title.
template <typename Outcome = PurchaseOutcome>
Outcome Message(bool ok, const QString& message, int flags, const QString& title) {
    Outcome out;
    out.ok = ok;
    out.message = message;
    out.flags = flags;
    out.title = title;
    return out;
}

// Refusals default to flags 64 and kTipTitleAscii unless the caller gives others.
template <typename Outcome = PurchaseOutcome>
Outcome Refuse(const QString& message, int flags = 64, const QString& title = kTipTitleAscii) {
    return Message<Outcome>(false, message, flags, title);
}

PurchaseOutcome Done() { return Message(true, {}, 64, {}); }

// An exact match with the administrator name or with the creator; an empty creator passes only an
// empty user name.
bool MayChange(const QString& userName, const QString& creator) {
    return userName == kAdministratorName || userName == creator;
}

// "订单〖N〗由[ creator ]生成,只有[ 管理员 ]或者[ 本人 ]" + the action's ending.
PurchaseOutcome CreatorRefusal(const QString& number, const QString& creator, const QString& ending) {
    return Refuse("订单〖" + number + "〗由[ " + creator + " ]生成,只有[ 管理员 ]或者[ 本人 ]" + ending);
}

// The largest 序号 over the whole table, not per order, so sequences keep growing across orders. An
// empty table reads as 0, either through the default or because a null converts to 0.
ValueRead<qint64> LargestSequence(Database& db) {
    const ValueRead<QVariant> largest = QueryValue(db, QStringLiteral("SELECT max(序号) FROM 订单明细"), {}, 0);
    return {largest.value.toLongLong(), largest.failure};
}

// Counts lines of any kind, so a number is taken if any kind already uses it.
ValueRead<bool> OrderNumberUsed(Database& db, const QString& number) {
    const ValueRead<QVariant> count =
        QueryValue(db, QStringLiteral("SELECT count(*) FROM 订单明细 WHERE 订单号 = ?"), {number}, 0);
    return {count.value.toLongLong() > 0, count.failure};
}

// Counts lines for one number and one kind only.
ValueRead<qint64> OrderLineCount(Database& db, const QString& number, const QString& kind) {
    const ValueRead<QVariant> count = QueryValue(
        db, QStringLiteral("SELECT count(*) FROM 订单明细 WHERE 订单号 = ? AND 订单类型 = ?"), {number, kind}, 0);
    return {count.value.toLongLong(), count.failure};
}

// The refusal of a check whose figure could not be read; none when it was read.
template <typename T>
std::optional<PurchaseOutcome> RefuseUnread(const ValueRead<T>& read) {
    // Returns nothing when the value was read, so callers can write "if (auto refusal =
    // RefuseUnread(x)) return *refusal;".
    if (read.ok()) return std::nullopt;
    return Refuse(read.failure, 16, kTipTitle);
}

// A line's quantity or price as typed: a number, neither empty nor 0.
LineEditOutcome ReadLineFigure(const QString& text, const QString& what) {
    double value = 0;
    // Blanks around the text are ignored, and an empty result gets the same message as a zero.
    const QString t = text.trimmed();
    if (t.isEmpty()) return Refuse<LineEditOutcome>(what + "不能为零或空，请重新输入！", 48, kTipTitle);
    // Each parse result maps to its own message; TooLarge names the limit kLargestAmount as
    // NumberText shows it.
    switch (ParseAmount(t, &value)) {
        case AmountText::NotANumber:
            return Refuse<LineEditOutcome>(what + "不是有效的数字，请重新输入！", 48, kTipTitle);
        case AmountText::TooLarge:
            return Refuse<LineEditOutcome>(what + "不能大于" + NumberText(kLargestAmount) + "，请重新输入！", 48,
                                           kTipTitle);
        case AmountText::Ok:
            break;
    }
    // Only values near zero are refused here; a negative value passes, and ReadOrderLinePrice
    // checks the sign of prices.
    if (std::fabs(value) <= kTolerance)
        return Refuse<LineEditOutcome>(what + "不能为零或空，请重新输入！", 48, kTipTitle);
    LineEditOutcome out;
    out.ok = true;
    out.value = value;
    // The returned text is the value re-rendered, not the text as typed.
    out.text = NumberText(value);
    return out;
}

// Stores one figure of a stored line; a proposal line (ID 0) is only checked.
LineEditOutcome StoreLineFigure(Database& db, qint64 lineId, LineEditOutcome read, const QString& sql,
                                const QVariantList& params, const QString& what) {
    // A refused read comes back unchanged. A line ID of 0 or less is a proposal line that exists
    // only in the grid, so it is checked but not stored.
    if (!read.ok || lineId <= 0) return read;
    bool stored = false;
    {
        Transaction tx(db);
        // Exactly one row must change, so a line deleted meanwhile fails to save.
        stored = tx.ok() && db.execute(sql, params) && db.changedOneRow() && tx.commit();
    }
    if (stored) return read;
    return Refuse<LineEditOutcome>(WithDatabaseReason(what + "保存失败！", db), 16, kTipTitle);
}

// The column positions here are the ones LoadOrderLines reads, from 1 to 13. The LEFT JOINs keep
// lines whose reagent, manufacturer or supplier row is gone, and the lines are ordered by 序号, with
// ID breaking ties.
const QString kOrderLinesSql = QStringLiteral(
    "SELECT o.ID, o.试剂ID, r.试剂名称, r.规格, r.单位, r.组别, f.名称, g.名称, g.供应商ID, o.库存量, o.拟采购量, "
    "o.单价, o.序号 FROM 订单明细 o LEFT JOIN 试剂信息表 r ON r.试剂ID = o.试剂ID "
    "LEFT JOIN 厂商 f ON f.厂商ID = r.厂商ID LEFT JOIN 供应商 g ON g.供应商ID = o.供应商ID "
    "WHERE o.订单号 = ? AND o.订单类型 = ? ORDER BY o.序号, o.ID");

// The kind's order times, walked through the kind-and-time index.
StoredDateColumn OrderTimes(const QString& kind) {
    return {QStringLiteral("下单时间"), QStringLiteral("FROM 订单明细 WHERE 订单类型 = ?"), {kind}};
}

}  // namespace

// --- Order numbers

QString MakeOrderNumber(const QString& sourceName, const QDateTime& time) {
    // For example, source "S" and a time whose text is T give "[S]T". SplitOrderNumber reverses
    // this.
    return "[" + sourceName + "]" + FormatDateTimeText(time);
}

bool SplitOrderNumber(const QString& number, QString* sourceName, QString* timeText) {
    // The split happens at the last "]", so a source name that contains "]" survives. For example,
    // "[a]b]T" gives the source "a]b" and the time "T".
    const qsizetype close = number.lastIndexOf(']');
    if (!number.startsWith('[') || close < 1) return false;
    // Either output may be null; AddReagentToOrder passes null for the source name.
    if (sourceName) *sourceName = number.mid(1, close - 1);
    if (timeText) *timeText = number.mid(close + 1);
    return true;
}

// --- Saving

SaveOrderOutcome SavePurchaseOrder(Database& db, const SaveOrderRequest& request) {
    // Checks run in order: the generator right, at least one row, the lines parse, the suppliers
    // (on the generation page only), then each figure.
    const PurchaseOutcome allowed = CheckGeneratorRight(request.rights, request.userName);
    if (!allowed.ok) return Message<SaveOrderOutcome>(false, allowed.message, allowed.flags, allowed.title);
    if (request.rows.isEmpty())
        return Refuse<SaveOrderOutcome>(QStringLiteral("目前还没有可保存的试剂采购订单信息！"), 48, kTipTitle);
    QList<PurchaseLine> lines;
    // ReadPurchaseLines turns the grid rows into lines, and its refusal is passed on unchanged.
    const PurchaseOutcome read = ReadPurchaseLines(request.rows, &lines);
    if (!read.ok) return Message<SaveOrderOutcome>(false, read.message, read.flags, read.title);
    if (request.generationPage) {
        for (const PurchaseLine& l : lines)
            if (l.supplierId == 0 || QString(l.supplierName).remove(' ').remove(QChar(0x3000)).isEmpty())
                return Refuse<SaveOrderOutcome>(
                    QStringLiteral(
                        "系统检测到订单列表中有试剂未关联供应商，可能是该试剂还未有过出入库记录，不能保存订单，"
                        "请删除供应商为空的试剂记录！"),
                    16, kTipTitle);
    }
    for (const PurchaseLine& l : lines) {
        const FigureFault price = PriceFaultOf(l.price);
        // A zero price and a near-zero quantity share the quantity message.
        if (price == FigureFault::Zero || std::fabs(l.quantity) <= kTolerance)
            return Refuse<SaveOrderOutcome>(QStringLiteral("检验测到采购数量为0的试剂信息，请检查采购数量！"), 16,
                                            kTipTitle);
        // A price refused as it was typed stays in its cell to be mended, never to be stored.
        if (price == FigureFault::BelowZero)
            return Refuse<SaveOrderOutcome>("第" + QString::number(l.number) + "条试剂的〖" +
                                                PurchaseGridHeaders()[PurchaseColumn::Price] +
                                                "〗不能小于零，请修改后再操作！",
                                            16, kTipTitle);
    }

    // One time text serves as the 下单时间 of every line and as the log time. The number comes from
    // the same now, so its time part matches 下单时间.
    const QString time = FormatDateTimeText(request.now);
    const QString number = MakeOrderNumber(request.sourceName, request.now);
    const QString kind = OrderKindText(request.kind);
    SaveOrderOutcome out;
    bool numberUsed = false;
    bool stored = false;
    {
        Transaction tx(db);
        // Each later step is guarded by stored, so after the first false no further query runs.
        stored = tx.ok();
        // Two saves for one source within one second would make one order of both lists.
        const ValueRead<bool> used = stored ? OrderNumberUsed(db, number) : ValueRead<bool>();
        // numberUsed is kept apart so it can get its own message once the block has closed.
        numberUsed = stored && used.ok() && used.value;
        stored = stored && used.ok() && !numberUsed;
        const ValueRead<qint64> largest = stored ? LargestSequence(db) : ValueRead<qint64>();
        stored = stored && largest.ok();
        // Line i gets 序号 base + i + 1; for example, with a largest value of 40, three lines get
        // 41, 42 and 43.
        const qint64 base = largest.value;
        for (int i = 0; stored && i < lines.size(); ++i) {
            const PurchaseLine& l = lines[i];
            // Each line starts with 转入库 '1', 审核 '0' and 到货数量 equal to 拟采购量.
            stored = db.execute(
                QStringLiteral(
                    "INSERT INTO 订单明细 (下单时间, 供应商ID, 下单人员, 试剂ID, 库存量, 拟采购量, 单价, 转入库, "
                    "序号, 订单号, 审核, 订单类型, 到货数量) VALUES (?, ?, ?, ?, ?, ?, ?, '1', ?, ?, '0', ?, ?)"),
                {time, l.supplierId, request.userName, l.reagentId, l.stock, l.quantity, l.price, base + i + 1, number,
                 kind, l.quantity});
            // IDs are gathered as rows go in. On failure, out is replaced by the refusal, so only
            // a committed save returns them.
            if (stored) out.lineIds.append(db.lastInsertId());
        }
        stored = stored &&
                 WriteUsageLog(db, HostName(), request.userName, time, kLogCategory, "生成采购订单号为:" + number) &&
                 tx.commit();
    }
    // This test comes first because stored is also false when the number was taken.
    if (numberUsed)
        return Refuse<SaveOrderOutcome>("订单号〖" + number + "〗已被使用，请稍后再保存订单！", 48, kTipTitle);
    if (!stored) {
        out = Refuse<SaveOrderOutcome>(WithDatabaseReason("订单号为〖" + number + "〗采购订单保存失败！", db), 16,
                                       kTipTitle);
        return out;
    }
    out.ok = true;
    out.orderNumber = number;
    out.message = "订单号为〖" + number + "〗采购订单保存成功,你可以在采购订单列表中查看详细订单信息！";
    out.flags = 64;
    out.title = kTipTitle;
    return out;
}

// --- The order tree

QString OrderTreeRootText(const QString& kind) {
    // The kind text is read as a number from 1 to 5 and picks its root. For example, "3" gives
    // index 2; text that is not a number, or is out of range, gives an empty root.
    static const QStringList roots = {"按供应商生成的订单", "按试剂组别生成的订单", "按自定义模块生成的订单",
                                      "按体检模块生成的订单", "按订单重组后生成的订单"};
    const int index = kind.toInt() - 1;
    return index >= 0 && index < roots.size() ? roots[index] : QString();
}

RowsRead<int> OrderYears(Database& db, const QString& kind) { return ListStoredYears(db, OrderTimes(kind)); }

RowsRead<int> OrderMonths(Database& db, const QString& kind, int year) {
    return ListStoredMonths(db, OrderTimes(kind), year);
}

RowsRead<QString> OrderNumbers(Database& db, const QString& kind, int year, int month) {
    // The month range is half-open: 下单时间 from range.from up to, but not including, range.before.
    const StoredDateRange range = StoredMonthRange(year, month);
    return QueryRows<QString>(
        db,
        QStringLiteral("SELECT DISTINCT 订单号 FROM 订单明细 WHERE 订单类型 = ? AND 下单时间 >= ? "
                       "AND 下单时间 < ? ORDER BY 订单号"),
        {kind, range.from, range.before}, [](const RowCursor& rs) { return rs.text(1); });
}

// --- Loading

RowsRead<PurchaseLine> LoadOrderLines(Database& db, const QString& orderNumber, const QString& kind) {
    // On a failed query the rows are empty and the failure comes from ReadFailureMessage.
    Recordset rs = db.query(kOrderLinesSql, {orderNumber, kind});
    if (!rs.ok()) return {{}, ReadFailureMessage(db)};
    RowsRead<PurchaseLine> read;
    QList<PurchaseLine>& lines = read.rows;
    lines.reserve(rs.rowCount());
    for (rs.moveFirst(); !rs.atEnd(); rs.moveNext()) {
        PurchaseLine l;
        // number is the line's 1-based position in this result, not its stored 序号.
        l.number = int(lines.size()) + 1;
        l.lineId = rs.integer(1);
        l.reagentId = rs.integer(2);
        l.reagentName = rs.text(3);
        l.specification = rs.text(4);
        l.unit = rs.text(5);
        l.group = rs.text(6);
        l.manufacturer = rs.text(7);
        l.supplierName = rs.text(8);
        l.supplierId = rs.integer(9);
        l.stock = rs.number(10);
        l.quantity = rs.number(11);
        l.price = rs.price(12);
        l.sequence = rs.integer(13);
        // The amount is computed here and not read from the table.
        l.amount = l.price * l.quantity;
        lines.append(l);
    }
    return read;
}

OrderFacts LoadOrderFacts(Database& db, const QString& orderNumber) {
    OrderFacts facts;
    // The lowest-ID line stands for the whole order, whatever its kind.
    Recordset rs = db.query(QStringLiteral("SELECT 下单人员, 下单时间, 审核, 审核人, 审核时间 FROM 订单明细 "
                                           "WHERE 订单号 = ? ORDER BY ID LIMIT 1"),
                            {orderNumber});
    if (!rs.ok()) {
        facts.failure = ReadFailureMessage(db);
        return facts;
    }
    // When no line exists, found stays false and there is no failure, so the caller can tell a
    // missing order from a failed read.
    if (rs.atEnd()) return facts;
    facts.found = true;
    facts.creator = rs.text(1);
    facts.orderTime = StoredDateTime(rs.value(2));
    facts.approval = rs.text(3);
    facts.approver = rs.text(4);
    facts.approvalTime = StoredDateTime(rs.value(5));
    facts.infoLabel = QStringLiteral("订单信息");
    facts.creatorLabel = "下单人员:" + facts.creator;
    facts.timeLabel = "订单时间:" + FullDateTimeText(facts.orderTime);
    // An unapproved order gets only a status label; the approver and approval-time labels stay
    // empty.
    if (facts.approved()) {
        facts.approverLabel = "审核人:" + facts.approver;
        facts.approvalTimeLabel = "审核时间:" + FullDateTimeText(facts.approvalTime);
    } else {
        facts.approverLabel = QStringLiteral("审核状态:未审核");
    }
    return facts;
}

// The order counts as approved when any of its lines, of any kind, has 审核 '1'.
ValueRead<bool> IsOrderApproved(Database& db, const QString& orderNumber) {
    const ValueRead<QVariant> count = QueryValue(
        db, QStringLiteral("SELECT count(*) FROM 订单明细 WHERE 订单号 = ? AND 审核 = '1'"), {orderNumber}, 0);
    return {count.value.toLongLong() > 0, count.failure};
}

// The creator is 下单人员 of the lowest-ID line; when the order has no line, the QString() default
// gives an empty creator.
ValueRead<QString> OrderCreator(Database& db, const QString& orderNumber) {
    const ValueRead<QVariant> creator =
        QueryValue(db, QStringLiteral("SELECT 下单人员 FROM 订单明细 WHERE 订单号 = ? ORDER BY ID LIMIT 1"),
                   {orderNumber}, QString());
    return {creator.value.toString(), creator.failure};
}

// --- Approval

PurchaseOutcome ApproveOrder(Database& db, const QString& orderNumber, const QString& kind, const QString& userName,
                             const QDateTime& now) {
    // Approval first needs lines of this number and kind, then an order not yet approved. Any user
    // may approve; there is no creator check.
    const ValueRead<qint64> lines = OrderLineCount(db, orderNumber, kind);
    if (auto refusal = RefuseUnread(lines)) return *refusal;
    if (lines.value == 0)
        return Refuse(QStringLiteral("订单表中没有可审核的订单试剂信息,请在左侧列表中选择具体的订单名称信息!"));
    const ValueRead<bool> approved = IsOrderApproved(db, orderNumber);
    if (auto refusal = RefuseUnread(approved)) return *refusal;
    if (approved.value) return Refuse("订单〖" + orderNumber + "〗已审核过,不能重复审核,如果要重新审核,请先取消审核!");
    const QString time = FormatDateTimeText(now);
    bool stored = false;
    {
        Transaction tx(db);
        // All lines of the number and kind get the approval flag, the approver and the time
        // together.
        stored = tx.ok() &&
                 db.execute(QStringLiteral("UPDATE 订单明细 SET 审核 = '1', 审核人 = ?, 审核时间 = ? "
                                           "WHERE 订单号 = ? AND 订单类型 = ?"),
                            {userName, time, orderNumber, kind}) &&
                 (db.rowsAffected() > 0 || db.rowGone(QStringLiteral("这张订单已不存在"))) &&
                 WriteUsageLog(db, HostName(), userName, time, kLogCategory, "审核订单:[" + orderNumber) && tx.commit();
    }
    if (!stored) return Refuse(WithDatabaseReason("订单[" + orderNumber + "]审核失败,请重试!", db));
    return Message(true, "订单[" + orderNumber + "]审核成功,审核后的订单不能修改订单信息!", 64, kTipTitleAscii);
}

PurchaseOutcome CancelOrderApproval(Database& db, const QString& orderNumber, const QString& kind,
                                    const QString& userName) {
    const ValueRead<qint64> lines = OrderLineCount(db, orderNumber, kind);
    if (auto refusal = RefuseUnread(lines)) return *refusal;
    if (lines.value == 0)
        return Refuse(QStringLiteral("订单表中没有可取消审核的订单试剂信息,请在左侧列表中选择具体的订单名称信息!"));
    const ValueRead<bool> approved = IsOrderApproved(db, orderNumber);
    if (auto refusal = RefuseUnread(approved)) return *refusal;
    if (!approved.value) return Refuse("订单[" + orderNumber + "]为未审核订单,不能执行取消审核操作!");
    const ValueRead<QString> creator = OrderCreator(db, orderNumber);
    if (auto refusal = RefuseUnread(creator)) return *refusal;
    // Unlike approval, cancelling needs the administrator or the order's creator.
    if (!MayChange(userName, creator.value))
        return CreatorRefusal(orderNumber, creator.value, QStringLiteral("才能取消审核!"));
    bool stored = false;
    {
        Transaction tx(db);
        // 审核人 names the user who cancelled; 审核时间 keeps the time of the approval cancelled.
        stored = tx.ok() &&
                 db.execute(QStringLiteral("UPDATE 订单明细 SET 审核 = '0', 审核人 = ? WHERE 订单号 = ? AND 订单类型 = ?"),
                            {userName, orderNumber, kind}) &&
                 (db.rowsAffected() > 0 || db.rowGone(QStringLiteral("这张订单已不存在"))) &&
                 WriteUsageLog(db, HostName(), userName, FormatDateTimeText(), kLogCategory,
                               "取消审核订单:[" + orderNumber) &&
                 tx.commit();
    }
    if (!stored) return Refuse(WithDatabaseReason("订单[" + orderNumber + "]取消审核失败,请重试!", db));
    return Message(true, "订单[" + orderNumber + "]取消审核成功,取消审核后可修改订单信息!", 64, kTipTitleAscii);
}

// --- Line edits

LineEditOutcome SetOrderLineQuantity(Database& db, qint64 lineId, const QString& text) {
    // params are built from read.value even when the read was refused; StoreLineFigure returns
    // before it uses them.
    const LineEditOutcome read = ReadLineFigure(text, QStringLiteral("采购数量"));
    // The arrived quantity follows the planned one, which also clears a registered shortage.
    return StoreLineFigure(db, lineId, read,
                           QStringLiteral("UPDATE 订单明细 SET 拟采购量 = ?, 到货数量 = ? WHERE ID = ?"),
                           {read.value, read.value, lineId}, QStringLiteral("采购数量"));
}

LineEditOutcome ReadOrderLinePrice(const QString& text) {
    LineEditOutcome read = ReadLineFigure(text, QStringLiteral("试剂单价"));
    if (read.ok) {
        // The price goes through PriceFaultOf after the general read, so a negative price is
        // refused here with its own message.
        switch (PriceFaultOf(read.value)) {
            case FigureFault::Zero:
                return Refuse<LineEditOutcome>(QStringLiteral("试剂单价不能为零或空，请重新输入！"), 48, kTipTitle);
            case FigureFault::BelowZero:
                return Refuse<LineEditOutcome>(QStringLiteral("试剂单价不能小于零，请重新输入！"), 48, kTipTitle);
            case FigureFault::None:
                break;
        }
        // Rounded half away from zero to two places, and the text is rebuilt from the rounded
        // value.
        read.value = RoundHalfAway(read.value, 2);
        read.text = TwoDecimalText(read.value);
    }
    return read;
}

LineEditOutcome SetOrderLinePrice(Database& db, qint64 lineId, const QString& text) {
    const LineEditOutcome read = ReadOrderLinePrice(text);
    return StoreLineFigure(db, lineId, read, QStringLiteral("UPDATE 订单明细 SET 单价 = ? WHERE ID = ?"),
                           {read.value, lineId}, QStringLiteral("试剂单价"));
}

// --- Deleting

PurchaseOutcome CheckOrderLineDeletion(Database& db, const QString& orderNumber, const QString& userName) {
    // A line may be deleted only from an order that is not approved, and only by the administrator
    // or the creator.
    const ValueRead<bool> approved = IsOrderApproved(db, orderNumber);
    if (auto refusal = RefuseUnread(approved)) return *refusal;
    if (approved.value)
        return Refuse("订单[" + orderNumber + "]已审核,不能删除订单试剂信息,请取消订单审核后执行本操作!");
    const ValueRead<QString> creator = OrderCreator(db, orderNumber);
    if (auto refusal = RefuseUnread(creator)) return *refusal;
    if (!MayChange(userName, creator.value))
        return CreatorRefusal(orderNumber, creator.value, QStringLiteral("才能删除订单试剂信息!"));
    return Done();
}

PurchaseOutcome DeleteOrderLine(Database& db, const QString& orderNumber, qint64 lineId, const QString& reagentName) {
    bool stored = false;
    {
        Transaction tx(db);
        // The delete checks approval again in its own statement. If the order was approved after
        // CheckOrderLineDeletion, no row goes and changedOneRow fails the chain.
        stored =
            tx.ok() &&
            db.execute(QStringLiteral("DELETE FROM 订单明细 WHERE ID = ? AND 订单号 = ? AND NOT EXISTS "
                                      "(SELECT 1 FROM 订单明细 WHERE 订单号 = ? AND 审核 = '1')"),
                       {lineId, orderNumber, orderNumber}) &&
            db.changedOneRow() &&
            WriteUsageLog(db, kLogCategory, "删除采购订单[" + orderNumber + "]中的[" + reagentName + "]订单记录") &&
            tx.commit();
    }
    const QString what = "试剂名称为[" + reagentName + "]的试剂信息";
    if (!stored) return Refuse(WithDatabaseReason(what + "删除失败！", db), 16, kTipTitle);
    return Message(true, what + "删除成功！", 16, kTipTitle);
}

// Deleting a whole order checks only the creator, not the approval.
PurchaseOutcome CheckOrderDeletion(Database& db, const QString& orderNumber, const QString& userName) {
    const ValueRead<QString> creator = OrderCreator(db, orderNumber);
    if (auto refusal = RefuseUnread(creator)) return *refusal;
    if (!MayChange(userName, creator.value))
        return CreatorRefusal(orderNumber, creator.value, QStringLiteral("才能删除试剂订单!"));
    return Done();
}

PurchaseOutcome DeleteOrder(Database& db, const QString& orderNumber, const QString& kind) {
    bool stored = false;
    {
        Transaction tx(db);
        stored =
            tx.ok() &&
            db.execute(QStringLiteral("DELETE FROM 订单明细 WHERE 订单号 = ? AND 订单类型 = ?"), {orderNumber, kind}) &&
            (db.rowsAffected() > 0 || db.rowGone(QStringLiteral("这张订单已不存在"))) && tx.commit();
    }
    const QString what = "定单号为〖" + orderNumber + "〗采购定单";
    if (!stored) return Refuse(WithDatabaseReason(what + "删除失败的！", db), 64, kTipTitle);
    return Message(true, what + "删除成功的！", 64, kTipTitle);
}

// --- Moving

PurchaseOutcome SwapOrderLineSequences(Database& db, qint64 lineIdA, qint64 lineIdB) {
    bool stored = false;
    {
        Transaction tx(db);
        // Both lines' 序号 values are read inside the transaction before the two updates.
        Recordset rs = db.query(QStringLiteral("SELECT ID, 序号 FROM 订单明细 WHERE ID IN (?, ?)"), {lineIdA, lineIdB});
        QVariant a, b;
        // The row whose ID equals lineIdA fills a, and any other row fills b.
        for (rs.moveFirst(); !rs.atEnd(); rs.moveNext()) (rs.integer(1) == lineIdA ? a : b) = rs.value(2);
        const QString set = QStringLiteral("UPDATE 订单明细 SET 序号 = ? WHERE ID = ?");
        // Both rows must be found, and each update must change one row. For example, with A at 序号
        // 5 and B at 7, A gets 7 and B gets 5. Passing the same ID twice finds one row and fails.
        stored = tx.ok() && rs.rowCount() == 2 && db.execute(set, {b, lineIdA}) && db.changedOneRow() &&
                 db.execute(set, {a, lineIdB}) && db.changedOneRow() && tx.commit();
    }
    if (!stored) return Refuse(WithDatabaseReason(QStringLiteral("试剂信息移动失败！"), db), 16, kTipTitle);
    return Done();
}

// --- Adding a reagent

ValueRead<PurchaseLine> ReagentPurchaseLine(Database& db, qint64 reagentId) {
    // The columns after kReagentLineColumns are, in order, the stock total over 库存表, the newest
    // stock-in price, and the newest supplier's ID and name.
    Recordset rs =
        db.query("SELECT " + kReagentLineColumns +
                     ", (SELECT total(k.数量) FROM 库存表 k WHERE k.试剂ID = r.试剂ID), " + kNewestStockInPriceSql +
                     ", g.供应商ID, g.名称 FROM 试剂信息表 r "
                     "LEFT JOIN 厂商 f ON f.厂商ID = r.厂商ID LEFT JOIN 供应商 g ON g.供应商ID = " +
                     NewestSupplierIdSql() + " WHERE r.试剂ID = ?",
                 {reagentId});
    if (!rs.ok()) return {{}, ReadFailureMessage(db)};
    PurchaseLine line;
    // A missing reagent gives a line with reagentId 0 and no failure; AddReagentToOrder refuses on
    // that ID.
    if (rs.atEnd()) return {line, {}};
    ReadReagentLineColumns(rs, &line);
    line.stock = rs.number(7);
    line.price = rs.price(8);
    line.supplierId = rs.integer(9);
    line.supplierName = rs.text(10);
    // A line added to an order starts with a quantity of 1.
    line.quantity = 1;
    line.amount = line.price * line.quantity;
    return {line, {}};
}

PurchaseOutcome CheckAddToOrder(Database& db, const QString& orderNumber, const QString& kind,
                                const QString& userName) {
    // Checks run in order: the order must not be approved, the user must be the administrator or
    // the creator, and the order must not be a regrouped one.
    const ValueRead<bool> approved = IsOrderApproved(db, orderNumber);
    if (auto refusal = RefuseUnread(approved)) return *refusal;
    if (approved.value) return Refuse("订单[" + orderNumber + "]已审核,不能修改订单信息,请取消订单审核后执行本操作!");
    const ValueRead<QString> creator = OrderCreator(db, orderNumber);
    if (auto refusal = RefuseUnread(creator)) return *refusal;
    if (!MayChange(userName, creator.value))
        return CreatorRefusal(orderNumber, creator.value, QStringLiteral("才能编辑订单!"));
    if (kind == kRegroupedOrderKind)
        return Refuse(
            QStringLiteral("重组订单不能添加试剂，若想编辑重组订单，你可在其它订单中添加试剂信息，然后在订单重组时"
                           "加到重组订单中！"),
            64, kTipTitle);
    return Done();
}

AddLineOutcome AddReagentToOrder(Database& db, const QString& orderNumber, const QString& kind, qint64 reagentId,
                                 const QString& userName, const QDateTime& now) {
    const PurchaseOutcome allowed = CheckAddToOrder(db, orderNumber, kind, userName);
    if (!allowed.ok) return Message<AddLineOutcome>(false, allowed.message, allowed.flags, allowed.title);
    QString timeText;
    // The time part of the number becomes the new line's 下单时间, so it matches the rest of the
    // order.
    if (!SplitOrderNumber(orderNumber, nullptr, &timeText))
        return Refuse<AddLineOutcome>(QStringLiteral("请在左侧树形框中选择已生成的订单名称。"), 64, kTipTitle);
    AddLineOutcome out;
    const ValueRead<PurchaseLine> line = ReagentPurchaseLine(db, reagentId);
    if (!line.ok()) return Refuse<AddLineOutcome>(line.failure, 16, kTipTitle);
    out.line = line.value;
    const QString name = out.line.reagentName;
    if (out.line.reagentId == 0)
        return Refuse<AddLineOutcome>(QStringLiteral("所选试剂已不在试剂信息中，不能加入采购订单！"), 48, kTipTitle);
    // A price at or below the tolerance, or a supplier ID of 0 or less, refuses the reagent before
    // anything is written.
    if (out.line.price <= kTolerance)
        return Refuse<AddLineOutcome>("试剂〖" + name + "〗还没有入库单价，不能加入采购订单！", 48, kTipTitle);
    if (out.line.supplierId <= 0)
        return Refuse<AddLineOutcome>("试剂〖" + name + "〗还没有关联供应商，不能加入采购订单！", 48, kTipTitle);
    bool stored = false;
    {
        Transaction tx(db);
        const ValueRead<qint64> largest = tx.ok() ? LargestSequence(db) : ValueRead<qint64>();
        // The new line gets the largest 序号 in the table plus 1, so it sorts after every existing
        // line.
        const qint64 sequence = largest.ok() ? largest.value + 1 : 0;
        const PurchaseLine& l = out.line;
        stored = tx.ok() && largest.ok() &&
                 db.execute(QStringLiteral(
                                "INSERT INTO 订单明细 (下单时间, 供应商ID, 下单人员, 试剂ID, 库存量, 拟采购量, 单价, "
                                "转入库, 序号, 订单号, 审核, 订单类型, 到货数量) "
                                "VALUES (?, ?, ?, ?, ?, ?, ?, '1', ?, ?, '0', ?, ?)"),
                            {timeText, l.supplierId, userName, l.reagentId, l.stock, l.quantity, l.price, sequence,
                             orderNumber, kind, l.quantity});
        // The ID and sequence are set even when a step failed; they are cleared below so a refusal
        // does not carry them.
        out.line.lineId = stored ? db.lastInsertId() : 0;
        out.line.sequence = sequence;
        stored = stored && out.line.lineId > 0 &&
                 WriteUsageLog(db, HostName(), userName, FormatDateTimeText(now), kLogCategory,
                               "向采购订单[" + orderNumber + "]添加[" + name + "]") &&
                 tx.commit();
    }
    if (!stored) {
        // Clears the IDs of a line that was never committed.
        out.line.lineId = 0;
        out.line.sequence = 0;
        return Refuse<AddLineOutcome>(WithDatabaseReason("试剂〖" + name + "〗加入采购订单失败！", db), 16, kTipTitle);
    }
    out.ok = true;
    return out;
}
