#pragma once

#include <QList>
#include <QString>
#include <functional>

#include "platform/enter_key.h"

class QWidget;

// A message box is described by one number of flags, the sum of an icon, a button set
// and the default: icons 16 error, 32 question, 48 warning, 64 information; buttons
// 0 OK, 1 OK/Cancel, 3 Yes/No/Cancel, 4 Yes/No; 256 makes the second button the default.
// The answer is one of the result codes below.
namespace Mb {
constexpr int Ok = 0, OkCancel = 1, YesNoCancel = 3, YesNo = 4;
constexpr int IconError = 16, IconQuestion = 32, IconWarning = 48, IconInformation = 64;
constexpr int DefaultButton2 = 256;
constexpr int IdOk = 1, IdCancel = 2, IdYes = 6, IdNo = 7;
}  // namespace Mb

// Shows a message; a message given no title shows "信息：". Codes scanned while it was about to
// show (`scans`, none taken) are named under the text, and those scanned into it join them.
int ShowMessage(const QString& text, const QString& title = QString(), int flags = 0, QWidget* parent = nullptr,
                const ScansNotTaken& scans = {});

// An input box; `masked` hides the typed text. Returns false on Cancel.
bool AskInput(const QString& prompt, const QString& title, QString& text, bool masked = false,
              QWidget* parent = nullptr);

struct ShownMessage {
    QString text;
    QString title;
    int flags = 0;
    bool input = false;    // an input box rather than a message
    bool answered = true;  // false when a question found no scripted answer
    QString note;          // the line under the text, naming the scans not taken
};

// While a script lives, message and input boxes show nothing: they are recorded, and
// questions take their answers from the script in order. OK-only messages take no
// answer. A question with no answer left gets No (Cancel where there is no No), an
// input box with no answer is cancelled; both are marked unanswered.
class MessageScript {
public:
    MessageScript();
    ~MessageScript();
    MessageScript(const MessageScript&) = delete;
    MessageScript& operator=(const MessageScript&) = delete;

    void answer(int result);  // the next question's answer (Mb::IdYes ...)
    void answerInput(const QString& text);
    void cancelInput();
    // Runs `action` while the next message is up, as someone at the machine
    // may act meanwhile (remove a file, unplug a disk) before answering it.
    void meanwhile(std::function<void()> action);

    const QList<ShownMessage>& shown() const { return shown_; }
    ShownMessage last() const { return shown_.isEmpty() ? ShownMessage{} : shown_.last(); }
    QStringList texts() const;
    void clear() { shown_.clear(); }

    static MessageScript* active();

private:
    friend int ShowMessage(const QString&, const QString&, int, QWidget*, const ScansNotTaken&);
    friend bool AskInput(const QString&, const QString&, QString&, bool, QWidget*);
    QList<int> answers_;
    QList<std::pair<bool, QString>> inputs_;
    QList<std::function<void()>> actions_;
    QList<ShownMessage> shown_;
    MessageScript* previous_ = nullptr;
};
