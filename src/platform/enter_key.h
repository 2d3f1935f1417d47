#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QWidget>

class QLineEdit;

// Keys act only where the user meant them.
//
// Enter presses no button that lacks the focus. In a dialog, Qt lets an Enter that no
// control under the focus took press the dialog's default button, so Enter in a grid,
// tree or box would run whatever button happens to be the default. This filter, on the
// whole application, ends such an Enter at the dialog instead. What Enter does stays with
// the control that has the focus: a focused push button is pressed, on a work page as in a
// dialog, as Space presses it, a box or grid does what its own key handler does (moves the
// focus, books a line, logs in) and nothing more; each once however long the key is held down
// (a box that writes lines excepted), as a button pressed by Space is. A
// window that wants Enter to act handles it in the box's own handler: the dialog's
// keyPressEvent never sees it. An Enter that ends a scan (below) is the scanner's, not a
// person's, and presses no button.
//
// A dialog whose default button stands in a standard button row (QDialogButtonBox: the
// file, print, input and message dialogs) keeps Enter for that button, as users expect
// of such dialogs.
//
// A key typed before a notice or question was shown never answers it. A scanner types
// the barcode and its Enter in one burst, faster than the notice the barcode brings up can
// be read, and a second Enter or a held key goes on after the first one booked. So a
// message box and every OwnNotice take no key in the first kEarlyKeyGuardMs after they
// are shown, and no repeat of a key held down since before (nor the release of a key pressed
// before), until the key is let go and pressed again; their buttons, a click, and every key
// pressed afresh after that answer as usual. Which press repeats a key held down is what the
// window system says of it (KeysDown), never a guess from its time. An input box holds the same
// back only for the keys that would close it (Enter, Escape): what is typed into its box at once
// is kept.
//
// Only a scan is taken for a code. A scanner sends a whole code, a key every kScanKeyGapMs or
// faster, and ends it with Enter, with Tab or with nothing, as it is set; a person types slower,
// or at most a short burst faster. A run of printable keys goes on while each comes within
// kScanGapLimitMs of the one before (a scanner's pace and a real machine's jitter: half as long
// again), or within kScanLateKeyMs after a key that came so or after a digit that reached a
// control of a scan area other than its scan box (a key a loaded machine took late), and it is a scan in either of two ways: kScanMinLength keys or more, each within
// kScanKeyGapMs of the one before, told by the Enter that follows as closely; or a scanner's burst,
// kScanBurstKeys keys or more within kScanGapLimitMs a key on the whole, whatever ends it, which
// goes on after a pause of the machine shorter
// than kScanEndMs. The gaps are those the window system timed the
// keys with where it did, so that keys that waited in its queue while the program was busy (for
// 0.3 s, at the first key too) keep the gaps they were typed with. A key held down and repeating
// is typing, never part of a scan; a key pressed again at once, as a scanner's doubled digit, is a
// key of its own. Eight digits typed into a date box that make a date it may hold (yyyyMMdd,
// 1900-2099) are that date, however quickly typed: a code has thirteen digits, and the first eight
// of the codes in use make no such date, so a scan into a date box goes on past them.
//
// A scan typed into a notice answers nothing and is never dropped unsaid. A message box or
// OwnNotice has no box to type into: a digit reaching it is ignored, and the run it begins,
// once it is a scan, is named in view as not taken ("刚扫描的条码〖…〗没有出库：请先回答本提示，
// 再重新扫描。"); the Enter that closely ends it is the scan's own, as is, after a scanner's burst,
// an Enter or Tab within kScanEndMs. The notice stays until it is answered by a click or by a key
// typed after the scan; nothing the scan would have done is done. A digit typed by hand is
// ignored, and the keys typed after it at a person's speed (Space, Enter, Escape) answer the
// notice as they always do.
//
// A scan is never lost on a scan area (MarkScanArea), wherever the focus is in it. Printable
// keys reaching any of its controls (its scan box, a button, combo, list dropped from it, grid,
// tree, date, quantity or number box) are held back until their run is told, each with the
// control it reached; the keys going on with a run stay in it whatever control they reach (the
// rest of a code reaching the combo of a list that closed).
// A scan is told by its end: the Enter closely after it, or, after a scanner's burst, an Enter or a
// Tab within kScanEndMs, or no key as long. It is given to the scan box, emptied, whole, as if read
// there, a list dropped open closed, the controls it reached left as they were; a Tab that ended it
// is taken. Its Enter goes on where an Enter typed then would go; one in place of a Tab or of
// nothing ends it in the scan box and goes on nowhere else, so that an Enter nobody typed never
// confirms what reading the code led to (a quantity proposed in full). So the box tells a code the
// same way whatever the scanner ends it with, and a run longer than a code (a digit typed just
// before a scan) as no code, with nothing of it left for the next scan. A scan typed into the box
// itself is read so too, whole, where it was typed (behind a text left there: codes run together),
// and the Tab ending it is taken wherever what the code did put the focus. Keys typed at a person's
// speed, and a quick run that is no scan, as a fast typist's figures, reach their controls as
// typed, in order, over the text chosen there, kScanGapLimitMs late at most (kScanLateKeyMs for a
// digit reaching another control than the scan box and for the last of quick keys) and a moment
// more (longer where the program was busy), and always before whatever follows them acts or moves
// the focus, so that the same keys do the same at any pace. A key that follows them goes where they
// left the focus, as it would have had they reached their controls at once (an Enter after a name
// that found one batch goes to the quantity box the name filled); it is settled at the shortcut
// override Qt sends ahead of its press, before a shortcut acts or Qt chooses the control the press
// goes to, or else at its press. A click, a turn of the wheel and the keyboard going to another
// window are settled where they first reach one of the program's windows, before Qt gives the
// control under the pointer the focus; a click that what the keys brought up (a notice) came before
// finds the window blocked, as it would have. A run ends only once every key typed before its wait
// passed has been read: where the program was busy, the keys still waiting in the window system's
// queue are read first and go on with the run by the times they were typed, whatever the program's
// clock says.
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
// A scanner's pace: the longest gap between two keys of a scan told by its Enter, and the fewest
// printable keys that make one.
inline constexpr int kScanKeyGapMs = 40;
inline constexpr int kScanMinLength = 6;
// The longest gap between two keys of one run: a scanner's pace and half as long again, the jitter
// of a loaded machine. A person types slower, but for a burst of a few keys.
inline constexpr int kScanGapLimitMs = 60;
// How late a key of a run may come after one that came within kScanGapLimitMs: a loaded machine
// takes a key of a scan late now and then, and the run is not split for it. A person's keys that
// late come one after the other, and a second one ends the run; a burst is a scanner's only where
// its keys came within kScanGapLimitMs on the whole.
inline constexpr int kScanLateKeyMs = 150;
// How many keys of a run make a scanner's burst, whatever ends it.
inline constexpr int kScanBurstKeys = 8;
// How late the Enter or Tab ending a scanner's burst may come, and the longest pause within one.
inline constexpr int kScanEndMs = 300;

// A window of the program's own that is a notice or question: keys typed before it showed
// do not answer it, and codes typed into it are named as not taken (see above). Message and
// input boxes need nothing of the kind.
class OwnNotice {
public:
    virtual ~OwnNotice() = default;
    // Shows `note` in the notice itself: it names the codes typed into it, none of them taken.
    virtual void ShowCodesNotTaken(const QString& note) = 0;
};

// The line a notice shows naming `codes` scanned while it was up or about to show, none of them
// taken: what a scan does (`action`: "出库", "报损", "读入") was not done.
QString CodesNotTakenNote(QStringList codes, const QString& action);

// Codes scanned, none taken, while a notice was about to show.
struct ScansNotTaken {
    QStringList codes;
    QString action;
};
// Names `scans` in `notice`, about to be shown, from the start; codes scanned into it once it is
// up join them on the same line.
void NameScansNotTaken(QWidget& notice, const ScansNotTaken& scans);

// Marks `area` as one where a scan does `action` ("出库", "报损") by being read into `box`, its
// search box: a scan reaching another control of the area is given to the box (see above),
// and a notice shown while the focus is inside the area names a code typed into it as
// "没有出库". Elsewhere the note says "没有读入".
void MarkScanArea(QWidget& area, const QString& action, QLineEdit& box);

// A message is about to be shown. Brought up from a button of a scan area, it would leave the
// focus on that button once answered, where what is scanned or typed next goes into no box:
// the area's scan box takes the focus first, and so has it once the message is answered,
// unless the caller moves it on.
void LeaveButtonForScanBox();

// While one lives the guard's clock stands still, and moves only by moveOn: a test puts a key
// at a given time after a notice showed, or after the key before, without waiting for it,
// whatever the machine's speed. When the clock moves past a held run's wait, the events posted
// meanwhile are read, as keys waiting in the window system's queue; unless one of them goes on
// with the run, the run ends.
class HeldKeyGuardClock {
public:
    HeldKeyGuardClock();
    ~HeldKeyGuardClock();
    HeldKeyGuardClock(const HeldKeyGuardClock&) = delete;
    HeldKeyGuardClock& operator=(const HeldKeyGuardClock&) = delete;

    void moveOn(int ms);
};
