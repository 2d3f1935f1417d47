#include "platform/date_box.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QTimer>
#include <functional>
#include <memory>
#include <utility>

#include "app/globals.h"
#include "data/date_text.h"
#include "platform/click_watch.h"
#include "platform/enter_key.h"
#include "platform/message_box.h"

namespace {

// A box that may be blank holds the day before the range for "no date", shown as a blank
// through the special value text: no date a user may type or pick is taken for it.
const QDate kBlankDate = kEarliestDate.addDays(-1);
const QString kBlankText = QStringLiteral(" ");
// Between the fields of every date box's format (yyyy-MM-dd).
const QChar kSeparator = u'-';

bool IsDigitKey(const QKeyEvent* event) {
    const QString text = event->text();
    return text.size() == 1 && text.at(0).isDigit() &&
           !(event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier));
}

// The keys that change the text: the first of them begins an entry.
bool EditsText(const QKeyEvent* event) {
    const QString text = event->text();
    return (!text.isEmpty() && text.at(0).isPrint()) || event->key() == Qt::Key_Backspace ||
           event->key() == Qt::Key_Delete || event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut);
}

bool IsSeparatorKey(const QKeyEvent* event) {
    const QString text = event->text();
    return text.size() == 1 && QStringLiteral("-/.").contains(text.at(0));
}

}  // namespace

DateBox::DateBox(QWidget* parent) : DateBox(QDate::currentDate(), parent) {}

DateBox::DateBox(const QDate& date, QWidget* parent)
    : QDateEdit(date, parent), clickWatch_(new ClickWatch(this, [this](QWidget& w) { return TakesClick(w); })) {
    setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    setCalendarPopup(true);
    setDateRange(kEarliestDate, kLatestDate);
    lineEdit()->installEventFilter(this);
    accepted_ = shownDate();
    connect(this, &QDateEdit::dateChanged, this, [this] {
        // A step of the typing is no date taken: the entry is judged whole, as it ends.
        if (!entryStart_ && !settling_) AcceptShownDate();
    });
}

void DateBox::setDateQuietly(const QDate& date) {
    const QSignalBlocker blocker(this);
    EndEntry();
    if (date.isValid())
        setDate(date);
    else if (blankAllowed_)
        SetBlank();
    accepted_ = shownDate();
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

void DateBox::showEvent(QShowEvent* event) {
    QDateEdit::showEvent(event);
    if (window() == closeWatch_) return;
    if (closeWatch_) closeWatch_->removeEventFilter(this);
    closeWatch_ = window();
    closeWatch_->installEventFilter(this);
}

void DateBox::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        FinishEntry([&] { QDateEdit::keyPressEvent(event); });
        // Qt's Enter chooses the field it ended in again, the day after a whole date.
        readyForNextDate();
        return;
    }
    const bool digit = IsDigitKey(event);
    // A field typed in full has moved on already: the separator typed after it is no second move.
    if (std::exchange(fieldJustFilled_, false) && IsSeparatorKey(event)) {
        event->accept();
        return;
    }
    if (isBlank() && (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete)) {
        event->accept();  // nothing to delete
        return;
    }
    if (!entryStart_ && !isReadOnly() && EditsText(event)) {
        entryStart_ = shownDate();
        entryDay_ = date().day();
        WatchClicks(true);
    }
    if (isBlank() && digit) {
        // The digits fill the fields of today's date, the year first.
        setDate(QDate::currentDate());
        setSelectedSection(YearSection);
        entryDay_ = date().day();
    } else if (!isReadOnly() && (digit || event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete)) {
        SelectFirstSelectedField();
    }
    const Section section = currentSection();
    const QString before = lineEdit()->text();
    keyText_.reset();
    {
        const QScopedValueRollback typing(typing_, true);
        QDateEdit::keyPressEvent(event);
    }
    // Qt drops a digit that no date could follow from (the 0 of 02-30, the 3 of month 13) and
    // keeps what was typed before it, which would pass for the date typed.
    if (digit && entryStart_ && lineEdit()->text() == before) entryLost_ = true;
    // The day as the key left it, before Qt fitted it to the month: a day typed stays the one
    // judged, whatever month or year is typed after it.
    if (entryStart_ && keyText_ && DayIn(*keyText_) != DayIn(before)) entryDay_ = DayIn(*keyText_).toInt();
    keyText_.reset();
    fieldJustFilled_ = digit && currentSection() != section;
}

void DateBox::SelectFirstSelectedField() {
    if (!lineEdit()->hasSelectedText() || !lineEdit()->selectedText().contains(kSeparator)) return;
    // Qt would replace the whole selection with the one key and drop it: the digits typed over
    // it go into its fields from the first, as typed.
    const QString text = lineEdit()->text();
    int first = lineEdit()->selectionStart();
    while (first < text.size() && !text.at(first).isDigit()) ++first;
    setSelectedSection(sectionAt(int(text.left(first).count(kSeparator))));
    fieldJustFilled_ = false;
}

void DateBox::SelectFieldAtCaret() {
    Section field = currentSection();
    // Off the fields, as past the last one on a format that ends in a space ("yyyy-MM-dd "), Qt
    // chooses none and drops the digits typed: the nearest field is chosen.
    if (field == NoSection) field = sectionAt(lineEdit()->cursorPosition() > 0 ? sectionCount() - 1 : 0);
    setSelectedSection(field);
}

QString DateBox::DayIn(const QString& text) const {
    for (int i = 0; i < sectionCount(); ++i)
        if (sectionAt(i) == DaySection) return text.split(kSeparator).value(i).trimmed();
    return {};
}

bool DateBox::focusNextPrevChild(bool next) {
    if (std::exchange(fieldJustFilled_, false) && next) return true;  // moved on already
    // Moving between fields, the day may yet be typed: a day the month lacks is judged as the
    // box is left.
    const bool leaving = isBlank() || currentSectionIndex() == (next ? sectionCount() - 1 : 0);
    if (leaving ? !TypedDate() : !ReadableText()) {
        if (typing_) {
            // A separator moving on from a field left unfinished: Qt would show the field as it
            // was before the entry, so the entry is lost, and refused as it leaves the box.
            entryLost_ = true;
            return QDateEdit::focusNextPrevChild(next);
        }
        RefuseEntry();
        return true;
    }
    // A blank box has no fields for Tab to step through.
    if (isBlank()) return QAbstractSpinBox::focusNextPrevChild(next);
    return QDateEdit::focusNextPrevChild(next);
}

void DateBox::stepBy(int steps) {
    EndEntry();  // the date stepped to is the one shown and kept
    {
        const QScopedValueRollback settling(settling_, true);
        if (isBlank()) {
            setDate(QDate::currentDate());
            if (TakesKeys()) setSelectedSection(YearSection);
        } else {
            const QDate before = date();
            QDateEdit::stepBy(steps);
            if (isBlank()) setDate(before);  // a step below the range, not to "no date"
        }
    }
    AcceptShownDate();
}

QAbstractSpinBox::StepEnabled DateBox::stepEnabled() const {
    return isBlank() ? (StepUpEnabled | StepDownEnabled) : QDateEdit::stepEnabled();
}

QValidator::State DateBox::validate(QString& input, int& pos) const {
    // The first text Qt is asked about for a key is the text as the key made it; Qt may then
    // fit its day to the month.
    if (typing_ && !keyText_) keyText_ = input;
    const QValidator::State state = QDateEdit::validate(input, pos);
    // The date that stands for "no date" is outside the range when typed.
    if (blankAllowed_ && state == QValidator::Acceptable && input != kBlankText &&
        dateTimeFromText(input).date() == kBlankDate)
        return QValidator::Intermediate;
    return state;
}

void DateBox::childEvent(QChildEvent* event) {
    QDateEdit::childEvent(event);
    QObject* child = event->child();
    if (event->added() && child->isWidgetType() && static_cast<QWidget*>(child)->windowType() == Qt::Popup)
        child->installEventFilter(this);
}

void DateBox::PressClosingCalendar(QWidget& calendar, const QMouseEvent& press) {
    if (press.button() != Qt::LeftButton || calendar.rect().contains(press.position().toPoint())) return;
    const QPoint at = press.globalPosition().toPoint();
    if (!lineEdit()->rect().contains(lineEdit()->mapFromGlobal(at))) return;
    // The press closes the calendar, and the box gets the focus back on its first field. Qt hands
    // the press on to the box only where the platform replays it, and the release that chooses
    // a field stays with the calendar: the field under the press is chosen here instead, after
    // Qt's choice. Where the calendar took the window's activation (no window manager), the
    // focus comes back only with it.
    calendar.setAttribute(Qt::WA_NoMouseReplay);
    QTimer::singleShot(0, this, [this, at] {
        if (hasFocus()) return ChooseFieldAt(at);
        setFocus(Qt::MouseFocusReason);
        auto once = std::make_shared<QMetaObject::Connection>();
        *once = connect(qApp, &QApplication::focusChanged, this, [this, once, at](QWidget*, QWidget* now) {
            disconnect(*once);
            if (now == this || now == lineEdit())
                QTimer::singleShot(0, this, [this, at] {
                    if (hasFocus()) ChooseFieldAt(at);
                });
        });
    });
}

void DateBox::ChooseFieldAt(QPoint at) {
    lineEdit()->setCursorPosition(lineEdit()->cursorPositionAt(lineEdit()->mapFromGlobal(at)));
    fieldJustFilled_ = false;
    if (!isBlank()) SelectFieldAtCaret();
}

bool DateBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == closeWatch_) {
        // The window system closes the window (a program's own close() is no spontaneous event):
        // the entry is judged first, and refused, the window stays with the refusal alone.
        if (event->type() != QEvent::Close || !event->spontaneous() || acceptedDate()) return false;
        event->ignore();
        return true;
    }
    if (event->type() == QEvent::MouseButtonPress && watched->parent() == this && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->windowType() == Qt::Popup)
        PressClosingCalendar(*static_cast<QWidget*>(watched), *static_cast<QMouseEvent*>(event));
    if (watched == lineEdit() && event->type() == QEvent::MouseButtonRelease && !handlingRelease_) {
        // The line edit places the caret first; then a click (not a drag) chooses the whole
        // field under it, so that the digits typed replace the field.
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton) return false;
        // A field chosen once the date typed stands begins another entry: a refusal of that
        // one puts back the date typed before it.
        if (entryStart_) KeepEntry();
        handlingRelease_ = true;
        QCoreApplication::sendEvent(lineEdit(), event);
        handlingRelease_ = false;
        fieldJustFilled_ = false;
        if (!isBlank() && !lineEdit()->hasSelectedText()) SelectFieldAtCaret();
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
    const bool refused = !KeepEntry();
    if (refused) RefuseEntry();
    finish();
    // Qt's Enter chooses the field it ended in again.
    if (refused && TakesKeys() && !isBlank()) setSelectedSection(YearSection);
}

bool DateBox::TakesKeys() const {
    const QWidget* focus = window()->focusWidget();
    return focus == this || focus == lineEdit();
}

void DateBox::readyForNextDate() {
    if (entryStart_ || !TakesKeys() || isBlank()) return;
    fieldJustFilled_ = false;
    setSelectedSection(YearSection);
}

std::optional<QString> DateBox::ReadableText() const {
    if (entryLost_) return {};
    QString text = lineEdit()->text();
    int pos = lineEdit()->cursorPosition();
    if (validate(text, pos) == QValidator::Acceptable) return text;
    fixup(text);
    if (validate(text, pos) == QValidator::Acceptable) return text;
    return {};
}

std::optional<QDate> DateBox::TypedDate() const {
    const std::optional<QString> text = ReadableText();
    if (!text) return {};
    if (blankAllowed_ && *text == kBlankText) return QDate();
    const QDate shown = dateTimeFromText(*text).date();
    if (!entryDay_) return shown;
    // Qt fits the day to the month typed (04-31 shows as 04-30, 2027 typed over 2028-02-29 as
    // 2027-02-28): the date typed is the year and month shown with the day of the entry.
    const QDate typed(shown.year(), shown.month(), *entryDay_);
    if (!typed.isValid()) return {};
    return typed;
}

bool DateBox::KeepEntry() {
    const std::optional<QDate> typed = TypedDate();
    if (!typed) return false;
    EndEntry();
    // Qt may still show the day it fitted to a month typed before the one that stands.
    if (typed->isValid() && DayIn(lineEdit()->text()).toInt() != typed->day()) {
        const QScopedValueRollback settling(settling_, true);
        setDate(*typed);
    }
    AcceptShownDate();
    return true;
}

void DateBox::RefuseEntry() {
    const QDate start = entryStart_.value_or(date());
    EndEntry();
    {
        // The date taken before the entry comes back: nothing has been taken.
        const QScopedValueRollback settling(settling_, true);
        if (start.isValid())
            setDate(start);
        else
            SetBlank();
    }
    // Refused where the focus stays, the date is typed again from the year.
    if (TakesKeys() && !isBlank()) setSelectedSection(YearSection);
    refusing_ = true;
    WatchClicks(true);
    scansNotTaken_.clear();
    // Shown once the focus has settled, not from inside the focus change, naming what was
    // scanned meanwhile.
    const QString field = fieldName_.isEmpty() ? QStringLiteral("日期") : fieldName_;
    QTimer::singleShot(0, this, [this, field] {
        ShowMessage("〖" + field + "〗必须是" + IsoDate(kEarliestDate) + "至" + IsoDate(kLatestDate) +
                        "之间的日期，请重新输入！",
                    kTipTitle, 48, window(), {scansNotTaken_, scanAction_});
        refusing_ = false;
        scansNotTaken_.clear();
        if (!entryStart_) WatchClicks(false);
    });
}

void DateBox::WatchClicks(bool watch) { clickWatch_->setWatching(watch); }

bool DateBox::TakesClick(QWidget& w) {
    // The box's own parts, its calendar and a window above it (the refusal itself) are its own.
    if (w.window() != window() || &w == this || isAncestorOf(&w)) return false;
    // Where the window was not active, the click took the focus without a word to the box: the
    // entry is judged as leaving the box would judge it.
    if (entryStart_ && !KeepEntry()) RefuseEntry();
    if (!refusing_) return false;
    setFocus(Qt::OtherFocusReason);
    if (!isBlank()) setSelectedSection(YearSection);
    return true;
}

std::optional<QDate> DateBox::acceptedDate() {
    if (refusing_) return {};
    if (entryStart_ && !KeepEntry()) {
        RefuseEntry();
        return {};
    }
    return shownDate();
}

void DateBox::nameScanNotTaken(const QString& code, const QString& action) {
    if (!refusing_) return;
    scansNotTaken_.append(code);
    scanAction_ = action;
}

void DateBox::AcceptShownDate() {
    const QDate shown = shownDate();
    if (shown == accepted_) return;
    accepted_ = shown;
    emit dateAccepted(shown);
}

void DateBox::EndEntry() {
    entryStart_.reset();
    entryDay_.reset();
    entryLost_ = false;
    fieldJustFilled_ = false;
    if (!refusing_) WatchClicks(false);
}

DateBox* DateBoxRefusingIn(const QWidget& area) {
    const QList<DateBox*> boxes = area.findChildren<DateBox*>();
    // A refusal already under way is the one shown: no other entry is judged beside it.
    for (DateBox* box : boxes)
        if (box->entryRefused()) return box;
    for (DateBox* box : boxes)
        if (!box->acceptedDate()) return box;
    return nullptr;
}

bool DateEntryRefusedIn(const QWidget& area) { return DateBoxRefusingIn(area) != nullptr; }
