#include "platform/enter_key.h"

#include "data/date_text.h"
#include "platform/keys_down.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QTextEdit>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

namespace {

bool IsEnter(const QKeyEvent& key) { return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter; }

// The keys that close an input box. Every other key types into its box and answers nothing.
bool AnswersInputBox(const QKeyEvent& key) { return IsEnter(key) || key.key() == Qt::Key_Escape; }

// The button QDialog presses for an unhandled Enter: its first visible default push button.
QPushButton* DefaultButtonOf(const QDialog& dialog) {
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
        if (button->isDefault() && button->isVisible()) return button;
    return nullptr;
}

// Whether Enter that reaches `dialog` unhandled may press its default button.
bool KeepsEnterForDefaultButton(const QDialog& dialog) {
    const QPushButton* button = DefaultButtonOf(dialog);
    return button && qobject_cast<const QDialogButtonBox*>(button->parentWidget());
}

// What a shown notice remembers, on the window itself: when it was shown, the keys first
// pressed while it was up (whose repeats it takes), the scans typed into it, and what a scan
// does where it was shown.
constexpr char kShownAt[] = "noticeShownAt";
constexpr char kFreshKeys[] = "noticeFreshKeys";
constexpr char kCodes[] = "noticeCodesNotTaken";
constexpr char kAction[] = "noticeScanAction";
// What a scan does on a scan area, marked on the area, and its scan box, marked on the box.
constexpr char kScanActionMark[] = "scanAction";
constexpr char kScanBoxMark[] = "scanBox";

// The guard's clock: the time since it was first read, standing still while a test holds it.
// A clock let go goes on from where it was held, so no notice was shown in its future.
struct GuardClock {
    QElapsedTimer running;
    qint64 shift = 0;
    std::optional<qint64> held;

    GuardClock() { running.start(); }
    qint64 now() const { return held ? *held : running.elapsed() + shift; }
    void letGo() {
        shift = std::max(shift, *held - running.elapsed());
        held.reset();
    }
};

GuardClock& Clock() {
    static GuardClock clock;
    return clock;
}

qint64 MonotonicMs() { return Clock().now(); }

// Notices and other modal windows shown so far.
quint64& ModalWindowsShown() {
    static quint64 shown = 0;
    return shown;
}

bool IsOwnNotice(QWidget& window) { return dynamic_cast<OwnNotice*>(&window) != nullptr; }

bool IsNotice(QWidget& window) {
    return qobject_cast<const QMessageBox*>(&window) || qobject_cast<const QInputDialog*>(&window) ||
           IsOwnNotice(window);
}

// A shown notice without a box to type into, where a scan is named instead of taken.
bool NamesScans(QWidget& window) {
    return window.property(kShownAt).isValid() && !qobject_cast<const QInputDialog*>(&window) && IsNotice(window);
}

// The scan area a control belongs to: the nearest marked widget around it up to its window, a
// list dropped from a control belonging to that control; else a shown one inside it, as a
// scrolling or tabbed frame that took the focus shows its page. A dialog brought up from the
// area is no part of it.
const QWidget* ScanAreaAround(const QWidget* w) {
    for (const QWidget* up = w; up; up = up->parentWidget()) {
        if (up->property(kScanActionMark).isValid()) return up;
        if (up->isWindow() && up->windowType() != Qt::Popup) break;
    }
    if (w)
        for (const QWidget* inside : w->findChildren<QWidget*>())
            if (inside->property(kScanActionMark).isValid() && inside->isVisible()) return inside;
    return nullptr;
}

QLineEdit* ScanBoxOf(const QWidget* area) {
    if (!area) return nullptr;
    for (QLineEdit* box : area->findChildren<QLineEdit*>())
        if (box->property(kScanBoxMark).toBool()) return box;
    return nullptr;
}

// What a scan does where the focus is: the action of the scan area around it.
QString ScanActionAround(const QWidget* focus) {
    const QWidget* area = ScanAreaAround(focus);
    return area ? area->property(kScanActionMark).toString() : QStringLiteral("读入");
}

// Where the keys went when `notice` came up: the application's focus, or with no window active
// (a notice just closed where no window manager hands the activation back, the keys still
// going to the window below) the control its parent window keeps the focus in.
const QWidget* FocusBehind(const QWidget& notice) {
    if (const QWidget* focus = QApplication::focusWidget()) return focus;
    const QWidget* parent = notice.parentWidget();
    return parent ? parent->window()->focusWidget() : nullptr;
}

void NoteShown(QWidget& widget) {
    if (widget.isWindow() && (widget.isModal() || IsNotice(widget))) ++ModalWindowsShown();
    if (!widget.isWindow() || !IsNotice(widget)) return;
    widget.setProperty(kShownAt, MonotonicMs());
    widget.setProperty(kFreshKeys, QVariantList());
    // A notice may come up naming codes scanned before it showed (NameScansNotTaken).
    if (!widget.property(kCodes).isValid()) widget.setProperty(kCodes, QStringList());
    // The focus is still where the notice was brought up: it shows before it is activated.
    if (!widget.property(kAction).isValid()) widget.setProperty(kAction, ScanActionAround(FocusBehind(widget)));
}

// Whether a press repeats a key held down since before it, as the window system tells it.
bool RepeatsHeldKey(const QKeyEvent& press) { return KeysDown::Repeats(press); }

// Whether a key reaching `target` was typed before the notice it would answer was shown:
// it comes within the guard time, or it repeats a key held down since before.
bool TypedBeforeNotice(const QWidget& target, const QKeyEvent& key) {
    QWidget* window = target.window();
    const QVariant shownAt = window->property(kShownAt);
    if (!shownAt.isValid()) return false;
    // Figures typed into an input box the moment it opens are what the user meant to type.
    if (qobject_cast<const QInputDialog*>(window) && !AnswersInputBox(key)) return false;
    if (MonotonicMs() - shownAt.toLongLong() < kEarlyKeyGuardMs) return true;
    QVariantList fresh = window->property(kFreshKeys).toList();
    if (fresh.contains(key.key())) return false;
    // The release of a key pressed before is part of that key.
    if (key.type() == QEvent::KeyRelease || RepeatsHeldKey(key)) return true;
    if (key.type() == QEvent::KeyPress) {
        fresh.append(key.key());
        window->setProperty(kFreshKeys, fresh);
    }
    return false;
}

// Whether `w` is where a key is delivered first: the control its window (a notice, a list
// dropped open) keeps the focus in, or the window itself when none has it. A key reaching its
// parents after it is that same key going on.
bool FirstToGetKeys(const QWidget& w) {
    const QWidget* window = w.window();
    return &w == (window->focusWidget() ? window->focusWidget() : window);
}

// A key that types one visible character: no Ctrl, Alt or Meta.
bool IsCharacter(const QKeyEvent& key) {
    const QString text = key.text();
    return !(key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) && text.size() == 1 &&
           text.front().isPrint();
}

bool IsDigit(const QKeyEvent& key) {
    return key.text().size() == 1 && key.text().front() >= u'0' && key.text().front() <= u'9';
}

// Shift and the like, pressed on their own, are part of typing the next character.
bool IsModifierOnly(const QKeyEvent& key) {
    switch (key.key()) {
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Alt:
        case Qt::Key_AltGr:
        case Qt::Key_Meta:
        case Qt::Key_CapsLock:
        case Qt::Key_NumLock:
            return true;
        default:
            return false;
    }
}

// A key held back from its control while it is not yet known whether it begins a scan.
struct HeldKey {
    QPointer<QWidget> target;
    int key = 0;
    Qt::KeyboardModifiers modifiers;
    QString text;
    quint32 scanCode = 0, virtualKey = 0, nativeModifiers = 0;
};

// The printable keys typed one close on the other so far: into a notice (whose run is named
// once it is a scan), into the controls of a scan area (held back until it is told), or anywhere
// else (to tell a scanner's Enter from a person's). A key goes on with it while it comes within
// WaitAfter of the one before; a later one begins a run of its own.
struct KeyRun {
    QPointer<QWidget> notice;
    QString text;
    qint64 lastAt = 0;      // the guard clock's time of its last key
    quint64 lastStamp = 0;  // the window system's time of its last key; 0 where it gave none
    bool slow = false;      // a gap of kScanKeyGapMs or more between two of its keys
    qint64 lastGap = 0;     // the gap before its last key
    qint64 span = 0;        // from its first key to its last
    bool burst = false;     // a scanner's burst (IsBurst) once it had kScanBurstKeys keys
    QList<HeldKey> held;
    bool named = false;     // a scan named in its notice
    bool settling = false;  // its wait has passed once, and the window system's queue is given a moment
};

KeyRun& Run() {
    static KeyRun run;
    return run;
}

// The printable keys typed last that the guard let through.
KeyRun& Typed() {
    static KeyRun typed;
    return typed;
}

// Keys held into runs so far: a run that took one while the queued input was read goes on.
quint64& KeysTaken() {
    static quint64 keys = 0;
    return keys;
}

// Keys whose press was taken: their release is taken too.
QList<int>& ReleasesDue() {
    static QList<int> keys;
    return keys;
}

// The key events the guard is handing on itself: they pass it. What they set off (a notice
// brought up by a code read) is guarded as ever.
QList<const QEvent*>& HandedOn() {
    static QList<const QEvent*> events;
    return events;
}

// The time from the run's last key to `key`: as the window system timed them where it did, else
// by the guard's clock.
qint64 GapBefore(const KeyRun& run, const QKeyEvent& key) {
    if (key.timestamp() && run.lastStamp) return quint32(key.timestamp() - run.lastStamp);
    return MonotonicMs() - run.lastAt;
}

// Whether the run is a date typed into a date box, whatever its pace: eight digits making a date
// that may be booked, as yyyyMMdd. A code has thirteen, and the first eight of the codes in use
// (69..., the generated 9625168...) make no such date.
bool IsDateTyped(const KeyRun& run) {
    if (run.text.size() != 8 || run.held.isEmpty()) return false;
    const QWidget* target = run.held.first().target;
    return qobject_cast<const QDateTimeEdit*>(target) &&
           IsBookableDate(QDate::fromString(run.text, QStringLiteral("yyyyMMdd")));
}

// A scan by a scanner's pace, whatever ends it: kScanBurstKeys keys or more, the first of them each
// within kScanGapLimitMs of the one before but for keys taken late, and within it on the whole.
bool IsBurst(const KeyRun& run) { return run.burst && !IsDateTyped(run); }

// Whether the run is one digit held back from a control of a scan area other than its scan box: a
// scan's first key, where the second comes late, would be typed there (a day, a quantity). Typed
// into the scan box itself, a scan's first key and the rest meet there in order.
bool MayBeginAScanElsewhere(const KeyRun& run) {
    if (run.text.size() != 1 || !run.text.at(0).isDigit() || run.held.isEmpty()) return false;
    const QWidget* target = run.held.first().target;
    return target && ScanBoxOf(ScanAreaAround(target)) != target;
}

// How long a run waits for its next key: a scanner's burst waits out a pause of the machine, and
// a run whose last key came within kScanGapLimitMs a key taken late. Keys each late, as a person
// types, are runs of two keys at most.
int WaitAfter(const KeyRun& run) {
    if (IsBurst(run)) return kScanEndMs;
    if (MayBeginAScanElsewhere(run)) return kScanLateKeyMs;
    return run.text.size() >= 2 && run.lastGap < kScanGapLimitMs ? kScanLateKeyMs : kScanGapLimitMs;
}

// Whether a key comes close enough after the run's last key to go on with it.
bool Joins(const KeyRun& run, const QKeyEvent& key) {
    return !run.text.isEmpty() && GapBefore(run, key) < WaitAfter(run);
}

void Extend(KeyRun& run, const QKeyEvent& key) {
    if (!run.text.isEmpty()) {
        run.lastGap = GapBefore(run, key);
        run.span += run.lastGap;
        if (run.lastGap >= kScanKeyGapMs) run.slow = true;
    }
    run.text += key.text();
    // Its first kScanBurstKeys keys tell a burst; a pause of the machine after them does not undo it.
    if (run.text.size() == kScanBurstKeys) run.burst = run.span < qint64(kScanGapLimitMs) * (kScanBurstKeys - 1);
    run.lastAt = MonotonicMs();
    run.lastStamp = key.timestamp();
}

// Whether a key types one visible character that may go with a run. A key held down and
// repeating is typing, never part of a scan.
bool TypesACharacter(const QKeyEvent& key) { return IsCharacter(key) && !RepeatsHeldKey(key); }

// A scan by the gap of a scan: enough keys, each within kScanKeyGapMs of the one before. Only an
// Enter as closely after tells it from a fast typist's figures.
bool IsScan(const KeyRun& run) { return run.text.size() >= kScanMinLength && !run.slow && !IsDateTyped(run); }

bool IsScanOrBurst(const KeyRun& run) { return IsScan(run) || IsBurst(run); }

bool WithCtrlAltOrMeta(const QKeyEvent& key) {
    return key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
}

// Whether `key` is the end a scanner gives a run that reached it: an Enter closely after a scan,
// or an Enter or Tab within kScanEndMs of a scanner's burst.
bool EndsAScan(const KeyRun& run, const QKeyEvent& key) {
    if (run.text.isEmpty() || RepeatsHeldKey(key) || WithCtrlAltOrMeta(key)) return false;
    const qint64 gap = GapBefore(run, key);
    if (IsEnter(key) && IsScan(run) && gap < kScanKeyGapMs) return true;
    return (IsEnter(key) || key.key() == Qt::Key_Tab) && IsBurst(run) && gap < kScanEndMs;
}

// Whether `key` ends a scan whose keys the guard let through (onto a button outside a scan area).
bool EndsATypedScan(const QKeyEvent& key) { return EndsAScan(Typed(), key); }

void HandOn(const HeldKey& held, QWidget& to) {
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent key(type, held.key, held.modifiers, held.scanCode, held.virtualKey, held.nativeModifiers, held.text);
        HandedOn().append(&key);
        const auto passed = qScopeGuard([&key] { HandedOn().removeOne(&key); });
        QApplication::sendEvent(&to, &key);
    }
}

QLineEdit* ScanBoxFor(const KeyRun& run);
void GiveToScanBox(QLineEdit& box, const QKeyEvent* end);

// Ends the run. A scanner's burst that nothing ended is read into its scan box (true); other keys
// held back were typed by hand and reach their controls as typed, each the one it reached, in
// order.
bool EndRun() {
    if (IsBurst(Run())) {
        if (QLineEdit* box = ScanBoxFor(Run())) {
            GiveToScanBox(*box, nullptr);
            return true;
        }
    }
    const QList<HeldKey> held = std::exchange(Run().held, {});
    Run() = KeyRun();
    for (const HeldKey& key : held)
        if (key.target) HandOn(key, *key.target);
    return false;
}

void OnGapPassed();

QTimer& EndRunTimer() {
    static QPointer<QTimer> timer;
    if (!timer) {
        timer = new QTimer(QCoreApplication::instance());
        timer->setSingleShot(true);
        timer->setTimerType(Qt::PreciseTimer);
        // A test that holds the clock says itself when the gap has passed.
        QObject::connect(timer, &QTimer::timeout, [] {
            if (!Clock().held) OnGapPassed();
        });
    }
    return *timer;
}

// When the held run's wait is to pass, on the guard's clock.
qint64& EndRunDueAt() {
    static qint64 due = 0;
    return due;
}

void WaitForRunEnd(int ms) {
    EndRunDueAt() = MonotonicMs() + ms;
    EndRunTimer().start(ms);
}

// How long the window system's queue is given, once a held run's wait has passed, to hand over
// keys that were already typed; longer where the program came late to the wait, the machine
// being busy: a scanner's keys may then reach the queue well after they were typed.
constexpr int kQueueSettleMs = 25;
constexpr int kBusyQueueSettleMs = 150;

// The gap after the last key of a held run has passed on the program's clock. Where the program
// was busy, keys typed since may still wait, unread, in the window system's queue: they are read
// first, and each that came within the gap by the time it was typed goes on with the run. Only
// when none does is the run ended. The queue is read by a thread of its own, which may hand keys
// over only after sync() has returned (the program having been stopped through the whole wait),
// so the run is judged ended only once it has stayed without a key for a moment more.
void OnGapPassed() {
    static bool reading = false;
    if (Run().held.isEmpty()) return;
    // Asked again while the queue is being read: judged once that is done.
    if (reading) return WaitForRunEnd(WaitAfter(Run()));
    const quint64 taken = KeysTaken();
    {
        const QScopedValueRollback<bool> busy(reading, true);
        QGuiApplication::sync();
    }
    if (KeysTaken() != taken || Run().held.isEmpty()) return;
    // A test holding the clock has no queue to wait for.
    if (!Run().settling && !Clock().held) {
        Run().settling = true;
        return WaitForRunEnd(MonotonicMs() - EndRunDueAt() > kQueueSettleMs ? kBusyQueueSettleMs : kQueueSettleMs);
    }
    EndRun();
}

// The scan box a held run is read into once it is a scan: that of the first control its keys
// reached that is still there; none where the box can take nothing.
QLineEdit* ScanBoxFor(const KeyRun& run) {
    for (const HeldKey& key : run.held) {
        if (!key.target) continue;
        QLineEdit* box = ScanBoxOf(ScanAreaAround(key.target));
        return box && box->isVisible() && box->isEnabled() ? box : nullptr;
    }
    return nullptr;
}

// Where a key typed now goes: the control with the focus in the list dropped open, or in the
// active window, or where no window is active, in the window of `near`.
QWidget* KeyboardFocus(const QWidget& near) {
    if (QWidget* popup = QApplication::activePopupWidget()) return popup->focusWidget() ? popup->focusWidget() : popup;
    if (QWidget* focus = QApplication::focusWidget()) return focus;
    return near.window()->focusWidget();
}

// The held scan is read into `box`, as if scanned there: a list dropped open closes, the box takes
// the focus and the code, the controls its keys reached are left as they were. The code
// comes as one key typing all of it, so that the box reads it whole: a run longer than a code is
// never taken for one at its thirteenth key, the rest left over for the next scan. The scanner's
// Enter then goes where an Enter typed now would go, as after a code scanned into the box itself.
// Where the scanner ended the code otherwise (`end` null: a Tab, or nothing), an Enter in its place
// ends the scan in the box, so that the box tells what the code is also without one; it goes
// nowhere once reading the code took the focus elsewhere (the quantity box a name found once
// fills), where nobody's Enter would book. No Enter goes on where what the code brought up showed a
// notice or question (there it is the scanner's own Enter, which answers nothing) or onto a button,
// which a scanner's Enter never presses.
void GiveToScanBox(QLineEdit& box, const QKeyEvent* end) {
    const QList<HeldKey> held = std::exchange(Run().held, {});
    Run() = KeyRun();
    EndRunTimer().stop();
    for (int open = 0; open < 8 && QApplication::activePopupWidget(); ++open) {
        QWidget* popup = QApplication::activePopupWidget();
        if (auto* combo = qobject_cast<QComboBox*>(popup->parentWidget()))
            combo->hidePopup();
        else
            popup->close();
    }
    // Typed into the box itself, the code goes where it was typed, over the text chosen there or
    // behind the text left there, so that codes run together are told as such; from another
    // control it replaces what the box held.
    const bool typedIntoBox = held.first().target == &box;
    box.setFocus(Qt::OtherFocusReason);
    if (!typedIntoBox) box.clear();
    HeldKey code{nullptr, held.first().key, held.first().modifiers, {}};
    for (const HeldKey& key : held) code.text += key.text;
    const QPointer<QLineEdit> reading(&box);
    const quint64 shown = ModalWindowsShown();
    HandOn(code, box);
    if (!reading || ModalWindowsShown() != shown) return;
    QWidget* to = KeyboardFocus(box);
    if (!to || qobject_cast<QAbstractButton*>(to) || (!end && to != &box)) return;
    QKeyEvent again = end ? QKeyEvent(QEvent::KeyPress, end->key(), end->modifiers(), end->nativeScanCode(),
                                      end->nativeVirtualKey(), end->nativeModifiers(), end->text())
                          : QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(to, &again);
}

// Shows in `notice` the line naming the codes it holds as not taken.
void ShowCodesNotTaken(QWidget& notice) {
    const QString note =
        CodesNotTakenNote(notice.property(kCodes).toStringList(), notice.property(kAction).toString());
    if (auto* box = qobject_cast<QMessageBox*>(&notice))
        box->setInformativeText(note);
    else if (auto* own = dynamic_cast<OwnNotice*>(&notice))
        own->ShowCodesNotTaken(note);
}

void NameScan(QWidget& notice, KeyRun& run) {
    QStringList codes = notice.property(kCodes).toStringList();
    if (run.named)
        codes.last() = run.text;
    else
        codes.append(run.text);
    run.named = true;
    notice.setProperty(kCodes, codes);
    ShowCodesNotTaken(notice);
}

// Whether a key pressed in a notice is the notice's to take as part of a run: a digit begins
// one, a printable key closely after goes on with it, and the Enter closely after ends it, as a
// scanner's own Enter, which must not answer the notice; so does the Enter or Tab ending a scan,
// which must not move the notice's focus to another answer. `press` commits the key to the run;
// without it (a shortcut override) it is only asked.
bool TakenInNotice(QWidget& notice, const QKeyEvent& key, bool press) {
    KeyRun& run = Run();
    const bool ours = run.notice == &notice;
    const bool character = TypesACharacter(key);
    const bool goesOn = ours && character && Joins(run, key);
    const bool begins = !goesOn && character && IsDigit(key);
    const bool ends = ours && ((IsEnter(key) && !RepeatsHeldKey(key) && Joins(run, key)) || EndsAScan(run, key));
    if (!press) return goesOn || begins || ends;
    if (!goesOn) {
        EndRun();
        if (!begins) return ends;
        run.notice = &notice;
    }
    Extend(run, key);
    if (IsScanOrBurst(run)) NameScan(notice, run);
    return true;
}

// Whether a key reaching `target` is one a scan area holds back: a printable key but Space. The keys
// of a run stay one whatever control of the area they reach, as the rest of a code reaching the combo
// of a list that closed. Those reaching the scan box itself are held too: a code is read there whole,
// never as its first thirteen keys while more are coming.
bool HoldsForScan(const QWidget& target, const QKeyEvent& key) {
    return TypesACharacter(key) && key.text() != u" " && ScanAreaAround(&target) != nullptr;
}

// The scan box that the keys held back are read into as a scan `key` ends; none where it ends none.
QLineEdit* ScanEndedBy(const QKeyEvent& key) {
    const KeyRun& run = Run();
    return !run.held.isEmpty() && EndsAScan(run, key) ? ScanBoxFor(run) : nullptr;
}

// Whether a key reaching a control of a scan area is held back for the scan it may begin or go on
// with, or ends a scan. Any key that does neither has had the keys held before it settled first
// (SettleHeldKeysBefore).
bool HeldForScan(QWidget& target, const QKeyEvent& key, bool press) {
    KeyRun& run = Run();
    const bool holds = HoldsForScan(target, key);
    QLineEdit* box = ScanEndedBy(key);
    if (!press) return holds || box;
    if (box) {
        GiveToScanBox(*box, IsEnter(key) ? &key : nullptr);
        return true;
    }
    if (!holds) return false;
    if (!Joins(run, key)) EndRun();
    run.held.append({&target, key.key(), key.modifiers(), key.text(), key.nativeScanCode(), key.nativeVirtualKey(),
                     key.nativeModifiers()});
    Extend(run, key);
    run.settling = false;
    ++KeysTaken();
    WaitForRunEnd(WaitAfter(run));
    return true;
}

// Whether a key press, or the shortcut override that Qt sends ahead of it, follows keys held back on
// a scan area without going on with them or ending their scan.
bool FollowsHeldKeys(const QWidget& target, const QKeyEvent& key) {
    if (Run().held.isEmpty() || key.type() == QEvent::KeyRelease || IsModifierOnly(key)) return false;
    return !(HoldsForScan(target, key) && Joins(Run(), key)) && !ScanEndedBy(key);
}

// What becomes of a key that follows keys held back.
enum class AfterHeldKeys {
    Goes,    // to the control it reached, as ever
    Taken,   // nowhere
    SentOn,  // to the control the held keys left the focus in
};

// The keys held back reach their controls before `key`, which follows them, is read, as keys typed
// at a person's pace would have: what they set off (a name found moving the focus to the quantity
// box) comes first, and `key` then goes where the keyboard's focus is. It is taken where they brought
// up a notice, which a key typed before it never answers, or where a scanner's burst was read with
// an Enter in place of this Enter or Tab, come too late to end it: it is still the scanner's.
AfterHeldKeys SettleHeldKeysBefore(const QWidget& target, const QKeyEvent& key) {
    const quint64 shown = ModalWindowsShown();
    const bool scanRead = EndRun();
    if (ModalWindowsShown() != shown || (scanRead && (IsEnter(key) || key.key() == Qt::Key_Tab)))
        return AfterHeldKeys::Taken;
    const QWidget* now = KeyboardFocus(target);
    return now && now != &target ? AfterHeldKeys::SentOn : AfterHeldKeys::Goes;
}

// A key press whose shortcut override settled the keys held before it: Qt hands the press over
// after the override, with the same key and time, and it is taken or sent on as the override was.
struct SettledPress {
    int key = 0;
    quint64 stamp = 0;
    AfterHeldKeys after = AfterHeldKeys::Goes;
};
std::optional<SettledPress>& PressSettled() {
    static std::optional<SettledPress> settled;
    return settled;
}
// What became of `press` as its override came; nothing where it had none that settled held keys.
std::optional<AfterHeldKeys> SettledAtItsOverride(const QKeyEvent& press) {
    const std::optional<SettledPress> settled = std::exchange(PressSettled(), std::nullopt);
    if (!settled || settled->key != press.key() || settled->stamp != press.timestamp()) return std::nullopt;
    return settled->after;
}

// The release of a key whose press was taken is taken too.
void TakeRelease(const QKeyEvent& press) {
    ReleasesDue().append(press.key());
    // A release lost to another program leaves no lasting trace.
    if (ReleasesDue().size() > 16) ReleasesDue().removeFirst();
}

// Whether the guard takes a key into a run: a scan named in a notice, or keys held back on a
// scan area. A key taken on its press is taken on its release too.
bool TakenIntoRun(QWidget& target, const QKeyEvent& key) {
    if (key.type() == QEvent::KeyRelease) return ReleasesDue().removeOne(key.key());
    if (IsModifierOnly(key) || !FirstToGetKeys(target)) return false;
    const bool press = key.type() == QEvent::KeyPress;
    QWidget& window = *target.window();
    const bool taken = NamesScans(window) ? TakenInNotice(window, key, press) : HeldForScan(target, key, press);
    if (taken && press) TakeRelease(key);
    return taken;
}

// Notes a key the guard let through, for an Enter that may follow.
void NoteTyped(const QKeyEvent& key) {
    KeyRun& typed = Typed();
    if (IsModifierOnly(key)) return;
    if (!TypesACharacter(key)) {
        typed = KeyRun();
        return;
    }
    if (!Joins(typed, key)) typed = KeyRun();
    Extend(typed, key);
}

// Enter on a focused push button presses it, as Space does, once however long it is held down; a
// button that takes Enter itself (a dialog's) is left to it. An Enter that ends a scan typed there
// is the scanner's, not a person's, and presses nothing.
bool PressedByEnter(QWidget& target, const QKeyEvent& key) {
    auto* button = qobject_cast<QPushButton*>(&target);
    if (!button || !IsEnter(key) || button->autoDefault() || button->isDefault()) return false;
    if (WithCtrlAltOrMeta(key) || EndsATypedScan(key)) return false;
    button->click();
    return true;
}

// A key held down acts once. Enter does what the control with the focus makes of it (moves on,
// books a line, chooses from a list, presses a button): its repeats would do it over and over, a
// booking each time a message between them is closed with the mouse. Only a box that writes lines
// takes them, a new line each. A button is pressed down by Space and acts as Space is let go; its
// repeats are taken too.
bool HeldKeyRepeatTaken(QWidget& target, const QKeyEvent& key) {
    if (!RepeatsHeldKey(key)) return false;
    if (IsEnter(key)) return !qobject_cast<QTextEdit*>(&target) && !qobject_cast<QPlainTextEdit*>(&target);
    return key.key() == Qt::Key_Space && qobject_cast<QAbstractButton*>(&target);
}

// The press of a key that the keys held before it sent elsewhere goes to where they left the focus,
// there judged as any key; its release goes there by itself.
void SendOn(const QKeyEvent& key, QWidget& to) {
    const std::unique_ptr<QEvent> again(key.clone());
    QApplication::sendEvent(&to, again.get());
}

// Input that reaches one of the program's windows before any of its controls: a press, a turn of the
// wheel, the keyboard going to another window. Keys held back reach their controls first, with the
// text chosen there, before the press moves the focus or the keyboard leaves; Qt moves the focus on a
// press before a control's event is seen. Whether the input is taken: a notice the keys brought up
// came before it, and it finds the window blocked, as a click made after the notice showed would.
bool SettleHeldKeysAtWindow(const QWindow& window, QEvent::Type type) {
    if (Run().held.isEmpty()) return false;
    switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::TouchBegin:
        case QEvent::TabletPress: {
            const quint64 shown = ModalWindowsShown();
            EndRun();
            return ModalWindowsShown() != shown;
        }
        case QEvent::FocusOut: {
            // A list dropped open and closed again leaves the keyboard with its window: the rest of
            // a code goes on to its combo.
            const QWindow* now = QGuiApplication::focusWindow();
            if (window.type() != Qt::Popup && !(now && now->type() == Qt::Popup)) EndRun();
            return false;
        }
        default:
            return false;
    }
}

void InstallEnterKeyGuard() {
    QCoreApplication* app = QCoreApplication::instance();
    app->installEventFilter(new EnterKeyGuard(app));
    KeysDown::Follow();
}

}  // namespace

// This file is compiled into each program that links the windows library (an interface
// source), so the hook cannot be dropped by the linker as an unreferenced library member.
Q_COREAPP_STARTUP_FUNCTION(InstallEnterKeyGuard)

bool EnterKeyGuard::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (watched->isWindowType()) return SettleHeldKeysAtWindow(*static_cast<QWindow*>(watched), type);
    if (!watched->isWidgetType()) return false;
    if (type == QEvent::Show) {
        NoteShown(*static_cast<QWidget*>(watched));
        return false;
    }
    if (HandedOn().contains(event)) return false;
    // Keys held back reach their control before a click the program makes itself acts.
    if (type == QEvent::MouseButtonPress && !Run().held.isEmpty()) EndRun();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride) return false;
    const auto& key = *static_cast<QKeyEvent*>(event);
    auto& target = *static_cast<QWidget*>(watched);
    // A key that follows keys held back is read once they have reached their controls. One that
    // types nothing is settled at its shortcut override, where Qt sends one ahead of the press: before
    // a shortcut acts and before Qt chooses the control the press goes to. A character is settled at
    // its press and sent on from there: Qt makes the override of a press sent by the program without
    // the window system's number for the key, which tells whether it repeats one held down.
    std::optional<AfterHeldKeys> after;
    if (type == QEvent::KeyPress) after = SettledAtItsOverride(key);
    const bool settles = type == QEvent::KeyPress || (type == QEvent::ShortcutOverride && !IsCharacter(key));
    if (!after && settles && FirstToGetKeys(target) && FollowsHeldKeys(target, key)) {
        after = SettleHeldKeysBefore(target, key);
        if (type == QEvent::ShortcutOverride) {
            PressSettled() = SettledPress{key.key(), key.timestamp(), *after};
            if (*after != AfterHeldKeys::Taken) return false;
            event->accept();
            return true;
        }
    }
    if (after == AfterHeldKeys::Taken) {
        TakeRelease(key);
        return true;
    }
    // Sent on where the press still reaches the control the focus was in: Qt chose it before the
    // override came, as for a key the program sends.
    if (QWidget* now = KeyboardFocus(target); after == AfterHeldKeys::SentOn && now && now != &target) {
        SendOn(key, *now);
        return true;
    }
    if (TakenIntoRun(target, key) || TypedBeforeNotice(target, key)) {
        // Accepted, a shortcut override keeps the key from any shortcut; then it goes no further.
        event->accept();
        return true;
    }
    if (type == QEvent::KeyPress && FirstToGetKeys(target)) {
        const bool pressed = HeldKeyRepeatTaken(target, key) || PressedByEnter(target, key);
        NoteTyped(key);
        if (pressed) return true;
    }
    // Enter reaches the dialog itself only when the control under the focus left it.
    if (type != QEvent::KeyPress || !IsEnter(key)) return false;
    const auto* dialog = qobject_cast<const QDialog*>(watched);
    return dialog && !KeepsEnterForDefaultButton(*dialog);
}

QString CodesNotTakenNote(QStringList codes, const QString& action) {
    codes.removeDuplicates();
    return QStringLiteral("刚扫描的条码〖") + codes.join(QStringLiteral("〗、〖")) + QStringLiteral("〗没有") + action +
           QStringLiteral("：请先回答本提示，再重新扫描。");
}

void NameScansNotTaken(QWidget& notice, const ScansNotTaken& scans) {
    if (scans.codes.isEmpty()) return;
    notice.setProperty(kCodes, scans.codes);
    notice.setProperty(kAction, scans.action);
    ShowCodesNotTaken(notice);
}

void MarkScanArea(QWidget& area, const QString& action, QLineEdit& box) {
    area.setProperty(kScanActionMark, action);
    box.setProperty(kScanBoxMark, true);
}

void LeaveButtonForScanBox() {
    QWidget* focus = QApplication::focusWidget();
    if (!qobject_cast<QAbstractButton*>(focus)) return;
    QLineEdit* box = ScanBoxOf(ScanAreaAround(focus));
    if (box && box->isVisible() && box->isEnabled()) box->setFocus(Qt::OtherFocusReason);
}

HeldKeyGuardClock::HeldKeyGuardClock() { Clock().held = Clock().now(); }

HeldKeyGuardClock::~HeldKeyGuardClock() {
    Clock().letGo();
    if (!Run().held.isEmpty()) WaitForRunEnd(WaitAfter(Run()));
}

void HeldKeyGuardClock::moveOn(int ms) {
    *Clock().held += ms;
    if (!Run().held.isEmpty() && MonotonicMs() - Run().lastAt >= WaitAfter(Run())) OnGapPassed();
}
