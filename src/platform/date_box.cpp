#include "platform/date_box.h"

#include <QSignalBlocker>

#include "data/date_text.h"

DateBox::DateBox(QWidget* parent) : DateBox(QDate::currentDate(), parent) {}

DateBox::DateBox(const QDate& date, QWidget* parent) : QDateEdit(date, parent) {
    setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    setCalendarPopup(true);
    setDateRange(kEarliestDate, kLatestDate);
}

void DateBox::setDateQuietly(const QDate& date) {
    const QSignalBlocker blocker(this);
    setDate(date);
}
