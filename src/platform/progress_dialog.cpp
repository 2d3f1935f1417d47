#include "platform/progress_dialog.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QProgressDialog>
#include <QPushButton>
#include <QShortcut>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <memory>

namespace {

using StageOf = std::function<ProgressStage(qint64 done, qint64 total)>;

// What the worker reports and the window reads. A stop asked and a stage past stopping exclude
// each other: whichever comes first holds.
struct SharedProgress {
    enum State { Running, StopAsked, PastStopping };
    std::atomic<qint64> done{0};
    std::atomic<qint64> total{0};
    std::atomic<int> state{Running};

    bool askToStop() {
        int running = Running;
        return state.compare_exchange_strong(running, StopAsked);
    }
    bool stopAsked() const { return state.load() == StopAsked; }
};

// A progress dialog that stays until the work has ended: a cancel only asks the work to stop.
class WorkDialog : public QProgressDialog {
public:
    WorkDialog(const QString& label, bool cancellable, QWidget* parent)
        : QProgressDialog(parent), cancellable_(cancellable) {
        setObjectName(QStringLiteral("进度窗口"));
        setWindowTitle(QStringLiteral("请稍候"));
        setLabelText(label);
        setWindowModality(Qt::WindowModal);
        setAutoClose(false);
        setAutoReset(false);
        setMinimumDuration(0);
        if (!cancellable) {
            setCancelButton(nullptr);
            return;
        }
        auto* cancel = new QPushButton(QStringLiteral("取消"), this);
        cancel->setObjectName(QStringLiteral("按钮_取消"));
        setCancelButton(cancel);
        // The dialog's own cancel, also its Esc, would hide it at once; here they only ask.
        disconnect(this, SIGNAL(canceled()), this, SLOT(cancel()));
        for (QShortcut* shortcut : findChildren<QShortcut*>()) shortcut->setEnabled(false);
        connect(new QShortcut(QKeySequence::Cancel, this), &QShortcut::activated, this, &WorkDialog::askToStop);
        connect(this, &QProgressDialog::canceled, this, &WorkDialog::askToStop);
    }

    // Asks the work to stop; false where it can no longer be stopped.
    std::function<bool()> onStop;

    void reject() override {
        if (!closing_) askToStop();
    }

    void allowClose() { closing_ = true; }

    void showStage(const QString& label, bool stoppable) {
        if (stopAsked_) return;  // "正在取消" stays
        if (labelText() != label) setLabelText(label);
        if (QPushButton* button = findChild<QPushButton*>(QStringLiteral("按钮_取消"))) button->setEnabled(stoppable);
    }

protected:
    void closeEvent(QCloseEvent* event) override {
        if (closing_) return QDialog::closeEvent(event);  // the work has ended: nothing to cancel
        event->ignore();
        askToStop();
    }

private:
    void askToStop() {
        if (stopAsked_ || !cancellable_ || (onStop && !onStop())) return;
        stopAsked_ = true;
        setLabelText(QStringLiteral("正在取消，请稍候..."));
        if (QPushButton* button = findChild<QPushButton*>(QStringLiteral("按钮_取消"))) button->setEnabled(false);
    }

    bool cancellable_;
    bool stopAsked_ = false;
    bool closing_ = false;
};

bool RunProgressDialog(QWidget* parent, const StageOf& stageOf,
                       const std::function<void(const ProgressReport& report)>& work, bool cancellable) {
    auto shared = std::make_shared<SharedProgress>();
    std::unique_ptr<QThread> thread(QThread::create([shared, work, stageOf] {
        work([shared, &stageOf](qint64 done, qint64 total) {
            shared->done = done;
            shared->total = total;
            if (!stageOf(done, total).stoppable) {
                int running = SharedProgress::Running;
                shared->state.compare_exchange_strong(running, SharedProgress::PastStopping);
            }
            return !shared->stopAsked();
        });
    }));

    WorkDialog dialog(stageOf(0, 0).label, cancellable, parent);
    dialog.onStop = [shared] { return shared->askToStop(); };
    dialog.setRange(0, 0);
    QTimer poll;
    poll.setInterval(50);
    QObject::connect(&poll, &QTimer::timeout, &dialog, [&dialog, &stageOf, shared] {
        const qint64 done = shared->done;
        const qint64 total = shared->total;
        if (total <= 0) {
            dialog.setRange(0, 0);  // a moving bar: the step cannot tell how far it is
        } else {
            dialog.setRange(0, 1000);
            dialog.setValue(static_cast<int>(std::min(done, total) * 1000 / total));
        }
        // 取消 greys once the work itself has left the stages that can be stopped.
        dialog.showStage(stageOf(done, total).label, shared->state.load() == SharedProgress::Running);
    });
    QEventLoop loop;
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
    thread->start();
    dialog.show();
    poll.start();
    if (!thread->isFinished()) loop.exec();
    thread->wait();
    poll.stop();
    dialog.allowClose();
    dialog.close();
    return !shared->stopAsked();
}

}  // namespace

bool RunWithProgressDialog(QWidget* parent, const QString& label,
                           const std::function<void(const ProgressReport& report)>& work, bool cancellable) {
    return RunProgressDialog(
        parent,
        [&label](qint64, qint64) {
            return ProgressStage{label, true};
        },
        work, cancellable);
}

bool RunWithProgressDialog(QWidget* parent, const std::function<ProgressStage(qint64 done, qint64 total)>& stage,
                           const std::function<void(const ProgressReport& report)>& work) {
    return RunProgressDialog(parent, stage, work, true);
}
