#include "ui/window_parts.h"

#include <QLabel>

QLabel* MakeHeadingLabel(QWidget* parent, const QString& text, int height) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("标签_主标题"));
    label->setAlignment(Qt::AlignCenter);
    label->setFixedHeight(height);
    label->setStyleSheet(QStringLiteral("font-size: 16pt; font-weight: bold; color: #184d8f;"));
    return label;
}
