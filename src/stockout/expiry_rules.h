#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariantList>

// When a stocked batch counts as expired or near its expiry. Each rule is stated as the
// screen that applies it needs it; they live together so that a change of policy is made
// in one place. Expiry dates are stored as ISO text, so the conditions compare text.

// Issuing a batch asks first when its expiry date (taken at midnight) lies before `now`:
// a batch that expires today already asks.
bool AsksBeforeIssuing(const QDate& expiry, const QDateTime& now);

// The expired list: expiry before today (a batch expiring today is not yet in it).
bool IsExpiredBatch(const QDate& expiry, const QDate& today);

// The near-expiry list of `days` days: expiry after today and before today + days, both
// ends excluded, so 0 or 1 day lists nothing.
bool IsNearExpiryBatch(const QDate& expiry, const QDate& today, int days);

// The colour of a batch row in the stock lists: blue from 1 to 59 days ahead (a fixed 60
// days, whatever the reminder setting), red once expired, none otherwise.
enum class ExpiryTint { None, Blue, Red };
ExpiryTint StockRowTint(const QDate& expiry, const QDate& today);

// A condition on a stored expiry column, with its bound values in order.
struct ExpiryCondition {
    QString sql;  // e.g. "k.有效期 < ?"
    QVariantList params;
};
ExpiryCondition ExpiredCondition(const QString& column, const QDate& today);
ExpiryCondition NearExpiryCondition(const QString& column, const QDate& today, int days);

// The number of days typed into a days box: its leading whole number; 0 when none.
int ReminderDaysOf(const QString& text);
