#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include "platform/query_rows.h"
#include "purchase/purchase_lines.h"

class Database;

// Saved purchase orders: saving a proposal, the order tree, loading an order and its facts,
// approval, line edits, deletions, moves and adding a reagent. Every write is one unit of
// work; the success message is chosen after the commit.

// --- Order numbers: "[" + source name + "]" + the order time "2016-05-07 09:05:03"

QString MakeOrderNumber(const QString& sourceName, const QDateTime& time);
// Splits a number at its last "]" (a source name may itself hold "]"): the source name
// between the leading "[" and that "]", and the time text after it. False when the number
// has no such form.
bool SplitOrderNumber(const QString& number, QString* sourceName, QString* timeText);

// --- Saving a proposal

struct SaveOrderRequest {
    OrderSourceKind kind = OrderSourceKind::Supplier;
    QString sourceName;          // the generation tree's current item
    QList<QStringList> rows;     // the grid's data rows, 15 texts each
    bool generationPage = true;  // the supplier check applies on the generation page only
    QString userName;
    QString rights;  // position 9, as the generators test it
    QDateTime now;
};

struct SaveOrderOutcome : PurchaseOutcome {
    QString orderNumber;
    QList<qint64> lineIds;  // the stored lines' IDs in grid order
};

// Checks in order (right 9; no lines; a line without supplier; a zero quantity or price; a cell that is
// no number; the order number already in use), then stores every line, sequences continuing
// the table's largest, and the usage-log row in one transaction.
SaveOrderOutcome SavePurchaseOrder(Database& db, const SaveOrderRequest& request);

// --- The order tree ("树型框_采购历史订单"), per kind "1" to "5"

// Root text of the kind ("按供应商生成的订单" ...); kind as the display mode's index + 1.
QString OrderTreeRootText(const QString& kind);
RowsRead<int> OrderYears(Database& db, const QString& kind);                             // ascending
RowsRead<int> OrderMonths(Database& db, const QString& kind, int year);                  // ascending
RowsRead<QString> OrderNumbers(Database& db, const QString& kind, int year, int month);  // by number

// --- Loading an order

// The lines of the order of that number and kind, by sequence, with reagent, manufacturer
// and supplier names; amounts price x quantity.
RowsRead<PurchaseLine> LoadOrderLines(Database& db, const QString& orderNumber, const QString& kind);

struct OrderFacts {
    bool found = false;
    QString creator;      // 下单人员
    QDateTime orderTime;  // 下单时间
    QString approval;     // 审核 as stored: "1" approved, "0" not
    QString approver;
    QDateTime approvalTime;
    // The labels' texts: "订单信息", "下单人员:..", "订单时间:..", "审核人:.." or
    // "审核状态:未审核", "审核时间:.." or empty.
    QString infoLabel, creatorLabel, timeLabel, approverLabel, approvalTimeLabel;
    QString failure;  // the facts could not be read: none is found
    bool approved() const { return approval == QLatin1String("1"); }
};
OrderFacts LoadOrderFacts(Database& db, const QString& orderNumber);

// Whether any line of that number is approved; the creator of its lines (empty: none).
// Either unread gives the failure, which the checks that ask refuse with.
ValueRead<bool> IsOrderApproved(Database& db, const QString& orderNumber);
ValueRead<QString> OrderCreator(Database& db, const QString& orderNumber);

// --- Approval

// Approves every line of the order (number and kind) with the user and time; refused when
// there is no line or it is approved already.
PurchaseOutcome ApproveOrder(Database& db, const QString& orderNumber, const QString& kind, const QString& userName,
                             const QDateTime& now);
// Cancels the approval: 审核人 then names the user who cancelled, and 审核时间 keeps the time of
// the approval. Only "管理员" or the creator, and only an approved order.
PurchaseOutcome CancelOrderApproval(Database& db, const QString& orderNumber, const QString& kind,
                                    const QString& userName);

// --- Line edits, saved at once (lineId 0: a proposal line, only checked)

struct LineEditOutcome : PurchaseOutcome {
    double value = 0;  // the quantity or price as read
    QString text;      // the cell's new text (the price with two decimals)
};
// Quantity: refused when empty or 0; stores 拟采购量 and 到货数量.
LineEditOutcome SetOrderLineQuantity(Database& db, qint64 lineId, const QString& text);
// Price: refused when empty or 0; stores 单价 rounded to two decimals.
LineEditOutcome SetOrderLinePrice(Database& db, qint64 lineId, const QString& text);
// A typed price as a grid of order lines takes it: rounded to the fen, its text with two
// decimals; refused as SetOrderLinePrice refuses it.
LineEditOutcome ReadOrderLinePrice(const QString& text);

// --- Deleting

// Refusals before the question of a saved order's line: approved, or not the creator.
PurchaseOutcome CheckOrderLineDeletion(Database& db, const QString& orderNumber, const QString& userName);
// Deletes one line (its ID within the order) with its usage-log row.
PurchaseOutcome DeleteOrderLine(Database& db, const QString& orderNumber, qint64 lineId, const QString& reagentName);

// Refusal before the question of a whole order's deletion: not the creator.
PurchaseOutcome CheckOrderDeletion(Database& db, const QString& orderNumber, const QString& userName);
// Deletes every line of that number and kind.
PurchaseOutcome DeleteOrder(Database& db, const QString& orderNumber, const QString& kind);

// --- Moving: the two lines exchange their stored sequences

PurchaseOutcome SwapOrderLineSequences(Database& db, qint64 lineIdA, qint64 lineIdB);

// --- Adding a reagent

// The line a reagent brings along: catalogue texts, stock, newest stock-in price, supplier
// of its newest movement, quantity 1, amount price x 1. Not stored.
ValueRead<PurchaseLine> ReagentPurchaseLine(Database& db, qint64 reagentId);

// Refusals before the search window opens on the order list: approved order, not the
// creator, a regrouped order.
PurchaseOutcome CheckAddToOrder(Database& db, const QString& orderNumber, const QString& kind, const QString& userName);

struct AddLineOutcome : PurchaseOutcome {
    PurchaseLine line;  // with its new ID and sequence
};
// Stores the reagent's line in the saved order (its time from the order number, quantity and
// arrived quantity 1, sequence after the table's largest) with its usage-log row. Refused when
// the reagent has no stock-in price or no supplier.
AddLineOutcome AddReagentToOrder(Database& db, const QString& orderNumber, const QString& kind, qint64 reagentId,
                                 const QString& userName, const QDateTime& now);
