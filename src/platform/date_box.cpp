#include "platform/date_box.h"

#include <QCalendarWidget>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QTimer>
#include <algorithm>
#include <utility>

#include "app/globals.h"
#include "data/date_text.h"
#include "platform/message_box.h"

namespace {

// A box that may be blank holds the day before the range for "no date", shown as a blank
// through the special value text: no date a user may type or pick is taken for it.
const QDate kBlankDate = kEarliestDate.addDays(-1);
const QString kBlankText = QStringLiteral(" ");

bool IsDigitKey(const QKeyEvent* event) {
    const QString text = event->text();
    return text.size() == 1 && text.at(0).isDigit() &&
           !(event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier));
}

bool IsSeparatorKey(const QKeyEvent* event) {
    const QString text = event->text();
    return text.size() == 1 && QStringLiteral("-/.").contains(text.at(0));
}

}  // namespace

DateBox::DateBox(QWidget* parent) : DateBox(QDate::currentDate(), parent) {}

DateBox::DateBox(const QDate& date, QWidget* parent) : QDateEdit(date, parent) {
    setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    setCalendarPopup(true);
    setDateRange(kEarliestDate, kLatestDate);
    lineEdit()->installEventFilter(this);
}

void DateBox::setDateQuietly(const QDate& date) {
    const QSignalBlocker blocker(this);
    typedFromBlank_ = false;
    if (date.isValid())
        setDate(date);
    else if (blankAllowed_)
        SetBlank();
}

void DateBox::setBlankAllowed(bool allowed) {
    if (allowed == blankAllowed_) return;
    const QDate shown = shownDate();
    blankAllowed_ = allowed;
    setMinimumDate(allowed ? kBlankDate : kEarliestDate);
    setSpecialValueText(allowed ? kBlankText : QString());
    setDateQuietly(shown.isValid() ? shown : kEarliestDate);
    // The calendar is set up each time it opens (see eventFilter).
    if (allowed) calendarWidget()->installEventFilter(this);
}

bool DateBox::isBlank() const { return blankAllowed_ && date() == kBlankDate; }

void DateBox::SetBlank() { setDate(kBlankDate); }

void DateBox::focusOutEvent(QFocusEvent* event) {
    FinishEntry([&] { QDateEdit::focusOutEvent(event); });
}

void DateBox::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        FinishEntry([&] { QDateEdit::keyPressEvent(event); });
        return;
    }
    const bool digit = IsDigitKey(event);
    // A field typed in full has moved on already: the separator typed after it is no second move.
    if (std::exchange(fieldJustFilled_, false) && IsSeparatorKey(event)) {
        event->accept();
        return;
    }
    if (isBlank()) {
        if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete) {
            event->accept();  // nothing to delete
            return;
        }
        if (digit) {
            // The digits fill the fields of today's date, the year first.
            typedFromBlank_ = true;
            setDate(QDate::currentDate());
            setSelectedSection(YearSection);
        }
    }
    const Section section = currentSection();
    QDateEdit::keyPressEvent(event);
    fieldJustFilled_ = digit && currentSection() != section;
}

bool DateBox::focusNextPrevChild(bool next) {
    // A blank box has no fields for Tab to step through.
    if (isBlank()) return QAbstractSpinBox::focusNextPrevChild(next);
    return QDateEdit::focusNextPrevChild(next);
}

void DateBox::stepBy(int steps) {
    if (isBlank()) {
        setDate(QDate::currentDate());
        if (hasFocus()) setSelectedSection(YearSection);
        return;
    }
    const QDate before = date();
    QDateEdit::stepBy(steps);
    if (isBlank()) setDate(before);  // a step below the range, not to "no date"
}

QAbstractSpinBox::StepEnabled DateBox::stepEnabled() const {
    return isBlank() ? (StepUpEnabled | StepDownEnabled) : QDateEdit::stepEnabled();
}

QValidator::State DateBox::validate(QString& input, int& pos) const {
    const QValidator::State state = QDateEdit::validate(input, pos);
    // The date that stands for "no date" is outside the range when typed.
    if (blankAllowed_ && state == QValidator::Acceptable && input != kBlankText &&
        dateTimeFromText(input).date() == kBlankDate)
        return QValidator::Intermediate;
    return state;
}

bool DateBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lineEdit() && event->type() == QEvent::MouseButtonRelease && !handlingRelease_) {
        // The line edit places the caret first; then a click (not a drag) chooses the whole
        // field under it, so that the digits typed replace the field.
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton) return false;
        handlingRelease_ = true;
        QCoreApplication::sendEvent(lineEdit(), event);
        handlingRelease_ = false;
        fieldJustFilled_ = false;
        if (!isBlank() && !lineEdit()->hasSelectedText()) setSelectedSection(currentSection());
        return true;
    }
    if (blankAllowed_ && event->type() == QEvent::Show && watched == calendarWidget()) {
        auto* calendar = calendarWidget();
        {
            // Quiet: the box takes only a day the user picks.
            const QSignalBlocker quiet(calendar);
            calendar->setMinimumDate(kEarliestDate);
        }
        if (isBlank()) calendar->setCurrentPage(QDate::currentDate().year(), QDate::currentDate().month());
    }
    return QDateEdit::eventFilter(watched, event);
}

template <typename Finish>
void DateBox::FinishEntry(Finish finish) {
    const bool fromBlank = std::exchange(typedFromBlank_, false);
    fieldJustFilled_ = false;
    const QDate before = date();
    const bool unacceptable = !lineEdit()->hasAcceptableInput();
    finish();
    if (!unacceptable || date() != before) return;
    if (fromBlank) SetBlank();  // the date before this entry was none
    refusing_ = true;
    // Shown once the focus has settled, not from inside the focus change.
    const QString field = fieldName_.isEmpty() ? QStringLiteral("日期") : fieldName_;
    QTimer::singleShot(0, this, [this, field] {
        ShowMessage("〖" + field + "〗必须是" + IsoDate(kEarliestDate) + "至" + IsoDate(kLatestDate) +
                        "之间的日期，请重新输入！",
                    kTipTitle, 48, window());
        refusing_ = false;
    });
}

bool DateEntryRefusedIn(const QWidget& area) {
    const QList<DateBox*> boxes = area.findChildren<DateBox*>();
    return std::any_of(boxes.begin(), boxes.end(), [](const DateBox* box) { return box->entryRefused(); });
}
