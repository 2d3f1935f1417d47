#pragma once

#include <QDateEdit>

// A date picker showing yyyy-MM-dd with a calendar pop-up, taking the bookable dates
// only. Writing its date from the program through setDateQuietly raises no signal. A
// typed date outside the range (or no date at all) is put back to the date before, with
// a message that names the field.
//
// Typing works field by field: a click chooses the field under the pointer, the digits
// typed replace it, and a field typed in full moves on to the next, so that "20280505" and
// "2028-05-05" both give 2028-05-05.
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

protected:
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void stepBy(int steps) override;
    StepEnabled stepEnabled() const override;
    QValidator::State validate(QString& input, int& pos) const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Runs the box's own handling of a finished entry; refuses the typed text when the
    // box had to put the previous date back.
    template <typename Finish>
    void FinishEntry(Finish finish);
    void SetBlank();

    QString fieldName_;
    bool blankAllowed_ = false;
    bool typedFromBlank_ = false;   // the entry under way began in a blank box
    bool fieldJustFilled_ = false;  // the last digit completed a field and moved on
    bool refusing_ = false;
    bool handlingRelease_ = false;
};

// Whether a date box inside `area` is refusing a typed entry (DateBox::entryRefused): a booking
// or save that the click taking the focus from the box started stops there, so that nothing is
// stored under the date put back in place of the one typed.
bool DateEntryRefusedIn(const QWidget& area);
