#pragma once

#include <QHash>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include "platform/query_rows.h"

class Database;

// Dates are stored as ISO text ("2026-12-14", date-times "2026-12-14 08:03:09"),
// so that they sort and compare; screens show them in the forms below.

// "2016-05-07 08:03:09": four-digit year, the other parts with two digits.
QString FormatDateTimeText(const QDateTime& time = QDateTime::currentDateTime());

// "2016年5月7日": no leading zeros.
QString DateText(const QDate& date);

// The date text followed by 8时3分9秒, no leading zeros; a zero second is left out,
// zero minute and second leave the hour alone, and at midnight the date stands alone.
QString FullDateTimeText(const QDateTime& time);

// "2016-05-07", the stored form of a date.
QString IsoDate(const QDate& date);

// Reads a stored date or date-time (ISO text, or a date value); invalid when it is none.
QDate StoredDate(const QVariant& value);
QDateTime StoredDateTime(const QVariant& value);

// DateText of stored dates for long lists, where many lines share a date: each distinct
// stored text is converted once, and a run of one date (a list in date order) is not even
// looked up again. One cache per column, so that the runs of each are seen. The text
// returned stays valid until the next call.
class DateTextCache {
public:
    const QString& operator()(const QString& stored) {
        if (stored == lastStored_ && !last_.isNull()) return last_;
        auto it = texts_.constFind(stored);
        if (it == texts_.cend()) it = texts_.insert(stored, DateText(StoredDate(stored)));
        lastStored_ = stored;
        last_ = *it;
        return last_;
    }

private:
    QHash<QString, QString> texts_;
    QString lastStored_;
    QString last_;
};

// The dates a user may book or store: 1900-01-01 to 2099-12-31. Every date box takes
// this range; a date from elsewhere is refused before it is written.
inline const QDate kEarliestDate{1900, 1, 1};
inline const QDate kLatestDate{2099, 12, 31};
inline bool IsBookableDate(const QDate& date) { return date.isValid() && date >= kEarliestDate && date <= kLatestDate; }

// The stored dates of one month, of a run of months and of a year, as the text range
// [from, before): a month's holds the texts that begin with it ("2026-05"), a run's goes from
// its first month to the end of its last. Dates are stored as ISO text, so the range uses the
// date index; its end never depends on the next year's text ("10000" would sort before every
// date).
//
// A date counts in a year (or a quarter) exactly when it counts in one of its months, so that
// every view gives a year one total, the sum of its months': "2026/05/01", "2026.05.01" or
// "2026-1-5" lie in no month and so in no year. Bind a range through StoredDateCondition:
// the range alone would also hold a text that sorts between two months ("2026-1-5" lies
// between September and October).
struct StoredDateRange {
    QString from;
    QString before;
    QVariantList params() const { return {from, before}; }
};
StoredDateRange StoredYearRange(int year);
StoredDateRange StoredMonthRange(int year, int month);
StoredDateRange StoredMonthsRange(int year, int first, int last);

// The condition that `column` holds a date of a range, with the range's params() bound:
// "column >= ? AND column < ?" and a digit in the month's second place.
QString StoredDateCondition(const QString& column);

// A column of stored dates walked by year or by month: the rows of `fromWhere` ("FROM 试剂变动
// WHERE 变动标志 = ?", the condition's bound values in `params`). With an index on the
// condition's columns followed by the date column, each step is one index probe.
struct StoredDateColumn {
    QString column;
    QString fromWhere;
    QVariantList params;
};

// The years (the four leading digits), or the months of one year ("2026-05-..."), of the
// column's stored dates, ascending and each once. Every step moves past the text it found, so
// a date kept in another form ("2024/05/01", a stray character after the year) is stepped
// over, never found again; a text that names no year or month is left out.
RowsRead<int> ListStoredYears(Database& db, const StoredDateColumn& dates);
RowsRead<int> ListStoredMonths(Database& db, const StoredDateColumn& dates, int year);
