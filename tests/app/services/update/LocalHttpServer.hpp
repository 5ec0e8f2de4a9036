#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for tests: fixed answers per path,
// answers that never come, and bodies that never end.
#include <map>
#include <memory>

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTcpServer>

namespace velorin::test {

struct Route {
    int status = 200;
    QByteArray body;
    bool answers = true;   // false: the request is read and left waiting
    bool endless = false;  // a body without length that streams until the client leaves
    QByteArray location;   // a Location header, for redirects
};

class LocalHttpServer {
public:
    LocalHttpServer();
    ~LocalHttpServer();

    QString base() const;  // "http://127.0.0.1:<port>/"
    void route(const QString& path, Route route) { routes_[path] = std::move(route); }

    QStringList requests;                         // path and query of each request, in order
    QList<QMap<QByteArray, QByteArray>> headers;  // lower-case names
    qint64 endlessBytesSent = 0;                  // what the endless bodies handed to the kernel

private:
    void serve(class QTcpSocket* socket, const QByteArray& head);

    QTcpServer server_;
    std::map<QString, Route> routes_;
};

}  // namespace velorin::test
