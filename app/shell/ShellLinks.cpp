/*
 * Turns each address set at build time into a function-local static QUrl, so callers may keep the
 * returned reference, and takes the displayed site name from the host part.
 */
#include "app/shell/ShellLinks.hpp"

namespace velorin {

const QUrl& supportURL() {
    static const QUrl url(QStringLiteral(VELORIN_SUPPORT_URL));
    return url;
}

const QUrl& websiteURL() {
    static const QUrl url(QStringLiteral(VELORIN_WEBSITE_URL));
    return url;
}

const QUrl& imprintURL() {
    static const QUrl url(QStringLiteral(VELORIN_IMPRINT_URL));
    return url;
}

const QUrl& privacyURL() {
    static const QUrl url(QStringLiteral(VELORIN_PRIVACY_URL));
    return url;
}

QString websiteName() { return websiteURL().host(); }

}  // namespace velorin
