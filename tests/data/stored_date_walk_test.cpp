/*
 * Seeds a fresh database with stock-in movements and orders dated March 2024, January 2025 and one
 * odd stored value per case. It then checks each year and month walk over movements, orders and
 * charts against the case's expected lists. A second test checks that the stored year and month
 * ranges, compared as text in SQLite, hold a date with a four-byte character after its month.
 */
#include <gtest/gtest.h>

#include <functional>

#include "data/date_text.h"
#include "platform/database.h"
#include "purchase/purchase_orders.h"
#include "status/charts.h"
#include "stockout/movement_documents.h"
#include "support/temp_program.h"
#include "support/time_limit.h"

using namespace std::chrono_literals;

namespace {

// A stored date that no date box writes, beside regular dates of March 2024 and January 2025.
struct OddDate {
    // Case label, printed by PrintTo whenever gtest shows the parameter.
    const char* name;
    // Bound as it stands; an invalid QVariant stores NULL.
    QVariant stored;
    // Years that every walk of years must return, in this order.
    QList<int> years;
    // Months of 2024 that the month walks must return; only an odd text that begins with a month
    // can add one beside March.
    QList<int> months2024;
};

void PrintTo(const OddDate& c, std::ostream* os) { *os << c.name; }

class StoredDateWalk : public ::testing::TestWithParam<OddDate> {
protected:
    void SetUp() override {
        db_ = program_.open();
        for (const QVariant& date :
             {QVariant(QStringLiteral("2024-03-15")), QVariant(QStringLiteral("2025-01-02")), GetParam().stored}) {
            // One stock-in movement and one order per date, so every walk sees the same three
            // dates.
            ASSERT_TRUE(db_->execute(
                "INSERT INTO 试剂变动 (变动标志, 登记日期, 试剂ID, 数量, 单价) VALUES ('1', ?, 1, 1, 1)", {date}));
            ASSERT_TRUE(db_->execute(
                "INSERT INTO 订单明细 (订单号, 下单时间, 订单类型, 转入库) VALUES ('[康泰]' || ?, ?, '1', '1')",
                {date.toString(), date}));
        }
    }

    TempProgram program_;
    // Declared after program_, so it is destroyed first, while the program's files still exist.
    std::unique_ptr<Database> db_;
};

TEST_P(StoredDateWalk, OddTextsAreSteppedOverOrListedNeverFoundAgain) {
    const OddDate& c = GetParam();
    const struct {
        const char* what;
        std::function<QList<int>()> walk;
        QList<int> expected;
    } walks[] = {
        {"movement years", [this] { return ListMovementYears(*db_, MovementKind::StockIn); }, c.years},
        {"movement months", [this] { return ListMovementMonths(*db_, MovementKind::StockIn, 2024); }, c.months2024},
        {"order years", [this] { return OrderYears(*db_, QStringLiteral("1")); }, c.years},
        {"order months", [this] { return OrderMonths(*db_, QStringLiteral("1"), 2024); }, c.months2024},
        {"chart years", [this] { return ChartYears(*db_); }, c.years},
    };
    for (const auto& w : walks) {
        // Built inside the loop, so each walk gets its own ten seconds and its own label.
        const TimeLimit limit(std::string(w.what) + " over " + c.name, 10s);
        EXPECT_EQ(w.walk(), w.expected) << w.what;
    }
}

// The two regular years; cases whose odd text adds no year expect just these.
const QList<int> kYears{2024, 2025};

INSTANTIATE_TEST_SUITE_P(
    Texts, StoredDateWalk,
    ::testing::Values(OddDate{"slashes", QStringLiteral("2024/05/01"), kYears, {3}},
                      OddDate{"dots", QStringLiteral("2024.05.01"), kYears, {3}},
                      // A four-byte character sorts after every character of two or three bytes.
                      OddDate{"emoji after the year", QString::fromUtf8("2024\xF0\x9F\x98\x80-05-01"), kYears, {3}},
                      OddDate{"emoji after the month", QString::fromUtf8("2024-05\xF0\x9F\x98\x80"), kYears, {3, 5}},
                      OddDate{"empty text", QStringLiteral(""), kYears, {3}}, OddDate{"NULL", QVariant(), kYears, {3}},
                      OddDate{"last day of 9999", QStringLiteral("9999-12-31"), {2024, 2025, 9999}, {3}},
                      OddDate{"bare year", QStringLiteral("2024"), kYears, {3}}));

// A month listed for a date with a stray character is one whose lines the month's range finds.
TEST(StoredDateRanges, HoldEveryTextThatBeginsWithTheirYearOrMonth) {
    TempProgram program;
    const std::unique_ptr<Database> db = program.open();
    const QString odd = QString::fromUtf8("2024-05\xF0\x9F\x98\x80");
    // Both bounds must enclose the odd text under SQLite's text comparison: from at or below it,
    // before above it.
    for (const StoredDateRange& range : {StoredYearRange(2024), StoredMonthRange(2024, 5)})
        EXPECT_EQ(db->scalar("SELECT ? >= ? AND ? < ?", {odd, range.from, odd, range.before}).toInt(), 1)
            << range.from.toStdString();
}

}  // namespace
