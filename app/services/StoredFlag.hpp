#pragma once
// How a stored on/off setting is read, by every reader alike: a native
// bool, or the text "true" / "false" in any case (a settings file hands
// flags back as text). Anything else is no flag and gives the reader's
// default.
#include <optional>

#include <QVariant>

namespace velorin {

std::optional<bool> readStoredFlag(const QVariant& value);

}  // namespace velorin
