#pragma once
// One Velorin per user and data folder. The first start holds a lock file in
// the data folder and listens on a local socket; a later start finds the
// lock, asks the first one to show its window and exits, so two processes
// never write the same document.
#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;
class QLockFile;

namespace velorin {

class SingleInstance final : public QObject {
    Q_OBJECT

public:
    enum class Outcome {
        first,             // this process is the one instance; it now listens for later starts
        forwarded,         // another instance runs and was asked to show its window
        otherUnreachable,  // another instance holds the lock but did not answer
        lockFailed,        // the lock could not be taken for another reason (e.g. no rights)
    };

    // `dataFolder` must exist.
    explicit SingleInstance(QString dataFolder, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Main thread, once, before the event loop runs. A later start waits at
    // most about two seconds for the first to answer.
    Outcome acquire();

    // The local socket for a data folder, per user and folder: a path in the
    // user's runtime folder when there is one, else a name.
    static QString socketName(const QString& dataFolder);

signals:
    // A later start asked this instance to show its window.
    void showRequested();

private:
    bool listen();
    void readRequests();

    QString dataFolder_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer* server_ = nullptr;
};

}  // namespace velorin
