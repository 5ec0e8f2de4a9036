#pragma once
// Display names and icons of programs by bundle identifier, for card
// subtitles and section headers. The identifier is only looked up in the
// desktop-entry index, never used to form a path.
#include <optional>

#include <QIcon>
#include <QString>

namespace velorin {

// The entry's name, or the identifier itself when no program has it.
QString programDisplayName(const QString& bundleID);
std::optional<QIcon> programIcon(const QString& bundleID);

}  // namespace velorin
