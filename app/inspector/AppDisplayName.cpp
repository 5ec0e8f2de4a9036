/*
 * Turns a program identifier into a readable name, falling back to the identifier itself at each
 * lookup step that finds nothing.
 */
#include "app/inspector/AppDisplayName.hpp"

#include "app/services/RunningApps.hpp"

namespace velorin {

QString withoutAppSuffix(const QString& name) {
    static const QString suffix = QStringLiteral(".app");
    // The length check keeps a name that is just ".app" from becoming empty; "Foo.app.app" loses
    // one suffix and gives "Foo.app".
    if (name.endsWith(suffix) && name.size() > suffix.size()) return name.left(name.size() - suffix.size());
    return name;
}

QString appDisplayName(const QString& bundleID, const DesktopEntryIndex& entries) {
    const DesktopEntry* entry = entries.byID(bundleID.toStdString());
    if (!entry || entry->name.empty()) return bundleID;
    return withoutAppSuffix(QString::fromStdString(entry->name));
}

QString appDisplayName(const QString& bundleID) {
    const auto watch = RunningApps::sharedWatch();
    if (!watch) return bundleID;
    return appDisplayName(bundleID, watch->entries());
}

}  // namespace velorin
