/*
 * Folds the framework's abort and finish reports into onResult: an abort becomes a text like
 * "Failed (net 7)", success becomes none.
 */
#include "app/services/SoftwareUpdater.hpp"

namespace velorin {

void UpdaterDelegate::didAbort(const QString& description, const QString& domain, qint64 code) {
    if (onResult) onResult(description + QStringLiteral(" (") + domain + QLatin1Char(' ') + QString::number(code) + QLatin1Char(')'));
}

void UpdaterDelegate::didFinishCheck(const std::optional<QString>& error) {
    if (!error && onResult) onResult(std::nullopt);
}

}  // namespace velorin
