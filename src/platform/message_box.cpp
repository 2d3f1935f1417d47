#include "platform/message_box.h"

#include <QApplication>
#include <QGridLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTextEdit>

#include <algorithm>
#include <cmath>

#include "platform/enter_key.h"

namespace {

// Without a window manager nobody gives the keyboard back to the window a message or question
// was shown over once it closes: the X server hands it to the root window, and the keys typed
// next reach no control. The window that was active when the box came is activated again where
// it is still shown and no other window has taken the activation meanwhile; with a window
// manager this asks for what the manager does anyway.
class ActivationGivenBack {
public:
    ActivationGivenBack() : window_(QApplication::activeWindow()) {}
    ~ActivationGivenBack() {
        if (window_ && window_->isVisible() && QApplication::activeWindow() != window_) window_->activateWindow();
    }
    ActivationGivenBack(const ActivationGivenBack&) = delete;
    ActivationGivenBack& operator=(const ActivationGivenBack&) = delete;

private:
    QPointer<QWidget> window_;
};

MessageScript*& ActiveScript() {
    static MessageScript* script = nullptr;
    return script;
}

int Buttons(int flags) { return flags & 0x0F; }

int NegativeAnswer(int flags) {
    switch (Buttons(flags)) {
        case Mb::YesNo:
            return Mb::IdNo;
        case Mb::OkCancel:
        case Mb::YesNoCancel:
            return Mb::IdCancel;
        default:
            return Mb::IdOk;
    }
}

QMessageBox::Icon IconOf(int flags) {
    switch (flags & 0xF0) {
        case Mb::IconError:
            return QMessageBox::Critical;
        case Mb::IconQuestion:
            return QMessageBox::Question;
        case Mb::IconWarning:
            return QMessageBox::Warning;
        case Mb::IconInformation:
            return QMessageBox::Information;
        default:
            return QMessageBox::NoIcon;
    }
}

// A text the box would show cut (a folder's name of hundreds of letters, which no line can hold
// and Qt's box cuts at its edge) or too tall for the screen (a message naming a path of thousands
// of bytes) goes into a read-only view of the box that breaks a run too long for a line where it
// must and scrolls what the screen cannot hold, so that the box with its buttons fits the screen
// and every character can be read. The label stays, hidden, for Ctrl+C to copy the text whole.
void FitTextToScreen(QMessageBox& box) {
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    const QScreen* screen = box.screen();
    if (!label || !grid || !screen) return;
    const QRect room = screen->availableGeometry();
    const int widest = std::min(room.width() - 480, 1000);  // the widest line Qt's box lays out
    const int width = std::min(room.width() / 2, 500);
    const int most = room.height() * 3 / 5;  // the rest for the title bar, the icon's margins and the buttons
    label->setWordWrap(true);
    if (label->minimumSizeHint().width() <= widest && label->heightForWidth(width) <= most) return;
    auto* view = new QTextEdit(&box);
    view->setObjectName(QStringLiteral("messageText"));
    view->setReadOnly(true);
    view->setFocusPolicy(Qt::NoFocus);  // Enter and Esc stay with the box's buttons
    view->setTextInteractionFlags(Qt::TextSelectableByMouse);
    view->setFrameShape(QFrame::NoFrame);
    view->viewport()->setAutoFillBackground(false);
    view->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const bool rich = label->textFormat() == Qt::RichText ||
                      (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
    if (rich)
        view->setHtml(label->text());
    else
        view->setPlainText(label->text());
    view->setLineWrapMode(QTextEdit::FixedPixelWidth);
    view->setLineWrapColumnOrWidth(width);
    const int high = int(std::ceil(view->document()->size().height()));
    const bool scrolls = high > most;
    view->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    view->setFixedSize(width + (scrolls ? view->verticalScrollBar()->sizeHint().width() : 0), std::min(high, most));
    grid->replaceWidget(label, view);
    label->hide();
}

}  // namespace

MessageScript::MessageScript() : previous_(ActiveScript()) { ActiveScript() = this; }

MessageScript::~MessageScript() { ActiveScript() = previous_; }

MessageScript* MessageScript::active() { return ActiveScript(); }

void MessageScript::answer(int result) { answers_.append(result); }

void MessageScript::answerInput(const QString& text) { inputs_.append({true, text}); }

void MessageScript::cancelInput() { inputs_.append({false, QString()}); }

void MessageScript::meanwhile(std::function<void()> action) { actions_.append(std::move(action)); }

QStringList MessageScript::texts() const {
    QStringList out;
    for (const ShownMessage& m : shown_) out.append(m.text);
    return out;
}

int ShowMessage(const QString& text, const QString& title, int flags, QWidget* parent, const ScansNotTaken& scans) {
    const QString caption = title.isEmpty() ? QStringLiteral("信息：") : title;
    LeaveButtonForScanBox();
    if (MessageScript* script = ActiveScript()) {
        const QString note = scans.codes.isEmpty() ? QString() : CodesNotTakenNote(scans.codes, scans.action);
        ShownMessage shown{text, caption, flags, false, true, note};
        if (!script->actions_.isEmpty()) script->actions_.takeFirst()();
        int result = Mb::IdOk;
        if (Buttons(flags) != Mb::Ok) {
            if (script->answers_.isEmpty()) {
                shown.answered = false;
                result = NegativeAnswer(flags);
            } else {
                result = script->answers_.takeFirst();
            }
        }
        script->shown_.append(shown);
        return result;
    }

    const ActivationGivenBack activation;
    QMessageBox box(IconOf(flags), caption, text, QMessageBox::NoButton,
                    parent ? parent : QApplication::activeWindow());
    NameScansNotTaken(box, scans);
    FitTextToScreen(box);
    QList<std::pair<QMessageBox::StandardButton, int>> buttons;
    switch (Buttons(flags)) {
        case Mb::OkCancel:
            buttons = {{QMessageBox::Ok, Mb::IdOk}, {QMessageBox::Cancel, Mb::IdCancel}};
            break;
        case Mb::YesNoCancel:
            buttons = {{QMessageBox::Yes, Mb::IdYes}, {QMessageBox::No, Mb::IdNo}, {QMessageBox::Cancel, Mb::IdCancel}};
            break;
        case Mb::YesNo:
            buttons = {{QMessageBox::Yes, Mb::IdYes}, {QMessageBox::No, Mb::IdNo}};
            break;
        default:
            buttons = {{QMessageBox::Ok, Mb::IdOk}};
            break;
    }
    for (const auto& [button, id] : buttons) box.addButton(button);
    const int defaultIndex = (flags & Mb::DefaultButton2) && buttons.size() > 1 ? 1 : 0;
    box.setDefaultButton(buttons[defaultIndex].first);
    box.setEscapeButton(box.button(buttons.last().first));
    box.exec();
    const auto chosen = box.standardButton(box.clickedButton());
    for (const auto& [button, id] : buttons) {
        if (button == chosen) return id;
    }
    return NegativeAnswer(flags);
}

bool AskInput(const QString& prompt, const QString& title, QString& text, bool masked, QWidget* parent) {
    LeaveButtonForScanBox();
    if (MessageScript* script = ActiveScript()) {
        ShownMessage shown{prompt, title, 0, true, true};
        bool accepted = false;
        if (script->inputs_.isEmpty()) {
            shown.answered = false;
        } else {
            const auto [ok, typed] = script->inputs_.takeFirst();
            accepted = ok;
            if (ok) text = typed;
        }
        script->shown_.append(shown);
        return accepted;
    }
    bool ok = false;
    const ActivationGivenBack activation;
    const QString typed = QInputDialog::getText(parent ? parent : QApplication::activeWindow(), title, prompt,
                                                masked ? QLineEdit::Password : QLineEdit::Normal, text, &ok);
    if (ok) text = typed;
    return ok;
}
