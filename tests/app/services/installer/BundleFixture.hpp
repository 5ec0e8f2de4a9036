/*
 * Writes minimal driver bundles for the installer tests: infoBody makes the dictionary entries,
 * plist wraps them in a document and writeBundle puts the result on disk. Text is inserted without
 * escaping, so a test can hand in broken XML on purpose.
 */
#pragma once
// Driver bundles written into temporary folders.
#include <optional>

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

namespace velorin::test {

inline QString plist(const QString& dictBody) {
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<!-- driver bundle information -->\n"
               "<plist version=\"1.0\">\n<dict>\n") +
           dictBody + QStringLiteral("</dict>\n</plist>\n");
}

// An absent value leaves the key out altogether, which differs from an empty string, written as an
// empty element.
inline QString infoBody(const std::optional<QString>& identifier, const std::optional<QString>& version) {
    QString body;
    if (identifier) body += QStringLiteral("<key>CFBundleIdentifier</key><string>%1</string>\n").arg(*identifier);
    if (version) body += QStringLiteral("<key>CFBundleVersion</key><string>%1</string>\n").arg(*version);
    return body;
}

// Writes `bundle`/Contents/Info.plist with `contents`; returns `bundle`.
inline QString writeBundle(const QString& bundle, const QByteArray& contents) {
    // Creates missing parent folders too, and Truncate below lets a test write the same bundle
    // again with another version.
    QDir().mkpath(bundle + QStringLiteral("/Contents"));
    QFile file(bundle + QStringLiteral("/Contents/Info.plist"));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(contents);
    return bundle;
}

inline QString writeBundle(const QString& bundle, const std::optional<QString>& identifier,
                           const std::optional<QString>& version) {
    return writeBundle(bundle, plist(infoBody(identifier, version)).toUtf8());
}

}  // namespace velorin::test
