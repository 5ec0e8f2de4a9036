#pragma once
// One GET request on a fresh, memory-only HTTP client whose body is read
// while it streams and never beyond a byte limit.
#include <functional>

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QUrl>

class QObject;

namespace velorin {

struct HttpResult {
    bool transportOk = false;  // a response arrived (any status)
    int status = 0;            // HTTP status, 0 without a response
    QByteArray body;           // at most maxBytes of it
    bool overLimit = false;    // the body is longer than maxBytes; reading stopped there
};

struct HttpFetchOptions {
    int timeoutMs = 8000;      // time without progress before the request fails
    qint64 maxBytes = 99999;   // the most body bytes read
    bool keepPrefix = false;   // a longer body: keep its first maxBytes rather than refuse it unread
    bool keepCookies = false;  // false: no cookie storage at all; true: in memory only
    int maxRedirects = 5;
    QList<QPair<QByteArray, QByteArray>> headers;
};

// A redirect is followed only between http and https addresses, and never
// from https to anything else.
bool redirectAllowed(const QUrl& from, const QUrl& to);

// Main thread. `done` runs once on the main thread; it does not run when
// `context` is destroyed first.
void httpGet(QObject* context, const QUrl& url, const HttpFetchOptions& options,
             std::function<void(const HttpResult&)> done);

}  // namespace velorin
