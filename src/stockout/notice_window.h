#pragma once

#include <QDialog>

#include "stockout/stock_out.h"

class QLabel;
class QPushButton;

// The small modal notice of a scanned barcode: its message and "确  定", with "取  消"
// beside it only where OK books an expired batch. exec() is Accepted for OK (a click or
// Enter) and Rejected for Cancel or the window's close box; the caller does what OK asks.
// Keys typed before it showed answer nothing (TreatAsNotice).
class NoticeWindow : public QDialog {
    Q_OBJECT
public:
    NoticeWindow(NoticeState state, const QString& text, QWidget* parent = nullptr);

    NoticeState state() const { return state_; }

private:
    NoticeState state_;
    QLabel* message_;
    QPushButton* ok_;
    QPushButton* cancel_;
};
