#pragma once

#include <QLineEdit>

class QToolButton;

// An edit box for a decimal quantity with a spinner: the arrows beside the text, the Up
// and Down keys and the mouse wheel step the number by one within the range. The text
// itself stays free, so whatever is typed reaches the checks as typed.
class QuantityBox : public QLineEdit {
    Q_OBJECT
public:
    explicit QuantityBox(QWidget* parent = nullptr);

    // The spinner's range; a maximum below the minimum is raised to it.
    void setRange(double minimum, double maximum);
    double minimum() const { return minimum_; }
    double maximum() const { return maximum_; }

    // One step up (+1) or down (-1) from the number shown, kept within the range.
    void stepBy(int steps);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    double minimum_ = 0;
    double maximum_ = 0;
    QToolButton* up_;
    QToolButton* down_;
};
