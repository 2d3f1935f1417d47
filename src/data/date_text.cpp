#include "data/date_text.h"

#include <functional>
#include <optional>

#include "platform/database.h"
#include "platform/query_rows.h"

QString FormatDateTimeText(const QDateTime& time) { return time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

QString DateText(const QDate& date) {
    if (!date.isValid()) return {};
    // Joined piece by piece: long lists format a date per row, and arg() parses its pattern each time.
    return QString::number(date.year()) + u'年' + QString::number(date.month()) + u'月' + QString::number(date.day()) +
           u'日';
}

QString FullDateTimeText(const QDateTime& time) {
    if (!time.isValid()) return {};
    QString text = DateText(time.date());
    const QTime t = time.time();
    if (t.hour() == 0 && t.minute() == 0 && t.second() == 0) return text;
    text += QStringLiteral("%1时").arg(t.hour());
    if (t.minute() == 0 && t.second() == 0) return text;
    text += QStringLiteral("%1分").arg(t.minute());
    if (t.second() == 0) return text;
    return text + QStringLiteral("%1秒").arg(t.second());
}

QString IsoDate(const QDate& date) { return date.toString(Qt::ISODate); }

QDateTime StoredDateTime(const QVariant& value) {
    if (value.isNull()) return {};
    if (value.metaType().id() == QMetaType::QDateTime) return value.toDateTime();
    if (value.metaType().id() == QMetaType::QDate) return value.toDate().startOfDay();
    const QString text = value.toString().trimmed();
    if (text.isEmpty()) return {};
    for (const char* format : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-M-d H:m:s"}) {
        const QDateTime t = QDateTime::fromString(text, QString::fromLatin1(format));
        if (t.isValid()) return t;
    }
    const QDate d = StoredDate(text);
    return d.isValid() ? d.startOfDay() : QDateTime();
}

namespace {
// The form nearly every stored date has, "2026-01-10" with or without a time after it, read
// without a parser; anything else, or no such day, is left to the parser.
QDate PlainIsoDate(QStringView text) {
    if (text.size() < 10 || text[4] != u'-' || text[7] != u'-') return {};
    const auto number = [text](qsizetype from, qsizetype count) {
        int value = 0;
        for (qsizetype i = from; i < from + count; ++i) {
            const char16_t c = text[i].unicode();
            if (c < u'0' || c > u'9') return -1;
            value = value * 10 + (c - u'0');
        }
        return value;
    };
    const int year = number(0, 4), month = number(5, 2), day = number(8, 2);
    if (year < 0 || month < 0 || day < 0) return {};
    return QDate(year, month, day);
}
}  // namespace

QDate StoredDate(const QVariant& value) {
    if (value.isNull()) return {};
    if (value.metaType().id() == QMetaType::QString) {
        const QDate plain = PlainIsoDate(*static_cast<const QString*>(value.constData()));
        if (plain.isValid()) return plain;
    }
    if (value.metaType().id() == QMetaType::QDate) return value.toDate();
    if (value.metaType().id() == QMetaType::QDateTime) return value.toDateTime().date();
    const QString text = value.toString().trimmed();
    if (text.isEmpty()) return {};
    QDate d = QDate::fromString(text.left(10), Qt::ISODate);
    if (!d.isValid()) d = QDate::fromString(text.section(' ', 0, 0), QStringLiteral("yyyy-M-d"));
    return d;
}

namespace {
// Sorts after every character a stored date can continue with: the last code point, which
// the database's UTF-8 order puts after every other, four-byte characters included.
const QString kAfterDateCharacters = QString::fromUcs4(U"\U0010FFFF", 1);

QString YearPrefix(int year) { return QStringLiteral("%1").arg(year, 4, 10, QChar('0')); }
}  // namespace

StoredDateRange StoredMonthRange(int year, int month) {
    const QString prefix = YearPrefix(year) + QStringLiteral("-%1").arg(month, 2, 10, QChar('0'));
    return {prefix, prefix + kAfterDateCharacters};
}

StoredDateRange StoredMonthsRange(int year, int first, int last) {
    return {StoredMonthRange(year, first).from, StoredMonthRange(year, last).before};
}

StoredDateRange StoredYearRange(int year) { return StoredMonthsRange(year, 1, 12); }

QString StoredDateCondition(const QString& column) {
    // Within a range of whole months the text begins "yyyy-0" or "yyyy-1"; with a digit after
    // it, it begins with one of the months.
    return column + " >= ? AND " + column + " < ? AND substr(" + column + ", 7, 1) BETWEEN '0' AND '9'";
}

namespace {

// The number written in ASCII digits at text[pos, pos + count), when all of them are digits.
std::optional<int> DigitsAt(const QString& text, int pos, int count) {
    if (text.size() < pos + count) return std::nullopt;
    int value = 0;
    for (int i = pos; i < pos + count; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9') return std::nullopt;
        value = value * 10 + (c - u'0');
    }
    return value;
}

// Walks the stored texts of `dates` in [within.from, within.before) in ascending order. Each
// text found is read by `groupOf`; a new group is listed and the walk goes on at `groupEnd`
// of it. Whatever the bound, each probe must find a text above the previous one (compared
// by the database, in its own order), or the walk goes on strictly after that text: so it
// ends however odd the stored texts are. A probe that fails ends the walk with no group.
RowsRead<int> WalkStoredDates(Database& db, const StoredDateColumn& dates, const StoredDateRange& within,
                              const std::function<std::optional<int>(const QString&)>& groupOf,
                              const std::function<QString(int)>& groupEnd) {
    const QString smallest = "SELECT min(" + dates.column + ") AS m " + dates.fromWhere + " AND " + dates.column +
                             " < ? AND " + dates.column;
    const QString fromBound = "SELECT m, m > ? FROM (" + smallest + " >= ?)";
    const QString afterText = smallest + " > ?";
    RowsRead<int> groups;
    QString from = within.from;
    QVariant last;  // the text the previous step found; null before the first
    for (;;) {
        Recordset rs = db.query(fromBound, QVariantList{last} + dates.params + QVariantList{within.before, from});
        if (!rs.ok()) return {{}, ReadFailureMessage(db)};
        QVariant found = rs.value(1);
        if (found.isNull()) break;
        if (!last.isNull() && rs.integer(2) != 1) {
            const ValueRead<QVariant> after =
                QueryValue(db, afterText, dates.params + QVariantList{within.before, last});
            if (!after.ok()) return {{}, after.failure};
            found = after.value;
            if (found.isNull()) break;
        }
        const QString text = found.toString();
        last = text;
        from = text;
        const std::optional<int> group = groupOf(text);
        if (!group || groups.rows.contains(*group)) continue;
        groups.rows.append(*group);
        from = groupEnd(*group);
    }
    return groups;
}

}  // namespace

RowsRead<int> ListStoredYears(Database& db, const StoredDateColumn& dates) {
    return WalkStoredDates(
        db, dates, {YearPrefix(0), YearPrefix(9999) + kAfterDateCharacters},
        [](const QString& text) { return DigitsAt(text, 0, 4); },
        // Past every text that begins with the year found, in a month or not.
        [](int year) { return YearPrefix(year) + kAfterDateCharacters; });
}

RowsRead<int> ListStoredMonths(Database& db, const StoredDateColumn& dates, int year) {
    return WalkStoredDates(
        db, dates, StoredYearRange(year),
        [](const QString& text) -> std::optional<int> {
            // Only "yyyy-MM" lies in a month's range; other forms are left out.
            const std::optional<int> month = DigitsAt(text, 5, 2);
            if (text.size() < 7 || text.at(4) != u'-' || !month || *month < 1 || *month > 12) return std::nullopt;
            return month;
        },
        [year](int month) { return StoredMonthRange(year, month).before; });
}
