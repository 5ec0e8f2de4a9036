/*
 * Decides by the stored type, without QVariant's own conversions: "TRUE" gives true, while the
 * number 1 and the text "1" give none.
 */
#include "app/services/StoredFlag.hpp"

#include <QString>

namespace velorin {

std::optional<bool> readStoredFlag(const QVariant& value) {
    if (value.typeId() == QMetaType::Bool) return value.toBool();
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString();
        if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
        if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return false;
    }
    return std::nullopt;
}

}  // namespace velorin
