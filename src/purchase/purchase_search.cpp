/*
 * Reads the sources and reagents a purchase search offers, and prepares and stores an order line
 * for a chosen reagent. Every reagent listing starts from one fixed select of active reagents. A
 * source condition and a field condition are appended to it, each with its positional parameters,
 * before the fixed ordering is added. ClassifyPurchaseSearch picks the searched field from the
 * first character typed. PreparePurchaseLine reads the stock, newest price and supplier that
 * StorePurchaseLine inserts inside a transaction, and PurchaseGridRow then turns those start
 * values into a grid row.
 */
#include "purchase/purchase_search.h"

#include "admin/rights.h"
#include "app/globals.h"
#include "data/date_text.h"
#include "data/like_pattern.h"
#include "data/number_text.h"
#include "data/usage_log.h"
#include "platform/database.h"
#include "purchase/purchase_lines.h"
#include "purchase/purchase_orders.h"
#include "stockin/stock_in_search.h"

namespace {

const QString kLogCategory = QStringLiteral("采购订单");
constexpr int kPurchaseRight = 9;

// ReadReagent reads these ten columns by position, so the two must change together. The select
// ends in a WHERE clause so that every condition can begin with AND.
const QString kSelect = QStringLiteral(
    "SELECT r.试剂ID, r.拼音代码, r.试剂名称, r.规格, r.单位, r.组别, r.批准文号, m.名称, r.厂商ID, r.条形码 "
    "FROM 试剂信息表 r LEFT JOIN 厂商 m ON m.厂商ID = r.厂商ID WHERE r.停用 = '1'");
// The ordering goes last, after every condition.
const QString kOrder = QStringLiteral(" ORDER BY r.试剂ID");

// Positions 1 to 10 follow the select list. The manufacturer id is read as text, unlike the
// integer reagent id.
PurchaseSearchReagent ReadReagent(const RowCursor& rs) {
    PurchaseSearchReagent r;
    r.reagentId = rs.integer(1);
    r.pinyin = rs.text(2);
    r.name = rs.text(3);
    r.specification = rs.text(4);
    r.unit = rs.text(5);
    r.group = rs.text(6);
    r.approval = rs.text(7);
    r.manufacturerName = rs.text(8);
    r.manufacturerId = rs.text(9);
    r.barcode = rs.text(10);
    return r;
}

// The condition that limits a listing to one source, with its value.
QString SourceCondition(PurchaseSourceKind kind, const PurchaseSource& source, QVariantList& params) {
    // Each branch pushes exactly one parameter for its one placeholder. Suppliers match any
    // reagent with a change record under that supplier id, groups match by name, and both module
    // kinds match by module id.
    switch (kind) {
        case PurchaseSourceKind::Supplier:
            params << source.id;
            return QStringLiteral(" AND r.试剂ID IN (SELECT 试剂ID FROM 试剂变动 WHERE 供应商ID = ?)");
        case PurchaseSourceKind::Group:
            params << source.name;
            return QStringLiteral(" AND r.组别 = ?");
        case PurchaseSourceKind::CustomModule:
        case PurchaseSourceKind::HeadcountModule:
            params << source.id;
            return QStringLiteral(" AND r.试剂ID IN (SELECT 试剂ID FROM 关联 WHERE 模块ID = ?)");
    }
    return {};
}

QString FieldCondition(PurchaseSearchField field) {
    // Pattern fields carry kLikeEscape. Whole and None add no condition and need no parameter.
    switch (field) {
        case PurchaseSearchField::Name:
            return QStringLiteral(" AND r.试剂名称 LIKE ?") + kLikeEscape;
        case PurchaseSearchField::Barcode:
            return QStringLiteral(" AND r.条形码 LIKE ?") + kLikeEscape;
        case PurchaseSearchField::Pinyin:
            return QStringLiteral(" AND r.拼音代码 LIKE ?") + kLikeEscape;
        default:
            return {};
    }
}

PurchaseAddOutcome Refuse(const QString& message, int flags) {
    PurchaseAddOutcome out;
    out.message = message;
    out.flags = flags;
    out.title = kTipTitle;
    return out;
}

QString ModuleKindWord(PurchaseSourceKind kind) {
    // Every kind other than CustomModule gives the headcount word. The same word selects the
    // module type in ListPurchaseSources.
    return kind == PurchaseSourceKind::CustomModule ? QStringLiteral("自定义") : QStringLiteral("按体检");
}

}  // namespace

QString PurchaseSourceKindText(PurchaseSourceKind kind) {
    switch (kind) {
        case PurchaseSourceKind::Supplier:
            return QStringLiteral("供应商");
        case PurchaseSourceKind::Group:
            return QStringLiteral("组别");
        case PurchaseSourceKind::CustomModule:
        case PurchaseSourceKind::HeadcountModule:
            return ModuleKindWord(kind);
    }
    return {};
}

std::optional<PurchaseSourceKind> PurchaseSourceKindAt(int modeIndex) {
    // Indices 0 to 3 are cast directly; for example -1 or 4 gives nullopt.
    if (modeIndex < 0 || modeIndex > 3) return std::nullopt;
    return static_cast<PurchaseSourceKind>(modeIndex);
}

// --- The category tree

QString PurchaseSearchRootText(PurchaseSourceKind kind) {
    switch (kind) {
        case PurchaseSourceKind::Supplier:
            return QStringLiteral("所有供应商列表");
        case PurchaseSourceKind::Group:
            return QStringLiteral("所有试剂组别");
        case PurchaseSourceKind::CustomModule:
            return QStringLiteral("所有自定义模块试剂");
        case PurchaseSourceKind::HeadcountModule:
            return QStringLiteral("所有按体检模块");
    }
    return {};
}

QString PurchaseSearchScopeCaption(PurchaseSourceKind kind) {
    switch (kind) {
        case PurchaseSourceKind::Supplier:
            return QStringLiteral("仅检索当前供应商试剂");
        case PurchaseSourceKind::Group:
            return QStringLiteral("仅检索当前组别试剂");
        case PurchaseSourceKind::CustomModule:
            return QStringLiteral("仅检索当前自定义模块");
        case PurchaseSourceKind::HeadcountModule:
            return QStringLiteral("仅检索当前按体检模块试剂");
    }
    return {};
}

RowsRead<PurchaseSource> ListPurchaseSources(Database& db, PurchaseSourceKind kind) {
    // Each row gives its name from column 1 and its id from column 2. Group rows carry id 0, which
    // is why the group condition matches by name.
    const auto read = [](const RowCursor& rs) { return PurchaseSource{rs.text(1), rs.integer(2)}; };
    switch (kind) {
        case PurchaseSourceKind::Supplier:
            return QueryRows<PurchaseSource>(db, "SELECT 名称, 供应商ID FROM 供应商 ORDER BY 供应商ID", {}, read);
        case PurchaseSourceKind::Group:
            return QueryRows<PurchaseSource>(
                db, "SELECT 组别, 0 FROM 试剂信息表 WHERE 停用 = '1' GROUP BY 组别 ORDER BY 组别", {}, read);
        case PurchaseSourceKind::CustomModule:
        case PurchaseSourceKind::HeadcountModule:
            return QueryRows<PurchaseSource>(db, "SELECT 名称, ID FROM 模块名称 WHERE 模块类型 = ? ORDER BY ID",
                                             {ModuleKindWord(kind)}, read);
    }
    return {};
}

int FindPurchaseSource(const QList<PurchaseSource>& sources, const QString& name) {
    // With duplicate names the first index wins, and -1 means the name is absent.
    for (int i = 0; i < sources.size(); ++i)
        if (sources[i].name == name) return i;
    return -1;
}

// --- Listing and searching

QStringList PurchaseSearchGridRow(int number, const PurchaseSearchReagent& r) {
    // The grid row starts with the running number, and the reagent id sits in the ninth cell as
    // text.
    return {QString::number(number),
            r.pinyin,
            r.name,
            r.specification,
            r.unit,
            r.group,
            r.approval,
            r.manufacturerName,
            QString::number(r.reagentId),
            r.manufacturerId,
            r.barcode};
}

RowsRead<PurchaseSearchReagent> ListSourceReagents(Database& db, PurchaseSourceKind kind,
                                                   const PurchaseSource& source) {
    QVariantList params;
    const QString condition = SourceCondition(kind, source, params);
    return QueryRows<PurchaseSearchReagent>(db, kSelect + condition + kOrder, params, ReadReagent);
}

PurchaseSearchField ClassifyPurchaseSearch(const QString& typed) {
    // Empty text lists everything. Text that is empty after blanks are removed gives None.
    // Otherwise the first character decides: 128 and above gives Name, a digit gives Barcode, and
    // 65 to 122 gives Pinyin, which covers 'A' through 'z' including the marks between the two
    // letter ranges. For example "12ab" gives Barcode and "-x" gives None.
    if (typed.isEmpty()) return PurchaseSearchField::Whole;
    const QString decision = ToHalfWidth(RemoveSearchBlanks(typed));
    if (decision.isEmpty()) return PurchaseSearchField::None;
    const char16_t first = decision.front().unicode();
    if (first >= 128) return PurchaseSearchField::Name;
    if (first >= '0' && first <= '9') return PurchaseSearchField::Barcode;
    if (first >= 65 && first <= 122) return PurchaseSearchField::Pinyin;
    return PurchaseSearchField::None;
}

RowsRead<PurchaseSearchReagent> SearchPurchaseReagents(Database& db, const QString& typed, bool scoped,
                                                       PurchaseSourceKind kind,
                                                       const std::optional<PurchaseSource>& current) {
    const PurchaseSearchField field = ClassifyPurchaseSearch(typed);
    // A None field, or a scoped search with no current source, returns an empty result without
    // querying.
    if (field == PurchaseSearchField::None || (scoped && !current)) return {};
    QString sql = kSelect;
    QVariantList params;
    if (scoped) sql += SourceCondition(kind, *current, params);
    if (field != PurchaseSearchField::Whole) {
        sql += FieldCondition(field);
        // The pattern is built from the text as typed, not from the blank-stripped form that chose
        // the field.
        params << LikeContains(typed);
    }
    return QueryRows<PurchaseSearchReagent>(db, sql + kOrder, params, ReadReagent);
}

// --- Adding a reagent

PurchaseAddOutcome PreparePurchaseLine(Database& db, const PurchaseAddition& a) {
    // The right is checked only for lines outside a saved order.
    if (!a.toSavedOrder && !RightGranted(a.rights, kPurchaseRight, RightTest::RefusedOnZero))
        return Refuse(RightsRefusalText(a.userName, RightsRefusalEnding(QStringLiteral("使用本功能"))), 64);
    const qint64 id = a.reagent.reagentId;
    PurchaseAddOutcome out;
    out.title = kTipTitle;
    PurchaseLineStart& start = out.start;
    // The stock, price and supplier the line keeps: none of them may stand in for one unread.
    const ValueRead<QVariant> stock = QueryValue(db, "SELECT sum(数量) FROM 库存表 WHERE 试剂ID = ?", {id}, 0);
    // A failure in any of the three reads refuses the line with that read's message, so no default
    // value stands in for the stock, price or supplier.
    if (!stock.ok()) return Refuse(stock.failure, 16);
    start.stock = StoredNumber(stock.value);
    const ValueRead<QVariant> newest = QueryValue(
        db, "SELECT 单价 FROM 试剂变动 WHERE 变动标志 = '1' AND 试剂ID = ? ORDER BY 登记日期 DESC, 变动ID DESC LIMIT 1",
        {id});
    if (!newest.ok()) return Refuse(newest.failure, 16);
    const QVariant& price = newest.value;
    Recordset supplier = db.query(
        "SELECT s.供应商ID, s.名称 FROM 供应商 s WHERE s.供应商ID = (SELECT 供应商ID FROM 试剂变动 "
        "WHERE 试剂ID = ? ORDER BY 登记日期 DESC, 变动ID DESC LIMIT 1)",
        {id});
    if (!supplier.ok()) return Refuse(ReadFailureMessage(db), 16);
    // A reagent with no such price, or with no supplier row, is refused instead of getting an
    // empty line.
    if (price.isNull() || supplier.atEnd())
        return Refuse(
            "试剂〖" + a.reagent.name + "〗还没有入库单价或供应商，不能加入采购订单，请先办理该试剂的入库后再添加！",
            48);
    start.price = StoredPrice(price);
    start.supplierId = supplier.integer(1);
    start.supplierName = supplier.text(2);
    out.ok = true;
    return out;
}

PurchaseAddOutcome StorePurchaseLine(Database& db, const PurchaseAddition& a, const PurchaseLineStart& start,
                                     const QDateTime& now) {
    // Every stored line starts with quantity 1, and the arrival count is set to the same value.
    constexpr double kQuantity = 1;
    PurchaseAddOutcome out;
    out.title = kTipTitle;
    out.start = start;
    QString timeText;
    // The order time stored on the line is split from the order number.
    SplitOrderNumber(a.orderNumber, nullptr, &timeText);
    bool stored = false;
    {
        Transaction tx(db);
        // The next sequence is one past the largest, so a largest of 41 gives 42. It is only used
        // if that read succeeded, because stored requires largest.ok().
        const ValueRead<QVariant> largest = QueryValue(db, "SELECT max(序号) FROM 订单明细", {}, 0);
        const qint64 sequence = largest.value.toLongLong() + 1;
        stored = tx.ok() && largest.ok() &&
                 db.execute(
                     "INSERT INTO 订单明细 (下单时间, 订单号, 供应商ID, 下单人员, 试剂ID, 库存量, 拟采购量, 单价, "
                     "转入库, 序号, 审核, 订单类型, 到货数量) VALUES (?, ?, ?, ?, ?, ?, ?, ?, '1', ?, '0', ?, ?)",
                     {timeText, a.orderNumber, start.supplierId, a.userName, a.reagent.reagentId, start.stock,
                      kQuantity, start.price, sequence, a.orderKind, kQuantity});
        if (stored) {
            out.lineId = db.lastInsertId();
            out.sequence = sequence;
            // Storing counts only with a positive new id, a written usage log and a successful
            // commit. Any failure leaves the transaction uncommitted.
            stored = out.lineId > 0 &&
                     WriteUsageLog(db, HostName(), a.userName, FormatDateTimeText(now), kLogCategory,
                                   "向采购订单[" + a.orderNumber + "]添加[" + a.reagent.name + "]") &&
                     tx.commit();
        }
    }
    if (!stored) {
        // The ids are zeroed on failure so that a caller never keeps the id of a line that was not
        // committed.
        out.lineId = out.sequence = 0;
        out.flags = 16;
        out.message =
            WithDatabaseReason("向采购订单〖" + a.orderNumber + "〗添加试剂〖" + a.reagent.name + "〗失败！", db);
        return out;
    }
    out.ok = true;
    return out;
}

QString DuplicatePurchaseQuestion(const QString& reagentName) {
    return "软件自动生成的采购订单中已有名为〖" + reagentName + "〗的试剂,你要重复添加本试剂吗?";
}

QStringList PurchaseGridRow(int lineNumber, const PurchaseSearchReagent& r, const PurchaseLineStart& start,
                            qint64 lineId, qint64 sequence) {
    // Every cell starts empty. Quantity "1" matches the stored quantity, so the amount equals the
    // price. LineId and Sequence stay empty for an unstored line, and lineIdAt reads that as 0.
    QStringList row(PurchaseColumn::Count);
    row[PurchaseColumn::Number] = QString::number(lineNumber);
    row[PurchaseColumn::Name] = r.name;
    row[PurchaseColumn::Specification] = r.specification;
    row[PurchaseColumn::Manufacturer] = r.manufacturerName;
    row[PurchaseColumn::Supplier] = start.supplierName;
    row[PurchaseColumn::Group] = r.group;
    row[PurchaseColumn::Stock] = NumberText(start.stock);
    row[PurchaseColumn::Quantity] = QStringLiteral("1");
    row[PurchaseColumn::Price] = TwoDecimalText(start.price);
    row[PurchaseColumn::Unit] = r.unit;
    row[PurchaseColumn::Amount] = TwoDecimalText(start.price);
    row[PurchaseColumn::ReagentId] = QString::number(r.reagentId);
    row[PurchaseColumn::SupplierId] = QString::number(start.supplierId);
    if (lineId > 0) {
        row[PurchaseColumn::LineId] = QString::number(lineId);
        row[PurchaseColumn::Sequence] = QString::number(sequence);
    }
    return row;
}
