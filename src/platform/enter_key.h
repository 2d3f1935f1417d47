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
// are shown, and none of the repeats of a key held down since before, however the window
// system reports them (marked as repeats, or as a release and a press with one time, as a busy
// program reads them), until the key is let go and pressed again; their buttons, a click, and
// every key typed after that answer as usual. An input box holds the same back
// only for the keys that would close it (Enter, Escape): what is typed into its box at once
// is kept.
//
// Only a scan is taken for a code. A scanner sends a whole code, a key every few ms, and
// ends it with Enter, with Tab or with nothing, as it is set; a person, even a fast one, leaves
// more than kScanKeyGapMs between some two keys of kScanMinLength, and never types several keys
// within kScanBurstGapMs of each other. So a run of printable keys is a scan in either of two
// ways: kScanMinLength of them, each within kScanKeyGapMs of the one before, told by the Enter
// that follows as closely; or a scanner's burst, kScanBurstKeys keys each within
// kScanBurstGapMs of the one before, whatever ends it, also where pauses of less than
// kScanStallMs (the program or the machine busy for a moment) break it. Keys of a run, and
// their gaps, count as the window system timed them where it did, so that keys typed while the
// program was busy and delivered together keep the gaps they were typed with. A key held down
// and repeating is typing, never a scan; but a key the window system reports as a repeat of the
// key just before, within the gap of a scan, is a key of its own: a busy window system hands over a
// scanner's doubled digit so, while a key held down repeats only after its repeat delay.
//
// A scan typed into a notice answers nothing and is never dropped unsaid. A message box or
// OwnNotice has no box to type into: a digit reaching it is ignored, and the run it begins,
// once it is a scan, is named in view as not taken ("刚扫描的条码〖…〗没有出库：请先回答本提示，
// 再重新扫描。"); the Enter that closely ends it is the scan's own, as is, after a scanner's burst,
// an Enter or Tab within a pause, which also splits no burst. The notice stays until it
// is answered by a click or by a key typed after the scan; nothing the scan would have done is
// done. A digit typed by hand is ignored, and the keys typed after it at a person's speed
// (Space, Enter, Escape) answer the notice as they always do.
//
// A scan is never lost on a scan area (MarkScanArea), wherever the focus is in it. Printable
// keys reaching any of its controls (its scan box, a button, combo, list dropped from it, grid,
// tree, date, quantity or number box) are held back until their run is told, each with the
// control it reached; the keys going on with a run stay in it whatever control they reach (the
// rest of a code reaching the combo of a list that closed).
// A scan is told by its end: the Enter closely after it, or, after a scanner's burst, an Enter
// or a Tab within a pause, or no key for a pause. It is given to the scan box, emptied, whole,
// as if read there, a list dropped open closed, the controls it reached left as they were; a
// Tab that ended it is taken, and its Enter, or one in place of a Tab or of nothing, goes on
// where an Enter typed then would go. So the box tells a code the same way whatever the
// scanner ends it with, and a run longer than a code (a digit typed just before a scan) as no
// code, with nothing of it left for the next scan. A scan typed into the box itself is read so
// too, whole, where it was typed (behind a text left there: codes run together), and the Tab
// ending it is taken wherever what the code did put the focus. Keys typed at a
// person's speed, and a quick run that is no scan, as a fast typist's figures, reach their
// controls as typed, in order, before any other key or click that follows them: kScanKeyGapMs
// late at most and a moment more (longer where the program was busy), but where keys came at a
// scanner's pace, the run waits up to kScanStallMs for its next key. A run ends only once every
// key typed before its wait passed has been read: where the program was busy, the keys still
// waiting in the window system's queue are read first and go on with the run by the times they
// were typed, whatever the program's clock says; read after the wait, a key typed within a pause
// goes on with it too, and the run is judged whole.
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
// The longest gap between two keys of a scan, and the fewest printable keys that make one.
inline constexpr int kScanKeyGapMs = 40;
inline constexpr int kScanMinLength = 6;
// A scanner's own pace, which no person keeps: the longest gap between two keys of its burst,
// and how many keys of a burst come that close to the one before. The longest pause that does
// not split a burst (the program or the machine busy for a moment).
inline constexpr int kScanBurstGapMs = 30;
inline constexpr int kScanBurstKeys = 8;
inline constexpr int kScanStallMs = 300;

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
