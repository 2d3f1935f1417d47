/*
 * Tests the stock-in label queries and the label text helpers against a temporary database that
 * the fixture seeds before each test. The query tests list years, months and tree leaves for each
 * organisation mode, then the lines under one leaf, and compare the ids and texts against the
 * fixture's lines. The free-standing test covers the pure helpers: where label texts are placed,
 * how numbers are read from copy cells, and how copy totals and the print log entry are formed.
 * The helpers in the anonymous namespace turn Qt values into std containers, so EXPECT_EQ can
 * compare them and print both sides.
 */
#include <gtest/gtest.h>

#include "platform/database.h"
#include "stockin/barcode_labels.h"
#include "support/temp_program.h"

namespace {

// Converts to std::string so a failing comparison prints readable text rather than a QString
// object.
std::string S(const QString& text) { return text.toStdString(); }

// Keeps only each leaf's display text, in the order returned, so the tests check the order as well
// as the content.
std::vector<std::string> Texts(const QList<LabelTreeLeaf>& leaves) {
    std::vector<std::string> out;
    for (const LabelTreeLeaf& leaf : leaves) out.push_back(S(leaf.text));
    return out;
}

// Movement ids in returned order; these are compared with the values StockIn returned from
// lastInsertId.
std::vector<qint64> Ids(const QList<LabelLine>& lines) {
    std::vector<qint64> out;
    for (const LabelLine& line : lines) out.push_back(line.movementId);
    return out;
}

std::vector<int> Ints(const QList<int>& list) { return std::vector<int>(list.begin(), list.end()); }

}  // namespace

// A small stock: two suppliers, two manufacturers, three reagents, a second user, stock-in
// lines over three months of two years, and a stock-out that the tree must not show.
class BarcodeLabels : public ::testing::Test {
protected:
    // User 2 has rights made of 33 '1' characters. Reagents 1 to 3 have 条码输出 set to "1", "0" and
    // "2", so the line tests see one ticked value and two unticked values. Reagent 3 has no
    // barcode.
    void SetUp() override {
        db_ = program_.open();
        Exec("INSERT INTO 用户名称及权限 (ID, 用户, 密码, 权限) VALUES (2, ?, '', ?)", {"张三", QString(33, '1')});
        Exec("INSERT INTO 厂商 (厂商ID, 名称) VALUES (1, ?), (2, ?)", {"科华生物", "迈瑞"});
        Exec("INSERT INTO 供应商 (供应商ID, 名称) VALUES (1, ?), (2, ?)", {"华康", "远方"});
        const char* reagents =
            "INSERT INTO 试剂信息表 (试剂ID, 试剂名称, 规格, 单位, 条形码, 条码输出) VALUES (?, ?, ?, ?, ?, ?)";
        Exec(reagents, {1, "乙肝表面抗原", "48人份", "盒", "9625168100006", "1"});
        Exec(reagents, {2, "葡萄糖测定试剂", "2x50ml", "瓶", "4006381333931", "0"});
        Exec(reagents, {3, "稀释液", "500ml", "桶", "", "2"});
        // The argument order is date, document, invoice, supplier, place, reagent, quantity,
        // price, maker, user, batch, expiry. Lines a_ and b_ share one document, invoice and date
        // but differ in supplier, place and maker.
        a_ = StockIn("2016-05-07", "RK-20160507-001", "NO:111", 1, "冰箱1", 1, 10, 12.5, 1, 2, "B1", "2017-05-31");
        b_ = StockIn("2016-05-07", "RK-20160507-001", "NO:111", 1, "冰箱2", 2, 2.5, 3, 2, 1, "G7", "2016-12-01");
        // Maker 99 has no row in 厂商 and the expiry is empty, so this line tests the
        // empty-manufacturer case.
        c_ = StockIn("2016-05-20", "RK-20160520-001", "NO:222", 2, "冰箱1", 3, 1, 40, 99, 2, "X", "");
        d_ = StockIn("2016-06-01", "RK-20160601-001", "NO:111", 1, "冰箱1", 1, 5, 12.5, 1, 2, "B2", "2017-06-30");
        // A late line of the May document, booked in June.
        e_ = StockIn("2016-06-03", "RK-20160507-001", "NO:333", 2, "冰箱3", 1, 1, 12.5, 1, 1, "B3", "2017-07-01");
        // The only line in 2018, so the year list holds two stock-in years.
        f_ = StockIn("2018-01-15", "RK-20180115-001", "NO:444", 2, "柜子", 2, 4, 3, 2, 1, "G9", "2019-01-01");
        // 变动标志 '2' marks a stock-out. It is the only row in 2017, so that year must not appear in
        // the tree.
        Exec(
            "INSERT INTO 试剂变动 (变动标志, 单号, 发票号, 登记日期, 试剂ID, 供应商ID, 存放地点, 数量) "
            "VALUES ('2', 'CK-20170303-001', '', '2017-03-03', 1, 1, '冰箱1', 1)");
    }

    // A failed ASSERT returns only from this helper. The caller carries on, but the test is still
    // marked failed.
    void Exec(const QString& sql, const QVariantList& params = {}) {
        ASSERT_TRUE(db_->execute(sql, params)) << S(db_->lastError());
    }

    // This uses EXPECT rather than ASSERT because the helper returns a value. The returned
    // lastInsertId is the movement id that LabelLine reports.
    qint64 StockIn(const QString& date, const QString& doc, const QString& invoice, int supplier, const QString& place,
                   int reagent, double quantity, double price, int maker, int user, const QString& batch,
                   const QString& expiry) {
        EXPECT_TRUE(
            db_->execute("INSERT INTO 试剂变动 (变动标志, 单号, 发票号, 登记日期, 试剂ID, 批号, 有效期, 数量, 单价, "
                         "供应商ID, 操作者ID, 存放地点, 厂家ID) VALUES ('1', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                         {doc, invoice, date, reagent, batch, expiry, quantity, price, supplier, user, place, maker}))
            << S(db_->lastError());
        return db_->lastInsertId();
    }

    TempProgram program_;
    std::unique_ptr<Database> db_;
    qint64 a_ = 0, b_ = 0, c_ = 0, d_ = 0, e_ = 0, f_ = 0;
};

TEST_F(BarcodeLabels, TreeShowsStockInYearsMonthsAndLeavesByMode) {
    EXPECT_EQ(Ints(ListStockInYears(*db_)), (std::vector<int>{2016, 2018}));  // 2017 holds only a stock-out
    EXPECT_EQ(Ints(ListStockInMonths(*db_, 2016)), (std::vector<int>{5, 6}));
    EXPECT_EQ(Ints(ListStockInMonths(*db_, 2018)), (std::vector<int>{1}));
    EXPECT_TRUE(ListStockInMonths(*db_, 2017).isEmpty());

    // In month 6, document mode lists RK-20160507-001 because e_ was booked in June. Supplier mode
    // lists 华康 for d_ and 远方 for e_.
    const struct {
        int mode;
        int month;
        std::vector<std::string> leaves;
    } cases[] = {
        {LabelByDocument, 5, {"RK-20160507-001", "RK-20160520-001"}},
        {LabelByDocument, 6, {"RK-20160507-001", "RK-20160601-001"}},
        {LabelBySupplier, 5, {"华康", "远方"}},
        {LabelBySupplier, 6, {"华康", "远方"}},
        {LabelByInvoice, 5, {"NO:111", "NO:222"}},
        {LabelByPlace, 5, {"冰箱1", "冰箱2"}},
        {LabelByPlace, 6, {"冰箱1", "冰箱3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " month " << c.month);
        EXPECT_EQ(Texts(ListStockInTreeLeaves(*db_, c.mode, 2016, c.month)), c.leaves);
    }
    // Supplier leaves carry the supplier ID as their value, in the same order as their texts.
    // Other modes are called with value 0 in the tests below.
    const QList<LabelTreeLeaf> suppliers = ListStockInTreeLeaves(*db_, LabelBySupplier, 2016, 5);
    ASSERT_EQ(suppliers.size(), 2);
    EXPECT_EQ(suppliers[0].value, 1);
    EXPECT_EQ(suppliers[1].value, 2);

    EXPECT_EQ(S(LabelTreeRootTitle(LabelByDocument)), "按入库单号组织查询");
    EXPECT_EQ(S(LabelTreeRootTitle(LabelByPlace)), "按存放地点组织查询");
    EXPECT_EQ(S(LabelOrganisationHeader(LabelBySupplier)), "供应商");
    EXPECT_EQ(S(LabelOrganisationHeader(LabelByInvoice)), "发票号码");
}

// Lines dated 31 December 2099 and 31 December 9999 must still be listed by year, by month and by
// leaf. Each is the only line in its month, so exactly one id is expected.
TEST_F(BarcodeLabels, DecemberAtTheEdgesOfTheDateRangeListsItsLines) {
    const qint64 last = StockIn("2099-12-31", "RK-20991231-001", "NO:9", 1, "冰箱1", 1, 1, 1, 1, 2, "Z1", "");
    const qint64 old = StockIn("9999-12-31", "RK-99991231-001", "NO:9", 1, "冰箱1", 1, 1, 1, 1, 2, "Z2", "");
    EXPECT_EQ(Ints(ListStockInYears(*db_)), (std::vector<int>{2016, 2018, 2099, 9999}));
    for (const auto& [year, id] : {std::pair{2099, last}, std::pair{9999, old}}) {
        EXPECT_EQ(Ints(ListStockInMonths(*db_, year)), std::vector<int>{12}) << year;
        EXPECT_EQ(Ids(LabelLines(*db_, LabelBySupplier, {"华康", 1}, year, 12)), std::vector<qint64>{id}) << year;
        EXPECT_EQ(Ids(LabelLines(*db_, LabelByInvoice, {"NO:9", 0}, year, 12)), std::vector<qint64>{id}) << year;
    }
}

// The expected ids follow the fixture. For supplier 华康 in May they are a_ and b_, since c_ belongs
// to supplier 2. For place 冰箱1 in May they are a_ and c_, since b_ is in 冰箱2 and e_ was booked in
// June.
TEST_F(BarcodeLabels, LeafListsItsLinesWithTheJoinedNames) {
    const struct {
        int mode;
        LabelTreeLeaf leaf;
        int month;
        std::vector<qint64> ids;
        std::vector<std::string> column7;
    } cases[] = {
        // A document is listed whole, whatever month its lines were booked in.
        {LabelByDocument,
         {"RK-20160507-001", 0},
         5,
         {a_, b_, e_},
         {"RK-20160507-001", "RK-20160507-001", "RK-20160507-001"}},
        {LabelBySupplier, {"华康", 1}, 5, {a_, b_}, {"华康", "华康"}},
        {LabelBySupplier, {"华康", 1}, 6, {d_}, {"华康"}},
        {LabelByInvoice, {"NO:111", 0}, 5, {a_, b_}, {"NO:111", "NO:111"}},
        {LabelByInvoice, {"NO:111", 0}, 6, {d_}, {"NO:111"}},
        {LabelByPlace, {"冰箱1", 0}, 5, {a_, c_}, {"冰箱1", "冰箱1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " leaf " << S(c.leaf.text) << " month " << c.month);
        const QList<LabelLine> lines = LabelLines(*db_, c.mode, c.leaf, 2016, c.month);
        EXPECT_EQ(Ids(lines), c.ids);
        std::vector<std::string> column7;
        // The organisation column must repeat the leaf's text for every line the leaf lists.
        for (const LabelLine& line : lines) column7.push_back(S(line.organisation));
        EXPECT_EQ(column7, c.column7);
    }

    // The place leaf 冰箱1 in May returns a_ first and then c_. The fields of a_ are checked one by
    // one against the values SetUp stored.
    const QList<LabelLine> lines = LabelLines(*db_, LabelByPlace, {"冰箱1", 0}, 2016, 5);
    ASSERT_EQ(lines.size(), 2);
    const LabelLine& a = lines[0];
    EXPECT_EQ(S(a.reagentName), "乙肝表面抗原");
    EXPECT_EQ(a.stockInDate, QDate(2016, 5, 7));
    EXPECT_EQ(S(a.packageSize), "48人份");
    EXPECT_EQ(S(a.batch), "B1");
    EXPECT_EQ(a.expiry, QDate(2017, 5, 31));
    EXPECT_EQ(S(a.manufacturer), "科华生物");
    EXPECT_EQ(S(a.operatorName), "张三");
    EXPECT_DOUBLE_EQ(a.quantity, 10);
    EXPECT_DOUBLE_EQ(a.price, 12.5);
    EXPECT_EQ(S(a.unit), "盒");
    EXPECT_EQ(S(a.barcode), "9625168100006");
    EXPECT_TRUE(a.printTicked);
    // A manufacturer that no longer exists leaves its column empty; 条码输出 other than "1" is unticked.
    EXPECT_EQ(S(lines[1].manufacturer), "");
    EXPECT_FALSE(lines[1].printTicked);
    EXPECT_FALSE(LabelLines(*db_, LabelBySupplier, {"华康", 1}, 2016, 5)[1].printTicked);  // 条码输出 "0"

    // Leaf texts are values, not SQL.
    EXPECT_TRUE(LabelLines(*db_, LabelByDocument, {"x' OR '1'='1", 0}, 2016, 5).isEmpty());
}

// The preview has four texts and the printed label has five; the fifth is "copy/total", built from
// the copy index and the total text as given. The texts sit in two columns, at x 15 and x 125, on
// rows at y 77, 95 and 113. Dates have no zero padding, as in 2016-5-7.
TEST(BarcodeLabelTexts, LabelLinesAndNumbers) {
    LabelLine line;
    line.reagentName = "乙肝表面抗原";
    line.stockInDate = QDate(2016, 5, 7);
    line.expiry = QDate(2017, 12, 31);
    line.operatorName = "张三";

    const QList<LabelText> preview = LabelTexts(line);
    ASSERT_EQ(preview.size(), 4);  // the preview carries no copy number
    const QList<LabelText> printed = LabelTexts(line, 2, "1.5");
    ASSERT_EQ(printed.size(), 5);
    const struct {
        QPoint at;
        std::string text;
    } expected[] = {
        {{15, 77}, "试剂名称：乙肝表面抗原"}, {{15, 95}, "入库：2016-5-7"}, {{125, 95}, "失效：2017-12-31"},
        {{15, 113}, "入库人员：张三"},        {{125, 113}, "编号：2/1.5"},
    };
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(printed[i].at, expected[i].at) << i;
        EXPECT_EQ(S(printed[i].text), expected[i].text);
    }
    // An invalid date is formatted as an empty string.
    EXPECT_EQ(S(FormatLabelDate(QDate())), "");

    // LeadingNumber skips leading spaces, accepts a sign and a leading dot, and stops at the first
    // character that is not part of a number, so " 2.5x" gives 2.5 and "abc" gives 0.
    // LeadingInteger drops the fraction, so 2.5 gives 2 and -2 stays -2. LabelCopiesOf raises
    // negative values to 0.
    const struct {
        const char* text;
        double number;
        qint64 whole;
        qint64 copies;
    } numbers[] = {
        {"3", 3, 3, 3},    {" 2.5x", 2.5, 2, 2}, {"1.5", 1.5, 1, 1}, {"0.9", 0.9, 0, 0}, {".5", 0.5, 0, 0},
        {"-2", -2, -2, 0}, {"+7", 7, 7, 7},      {"abc", 0, 0, 0},   {"", 0, 0, 0},      {"12abc", 12, 12, 12},
    };
    for (const auto& n : numbers) {
        SCOPED_TRACE(n.text);
        EXPECT_DOUBLE_EQ(LeadingNumber(n.text), n.number);
        EXPECT_EQ(LeadingInteger(n.text), n.whole);
        EXPECT_EQ(LabelCopiesOf(n.text), n.copies);
    }
    // The total adds the whole copies of each line. "1.5" and "1.5" give 1 + 1 = 2, not 3. "0.5"
    // and "0.4" give 0. A line of "-1" adds 0.
    EXPECT_EQ(LabelCopyTotal({"3", "2"}), 5);
    EXPECT_EQ(LabelCopyTotal({"1.5", "1.5"}), 2);
    EXPECT_EQ(LabelCopyTotal({"0.5", "0.4"}), 0);
    EXPECT_EQ(LabelCopyTotal({"3", "-1"}), 3);  // the run prints 3, so it announces 3

    // Whole numbers print without a decimal part, and large values print without an exponent.
    EXPECT_EQ(S(NumberText(12)), "12");
    EXPECT_EQ(S(NumberText(2.5)), "2.5");
    EXPECT_EQ(S(NumberText(10000000)), "10000000");

    // Lines with 0 copies are left out of the log text, so 稀释液 does not appear. Each remaining
    // line reads as name[barcode]N份.
    EXPECT_EQ(S(LabelPrintLogItem({{"乙肝表面抗原", "9625168100006", 2}, {"稀释液", "", 0}})),
              "打印入库单形码：乙肝表面抗原[9625168100006]2份");
}
