/*
 * Checks and books one reagent stock-in line, and gives the entry pane its document numbers,
 * defaults and amount text. A document number is a mark, the date as yyyyMMdd, a dash and a
 * sequence padded to three digits. The default number continues the date's highest number, and the
 * next-number search probes upward with one query per candidate. CheckStockIn returns the first
 * failing check as an outcome naming the control to focus. BookStockIn runs it, then
 * WriteStockInRows inside one transaction, and commits only when every row was written.
 */
#include "stockin/stock_in.h"

#include "data/number_text.h"

#include <QLocale>
#include <cmath>
#include <optional>

#include "admin/rights.h"
#include "app/globals.h"
#include "data/date_text.h"
#include "data/usage_log.h"
#include "platform/database.h"
#include "platform/query_rows.h"

namespace {

const QString kSlipMark = QStringLiteral("[入]");
const QString kLogCategory = QStringLiteral("试剂入库");

// Every refusal built here carries kTipTitle; `field` names the control to focus and `drop` opens
// its list, which only the supplier and place refusals ask for.
StockInOutcome Refuse(const QString& message, int flags, const QString& field = {}, bool drop = false) {
    StockInOutcome out;
    out.message = message;
    out.flags = flags;
    out.title = kTipTitle;
    out.field = field;
    out.dropList = drop;
    return out;
}

// A date outside the bookable range; none comes from the date boxes, whose range is the same.
StockInOutcome DateRefusal(const QString& what, const QString& field) {
    // The message quotes both bounds, kEarliestDate and kLatestDate, as ISO dates, with flag 48
    // rather than the 64 of the missing-field refusals.
    return Refuse("试剂〖" + what + "〗必须在" + IsoDate(kEarliestDate) + "至" + IsoDate(kLatestDate) +
                      "之间，请修改后再进行试剂入库操作！",
                  48, field);
}

// A quantity or a price: a number as a whole, above zero and at most kLargestAmount. A text
// that begins with no number above zero (empty, blanks, "abc", "-1x") is refused as not above
// zero; one that goes on after such a number ("3箱") as no number.
std::optional<StockInOutcome> CheckAmount(const QString& text, const QString& what, const QString& field) {
    double value = 0;
    switch (ParseAmount(text, &value)) {
        case AmountText::NotANumber:
            // Only a text whose leading number is above zero reaches the no-number refusal; the
            // rest fall through to the zero test below and get the above-zero message.
            if (LeadingNumber(text) <= 1e-7 && !IsTooLargeNumber(text)) break;
            return Refuse("试剂〖" + what + "〗不是有效的数字，请修改后再进行试剂入库操作！", 48, field);
        case AmountText::TooLarge:
            // ParseAmount reported the text too large, so it is read again as a plain number: a
            // positive value over the limit is refused here, while a value that is not positive
            // falls through to the above-zero refusal.
            ParseNumber(text, &value);
            if (value > 0)
                return Refuse(
                    "试剂〖" + what + "〗不能大于" + NumberText(kLargestAmount) + "，请修改后再进行试剂入库操作！", 48,
                    field);
            break;
        case AmountText::Ok:
            break;
    }
    // The 1e-7 tolerance counts a tiny value such as 0.00000001 as zero.
    if (value <= 1e-7) return Refuse("试剂〖" + what + "〗必需大于零，请修改后再进行试剂入库操作！", 48, field);
    return std::nullopt;
}

// Pads to at least three digits and never truncates: 7 gives "007", 1234 gives "1234".
QString SequenceText(int sequence) { return QStringLiteral("%1").arg(sequence, 3, 10, QChar('0')); }

// An ID of zero or below is bound as NULL rather than as a number.
QVariant IdOrNull(qint64 id) { return id > 0 ? QVariant(id) : QVariant(); }

}  // namespace

// --- Document numbers

QString StockInSlipPrefix(const QDate& date) { return kSlipMark + date.toString(QStringLiteral("yyyyMMdd")) + "-"; }

QString StockInSlipNumber(const QDate& date, int sequence) { return StockInSlipPrefix(date) + SequenceText(sequence); }

// A number ending "-012" splits into the head up to and including that dash, and sequence 12; "X-"
// with nothing after the dash fails, and so does "X-1a". At most nine digits are taken, so toInt
// cannot overflow an int.
bool SplitSlipNumber(const QString& number, QString* head, int* sequence) {
    const qsizetype dash = number.lastIndexOf('-');
    if (dash < 0) return false;
    const QString digits = number.mid(dash + 1);
    if (digits.isEmpty() || digits.size() > 9) return false;
    for (QChar c : digits)
        if (c < '0' || c > '9') return false;
    if (head) *head = number.left(dash + 1);
    if (sequence) *sequence = digits.toInt();
    return true;
}

QString DefaultStockInSlipNumber(Database& db, const QDate& date) {
    // The day's numbers sort between the prefix and the same text with "." (the character
    // after "-") in its place, so the document-number index finds them directly ("+" keeps
    // the planner off the kind-and-date index, which would walk every stock-in).
    const QString prefix = StockInSlipPrefix(date);
    QString end = prefix;
    end[end.size() - 1] = QChar('.');
    Recordset rs =
        db.query("SELECT DISTINCT 单号 FROM 试剂变动 WHERE 单号 >= ? AND 单号 < ? AND +变动标志 = '1'", {prefix, end});
    int highest = 0;
    for (rs.moveFirst(); !rs.atEnd(); rs.moveNext()) {
        QString head;
        int sequence = 0;
        // Rows whose number does not split, or whose head differs from the prefix, are skipped. So
        // a day with "-001" and "-003" gives 3, and the default joins that day's "-003" document.
        if (SplitSlipNumber(rs.text(1), &head, &sequence) && head == prefix) highest = std::max(highest, sequence);
    }
    // A suggestion only: a number that cannot be read starts the day's documents.
    return StockInSlipNumber(date, std::max(highest, 1));
}

// The count comes back together with any read failure; callers test ok() before the value, as
// NextStockInSlipNumber does.
ValueRead<bool> StockInSlipNumberUsed(Database& db, const QString& number) {
    const ValueRead<QVariant> count =
        QueryValue(db, "SELECT count(单号) FROM 试剂变动 WHERE 单号 = ? AND 变动标志 = '1'", {number}, 0);
    return {count.value.toLongLong() > 0, count.failure};
}

StockInOutcome NextStockInSlipNumber(Database& db, const QString& current, const QDate& date, QString* next) {
    // Set first, so every early return, a read failure included, leaves the caller's number
    // unchanged.
    if (next) *next = current;
    const auto unread = [](const QString& failure) { return SlipNumbersUnread<StockInOutcome>(failure, kTipTitle); };
    const ValueRead<bool> used = StockInSlipNumberUsed(db, current);
    if (!used.ok()) return unread(used.failure);
    // An unused number is kept and only suggested: the outcome is ok with flag 64 and a message,
    // and `next` still equals `current`.
    if (!used.value) {
        StockInOutcome out;
        out.ok = true;
        out.message = "目前没有〖" + current + "〗试剂入库单,建议你使用本单号作为入库单号！";
        out.flags = 64;
        return out;
    }
    QString head;
    int sequence = 0;
    // A number that does not end in "-digits" restarts at the date's prefix with sequence 0, so
    // the first candidate is "-001".
    if (!SplitSlipNumber(current, &head, &sequence)) {
        head = StockInSlipPrefix(date);
        sequence = 0;
    }
    QString candidate;
    // Probes one number at a time from sequence+1 upward, with one count query each: if "-003" is
    // current and "-004" is also taken, the result is "-005". A failed read stops the search and
    // leaves the number unchanged.
    for (;;) {
        candidate = head + SequenceText(++sequence);
        const ValueRead<bool> taken = StockInSlipNumberUsed(db, candidate);
        if (!taken.ok()) return unread(taken.failure);
        if (!taken.value) break;
    }
    if (next) *next = candidate;
    // Success carries no message, so nothing is shown; only `next` changes.
    StockInOutcome out;
    out.ok = true;
    return out;
}

// --- Defaults

QString MakeDefaultInvoiceNumber(const QDate& today, int supplierPosition) {
    // The position is not padded: position 3 appends "301", and position 12 appends "1201".
    return today.toString(QStringLiteral("yyyyMMdd")) + QString::number(supplierPosition) + "01";
}

StockInDefaults LatestStockInDefaults(Database& db, qint64 reagentId) {
    StockInDefaults d;
    // Newest by registration date; ties go to the highest movement ID, so of two bookings on one
    // day the later-inserted one wins.
    Recordset rs = db.query(
        "SELECT 单价, 存放地点, 批号, 有效期 FROM 试剂变动 WHERE 变动标志 = '1' AND 试剂ID = ? "
        "ORDER BY 登记日期 DESC, 变动ID DESC LIMIT 1",
        {reagentId});
    // A failed query, or a reagent never stocked in, gives found false with a zero price, empty
    // texts and an invalid expiry.
    if (!rs.ok() || rs.atEnd()) return d;
    d.found = true;
    d.price = rs.number(1);
    d.place = rs.text(2);
    d.batch = rs.text(3);
    d.expiry = StoredDate(rs.value(4));
    return d;
}

// Two passes, so an exact match beats an earlier prefix match: with items "Shelf 10" then "Shelf
// 1", the place "shelf 1" picks index 1, not 0.
int MatchStoragePlace(const QStringList& items, const QString& place) {
    if (place.isEmpty()) return -1;
    for (int i = 0; i < items.size(); ++i)
        if (items[i].compare(place, Qt::CaseInsensitive) == 0) return i;
    for (int i = 0; i < items.size(); ++i)
        if (items[i].startsWith(place, Qt::CaseInsensitive)) return i;
    return -1;
}

QString StockInAmountText(const QString& quantityText, const QString& priceText) {
    // A blank text counts as 0; any other text must be an amount ParseAmount accepts, or the whole
    // result is empty. Quantity "2" and price "3.5" give 7 shown as money.
    const auto read = [](const QString& text, double* value) {
        *value = 0;
        return text.trimmed().isEmpty() || ParseAmount(text, value) == AmountText::Ok;
    };
    double quantity = 0, price = 0;
    if (!read(quantityText, &quantity) || !read(priceText, &price)) return {};
    return QStringLiteral("￥") + MoneyText(quantity * price);
}

// --- The booking

StockInOutcome CheckStockIn(const StockInEntry& e, const QDateTime& now) {
    // The checks run in a fixed order and the first failure returns, so only one message shows and
    // only its field receives focus; right 5 is tested before anything else in the entry.
    if (!RightGranted(e.rights, 5, RightTest::RefusedOnZero))
        return Refuse(RightsRefusalText(e.userName, RightsRefusalEnding(QStringLiteral("试剂入库"))), 64);
    if (e.reagentId <= 0) return Refuse(QStringLiteral("请在检索列表中选择入库试剂后方可进行〖试剂入库操作〗！"), 64);
    if (!IsBookableDate(e.date)) return DateRefusal(QStringLiteral("入库时间"), kStockInDateBox);
    if (!e.supplierChosen)
        return Refuse(QStringLiteral("供应商不能为空，请选择供应商后再进行〖试剂入库操作〗！"), 64, kStockInSupplierBox,
                      true);
    if (e.invoice.isEmpty())
        return Refuse(QStringLiteral("发票号不能为空，请填写试剂后再进行〖试剂入库操作〗！"), 64, kStockInInvoiceBox);
    if (e.reagentName.isEmpty())
        return Refuse(QStringLiteral("试剂名称不能为空，请填写试剂后再进行〖试剂入库操作〗！"), 64, kStockInSearchBox);
    if (e.batchRequired && e.batch.isEmpty())
        return Refuse(QStringLiteral("你已设定试剂批号为空不能入库，若要执行批号为空入库，请取消〖必输批号〗！"), 64,
                      kStockInBatchBox);
    if (!IsBookableDate(e.expiry)) return DateRefusal(QStringLiteral("有效期"), kStockInExpiryBox);
    if (e.expiryLimited) {
        // Fractional days since the expiry's midnight: an expiry three days back, checked at noon,
        // gives 3.5, and the message reports 3 days.
        const double days = QDateTime(e.expiry, QTime(0, 0)).msecsTo(now) / 86400000.0;
        if (days > 1e-7)
            return Refuse("试剂名称[" + e.reagentName + "]已过期[ " + QString::number(qint64(std::floor(days))) +
                              " ]天,你已设定过期试剂无法入库，若要执行本次入库，请取消〖限定效期〗！",
                          48, kStockInExpiryBox);
    }
    if (e.unit.isEmpty())
        return Refuse(QStringLiteral("包装单位称不能为空，请填写包装单位后再进行〖试剂入库操作〗！"), 64);
    if (!e.placeChosen)
        return Refuse(QStringLiteral("存放地点不能为空，请选择存放地点后再进行〖试剂入库操作〗！"), 64,
                      kStockInPlaceBox, true);
    // Quantity is checked before price, so an entry with both wrong names the quantity box.
    if (auto refused = CheckAmount(e.quantityText, QStringLiteral("入库数量"), kStockInQuantityBox)) return *refused;
    if (auto refused = CheckAmount(e.priceText, QStringLiteral("入库单价"), kStockInPriceBox)) return *refused;
    StockInOutcome out;
    out.ok = true;
    return out;
}

qint64 WriteStockInRows(Database& db, const StockInEntry& e, const QDateTime& now, const QString& logItem) {
    double quantity = 0, price = 0;
    // The caller is to have run CheckStockIn first, so the parse results are not tested here.
    ParseNumber(e.quantityText, &quantity);
    ParseNumber(e.priceText, &price);
    const QString expiry = IsoDate(e.expiry);
    // The invoice is stored with "NO:" before it. User and manufacturer IDs of 0 become NULL,
    // while the supplier ID is bound as given.
    if (!db.execute("INSERT INTO 试剂变动 (变动标志, 单号, 发票号, 登记日期, 试剂ID, 批号, 有效期, 数量, 单价, "
                    "供应商ID, 操作者ID, 存放地点, 厂家ID) VALUES ('1', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                    {e.slipNumber, "NO:" + e.invoice, IsoDate(e.date), e.reagentId, e.batch, expiry, quantity, price,
                     e.supplierId, IdOrNull(e.userId), e.place, IdOrNull(e.manufacturerId)}))
        return 0;
    const qint64 id = db.lastInsertId();
    // Each statement runs only if the one before it succeeded. The stock batch takes the new
    // movement ID as its 入库ID, and the undo later deletes the batch by that ID.
    const bool stored = id > 0 &&
                        db.execute(
                            "INSERT INTO 库存表 (入库ID, 试剂ID, 批号, 有效期, 数量, 单价, 存放地点, 供应商ID) "
                            "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                            {id, e.reagentId, e.batch, expiry, quantity, price, e.place, e.supplierId}) &&
                        WriteUsageLog(db, HostName(), e.userName, FormatDateTimeText(now), kLogCategory, logItem);
    // Any failure returns 0 without undoing earlier statements; rolling back is left to the
    // caller's transaction.
    return stored ? id : 0;
}

StockInOutcome BookStockIn(Database& db, const StockInEntry& e, const QDateTime& now) {
    StockInOutcome check = CheckStockIn(e, now);
    if (!check.ok) return check;
    qint64 id = 0;
    {
        // The transaction lives only in this block. The commit is tried only after every row was
        // written, and a failed commit counts as a failed booking.
        Transaction tx(db);
        if (tx.ok()) id = WriteStockInRows(db, e, now, "入库[" + e.reagentName + "]" + e.quantityText + e.unit);
        if (id > 0 && !tx.commit()) id = 0;
    }
    StockInOutcome out;
    out.title = kTipTitle;
    out.flags = 64;
    // Failure and success both use flag 64 and kTipTitle; WithDatabaseReason adds the database's
    // reason to the failure text.
    if (id <= 0) {
        out.message = WithDatabaseReason("试剂〖" + e.reagentName + "〗入库失败！", db);
        return out;
    }
    out.ok = true;
    out.movementId = id;
    out.message = "试剂〖" + e.reagentName + "〗已成功入库！";
    return out;
}
