#include "app/services/HttpFetch.hpp"

#include <memory>

#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace velorin {
namespace {

// Stores nothing and offers nothing.
class NoCookieJar final : public QNetworkCookieJar {
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    QList<QNetworkCookie> cookiesForUrl(const QUrl&) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie>&, const QUrl&) override { return false; }
};

bool isWeb(const QUrl& url) { return url.scheme() == u"https" || url.scheme() == u"http"; }

}  // namespace

bool redirectAllowed(const QUrl& from, const QUrl& to) {
    if (!to.isValid() || !isWeb(to)) return false;
    return from.scheme() != u"https" || to.scheme() == u"https";
}

void httpGet(QObject* context, const QUrl& url, const HttpFetchOptions& options,
             std::function<void(const HttpResult&)> done) {
    // A fresh client per request: nothing cached, nothing reused.
    auto* manager = new QNetworkAccessManager(context);
    manager->setCookieJar(options.keepCookies ? new QNetworkCookieJar(manager) : new NoCookieJar(manager));
    manager->setRedirectPolicy(QNetworkRequest::UserVerifiedRedirectPolicy);

    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(options.maxRedirects);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setTransferTimeout(options.timeoutMs);
    // Uncompressed bodies only: the byte limit then bounds what is held.
    request.setRawHeader("Accept-Encoding", "identity");
    for (const auto& [name, value] : options.headers) request.setRawHeader(name, value);

    QNetworkReply* reply = manager->get(request);
    // Qt buffers no more than this ahead of what we read.
    reply->setReadBufferSize(qMin<qint64>(64 * 1024, options.maxBytes + 1));
    auto result = std::make_shared<HttpResult>();

    QObject::connect(reply, &QNetworkReply::redirected, reply, [reply](const QUrl& target) {
        if (redirectAllowed(reply->url(), target)) emit reply->redirectAllowed();
        else reply->abort();
    });

    // Reads what has arrived, at most up to the limit; a byte beyond it is
    // enough to know the body is too long, and the transfer stops there.
    const auto drain = [reply, result, limit = options.maxBytes] {
        if (result->overLimit) return;
        const qint64 room = limit - result->body.size();
        if (room > 0) result->body += reply->read(room);
        if (reply->bytesAvailable() > 0) {
            result->overLimit = true;
            reply->abort();
        }
    };
    // A declared length beyond the limit needs no reading at all.
    if (!options.keepPrefix)
        QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, result, limit = options.maxBytes] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status / 100 != 3 && length.isValid() && length.toLongLong() > limit && !result->overLimit) {
            result->overLimit = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, drain);
    QObject::connect(reply, &QNetworkReply::finished, manager, [reply, manager, result, drain, done = std::move(done)] {
        drain();
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        result->status = status.isValid() ? status.toInt() : 0;
        // An HTTP error status is still an answer; failures of the connection,
        // timeouts, refused redirects and protocol faults are not. Qt files
        // 400 and 418 as invalid operations and 407 as a proxy error.
        const int error = reply->error();
        const bool statusError = result->status >= 400 &&
                                 ((error >= 201 && error <= 299) || (error >= 401 && error <= 499) ||
                                  error == QNetworkReply::ProtocolInvalidOperationError ||
                                  error == QNetworkReply::ProxyAuthenticationRequiredError);
        result->transportOk = result->overLimit || error == QNetworkReply::NoError || statusError;
        reply->deleteLater();
        manager->deleteLater();
        done(*result);
    });
}

}  // namespace velorin
