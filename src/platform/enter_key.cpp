#include "platform/enter_key.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>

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

// What a shown notice remembers, on the window itself: when it was shown, and the keys
// first pressed while it was up (whose repeats it takes).
constexpr char kShownAt[] = "noticeShownAt";
constexpr char kFreshKeys[] = "noticeFreshKeys";

qint64 MonotonicMs() {
    static const QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return clock.elapsed();
}

bool IsNotice(const QWidget& window) {
    return qobject_cast<const QMessageBox*>(&window) || qobject_cast<const QInputDialog*>(&window) ||
           window.property(kNoticeMark).toBool();
}

void NoteShown(QWidget& widget) {
    if (!widget.isWindow() || !IsNotice(widget)) return;
    widget.setProperty(kShownAt, MonotonicMs());
    widget.setProperty(kFreshKeys, QVariantList());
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
    if (TypedBeforeNotice(*static_cast<QWidget*>(watched), key)) {
        // Accepted, a shortcut override keeps the key from any shortcut; then it goes no further.
        event->accept();
        return true;
    }
    // Enter reaches the dialog itself only when the control under the focus left it.
    if (type != QEvent::KeyPress || !IsEnter(key)) return false;
    const auto* dialog = qobject_cast<const QDialog*>(watched);
    return dialog && !KeepsEnterForDefaultButton(*dialog);
}
