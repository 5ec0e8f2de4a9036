#include "app/model/DocumentFile.hpp"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <filesystem>
#include <string_view>

#include "app/model/setup/FileRead.hpp"
#include "app/model/setup/FileWrite.hpp"
#include "app/model/setup/SetupTexts.hpp"

namespace velorin::DocumentFile {
QString dataDirectory() {
    const QString fromEnvironment = qEnvironmentVariable("VELORIN_DATA_DIR");
    // An empty or relative value would put the document wherever the
    // program happens to be started.
    if (!fromEnvironment.isEmpty() && QDir::isAbsolutePath(fromEnvironment)) return QDir::cleanPath(fromEnvironment);
    // Without HOME and XDG_DATA_HOME the user's data location would be a
    // guess under the root folder: there is none.
    const QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    const QString home = qEnvironmentVariable("HOME");
    if (!QDir::isAbsolutePath(dataHome) && !QDir::isAbsolutePath(home)) return {};
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Velorin");
}

QString documentPath() {
    const QString directory = dataDirectory();
    if (directory.isEmpty()) return {};
    QDir().mkpath(directory);
    return directory + QStringLiteral("/graph.json");
}

ReadResult read(const QString& path) {
    // The same bounded, non-blocking read as for setup files: a pipe or a
    // device in the file's place can neither hang start-up nor fill memory.
    FileReadResult file = readRegularFile(std::filesystem::path(QFile::encodeName(path).toStdString()),
                                          std::size_t(kMaxBytes));
    if (file.error == FileReadError::notFound) return {};
    if (!file.ok()) return {ReadResult::Kind::unreadable, {}, fileReadErrorText(file)};
    return {ReadResult::Kind::read, QByteArray::fromStdString(file.bytes), {}};
}

namespace {

// `base`, or `base` with "-2", "-3" … when something (a link too) has the name.
std::optional<QString> freeName(const QString& base) {
    QString target = base;
    for (int n = 2; QFileInfo::exists(target) || QFileInfo(target).isSymLink(); ++n) {
        if (n > 1000) return std::nullopt;
        target = base + QStringLiteral("-%1").arg(n);
    }
    return target;
}

QString stamp(const QDateTime& when) { return when.toString(QStringLiteral("yyyyMMdd-hhmmss")); }

}  // namespace

std::optional<QString> moveAside(const QString& path, const QDateTime& when) {
    const std::optional<QString> target = freeName(path + QStringLiteral(".unreadable-") + stamp(when));
    if (!target) return std::nullopt;
    if (!QFile::rename(path, *target) && !QDir().rename(path, *target)) return std::nullopt;
    return target;
}

KeptOriginal keepOriginal(const QString& path, const QByteArray& bytes, const QDateTime& when) {
    const QFileInfo document(path);
    const QString prefix = document.fileName() + QStringLiteral(".before-");
    const QDir folder = document.absoluteDir();
    for (const QFileInfo& copy : folder.entryInfoList({prefix + u'*'}, QDir::Files | QDir::Hidden)) {
        if (copy.isSymLink() || copy.size() != bytes.size()) continue;
        const FileReadResult earlier =
            readRegularFile(std::filesystem::path(QFile::encodeName(copy.filePath()).toStdString()), std::size_t(kMaxBytes));
        if (earlier.ok() && earlier.bytes == std::string_view(bytes.constData(), std::size_t(bytes.size())))
            return {copy.filePath(), true};
    }
    const std::optional<QString> target = freeName(path + QStringLiteral(".before-") + stamp(when));
    if (!target) return {};
    if (write(*target, bytes)) return {};
    return {target, false};
}

int removeLeftoverTemporaries(const QString& folder) {
    namespace fs = std::filesystem;
    int removed = 0;
    std::error_code ec;
    for (fs::directory_iterator it(fs::path(QFile::encodeName(folder).toStdString()), ec), end; !ec && it != end;
         it.increment(ec)) {
        // Only a plain file of our own pattern; a link or a folder of that
        // name is someone else's.
        if (!isTemporaryNameOf("graph.json", it->path().filename().string())) continue;
        std::error_code statError;
        if (!fs::is_regular_file(it->symlink_status(statError)) || statError) continue;
        std::error_code removeError;
        if (fs::remove(it->path(), removeError)) ++removed;
    }
    return removed;
}

std::optional<QString> write(const QString& path, const QByteArray& bytes) {
    const std::string_view view(bytes.constData(), std::size_t(bytes.size()));
    const FileWriteResult written = replaceFile(std::filesystem::path(QFile::encodeName(path).toStdString()), view);
    if (!written.ok()) return fileWriteErrorText(written);
    return std::nullopt;
}

}  // namespace velorin::DocumentFile
