#pragma once

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QColor>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QTest>
#include <QWidget>
#include <QtGlobal>
#include <functional>

// The control of a window with that object name; a missing control ends the test.
template <typename T>
T* Child(QWidget& window, const char* name) {
    T* child = window.findChild<T*>(QString::fromUtf8(name));
    if (!child) qFatal("no control %s", name);
    return child;
}

// Where the keyboard's keys go: the control with the focus in the modal window in front (the
// window itself when none has it), otherwise the application's focused control.
inline QWidget* KeyboardFront() {
    if (QWidget* modal = QApplication::activeModalWidget()) return modal->focusWidget() ? modal->focusWidget() : modal;
    return QApplication::focusWidget();
}

// The control a focused widget belongs to: a combo or spin box for its edit line.
inline QWidget* ControlOf(QWidget* w) {
    QWidget* parent = w ? w->parentWidget() : nullptr;
    if (qobject_cast<QLineEdit*>(w) && (qobject_cast<QComboBox*>(parent) || qobject_cast<QAbstractSpinBox*>(parent)))
        return parent;
    return w;
}

// Types `text` into the cell editor open in `view` as the user does: it replaces the cell's
// text, and Enter ends the edit. False when no editor is open, or it stays open.
inline bool TypeIntoOpenCell(QAbstractItemView* view, const QString& text) {
    QPointer<QLineEdit> editor;
    for (QLineEdit* open : view->viewport()->findChildren<QLineEdit*>())
        if (open->isVisible()) editor = open;
    if (!editor) return false;
    editor->setText(text);
    QTest::keyClick(editor, Qt::Key_Return);
    return QTest::qWaitFor([&] { return editor.isNull() || !editor->isVisible(); });
}

// The point of a spin or date box's text, on the screen, where the mouse clicks character `index`.
inline QPoint CharacterOnScreen(QAbstractSpinBox* box, int index) {
    auto* edit = box->findChild<QLineEdit*>();
    const int y = edit->height() / 2;
    int x = 0;
    while (x < edit->width() && edit->cursorPositionAt(QPoint(x, y)) <= index) ++x;
    return edit->mapToGlobal(QPoint(x - 2, y));
}

// Clicks the text of a spin or date box on character `index`, as the mouse does.
inline void ClickOnCharacter(QAbstractSpinBox* box, int index) {
    auto* edit = box->findChild<QLineEdit*>();
    QTest::mouseClick(edit, Qt::LeftButton, {}, edit->mapFromGlobal(CharacterOnScreen(box, index)));
}

// The refusal a date box shows for an entry it cannot take, naming the box `field`.
inline QString DateRefusal(const QString& field) {
    return "〖" + field + "〗必须是1900-01-01至2099-12-31之间的日期，请重新输入！";
}

// Types `typed` into a date box from its first character, then clicks `button`, which takes
// the focus from the box as the user's click does.
inline void TypeDateThenClick(QAbstractSpinBox* box, const QString& typed, QWidget* button) {
    ClickOnCharacter(box, 0);
    QTest::keyClicks(box, typed);
    QTest::mouseClick(button, Qt::LeftButton);
}

// The controls that forward Tab gives the focus to, in order, each once, starting with `first`;
// the walk stops at `stop` or after `most` presses of Tab. `atStop` sees each control while it
// holds the focus for the first time.
inline QList<QWidget*> TabWalk(QWidget* first, QWidget* stop, int most,
                               const std::function<void(QWidget*)>& atStop = {}) {
    first->setFocus(Qt::TabFocusReason);
    QList<QWidget*> visited{ControlOf(QApplication::focusWidget())};
    if (atStop && visited.last()) atStop(visited.last());
    for (int i = 0; i < most && visited.last() != stop; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        if (QWidget* now = ControlOf(QApplication::focusWidget()); now && !visited.contains(now)) {
            visited.append(now);
            if (atStop) atStop(now);
        }
    }
    return visited;
}

// Whether a picture of a view's cell area shows a frame of `colour` all round its edge, as a
// grid holding the focus with no current cell shows it.
inline bool ShowsFocusFrame(const QImage& cells, const QColor& colour) {
    if (cells.isNull()) return false;
    for (int x = 0; x < cells.width(); ++x)
        if (cells.pixelColor(x, 0) != colour || cells.pixelColor(x, cells.height() - 1) != colour) return false;
    for (int y = 0; y < cells.height(); ++y)
        if (cells.pixelColor(0, y) != colour || cells.pixelColor(cells.width() - 1, y) != colour) return false;
    return true;
}

// The note a notice or message box shows in view of codes typed into it and not taken: the text
// of its visible label inside the window that says so; empty when it shows none.
inline QString ShownCodesNote(QWidget& window) {
    for (QLabel* label : window.findChildren<QLabel*>())
        if (label->isVisible() && label->text().startsWith(QStringLiteral("刚扫描的条码")) &&
            window.rect().contains(QRect(label->mapTo(&window, QPoint(0, 0)), label->size())))
            return label->text();
    return {};
}
