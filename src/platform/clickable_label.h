#pragma once

#include <QLabel>

// A label that reports presses and double clicks (navigation labels, title strips,
// status-line labels). Where a double click is listened to, its second click is no press.
class ClickableLabel : public QLabel {
    Q_OBJECT
public:
    explicit ClickableLabel(const QString& text = QString(), QWidget* parent = nullptr);

    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

signals:
    void pressed(QPoint globalPos);
    void doubleClicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    int tag_ = 0;
};
