#pragma once

#include <QObject>

// Enter presses no button that lacks the focus. In a dialog, Qt lets an Enter that no
// control under the focus took press the dialog's default button, so Enter in a grid,
// tree or box would run whatever button happens to be the default. This filter, on the
// whole application, ends such an Enter at the dialog instead. What Enter does stays with
// the control that has the focus: a focused push button is pressed, a box or grid does what
// its own key handler does (moves the focus, books a line, logs in) and nothing more. A
// window that wants Enter to act handles it in the box's own handler: the dialog's
// keyPressEvent never sees it.
//
// A dialog whose default button stands in a standard button row (QDialogButtonBox: the
// file, print, input and message dialogs) keeps Enter for that button, as users expect
// of such dialogs.
//
// Every program and test that links the windows has it from the moment its application
// object is made; nothing needs to install it.
class EnterKeyGuard : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
