#pragma once

#include <QObject>
#include <QWidget>

// Keys act only where the user meant them, in two ways.
//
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
// A key typed before a notice or question was shown never answers it. A scanner types
// the barcode and its Enter in one burst, faster than the notice the barcode brings up can
// be read, and a second Enter or a held key goes on after the first one booked. So a
// message box and every window marked with TreatAsNotice take no key in the first
// kEarlyKeyGuardMs after they are shown, and none of the repeats of a key held down since
// before; their buttons, a click, and every key typed after that answer as usual. An input
// box holds the same back only for the keys that would close it (Enter, Escape): what is
// typed into its box at once is kept.
//
// Every program and test that links the windows has it from the moment its application
// object is made; nothing needs to install it.
class EnterKeyGuard : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// How long after a notice is shown a key is taken for one typed before it.
inline constexpr int kEarlyKeyGuardMs = 400;

// Marks a window of the program's own as a notice or question: one that keys typed before
// it was shown must not answer (see above). Message and input boxes need no mark.
inline constexpr char kNoticeMark[] = "answersOnlyLaterKeys";
inline void TreatAsNotice(QWidget& window) { window.setProperty(kNoticeMark, true); }
