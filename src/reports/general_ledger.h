#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <iterator>
#include <optional>

class Database;

// The general ledger of a period: reagent by reagent, what came in, went out and was
// written off within the period, and what is in stock now, one grid line per reagent
// that moved in the period.

inline constexpr int kGeneralLedgerColumns = 14;
inline const QString kGeneralLedgerWidthSection = QStringLiteral("总账查询列宽");
inline const QString kGeneralLedgerWidths = QStringLiteral("41,73,75,103,67,60,60,60,60,45,69,74,70,70");

// The columns that hold figures: 入库量, 出库量, 报损量, 库存量, then 入库金额 to 库存金额.
inline constexpr int kGeneralLedgerFigureColumns[] = {5, 6, 7, 8, 10, 11, 12, 13};
inline constexpr int kGeneralLedgerFigureCount = int(std::size(kGeneralLedgerFigureColumns));
inline constexpr int kGeneralLedgerQuantityFigures = 4;  // the first four are quantities

// A grid of this many columns or fewer holds a yearly summary, not the period ledger.
inline constexpr int kYearlyLayoutColumns = 10;

// What an export button says when the grid the two share holds the other one's table.
inline const QString kYearlyTableShownText =
    QStringLiteral("表格中为年度部门试剂总账,不是试剂总账查询信息,请查询试剂总账后再执行本操作!");
inline const QString kPeriodLedgerShownText =
    QStringLiteral("表格中为试剂总账查询信息,不是年度部门试剂总账,请查询年度部门试剂总账后再执行本操作!");

QStringList GeneralLedgerHeaders();

// The period and the group a ledger covers, as its caption, sheet and workbook name them.
struct GeneralLedgerScope {
    QDate start;
    QDate end;
    QString groupText;  // the group combo's item text, "全部组别试剂" for all
};

struct GeneralLedgerRequest {
    QDate start;  // the period's first and last day, in either order
    QDate end;
    std::optional<QString> group;  // the group to list, none for all; empty text: reagents without one
    QString groupText;             // the combo's item text
};

// The ledger as the grid shows it.
struct GeneralLedger {
    GeneralLedgerScope scope;      // the period in order
    QList<QStringList> lines;      // kGeneralLedgerColumns texts each, from the line number on
    QList<QList<double>> figures;  // per figure column (kGeneralLedgerFigureColumns order), one per line, as shown
    QString failure;               // the ledger could not be read: no line, and why
};

// The query's statement and bound values; the period must be in order.
struct GeneralLedgerStatement {
    QString sql;
    QVariantList params;
};
GeneralLedgerStatement GeneralLedgerQueryStatement(const GeneralLedgerScope& scope,
                                                   const std::optional<QString>& group);

// Whether the step may go on; otherwise the message to show.
struct GeneralLedgerCheck {
    bool ok = false;
    QString message;
    int flags = 64;
    QString title;
};

// The general-ledger query right (19).
GeneralLedgerCheck CheckGeneralLedgerQuery(const QString& rights, const QString& userName);

// Quantities read as the database sums them, amounts rounded to two decimals; a kind
// without movements reads 0 and 0.00; the stock columns hold the stock at the time of the
// query, whatever the period. Reagents come in the order of their IDs.
GeneralLedger RunGeneralLedger(Database& db, const GeneralLedgerRequest& request);

// "  2026年1月1日至2026年1月31日试剂出入库及库存情况表〖全部组别试剂〗".
QString GeneralLedgerCaption(const GeneralLedgerScope& scope);

// The checks before the sheet and the workbook, in order: the user's right (27), then a
// period ledger with at least one line in a grid of `gridColumns` x `gridRows` (titles counted).
// A grid that holds a yearly summary is not this button's list, nor an empty one: the sheet
// stops without a message (empty), the workbook says what the grid holds
// (kYearlyTableShownText).
GeneralLedgerCheck CheckGeneralLedgerPrint(const QString& rights, const QString& userName, int gridColumns,
                                           int gridRows);
GeneralLedgerCheck CheckGeneralLedgerExport(const QString& rights, const QString& userName, int gridColumns,
                                            int gridRows);

// What the printed sheet says: title, second row, the grid's rows (titles first) and the
// totals row's kGeneralLedgerColumns texts (sheet columns 1 to 14; the label stands in the
// first, merged over five).
struct GeneralLedgerSheet {
    QString title;
    QString secondRow;
    QList<QStringList> rows;
    QStringList totals;
};

// `figures` holds each figure column's numbers (kGeneralLedgerFigureColumns order), one per
// line as shown; the totals row adds them, quantities printed as plain numbers, amounts
// with two decimals.
GeneralLedgerSheet GeneralLedgerSheetContent(const QList<QStringList>& gridRows, const QList<QList<double>>& figures,
                                             const GeneralLedgerScope& scope, const QString& titlePrefix,
                                             const QDate& today);

// The workbook's title, also its sheet name: "试剂总账报表〖group〗 时间:start－end".
QString GeneralLedgerWorkbookTitle(const GeneralLedgerScope& scope);
