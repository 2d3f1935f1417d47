#pragma once

#include <QPoint>
#include <functional>
#include <optional>

#include "platform/clickable_label.h"

// The strip along the top of a borderless window, by which the user moves it. A press held
// and moved past the desktop's drag distance (QApplication::startDragDistance) moves the
// window: by the window manager where there is one that moves windows, otherwise by following
// the pointer itself until the button comes up. A press alone moves nothing, so the window
// manager never takes the second click of a quick double click.
class TitleStrip : public ClickableLabel {
    Q_OBJECT
public:
    // `mayMove` tells whether the window may be moved now; none: always.
    explicit TitleStrip(const QString& text, QWidget* parent, std::function<bool()> mayMove = {});

signals:
    // A press held has moved far enough and the window starts to move.
    void moveStarted();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::function<bool()> mayMove_;
    std::optional<QPoint> pressedAt_;      // on the screen, while a press here may still become a move
    std::optional<QPoint> pointerOffset_;  // from the window's corner, while the window follows the pointer
};
