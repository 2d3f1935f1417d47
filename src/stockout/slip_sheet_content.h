#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include "stockout/movement_documents.h"

class Database;

// What a printed document sheet says, apart from its look: the title, the condition rows
// above the table, the table copied from a document grid, and the footer. Columns count
// from 1, as the sheet numbers them.

// One cell of a condition row, merged over columns first..last.
struct SheetConditionCell {
    int first = 0;
    int last = 0;
    QString text;
    bool label = false;  // labels stand right-aligned before their values
    bool operator==(const SheetConditionCell&) const = default;
};

struct SlipSheetContent {
    QString title;
    QList<QList<SheetConditionCell>> conditionRows;
    QList<double> columnWidths;
    QList<QStringList> table;  // the column-title row first, then the data rows
    QString footer;            // merged over all columns but the last
};

// Who prints, and when.
struct SheetContext {
    QString titlePrefix;  // ReportTitlePrefix
    QString userName;
    QDate today;
};

// The period and document that a movement sheet names. The label before the document is
// named by the history tree's current item, whether the panel is open or not: a document,
// department, person or reason item labels it by the organisation mode; with no such item
// (the tree never used, or a year or month chosen) the label cell stays empty.
struct SlipSheetCondition {
    QString period;
    QString documentLabel;
    QString document;
    bool operator==(const SlipSheetCondition&) const = default;
};

// The history panel closed: the document-number box and the date box; the label from the
// tree's current item (`treeItem` level 0 when there is none) in the mode `mode`.
SlipSheetCondition SheetConditionFromBoxes(MovementKind kind, const QString& slipNumber, const QDate& date,
                                           const MovementTreeNode& treeItem, int mode);
// The history panel open: the tree's current item (level 0 when there is none).
SlipSheetCondition SheetConditionFromNode(MovementKind kind, int mode, const MovementTreeNode& node);

// A stock-out or write-off sheet from its document grid's rows (title row first, every
// column). The total is the sum of the 金额 column as shown.
SlipSheetContent MovementSlipSheet(MovementKind kind, const QList<QStringList>& gridRows,
                                   const SlipSheetCondition& condition, const SheetContext& context);

// A stock-in sheet from the stock-in document grid's rows (title row first, every column).
// The document number, supplier and invoice are those every line shares (empty when the
// lines differ); the date is the shared one, or the first and the last of the lines.
SlipSheetContent StockInSlipSheet(const QList<QStringList>& gridRows, const SheetContext& context);

// --- The print buttons of the stock-in, stock-out and write-off documents

struct SlipPrintCheck {
    bool ok = false;
    QString message;
    int flags = 64;
    QString title;
};

// The checks before a document is printed, in order: the user's printing right for the
// kind, then a grid holding at least one data row.
SlipPrintCheck CheckSlipPrint(MovementKind kind, const QString& rights, const QString& userName, int gridRows);

// The checks before a document grid is exported to a workbook: the right of its print, then
// a grid holding at least one data row.
SlipPrintCheck CheckSlipExport(MovementKind kind, const QString& rights, const QString& userName, int gridRows);
// How many columns of the kind's document grid a workbook takes: those before the keys.
int SlipExportColumns(MovementKind kind);
// The file name the export offers: "入库试剂信息", "出库试剂信息", "报损试剂信息".
QString SlipWorkbookName(MovementKind kind);

// The usage-log row of a document print, written when its preview opens.
bool WriteSlipPrintLog(Database& db, MovementKind kind);
