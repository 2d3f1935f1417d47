#pragma once

#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;
class QLockFile;

// Keeps a second copy of the program from running on the same program folder:
// the first copy holds a lock file in the folder and listens on a local socket;
// a second copy finds the lock taken and asks the first copy to show itself.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(const QString& folder, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when this is the only copy; otherwise the first copy has been asked to show itself.
    bool acquire();

signals:
    void activationRequested();

private:
    QString folder_;
    QString serverName_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer* server_ = nullptr;
};
