#pragma once

#include <QComboBox>

// A combo box whose items carry a text and an integer value.
//
// Writing the choice from the program never raises activated(), the signal of the
// user's choice, which is the one the windows listen to; setCurrentIndexQuietly
// raises no signal at all. Emptied and filled anew, the list opens at its first item where
// no item is chosen.
class ItemComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit ItemComboBox(QWidget* parent = nullptr);

    void addItemWithValue(const QString& text, qint64 value);
    qint64 valueAt(int index) const;  // 0 outside the list
    qint64 currentValue() const { return valueAt(currentIndex()); }

    // Chooses the first item whose text begins with `text`; false (and the choice
    // unchanged) when none does.
    bool selectByText(const QString& text);
    void setCurrentIndexQuietly(int index);

    // Drops the list whenever the box receives the focus from the keyboard or the program.
    void setDropOnFocus(bool on) { dropOnFocus_ = on; }
    bool dropOnFocus() const { return dropOnFocus_; }

protected:
    void focusInEvent(QFocusEvent* event) override;

private:
    bool dropOnFocus_ = false;
};
