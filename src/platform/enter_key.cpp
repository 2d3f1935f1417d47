#include "platform/enter_key.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <algorithm>
#include <optional>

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
// pressed while it was up (whose repeats it takes), the codes typed into it, whether the last
// of them is still being typed, and what a scan does where it was shown.
constexpr char kShownAt[] = "noticeShownAt";
constexpr char kFreshKeys[] = "noticeFreshKeys";
constexpr char kCodes[] = "noticeCodesNotTaken";
constexpr char kCodeOpen[] = "noticeCodeBeingTyped";
constexpr char kAction[] = "noticeScanAction";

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

bool IsOwnNotice(QWidget& window) { return dynamic_cast<OwnNotice*>(&window) != nullptr; }

bool IsNotice(QWidget& window) {
    return qobject_cast<const QMessageBox*>(&window) || qobject_cast<const QInputDialog*>(&window) ||
           IsOwnNotice(window);
}

// What a scan does where the focus is: the action of the nearest marked area around it.
QString ScanActionAround(const QWidget* focus) {
    for (const QWidget* w = focus; w; w = w->parentWidget()) {
        const QVariant action = w->property(kScanActionMark);
        if (action.isValid()) return action.toString();
    }
    return QStringLiteral("读入");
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
    if (!widget.isWindow() || !IsNotice(widget)) return;
    widget.setProperty(kShownAt, MonotonicMs());
    widget.setProperty(kFreshKeys, QVariantList());
    widget.setProperty(kCodes, QStringList());
    widget.setProperty(kCodeOpen, false);
    // The focus is still where the notice was brought up: it shows before it is activated.
    widget.setProperty(kAction, ScanActionAround(FocusBehind(widget)));
}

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
    if (key.isAutoRepeat()) return true;
    if (key.type() == QEvent::KeyPress) {
        fresh.append(key.key());
        window->setProperty(kFreshKeys, fresh);
    }
    return false;
}

QString CodesNotTakenNote(QStringList codes, const QString& action) {
    codes.removeDuplicates();
    return QStringLiteral("刚扫描的条码〖") + codes.join(QStringLiteral("〗、〖")) + QStringLiteral("〗没有") + action +
           QStringLiteral("：请先回答本提示，再重新扫描。");
}

void AddToCode(QWidget& window, QChar typed) {
    QStringList codes = window.property(kCodes).toStringList();
    if (!window.property(kCodeOpen).toBool() || codes.isEmpty()) codes.append(QString());
    codes.last().append(typed);
    window.setProperty(kCodes, codes);
    window.setProperty(kCodeOpen, true);
    const QString note = CodesNotTakenNote(codes, window.property(kAction).toString());
    if (auto* box = qobject_cast<QMessageBox*>(&window))
        box->setInformativeText(note);
    else if (auto* own = dynamic_cast<OwnNotice*>(&window))
        own->ShowCodesNotTaken(note);
}

// Whether a key reaching `target` belongs to a code typed into a notice that has no box to
// type into: a digit, any character after it, and the Enter that ends them. Such a key is
// the notice's to take; a key press adds to the code and the notice names it.
bool PartOfTypedCode(const QWidget& target, const QKeyEvent& key) {
    QWidget* window = target.window();
    if (!window->property(kShownAt).isValid() || qobject_cast<const QInputDialog*>(window) || !IsNotice(*window))
        return false;
    const bool open = window->property(kCodeOpen).toBool();
    const bool press = key.type() == QEvent::KeyPress;
    const QString text = key.text();
    const bool plain = !(key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    const bool character = plain && text.size() == 1 && text.front().isPrint();
    if (character && (open || (text.front() >= u'0' && text.front() <= u'9'))) {
        if (press) AddToCode(*window, text.front());
        return true;
    }
    if (!open) return false;
    if (IsEnter(key)) {
        if (press) window->setProperty(kCodeOpen, false);
        return true;
    }
    // Any other key typed (Escape, Tab) ends the code and does what it does; a lone Shift
    // or the like is part of typing a character.
    if (press && !text.isEmpty()) window->setProperty(kCodeOpen, false);
    return false;
}

void InstallEnterKeyGuard() {
    QCoreApplication* app = QCoreApplication::instance();
    app->installEventFilter(new EnterKeyGuard(app));
}

}  // namespace

// This file is compiled into each program that links the windows library (an interface
// source), so the hook cannot be dropped by the linker as an unreferenced library member.
Q_COREAPP_STARTUP_FUNCTION(InstallEnterKeyGuard)

bool EnterKeyGuard::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (!watched->isWidgetType()) return false;
    if (type == QEvent::Show) {
        NoteShown(*static_cast<QWidget*>(watched));
        return false;
    }
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride) return false;
    const auto& key = *static_cast<QKeyEvent*>(event);
    const auto& target = *static_cast<QWidget*>(watched);
    if (PartOfTypedCode(target, key) || TypedBeforeNotice(target, key)) {
        // Accepted, a shortcut override keeps the key from any shortcut; then it goes no further.
        event->accept();
        return true;
    }
    // Enter reaches the dialog itself only when the control under the focus left it.
    if (type != QEvent::KeyPress || !IsEnter(key)) return false;
    const auto* dialog = qobject_cast<const QDialog*>(watched);
    return dialog && !KeepsEnterForDefaultButton(*dialog);
}

HeldKeyGuardClock::HeldKeyGuardClock() { Clock().held = Clock().now(); }

HeldKeyGuardClock::~HeldKeyGuardClock() { Clock().letGo(); }

void HeldKeyGuardClock::moveOn(int ms) { *Clock().held += ms; }
