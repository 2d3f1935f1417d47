#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QWidget>
#include <functional>
#include <utility>

// Hands every press and double click of the whole application to `takes` before any control sees
// it, while installed on the application (setWatching): for a control that must judge
// what it holds before a click elsewhere acts. `takes` returns true to keep the click from its
// widget.
class ClickWatch : public QObject {
public:
    ClickWatch(QObject* parent, std::function<bool(QWidget&)> takes) : QObject(parent), takes_(std::move(takes)) {}

    // Installs the watch on the application, or takes it away; as it is where it is so already.
    void setWatching(bool on) {
        if (on == watching_) return;
        watching_ = on;
        if (on)
            QCoreApplication::instance()->installEventFilter(this);
        else
            QCoreApplication::instance()->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if ((type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick) || !watched->isWidgetType())
            return false;
        return takes_(*static_cast<QWidget*>(watched));
    }

private:
    std::function<bool(QWidget&)> takes_;
    bool watching_ = false;
};
