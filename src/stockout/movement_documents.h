#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include "platform/query_rows.h"
#include "stockout/movement_kind.h"

class Database;

// Stock-out and write-off documents: their lines, the history tree by year, month and
// document (or department, person, write-off reason), the grid rows and the captions.
// Every list holds only movements of its own kind.

struct MovementLine {
    qint64 movementId = 0;  // 变动ID
    QString date;           // 登记日期 as stored
    QString reagentName;
    QString packageSize;
    QString batch;
    QString department;  // 认领部门
    QString person;      // 认领人
    double quantity = 0;
    double price = 0;
    QString unit;
    QString operatorName;
    QString group;
    QString slipNumber;
    QString reason;        // 报损原因
    qint64 stockInId = 0;  // 入库ID
};

// --- Periods: dates are stored as ISO text, so a year or a month is a range of texts.

// ["2026", "2027") and ["2026-05", "2026-06").
QVariantList MovementYearRange(int year);
QVariantList MovementMonthRange(int year, int month);

// The years, and the months of a year, that hold movements of the kind, ascending.
RowsRead<int> ListMovementYears(Database& db, MovementKind kind);
RowsRead<int> ListMovementMonths(Database& db, MovementKind kind, int year);

// --- Lines

// The lines of one document of the kind, in booking order. Each list of lines is read whole
// or not at all (RowsRead).
RowsRead<MovementLine> ListMovementSlipLines(Database& db, MovementKind kind, const QString& slipNumber);
// All lines of the kind in a year, or in one month of it, by date.
RowsRead<MovementLine> ListMovementLinesOfYear(Database& db, MovementKind kind, int year);
RowsRead<MovementLine> ListMovementLinesOfMonth(Database& db, MovementKind kind, int year, int month);

// --- The history tree

// How the tree groups a month (the organisation combo's index); ByReason only for write-offs.
enum MovementTreeMode { BySlip = 0, ByDepartment = 1, ByPerson = 2, ByReason = 3 };

// The organisation combo's items, index 0 first.
QStringList MovementTreeModeNames(MovementKind kind);
// The root item's text of a mode; empty for a mode the kind does not have.
QString MovementTreeTitle(MovementKind kind, int mode);

// The leaves under a month: its documents, departments, persons or reasons.
RowsRead<QString> ListMovementTreeLeaves(Database& db, MovementKind kind, int mode, int year, int month);

// A tree item as the lists and captions need it. Level 1 is the root, 2 a year, 3 a month,
// 4 a leaf; level 0 stands for no item.
struct MovementTreeNode {
    int level = 0;
    int year = 0;
    int month = 0;
    QString text;  // the leaf's text
};

// The lines under a node: a whole document (whatever its month) for a document leaf, else
// the leaf's department, person or reason within the month, the month, or the year; none
// for the root.
RowsRead<MovementLine> ListMovementLinesOfNode(Database& db, MovementKind kind, int mode, const MovementTreeNode& node);

// --- The document grid

// Columns of both grids; the last ones differ by kind (MovementGridColumns).
namespace MovementCol {
constexpr int Number = 0, Date = 1, Name = 2, PackageSize = 3, Batch = 4, Department = 5, Person = 6, Quantity = 7,
              Price = 8, Unit = 9, Amount = 10, Operator = 11, Group = 12;
}

struct MovementGridColumns {
    QStringList titles;
    QString widthSection;   // the qkpz.ini section of the widths
    QString defaultWidths;  // "39,91,..."
    int movementId;         // 变动ID (hidden)
    int stockInId;          // 入库ID (hidden)
};
const MovementGridColumns& MovementGridLayout(MovementKind kind);

// The grid rows of the lines, numbered from 1: the date as date text, the quantity as a
// plain number, the unit price and the amount with two decimals.
QList<QStringList> MovementGridRows(MovementKind kind, const QList<MovementLine>& lines);

// The sum of the amount texts a column shows (each read as a number, others skipped), in
// whole fen, so that a printed column foots.
double SumOfShownAmounts(const QStringList& shownAmounts);
// The total of lines: their amounts as the grid shows them, summed.
double MovementLinesTotal(const QList<MovementLine>& lines);

// --- Captions above the grid

// "出库单号〖number〗共有N条试剂信息,金额总计：￥T".
QString MovementSlipCaption(MovementKind kind, const QString& slipNumber, const QList<MovementLine>& lines);
// The caption after a tree item was chosen; the root's prompt at level 1.
QString MovementNodeCaption(MovementKind kind, int mode, const MovementTreeNode& node,
                            const QList<MovementLine>& lines);
// The count and total that end these captions at a node's level (4 for a document's lines),
// kept in view before the names in them; empty for the root's prompt.
QString MovementNodeFigures(MovementKind kind, int level, const QList<MovementLine>& lines);
