#include "stockout/expiry_rules.h"

#include <algorithm>

#include "data/date_text.h"
#include "data/number_text.h"

namespace {

// The last day a near-expiry window may reach: a day past the bookable range still lets
// every stored date in, and no addition overflows into an invalid date.
QDate NearExpiryLimit(const QDate& today, int days) {
    const qint64 span = std::clamp<qint64>(days, -1, today.daysTo(kLatestDate) + 1);
    return today.addDays(span);
}

}  // namespace

bool AsksBeforeIssuing(const QDate& expiry, const QDateTime& now) { return QDateTime(expiry, QTime(0, 0)) < now; }

bool IsExpiredBatch(const QDate& expiry, const QDate& today) { return expiry < today; }

bool IsNearExpiryBatch(const QDate& expiry, const QDate& today, int days) {
    return expiry > today && expiry < NearExpiryLimit(today, days);
}

ExpiryTint StockRowTint(const QDate& expiry, const QDate& today) {
    constexpr int kTintDays = 60;
    if (!expiry.isValid()) return ExpiryTint::None;
    if (IsNearExpiryBatch(expiry, today, kTintDays)) return ExpiryTint::Blue;
    return IsExpiredBatch(expiry, today) ? ExpiryTint::Red : ExpiryTint::None;
}

ExpiryCondition ExpiredCondition(const QString& column, const QDate& today) {
    return {column + " < ?", {IsoDate(today)}};
}

ExpiryCondition NearExpiryCondition(const QString& column, const QDate& today, int days) {
    return {column + " < ? AND " + column + " > ?", {IsoDate(NearExpiryLimit(today, days)), IsoDate(today)}};
}

int ReminderDaysOf(const QString& text) { return int(std::clamp<qint64>(LeadingInteger(text), -1000000, 1000000)); }
