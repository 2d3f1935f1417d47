#pragma once

#include <QPushButton>
#include <QString>

#include "purchase/purchase_lines.h"

class ReportGrid;
struct PurchaseSheetContent;

// What the purchase page's source files share.

inline QPushButton* PurchaseButton(QWidget* parent, const char* name, const char* text) {
    auto* button = new QPushButton(QString::fromUtf8(text), parent);
    button->setObjectName(QString::fromUtf8(name));
    button->setFixedHeight(24);
    return button;
}

// The balloon of the generation mode combo for a mode; set at every change of mode.
QString GenerationModeTip(int mode);

// Lays the requisition out on a report grid: title, condition line, the copied rows, the
// footer; the first three rows repeat on every page; portrait A4.
void LayPurchaseSheet(ReportGrid& sheet, const PurchaseSheetContent& content);
