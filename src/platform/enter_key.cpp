#include "platform/enter_key.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QPushButton>

namespace {

bool IsEnter(const QKeyEvent& key) { return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter; }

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

void InstallEnterKeyGuard() {
    QCoreApplication* app = QCoreApplication::instance();
    app->installEventFilter(new EnterKeyGuard(app));
}

}  // namespace

// This file is compiled into each program that links the windows library (an interface
// source), so the hook cannot be dropped by the linker as an unreferenced library member.
Q_COREAPP_STARTUP_FUNCTION(InstallEnterKeyGuard)

bool EnterKeyGuard::eventFilter(QObject* watched, QEvent* event) {
    // Enter reaches the dialog itself only when the control under the focus left it.
    if (event->type() != QEvent::KeyPress || !IsEnter(*static_cast<QKeyEvent*>(event))) return false;
    const auto* dialog = qobject_cast<const QDialog*>(watched);
    return dialog && !KeepsEnterForDefaultButton(*dialog);
}
