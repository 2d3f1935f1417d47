#pragma once

#include <QDateEdit>
#include <QPointer>
#include <QStringList>
#include <optional>

class ClickWatch;

// A date picker showing yyyy-MM-dd with a calendar pop-up, taking the bookable dates
// only. Writing its date from the program through setDateQuietly raises no signal.
//
// Typing works field by field: a click chooses the field under the pointer (also where it
// closes the open calendar), the digits typed replace it, and a field typed in full moves on
// to the next, so that "20280505", "2028-05-05" and "2028" Tab "05" Tab "05" all give
// 2028-05-05: the separator or Tab typed after a field that has moved on by itself is no second
// move. A field typed short is read as it stands ("5" is May). Digits typed over a selection of
// several fields (Ctrl+A) fill them from the first.
//
// A typed entry leaves the box as typed or not at all. An entry runs from the first key
// typed, or from a click on a field once the date typed before stands, to Enter, a step of
// Up or Down, or leaving the box. When it cannot be read as a bookable date (a field begun
// and not finished, a digit the day or month could not take, as the 0 of 02-30, a day its
// month lacks, or a date outside the range), leaving the box, Enter or Tab refuses it: the
// box puts back the date it held before the entry (the blank of a blank box) and shows a
// message that names the field. A refusal by Tab or Enter keeps the focus in the box, the
// year chosen for the date to be typed again; so does an entry Enter keeps, or a date a window
// takes by Enter while the focus stays (readyForNextDate), the next date being typed whole, as
// a fresh entry. The day judged is the one typed, or the one the entry began with when the day
// was not typed: the month 02 typed over a 31st is refused, though Qt shows the 28th.
//
// Whatever reads the box (a window's Enter handler, a double click, a fill button, an audit, a
// save, a query, a scan) takes the date the box accepts through acceptedDate, or stops while the
// box refuses; what a window copies from the box (a document number, a line's expiry) follows
// dateAccepted, never a step of the typing nor the date a refusal puts back. One refusal shows at
// a time. A click elsewhere in the window that leaves an entry refused does nothing but refuse it:
// the button clicked is not pressed, the list not opened, and the focus goes back to the box for
// the date to be typed again. That click judges the entry also where the window was not active, as
// after a notice where no window manager gives the activation back, and no focus change came.
// So does the window system's close of the box's window (its close box, Alt+F4): refused, the
// window stays open, the refusal the one message shown, and nothing its close would ask or do
// happens.
//
// A box may be allowed to hold no date (setBlankAllowed), shown blank: for a date a record
// may lack, such as a certificate's expiry. Typing into a blank box starts from today, so
// the digits fill the fields; Up and Down give today; the calendar opens on today's month;
// Tab leaves it at once.
class DateBox : public QDateEdit {
    Q_OBJECT
public:
    explicit DateBox(QWidget* parent = nullptr);
    explicit DateBox(const QDate& date, QWidget* parent = nullptr);

    // An invalid date makes a box that allows it blank; other boxes ignore it.
    void setDateQuietly(const QDate& date);
    // The field's name in the refusal ("入库时间"); "日期" until it is set.
    void setFieldName(const QString& name) { fieldName_ = name; }

    void setBlankAllowed(bool allowed);
    bool isBlank() const;
    // The date shown: invalid when the box is blank.
    QDate shownDate() const { return isBlank() ? QDate() : date(); }

    // True from the moment a typed entry is refused until its message has been answered.
    // The click that took the focus from the box comes meanwhile: a save it starts must
    // stop, or it would store the date put back as though it had been typed.
    bool entryRefused() const { return refusing_; }

    // The date the box accepts, for whatever reads it: an entry under way is judged first, as
    // leaving the box would judge it, and refused with its message when it cannot stand. None
    // while the box refuses, so that the reader stops; invalid for a blank box.
    std::optional<QDate> acceptedDate();

    // For a window that takes the date by Enter itself and keeps the focus in the box (as it
    // moves on to the next line): the box stands ready for the next date, the year chosen, as
    // after its own Enter. Digits typed next would otherwise go after the day and be lost.
    void readyForNextDate();

    // A code scanned while the box refuses was not taken for that: its refusal, the one message
    // shown, names it under its text (CodesNotTakenNote, `action` "出库" or "报损").
    void nameScanNotTaken(const QString& code, const QString& action);

signals:
    // The box has taken another date: an entry kept, a step, a day picked in the calendar, a
    // date the program set other than quietly. Invalid: blank.
    void dateAccepted(const QDate& date);

protected:
    void focusOutEvent(QFocusEvent* event) override;
    // The box's window is watched from its first showing, for its close by the window system.
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Tab, Shift+Tab and a separator moving from field to field come here.
    bool focusNextPrevChild(bool next) override;
    void stepBy(int steps) override;
    StepEnabled stepEnabled() const override;
    QValidator::State validate(QString& input, int& pos) const override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The calendar pop-up, made when first asked for, is watched from then on.
    void childEvent(QChildEvent* event) override;

private:
    // Runs the box's own handling of a finished entry, refusing the entry first when it
    // cannot stand.
    template <typename Finish>
    void FinishEntry(Finish finish);
    // The box's text as Qt reads it, short fields read as they stand; none when something typed
    // was lost or a field was left unfinished.
    std::optional<QString> ReadableText() const;
    // The date typed in the entry under way, when the box takes it; invalid for a box left blank.
    std::optional<QDate> TypedDate() const;
    // Ends the entry when its date stands, the box showing the date typed; false when it cannot.
    bool KeepEntry();
    // Puts back the date held before the entry and shows the refusal once the focus has settled.
    void RefuseEntry();
    void EndEntry();
    // Tells the date shown as the one taken, when it differs from the one taken before.
    void AcceptShownDate();
    void SetBlank();
    // A selection over more than one field gives way to its first field.
    void SelectFirstSelectedField();
    // Whether the keys typed now come to the box: it is its window's focus widget, also while the
    // window is not active, as after a notice where no window manager gives the activation back.
    bool TakesKeys() const;
    // Chooses the whole field at the caret, for the digits typed to replace it.
    void SelectFieldAtCaret();
    // A press on the open calendar outside it: where it lands on the box's text, the field under
    // it is chosen once the calendar has closed.
    void PressClosingCalendar(QWidget& calendar, const QMouseEvent& press);
    // Chooses the field at `at` on the screen, as a click there does.
    void ChooseFieldAt(QPoint at);
    // The day field's text in `text`, a text of the box's format however far typed.
    QString DayIn(const QString& text) const;
    // While an entry is under way or refused, every click of the application is looked at first.
    void WatchClicks(bool watch);
    // A click on `w`: true where it leaves the entry refused and does nothing else.
    bool TakesClick(QWidget& w);

    QString fieldName_;
    bool blankAllowed_ = false;
    // The date held when the entry under way began (invalid: blank); none between entries.
    // Qt takes each readable step of the typing as the box's date, so that date is no guide.
    std::optional<QDate> entryStart_;
    // The day the entry under way means: the one it began with until the day is typed, then as
    // typed. Qt fits the day it shows to the month typed, and that day is no guide either.
    std::optional<int> entryDay_;
    // The text as the key being typed made it, before Qt took it (see validate).
    mutable std::optional<QString> keyText_;
    bool entryLost_ = false;        // something typed could not be placed, or a field was left unfinished
    bool typing_ = false;           // within the box's own handling of a key typed
    bool fieldJustFilled_ = false;  // the last digit completed a field and moved on
    bool refusing_ = false;
    bool handlingRelease_ = false;
    // The date last taken (dateAccepted); invalid: blank.
    QDate accepted_;
    // While the box sets its own date in more than one step: the date is taken, if at all, once
    // they are done.
    bool settling_ = false;
    // Codes scanned while the refusal under way was pending, and what they would have done.
    QStringList scansNotTaken_;
    QString scanAction_;
    ClickWatch* clickWatch_;
    QPointer<QWidget> closeWatch_;
};

// The date box inside `area` that refuses a typed entry, an entry under way judged first
// (DateBox::acceptedDate); none where every box stands.
DateBox* DateBoxRefusingIn(const QWidget& area);

// Whether a date box inside `area` refuses (DateBoxRefusingIn): a booking, save or query that
// the click taking the focus from the box started stops there, so that nothing is stored under
// the date put back in place of the one typed.
bool DateEntryRefusedIn(const QWidget& area);
