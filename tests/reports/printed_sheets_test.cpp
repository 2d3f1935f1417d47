#include <gtest/gtest.h>

#include <QFileInfo>
#include <QGuiApplication>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <set>
#include <string>
#include <utility>

#include "data/figure_text.h"
#include "platform/database.h"
#include "purchase/purchase_page_parts.h"
#include "purchase/purchase_sheet.h"
#include "reports/general_ledger.h"
#include "reports/general_ledger_page.h"
#include "reports/movement_query.h"
#include "reports/movement_report_sheets.h"
#include "reports/reagent_ledger.h"
#include "reports/yearly_summary.h"
#include "reports/yearly_summary_print.h"
#include "status/stock_lists.h"
#include "status/stock_report.h"
#include "stockin/stock_in_documents.h"
#include "stockout/movement_documents.h"
#include "stockout/slip_sheet_content.h"
#include "stockout/slip_sheets.h"
#include "support/pdf_text.h"
#include "support/filled_database_test.h"
#include "support/movement_requests.h"
#include "ui/print_layout.h"
#include "ui/report_printer.h"

// Every printed sheet, filled with the longest names and the largest figures the
// laboratory's catalogue holds, read back from the PDF: each word lies inside its cell (a
// wrapped name is neither cut at its row's edges nor struck by its lines, a figure is not
// clipped at its sides), and every cell's text reads back whole, a figure or date as one word;
// a name too long for a page prints what the page holds of it, ending in "…", beside its
// line's other cells, whole on the same page.

namespace {

const QString kAllRights(33, u'1');
const QDate kDay(2026, 5, 14);
const QString kLongName = QStringLiteral("游离三碘甲状腺原氨酸检测试剂盒(磁微粒化学发光法)");
const QString kOtherName = QStringLiteral("结核分枝杆菌抗体检测试剂盒(酶联免疫法)");
// Names holding a word wider than any sheet's name column: a method's name, and a product code
// of 120 letters. Such a word breaks inside its cell rather than spill out of both sides.
const QString kMethodName = QStringLiteral("Electrochemiluminescence甲胎蛋白测定试剂盒");
const QString kCodeName = QStringLiteral("ImmunoturbidimetricCRPReagentLotA").repeated(4).left(120);
const QString kNames[] = {kLongName, kOtherName, kMethodName, kCodeName};
const QString kStockInSlip = QStringLiteral("[入]20260514-001");
const QString kStockOutSlip = QStringLiteral("[出]20260514-001");
const QString kWriteOffSlip = QStringLiteral("[报]20260514-001");
// The largest quantity and unit price of the catalogue's movements: 1,594,664.97 a line.
constexpr double kQuantity = 213, kPrice = 7486.69;
constexpr int kLinesPerReagent = 4;

qint64 Insert(Database& db, const char* sql, const QVariantList& values = {}) {
    db.execute(sql, values);
    return db.lastInsertId();
}

void FillLongLines(Database& db) {
    const qint64 supplier = Insert(db, "INSERT INTO 供应商 (名称, 拼音代码) VALUES ('华晨医疗器械', 'HCYLQX')");
    const qint64 maker = Insert(db, "INSERT INTO 厂商 (名称, 拼音代码) VALUES ('海川生物技术', 'HCSWJS')");
    for (const QString& name : kNames) {
        const qint64 reagent = Insert(db,
                                      "INSERT INTO 试剂信息表 (试剂名称, 拼音代码, 规格, 单位, 组别, 厂商ID, 停用) "
                                      "VALUES (?, 'YLSD', 'R1:2×60ml R2:1×30ml', '盒', '生化', ?, '1')",
                                      {name, maker});
        for (int line = 0; line < kLinesPerReagent; ++line) {
            const char* insert =
                "INSERT INTO 试剂变动 (变动标志, 单号, 发票号, 登记日期, 试剂ID, 批号, 有效期, 数量, 单价, 供应商ID, "
                "厂家ID, 认领部门, 认领人, 报损原因, 存放地点, 入库ID) VALUES (?, ?, 'NO:11315543', '2026-05-14', ?, "
                "'201611907', '2027-12-31', ?, ?, ?, ?, '分子诊断室', '王颖军', '试剂变质', '冷藏柜3号(2-8℃)', ?)";
            const qint64 stockIn =
                Insert(db, insert, {"1", kStockInSlip, reagent, kQuantity, kPrice, supplier, maker, QVariant()});
            Insert(db, insert, {"2", kStockOutSlip, reagent, kQuantity / 3, kPrice, supplier, maker, stockIn});
            Insert(db, insert, {"3", kWriteOffSlip, reagent, 1, kPrice, supplier, maker, stockIn});
            Insert(db,
                   "INSERT INTO 库存表 (入库ID, 试剂ID, 批号, 有效期, 数量, 单价, 存放地点, 供应商ID) "
                   "VALUES (?, ?, '201611907', '2027-12-31', ?, ?, '冷藏柜3号(2-8℃)', ?)",
                   {stockIn, reagent, kQuantity - kQuantity / 3 - 1, kPrice, supplier});
        }
    }
}

MovementQueryRequest AllOf(MovementKind kind) { return ThisYearsMovements(kind, kDay); }

qint64 FirstReagent(Database& db) { return db.scalar("SELECT min(试剂ID) FROM 试剂信息表").toLongLong(); }

void MovementSlip(Database& db, ReportGrid& sheet, MovementKind kind, const QString& slip) {
    const QList<QStringList> rows = QList<QStringList>{MovementGridLayout(kind).titles} +
                                    MovementGridRows(kind, ListMovementSlipLines(db, kind, slip));
    BuildSlipSheet(sheet, MovementSlipSheet(kind, rows, SheetConditionFromBoxes(kind, slip, kDay, {}, 0), {}));
}

void YearlySheet(Database& db, ReportGrid& sheet, YearlyGrouping grouping) {
    const YearlyLedgerTable table = LoadYearlyLedger(db, {grouping, 2026, QStringLiteral("张三"), kAllRights});
    BuildYearlyLedgerPrintSheet(sheet, QList<QStringList>{table.headers} + table.rows, grouping, QString(), kDay);
}

// A period ledger of the reagent with the longest name, whose figures run to 8, 11 and 14
// characters in the price, amount and stock columns.
void LongFigureLedger(ReportGrid& sheet) {
    const QString f8 = QStringLiteral("15946.65"), f11 = QStringLiteral("-1594664.97"),
                  f14 = QStringLiteral("-1594664.97125");
    const QString in = QStringLiteral("[入]20260514-001"), out = QStringLiteral("[出]20260514-001");
    const QString supplier = QStringLiteral("华晨医疗器械"), person = QStringLiteral("王颖军");
    const QList<QStringList> rows{
        {"1", "上期结转", "", "", "", "", f8, "", f14, f8, "", f11, "", "", "", f14, f8, f14, ""},
        {"2", "2026年5月14日", "入库", in, kLongName, supplier, "213", f8, f11, "", "", "", "", "", "", f11, f14, f14,
         person},
        {"3", "2026年5月14日", "出库", out, kOtherName, supplier, "", "", "", "71.33333333333", f14, f14, "", "", "",
         f14, f8, f11, person},
        {"4", "2026年5月14日", "报损", out, kLongName, supplier, "", "", "", "", "", "", f8, f11, f14, f8, f11, f14,
         person},
        {"", "合计", "", "", "", "", f14, "", f14, f11, "", f14, f8, "", f14, f14, f11, f14, ""}};
    LedgerReagentInfo info;
    info.name = kLongName;
    info.packageSize = QStringLiteral("R1:2×60ml R2:1×30ml");
    info.unit = QStringLiteral("盒");
    info.maker = QStringLiteral("海川生物技术");
    BuildReagentLedgerPrintSheet(sheet, rows, {kLongName, info, true, QStringLiteral("张三"), kDay});
}

struct Sheet {
    const char* name;
    void (*build)(Database&, ReportGrid&);
};

void PrintTo(const Sheet& sheet, std::ostream* out) { *out << sheet.name; }

const Sheet kSheets[] = {
    {"StockReport",
     [](Database& db, ReportGrid& sheet) {
         const StockListOutcome list =
             RunStockList(db, StockSelection(), {kAllRights, QStringLiteral("张三"), kDay, 30});
         BuildStockReportPrintSheet(sheet, QList<QStringList>{list.headers} + list.rows, list.amounts, list.mode,
                                    list.condition, QString(), kDay);
     }},
    {"Requisition",
     [](Database& db, ReportGrid& sheet) {
         PurchaseSheetInput input;
         QStringList header;
         for (int c = 0; c < 15; ++c) header << QStringLiteral("列%1").arg(c);
         input.rows << header;
         for (const QString& name : kNames) {
             input.rows << QStringList{QStringLiteral("1"),
                                       name,
                                       QStringLiteral("R1:2×60ml R2:1×30ml"),
                                       QStringLiteral("海川生物技术"),
                                       QString(),
                                       QString(),
                                       QStringLiteral("568"),
                                       QStringLiteral("213"),
                                       QStringLiteral("7486.69"),
                                       QStringLiteral("盒"),
                                       QStringLiteral("1594664.97"),
                                       QString(),
                                       QString(),
                                       QString(),
                                       QString()};
             input.quantities << kQuantity;
             input.prices << kPrice;
         }
         input.today = kDay;
         LayPurchaseSheet(sheet, BuildPurchaseSheet(input));
         Q_UNUSED(db);
     }},
    {"MovementQuery",
     [](Database& db, ReportGrid& sheet) {
         const MovementQueryResult result = RunMovementQuery(db, AllOf(MovementKind::StockIn));
         BuildMovementQueryPrintSheet(sheet, QList<QStringList>{MovementHeaders(MovementKind::StockIn)} + result.lines,
                                      result.total, {AllOf(MovementKind::StockIn), QString(), kDay});
     }},
    {"ReagentLedger",
     [](Database& db, ReportGrid& sheet) {
         LedgerRequest request;
         request.reagentId = FirstReagent(db);
         request.reagentText = kLongName;
         request.period = LedgerPeriod::Year;
         request.today = kDay;
         request.userName = QStringLiteral("张三");
         request.rights = kAllRights;
         const ReagentLedger ledger = LoadReagentLedger(db, request);
         BuildReagentLedgerPrintSheet(sheet, ledger.rows.mid(1),
                                      {kLongName, ledger.info, true, QStringLiteral("张三"), kDay});
     }},
    {"ReagentLedgerLongFigures", [](Database&, ReportGrid& sheet) { LongFigureLedger(sheet); }},
    {"GeneralLedger",
     [](Database& db, ReportGrid& sheet) {
         const GeneralLedger ledger =
             RunGeneralLedger(db, {kDay.addDays(-1), kDay, std::nullopt, QStringLiteral("全部组别试剂")});
         BuildGeneralLedgerPrintSheet(
             sheet, GeneralLedgerSheetContent(QList<QStringList>{GeneralLedgerHeaders()} + ledger.lines, ledger.figures,
                                              ledger.scope, QString(), kDay));
     }},
    {"YearlyByMonth", [](Database& db, ReportGrid& sheet) { YearlySheet(db, sheet, YearlyGrouping::ByMonth); }},
    {"YearlyByDepartment",
     [](Database& db, ReportGrid& sheet) { YearlySheet(db, sheet, YearlyGrouping::ByDepartment); }},
    {"YearlyByMonthAndDepartment",
     [](Database& db, ReportGrid& sheet) { YearlySheet(db, sheet, YearlyGrouping::ByMonthAndDepartment); }},
    {"StockInSheet",
     [](Database& db, ReportGrid& sheet) {
         const QList<QStringList> rows =
             QList<QStringList>{StockInSlipHeaders()} + StockInGridRows(ListStockInSlipLines(db, kStockInSlip));
         BuildSlipSheet(sheet, StockInSlipSheet(rows, {QString(), QStringLiteral("张三"), kDay}));
     }},
    {"StockOutSheet",
     [](Database& db, ReportGrid& sheet) { MovementSlip(db, sheet, MovementKind::StockOut, kStockOutSlip); }},
    {"WriteOffSheet",
     [](Database& db, ReportGrid& sheet) { MovementSlip(db, sheet, MovementKind::WriteOff, kWriteOffSlip); }},
};

QString WithoutSpaces(QString text) { return text.remove(QRegularExpression(QStringLiteral("\\s"))); }

// How far a word's ink may reach past its cell: the type's own rounding, well below a stroke.
constexpr double kTolerance = 0.6;

// Where a word's ink lies: pdftotext boxes a word from the font's ascent to its descent, for
// the printer's CJK face 1.16 em above the baseline and 0.288 em below it, while its glyphs
// stay within 0.88 em above and 0.12 em below; the line gap above and below is blank paper.
double TypeSize(const QRectF& box) { return box.height() / (1.16 + 0.288); }
QRectF Ink(const QRectF& box) {
    const double em = TypeSize(box);
    return box.adjusted(0, (1.16 - 0.88) * em, 0, -(0.288 - 0.12) * em);
}

// A cell's words as a reader takes them: line by line, each line from the left (pdftotext
// lists the words of one line in an order of its own where the line has wide gaps).
QStringList LineByLine(QList<PdfWord> words) {
    std::stable_sort(words.begin(), words.end(), [](const PdfWord& a, const PdfWord& b) {
        if (std::abs(a.box.top() - b.box.top()) > a.box.height() / 2) return a.box.top() < b.box.top();
        return a.box.left() < b.box.left();
    });
    QStringList texts;
    for (const PdfWord& w : words) texts << w.text;
    return texts;
}

// The smallest type a reader is given, in points, less what the PDF's rounding of a box takes.
constexpr double kSmallestType = 6 - 0.01;

// A sheet printed to PDF and read back: where each cell or merged range printed, the words
// found in it, and the page's body (the paper less its margins) in points. Each word must lie
// inside a cell, in legible type.
struct ReadBackSheet {
    std::vector<ReportPrinter::PrintedCell> cells;
    std::vector<QList<PdfWord>> words;  // by cell
    QRectF body;
};

ReadBackSheet PrintAndReadBack(const ReportGrid& sheet) {
    ReadBackSheet read;
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("sheet.pdf"));
    ReportPrinter printer(sheet);
    if (!printer.printToPdf(pdf)) {
        ADD_FAILURE() << "the sheet did not print";
        return read;
    }
    QPrinter probe(QPrinter::HighResolution);
    printer.configurePrinter(probe);
    probe.setOutputFormat(QPrinter::PdfFormat);
    read.cells = printer.printedCells(probe);
    const QPageLayout page = probe.pageLayout();
    read.body = page.fullRect(QPageLayout::Point).marginsRemoved(page.margins(QPageLayout::Point));
    const QList<PdfWord> words = PdfWords(pdf);
    EXPECT_FALSE(words.isEmpty());

    const std::vector<ReportPrinter::PrintedCell>& cells = read.cells;
    read.words.resize(cells.size());
    for (const PdfWord& w : words) {
        size_t found = cells.size();
        for (size_t i = 0; i < cells.size() && found == cells.size(); ++i)
            if (cells[i].page == w.page && cells[i].rect.contains(w.box.center())) found = i;
        if (found == cells.size()) {
            EXPECT_TRUE(QStringLiteral("第 %1 页").arg(w.page).contains(w.text))
                << "outside every cell: " << w.text.toStdString() << " on page " << w.page;
            continue;
        }
        EXPECT_GE(TypeSize(w.box), kSmallestType)
            << w.text.toStdString() << " in row " << cells[found].row << " column " << cells[found].column;
        const QRectF room = cells[found].rect.adjusted(-kTolerance, -kTolerance, kTolerance, kTolerance);
        const QRectF ink = Ink(w.box);
        EXPECT_TRUE(room.contains(ink)) << w.text.toStdString() << " at (" << ink.left() << ", " << ink.top() << ")-("
                                        << ink.right() << ", " << ink.bottom() << ") leaves row " << cells[found].row
                                        << " column " << cells[found].column << " (" << cells[found].rect.left() << ", "
                                        << cells[found].rect.top() << ")-(" << cells[found].rect.right() << ", "
                                        << cells[found].rect.bottom() << ")";
        read.words[found] << w;
    }
    return read;
}

// A cell's text as it must read back whole, and as it did: a figure or date as one word
// (never wrapped, never split), any other text line by line without its spaces.
std::pair<std::string, std::string> WholeAndRead(const QString& text, const QList<PdfWord>& words) {
    const QString shown = text.trimmed();
    const bool figure = IsFigureText(shown) && !shown.contains(QRegularExpression(QStringLiteral("\\s")));
    return {(figure ? shown : WithoutSpaces(text)).toStdString(),
            LineByLine(words).join(figure ? QStringLiteral("|") : QString()).toStdString()};
}

class PrintedSheetsTest : public FilledDatabaseTest<Sheet, FillLongLines> {
protected:
    void SetUp() override { CreatePrintLayout(); }
    void TearDown() override { ReleasePrintLayout(); }
};

TEST_P(PrintedSheetsTest, EveryTextLiesWholeInsideItsCellInLegibleType) {
    ReportGrid sheet;
    GetParam().build(*db_, sheet);
    ASSERT_GT(sheet.rowCount(), 3);
    const ReadBackSheet read = PrintAndReadBack(sheet);
    for (size_t i = 0; i < read.cells.size(); ++i) {
        const auto [whole, printed] = WholeAndRead(sheet.text(read.cells[i].row, read.cells[i].column), read.words[i]);
        EXPECT_EQ(printed, whole) << "row " << read.cells[i].row << " column " << read.cells[i].column;
    }
}

// On a paper too small for its head rows and one line, no sheet prints pages without a line
// (A8 used to give the stock-in sheet seven pages of its title and conditions, figures cut).
TEST_P(PrintedSheetsTest, OnAPaperTooSmallForItNothingPrints) {
    ReportGrid sheet;
    GetParam().build(*db_, sheet);
    ReportPrinter printer(sheet);
    QPrinter probe(QPrinter::HighResolution);
    printer.configurePrinter(probe);
    probe.setOutputFormat(QPrinter::PdfFormat);
    EXPECT_TRUE(printer.fitsPaper(probe));
    probe.setPageSize(QPageSize(QPageSize::A8));
    EXPECT_FALSE(printer.fitsPaper(probe));
    QTemporaryDir dir;
    probe.setOutputFileName(dir.filePath(QStringLiteral("a8.pdf")));
    EXPECT_FALSE(printer.render(&probe));
    EXPECT_FALSE(QFileInfo::exists(probe.outputFileName()));
}

// A stock-in sheet whose second line names a reagent too long for a page: its name wrapped
// would run past the page's foot, and the line's figures, centred in its row, off the paper.
class PrintedLongNameTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override { CreatePrintLayout(); }
    void TearDown() override { ReleasePrintLayout(); }
};

// A stock-in sheet of three lines, the second naming the reagent `name`.
void StockInSheetWith(ReportGrid& sheet, const QString& name) {
    QList<StockInLine> lines(3);
    for (int i = 0; i < lines.size(); ++i) {
        StockInLine& l = lines[i];
        l.movementId = i + 1;
        l.date = kDay;
        l.reagentName = i == 1 ? name : kOtherName;
        l.packageSize = QStringLiteral("R1:2×60ml R2:1×30ml");
        l.batch = QStringLiteral("2016119%1").arg(i);
        l.expiry = QDate(2027, 12, 31);
        l.manufacturer = QStringLiteral("海川生物技术");
        l.quantity = kQuantity + i;
        l.price = kPrice;
        l.unit = QStringLiteral("盒");
        l.amount = l.quantity * l.price;
        l.place = QStringLiteral("冷藏柜3号(2-8℃)");
        l.supplier = QStringLiteral("华晨医疗器械");
        l.slipNumber = kStockInSlip;
    }
    BuildSlipSheet(sheet, StockInSlipSheet(QList<QStringList>{StockInSlipHeaders()} + StockInGridRows(lines),
                                           {QString(), QStringLiteral("张三"), kDay}));
}

TEST_P(PrintedLongNameTest, TheRowHoldsToThePageWithEveryFigureAndItsNameEndsInAnEllipsis) {
    QString name;
    while (name.size() < GetParam()) name += kLongName;
    name.truncate(GetParam());
    ReportGrid sheet;
    StockInSheetWith(sheet, name);
    const int longRow = sheet.headRowCount() + 2;
    ASSERT_EQ(sheet.text(longRow, 3), name);
    const ReadBackSheet read = PrintAndReadBack(sheet);

    std::set<int> longRowPages;
    for (size_t i = 0; i < read.cells.size(); ++i) {
        const ReportPrinter::PrintedCell& cell = read.cells[i];
        EXPECT_TRUE(read.body.adjusted(-kTolerance, -kTolerance, kTolerance, kTolerance).contains(cell.rect))
            << "row " << cell.row << " column " << cell.column << " reaches " << cell.rect.bottom() << " below "
            << read.body.bottom();
        if (cell.row == longRow) longRowPages.insert(cell.page);
        const auto [whole, printed] = WholeAndRead(sheet.text(cell.row, cell.column), read.words[i]);
        if (cell.row != longRow || cell.column != 3) {
            EXPECT_EQ(printed, whole) << "row " << cell.row << " column " << cell.column;
            continue;
        }
        const QString shown = QString::fromStdString(printed);
        ASSERT_TRUE(shown.endsWith(u'…')) << printed;
        EXPECT_TRUE(name.startsWith(shown.chopped(1))) << printed;
        EXPECT_GT(shown.size(), 100) << printed;  // the page's worth of the name, not a line of it
    }
    EXPECT_EQ(longRowPages.size(), 1u);
}

// 400 characters used to print 282 of them with nothing to say where they stopped.
INSTANTIATE_TEST_SUITE_P(Lengths, PrintedLongNameTest, ::testing::Values(400, 10000));

// A word wider than the name column breaks inside the cell: its first letters begin the
// cell's first line, and every letter prints inside it (it used to print centred, clipped at
// both of its column's lines, its start and end hidden under the neighbouring cells).
class PrintedLongWordTest : public PrintedLongNameTest {};

TEST_P(PrintedLongWordTest, TheWordBreaksInsideItsCellFromItsFirstLetter) {
    const QString name = GetParam() == 0 ? kMethodName : kCodeName;
    ReportGrid sheet;
    StockInSheetWith(sheet, name);
    const int row = sheet.headRowCount() + 2;
    ASSERT_EQ(sheet.text(row, 3), name);
    const ReadBackSheet read = PrintAndReadBack(sheet);  // every word inside its cell
    bool seen = false;
    for (size_t i = 0; i < read.cells.size(); ++i) {
        const ReportPrinter::PrintedCell& cell = read.cells[i];
        if (cell.row != row || cell.column != 3) continue;
        seen = true;
        const auto [whole, printed] = WholeAndRead(name, read.words[i]);
        EXPECT_EQ(printed, whole);
        const QStringList lines = LineByLine(read.words[i]);
        ASSERT_GT(lines.size(), 1) << printed;
        EXPECT_TRUE(lines.first().startsWith(name.left(6))) << printed;
        for (const PdfWord& w : read.words[i])
            if (w.text == lines.first())  // the first line fills the cell from its start
                EXPECT_LT(w.box.left() - cell.rect.left(), TypeSize(w.box)) << w.box.left() << " " << cell.rect.left();
    }
    EXPECT_TRUE(seen);
}

INSTANTIATE_TEST_SUITE_P(Words, PrintedLongWordTest, ::testing::Values(0, 1));

// The head rows of the reagent ledger (its title and the reagent's data) and of the movement
// query (its conditions) hold every line inside them on every page: they grow, and where a
// name would take more than the page allows, the name gives way, ending in "…", so that what
// follows it still prints.
enum class NameShown { Whole, Cut, WholeOrCut };
struct HeadRowCase {
    const char* label;
    int nameLength;
    QString packageSize;
    QString maker;
    NameShown name;
};

void PrintTo(const HeadRowCase& c, std::ostream* out) { *out << c.label; }

const QString kLongPackage = QStringLiteral("R1:4×60ml R2:2×20ml 校准品:2×1ml 质控品:2×1ml（配套使用）");
const QString kLongMaker = QStringLiteral("罗氏诊断产品（上海）有限公司 Roche Diagnostics GmbH Mannheim");

// 400 characters fill the head rows as far as half a page (the ledger's second row gives way
// to its title); 3,000 would take more than every page.
const HeadRowCase kHeadRowCases[] = {
    {"RealisticNameLongPackageAndMaker", 52, kLongPackage, kLongMaker, NameShown::Whole},
    {"FourHundredCharacters", 400, kLongPackage, kLongMaker, NameShown::WholeOrCut},
    {"ThreeThousandCharacters", 3000, kLongPackage, kLongMaker, NameShown::Cut},
    {"ThreeThousandCharactersShortData", 3000, QStringLiteral("48人份/盒"), QStringLiteral("海川生物技术"),
     NameShown::Cut},
};

QString NameOf(int length) {
    QString name;
    while (name.size() < length) name += kLongName + kMethodName;
    return name.left(length);
}

class PrintedHeadRowsTest : public ::testing::TestWithParam<HeadRowCase> {
protected:
    void SetUp() override { CreatePrintLayout(); }
    void TearDown() override { ReleasePrintLayout(); }

    // Each page's cell at (row, 1) as read back without spaces.
    static QStringList HeadTexts(const ReadBackSheet& read, int row) {
        QStringList texts;
        for (size_t i = 0; i < read.cells.size(); ++i)
            if (read.cells[i].row == row && read.cells[i].column == 1)
                texts << WithoutSpaces(LineByLine(read.words[i]).join(QString()));
        return texts;
    }
    // The name as printed between `before` and `after`: whole, or its start ending in "…".
    static void ExpectName(const QString& printed, const QString& before, const QString& name, const QString& after,
                           NameShown expected) {
        ASSERT_TRUE(printed.startsWith(before)) << printed.toStdString();
        ASSERT_TRUE(printed.endsWith(after)) << printed.toStdString();
        const QString shown = printed.mid(before.size(), printed.size() - before.size() - after.size());
        if (expected == NameShown::Whole || (expected == NameShown::WholeOrCut && !shown.endsWith(u'…'))) {
            EXPECT_EQ(shown.toStdString(), WithoutSpaces(name).toStdString());
            return;
        }
        ASSERT_TRUE(shown.endsWith(u'…')) << printed.toStdString();
        EXPECT_TRUE(WithoutSpaces(name).startsWith(shown.chopped(1))) << printed.toStdString();
    }
};

TEST_P(PrintedHeadRowsTest, TheLedgerSheetsTitleAndReagentRowHoldTheirLines) {
    const HeadRowCase& c = GetParam();
    const QString name = NameOf(c.nameLength);
    const QString f8 = QStringLiteral("15946.65");
    QList<QStringList> rows;
    for (int i = 1; i <= 40; ++i)
        rows << QStringList{QString::number(i),
                            "2026年5月14日",
                            "入库",
                            kStockInSlip,
                            name.left(30),
                            "华晨医疗器械",
                            "213",
                            f8,
                            "3396636.45",
                            "",
                            "",
                            "",
                            "",
                            "",
                            "",
                            "213",
                            f8,
                            "3396636.45",
                            "王颖军"};
    rows << QStringList{"", "合计", "", "", "", "", "8520", "", "135866452", "", "", "", "", "", "", "", "", "", ""};
    LedgerReagentInfo info;
    info.name = name;
    info.packageSize = c.packageSize;
    info.unit = QStringLiteral("盒");
    info.maker = c.maker;
    ReportGrid sheet;
    BuildReagentLedgerPrintSheet(sheet, rows, {name, info, false, QStringLiteral("张三"), kDay});
    const ReadBackSheet read = PrintAndReadBack(sheet);  // every word inside its cell

    const QStringList titles = HeadTexts(read, 1), data = HeadTexts(read, 2);
    ASSERT_GT(titles.size(), 1);  // the head rows print on every page
    ASSERT_EQ(data.size(), titles.size());
    for (const QString& title : titles) ExpectName(title, "〖", name, "〗台账", c.name);
    for (const QString& line : data)
        ExpectName(line, "试剂名称:", name, WithoutSpaces("规格:" + c.packageSize + "单位:盒生产厂家:" + c.maker),
                   c.name);
}

TEST_P(PrintedHeadRowsTest, TheMovementQuerySheetsConditionsHoldTheirLines) {
    const HeadRowCase& c = GetParam();
    const QString name = NameOf(c.nameLength);
    MovementReportBasis basis{AllOf(MovementKind::StockIn), QString(), kDay};
    basis.request.supplier = {true, 1, QStringLiteral("华晨医疗器械")};
    basis.request.reagent = {true, 1, name};
    basis.request.manufacturer = {true, 1, c.maker};
    QStringList line(kMovementColumns);
    line[1] = QStringLiteral("2026-05-14");
    line[2] = name.left(30);
    line[6] = QStringLiteral("213");
    line[7] = QStringLiteral("15946.65");
    line[9] = QStringLiteral("3396636.45");
    line[14] = kStockInSlip;
    QList<QStringList> rows{MovementHeaders(MovementKind::StockIn)};
    for (int i = 1; i <= 40; ++i) {
        line[0] = QString::number(i);
        rows << line;
    }
    ReportGrid sheet;
    BuildMovementQueryPrintSheet(sheet, rows, 0, basis);
    const ReadBackSheet read = PrintAndReadBack(sheet);  // every word inside its cell

    const QStringList conditions = HeadTexts(read, 2);
    ASSERT_GT(conditions.size(), 1);
    for (const QString& printed : conditions)
        ExpectName(printed, "打印时间：2026年5月14日查询条件:〖供应商〗华晨医疗器械〖组别〗不限〖试剂名称〗", name,
                   WithoutSpaces("〖生产厂家〗" + c.maker), c.name);
}

INSTANTIATE_TEST_SUITE_P(Names, PrintedHeadRowsTest, ::testing::ValuesIn(kHeadRowCases),
                         [](const ::testing::TestParamInfo<HeadRowCase>& info) {
                             return std::string(info.param.label);
                         });

INSTANTIATE_TEST_SUITE_P(Sheets, PrintedSheetsTest, ::testing::ValuesIn(kSheets),
                         [](const ::testing::TestParamInfo<Sheet>& info) { return std::string(info.param.name); });

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);  // the sheets lay out their texts to size their rows
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
