/*
 * Builds the content of the printed stock-in, stock-out and write-off document sheets from a
 * grid's row texts, and gates their print and export. MovementSlipSheet and StockInSlipSheet copy
 * chosen grid columns into a table. Each adds a condition row of period, document and total built
 * by PeriodDocumentTotalRow, and a footer naming the current user and today's date. The stock-in
 * sheet adds a supplier and invoice row made of values every line shares. A movement sheet's
 * condition comes from SheetConditionFromBoxes or SheetConditionFromNode. CheckSlipPrint and
 * CheckSlipExport test the kind's right, then that the grid holds a data row, and
 * WriteSlipPrintLog records a print.
 */
#include "stockout/slip_sheet_content.h"

#include "admin/rights.h"
#include "app/globals.h"
#include "data/date_text.h"
#include "data/number_text.h"
#include "data/usage_log.h"
#include "stockin/stock_in_page_parts.h"

namespace {

// The stock-in sheet copies grid columns 0 to 11. The movement sheet also copies twelve columns
// (eleven plus one extra), so both width lists below need twelve entries.
constexpr int kSheetColumns = 12;
// The 金额 column among the copied ones (grid column 10 on every sheet).
constexpr int kAmountIndex = 10;
// Entry i is the width of sheet column i + 1; BuildSlipSheet takes the column count from this
// list's size.
const QList<double> kMovementWidths = {90, 190, 190, 160, 180, 150, 150, 110, 120, 140, 180, 140};
const QList<double> kStockInWidths = {90, 190, 190, 160, 150, 190, 190, 110, 120, 100, 180, 140};

bool IsWriteOff(MovementKind kind) { return kind == MovementKind::WriteOff; }

QString Named(MovementKind kind, const char* stockOut, const char* writeOff) {
    return QString::fromUtf8(IsWriteOff(kind) ? writeOff : stockOut);
}

// Row 0 is the column-title row and is skipped. Each data row contributes its amount cell as
// displayed text, and a row too short to have one contributes an empty string through value().
QString TotalText(const QList<QStringList>& table) {
    QStringList amounts;
    for (int r = 1; r < table.size(); ++r) amounts.append(table[r].value(kAmountIndex));
    return "￥" + MoneyText(SumOfShownAmounts(amounts));
}

// Every row is copied, title row included. A column index past a row's end yields empty text, so
// each output row has exactly columns.size() cells in the order the indexes are given.
QList<QStringList> PickColumns(const QList<QStringList>& gridRows, const QList<int>& columns) {
    QList<QStringList> table;
    table.reserve(gridRows.size());
    for (const QStringList& row : gridRows) {
        QStringList picked;
        picked.reserve(columns.size());
        for (int c : columns) picked.append(row.value(c));
        table.append(std::move(picked));
    }
    return table;
}

// FirstColumnsAnd(11, 13) gives 0 to 10 and then 13, which is twelve indexes. A negative extra
// adds nothing, so FirstColumnsAnd(12, -1) gives 0 to 11.
QList<int> FirstColumnsAnd(int count, int extra) {
    QList<int> columns;
    for (int c = 0; c < count; ++c) columns.append(c);
    if (extra >= 0) columns.append(extra);
    return columns;
}

// The middle text carries the spacing and the labels that sit between the user name and the date,
// and it differs by kind.
QString Footer(const SheetContext& context, const QString& middle) {
    return "领导审批：              制表：" + context.userName + middle + DateText(context.today);
}

// The text every data row holds in a column; empty when they differ.
QString Shared(const QList<QStringList>& gridRows, int column) {
    // Fewer than two rows means there is no data row beneath the title row. Data cells "A", "A"
    // give "A"; "A", "B" give empty.
    if (gridRows.size() < 2) return {};
    const QString first = gridRows[1].value(column);
    for (int r = 2; r < gridRows.size(); ++r)
        if (gridRows[r].value(column) != first) return {};
    return first;
}

// Rows are taken in grid order, not sorted. Three data rows dated D1, D2 and D3 give "D1至D3",
// while a date all rows share is shown once.
QString DateSpan(const QList<QStringList>& gridRows, int column) {
    if (gridRows.size() < 2) return {};
    const QString shared = Shared(gridRows, column);
    if (!shared.isEmpty()) return shared;
    return gridRows[1].value(column) + "至" + gridRows.last().value(column);
}

// Row 2 of every sheet: period, document, total.
QList<SheetConditionCell> PeriodDocumentTotalRow(const QString& periodLabel, const QString& period,
                                                 const QString& documentLabel, const QString& document,
                                                 const QString& total) {
    // Each cell is {first column, last column, text, label}, with columns counting from 1. The
    // values span 3–4, 6–7 and 10–12, and column 8 gets no cell.
    return {{1, 2, periodLabel, true},
            {3, 4, period, false},
            {5, 5, documentLabel, true},
            {6, 7, document, false},
            {9, 9, QStringLiteral("金额:"), true},
            {10, 12, total, false}};
}

}  // namespace

namespace {

// The label a leaf of the history tree gives the document cell in its mode; empty for any
// other item and for a mode without leaves.
QString DocumentLabel(MovementKind kind, int mode, const MovementTreeNode& node) {
    // The mode indexes these arrays, and only the write-off list has a fourth mode. Example: a
    // level-4 node in write-off mode 3 gives "报损原因:", while the same node in stock-out mode 3
    // gives empty because count is 3.
    static const char* const stockOut[] = {"出库单号:", "领取部门:", "领取人员:"};
    static const char* const writeOff[] = {"报损单号:", "报损部门:", "报损人员:", "报损原因:"};
    const int count = IsWriteOff(kind) ? 4 : 3;
    if (node.level != 4 || mode < 0 || mode >= count) return {};
    return QString::fromUtf8(IsWriteOff(kind) ? writeOff[mode] : stockOut[mode]);
}

}  // namespace

// The period is the date box's text and the document is the number box's text whatever the label;
// only the label depends on the tree item.
SlipSheetCondition SheetConditionFromBoxes(MovementKind kind, const QString& slipNumber, const QDate& date,
                                           const MovementTreeNode& treeItem, int mode) {
    return {DateText(date), DocumentLabel(kind, mode, treeItem), slipNumber};
}

// Level 2 gives "<year>年" and level 3 or deeper appends "<month>月", while levels 0 and 1 leave the
// period empty. The document text is filled only when a label was found, that is for a level-4
// node in a valid mode.
SlipSheetCondition SheetConditionFromNode(MovementKind kind, int mode, const MovementTreeNode& node) {
    SlipSheetCondition condition;
    if (node.level >= 2) condition.period = QString::number(node.year) + "年";
    if (node.level >= 3) condition.period += QString::number(node.month) + "月";
    condition.documentLabel = DocumentLabel(kind, mode, node);
    if (!condition.documentLabel.isEmpty()) condition.document = node.text;
    return condition;
}

SlipSheetContent MovementSlipSheet(MovementKind kind, const QList<QStringList>& gridRows,
                                   const SlipSheetCondition& condition, const SheetContext& context) {
    SlipSheetContent sheet;
    sheet.title = context.titlePrefix + Named(kind, "试剂出库报表", "试剂报损报表");
    // 操作人员 is left out, and on the write-off sheet 试剂组别 too.
    sheet.table = PickColumns(gridRows, FirstColumnsAnd(11, IsWriteOff(kind) ? 13 : MovementCol::Group));
    sheet.columnWidths = kMovementWidths;
    // TotalText reads index 10 of the picked table. The first eleven grid columns are copied in
    // order, so that index is still grid column 10.
    sheet.conditionRows = {PeriodDocumentTotalRow(Named(kind, "出库时间:", "报损时间:"), condition.period,
                                                  condition.documentLabel, condition.document, TotalText(sheet.table))};
    sheet.footer = Footer(
        context, Named(kind, "            经办人：            打印时间：", "            经办人：          打印时间："));
    return sheet;
}

// Unlike the movement sheet, the condition here is read from the grid rows themselves. A second
// condition row puts the supplier over columns 3–6 and the invoice over columns 9–12.
SlipSheetContent StockInSlipSheet(const QList<QStringList>& gridRows, const SheetContext& context) {
    SlipSheetContent sheet;
    sheet.title = context.titlePrefix + "试剂入库报表";
    // 序号 to 存放地点.
    sheet.table = PickColumns(gridRows, FirstColumnsAnd(kSheetColumns, -1));
    sheet.columnWidths = kStockInWidths;
    sheet.conditionRows = {
        PeriodDocumentTotalRow(QStringLiteral("入库时间:"), DateSpan(gridRows, SlipCol::Date),
                               QStringLiteral("入库单号:"), Shared(gridRows, SlipCol::Slip), TotalText(sheet.table)),
        {{1, 2, QStringLiteral("供 应 商:"), true},
         {3, 6, Shared(gridRows, SlipCol::Supplier), false},
         {7, 8, QStringLiteral("发票号码:"), true},
         {9, 12, Shared(gridRows, SlipCol::Invoice), false}}};
    sheet.footer = Footer(context, QStringLiteral("            经办人：            打印时间："));
    return sheet;
}

namespace {

// A document print or export: the kind's right and the words of its two refusals.
struct SlipUseWords {
    int right;
    const char* what;
    const char* empty;
};

// The right is tested before the rows, so a user without it is refused even on an empty grid.
// gridRows counts the title row, so a value under 2 means no data line. The empty-grid refusal
// changes flags, while the rights refusal keeps the struct's default. ok stays false on both
// refusals.
SlipPrintCheck CheckSlipUse(const SlipUseWords& w, const QString& rights, const QString& userName, int gridRows) {
    SlipPrintCheck check;
    check.title = kTipTitle;
    if (!RightGranted(rights, w.right, RightTest::RefusedOnZero)) {
        check.message = RightsRefusalText(userName, RightsRefusalEnding(QString::fromUtf8(w.what)));
        return check;
    }
    if (gridRows < 2) {
        check.message = QString::fromUtf8(w.empty);
        check.flags = 48;
        return check;
    }
    check.ok = true;
    return check;
}

// The words of a document print (use 0) or export (use 1), by kind.
const SlipUseWords& WordsOf(MovementKind kind, int use) {
    // Rows are indexed by kind (stock-in, stock-out, write-off) and columns by use (print,
    // export). A kind's print and export test the same right number.
    static const SlipUseWords words[3][2] = {
        {{23, "打印入库单", "目前还没有可打印的试剂入库信息！"},
         {23, "导出入库单", "目前还没有可导出的试剂入库信息！"}},
        {{24, "打印出库单", "目前还没有可打印的试剂出库信息！"},
         {24, "导出出库单", "目前还没有可导出的试剂出库信息！"}},
        {{25, "打印报损单", "目前还没有可打印的试剂报损信息！"},
         {25, "导出报损单", "目前还没有可导出的试剂报损信息！"}},
    };
    // Any kind that is neither stock-in nor write-off takes the stock-out row. use must be 0 or 1.
    return words[kind == MovementKind::StockIn ? 0 : IsWriteOff(kind) ? 2 : 1][use];
}

}  // namespace

SlipPrintCheck CheckSlipPrint(MovementKind kind, const QString& rights, const QString& userName, int gridRows) {
    return CheckSlipUse(WordsOf(kind, 0), rights, userName, gridRows);
}

SlipPrintCheck CheckSlipExport(MovementKind kind, const QString& rights, const QString& userName, int gridRows) {
    return CheckSlipUse(WordsOf(kind, 1), rights, userName, gridRows);
}

// The returned index also serves as a count: the key column's index equals the number of columns
// that come before it.
int SlipExportColumns(MovementKind kind) {
    // The columns after these hold the keys behind the lines, hidden in the grids.
    return kind == MovementKind::StockIn ? SlipCol::ManufacturerId : MovementGridLayout(kind).movementId;
}

// Stock-in is matched first, because Named only chooses between the stock-out and write-off words.
QString SlipWorkbookName(MovementKind kind) {
    return kind == MovementKind::StockIn ? QStringLiteral("入库试剂信息") : Named(kind, "出库试剂信息", "报损试剂信息");
}

// Any kind other than stock-in or write-off logs as a stock-out. The result is WriteUsageLog's
// own.
bool WriteSlipPrintLog(Database& db, MovementKind kind) {
    switch (kind) {
        case MovementKind::StockIn:
            return WriteUsageLog(db, QStringLiteral("试剂入库"), QStringLiteral("打印入库报表"));
        case MovementKind::WriteOff:
            return WriteUsageLog(db, QStringLiteral("试剂报损"), QStringLiteral("打印报损报表"));
        default:
            return WriteUsageLog(db, QStringLiteral("试剂出库"), QStringLiteral("打印出库报表"));
    }
}
