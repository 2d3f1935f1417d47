/*
 * Builds the modal barcode notice with a fixed 410 by 125 size: an information icon, the message,
 * OK and, for an expired batch only, Cancel. OK accepts and Cancel rejects. A red note label is
 * made hidden here and shown later by ShowCodesNotTaken, which grows the window downward to fit
 * it.
 */
#include "stockout/notice_window.h"

#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <algorithm>

#include "app/globals.h"

NoticeWindow::NoticeWindow(NoticeState state, const QString& text, QWidget* parent) : QDialog(parent), state_(state) {
    setWindowTitle(kTipTitle);
    setFixedSize(410, 125);
    setModal(true);

    auto* symbol = new QLabel(this);
    symbol->setObjectName(QStringLiteral("标签2"));
    symbol->setGeometry(24, 1, 40, 40);
    symbol->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    message_ = new QLabel(this);
    message_->setObjectName(QStringLiteral("标签1"));
    message_->setWordWrap(true);
    message_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // A blank line between paragraphs would push the text under the buttons.
    message_->setText(QString(text).replace(QStringLiteral("\r\n\r\n"), QStringLiteral("\n")));
    ok_ = new QPushButton(QStringLiteral("确  定"), this);
    ok_->setObjectName(QStringLiteral("按钮_确定"));
    ok_->setDefault(true);
    cancel_ = new QPushButton(QStringLiteral("取  消"), this);
    cancel_->setObjectName(QStringLiteral("按钮_取消"));
    codesNote_ = new QLabel(this);
    codesNote_->setObjectName(QStringLiteral("标签_未收条码"));
    codesNote_->setWordWrap(true);
    codesNote_->setStyleSheet(QStringLiteral("color: rgb(255,0,0);"));
    codesNote_->hide();

    // The expired layout gives the message more height and puts both buttons side by side; every
    // other state centres OK alone at (410 - 75) / 2 = 167.
    if (state == NoticeState::Expired) {
        message_->setGeometry(67, 4, 330, 56);
        ok_->setGeometry(86, 62, 75, 24);
        cancel_->setGeometry(252, 62, 75, 24);
    } else {
        message_->setGeometry(67, 8, 330, 44);
        ok_->setGeometry((width() - 75) / 2, 55, 75, 24);
        cancel_->hide();
    }
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    // Focus starts on the default button, so Enter accepts.
    ok_->setFocus();
}

void NoticeWindow::ShowCodesNotTaken(const QString& note) {
    constexpr int kNoteTop = 90, kNoteLeft = 24, kBottomMargin = 6;
    // The note sits below the buttons and spans the width less 24 on each side: 362 pixels at
    // width 410.
    const int width = this->width() - 2 * kNoteLeft;
    codesNote_->setText(note);
    const int height = codesNote_->heightForWidth(width);
    codesNote_->setGeometry(kNoteLeft, kNoteTop, width, height);
    codesNote_->show();
    // The window never shrinks below 125: a 20-pixel note needs 90 + 20 + 6 = 116, so the window
    // stays at 125, while a 40-pixel note makes it 136.
    setFixedHeight(std::max(125, kNoteTop + height + kBottomMargin));
}
