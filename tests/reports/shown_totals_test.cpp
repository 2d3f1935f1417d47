/*
 * Checks that every place showing the total of one set of stock lines shows the same figure, made
 * by adding the amounts as they are shown and not as they are stored. FillTieLines fills each
 * test's database with a supplier, a maker, two reagents, and for each of six lines a stock-in, a
 * stock-out and a write-off movement plus a stock row tied to the stock-in. kPlaces pairs a name
 * with a function that builds one screen or sheet text and the expected text, and the
 * parameterised test runs each entry against the filled database. A second test checks the
 * per-line amount columns, and main creates a QGuiApplication before running the tests.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>

#include "data/number_text.h"
#include "platform/database.h"
#include "purchase/purchase_lines.h"
#include "purchase/purchase_sheet.h"
#include "reports/general_ledger.h"
#include "reports/movement_query.h"
#include "reports/movement_report_sheets.h"
#include "reports/movement_tree.h"
#include "reports/yearly_summary.h"
#include "status/charts.h"
#include "status/reagent_overview.h"
#include "status/stock_lists.h"
#include "status/stock_report.h"
#include "stockin/stock_in_documents.h"
#include "stockout/movement_documents.h"
#include "stockout/slip_sheet_content.h"
#include "support/filled_database_test.h"
#include "support/movement_requests.h"
#include "ui/report_printer.h"

// One set of lines, booked on 2026-05-14 as one stock-in, one stock-out and one write-off
// document and kept as stocked batches, whose amounts lie on half a fen as written:
// 15.5 x 190.17 = 2947.635, 655306.225, 443.065, 2.675, 7 x 1.005 = 7.035 (stored a hair
// below, even times 100), and 3 x 0.333 = 0.999. As shown they read 2947.64, 655306.23,
// 443.07, 2.68, 7.04 and 1.00 and add up to 658,707.66, the one total every place must
// show; the unrounded sum reads 658,707.63.

namespace {

// One line's quantity and unit price; its amount is their product.
struct TieLine {
    double quantity, price;
};
const TieLine kLines[] = {{15.5, 190.17}, {1, 655306.225}, {1, 443.065}, {1, 2.675}, {7, 1.005}, {3, 0.333}};
// 33 '1' characters, used as the rights string that grants everything.
const QString kAllRights(33, u'1');
const QDate kDay(2026, 5, 14);
const QString kStockInSlip = QStringLiteral("[入]20260514-001");
const QString kStockOutSlip = QStringLiteral("[出]20260514-001");
const QString kWriteOffSlip = QStringLiteral("[报]20260514-001");

void FillTieLines(Database& db) {
    db.execute("INSERT INTO 供应商 (名称, 拼音代码) VALUES ('瑞祥', 'RX')");
    // Each insert's id is read back at once to link the rows that follow.
    const qint64 supplier = db.lastInsertId();
    db.execute("INSERT INTO 厂商 (名称, 拼音代码) VALUES ('华康', 'HK')");
    const qint64 maker = db.lastInsertId();
    qint64 reagents[2];
    for (qint64& reagent : reagents) {
        // The name takes the current row count, so the two reagents become 试剂0 and 试剂1; both are
        // inserted with 停用 set to '1'.
        db.execute(
            "INSERT INTO 试剂信息表 (试剂名称, 拼音代码, 规格, 单位, 组别, 厂商ID, 停用) "
            "VALUES ('试剂' || (SELECT count(*) FROM 试剂信息表), 'SJ', '1ml', '盒', '生化', ?, '1')",
            {QString::number(maker)});
        reagent = db.lastInsertId();
    }
    for (const TieLine& l : kLines) {
        // The first three lines are one reagent's, the others another's: the general ledger adds per reagent.
        const qint64 reagent = reagents[&l - kLines < 3 ? 0 : 1];
        const QString insert = QStringLiteral(
            "INSERT INTO 试剂变动 (变动标志, 单号, 发票号, 登记日期, 试剂ID, 批号, 有效期, 数量, 单价, 供应商ID, "
            "厂家ID, "
            "认领部门, 认领人, 报损原因, 存放地点, 入库ID) "
            "VALUES (?, ?, 'NO:1', '2026-05-14', ?, 'P1', '2027-05-14', ?, ?, ?, ?, '检验科', '张三', '破损', '冰箱A', "
            "?)");
        // The stock-in has no 入库ID; the stock-out and write-off below point at it with the same
        // quantity and price.
        db.execute(insert, {"1", kStockInSlip, reagent, l.quantity, l.price, supplier, maker, QVariant()});
        const qint64 stockIn = db.lastInsertId();
        db.execute(insert, {"2", kStockOutSlip, reagent, l.quantity, l.price, supplier, maker, stockIn});
        db.execute(insert, {"3", kWriteOffSlip, reagent, l.quantity, l.price, supplier, maker, stockIn});
        // A stocked batch with the line's quantity and price, so the stock lists, charts and
        // ledger see the same amounts.
        db.execute(
            "INSERT INTO 库存表 (入库ID, 试剂ID, 批号, 有效期, 数量, 单价, 存放地点, 供应商ID) "
            "VALUES (?, ?, 'P1', '2027-05-14', ?, ?, '冰箱A', ?)",
            {stockIn, reagent, l.quantity, l.price, supplier});
    }
}

// The figure after the last "￥" of a caption or sheet text.
QString Figure(const QString& text) { return text.section(u'￥', -1); }

// This year's movements of one kind, counted as of kDay.
MovementQueryRequest AllOf(MovementKind kind) { return ThisYearsMovements(kind, kDay); }

// A cell of the printed query sheet's totals row: capitals in column 3, the figure in column 10.
QString QuerySheetTotal(Database& db, int column) {
    const MovementQueryResult result = RunMovementQuery(db, AllOf(MovementKind::StockIn));
    ReportGrid sheet;
    // The header row goes first, ahead of the query's lines, as the sheet builder expects.
    BuildMovementQueryPrintSheet(sheet, QList<QStringList>{MovementHeaders(MovementKind::StockIn)} + result.lines,
                                 result.total, {AllOf(MovementKind::StockIn), QString(), kDay});
    // Sheet rows are numbered from 1, so rowCount() names the last row, the totals row.
    return sheet.text(sheet.rowCount(), column);
}

ReportGrid StockSheet(Database& db) {
    const StockListOutcome list = RunStockList(db, StockSelection(), {kAllRights, QStringLiteral("张三"), kDay, 30});
    ReportGrid sheet;
    BuildStockReportPrintSheet(sheet, QList<QStringList>{list.headers} + list.rows, list.amounts, list.mode,
                               list.condition, QString(), kDay);
    return sheet;
}

// The report page tree's caption of a node of 2026 (level 2 the year, 3 a month, 4 a document).
QString TreeTotal(Database& db, MovementKind kind, int level, int month, const QString& document = {}) {
    return Figure(ListMovementTreeNode(db, kind, 0, {level, 2026, month, document}, 0).caption);
}

// Reads the last cell of the sheet's first condition row.
QString SlipSheetTotal(const SlipSheetContent& sheet) { return Figure(sheet.conditionRows.first().last().text); }

QString MovementSlipCaptionTotal(Database& db, MovementKind kind, const QString& slip) {
    return Figure(MovementSlipCaption(kind, slip, ListMovementSlipLines(db, kind, slip)));
}

QString MovementSlipSheetTotal(Database& db, MovementKind kind, const QString& slip) {
    const QList<QStringList> rows = QList<QStringList>{MovementGridLayout(kind).titles} +
                                    MovementGridRows(kind, ListMovementSlipLines(db, kind, slip));
    return SlipSheetTotal(MovementSlipSheet(kind, rows, SheetConditionFromBoxes(kind, slip, kDay, {}, 0), {}));
}

GeneralLedgerSheet LedgerSheet(Database& db) {
    // From kDay to kDay over every group of reagents.
    const GeneralLedger ledger = RunGeneralLedger(db, {kDay, kDay, std::nullopt, QStringLiteral("全部组别试剂")});
    return GeneralLedgerSheetContent(QList<QStringList>{GeneralLedgerHeaders()} + ledger.lines, ledger.figures,
                                     ledger.scope, QString(), kDay);
}

QList<PurchaseLine> PurchaseLines() {
    QList<PurchaseLine> lines;
    for (const TieLine& l : kLines) {
        PurchaseLine line;
        line.quantity = l.quantity;
        line.price = l.price;
        // The amount is the unrounded product, for example 15.5 x 190.17 = 2947.635; the purchase
        // total and rows must do their own rounding.
        line.amount = l.quantity * l.price;
        lines.append(line);
    }
    return lines;
}

// name gives the test its name, shown builds the text from the database, and expected is the UTF-8
// text it must equal.
struct Place {
    const char* name;
    QString (*shown)(Database&);
    const char* expected;
};

// Lets googletest print a Place by its name in failure messages.
void PrintTo(const Place& place, std::ostream* out) { *out << place.name; }

// The same figure appears in several formats: with thousands separators, with a ￥ and no
// separators, and in Chinese capital numerals.
const Place kPlaces[] = {
    {"MovementQueryCaption",
     [](Database& db) { return Figure(MovementCaption(RunMovementQuery(db, AllOf(MovementKind::StockOut)))); },
     "658,707.66"},
    {"MovementQuerySheetFigure", [](Database& db) { return QuerySheetTotal(db, 10); }, "￥658,707.66"},
    {"MovementQuerySheetCapitals", [](Database& db) { return QuerySheetTotal(db, 3); },
     "人民币：陆拾伍万捌仟柒佰零柒元陆角陆分"},
    {"StockInTreeYear", [](Database& db) { return TreeTotal(db, MovementKind::StockIn, 2, 0); }, "658,707.66"},
    {"StockInTreeDocument", [](Database& db) { return TreeTotal(db, MovementKind::StockIn, 4, 5, kStockInSlip); },
     "658,707.66"},
    {"StockOutTreeMonth", [](Database& db) { return TreeTotal(db, MovementKind::StockOut, 3, 5); }, "658,707.66"},
    {"StockInDocumentCaption",
     [](Database& db) { return MoneyText(StockInLinesTotal(ListStockInSlipLines(db, kStockInSlip))); }, "658,707.66"},
    {"StockOutDocumentCaption",
     [](Database& db) { return MovementSlipCaptionTotal(db, MovementKind::StockOut, kStockOutSlip); }, "658,707.66"},
    {"WriteOffDocumentCaption",
     [](Database& db) { return MovementSlipCaptionTotal(db, MovementKind::WriteOff, kWriteOffSlip); }, "658,707.66"},
    {"StockInDocumentSheet",
     [](Database& db) {
         const QList<QStringList> rows =
             QList<QStringList>{StockInSlipHeaders()} + StockInGridRows(ListStockInSlipLines(db, kStockInSlip));
         return SlipSheetTotal(StockInSlipSheet(rows, {}));
     },
     "658,707.66"},
    {"StockOutDocumentSheet",
     [](Database& db) { return MovementSlipSheetTotal(db, MovementKind::StockOut, kStockOutSlip); }, "658,707.66"},
    {"WriteOffDocumentSheet",
     [](Database& db) { return MovementSlipSheetTotal(db, MovementKind::WriteOff, kWriteOffSlip); }, "658,707.66"},
    {"GeneralLedgerStockIns", [](Database& db) { return LedgerSheet(db).totals[10]; }, "￥658707.66"},
    {"GeneralLedgerStock", [](Database& db) { return LedgerSheet(db).totals[13]; }, "￥658707.66"},
    {"YearlyStockOutsByMonth",
     [](Database& db) {
         const YearlyLedgerTable table =
             LoadYearlyLedger(db, {YearlyGrouping::ByMonth, 2026, QStringLiteral("张三"), kAllRights});
         return table.rows.value(4).value(2) + u' ' + table.rows.last().value(2);  // May, then the year
     },
     "658707.66 658707.66"},
    {"StockReportCaption",
     [](Database& db) {
         return Figure(RunStockList(db, StockSelection(), {kAllRights, QStringLiteral("张三"), kDay, 30}).caption);
     },
     "658,707.66"},
    {"StockReportSheet",
     [](Database& db) {
         const ReportGrid sheet = StockSheet(db);
         // The capitals from column 3 and the figure from column 11 of the totals row, joined by a
         // space.
         return sheet.text(sheet.rowCount(), 3) + u' ' + sheet.text(sheet.rowCount(), 11);
     },
     "人民币：陆拾伍万捌仟柒佰零柒元陆角陆分 ￥658707.66"},
    {"StockPie", [](Database& db) { return BuildStockPie(db, StockPieSplit::Group).title; },
     "库存试剂合计：658,707.66元，查询方式：[按试剂组别]"},
    {"StockInPie",
     [](Database& db) { return BuildMovementPie(db, 0, QStringLiteral("按供应商"), 2026, 0, QString()).title; },
     "2026年试剂入库共计：658,707.66元， 查询方式：[按供应商]"},
    {"OverviewStock",
     [](Database& db) {
         return OverviewFigureText(db, OverviewFigure::StockAll, {kDay, 30}).value;
     },
     "658707.66"},
    {"PurchaseGridCaption",
     [](Database&) { return Figure(OrderListCaption("N", 6, PurchaseLinesTotal(PurchaseLines()))); }, "658,707.66"},
    {"PurchaseSheet",
     [](Database&) {
         PurchaseSheetInput input;
         for (const TieLine& l : kLines) {
             input.quantities.append(l.quantity);
             input.prices.append(l.price);
         }
         return Figure(BuildPurchaseSheet(input).conditionLine);
     },
     "658,707.66"},
};

// FilledDatabaseTest supplies db_, filled by FillTieLines, and the Place parameter.
class ShownTotalsTest : public FilledDatabaseTest<Place, FillTieLines> {};

// Every place that shows the set's total adds its lines' amounts as they are shown.
TEST_P(ShownTotalsTest, ShowsTheOneTotalOfTheAmountsAsShown) {
    // Every entry of kPlaces is checked for the same total, 658,707.66 in its own format.
    EXPECT_EQ(GetParam().shown(*db_), QString::fromUtf8(GetParam().expected));
}

// Names each instance after its Place, so a failure shows which place disagrees.
INSTANTIATE_TEST_SUITE_P(Places, ShownTotalsTest, ::testing::ValuesIn(kPlaces),
                         [](const auto& info) { return std::string(info.param.name); });

// The lines the totals are made of: each amount cell shows its tie rounded away from zero.
TEST_F(ShownTotalsTest, EveryListShowsTheLinesAmountsAlike) {
    // Each half-fen amount rounds up in its last digit, for example 2947.635 to 2947.64 and 0.999
    // to 1.00.
    const QStringList shown = {"2947.64", "655306.23", "443.07", "2.68", "7.04", "1.00"};
    const auto column = [](const QList<QStringList>& rows, int col) {
        QStringList cells;
        // value() gives an empty text for a row shorter than the column, so a missing cell fails
        // the comparison.
        for (const QStringList& row : rows) cells.append(row.value(col));
        return cells;
    };
    EXPECT_EQ(column(RunMovementQuery(*db_, AllOf(MovementKind::WriteOff)).lines, kMovementAmountColumn), shown);
    EXPECT_EQ(column(StockInGridRows(ListStockInSlipLines(*db_, kStockInSlip)), kMovementTreeAmountColumn), shown);
    const MovementKind out = MovementKind::StockOut;
    EXPECT_EQ(column(MovementGridRows(out, ListMovementSlipLines(*db_, out, kStockOutSlip)), kMovementTreeAmountColumn),
              shown);
    EXPECT_EQ(column(PurchaseLineRows(PurchaseLines()), PurchaseColumn::Amount), shown);
}

}  // namespace

// The printed sheets lay their texts out to size their rows, which takes a graphical application.
int main(int argc, char** argv) {
    // The application must exist before any test lays out the sheet texts.
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
