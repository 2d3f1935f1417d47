#include "platform/date_box.h"

#include <QSignalBlocker>

DateBox::DateBox(QWidget* parent) : DateBox(QDate::currentDate(), parent) {}

DateBox::DateBox(const QDate& date, QWidget* parent) : QDateEdit(date, parent) {
    setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    setCalendarPopup(true);
}

void DateBox::setDateQuietly(const QDate& date) {
    const QSignalBlocker blocker(this);
    setDate(date);
}
