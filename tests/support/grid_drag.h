#pragma once

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>

#include "platform/data_grid.h"

// Drags the right border of a column's title by dx pixels, as the user widens or narrows it.
// The grid must be shown.
inline void DragColumnBorder(DataGrid& grid, int col, int dx) {
    QWidget* header = grid.horizontalHeader()->viewport();
    const QPoint from(grid.horizontalHeader()->sectionViewportPosition(col) + grid.columnWidthPx(col) - 1,
                      header->height() / 2);
    const auto send = [header](QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPointF(pos), QPointF(header->mapToGlobal(pos)), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(header, &event);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, from + QPoint(dx, 0), Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, from + QPoint(dx, 0), Qt::LeftButton, Qt::NoButton);
}
