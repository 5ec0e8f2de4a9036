/*
 * Completes a file path with its extension.
 */
#include "app/model/DialogService.hpp"

namespace velorin {

QString withFileExtension(const QString& path, const QString& extension) {
    if (extension.isEmpty() || path.isEmpty()) return path;
    const QString suffix = u'.' + extension;
    // A bare "/x/.velorin" has no name before the suffix, so it becomes "/x/.velorin.velorin".
    if (path.endsWith(suffix, Qt::CaseInsensitive) && path.size() > suffix.size() &&
        path[path.size() - suffix.size() - 1] != u'/')
        return path;
    return path.endsWith(u'.') ? path + extension : path + suffix;
}

}  // namespace velorin
