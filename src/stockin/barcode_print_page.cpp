#include "stockin/barcode_print_page.h"

#include <QHBoxLayout>

#include "app/main_frame.h"

BarcodePrintPage::BarcodePrintPage(MainFrame& frame, QWidget* parent)
    : QWidget(parent), frame_(frame), board_(new QWidget(this)) {
    setObjectName(QStringLiteral("BarcodePrintPage"));
    board_->setObjectName(QStringLiteral("画板1"));
    board_->setFixedSize(218, 150);
    board_->setAutoFillBackground(true);
    QPalette palette = board_->palette();
    palette.setColor(QPalette::Window, Qt::white);
    board_->setPalette(palette);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(board_, 0, Qt::AlignLeft | Qt::AlignTop);
}

void BarcodePrintPage::ShowBarcodePrintPage() {
    frame_.ShowNavigationPage(MainFrame::NavBarcode, MainFrame::PageBarcode);
}
