#pragma once
// The name under which the inspector shows a bound program: the Name= of
// its desktop entry, found by looking the identifier up in the entry index
// (never by building a path from it), with one trailing ".app" removed;
// the identifier itself when no entry has it or the entry has no name.
#include <QString>

#include "platform/programs/DesktopEntries.hpp"

namespace velorin {

QString appDisplayName(const QString& bundleID, const DesktopEntryIndex& entries);
// With the entries of the shared program watch.
QString appDisplayName(const QString& bundleID);

// One trailing ".app" removed; any other occurrence stays.
QString withoutAppSuffix(const QString& name);

}  // namespace velorin
