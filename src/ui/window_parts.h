#pragma once

#include <QString>

class QLabel;
class QWidget;

// The heading along the top of a window (标签_主标题).
QLabel* MakeHeadingLabel(QWidget* parent, const QString& text, int height);
