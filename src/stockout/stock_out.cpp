/*
 * Checks and books stock-outs and write-offs of reagent batches, numbers their documents, and
 * checks entries made by scanning a barcode. CheckOutEntry runs a kind's form checks in a fixed
 * order and returns the first refusal. BookOutEntry then re-reads the batch's stock inside a
 * transaction, inserts the movement row, lowers or deletes the stock row and writes the usage log,
 * and commits only if every step succeeded. BookStockInSlipOut books each line of a stock-in
 * document in one transaction, first returning questions the caller must pass back in `agreed`.
 * Document numbers join a kind mark, the date and a sequence taken from the stored numbers.
 */
#include "stockout/stock_out.h"

#include <algorithm>
#include <cmath>

#include "admin/rights.h"
#include "app/globals.h"
#include "data/date_text.h"
#include "data/number_text.h"
#include "data/usage_log.h"
#include "platform/database.h"
#include "platform/query_rows.h"
#include "stockin/stock_in.h"
#include "stockout/expiry_rules.h"

namespace {

// Amounts compare with this slack. A quantity is more than stock only when over by more than 1e-7,
// and a remainder within it counts as zero.
constexpr double kTolerance = 1e-7;
constexpr int kStockOutRight = 6;
// A batch stock-out must pass both this right and kStockOutRight.
constexpr int kBatchStockOutRight = 7;
constexpr int kWriteOffRight = 8;

bool IsWriteOff(const OutEntry& e) { return e.kind == MovementKind::WriteOff; }

// The word of the kind in messages: "出库" or "报损".
QString Verb(MovementKind kind) {
    return kind == MovementKind::WriteOff ? QStringLiteral("报损") : QStringLiteral("出库");
}

// The sequence is padded to at least three digits: 7 gives "007", and 1234 stays "1234".
QString SequenceText(int sequence) { return QStringLiteral("%1").arg(sequence, 3, 10, QChar('0')); }

// Ids of zero or below are stored as SQL NULL through a null QVariant.
QVariant IdOrNull(qint64 id) { return id > 0 ? QVariant(id) : QVariant(); }

// ok stays false. field names the input the refusal concerns, and drop sets dropList.
OutOutcome Refuse(const QString& message, int flags, const QString& title, const QString& field = {},
                  bool drop = false) {
    OutOutcome out;
    out.message = message;
    out.flags = flags;
    out.title = title;
    out.field = field;
    out.dropList = drop;
    return out;
}

// A booking the database did not take: `message` with the database's reason.
OutOutcome NotStored(const Database& db, const QString& message) {
    return Refuse(WithDatabaseReason(message, db), 64, kTipTitle);
}

OutOutcome Passed() {
    OutOutcome out;
    out.ok = true;
    return out;
}

// "〖name〗只有3盒库存,出库数量不能大于库存数量!"
QString MoreThanStockText(MovementKind kind, const QString& name, double stock, const QString& unit,
                          const QString& ending) {
    return "〖" + name + "〗只有" + NumberText(stock) + unit + "库存," + Verb(kind) + "数量不能大于库存数量" + ending;
}

// The outcome also tells the caller to reset the quantity box to NumberText of the stock given.
OutOutcome MoreThanStock(const OutEntry& e, double stock) {
    OutOutcome out = Refuse(MoreThanStockText(e.kind, e.batch.name, stock, e.batch.unit, "!"), 48, kTipTitleAscii);
    out.resetQuantity = true;
    out.quantityText = NumberText(stock);
    return out;
}

// The quantity as a booking reads it; false (with the refusal) when it is no positive amount.
bool ReadQuantity(const OutEntry& e, double* quantity, OutOutcome* refusal) {
    const AmountText read = ParseAmount(e.quantityText, quantity);
    if (read == AmountText::TooLarge) {
        *refusal = Refuse(Verb(e.kind) + "数量过大，不能超过" + NumberText(kLargestAmount) + "！", 64, kTipTitleAscii,
                          OutField::Quantity);
        return false;
    }
    if (read == AmountText::Ok && *quantity > kTolerance) return true;
    *refusal = IsWriteOff(e) ? Refuse(QStringLiteral("报损数量不能为负数及0，否则会使软件出错！"), 64, kTipTitleAscii)
                             : Refuse(QStringLiteral("出库数量负数或0，否则会引起软件出错！"), 64, kTipTitleAscii);
    return false;
}

OutOutcome NoRight(const OutEntry& e, const QString& what) {
    return Refuse(RightsRefusalText(e.userName, RightsRefusalEnding(what)), 64, kTipTitle);
}

// The stock-out's refusal of a missing department or person; ok when both are chosen.
OutOutcome CheckRecipient(const OutEntry& e) {
    if (!e.departmentChosen)
        return Refuse(QStringLiteral("请选择出库领取部门后再进行〖试剂出库〗操作!"), 64, kTipTitleAscii,
                      OutField::Department, true);
    if (!e.personChosen)
        return Refuse(QStringLiteral("请选择出库领取人员后再进行〖试剂出库〗操作！"), 64, kTipTitleAscii,
                      OutField::Person, true);
    return Passed();
}

// Order: right, rows, recipient, chosen row, quantity text, quantity value, stock, expiry. With
// stock 5, a quantity of 5.00000005 passes and 5.1 is refused. An expired batch still passes, but
// with a question the caller must ask before booking.
OutOutcome CheckStockOut(const OutEntry& e, const QDateTime& now) {
    if (!RightGranted(e.rights, kStockOutRight, RightTest::RefusedOnZero))
        return NoRight(e, QStringLiteral("试剂出库"));
    if (!e.hasRows) return Refuse(QStringLiteral("目前没有可出库的库存试剂！"), 64, kTipTitleAscii);
    if (OutOutcome recipient = CheckRecipient(e); !recipient.ok) return recipient;
    if (!e.rowChosen)
        return Refuse(QStringLiteral("请在试剂检索表格中选择出库试剂后再进行〖试剂出库〗操作！"), 64, kTipTitleAscii);
    if (e.quantityText.isEmpty())
        return Refuse(QStringLiteral("请选择出库试剂数量后再进行〖试剂出库〗操作！"), 64, kTipTitleAscii);
    double quantity = 0;
    OutOutcome refusal;
    if (!ReadQuantity(e, &quantity, &refusal)) return refusal;
    if (quantity - e.batch.stock > kTolerance) return MoreThanStock(e, e.batch.stock);
    OutOutcome out = Passed();
    if (AsksBeforeIssuing(e.batch.expiry, now)) {
        out.question =
            "〖" + e.batch.name + "〗已过期，建议你使用〖试剂报损〗功能进行报损！是否继续执行〖试剂出库〗操作？";
        out.flags = 52;
        out.title = kTipTitle;
    }
    return out;
}

// The order differs from a stock-out: rows come before the right, the right is tested with
// RunsOnOne, the quantity is read before the chosen row is checked, and there is no expiry
// question.
OutOutcome CheckWriteOff(const OutEntry& e) {
    if (!e.hasRows) return Refuse(QStringLiteral("目前没有可报损的库存试剂！"), 64, kTipTitleAscii);
    if (!RightGranted(e.rights, kWriteOffRight, RightTest::RunsOnOne))
        return Refuse(RightsRefusalText(e.userName, RightsRefusalEnding(QStringLiteral("试剂报损"))), 64, kTipTitle);
    if (!e.departmentChosen)
        return Refuse(QStringLiteral("请选择报损部门后再进行〖试剂报损〗操作!"), 64, kTipTitleAscii,
                      OutField::Department, true);
    if (!e.personChosen)
        return Refuse(QStringLiteral("请选择报损人员后再进行〖试剂报损〗操作！"), 64, kTipTitleAscii, OutField::Person,
                      true);
    if (e.nameText.isEmpty())
        return Refuse(QStringLiteral("请选择报损试剂名称后再进行〖试剂报损〗操作！"), 64, kTipTitleAscii,
                      OutField::Search);
    if (!e.reasonChosen)
        return Refuse(QStringLiteral("请选择报损试剂原因后再进行〖试剂报损〗操作！"), 64, kTipTitleAscii,
                      OutField::Reason, true);
    if (e.quantityText.isEmpty())
        return Refuse(QStringLiteral("请选择报损试剂数量后再进行〖试剂报损〗操作！"), 64, kTipTitleAscii,
                      OutField::Quantity);
    double quantity = 0;
    OutOutcome refusal;
    if (!ReadQuantity(e, &quantity, &refusal)) return refusal;
    if (!e.rowChosen)
        return Refuse(QStringLiteral("请在试剂检索表格中选择报损试剂后再进行〖试剂报损〗操作！"), 64, kTipTitleAscii);
    if (quantity - e.batch.stock > kTolerance) return MoreThanStock(e, e.batch.stock);
    return Passed();
}

// Flag '3' is a write-off, stored with its reason; flag '2' is a stock-out, stored with the
// storage place. Both store the batch's stockInId, which ReadSlipLines uses to find lines already
// drawn on.
bool InsertMovement(Database& db, const OutEntry& e, double quantity) {
    const StockBatch& b = e.batch;
    if (IsWriteOff(e))
        return db.execute(
            "INSERT INTO 试剂变动 (变动标志, 单号, 登记日期, 试剂ID, 批号, 有效期, 数量, 单价, 认领部门, 认领人, "
            "供应商ID, 操作者ID, 报损原因, 入库ID, 厂家ID) VALUES ('3', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {e.slipNumber, IsoDate(e.date), IdOrNull(b.reagentId), b.batch, IsoDate(b.expiry), quantity, b.price,
             e.department, e.person, IdOrNull(b.supplierId), IdOrNull(e.userId), e.reason, IdOrNull(b.stockInId),
             IdOrNull(b.manufacturerId)});
    return db.execute(
        "INSERT INTO 试剂变动 (变动标志, 单号, 登记日期, 试剂ID, 批号, 有效期, 数量, 单价, 认领部门, 认领人, "
        "供应商ID, 操作者ID, 入库ID, 存放地点, 厂家ID) VALUES ('2', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {e.slipNumber, IsoDate(e.date), IdOrNull(b.reagentId), b.batch, IsoDate(b.expiry), quantity, b.price,
         e.department, e.person, IdOrNull(b.supplierId), IdOrNull(e.userId), IdOrNull(b.stockInId), b.place,
         IdOrNull(b.manufacturerId)});
}

// Lowers the batch's stored quantity, or deletes its row once nothing is left.
bool TakeFromStock(Database& db, qint64 stockInId, double quantity, double remaining) {
    if (std::fabs(remaining) <= kTolerance)
        return db.execute("DELETE FROM 库存表 WHERE 入库ID = ?", {stockInId}) && db.rowsAffected() == 1;
    return db.execute("UPDATE 库存表 SET 数量 = 数量 - ? WHERE 入库ID = ?", {quantity, stockInId}) &&
           db.rowsAffected() == 1;
}

}  // namespace

// --- Document numbers

QString OutSlipPrefix(MovementKind kind, const QDate& date) {
    // The result has the form "[出]yyyyMMdd-" or "[报]yyyyMMdd-", and it ends in "-" as
    // HighestSequence requires.
    const QString mark = kind == MovementKind::WriteOff ? QStringLiteral("[报]") : QStringLiteral("[出]");
    return mark + date.toString(QStringLiteral("yyyyMMdd")) + "-";
}

namespace {

// The highest sequence of the kind's numbers that begin with `head` (which ends in "-");
// 0 when there is none. The numbers sort between the head and the same text with "."
// (the character after "-") in its place, so the document-number index finds them.
ValueRead<int> HighestSequence(Database& db, MovementKind kind, const QString& head) {
    QString end = head;
    // The final "-" becomes ".", so the range holds every text that starts with the head.
    end[end.size() - 1] = QChar('.');
    Recordset rs = db.query("SELECT DISTINCT 单号 FROM 试剂变动 WHERE 单号 >= ? AND 单号 < ? AND +变动标志 = ?",
                            {head, end, MovementFlag(kind)});
    if (!rs.ok()) return {0, ReadFailureMessage(db)};
    int highest = 0;
    for (rs.moveFirst(); !rs.atEnd(); rs.moveNext()) {
        QString numberHead;
        int sequence = 0;
        // A number in the range counts only if it splits cleanly and its head matches exactly;
        // other texts in the range are ignored.
        if (SplitSlipNumber(rs.text(1), &numberHead, &sequence) && numberHead == head)
            highest = std::max(highest, sequence);
    }
    return {highest, {}};
}

}  // namespace

// The suggestion is the highest stored sequence itself, not the next one. With "-003" stored the
// suggestion is "-003", and with none stored it is "-001". NextOutSlipNumber moves past a number
// already used.
QString DefaultOutSlipNumber(Database& db, MovementKind kind, const QDate& date) {
    const QString head = OutSlipPrefix(kind, date);
    // A suggestion only: a number that cannot be read starts the day's documents.
    return head + SequenceText(std::max(HighestSequence(db, kind, head).value, 1));
}

// On a failed read the count's fallback of 0 gives false, returned together with the failure.
ValueRead<bool> OutSlipNumberUsed(Database& db, MovementKind kind, const QString& number) {
    const ValueRead<QVariant> count = QueryValue(db, "SELECT count(单号) FROM 试剂变动 WHERE 单号 = ? AND 变动标志 = ?",
                                                 {number, MovementFlag(kind)}, 0);
    return {count.value.toLongLong() > 0, count.failure};
}

// *next starts as current. An unused current passes with a message recommending it. A used one
// becomes its head plus the highest sequence plus one: "[出]yyyyMMdd-004" in use with 4 the highest
// gives "[出]yyyyMMdd-005". A number that does not split takes the head for `date`.
OutOutcome NextOutSlipNumber(Database& db, MovementKind kind, const QString& current, const QDate& date,
                             QString* next) {
    if (next) *next = current;
    const auto unread = [](const QString& failure) { return SlipNumbersUnread<OutOutcome>(failure, kTipTitle); };
    const ValueRead<bool> used = OutSlipNumberUsed(db, kind, current);
    if (!used.ok()) return unread(used.failure);
    if (!used.value) {
        const QString noun = kind == MovementKind::WriteOff ? QStringLiteral("报损") : QStringLiteral("出库");
        OutOutcome out = Passed();
        out.message = "目前没有〖" + current + "〗试剂" + noun + "单,建议你使用本单号作为" + noun + "单号！";
        return out;
    }
    QString head;
    if (!SplitSlipNumber(current, &head, nullptr)) head = OutSlipPrefix(kind, date);
    const ValueRead<int> highest = HighestSequence(db, kind, head);
    if (!highest.ok()) return unread(highest.failure);
    if (next) *next = head + SequenceText(highest.value + 1);
    return Passed();
}

// --- Bookings

OutOutcome CheckOutEntry(const OutEntry& entry, const QDateTime& now) {
    return IsWriteOff(entry) ? CheckWriteOff(entry) : CheckStockOut(entry, now);
}

// The quantity is read again here, so a refusal comes back the same way as from the checks.
// Write-offs and quick bookings name the reagent by the typed text, and stock-outs by the batch's
// name.
OutOutcome BookOutEntry(Database& db, const OutEntry& e, const QDateTime& now, bool quick) {
    double quantity = 0;
    OutOutcome refusal;
    if (!ReadQuantity(e, &quantity, &refusal)) return refusal;
    const qint64 stockInId = e.batch.stockInId;
    const QString name = IsWriteOff(e) || quick ? e.nameText : e.batch.name;
    const QString failure = "试剂〖" + name + "〗" + Verb(e.kind) + "失败！";

    OutOutcome out;
    out.title = kTipTitle;
    out.flags = 64;
    bool stored = false;
    {
        Transaction tx(db);
        if (!tx.ok()) return NotStored(db, failure);
        // The stock is read inside the transaction, so the amount compared is the amount then
        // lowered.
        Recordset rs = db.query("SELECT 数量 FROM 库存表 WHERE 入库ID = ?", {stockInId});
        if (!rs.ok()) return NotStored(db, failure);
        const double onHand = rs.atEnd() ? 0 : rs.number(1);
        // The grid may be older than the stock: another page or workstation booked meanwhile.
        if (rs.atEnd() || quantity - onHand > kTolerance) {
            // The refusal keeps the stored stock in remaining and marks stockChanged, plus
            // batchGone when the row has disappeared, so the caller can refresh its grid.
            out = MoreThanStock(e, onHand);
            out.remaining = onHand;
            out.batchGone = rs.atEnd();
            out.stockChanged = true;
            return out;
        }
        out.remaining = onHand - quantity;
        // batchGone agrees with TakeFromStock, which deletes the row for the same remainder.
        out.batchGone = std::fabs(out.remaining) <= kTolerance;
        stored = InsertMovement(db, e, quantity);
        // The id is read right after the insert, before later statements can change lastInsertId.
        if (stored) out.movementId = db.lastInsertId();
        stored = stored && TakeFromStock(db, stockInId, quantity, out.remaining);
        // Quick bookings write no usage-log row here.
        if (stored && !quick)
            stored = WriteUsageLog(db, HostName(), e.userName, FormatDateTimeText(now),
                                   IsWriteOff(e) ? QStringLiteral("试剂报损") : QStringLiteral("试剂出库"),
                                   Verb(e.kind) + "[" + e.nameText + "]" + e.quantityText + e.unitText);
        stored = stored && tx.commit();
    }
    if (!stored) return NotStored(db, failure);
    out.ok = true;
    // True when the stock read in the transaction differed from what the grid showed. Example:
    // grid 10, stored 8, quantity 3 gives remaining 5, and 5 + 3 − 10 is off by 2.
    out.stockChanged = std::fabs(out.remaining + quantity - e.batch.stock) > kTolerance;
    if (!quick) out.message = "试剂〖" + name + "〗已成功" + Verb(e.kind) + "！";
    return out;
}

namespace {

// One line of a stock-in document as a batch stock-out reads it: the stock-in line's own
// name and batch number for the messages, the stored stock row for what is booked.
struct SlipLine {
    QString name;
    QString batchNumber;
    bool drawnOn = false;  // a stock-out or write-off is booked on the line
    bool stocked = false;  // its stock row exists
    StockBatch batch;
};

// Reads every stock-in line (flag '1') of the document in id order, joined by the line's id to its
// reagent and its stock row. The LEFT JOINs keep lines without a stock row, and column 4 marks
// whether one exists. Column 14 is true when any stock-out or write-off row refers to the line.
// The name, manufacturer and unit come from the reagent table.
bool ReadSlipLines(Database& db, const QString& slip, QList<SlipLine>* lines) {
    return db.eachRow(
        "SELECT v.变动ID, r.试剂名称, v.批号, k.入库ID IS NOT NULL, k.数量, k.试剂ID, k.批号, k.有效期, k.单价, "
        "k.存放地点, k.供应商ID, r.厂商ID, r.单位, EXISTS (SELECT 1 FROM 试剂变动 o WHERE o.入库ID = v.变动ID "
        "AND o.变动标志 IN ('2', '3')) "
        "FROM 试剂变动 v LEFT JOIN 试剂信息表 r ON r.试剂ID = v.试剂ID LEFT JOIN 库存表 k ON k.入库ID = v.变动ID "
        "WHERE v.单号 = ? AND v.变动标志 = '1' ORDER BY v.变动ID",
        {slip}, [lines](const RowCursor& rs) {
            SlipLine line;
            line.name = rs.text(2);
            line.batchNumber = rs.text(3);
            line.stocked = rs.integer(4) != 0;
            line.drawnOn = rs.integer(14) != 0;
            StockBatch& b = line.batch;
            b.stockInId = rs.integer(1);
            b.name = line.name;
            b.stock = rs.number(5);
            b.reagentId = rs.integer(6);
            b.batch = rs.text(7);
            b.expiry = StoredDate(rs.value(8));
            b.price = rs.number(9);
            b.place = rs.text(10);
            b.supplierId = rs.integer(11);
            b.manufacturerId = LeadingInteger(rs.text(12));
            b.unit = rs.text(13);
            lines->append(line);
        });
}

// "试剂〖name〗批号〖B1〗"
QString LineText(const SlipLine& line) { return "试剂〖" + line.name + "〗批号〖" + line.batchNumber + "〗"; }

// What a batch stock-out asks before it books.
QString BatchOutQuestion(const QString& stockInSlip, int lines, double total, const QString& department,
                         const QString& person) {
    return "本次批量出库的试剂信息如下，你确定执行本次操作吗？\r\n\r\n1、入库单号：" + stockInSlip +
           "\r\n\r\n2、试剂记录：" + QString::number(lines) + "条\r\n\r\n3、出库金额：￥" + MoneyText(total) +
           "\r\n\r\n4、领取部门：" + department + "\r\n\r\n5、领取人员：" + person;
}

}  // namespace

// Both rights must be granted before the document and recipient are checked. A question comes back
// as an outcome carrying only that question; the caller shows it and calls again with the
// question's exact text in `agreed`. A change to any line between calls changes the summary text,
// so the summary is asked again.
OutOutcome BookStockInSlipOut(Database& db, const OutEntry& e, const QString& stockInSlip, const QDateTime& now,
                              const QStringList& agreed) {
    if (!RightGranted(e.rights, kStockOutRight, RightTest::RefusedOnZero))
        return NoRight(e, QStringLiteral("试剂出库"));
    if (!RightGranted(e.rights, kBatchStockOutRight, RightTest::RefusedOnZero))
        return NoRight(e, QStringLiteral("批量出库"));
    if (stockInSlip.isEmpty())
        return Refuse(QStringLiteral("请选择批量出库的入库单号后再进行〖批量出库〗操作！"), 64, kTipTitleAscii,
                      OutField::BatchSource, true);
    if (OutOutcome recipient = CheckRecipient(e); !recipient.ok) return recipient;

    const QString failure = "入库单〖" + stockInSlip + "〗批量出库失败！";
    bool stored = false;
    int booked = 0;
    {
        // The lines are read inside the unit, so what is checked is what is booked.
        Transaction tx(db);
        QList<SlipLine> lines;
        if (!tx.ok() || !ReadSlipLines(db, stockInSlip, &lines)) return NotStored(db, failure);
        if (lines.isEmpty())
            return Refuse("入库单〖" + stockInSlip + "〗中没有可出库的试剂！", 64, kTipTitleAscii,
                          OutField::BatchSource);
        // One line already drawn on, or with no stock above tolerance, refuses the whole document
        // before anything is booked.
        for (const SlipLine& line : lines) {
            if (line.drawnOn) return Refuse(LineText(line) + "已有出库或报损记录,不能批量出库！", 48, kTipTitleAscii);
            if (!line.stocked || line.batch.stock <= kTolerance)
                return Refuse(LineText(line) + "已没有库存,不能批量出库！", 48, kTipTitleAscii);
        }
        const auto ask = [](const QString& question, int flags) {
            OutOutcome out;
            out.question = question;
            out.flags = flags;
            out.title = kTipTitle;
            return out;
        };
        // Only the first expired line is asked about, and once agreed the remaining expired lines
        // pass unasked.
        const auto expired = std::find_if(lines.cbegin(), lines.cend(), [&now](const SlipLine& line) {
            return AsksBeforeIssuing(line.batch.expiry, now);
        });
        if (expired != lines.cend()) {
            const QString question =
                LineText(*expired) + "已过期，建议你使用〖试剂报损〗功能进行报损！是否继续执行〖批量出库〗操作？";
            if (!agreed.contains(question)) return ask(question, 52);
        }
        QList<double> amounts;
        // Each line is valued at its full stock times its price; stocks 2 at 15.5 and 1 at 8 total
        // 39.
        for (const SlipLine& line : lines) amounts.append(line.batch.stock * line.batch.price);
        const QString summary =
            BatchOutQuestion(stockInSlip, lines.size(), SumAsShown(amounts), e.department, e.person);
        if (!agreed.contains(summary)) return ask(summary, 36);
        stored = true;
        // Each line books its whole stock, so TakeFromStock gets a remainder of 0 and deletes the
        // row. The first failure stops the loop and skips the commit.
        for (const SlipLine& line : lines) {
            // A copy of the entry keeps the document number, date, recipient and user, and only
            // the batch is swapped per line.
            OutEntry lineEntry = e;
            lineEntry.batch = line.batch;
            const double quantity = line.batch.stock;
            stored = InsertMovement(db, lineEntry, quantity) && TakeFromStock(db, line.batch.stockInId, quantity, 0) &&
                     WriteUsageLog(db, HostName(), e.userName, FormatDateTimeText(now), QStringLiteral("试剂出库"),
                                   "出库[" + line.name + "]" + NumberText(quantity) + line.batch.unit);
            if (!stored) break;
            ++booked;
        }
        stored = stored && tx.commit();
    }
    if (!stored) return NotStored(db, failure);
    OutOutcome out = Passed();
    out.message = "入库单〖" + stockInSlip + "〗的" + QString::number(booked) + "条试剂已成功出库！";
    out.title = kTipTitle;
    return out;
}

// Returns empty when the stock-in date is invalid or not after the document date. Otherwise the
// text asks whether to move the document date, since booking earlier than the stock-in gives
// negative ledger entries.
QString LaterStockInQuestion(MovementKind kind, const QString& name, const QDate& stockInDate,
                             const QDate& documentDate) {
    if (!stockInDate.isValid() || stockInDate <= documentDate) return {};
    return "试剂〖" + name + "〗入库时间为: " + DateText(stockInDate) + " 建议在入库日期后" + Verb(kind) +
           ",\r\n\r\n否则试剂台账中将会出现负数记录!是否调整〖" + name + "〗的" + Verb(kind) + "时间?";
}

// --- A scanned barcode

QuickCheck CheckQuickEntry(const OutEntry& e, const QDateTime& now) {
    double quantity = 0;
    ParseAmount(e.quantityText, &quantity);
    const bool moreThanStock = quantity - e.batch.stock > kTolerance;
    const QString name = e.batch.name;
    if (!IsWriteOff(e)) {
        if (!RightGranted(e.rights, kStockOutRight, RightTest::RefusedOnZero))
            return {NoticeState::NoRight, "用户〖" + e.userName + "〗没有试剂出库的权限，请与管理员联系！"};
        if (!e.hasRows || !e.rowChosen)
            return {NoticeState::NoStock, QStringLiteral("出库检索表中目前没有可出库的库存试剂，请先入库试剂！")};
        if (!e.departmentChosen)
            return {NoticeState::NoDepartment, QStringLiteral("请选择出库领取部门后再进行〖试剂出库〗操作！")};
        if (!e.personChosen)
            return {NoticeState::NoPerson, QStringLiteral("请选择出库领取人员后再进行〖试剂出库〗操作！")};
        if (moreThanStock)
            return {NoticeState::MoreThanStock, MoreThanStockText(e.kind, name, e.batch.stock, e.batch.unit, "！")};
        if (AsksBeforeIssuing(e.batch.expiry, now))
            return {NoticeState::Expired, "〖" + name +
                                              "〗已过期，建议你使用〖试剂报损〗功能进行报损！\r\n\r\n你确定继续执行〖试"
                                              "剂出库〗操作吗？"};
        return {};
    }
    if (!e.hasRows || !e.rowChosen)
        return {NoticeState::NoStock, QStringLiteral("出库检索表中目前没有可出库的库存试剂，请先入库试剂！")};
    if (!RightGranted(e.rights, kWriteOffRight, RightTest::RunsOnOne))
        return {NoticeState::NoWriteOffRight,
                RightsRefusalText(e.userName, RightsRefusalEnding(QStringLiteral("试剂报损")))};
    if (!e.departmentChosen)
        return {NoticeState::NoWriteOffDepartment, QStringLiteral("请选择报损部门后再进行〖试剂报损〗操作!")};
    if (!e.personChosen)
        return {NoticeState::NoWriteOffPerson, QStringLiteral("请选择报损人员后再进行〖试剂报损〗操作！")};
    if (!e.reasonChosen) return {NoticeState::NoReason, QStringLiteral("请选择报损试剂原因后再进行〖试剂报损〗操作！")};
    if (moreThanStock)
        return {NoticeState::WriteOffMoreThanStock, MoreThanStockText(e.kind, name, e.batch.stock, e.batch.unit, "!")};
    return {};
}

// Blanks are removed and the text is made half-width before testing its first character. Text
// starting with a digit that the stock-in search does not classify as a barcode gets the message
// about the 13-digit barcode; anything else gets the generic message.
OutOutcome NothingFoundFor(const QString& typed) {
    const QString code = ToHalfWidth(RemoveSearchBlanks(typed));
    const bool digits = !code.isEmpty() && code.front() >= u'0' && code.front() <= u'9';
    if (digits && ClassifyStockInSearch(typed, false) != StockInSearchKind::Barcode)
        return Refuse("〖" + typed + "〗不是13位条形码，库存中没有找到对应的试剂，请重新扫描！", 48, kTipTitle);
    return Refuse("库存中没有找到〖" + typed + "〗对应的试剂，请重新扫描或输入！", 48, kTipTitle);
}

// Gives one short word per state and empty for None. The return after the switch covers values
// outside the enum.
QString NoticeStateWord(NoticeState state) {
    switch (state) {
        case NoticeState::None:
            return {};
        case NoticeState::NoRight:
            return QStringLiteral("没有权限");
        case NoticeState::NoStock:
            return QStringLiteral("没有库存");
        case NoticeState::NoDepartment:
            return QStringLiteral("部门未选中");
        case NoticeState::NoPerson:
            return QStringLiteral("人员未选中");
        case NoticeState::MoreThanStock:
            return QStringLiteral("出库大于库存");
        case NoticeState::Expired:
            return QStringLiteral("试剂过期");
        case NoticeState::NoWriteOffRight:
            return QStringLiteral("没有报损权限");
        case NoticeState::NoWriteOffDepartment:
            return QStringLiteral("报损部门未选中");
        case NoticeState::NoWriteOffPerson:
            return QStringLiteral("报损人员未选中");
        case NoticeState::NoReason:
            return QStringLiteral("报损原因未选中");
        case NoticeState::WriteOffMoreThanStock:
            return QStringLiteral("报损大于库存");
    }
    return {};
}
