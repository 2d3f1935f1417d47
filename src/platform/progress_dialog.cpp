#include "platform/progress_dialog.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QProgressDialog>
#include <QPushButton>
#include <QShortcut>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <memory>

namespace {

// What the worker reports and the window reads.
struct SharedProgress {
    std::atomic<qint64> done{0};
    std::atomic<qint64> total{0};
    std::atomic<bool> cancel{false};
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

    std::function<void()> onStop;

    void reject() override {
        if (!closing_) askToStop();
    }

    void allowClose() { closing_ = true; }

protected:
    void closeEvent(QCloseEvent* event) override {
        if (closing_) return QDialog::closeEvent(event);  // the work has ended: nothing to cancel
        event->ignore();
        askToStop();
    }

private:
    void askToStop() {
        if (stopAsked_ || !cancellable_) return;
        stopAsked_ = true;
        setLabelText(QStringLiteral("正在取消，请稍候..."));
        if (QPushButton* button = findChild<QPushButton*>(QStringLiteral("按钮_取消"))) button->setEnabled(false);
        if (onStop) onStop();
    }

    bool cancellable_;
    bool stopAsked_ = false;
    bool closing_ = false;
};

}  // namespace

bool RunWithProgressDialog(QWidget* parent, const QString& label,
                           const std::function<void(const ProgressReport& report)>& work, bool cancellable) {
    auto shared = std::make_shared<SharedProgress>();
    std::unique_ptr<QThread> thread(QThread::create([shared, work] {
        work([shared](qint64 done, qint64 total) {
            shared->done = done;
            shared->total = total;
            return !shared->cancel.load();
        });
    }));

    WorkDialog dialog(label, cancellable, parent);
    dialog.onStop = [shared] { shared->cancel = true; };
    dialog.setRange(0, 0);
    QTimer poll;
    poll.setInterval(50);
    QObject::connect(&poll, &QTimer::timeout, &dialog, [&dialog, shared] {
        const qint64 total = shared->total;
        if (total <= 0) {
            dialog.setRange(0, 0);  // a moving bar: the step cannot tell how far it is
            return;
        }
        dialog.setRange(0, 1000);
        dialog.setValue(static_cast<int>(shared->done * 1000 / total));
    });
    QEventLoop loop;
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
    thread->start();
    dialog.show();
    poll.start();
    if (!thread->isFinished()) loop.exec();
    thread->wait();
    poll.stop();
    const bool cancelled = shared->cancel;
    dialog.allowClose();
    dialog.close();
    return !cancelled;
}
