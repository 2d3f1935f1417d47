#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

// The entry boxes of a pane: when one of them receives the focus, all of them get a
// white background and the focused one kFocusColour. Leaving the pane for a widget
// that is not registered keeps the last box highlighted.
class FocusHighlighter : public QObject {
    Q_OBJECT
public:
    static const QColor kFocusColour;   // RGB(255,168,255)
    static const QColor kNormalColour;  // white

    explicit FocusHighlighter(QObject* parent = nullptr);

    // A box added with highlightOnFocus false is only reset: its focus changes no colour.
    void addWidget(QWidget* widget, bool highlightOnFocus = true);
    void resetAll();                  // every registered box back to white
    void highlight(QWidget* widget);  // resetAll, then highlights `widget`
    // The program gave `widget` the focus: a box that highlights is highlighted at once, as
    // its focus event comes only once the window is active again (after a message box).
    // Any other widget leaves the colours as they are.
    void follow(QWidget* widget);

    static QColor backgroundOf(const QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static void setBackground(QWidget* widget, const QColor& colour);
    QList<QPointer<QWidget>> widgets_;
    QList<QPointer<QWidget>> resetOnly_;
};

// Moves the focus along a fixed list of fields: a forward key (Enter and Return unless
// changed) moves to the next field, a back key (none unless given) to the previous one.
// On the last field a forward key, and on the first a back key, is left to the field.
class FocusChain : public QObject {
    Q_OBJECT
public:
    explicit FocusChain(QObject* parent = nullptr);
    FocusChain(const QList<QWidget*>& fields, QObject* parent = nullptr);

    void setFields(const QList<QWidget*>& fields);
    void setForwardKeys(const QList<int>& keys) { forward_ = keys; }
    void setBackKeys(const QList<int>& keys) { back_ = keys; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<QPointer<QWidget>> fields_;
    QList<int> forward_{Qt::Key_Return, Qt::Key_Enter};
    QList<int> back_;
};
