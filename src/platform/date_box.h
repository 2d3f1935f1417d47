#pragma once

#include <QDateEdit>

// A date picker showing yyyy-MM-dd with a calendar pop-up. Writing its date from the
// program through setDateQuietly raises no signal.
class DateBox : public QDateEdit {
    Q_OBJECT
public:
    explicit DateBox(QWidget* parent = nullptr);
    explicit DateBox(const QDate& date, QWidget* parent = nullptr);

    void setDateQuietly(const QDate& date);
};
