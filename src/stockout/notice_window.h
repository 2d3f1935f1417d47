#pragma once

#include <QDialog>

#include "platform/enter_key.h"
#include "stockout/stock_out.h"

class QLabel;
class QPushButton;

// The small modal notice of a scanned barcode: its message and "确  定", with "取  消"
// beside it only where OK books an expired batch. exec() is Accepted for OK (a click or
// Enter) and Rejected for Cancel or the window's close box; the caller does what OK asks.
// Keys typed before it showed answer nothing, and a code scanned while it is up is named
// below the buttons as not taken (OwnNotice).
class NoticeWindow : public QDialog, public OwnNotice {
    Q_OBJECT
public:
    NoticeWindow(NoticeState state, const QString& text, QWidget* parent = nullptr);

    NoticeState state() const { return state_; }

    // Shows the note below the buttons, the window growing to hold it.
    void ShowCodesNotTaken(const QString& note) override;

private:
    NoticeState state_;
    QLabel* message_;
    QLabel* codesNote_;
    QPushButton* ok_;
    QPushButton* cancel_;
};
