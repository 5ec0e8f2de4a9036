#pragma once
// The checks before the program may run, each with the German reason it
// gives the user when it refuses: a data folder it can create and write,
// its lock, and a first instance that answers.
#include <optional>

#include <QString>

#include "app/shell/SingleInstance.hpp"

namespace velorin {

// Main thread, before the lock. Creates the data folder when missing and
// proves it takes a new file (an unnamed one, so nothing is ever left
// behind). None when the folder can be used, otherwise why not. An empty
// `folder` means no place for it was found (no HOME and no XDG folders).
std::optional<QString> dataFolderRefusal(const QString& folder);

// Why a start with this outcome does not run; none for the two outcomes
// that are no refusal (first, forwarded).
std::optional<QString> instanceRefusal(SingleInstance::Outcome outcome, const QString& folder);

}  // namespace velorin
