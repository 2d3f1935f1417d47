/*
 * Reads and writes the purchase-order lines (订单明细) of kind "1" for the order stock-in page: the
 * tree of years, months and order numbers, the grid rows of one order, edits saved one cell at a
 * time, the audit and the per-line booking. Every query is filtered by the 转入库 state that
 * TransferState maps from the tab, so pending and stocked lines never mix. Booking goes through
 * BookOrderLine, which flips a line from pending to stocked inside its own transaction before
 * WriteStockInRows writes the stock rows, so a line can be booked only once. The audit with the
 * database is meant to run before BookOrderLines, and the transfer report after it, from the log
 * that booking returns.
 */
#include "stockin/order_stock_in.h"

#include <QDir>
#include <QRegularExpression>

#include "app/globals.h"
#include "data/date_text.h"
#include "data/number_text.h"
#include "platform/database.h"
#include "platform/file_system.h"
#include "platform/query_rows.h"
#include "stockin/stock_in.h"
#include "stockin/stock_in_documents.h"

namespace {

// The title of the deletion outcomes; the other outcomes use kTipTitle or kTipTitleAscii.
const QString kBareTitle = QStringLiteral("朔禾软件友情提示");
// Only orders made per supplier are taken into stock here.
const QString kSupplierOrders = QStringLiteral("订单类型 = '1'");

// Pending maps to "1" and every other tab to "2"; the same text is compared against 转入库 in each
// query and in the audit.
QString TransferState(OrderTab tab) { return tab == OrderTab::Pending ? QStringLiteral("1") : QStringLiteral("2"); }

// Packs the four outcome fields; row, col and field keep their defaults unless the caller sets
// them afterwards.
OrderStockInOutcome Outcome(bool ok, const QString& message, int flags, const QString& title) {
    OrderStockInOutcome out;
    out.ok = ok;
    out.message = message;
    out.flags = flags;
    out.title = title;
    return out;
}

// An ID or a sequence from the grid: a whole number as the whole text.
bool ParseWhole(const QString& text, qint64* value) {
    // The whole trimmed text must be an integer, so " 12 " gives 12 while "1.5" and "" fail; on
    // failure *value holds whatever toLongLong returned.
    bool ok = false;
    *value = text.trimmed().toLongLong(&ok);
    return ok;
}

bool ParsePositiveAmount(const QString& text, double* value) {
    // Zero and negative figures fail through the 1e-7 threshold, so a quantity typed as "0" or
    // "-3" is refused like text that is not a number.
    return ParseAmount(text, value) == AmountText::Ok && *value > 1e-7;
}

// The distinct values of `part` (a piece of the order time) over the tab's lines.
RowsRead<int> OrderTimeParts(Database& db, OrderTab tab, const QString& part, const StoredDateRange* range) {
    // `part` is spliced into the SQL as an expression, so callers pass only the fixed substr
    // expressions below, never user text.
    QString sql = "SELECT DISTINCT " + part + " AS p FROM 订单明细 WHERE " + kSupplierOrders + " AND 转入库 = ?";
    QVariantList params{TransferState(tab)};
    if (range) {
        // The range is half-open, from inclusive and before exclusive, so a line placed exactly at
        // range->before belongs to the next period.
        sql += " AND 下单时间 >= ? AND 下单时间 < ?";
        params << range->from << range->before;
    }
    Recordset rs = db.query(sql + " ORDER BY p", params);
    // On a failed read the rows stay empty and only the failure message is returned, so the caller
    // never sees a partial list.
    if (!rs.ok()) return {{}, ReadFailureMessage(db)};
    RowsRead<int> values;
    for (rs.moveFirst(); !rs.atEnd(); rs.moveNext()) {
        bool ok = false;
        // Text such as "05" becomes 5 and text that is not a number is dropped; the contains check
        // removes duplicates that conversion could create, so each year or month appears once, in
        // query order.
        const int value = rs.text(1).toInt(&ok);
        if (ok && !values.rows.contains(value)) values.rows.append(value);
    }
    return values;
}

// Why a typed quantity or price (`price`) is no figure of a line to book; empty when it is
// one. A figure below zero, or none, is refused here rather than stored for the purchase
// lists to total and the audit to refuse later.
QString FigureRefusal(const QString& text, bool price, double* value) {
    // The parse result is checked before any sign test, so text that is not a number, or one above
    // kLargestAmount, is reported before zero or negative values are considered.
    switch (ParseAmount(text, value)) {
        case AmountText::NotANumber:
            return QStringLiteral("不是有效的数字");
        case AmountText::TooLarge:
            return "不能大于" + NumberText(kLargestAmount);
        case AmountText::Ok:
            break;
    }
    // Prices and quantities are checked by separate fault rules; either can refuse zero or a value
    // below zero with its own message.
    switch (price ? PriceFaultOf(*value) : QuantityFaultOf(*value)) {
        case FigureFault::Zero:
            return QStringLiteral("不能为零");
        case FigureFault::BelowZero:
            return QStringLiteral("不能小于零");
        case FigureFault::None:
            break;
    }
    return {};
}

// `toTheFen`: the figure is a price, stored at the fen it is shown at, so that the line is
// booked at the price the grid shows.
OrderStockInOutcome SaveOrderLineAmount(Database& db, qint64 lineId, const QString& text, double* value,
                                        const QString& column, const QString& header, bool toTheFen) {
    double parsed = 0;
    // The refusal is tested on the value as typed, before any rounding to the fen.
    if (const QString why = FigureRefusal(text, toTheFen, &parsed); !why.isEmpty())
        return Outcome(false, "〖" + header + "〗" + why + "，请重新输入！", 16, kTipTitle);
    // A price is stored as the grid shows it, so 12.345 is written as 12.35 and the booked amount
    // matches the shown one.
    if (toTheFen) parsed = AmountAsShown(parsed);
    // Exactly one row must change; a line ID that no longer exists gives the save-failed message
    // even though the UPDATE itself succeeded.
    if (!db.execute("UPDATE 订单明细 SET " + column + " = ? WHERE ID = ?", {parsed, lineId}) || db.rowsAffected() != 1)
        return Outcome(false, WithDatabaseReason("〖" + header + "〗保存失败！", db), 48, kTipTitle);
    // `value` is written only after a successful save, so a refused or failed edit leaves the
    // caller's number as it was.
    if (value) *value = parsed;
    return Outcome(true, {}, 64, {});
}

// Books one row in its own transaction: empty when it is booked, else why not, and nothing of
// it is left behind.
QString BookOrderLine(Database& db, const OrderBooking& booking, const OrderEntryRow& row, const QDateTime& now) {
    // Manufacturer ID stays 0 when its cell is blank; every other ID must parse, and reagent and
    // supplier must be above zero.
    qint64 lineId = 0, reagentId = 0, supplierId = 0, manufacturerId = 0;
    double quantity = 0, price = 0;
    const std::optional<QDate> expiry = ParseExpiryText(row.expiry);
    // This repeats the audit's checks on the texts handed to booking, so a row that changed after
    // the audit is refused here before any write.
    if (!ParseWhole(row.lineId, &lineId) || !ParseWhole(row.reagentId, &reagentId) || reagentId <= 0 ||
        !ParseWhole(row.supplierId, &supplierId) || supplierId <= 0 ||
        (!row.manufacturerId.trimmed().isEmpty() && !ParseWhole(row.manufacturerId, &manufacturerId)) || !expiry ||
        !ParsePositiveAmount(row.quantity, &quantity) || !ParsePositiveAmount(row.price, &price) ||
        !IsBookableDate(booking.date))
        return QStringLiteral("数据未通过审核");

    StockInEntry e;
    e.userName = booking.userName;
    e.userId = booking.userId;
    e.date = booking.date;
    e.slipNumber = booking.slipNumber;
    e.supplierChosen = true;
    e.supplierId = supplierId;
    // Stored as the grid shows them, the way the user confirmed them.
    e.invoice = row.invoice;
    e.reagentId = reagentId;
    e.manufacturerId = manufacturerId;
    e.reagentName = row.name;
    e.batch = row.batch;
    e.expiry = *expiry;
    e.unit = row.unit;
    e.placeChosen = true;
    e.place = row.place;
    // Quantity and price go back to text through NumberText, as the stock-in entry takes them, so
    // a cell like " 3 " is stored as the parsed number.
    e.quantityText = NumberText(quantity);
    e.priceText = NumberText(price);

    // Gives a fixed message when the database reports no error text, so a failed row never comes
    // back as an empty string, which callers read as success.
    const auto failed = [&db] {
        return db.lastError().isEmpty() ? QStringLiteral("数据库出错，原因不明") : db.lastError();
    };
    Transaction tx(db);
    // The line leaves the pending state first: a line booked meanwhile (by this window or
    // another workstation) changes no row here and fails.
    if (!tx.ok() || !db.execute("UPDATE 订单明细 SET 转入库 = '2', 发票号 = ?, 批号 = ?, 有效期 = ? "
                                "WHERE ID = ? AND 转入库 = '1' AND " +
                                    kSupplierOrders,
                                {e.invoice, e.batch, IsoDate(e.expiry), lineId}))
        return failed();
    // Returning before commit leaves the transaction uncommitted, so a line found already booked
    // or deleted writes nothing.
    if (db.rowsAffected() != 1) return QStringLiteral("订单记录已入库或已不存在");
    // The stock rows count only when WriteStockInRows reports at least one row written; the log
    // text names the reagent, the quantity as typed and the unit.
    if (WriteStockInRows(db, e, now, "订单转入库试剂[" + row.name + "]" + row.quantity + row.unit) <= 0 || !tx.commit())
        return failed();
    return {};
}

}  // namespace

// Removes only ASCII spaces, the ideographic space U+3000 and tabs; "A 1\t2" becomes "A12", while
// line breaks and other whitespace stay.
QString TextWithoutBlanks(const QString& text) {
    QString out = text;
    out.remove(QChar(' ')).remove(QChar(0x3000)).remove(QChar('\t'));
    return out;
}

QStringList OrderGridHeaders() {
    // The titles follow the OrderCol indices, 18 in all; "序号" appears twice, for the shown row
    // number (Number) and the stored sequence (Sequence).
    return {"序号", "试剂名称", "试剂规格", "生产厂家", "供应商", "发票号", "批号", "有效期", "数量",
            "单价", "单位",     "金额",     "存放地点", "试剂ID", "厂家ID", "供ID", "ID",     "序号"};
}

bool IsOrderColumnOpen(int col) {
    using namespace OrderCol;
    // The ID, name, package, manufacturer, unit and amount columns fall to the default and stay
    // closed.
    switch (col) {
        case Number:
        case Supplier:
        case Invoice:
        case Batch:
        case Expiry:
        case Quantity:
        case Price:
        case Place:
        case Sequence:
            return true;
        default:
            return false;
    }
}

// --- The order tree

QString OrderTreeRootTitle(OrderTab tab) {
    return tab == OrderTab::Pending ? QStringLiteral("未入库的采购订单") : QStringLiteral("已入库的采购订单");
}

QString OrderTreeCaption(bool anyOrder) {
    return anyOrder ? QStringLiteral(" 订单转入库工作准备就绪,请在左侧选择未入库订单。")
                    : QStringLiteral(" 你还没有生成采购订单试剂目录，请在试剂采购界面生成采购订单。");
}

RowsRead<int> ListOrderYears(Database& db, OrderTab tab) {
    // Characters 1 to 4 of the stored order time give the year; no range is applied, so every year
    // with lines in the tab's state is listed.
    return OrderTimeParts(db, tab, QStringLiteral("substr(下单时间, 1, 4)"), nullptr);
}

RowsRead<int> ListOrderMonths(Database& db, OrderTab tab, int year) {
    const StoredDateRange range = StoredYearRange(year);
    // Characters 6 and 7 give the month, read only within the year's range.
    return OrderTimeParts(db, tab, QStringLiteral("substr(下单时间, 6, 2)"), &range);
}

RowsRead<QString> ListOrderNumbers(Database& db, OrderTab tab, int year, int month) {
    const StoredDateRange range = StoredMonthRange(year, month);
    // GROUP BY yields each order number once, sorted as text.
    return QueryRows<QString>(db,
                              "SELECT 订单号 FROM 订单明细 WHERE " + kSupplierOrders +
                                  " AND 转入库 = ? AND 下单时间 >= ? AND 下单时间 < ? GROUP BY 订单号 ORDER BY 订单号",
                              {TransferState(tab), range.from, range.before},
                              [](const RowCursor& rs) { return rs.text(1); });
}

// --- An order's lines

LastBatch LastBatchOfReagent(Database& db, qint64 reagentId) {
    const StockInDefaults last = LatestStockInDefaults(db, reagentId);
    // An invalid expiry becomes empty text rather than a formatted invalid date.
    return {last.batch, last.expiry.isValid() ? DateText(last.expiry) : QString()};
}

RowsRead<OrderStockInLine> ListOrderLinesForStockIn(Database& db, OrderTab tab, const QString& orderNumber,
                                                    bool useLastBatch) {
    // LEFT JOINs keep an order line whose reagent, manufacturer or supplier row is missing; those
    // names read as empty text.
    RowsRead<OrderStockInLine> lines = QueryRows<OrderStockInLine>(
        db,
        "SELECT o.ID, o.序号, o.试剂ID, r.试剂名称, r.规格, m.名称, r.厂商ID, s.名称, o.供应商ID, r.单位, "
        "o.发票号, o.批号, o.有效期, o.拟采购量, o.单价 "
        "FROM 订单明细 o LEFT JOIN 试剂信息表 r ON r.试剂ID = o.试剂ID "
        "LEFT JOIN 厂商 m ON m.厂商ID = r.厂商ID LEFT JOIN 供应商 s ON s.供应商ID = o.供应商ID "
        "WHERE o.订单号 = ? AND o.转入库 = ? AND o." +
            kSupplierOrders + " ORDER BY o.序号, o.ID",
        {orderNumber, TransferState(tab)}, [](const RowCursor& rs) {
            OrderStockInLine l;
            l.lineId = rs.integer(1);
            // Result columns are read from 1 in SELECT order; note that the manufacturer ID comes
            // from the reagent row, not from the order line.
            l.sequence = int(rs.integer(2));
            l.reagentId = rs.integer(3);
            l.name = rs.text(4);
            l.packageSize = rs.text(5);
            l.manufacturer = rs.text(6);
            l.manufacturerId = rs.integer(7);
            l.supplier = rs.text(8);
            l.supplierId = rs.integer(9);
            l.unit = rs.text(10);
            l.invoice = rs.text(11);
            l.batch = rs.text(12);
            l.expiry = StoredDate(rs.value(13));
            l.quantity = rs.number(14);
            l.price = rs.price(15);
            // The amount is computed from the stored quantity and price, not read from the table.
            l.amount = l.quantity * l.price;
            return l;
        });
    for (OrderStockInLine& l : lines.rows) {
        // A pending line shows nothing of its own in invoice, batch and expiry, so the user enters
        // them before the audit accepts the row.
        if (tab == OrderTab::Pending) {
            l.invoice.clear();
            l.batch.clear();
            l.expiry = QDate();
        }
        // One further query per line; the storage place is always taken from the reagent's latest
        // stock-in, in both tabs.
        const StockInDefaults last = LatestStockInDefaults(db, l.reagentId);
        l.place = last.place;
        // This applies in the stocked tab too, where it replaces the line's own stored batch and
        // expiry.
        if (useLastBatch) {
            l.batch = last.batch;
            l.expiry = last.expiry;
        }
    }
    return lines;
}

QList<QStringList> OrderGridRows(const QList<OrderStockInLine>& lines) {
    QList<QStringList> rows;
    rows.reserve(lines.size());
    for (int i = 0; i < lines.size(); ++i) {
        const OrderStockInLine& l = lines[i];
        // The Number column shows the 1-based position in the list, while the stored 序号 goes into
        // the last column, so the two can differ.
        rows.append({QString::number(i + 1), l.name, l.packageSize, l.manufacturer, l.supplier, l.invoice, l.batch,
                     l.expiry.isValid() ? DateText(l.expiry) : QString(), NumberText(l.quantity),
                     TwoDecimalText(l.price), l.unit, TwoDecimalText(l.amount), l.place, QString::number(l.reagentId),
                     QString::number(l.manufacturerId), QString::number(l.supplierId), QString::number(l.lineId),
                     QString::number(l.sequence)});
    }
    return rows;
}

QString OrderSummaryCaption(const QString& orderNumber, int lines, double total) {
    // Total is formatted by MoneyText; the line count is printed as given, not recounted.
    return "  订单[" + orderNumber + "]共有" + QString::number(lines) + "条记录,合计金额：￥" + MoneyText(total);
}

std::optional<QDate> ParseExpiryText(const QString& text) {
    const QString t = TextWithoutBlanks(text);
    // Each pattern must match the whole blank-free text, so "2015-5-5x" matches none of them.
    static const QRegularExpression digits(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})$"));
    static const QRegularExpression dateText(QStringLiteral("^(\\d{4})年(\\d{1,2})月(\\d{1,2})日$"));
    static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})$"));
    for (const QRegularExpression* form : {&digits, &dateText, &iso}) {
        const QRegularExpressionMatch m = form->match(t);
        // The first form that matches decides: if its date is not bookable the result is nothing,
        // and the later forms are not tried.
        if (!m.hasMatch()) continue;
        // Captured parts are converted as numbers, so a month "05" and "5" name the same date;
        // QDate stays invalid for a day such as 30 in the second month.
        const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        if (IsBookableDate(date)) return date;
        return std::nullopt;
    }
    return std::nullopt;
}

// --- Edits saved at once

OrderStockInOutcome SaveOrderLineQuantity(Database& db, qint64 lineId, const QString& text, double* value) {
    // The quantity is saved to 拟采购量 without rounding.
    return SaveOrderLineAmount(db, lineId, text, value, QStringLiteral("拟采购量"), QStringLiteral("数量"), false);
}

OrderStockInOutcome SaveOrderLinePrice(Database& db, qint64 lineId, const QString& text, double* value) {
    // The price is rounded to the fen before it is stored.
    return SaveOrderLineAmount(db, lineId, text, value, QStringLiteral("单价"), QStringLiteral("单价"), true);
}

OrderStockInOutcome SaveSwappedOrderLines(Database& db, const QString& idA, const QString& sequenceA,
                                          const QString& idB, const QString& sequenceB) {
    qint64 a = 0, b = 0, seqA = 0, seqB = 0;
    // All four cells must be whole numbers before anything is written, so a bad cell changes
    // neither row.
    if (!ParseWhole(idA, &a) || !ParseWhole(idB, &b) || !ParseWhole(sequenceA, &seqA) || !ParseWhole(sequenceB, &seqB))
        return Outcome(false, QStringLiteral("〖序号〗必须是整数，请修改后再移动表项！"), 48, kTipTitle);
    Transaction tx(db);
    const QString set = QStringLiteral("UPDATE 订单明细 SET 序号 = ? WHERE ID = ?");
    // Both updates must each hit exactly one row and the commit must succeed; `stored` is false at
    // the first step that fails.
    const bool stored = tx.ok() && db.execute(set, {seqA, a}) && db.rowsAffected() == 1 && db.execute(set, {seqB, b}) &&
                        db.rowsAffected() == 1 && tx.commit();
    if (!stored) return Outcome(false, WithDatabaseReason(QStringLiteral("表项顺序保存失败！"), db), 48, kTipTitle);
    return Outcome(true, {}, 64, {});
}

// --- Audit and booking

OrderStockInOutcome AuditOrderStockInLines(const QList<OrderEntryRow>& rows, const QStringList& headers) {
    // An empty grid is refused; the database audit passes an empty list on to this check.
    if (rows.isEmpty())
        return Outcome(false, QStringLiteral("表格中没有可检查的数据，请在左侧树形框中选择订单名称！"), 64, kTipTitle);
    for (int i = 0; i < rows.size(); ++i) {
        const OrderEntryRow& r = rows[i];
        // Scratch value for the two amount checks; only the pass or fail result is used.
        double number = 0;
        const struct {
            bool passes;
            int col;
            const char* ending;
            const char* field;
        } checks[] = {
            {!TextWithoutBlanks(r.invoice).isEmpty(), OrderCol::Invoice, "行为空,请重新输入.", "编辑框_发票号"},
            {!TextWithoutBlanks(r.batch).isEmpty(), OrderCol::Batch, "行为空,请重新输入.", "编辑框_试剂批号"},
            {ParseExpiryText(r.expiry).has_value(), OrderCol::Expiry, "行时间值非法,请重新输。", "日期框_有效期"},
            {ParsePositiveAmount(r.quantity, &number), OrderCol::Quantity, "行数量值非法,请重新输入。", ""},
            {ParsePositiveAmount(r.price, &number), OrderCol::Price, "行单价值非法,请重新输入。", ""},
            {!TextWithoutBlanks(r.place).isEmpty(), OrderCol::Place, "行存放地点为空,请重新输入。", ""},
        };
        // Checks run in column order, from invoice to place, and the first failing cell of the
        // first failing row ends the audit.
        for (const auto& check : checks) {
            if (check.passes) continue;
            OrderStockInOutcome out = Outcome(false,
                                              "软件检测到〖" + headers.value(check.col) + "〗列,第" +
                                                  QString::number(i + 1) + QString::fromUtf8(check.ending),
                                              16, kTipTitleAscii);
            out.row = i + 1;
            out.col = check.col;
            // The quantity, price and place checks have no entry box, so for them field stays
            // empty and the focus is left alone.
            out.field = QString::fromUtf8(check.field);
            return out;
        }
    }
    return Outcome(true, QStringLiteral("入库数据审核通过,单击[ 批量入库订单试剂 ]就可以一键入库订单试剂。"), 64,
                   kTipTitleAscii);
}

OrderStockInOutcome AuditOrderStockInLines(Database& db, const QList<OrderEntryRow>& rows, const QStringList& headers) {
    // Every row's stored state is read before any cell is checked, so a booked or vanished line is
    // reported even when its cells would fail too.
    for (int i = 0; i < rows.size(); ++i) {
        const OrderEntryRow& r = rows[i];
        qint64 lineId = 0;
        const ValueRead<QVariant> stored =
            ParseWhole(r.lineId, &lineId)
                ? QueryValue(db, QStringLiteral("SELECT 转入库 FROM 订单明细 WHERE ID = ?"), {lineId}, QString())
                : ValueRead<QVariant>{QString(), {}};
        // A failed read stops the audit at once with the database message; no row or column is
        // set.
        if (!stored.ok()) return Outcome(false, stored.failure, 16, kTipTitle);
        const QString state = stored.value.toString();
        // Only lines still pending pass to the cell checks.
        if (state == TransferState(OrderTab::Pending)) continue;
        const QString line = "软件检测到第" + QString::number(i + 1) + "行试剂〖" + r.name + "〗";
        OrderStockInOutcome out =
            Outcome(false,
                    state == TransferState(OrderTab::Stocked) ? line + "已入库,请勿重复入库!"
                                                              : line + "的订单记录已不存在,请在左侧重新选择订单!",
                    16, kTipTitleAscii);
        out.row = i + 1;
        out.col = OrderCol::Name;
        return out;
    }
    // Runs only after every row passed the state check.
    return AuditOrderStockInLines(rows, headers);
}

QString OrderBookingQuestion(const QString& supplier, const QString& slipNumber, int lines, double total) {
    return "本次导入的订单试剂信息如下，你确定执行本次操作吗？\r\n\r\n1、供应商：" + supplier +
           "\r\n\r\n2、入库单号：" + slipNumber + "\r\n\r\n3、试剂记录：" + QString::number(lines) +
           "条\r\n\r\n4、入库金额：￥" + MoneyText(total);
}

OrderBookingResult BookOrderLines(Database& db, const OrderBooking& booking, const QDateTime& now) {
    OrderBookingResult result;
    // Rows are booked one after another, each in its own transaction, and a failure does not stop
    // the ones that follow.
    for (const OrderEntryRow& row : booking.rows) {
        const QString failure = BookOrderLine(db, booking, row, now);
        const bool booked = failure.isEmpty();
        // bookedRows runs parallel to booking.rows, one flag per row in the same order.
        result.bookedRows.append(booked);
        const QString name = "[" + row.name + "]";
        if (booked) {
            ++result.booked;
            result.log += name + "入库成功！\r\n" + name + "更新库存成功!\r\n";
        } else {
            ++result.failed;
            result.log += name + "入库失败！\r\n原因：" + failure + "\r\n";
        }
    }
    return result;
}

QString OrderBookingCountMessage(int booked) { return "已成功导入订单试剂记录" + QString::number(booked) + "条。"; }

QString OrderBookingFailureMessage(int booked) {
    return "已成功导入订单试剂记录" + QString::number(booked) + "条，检测到转入失败记录，请查看导入情况信息显示记录！";
}

// --- Transfer report

namespace {

// Failed and successful reports go to separate subfolders of the program folder.
QString TransferReportFolder(const QString& programFolder, bool failed) {
    return QDir(programFolder).filePath(failed ? "ddzrk/sb" : "ddzrk/cg");
}

}  // namespace

TransferReport WriteTransferReport(const QString& programFolder, const QDateTime& now, const QString& slipNumber,
                                   const QString& logText, bool failed) {
    TransferReport report;
    const QString folder = TransferReportFolder(programFolder, failed);
    // The path is set before the folder is made, so a caller gets it even when the report is not
    // written.
    report.path = QDir(folder).filePath(FileNameFromData(FullDateTimeText(now), slipNumber, ".txt"));
    QString reason;
    // Each failure returns with `written` false and a warning that names the folder or file and
    // the reason.
    if (!MakeOwnerOnlyFolder(folder, &reason)) {
        report.warning =
            "导入情况报告无法保存，不能建立文件夹〖" + QDir::toNativeSeparators(folder) + "〗！\n原因：" + reason;
        return report;
    }
    if (!WriteWholeFile(report.path, logText.toUtf8(), &reason)) {
        report.warning = "导入情况报告〖" + QDir::toNativeSeparators(report.path) + "〗无法保存：" + reason;
        return report;
    }
    // Set only after the whole file was written.
    report.written = true;
    return report;
}

void RemoveLeftTransferReports(const QString& programFolder) {
    // A report's name begins with the date text of its time and ends with ".txt".
    static const QRegularExpression form(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{1,4}年[0-9]{1,2}月[0-9]{1,2}日.*\\.txt")));
    // Both the success and the failure folder are cleaned.
    for (bool failed : {false, true})
        RemoveLeftStagedFiles(TransferReportFolder(programFolder, failed), QString(),
                              [](const QString& name) { return form.match(name).hasMatch(); });
}

// --- Deletion

QString DeleteOrderQuestion(const QString& orderNumber) {
    return "你确定将订单名称为[" + orderNumber + "]的订单信息从列表中删除吗？";
}

OrderStockInOutcome DeleteOrderLines(Database& db, const QString& orderNumber, OrderTab tab,
                                     const QList<qint64>& lineIds) {
    // An empty ID list counts as failure from the start, so deleting nothing reports the failure
    // message.
    bool deleted = !lineIds.isEmpty();
    {
        Transaction tx(db);
        deleted = deleted && tx.ok();
        // Each DELETE must remove exactly one row of this order, in the tab's state and of kind
        // "1"; a line booked, moved or removed since it was shown stops the loop before commit.
        for (qint64 id : lineIds) {
            if (!deleted) break;
            deleted =
                db.execute("DELETE FROM 订单明细 WHERE ID = ? AND 订单号 = ? AND 转入库 = ? AND " + kSupplierOrders,
                           {id, orderNumber, TransferState(tab)}) &&
                db.rowsAffected() == 1;
        }
        // Commit runs only when every deletion hit exactly one row, so the lines are deleted all
        // together or not at all.
        deleted = deleted && tx.commit();
    }
    if (!deleted)
        return Outcome(false, WithDatabaseReason("订单名称为[" + orderNumber + "]的采购订单删除失败！", db), 48,
                       kBareTitle);
    return Outcome(true, "订单名称为[" + orderNumber + "]的采购订单删除成功!", 64, kBareTitle);
}
