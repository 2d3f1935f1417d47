#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include "platform/query_rows.h"
#include "stockout/movement_kind.h"
#include "stockout/stock_out_search.h"

class Database;

// Stock-outs (变动标志 "2") and write-offs ("3"): document numbers, the checks of a
// booking in their order, the checks of a scanned barcode, and the booking itself.

// --- Document numbers: "[出]" or "[报]" + yyyyMMdd + "-" + a sequence of at least three digits

QString OutSlipPrefix(MovementKind kind, const QDate& date);  // "[出]20261214-"

// The default number of a date: the highest document of that date and kind continues
// (further lines join it); "-001" when the date has none.
QString DefaultOutSlipNumber(Database& db, MovementKind kind, const QDate& date);

// Whether any row of the kind carries `number`.
ValueRead<bool> OutSlipNumberUsed(Database& db, MovementKind kind, const QString& number);

struct OutOutcome;

// The "新单号" button. A number that no row of the kind carries stays, with the advice
// (64, no title). Otherwise the result follows the highest number of the kind that shares
// its part up to the last "-"; a number without a sequence follows the highest of `date`.
// When the numbers cannot be read the number stays, with the failure.
OutOutcome NextOutSlipNumber(Database& db, MovementKind kind, const QString& current, const QDate& date, QString* next);

// --- A booking

// Object names of the controls that an outcome names as the one at fault.
namespace OutField {
inline const QString Department = QStringLiteral("department");
inline const QString Person = QStringLiteral("person");
inline const QString Reason = QStringLiteral("reason");
inline const QString Search = QStringLiteral("search");
inline const QString Quantity = QStringLiteral("quantity");
inline const QString BatchSource = QStringLiteral("batchSource");  // the stock-in document list
}  // namespace OutField

struct OutEntry {
    MovementKind kind = MovementKind::StockOut;
    QString rights;    // the user's rights string
    QString userName;  // for refusals and the usage log
    qint64 userId = 0;

    QDate date;
    QString slipNumber;
    bool departmentChosen = false;
    QString department;  // the chosen item's text
    bool personChosen = false;
    QString person;
    bool reasonChosen = false;  // write-offs only
    QString reason;
    QString nameText;  // the name box, which a write-off needs filled
    QString unitText;  // the unit box, for the usage log

    bool hasRows = false;    // the search grid holds at least one batch
    bool rowChosen = false;  // and one of them is current: `batch`
    StockBatch batch;
    QString quantityText;
};

// The result of a check or a booking.
struct OutOutcome {
    bool ok = false;
    QString message;  // empty: nothing to show
    int flags = 64;
    QString title;
    QString field;          // OutField of the control that takes the focus; empty leaves it alone
    bool dropList = false;  // that control is a combo box whose list drops down
    // The quantity box is to show this stock (a quantity above the stock was refused).
    bool resetQuantity = false;
    QString quantityText;
    // A stock-out of an expired batch asks this Yes/No question (52) before it books.
    QString question;
    // After a booking, or a refusal by the stored figure: what is left of the batch.
    qint64 movementId = 0;
    double remaining = 0;
    bool batchGone = false;     // the batch's stock row is deleted (or was gone already)
    bool stockChanged = false;  // the stored figure differed from the grid's
};

// The checks of a stock-out or a write-off in their order, against the grid's stock; the
// first failing one, or ok (a stock-out of an expired batch then carries its question).
OutOutcome CheckOutEntry(const OutEntry& entry, const QDateTime& now);

// Books one line in one transaction: the movement, the batch's stock lowered from its
// stored figure (the row deleted once nothing is left) and, for a normal booking, the
// usage-log row. A quantity above the stored figure is refused. `quick` books a scanned
// unit: no usage-log row and no success message.
OutOutcome BookOutEntry(Database& db, const OutEntry& entry, const QDateTime& now, bool quick);

// Issues every line of stock-in document `stockInSlip` to the entry's department and
// person under the entry's document number and date: each line's whole stored stock, one
// movement and one usage-log row per line, the stock rows deleted, all in one transaction.
// The checks run first, in order: the stock-out and batch stock-out rights, a document
// chosen, the department, the person; then, on the stored rows, nothing is written when a
// line has a stock-out or write-off booked on it or no stock left (the message names the
// first such line). Then come two questions, each returned unless it is among `agreed`
// (the questions the user answered Yes): the first expired line's (52), and the summary
// of what is about to go out (36): the document, its number of lines, their amount (the
// sum of the lines' amounts as shown) and the receiver. Nothing is written before both are
// agreed, and the summary is made again from the rows booked, so that a document changed
// since it was agreed asks again instead of booking what nobody saw.
OutOutcome BookStockInSlipOut(Database& db, const OutEntry& entry, const QString& stockInSlip, const QDateTime& now,
                              const QStringList& agreed = {});

// The question asked on choosing a batch stocked in after the document's date (68);
// empty when the stock-in date is not later or unknown.
QString LaterStockInQuestion(MovementKind kind, const QString& name, const QDate& stockInDate,
                             const QDate& documentDate);

// --- A scanned barcode

// What a scan leads to: a booking at once, or a notice and what its OK does.
enum class NoticeState {
    None,                  // book at once
    NoRight,               // "没有权限"
    NoStock,               // "没有库存"
    NoDepartment,          // "部门未选中"
    NoPerson,              // "人员未选中"
    MoreThanStock,         // "出库大于库存"
    Expired,               // "试剂过期": OK books, Cancel does not
    NoWriteOffRight,       // "没有报损权限"
    NoWriteOffDepartment,  // "报损部门未选中"
    NoWriteOffPerson,      // "报损人员未选中"
    NoReason,              // "报损原因未选中"
    WriteOffMoreThanStock  // "报损大于库存"
};

struct QuickCheck {
    NoticeState state = NoticeState::None;
    QString text;  // the notice's message
};

// The stock-out or write-off states of a scan in their order.
QuickCheck CheckQuickEntry(const OutEntry& entry, const QDateTime& now);

// What Enter in the search box says of a text that lists no batch, naming it (48): a text
// that begins with a digit but is no 13-digit barcode (codes scanned one after another run
// together so), or any other text that found nothing.
OutOutcome NothingFoundFor(const QString& typed);

// The state word that names a notice.
QString NoticeStateWord(NoticeState state);
