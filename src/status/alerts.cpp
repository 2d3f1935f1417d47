/*
 * Builds what the alert window shows and stores: the stock alert counts and grids, the purchase
 * orders with short lines, the due certificates, and the start-up decision. Each stock alert kind
 * is mapped through ListKindOf to a stock list. The limit and zero-stock kinds are then counted or
 * listed per reagent, and the expiry kinds per batch. Every certificate function turns a tree
 * position into a row of the static CertificateKinds table through CertificateKindAt, and that
 * row's table and column names are spliced into the SQL. Both writes return an AlertOutcome whose
 * message and title the window shows.
 */
#include "status/alerts.h"

#include "admin/rights.h"
#include "admin/settings.h"
#include "data/date_text.h"
#include "data/number_text.h"
#include "platform/database.h"
#include "platform/query_rows.h"
#include "status/stock_lists.h"

namespace {

// The same tip title twice, once ending in a full-width colon and once in an ASCII colon. The
// order messages and the rights refusal use the first; the certificate date, failure and success
// messages use the second.
const QString kTipTitle = QStringLiteral("朔禾软件友情提示：");
const QString kTipTitleAscii = QStringLiteral("朔禾软件友情提示:");

// The start-up check looks a fixed 60 days ahead, whatever the reminder setting says.
constexpr int kStartupNearExpiryDays = 60;

// ZeroStock, and any value outside the enum, falls through to the zero-stock list, so the function
// returns on every path.
StockListKind ListKindOf(StockAlertKind kind) {
    switch (kind) {
        case StockAlertKind::Expired:
            return StockListKind::Expired;
        case StockAlertKind::NearExpiry:
            return StockListKind::NearExpiry;
        case StockAlertKind::BelowLowerLimit:
            return StockListKind::BelowLowerLimit;
        case StockAlertKind::AboveUpperLimit:
            return StockListKind::AboveUpperLimit;
        case StockAlertKind::ZeroStock:
            break;
    }
    return StockListKind::ZeroStock;
}

// As in ListKindOf, ZeroStock and any unlisted value take the zero-stock word after the switch.
QString StockAlertWord(StockAlertKind kind) {
    switch (kind) {
        case StockAlertKind::Expired:
            return QStringLiteral("失效试剂");
        case StockAlertKind::NearExpiry:
            return QStringLiteral("近效试剂");
        case StockAlertKind::BelowLowerLimit:
            return QStringLiteral("超下限试剂");
        case StockAlertKind::AboveUpperLimit:
            return QStringLiteral("超上限试剂");
        case StockAlertKind::ZeroStock:
            break;
    }
    return QStringLiteral("零库存试剂");
}

// Rows are numbered from 1 in the order ListStockBatches gives. An invalid expiry shows an empty
// cell. The amount is quantity times price after a yen sign, e.g. 3 at 12.5 gives "￥" and
// NumberText(37.5). The failure is copied and the rows are built from whatever the read holds.
AlertList ExpiryAlertList(Database& db, StockListKind kind, const QDate& today, int reminderDays) {
    // Eleven default widths, one for each of the eleven headers.
    AlertList list{
        kExpiryAlertMode,
        QStringLiteral("失效提示列宽"),
        QStringLiteral("32,64,75,75,98,60,45,43,43,51,60"),
        {"序号", "试剂名称", "试剂规格", "批号", "有效期", "生产厂家", "数量", "单价", "单位", "金额", "组别"},
        {},
        {}};
    const RowsRead<StockBatchRow> batches = ListStockBatches(db, StockSelection(kind), today, reminderDays);
    list.failure = batches.failure;
    list.rows.reserve(batches.size());
    for (int i = 0; i < batches.size(); ++i) {
        const StockBatchRow& b = batches[i];
        list.rows.append({QString::number(i + 1), b.reagentName, b.packageSize, b.batch,
                          b.expiry.isValid() ? DateText(b.expiry) : QString(), b.manufacturer, NumberText(b.quantity),
                          NumberText(b.price), b.unit, "￥" + NumberText(b.quantity * b.price), b.group});
    }
    return list;
}

// Only AboveUpperLimit shows the upper limit in the last column; every other kind, zero stock
// included, shows the lower limit. Stock and limit cells are placed as read, with none of the
// number formatting the expiry grid applies.
AlertList LimitAlertList(Database& db, StockListKind kind) {
    const bool upper = kind == StockListKind::AboveUpperLimit;
    // Eight default widths, one for each of the eight headers.
    AlertList list{
        kLimitAlertMode,
        QStringLiteral("高低库存列宽"),
        QStringLiteral("48,89,85,82,94,55,45,77"),
        {"序号", "试剂名称", "试剂规格", "生产厂家", "组别", "数量", "单位", upper ? "报警上限" : "报警下限值"},
        {},
        {}};
    const RowsRead<StockReagentRow> reagents = ListStockReagents(db, kind);
    list.failure = reagents.failure;
    list.rows.reserve(reagents.size());
    for (int i = 0; i < reagents.size(); ++i) {
        const StockReagentRow& r = reagents[i];
        list.rows.append({QString::number(i + 1), r.name, r.packageSize, r.manufacturer, r.group, r.stock, r.unit,
                          upper ? r.upperLimit : r.lowerLimit});
    }
    return list;
}

// A line is short while received minus planned is negative, e.g. 6 received of 10 planned gives
// -4. ShortOrderNumbers and the start-up check share this text, so both judge shortness the same
// way.
const QString kShortLine = QStringLiteral("(到货数量 - 拟采购量) < 0");

// "c <= ?" for a due certificate: a stored date, today or earlier.
QString DueCondition(const QString& column) { return column + " <> '' AND " + column + " <= ?"; }

// Whether any owner of `owner` has a due certificate of any of its kinds.
ValueRead<QVariant> AnyDueCertificate(Database& db, CertificateOwner owner, const QDate& today) {
    // One due condition per kind of this owner is joined with OR, and each is bound to today's ISO
    // date. All kinds of one owner share a table, so the table the last kind names serves for all
    // of them. For the supplier owner that gives four conditions and four parameters.
    QStringList conditions;
    QVariantList params;
    QString table;
    for (const CertificateKind& kind : CertificateKinds()) {
        if (kind.owner != owner) continue;
        table = kind.table;
        conditions.append("(" + DueCondition(kind.expiryColumn) + ")");
        params.append(IsoDate(today));
    }
    return QueryValue(db, "SELECT EXISTS (SELECT 1 FROM " + table + " WHERE " + conditions.join(" OR ") + ")", params,
                      0);
}

// Whether a start-up count tells of something to report. A count that cannot be read does
// too: the window then opens and its lists say why, instead of the warnings going unseen.
bool Reports(const ValueRead<int>& count) { return !count.ok() || count.value > 0; }
// EXISTS yields 0 or 1, read through toBool, so only 1 reports.
bool Reports(const ValueRead<QVariant>& found) { return !found.ok() || found.value.toBool(); }

}  // namespace

// Counts the five kinds in enum order: reagent lists through their StockSelection, the expiry
// kinds by batch. The first count that fails drops the items built so far and returns only its
// failure. The text reads e.g. 失效试剂〖3〗种 for three expired batches.
RowsRead<StockAlertItem> StockAlertItems(Database& db, const QDate& today, int reminderDays) {
    RowsRead<StockAlertItem> items;
    for (StockAlertKind kind : kStockAlertKinds) {
        const StockListKind listKind = ListKindOf(kind);
        const ValueRead<int> count = IsReagentList(listKind)
                                         ? CountStockList(db, StockSelection(listKind), today, reminderDays)
                                         : CountExpiryBatches(db, listKind, today, reminderDays);
        if (!count.ok()) return {{}, count.failure};
        items.rows.append({kind, StockAlertWord(kind) + "〖" + QString::number(count.value) + "〗种"});
    }
    return items;
}

// Limit and zero-stock kinds go to the reagent grid and the expiry kinds to the batch grid.
AlertList ListStockAlert(Database& db, StockAlertKind kind, const QDate& today, int reminderDays) {
    const StockListKind listKind = ListKindOf(kind);
    return IsReagentList(listKind) ? LimitAlertList(db, listKind) : ExpiryAlertList(db, listKind, today, reminderDays);
}

// GROUP BY gives each order number once, however many short lines the order has.
RowsRead<QString> ShortOrderNumbers(Database& db) {
    return QueryRows<QString>(db, "SELECT 订单号 FROM 订单明细 WHERE " + kShortLine + " GROUP BY 订单号", {},
                              [](const RowCursor& rs) { return rs.text(1); });
}

QStringList ShortageHeaders() {
    return {"序号",     "试剂名称", "试剂规格", "生产厂家", "供应商", "组  别", "拟购",
            "到货数量", "缺货数量", "单价",     "单位",     "金额",   "ID"};
}

// The callback numbers rows as it reads them, so the numbers follow the line order and then the
// ID. The shortage is received minus planned, and so negative, e.g. -4 for 6 of 10. The amount is
// price times received, not planned. The line ID ends each row at index 12, kShortageIdColumn.
ShortageList ListShortageLines(Database& db, const QString& orderNumber) {
    int number = 0;
    const RowsRead<QStringList> rows = QueryRows<QStringList>(
        db,
        "SELECT o.ID, r.试剂名称, r.规格, m.名称, s.名称, r.组别, o.拟采购量, o.到货数量, o.单价, r.单位 "
        "FROM 订单明细 o LEFT JOIN 试剂信息表 r ON r.试剂ID = o.试剂ID "
        "LEFT JOIN 厂商 m ON m.厂商ID = r.厂商ID LEFT JOIN 供应商 s ON s.供应商ID = o.供应商ID "
        "WHERE o.订单号 = ? AND (o.到货数量 - o.拟采购量) < 0 ORDER BY o.序号, o.ID",
        {orderNumber}, [&number](const RowCursor& rs) {
            const double planned = rs.number(7);
            const double received = rs.number(8);
            const double price = rs.price(9);
            return QStringList{QString::number(++number),
                               rs.text(2),
                               rs.text(3),
                               rs.text(4),
                               rs.text(5),
                               rs.text(6),
                               NumberText(planned),
                               NumberText(received),
                               NumberText(received - planned),
                               TwoDecimalText(price),
                               rs.text(10),
                               TwoDecimalText(price * received),
                               rs.text(1)};
        });
    ShortageList list;
    // A failed read gives no rows and no caption, only the failure.
    if (!rows.ok()) {
        list.failure = rows.failure;
        return list;
    }
    list.rows = rows.rows;
    list.caption = "  订单[" + orderNumber + "]缺货试剂有" + QString::number(list.rows.size()) + "条";
    return list;
}

// An empty ID list is refused before any transaction opens. Each update sets one line's received
// quantity to its planned one. The first failed execute, or an update that changes no row, stops
// the loop and skips the commit.
AlertOutcome RecordShortOrderArrived(Database& db, const QString& orderNumber, const QList<qint64>& lineIds) {
    if (lineIds.isEmpty())
        return {false, QStringLiteral("表格中没有缺货警示信息内容，无法执行此操作！"), 64, kTipTitle};
    bool stored = false;
    {
        Transaction tx(db);
        stored = tx.ok();
        for (qint64 id : lineIds) {
            if (!stored) break;
            // A line deleted meanwhile changes no row: the order is not recorded as received.
            stored = db.execute("UPDATE 订单明细 SET 到货数量 = 拟采购量 WHERE ID = ?", {id}) && db.rowsAffected() == 1;
        }
        stored = stored && tx.commit();
    }
    if (!stored)
        return {false,
                WithDatabaseReason("采购订单[" + orderNumber + "]缺货试剂补货验收失败，请重新执行此操作！", db,
                                   QStringLiteral("订单中的试剂记录已不存在")),
                64, kTipTitle};
    return {true, "采购订单[" + orderNumber + "]缺货试剂已按拟采购数量补货验收成功！", 64, kTipTitle};
}

// Built once on first call, in tree order, so position p sits at index p - 1. The last field is
// the editor right that SaveCertificate checks.
const QList<CertificateKind>& CertificateKinds() {
    using O = CertificateOwner;
    static const QList<CertificateKind> kinds = {
        {"试剂信息-医疗器械注册证", O::Reagent, "试剂信息表", "试剂ID", "注册证", "证书效期", 4},
        {"供应商-组织机构代码证", O::Supplier, "供应商", "供应商ID", "组织机构", "组织效期", 2},
        {"供应商-企业法人证", O::Supplier, "供应商", "供应商ID", "法人营业执照", "法人效期", 2},
        {"供应商-税务登记证", O::Supplier, "供应商", "供应商ID", "税务登记", "税务效期", 2},
        {"供应商-医疗器械经营许可证", O::Supplier, "供应商", "供应商ID", "器械许可", "经许效期", 2},
        {"生产厂家-组织机构代码证", O::Manufacturer, "厂商", "厂商ID", "组织机构", "组织效期", 3},
        {"生产厂家-营业执照", O::Manufacturer, "厂商", "厂商ID", "法人营业执照", "营业效期", 3},
        {"生产厂家-医疗器械生产许可证", O::Manufacturer, "厂商", "厂商ID", "生产许可证", "生许效期", 3},
        {"生产厂家-医疗器械经营许可证", O::Manufacturer, "厂商", "厂商ID", "经营许可证", "经许效期", 3},
    };
    return kinds;
}

const CertificateKind* CertificateKindAt(int position) {
    const QList<CertificateKind>& kinds = CertificateKinds();
    // Positions outside 1 to 9 give null, e.g. 0 for the root or 10.
    return position >= 1 && position <= kinds.size() ? &kinds[position - 1] : nullptr;
}

// An unknown position returns an empty list with no failure and no caption. The reagent kind keeps
// its ID at column 5 with first column 0; the owner kinds keep it at 3 with first column 1.
DueCertificateList ListDueCertificates(Database& db, int position, const QDate& today) {
    DueCertificateList list;
    const CertificateKind* kind = CertificateKindAt(position);
    if (!kind) return list;
    const QString due = DueCondition("t." + kind->expiryColumn);
    Recordset rs;
    if (kind->owner == CertificateOwner::Reagent) {
        list = {"高级表格证书列表",
                "40,100,80,100,100,30",
                {"序号", "试剂名称", "试剂规格", "生产厂家", "证书效期", "ID"},
                {},
                {},
                5,
                0,
                {}};
        rs = db.query(
            "SELECT t.试剂名称, t.规格, m.名称, t.证书效期, t.试剂ID FROM 试剂信息表 t "
            "LEFT JOIN 厂商 m ON m.厂商ID = t.厂商ID WHERE " +
                due + " ORDER BY t.试剂ID",
            {IsoDate(today)});
    } else {
        const bool supplier = kind->owner == CertificateOwner::Supplier;
        list = {"高级表格证件列宽",
                "40,120,100,30",
                {"序号", supplier ? "供应商名称" : "生产厂家", "证 件 效 期", "ID"},
                {},
                {},
                3,
                1,
                {}};
        rs = db.query("SELECT t.名称, t." + kind->expiryColumn + ", t." + kind->key + " FROM " + kind->table +
                          " t WHERE " + due + " ORDER BY t." + kind->key,
                      {IsoDate(today)});
    }
    if (!rs.ok()) {
        list.failure = ReadFailureMessage(db);
        return list;
    }
    // Each row starts with its number; the cells then follow result columns 1 to the last. The
    // column before the last holds the expiry in both queries and is shown as a date: column 4 of
    // the reagent query's 5, column 2 of the owner query's 3.
    const int columns = rs.columnCount();
    for (rs.moveFirst(); !rs.atEnd(); rs.moveNext()) {
        QStringList row{QString::number(list.rows.size() + 1)};
        for (int c = 1; c <= columns; ++c)
            row.append(c == columns - 1 ? DateText(StoredDate(rs.value(c))) : rs.text(c));
        list.rows.append(row);
    }
    list.caption = "  [" + kind->text + "]过期信息共有 " + QString::number(list.rows.size()) + " 条.";
    return list;
}

StoredCertificate ReadCertificate(Database& db, int position, qint64 id) {
    const CertificateKind* kind = CertificateKindAt(position);
    // An unknown position gives an empty certificate with no failure.
    if (!kind) return {};
    Recordset rs = db.query("SELECT " + kind->pictureColumn + ", " + kind->expiryColumn + " FROM " + kind->table +
                                " WHERE " + kind->key + " = ?",
                            {id});
    if (!rs.ok()) return {{}, {}, ReadFailureMessage(db)};
    rs.moveFirst();
    return {rs.text(1), StoredDate(rs.value(2)), {}};
}

// The refusals come in a fixed order: no listed row, no current row, an unknown kind, a missing
// right, then a date outside the bookable range.
AlertOutcome SaveCertificate(Database& db, const CertificateSave& save) {
    if (save.dataRows < 1) return {false, QStringLiteral("左表中没有可修改证件信息内容!"), 64, {}};
    if (save.currentRow < 1) return {false, QStringLiteral("请在左表选择要修改的信息内容!"), 64, {}};
    const CertificateKind* kind = CertificateKindAt(save.position);
    // A default outcome has an empty message, so the window shows nothing.
    if (!kind) return {};
    // editRight is 1-based into RightsTable, e.g. 4 for reagent certificates reads index 3.
    const RightPosition& right = RightsTable().at(kind->editRight - 1);
    if (!RightGranted(save.rights, right.position, right.test))
        return {false, RightsRefusalText(save.userName, RightsRefusalEnding(right.what)), 64, kTipTitle};
    if (!IsBookableDate(save.expiry))
        return {false, "证书效期必须在" + IsoDate(kEarliestDate) + "至" + IsoDate(kLatestDate) + "之间,请重新输入!", 64,
                kTipTitleAscii};
    // Both columns are written in one statement, and the save counts only when exactly one row
    // changed.
    const bool stored = db.execute("UPDATE " + kind->table + " SET " + kind->pictureColumn + " = ?, " +
                                       kind->expiryColumn + " = ? WHERE " + kind->key + " = ?",
                                   {save.picturePath, IsoDate(save.expiry), save.id}) &&
                        db.changedOneRow();
    if (!stored)
        return {false, WithDatabaseReason(QStringLiteral("证件信息修改失败!"), db), 64,
                kTipTitleAscii};
    return {true, QStringLiteral("恭喜你,证件信息修改成功!"), 64, kTipTitleAscii};
}

// Runs in a fixed order and returns at the first report: the stock lists with 0 reminder days,
// near expiry with the fixed 60, short lines, then each certificate owner.
bool AnyAlertItems(Database& db, const QDate& today) {
    // Stops at the first thing to report: the answer is the same, and the start-up is quicker.
    for (StockListKind kind : {StockListKind::Expired, StockListKind::BelowLowerLimit, StockListKind::AboveUpperLimit,
                               StockListKind::ZeroStock}) {
        if (Reports(CountStockList(db, StockSelection(kind), today, 0))) return true;
    }
    if (Reports(CountStockList(db, StockSelection(StockListKind::NearExpiry), today, kStartupNearExpiryDays)))
        return true;
    if (Reports(QueryValue(db, "SELECT EXISTS (SELECT 1 FROM 订单明细 WHERE " + kShortLine + ")", {}, 0))) return true;
    for (CertificateOwner owner :
         {CertificateOwner::Reagent, CertificateOwner::Supplier, CertificateOwner::Manufacturer})
        if (Reports(AnyDueCertificate(db, owner, today))) return true;
    return false;
}

bool StartupAlertsWanted(Database& db, const QDate& today) {
    return LoadStartupAlertSwitch(db) && AnyAlertItems(db, today);
}
