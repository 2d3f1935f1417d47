#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

// Keeps a second copy of the program from running on the same program folder: the first
// copy holds a lock on a file in the folder and listens on a local socket; a second copy
// finds the lock held and asks the first copy to show itself. The lock is the system's own
// lock on an open file, which goes with the process that holds it, so a copy that died
// leaves no lock behind; the file itself goes when the copy that made it ends.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Lock {
        Taken,              // this is the only copy
        HeldByAnotherCopy,  // a running copy holds it and has been asked to show itself
        Refused,            // the lock file could not be opened or locked: reason() says why
    };

    explicit SingleInstance(const QString& folder, QObject* parent = nullptr);
    ~SingleInstance() override;

    Lock acquire();
    // Lets the lock go and removes its file, as the end of the copy does; also where the copy
    // ends without unwinding (asked to end by a signal).
    void release();

    const QString& lockFile() const { return lockFile_; }
    // Why the lock file could not be taken, in the system's words (PathFailureReason).
    const QString& reason() const { return reason_; }

signals:
    void activationRequested();

private:
    Lock refuse(int error);
    void listen();

    QString lockFile_;
    QString serverName_;
    QString reason_;
    int fd_ = -1;
    QLocalServer* server_ = nullptr;
};

// The message of a start that ends because the lock file could not be taken.
QString LockRefusedText(const SingleInstance& instance);
