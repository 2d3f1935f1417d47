/*
 * Turns the purchase grid's texts and figures into plain data for the requisition sheet and the
 * export workbook, and tests the one right that both printing and exporting need. Both builders
 * copy chosen grid columns row by row with Pick, header row included. The sheet also totals
 * quantity times price and takes its group or supplier from the first data row.
 */
#include "purchase/purchase_sheet.h"

#include "admin/rights.h"
#include "app/globals.h"
#include "data/date_text.h"
#include "data/number_text.h"

namespace {

// The grid columns the requisition copies: number, name, specification, manufacturer,
// stock, quantity, price, unit, amount.
const QList<int> kSheetColumns = {PurchaseColumn::Number,       PurchaseColumn::Name,  PurchaseColumn::Specification,
                                  PurchaseColumn::Manufacturer, PurchaseColumn::Stock, PurchaseColumn::Quantity,
                                  PurchaseColumn::Price,        PurchaseColumn::Unit,  PurchaseColumn::Amount};

// A column beyond the end of the row gives an empty text, so every output row has one text per
// requested column.
QStringList Pick(const QStringList& row, const QList<int>& columns) {
    QStringList out;
    for (int c : columns) out.append(c < row.size() ? row[c] : QString());
    return out;
}

// Both print and export test right position 28; only a refusal carries a message naming the user
// and the action.
PurchaseOutcome RightOutcome(const QString& rights, const QString& userName, const QString& what) {
    PurchaseOutcome out;
    out.ok = RightGranted(rights, 28, RightTest::RefusedOnZero);
    if (!out.ok) {
        out.message = RightsRefusalText(userName, RightsRefusalEnding(what));
        out.title = kTipTitle;
    }
    return out;
}

}  // namespace

PurchaseSheetContent BuildPurchaseSheet(const PurchaseSheetInput& input) {
    PurchaseSheetContent sheet;
    sheet.title = input.titlePrefix + "试剂采购申请表";
    sheet.gridColumns = kSheetColumns;
    sheet.widths = {80, 200, 160, 170, 80, 80, 120, 80, 170};
    QList<double> amounts;
    // Only indexes present in both lists are paired: three quantities and two prices give two
    // amounts.
    for (int i = 0; i < input.quantities.size() && i < input.prices.size(); ++i)
        amounts.append(input.quantities[i] * input.prices[i]);
    sheet.total = SumAsShown(amounts);
    // Row 0 is the header, so the first data row supplies the group or supplier for the condition
    // line; with no data rows that name is empty.
    const QStringList first = input.rows.size() > 1 ? input.rows[1] : QStringList();
    const auto cell = [&first](int c) { return c < first.size() ? first[c] : QString(); };
    const QString source = input.groupList ? "      采购组别：" + cell(PurchaseColumn::Group)
                                           : "      供应商：" + cell(PurchaseColumn::Supplier);
    sheet.conditionLine = "  采购单位：" + input.titlePrefix + source + "      采购金额：￥" + MoneyText(sheet.total);
    for (const QStringList& row : input.rows) sheet.rows.append(Pick(row, kSheetColumns));
    sheet.footer =
        "领导审批：            制表：" + input.userName + "     经办人：        申请日期：" + DateText(input.today);
    return sheet;
}

PurchaseOutcome CheckPurchasePrintRight(const QString& rights, const QString& userName) {
    return RightOutcome(rights, userName, QStringLiteral("打印采购定单"));
}

PurchaseOutcome CheckPurchaseExportRight(const QString& rights, const QString& userName) {
    return RightOutcome(rights, userName, QStringLiteral("导出采购定单"));
}

PurchaseWorkbookContent BuildPurchaseWorkbook(const QList<QStringList>& gridRows, const QString& titlePrefix) {
    PurchaseWorkbookContent book;
    book.title = titlePrefix + "试剂采购表";
    QList<int> columns;
    // The workbook copies grid columns 0 through 10, one for each of book.columns.
    for (int c = 0; c < book.columns; ++c) columns.append(c);
    for (const QStringList& row : gridRows) book.rows.append(Pick(row, columns));
    book.successMessage = book.title + "导出成功!";
    return book;
}
