/*
 * Looks up a bundle identifier's name in the shared desktop-entry watch and passes icon requests
 * on to RunningApps.
 */
#include "app/editor/ProgramNames.hpp"

#include "app/services/RunningApps.hpp"

namespace velorin {

QString programDisplayName(const QString& bundleID) {
    const auto watch = RunningApps::sharedWatch();
    // No watch, no matching entry and an entry with an empty name all end in the bare identifier.
    if (watch) {
        if (const DesktopEntry* entry = watch->entries().byID(bundleID.toStdString()); entry && !entry->name.empty()) {
            QString name = QString::fromStdString(entry->name);
            name.remove(QStringLiteral(".app"));
            return name;
        }
    }
    return bundleID;
}

std::optional<QIcon> programIcon(const QString& bundleID) { return RunningApps::icon(bundleID); }

}  // namespace velorin
