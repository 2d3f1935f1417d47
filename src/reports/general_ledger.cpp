/*
 * Builds and runs the period general ledger, along with the texts and checks around it.
 * RunGeneralLedger puts the period in order and takes its SQL and bound values from
 * GeneralLedgerQueryStatement. It reads one row per reagent that moved and returns two things: the
 * grid's texts, and the numbers behind each figure column in kGeneralLedgerFigureColumns order, so
 * the page can put them back on the grid. The Check functions test the right first and then decide
 * whether querying, printing or exporting may go on, or which message to show.
 * GeneralLedgerSheetContent later turns the grid's rows and those numbers into the printed sheet
 * with its totals row.
 */
#include "reports/general_ledger.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "admin/rights.h"
#include "app/globals.h"
#include "data/date_text.h"
#include "data/number_text.h"
#include "platform/database.h"
#include "platform/query_rows.h"

namespace {

constexpr int kQueryRight = 19;
constexpr int kPrintRight = 27;

// The cell texts skip the general formatter where they can: a long ledger writes eight
// figures per line.
QString QuantityCell(double value) {
    // A whole number under 1e13 in size prints through qint64, so 12.0 gives "12" with no
    // fraction. A value like 2.5, or any value past that bound, goes to NumberText; the bound
    // keeps the cast well inside qint64's range.
    if (std::fabs(value) < 1e13 && value == std::trunc(value)) return QString::number(static_cast<qint64>(value));
    return NumberText(value);
}

// The fields follow GeneralLedgerCheck's order: not ok, then the message, the flags and the title.
GeneralLedgerCheck Refusal(const QString& message, int flags, const QString& title) {
    return {false, message, flags, title};
}

// Print and export share this and differ only in the three texts passed in: the right's refusal
// ending, the result for an empty grid and the result for a yearly grid.
GeneralLedgerCheck CheckSheetOrWorkbook(const QString& rights, const QString& userName, int gridColumns, int gridRows,
                                        const QString& refusal, const GeneralLedgerCheck& empty,
                                        const GeneralLedgerCheck& yearly) {
    // The right is tested first, so a user without it hears about the right even when the grid is
    // empty or holds a yearly summary.
    if (!RightGranted(rights, kPrintRight, RightTest::RefusedOnZero))
        return Refusal(RightsRefusalText(userName, refusal), 64, kTipTitle);
    // A yearly summary in the grid is no period ledger to print or write, nor an empty list.
    if (gridColumns <= kYearlyLayoutColumns) return yearly;
    // Row 0 holds the titles, so fewer than two rows means the grid has no ledger line.
    if (gridRows < 2) return empty;
    return {true, {}, 64, {}};
}

}  // namespace

QStringList GeneralLedgerHeaders() {
    return {"序号",   "试剂名称", "试剂规格", "生产厂家", "试剂组别", "入库量",   "出库量",
            "报损量", "库存量",   "单位",     "入库金额", "出库金额", "报损金额", "库存金额"};
}

GeneralLedgerStatement GeneralLedgerQueryStatement(const GeneralLedgerScope& scope,
                                                   const std::optional<QString>& group) {
    // The sums of one kind read the kind-and-date index alone; the stock of each listed
    // reagent comes from the stock table's reagent index. Each amount adds its lines' amounts
    // as shown, so that the ledger's totals are those of the movement query and stock report.
    QString sql = QStringLiteral(
        "SELECT r.试剂名称, r.规格, f.名称, r.组别, r.单位, m.q1, m.a1, m.q2, m.a2, m.q3, m.a3, "
        "(SELECT TOTAL(s.数量) FROM 库存表 s WHERE s.试剂ID = m.试剂ID), "
        "(SELECT sum_as_shown(s.数量 * s.单价) FROM 库存表 s WHERE s.试剂ID = m.试剂ID) "
        "FROM (SELECT 试剂ID, "
        "TOTAL(CASE 变动标志 WHEN '1' THEN 数量 END) AS q1, "
        "sum_as_shown(CASE 变动标志 WHEN '1' THEN 数量 * 单价 END) AS a1, "
        "TOTAL(CASE 变动标志 WHEN '2' THEN 数量 END) AS q2, "
        "sum_as_shown(CASE 变动标志 WHEN '2' THEN 数量 * 单价 END) AS a2, "
        "TOTAL(CASE 变动标志 WHEN '3' THEN 数量 END) AS q3, "
        "sum_as_shown(CASE 变动标志 WHEN '3' THEN 数量 * 单价 END) AS a3 "
        "FROM 试剂变动 WHERE 变动标志 IN ('1', '2', '3') AND 登记日期 >= ? AND 登记日期 < ? GROUP BY 试剂ID) m "
        "JOIN 试剂信息表 r ON r.试剂ID = m.试剂ID LEFT JOIN 厂商 f ON f.厂商ID = r.厂商ID");
    // Date-times of the last day sort after its date text: the range ends before the next day.
    QVariantList params{IsoDate(scope.start), IsoDate(scope.end.addDays(1))};
    // With no group, every reagent that moved is listed. Empty text picks reagents whose 组别 is
    // NULL or empty. Any other text must match exactly and is bound as the third value, after the
    // two dates.
    if (group) {
        if (group->isEmpty()) {
            sql += QStringLiteral(" WHERE (r.组别 IS NULL OR r.组别 = '')");
        } else {
            sql += QStringLiteral(" WHERE r.组别 = ?");
            params << *group;
        }
    }
    // The group WHERE filters the joined reagent rows after the sums are made, so it narrows the
    // list without changing any listed reagent's figures.
    sql += QStringLiteral(" ORDER BY m.试剂ID");
    return {sql, params};
}

GeneralLedgerCheck CheckGeneralLedgerQuery(const QString& rights, const QString& userName) {
    if (!RightGranted(rights, kQueryRight, RightTest::RefusedOnZero))
        return Refusal(
            RightsRefusalText(userName, QStringLiteral("〗目前没有总账查询的权限，如果要使用本功能请与管理员联系！")),
            64, kTipTitle);
    return {true, {}, 64, {}};
}

GeneralLedger RunGeneralLedger(Database& db, const GeneralLedgerRequest& request) {
    GeneralLedger ledger;
    // A period typed back to front means the same days.
    ledger.scope = {std::min(request.start, request.end), std::max(request.start, request.end), request.groupText};
    const GeneralLedgerStatement statement = GeneralLedgerQueryStatement(ledger.scope, request.group);
    Recordset rs = db.query(statement.sql, statement.params);
    // The eight figure lists are created before the read is checked, so even a failed ledger has
    // one empty list per figure column and the page can index every one of them.
    ledger.figures = QList<QList<double>>(kGeneralLedgerFigureCount);
    if (!rs.ok()) {
        ledger.failure = ReadFailureMessage(db);
        return ledger;
    }
    // rs.rowCount() sizes the lines and each figure list once for the whole read.
    ledger.lines.reserve(rs.rowCount());
    for (QList<double>& column : ledger.figures) column.reserve(rs.rowCount());
    for (rs.moveFirst(); !rs.atEnd(); rs.moveNext()) {
        // Result columns 6 to 13 pair each kind's quantity with its amount; the stock comes last.
        const double quantities[] = {rs.number(6), rs.number(8), rs.number(10), rs.number(12)};
        const double amounts[] = {AmountAsShown(rs.number(7)), AmountAsShown(rs.number(9)),
                                  AmountAsShown(rs.number(11)), AmountAsShown(rs.number(13))};
        // The line number is the count of lines already kept plus one, so lines run 1, 2, 3 in ID
        // order. The next four texts are name, packing, maker and group: result columns 1 to 4,
        // counting from 1.
        QStringList line{QString::number(ledger.lines.size() + 1), rs.text(1), rs.text(2), rs.text(3), rs.text(4)};
        for (double q : quantities) line.append(QuantityCell(q));
        // The unit (result column 5) goes to grid column 9, the one column between the quantity
        // and amount blocks that kGeneralLedgerFigureColumns skips.
        line.append(rs.text(5));
        for (double a : amounts) line.append(TwoDecimalText(a));
        ledger.lines.append(line);
        // Quantity k goes to figure list k and amount k to list 4 + k. For example, a line's stock
        // quantity and stock amount land in lists 3 and 7, which match grid columns 8 and 13.
        for (int k = 0; k < 4; ++k) {
            ledger.figures[k].append(quantities[k]);
            ledger.figures[kGeneralLedgerQuantityFigures + k].append(amounts[k]);
        }
    }
    return ledger;
}

QString GeneralLedgerCaption(const GeneralLedgerScope& scope) {
    return QStringLiteral("  ") + DateText(scope.start) + u'至' + DateText(scope.end) +
           QStringLiteral("试剂出入库及库存情况表〖") + scope.groupText + u'〗';
}

GeneralLedgerCheck CheckGeneralLedgerPrint(const QString& rights, const QString& userName, int gridColumns,
                                           int gridRows) {
    // A grid holding a yearly summary stops printing with an empty message, which the page shows
    // as nothing. An empty period grid gets its own text with flags 48.
    return CheckSheetOrWorkbook(rights, userName, gridColumns, gridRows,
                                QStringLiteral("〗目前没有打印总账查询报表的权限，如果要使用本功能请与管理员联系！"),
                                Refusal(QStringLiteral("目前还没有可打印的总账查询报表内容！"), 48, kTipTitle),
                                {false, {}, 64, {}});
}

GeneralLedgerCheck CheckGeneralLedgerExport(const QString& rights, const QString& userName, int gridColumns,
                                            int gridRows) {
    // Export gives a message in both cases: an empty grid asks for a query first, and a yearly
    // grid gets kYearlyTableShownText. Both use the ASCII tip title.
    return CheckSheetOrWorkbook(
        rights, userName, gridColumns, gridRows,
        QStringLiteral("〗目前没有导出总账查询报表的权限，如果要使用本功能请与管理员联系！"),
        Refusal(QStringLiteral("目前没有可导出的试剂总账信息,请查询后再执行本操作!"), 64, kTipTitleAscii),
        Refusal(kYearlyTableShownText, 64, kTipTitleAscii));
}

GeneralLedgerSheet GeneralLedgerSheetContent(const QList<QStringList>& gridRows, const QList<QList<double>>& figures,
                                             const GeneralLedgerScope& scope, const QString& titlePrefix,
                                             const QDate& today) {
    GeneralLedgerSheet sheet;
    sheet.title = titlePrefix + QStringLiteral("试剂总账报表");
    sheet.secondRow = QStringLiteral("打印时间：") + DateText(today) + QStringLiteral("       查询条件：〖") +
                      scope.groupText + QStringLiteral("〗 时间:") + DateText(scope.start) + u'－' +
                      DateText(scope.end);
    sheet.rows = gridRows;
    // The totals row has one text per sheet column; all are empty except the label and the eight
    // figure cells.
    sheet.totals = QStringList(kGeneralLedgerColumns, QString());
    sheet.totals[0] = QStringLiteral("查  询  合  计：");
    for (int i = 0; i < kGeneralLedgerFigureCount; ++i) {
        // figures.value(i) gives an empty list when fewer columns were passed, and that column's
        // total is then 0.
        const QList<double> column = figures.value(i);
        // Quantities add as plain doubles. Amounts go through SumAsShown and get the ￥ sign, so
        // amounts 1.10 and 2.25 total ￥ followed by the two-decimal text of 3.35.
        sheet.totals[kGeneralLedgerFigureColumns[i]] =
            i < kGeneralLedgerQuantityFigures ? NumberText(std::accumulate(column.begin(), column.end(), 0.0))
                                              : u'￥' + TwoDecimalText(SumAsShown(column));
    }
    return sheet;
}

QString GeneralLedgerWorkbookTitle(const GeneralLedgerScope& scope) {
    return QStringLiteral("试剂总账报表〖") + scope.groupText + QStringLiteral("〗 时间:") + DateText(scope.start) +
           u'－' + DateText(scope.end);
}
