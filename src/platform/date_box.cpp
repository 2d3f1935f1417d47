#include "platform/date_box.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTimer>

#include "app/globals.h"
#include "data/date_text.h"
#include "platform/message_box.h"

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

void DateBox::focusOutEvent(QFocusEvent* event) {
    FinishEntry([&] { QDateEdit::focusOutEvent(event); });
}

void DateBox::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        FinishEntry([&] { QDateEdit::keyPressEvent(event); });
    else
        QDateEdit::keyPressEvent(event);
}

template <typename Finish>
void DateBox::FinishEntry(Finish finish) {
    const QDate before = date();
    const bool unacceptable = !lineEdit()->hasAcceptableInput();
    finish();
    if (!unacceptable || date() != before) return;
    // Shown once the focus has settled, not from inside the focus change.
    const QString field = fieldName_.isEmpty() ? QStringLiteral("日期") : fieldName_;
    QTimer::singleShot(0, this, [this, field] {
        ShowMessage("〖" + field + "〗必须是" + IsoDate(kEarliestDate) + "至" + IsoDate(kLatestDate) +
                        "之间的日期，请重新输入！",
                    kTipTitle, 48, window());
    });
}
