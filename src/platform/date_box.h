#pragma once

#include <QDateEdit>

// A date picker showing yyyy-MM-dd with a calendar pop-up, taking the bookable dates
// only. Writing its date from the program through setDateQuietly raises no signal. A
// typed date outside the range (or no date at all) is put back to the date before, with
// a message that names the field.
class DateBox : public QDateEdit {
    Q_OBJECT
public:
    explicit DateBox(QWidget* parent = nullptr);
    explicit DateBox(const QDate& date, QWidget* parent = nullptr);

    void setDateQuietly(const QDate& date);
    // The field's name in the refusal ("入库时间"); "日期" until it is set.
    void setFieldName(const QString& name) { fieldName_ = name; }

protected:
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Runs the box's own handling of a finished entry; refuses the typed text when the
    // box had to put the previous date back.
    template <typename Finish>
    void FinishEntry(Finish finish);

    QString fieldName_;
};
