/*
 * Checks the date-text helpers: the padded stored form, the written date and date-time forms, and
 * reading stored text back into dates, including lenient and rejected inputs.
 */
#include <gtest/gtest.h>

#include "data/date_text.h"

TEST(DateText, FormatDateTimeTextPadsEveryPartButTheYear) {
    EXPECT_EQ(FormatDateTimeText(QDateTime(QDate(2016, 1, 9), QTime(7, 5, 3))), "2016-01-09 07:05:03");
    EXPECT_EQ(FormatDateTimeText(QDateTime(QDate(2016, 12, 31), QTime(23, 59, 59))), "2016-12-31 23:59:59");
}

TEST(DateText, DateAndFullDateTimeTexts) {
    EXPECT_EQ(DateText(QDate(2016, 5, 7)), "2016年5月7日");
    // Trailing zero time parts are dropped from the right. Zero seconds drop the seconds, zero
    // minutes and seconds drop both, and midnight leaves the date alone. A zero hour or minute
    // before a nonzero later part stays.
    const std::pair<QTime, QString> cases[] = {
        {QTime(8, 3, 9), "2016年5月7日8时3分9秒"}, {QTime(8, 3, 0), "2016年5月7日8时3分"},
        {QTime(8, 0, 0), "2016年5月7日8时"},       {QTime(0, 0, 0), "2016年5月7日"},
        {QTime(0, 0, 5), "2016年5月7日0时0分5秒"}, {QTime(23, 0, 1), "2016年5月7日23时0分1秒"},
    };
    for (const auto& [time, text] : cases)
        EXPECT_EQ(FullDateTimeText(QDateTime(QDate(2016, 5, 7), time)), text) << text.toStdString();
}

TEST(DateText, StoredDatesReadBack) {
    EXPECT_EQ(StoredDate(QStringLiteral("2026-12-14")), QDate(2026, 12, 14));
    EXPECT_EQ(StoredDate(QStringLiteral("2026-12-14 08:03:09")), QDate(2026, 12, 14));
    EXPECT_EQ(StoredDateTime(QStringLiteral("2026-12-14 08:03:09")), QDateTime(QDate(2026, 12, 14), QTime(8, 3, 9)));
    EXPECT_FALSE(StoredDate(QString()).isValid());
    EXPECT_FALSE(StoredDate(QStringLiteral("later")).isValid());
    // Odd and near-miss stored texts read as the date parser reads them, or as no date.
    const std::pair<const char*, QDate> odd[] = {
        {" 2026-01-10", QDate(2026, 1, 10)},
        {"2026-01-10T08:00", QDate(2026, 1, 10)},
        {"2026-01-10abc", QDate(2026, 1, 10)},
        {"2026-1-5", QDate(2026, 1, 5)},
        {"2026-1-5 08:00", QDate(2026, 1, 5)},
        {"2026-02-30", QDate()},
        {"2026-13-01", QDate()},
        {"0000-01-01", QDate()},
        {"2026-01-1x", QDate()},
        {"2026/01/10", QDate(2026, 1, 10)},
        {"２０２６-01-10", QDate()},
    };
    // Accepted: a leading space, a T or trailing letters after the date, a one-digit month or day,
    // and slashes. Rejected: impossible days or months, year zero, a non-digit inside the day, and
    // full-width digits.
    for (const auto& [text, date] : odd) EXPECT_EQ(StoredDate(QString::fromUtf8(text)), date) << text;
}
