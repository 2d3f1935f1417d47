/*
 * Checks the headcount purchase proposal in three steps. Two parameter tables drive HeadcountNeed
 * (need from a person count) and HeadcountQuantity (that need less stock) case by case. The
 * HeadcountDb fixture links reagents to a module, records stock movements and calls
 * GenerateHeadcountOrder, then compares its lines, outcome and caption.
 */
#include "purchase/head_count_orders.h"

#include <gtest/gtest.h>

#include "purchase_fixture.h"

namespace purchase_test {
namespace {

// One row of the need table: persons are divided by perPerson and then by perUnit, so 1000, 2, 48
// gives 1000 / 2 / 48 = 10.4, which rounds up to 11.
struct NeedCase {
    qint64 persons, perPerson, perUnit;
    HeadcountRounding rounding;
    double expected;
};

class HeadcountNeedTable : public ::testing::TestWithParam<NeedCase> {};

TEST_P(HeadcountNeedTable, DividesPersonsByBothTestCounts) {
    const NeedCase& c = GetParam();
    EXPECT_DOUBLE_EQ(HeadcountNeed(c.persons, c.perPerson, c.perUnit, c.rounding), c.expected);
}

constexpr auto kUp = HeadcountRounding::RoundUp;
constexpr auto kHalf = HeadcountRounding::HalfAway;

// Rounding up is the whole part plus one, a whole result included: 960 / 48 = 20 needs 21.
INSTANTIATE_TEST_SUITE_P(Cases, HeadcountNeedTable,
                         ::testing::Values(NeedCase{1000, 1, 48, kUp, 21}, NeedCase{1000, 1, 48, kHalf, 21},
                                           NeedCase{960, 1, 48, kUp, 21}, NeedCase{960, 1, 48, kHalf, 20},
                                           NeedCase{984, 1, 48, kUp, 21}, NeedCase{984, 1, 48, kHalf, 21},
                                           NeedCase{970, 1, 48, kHalf, 20}, NeedCase{1000, 2, 48, kUp, 11},
                                           NeedCase{0, 1, 48, kUp, 1}, NeedCase{0, 1, 48, kHalf, 0}));

// One row of the quantity table: with deduct set, the stock comes off the need and the result
// stops at zero (21 less 30 gives 0); without deduct the need stands.
struct DeductCase {
    double need, stock;
    bool deduct;
    double expected;
};

class HeadcountQuantityTable : public ::testing::TestWithParam<DeductCase> {};

TEST_P(HeadcountQuantityTable, DeductsTheStockWhenAsked) {
    const DeductCase& c = GetParam();
    EXPECT_DOUBLE_EQ(HeadcountQuantity(c.need, c.stock, c.deduct), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, HeadcountQuantityTable,
                         ::testing::Values(DeductCase{21, 0, true, 21}, DeductCase{21, 5, true, 16},
                                           DeductCase{21, 20.5, true, 0.5}, DeductCase{21, 21, true, 0},
                                           DeductCase{21, 30, true, 0}, DeductCase{21, 30, false, 21}));

// Members are filled in declaration order as the fixture is built, so the suppliers, the module
// and both reagents exist before a test body runs.
class HeadcountDb : public PurchaseDb {
protected:
    qint64 s1 = AddSupplier(*db, "康泰");
    qint64 s2 = AddSupplier(*db, "瑞祥");
    qint64 module = Module("入职体检", "按体检");
    qint64 a = Reagent("甲试剂");
    qint64 b = Reagent("乙试剂", QStringLiteral("生化试剂"), QStringLiteral("0"));

    // Builds a request for the 入职体检 module with the person count as typed text, leaving every
    // other field at its default.
    HeadcountRequest Request(const QString& persons) const {
        HeadcountRequest r;
        r.module = {QStringLiteral("入职体检"), module};
        r.personsText = persons;
        return r;
    }
};

TEST_F(HeadcountDb, OneLinePerLinkedReagentWithItsNewestStockIn) {
    db->execute("UPDATE 试剂信息表 SET 测试 = 48");
    Link(module, a, 1);
    Link(module, b, 2);  // stopped reagents are listed too
    // A link from another module adds no line, so the proposal still has two.
    Link(Module("其他", "按体检"), a, 5);
    Move("1", {2016, 1, 1}, a, 5, 12.5, s1);
    Move("1", {2016, 2, 1}, a, 5, 13.3, s2);
    Move("2", {2016, 3, 1}, a, 1, 13.3, s1);  // a stock-out does not name the supplier here
    // The newest stock-in of a is the second one, at 13.3 from s2; the later stock-out is not a
    // stock-in, so the supplier and price come from the second.
    const PurchaseProposal p = GenerateHeadcountOrder(*db, Request("1000"));
    ASSERT_TRUE(p.outcome.ok);
    ASSERT_EQ(p.lines.size(), 2);
    EXPECT_DOUBLE_EQ(p.lines[0].stock, 10);
    EXPECT_DOUBLE_EQ(p.lines[0].quantity, 11);        // need 21 less the stock of 10
    EXPECT_FLOAT_EQ(float(p.lines[0].price), 13.3f);  // kept in single precision
    EXPECT_EQ(p.lines[0].supplierId, s2);
    EXPECT_EQ(p.lines[0].supplierName, "瑞祥");
    EXPECT_DOUBLE_EQ(p.lines[1].quantity, 11);  // 1000 / 2 / 48 = 10.4, no stock
    EXPECT_EQ(p.lines[1].supplierId, 0);
    // b has no stock-in, so its price shows as 0.00 and the total is 11 × 13.3 + 0 = 146.30.
    EXPECT_EQ(PurchaseLineTexts(p.lines[1])[PurchaseColumn::Price], "0.00");
    // The total as the purchase grid's caption gives it for the same lines: two decimals.
    EXPECT_EQ(p.caption, "  [ 入职体检 ]1000人需采购2种试剂，金额合计：￥146.30");
}

// A newest price an earlier release stored with a fraction of a fen is taken at the fen it is
// shown at, 2.675 as 2.68: in single precision it read 2.67499995 and showed 2.67.
TEST_F(HeadcountDb, TakesTheNewestPriceAtTheFen) {
    db->execute("UPDATE 试剂信息表 SET 测试 = 48");
    Link(module, a, 1);
    Move("1", {2016, 1, 1}, a, 5, 2.675, s1);
    const PurchaseProposal p = GenerateHeadcountOrder(*db, Request("1000"));
    ASSERT_EQ(p.lines.size(), 1);
    // The need of 21 less the stock of 5 leaves 16, and 16 × 2.68 = 42.88; the four texts from the
    // quantity column on are quantity, price, unit and amount.
    EXPECT_EQ(PurchaseLineTexts(p.lines[0]).mid(PurchaseColumn::Quantity, 4),
              QStringList({"16", "2.68", "盒", "42.88"}));
}

TEST_F(HeadcountDb, ZeroTestsAndBadPersonCountsAreRefused) {
    Link(module, a, 1);
    // Before 测试 is set on the reagent table the order is refused, and the message names that
    // reagent.
    const PurchaseProposal noUnitTests = GenerateHeadcountOrder(*db, Request("1000"));
    EXPECT_FALSE(noUnitTests.outcome.ok);
    EXPECT_TRUE(noUnitTests.lines.isEmpty());
    EXPECT_TRUE(noUnitTests.outcome.message.contains("甲试剂"));

    db->execute("UPDATE 试剂信息表 SET 测试 = 48");
    // A link whose own test count is zero is refused as well.
    db->execute("UPDATE 关联 SET 测试 = 0");
    EXPECT_FALSE(GenerateHeadcountOrder(*db, Request("1000")).outcome.ok);

    db->execute("UPDATE 关联 SET 测试 = 1");
    // Each of these person texts is refused: trailing letters, a minus sign, a fraction and
    // exponent form.
    for (const char* bad : {"12a", "-5", "1.5", "1e12"})
        EXPECT_FALSE(GenerateHeadcountOrder(*db, Request(bad)).outcome.ok) << bad;
    HeadcountRequest noRight = Request("1000");
    // A rights string of 33 ones with the ninth character set to '0' is refused, so that position
    // must be '1'.
    noRight.rights = QString(33, '1');
    noRight.rights[8] = '0';
    EXPECT_FALSE(GenerateHeadcountOrder(*db, noRight).outcome.ok);
    // No persons need nothing, and rounding up still adds one.
    const PurchaseProposal empty = GenerateHeadcountOrder(*db, Request(""));
    ASSERT_TRUE(empty.outcome.ok);
    EXPECT_DOUBLE_EQ(empty.lines[0].quantity, 1);
}

TEST_F(HeadcountDb, ModuleWithoutLinksGivesAnEmptyList) {
    const PurchaseProposal p = GenerateHeadcountOrder(*db, Request("1000"));
    EXPECT_TRUE(p.outcome.ok);
    EXPECT_TRUE(p.lines.isEmpty());
    EXPECT_EQ(p.caption, "  [ 入职体检 ]1000人需采购0种试剂，金额合计：￥0.00");
}

}  // namespace
}  // namespace purchase_test
