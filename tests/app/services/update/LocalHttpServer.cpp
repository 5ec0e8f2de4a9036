/*
 * Answers requests from the routes set by the tests, in the event loop of the thread that made it.
 * Each connection gathers bytes until the blank line after the request head; serve() then records
 * target and headers and looks up the route at that moment, so a test can change a route between
 * requests. An answer is fixed and closes the connection, streams without end, or never comes.
 */
#include "tests/app/services/update/LocalHttpServer.hpp"

#include <QTcpSocket>

namespace velorin::test {

LocalHttpServer::LocalHttpServer() {
    // Port 0 lets the system pick a free one, which base() reads back.
    server_.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            // A head may arrive in pieces, so what was read is kept between signals.
            auto buffer = std::make_shared<QByteArray>();
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                *buffer += socket->readAll();
                const qsizetype end = buffer->indexOf("\r\n\r\n");
                if (end < 0 || buffer->isEmpty()) return;
                const QByteArray head = buffer->left(end);
                buffer->clear();
                serve(socket, head);
            });
        }
    });
}

LocalHttpServer::~LocalHttpServer() { server_.close(); }

QString LocalHttpServer::base() const {
    return QStringLiteral("http://127.0.0.1:%1/").arg(server_.serverPort());
}

void LocalHttpServer::serve(QTcpSocket* socket, const QByteArray& head) {
    const QList<QByteArray> lines = head.split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    const QString target = QString::fromLatin1(requestLine.value(1));
    requests << target;
    QMap<QByteArray, QByteArray> fields;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        // Splits at the first colon, so a value such as host:80 stays whole; trimmed() also drops
        // the carriage return left over from splitting at line feeds.
        if (colon > 0) fields[lines[i].left(colon).trimmed().toLower()] = lines[i].mid(colon + 1).trimmed();
    }
    headers << fields;

    const QString path = target.section(u'?', 0, 0);
    const auto it = routes_.find(path);
    const Route route = it == routes_.end() ? Route{404, "not here"} : it->second;
    if (!route.answers) return;

    QByteArray response = "HTTP/1.1 " + QByteArray::number(route.status) + " Test\r\n";
    if (!route.location.isEmpty()) response += "Location: " + route.location + "\r\n";
    response += "Content-Type: application/json\r\nConnection: close\r\n";
    if (route.endless) {
        socket->write(response + "\r\n");
        const QByteArray chunk(16 * 1024, ' ');
        auto more = [this, socket, chunk] {
            // More than 64 KiB waiting means the client reads slowly or has stopped; the next
            // bytesWritten calls this again, so the pending data stays bounded.
            if (socket->state() != QAbstractSocket::ConnectedState || socket->bytesToWrite() > 64 * 1024) return;
            socket->write(chunk);
            endlessBytesSent += chunk.size();
        };
        QObject::connect(socket, &QTcpSocket::bytesWritten, socket, more);
        more();
        return;
    }
    response += "Content-Length: " + QByteArray::number(route.body.size()) + "\r\n\r\n" + route.body;
    socket->write(response);
    // Closes only after the pending bytes are sent.
    socket->disconnectFromHost();
}

}  // namespace velorin::test
