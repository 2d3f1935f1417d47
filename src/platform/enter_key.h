#pragma once

#include <QObject>
#include <QString>
#include <QWidget>

// Keys act only where the user meant them, in three ways.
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
// message box and every OwnNotice take no key in the first kEarlyKeyGuardMs after they
// are shown, and none of the repeats of a key held down since before; their buttons, a
// click, and every key typed after that answer as usual. An input box holds the same back
// only for the keys that would close it (Enter, Escape): what is typed into its box at once
// is kept.
//
// A code typed into a notice answers nothing and is never dropped unsaid. A message box or
// OwnNotice has no box to type into, so a digit reaching it can only be a code scanned or
// typed while it was up, at any time after it showed. The digit starts the code, every
// further character extends it, and the Enter that ends it is the code's own: none of them
// answers the notice. The notice then says in view that the code was not taken, naming it
// ("刚扫描的条码〖…〗没有出库：请先回答本提示，再重新扫描。"), and stays until it is answered by
// a click or by a key typed after the code; nothing the code would have done is done.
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

// A window of the program's own that is a notice or question: keys typed before it showed
// do not answer it, and codes typed into it are named as not taken (see above). Message and
// input boxes need nothing of the kind.
class OwnNotice {
public:
    virtual ~OwnNotice() = default;
    // Shows `note` in the notice itself: it names the codes typed into it, none of them taken.
    virtual void ShowCodesNotTaken(const QString& note) = 0;
};

// Marks `area` as one where a scan does `action` ("出库", "报损"): a notice shown while the
// focus is inside it names a code typed into it as "没有出库". Elsewhere the note says
// "没有读入".
inline constexpr char kScanActionMark[] = "scanAction";
inline void MarkScanArea(QWidget& area, const QString& action) { area.setProperty(kScanActionMark, action); }

// While one lives the guard's clock stands still, and moves only by moveOn: a test puts a key
// at a given time after a notice showed without waiting for it, whatever the machine's speed.
class HeldKeyGuardClock {
public:
    HeldKeyGuardClock();
    ~HeldKeyGuardClock();
    HeldKeyGuardClock(const HeldKeyGuardClock&) = delete;
    HeldKeyGuardClock& operator=(const HeldKeyGuardClock&) = delete;

    void moveOn(int ms);
};
