#include "app/shell/SingleInstance.hpp"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QThread>
#include <unistd.h>
#include <utility>

namespace velorin {

namespace {

constexpr char kShowRequest[] = "show\n";
constexpr int kConnectAttempts = 20;
constexpr int kAttemptMs = 100;

}  // namespace

SingleInstance::SingleInstance(QString dataFolder, QObject* parent)
    : QObject(parent), dataFolder_(std::move(dataFolder)) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::socketName(const QString& dataFolder) {
    // A short name: socket paths are limited to about 100 bytes, data
    // folders are not.
    const QByteArray folder = QDir(dataFolder).canonicalPath().toUtf8();
    const QByteArray hash = QCryptographicHash::hash(folder, QCryptographicHash::Sha256).left(8).toHex();
    const QString name = QStringLiteral("velorin-%1-%2").arg(QString::number(::getuid()), QString::fromLatin1(hash));
    // The user's own runtime folder, where no other user can plant a socket;
    // else the shared temporary folder.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir(runtime).exists() && runtime.toUtf8().size() + name.size() < 100)
        return runtime + QLatin1Char('/') + name;
    return name;
}

SingleInstance::Outcome SingleInstance::acquire() {
    lock_ = std::make_unique<QLockFile>(dataFolder_ + QStringLiteral("/velorin.lock"));
    // A lock left by a process that no longer runs is taken over; a running
    // holder keeps it however old it is.
    lock_->setStaleLockTime(0);
    if (lock_->tryLock(0)) {
        // Without the socket later starts cannot reach this one, but the
        // lock still keeps them from running beside it.
        listen();
        return Outcome::first;
    }
    if (lock_->error() != QLockFile::LockFailedError) return Outcome::lockFailed;

    // The first instance may still be starting: try for a while.
    const QString name = socketName(dataFolder_);
    for (int attempt = 0; attempt < kConnectAttempts; ++attempt) {
        QLocalSocket socket;
        socket.connectToServer(name);
        if (socket.waitForConnected(kAttemptMs)) {
            socket.write(kShowRequest);
            const bool sent = socket.waitForBytesWritten(1000);
            socket.disconnectFromServer();
            if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(1000);
            if (sent) return Outcome::forwarded;
        }
        QThread::msleep(kAttemptMs);
    }
    return Outcome::otherUnreachable;
}

bool SingleInstance::listen() {
    const QString name = socketName(dataFolder_);
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(name)) {
        // A socket file left by a crashed instance; ours to remove, since we
        // hold the lock.
        QLocalServer::removeServer(name);
        if (!server_->listen(name)) return false;
    }
    connect(server_, &QLocalServer::newConnection, this, &SingleInstance::readRequests);
    return true;
}

void SingleInstance::readRequests() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        // One short request per connection; anything longer is no request of ours.
        auto handle = [this, socket] {
            while (socket->canReadLine()) {
                if (socket->readLine(64) == kShowRequest) emit showRequested();
            }
            if (socket->bytesAvailable() > 64) socket->abort();
        };
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, handle);
        handle();  // what arrived before the connection was taken
    }
}

}  // namespace velorin
