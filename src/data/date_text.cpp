#include "data/date_text.h"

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

QDate StoredDate(const QVariant& value) {
    if (value.isNull()) return {};
    if (value.metaType().id() == QMetaType::QDate) return value.toDate();
    if (value.metaType().id() == QMetaType::QDateTime) return value.toDateTime().date();
    const QString text = value.toString().trimmed();
    if (text.isEmpty()) return {};
    QDate d = QDate::fromString(text.left(10), Qt::ISODate);
    if (!d.isValid()) d = QDate::fromString(text.section(' ', 0, 0), QStringLiteral("yyyy-M-d"));
    return d;
}

namespace {
// Sorts after every character a stored date can continue with.
const QChar kAfterDateCharacters(0xFFFF);
}  // namespace

StoredDateRange StoredYearRange(int year) {
    const QString prefix = QStringLiteral("%1").arg(year, 4, 10, QChar('0'));
    return {prefix, prefix + kAfterDateCharacters};
}

StoredDateRange StoredMonthRange(int year, int month) {
    const QString prefix = StoredYearRange(year).from + QStringLiteral("-%1").arg(month, 2, 10, QChar('0'));
    return {prefix, prefix + kAfterDateCharacters};
}
