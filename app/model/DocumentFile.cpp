#include "app/model/DocumentFile.hpp"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace velorin::DocumentFile {
namespace {

QString tr(const char* text) { return QCoreApplication::translate("DocumentFile", text); }

}  // namespace

QString dataDirectory() {
    const QString fromEnvironment = qEnvironmentVariable("VELORIN_DATA_DIR");
    // An empty or relative value would put the document wherever the
    // program happens to be started.
    if (!fromEnvironment.isEmpty() && QDir::isAbsolutePath(fromEnvironment)) return QDir::cleanPath(fromEnvironment);
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Velorin");
}

QString documentPath() {
    const QString directory = dataDirectory();
    QDir().mkpath(directory);
    return directory + QStringLiteral("/graph.json");
}

ReadResult read(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink()) return {};
    if (!info.isFile()) return {ReadResult::Kind::unreadable, {}, tr("keine normale Datei")};
    if (info.size() > kMaxBytes) return {ReadResult::Kind::unreadable, {}, tr("Datei ist zu groß")};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {ReadResult::Kind::unreadable, {}, file.errorString()};
    // Read at most one byte beyond the limit: the file may grow meanwhile.
    QByteArray bytes = file.read(kMaxBytes + 1);
    if (file.error() != QFileDevice::NoError) return {ReadResult::Kind::unreadable, {}, file.errorString()};
    if (bytes.size() > kMaxBytes) return {ReadResult::Kind::unreadable, {}, tr("Datei ist zu groß")};
    return {ReadResult::Kind::read, std::move(bytes), {}};
}

std::optional<QString> moveAside(const QString& path, const QDateTime& when) {
    const QString base = path + QStringLiteral(".unreadable-") + when.toString(QStringLiteral("yyyyMMdd-hhmmss"));
    QString target = base;
    for (int n = 2; QFileInfo::exists(target) || QFileInfo(target).isSymLink(); ++n) {
        if (n > 1000) return std::nullopt;
        target = base + QStringLiteral("-%1").arg(n);
    }
    if (!QFile::rename(path, target) && !QDir().rename(path, target)) return std::nullopt;
    return target;
}

std::optional<QString> write(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly)) return file.errorString();
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return reason;
    }
    if (!file.commit()) return file.errorString();
    return std::nullopt;
}

}  // namespace velorin::DocumentFile
