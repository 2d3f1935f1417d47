#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include "platform/query_rows.h"

class Database;

// The reagent ledger: one reagent's stock-ins, stock-outs and write-offs in date order,
// each with the stock it leaves, over its whole history or the current year, quarter or
// month, with a carried-forward row in front of a period and a totals row at the end.

// Column count of a ledger row.
inline constexpr int kLedgerColumns = 19;

// Items of the period combo, in order.
enum class LedgerPeriod { SinceStart = 0, Year = 1, Quarter = 2, Month = 3 };

// The first day of the period that holds `today`; invalid for the whole history.
QDate LedgerPeriodStart(LedgerPeriod period, const QDate& today);

// Every distinct group of the catalogue in the database's order (an absent group reads empty).
RowsRead<QString> LedgerGroups(Database& db);

// A reagent of the tree: its name, "(已停用)" appended unless it is in use ("1").
struct LedgerReagent {
    qint64 id = 0;
    QString text;
};

// The reagents with at least one movement, those in use first, each part by name
// descending; `group` limits them to one group unless null (an empty group matches
// reagents without one).
RowsRead<LedgerReagent> LedgerReagents(Database& db, const QString& group = QString());

// The base data of the information box.
struct LedgerReagentInfo {
    QString name;
    QString packageSize;
    QString unit;
    QString approval;
    QString state;  // "已停用" or "使用中"
    QString maker;
};

// What the ledger is asked for: the reagent as the tree names it (ID 0 is the heading),
// the period, the day the period is counted from, and who asks.
struct LedgerRequest {
    qint64 reagentId = 0;
    QString reagentText;
    LedgerPeriod period = LedgerPeriod::SinceStart;
    QDate today;
    QString userName;
    QString rights;
};

// Whether a step may go on; otherwise the message to show.
struct LedgerOutcome {
    bool ok = false;
    QString message;
    int flags = 64;
    QString title;
};

// One load of the ledger. `rows` are the grid's rows below its titles: the sub-heading
// row, the carried-forward row of a period, one row per movement and the totals row,
// kLedgerColumns texts each. A refused load carries its message and no rows.
struct ReagentLedger : LedgerOutcome {
    QString caption;  // "〖" + the reagent's text + "〗台账"
    LedgerReagentInfo info;
    QList<QStringList> rows;
    // The figures behind the last row's stock columns, kept as numbers.
    double stockQuantity = 0;
    double stockAmount = 0;
};

// The two title rows: the headings of row 0 and the sub-headings of the groups.
QStringList LedgerHeadings();
QStringList LedgerSubHeadings();

// Loads the ledger. Refuses without the ledger print right (27) and for the tree's
// heading. Movements of one day keep the order they were booked in (by ID). The
// period's sums hold the period alone; the stock columns continue from the carried row.
// Each movement's amount is the one the movement lists show, to the fen; every amount sum
// and balance adds those in whole fen, written as a plain number ("17022.47", "12.5").
ReagentLedger LoadReagentLedger(Database& db, const LedgerRequest& request);

// The checks before the ledger's workbook: the export right (26), then a loaded ledger with
// a row to export (a carried or movement row besides the totals) in a grid of `gridRows`
// rows, titles counted.
LedgerOutcome CheckLedgerExport(const QString& rights, const QString& userName, int gridRows);
// The checks before the ledger's sheet: the ledger print right (27), then a loaded ledger.
LedgerOutcome CheckLedgerPrint(const QString& rights, const QString& userName, int gridRows);

// The workbook's title and sheet name for the reagent as the tree names it.
QString LedgerWorkbookTitle(const QString& reagentText);
