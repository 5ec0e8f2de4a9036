/*
 * Translates enum keys into key strings and reads or writes them through one QSettings pointer,
 * which is either borrowed from the caller or backed by the owned object. Defaults are applied on
 * reading and are not stored.
 */
#include "app/model/AppSettings.hpp"

#include <QSettings>

#include "app/services/StoredFlag.hpp"

namespace velorin {

AppSettings::AppSettings(QSettings* settings) {
    if (!settings) {
        // Ownership is taken only here; a store passed in stays the caller's and must outlive this
        // object.
        owned_ = std::make_unique<QSettings>();
        settings = owned_.get();
    }
    settings_ = settings;
}

std::unique_ptr<AppSettings> AppSettings::inFile(const QString& path) {
    auto settings = std::make_unique<AppSettings>(new QSettings(path, QSettings::IniFormat));
    // The constructor treats the passed store as borrowed, so ownership is handed over afterwards;
    // without this the file's QSettings would leak.
    settings->owned_.reset(settings->settings_);
    return settings;
}

AppSettings::~AppSettings() = default;

QString AppSettings::keyName(Flag key) {
    // These strings are what is stored, so changing one makes values saved under the old key read
    // as absent.
    switch (key) {
    case Flag::allowFeedback: return QStringLiteral("allowFeedback");
    case Flag::checkForUpdates: return QStringLiteral("checkForUpdates");
    case Flag::hideDockWhenClosed: return QStringLiteral("hideDockWhenClosed");
    case Flag::showDebugInfo: return QStringLiteral("showDebugInfo");
    case Flag::cableVolumePanelOpen: return QStringLiteral("cableVolumePanelOpen");
    case Flag::engineWasRunning: return QStringLiteral("engineWasRunning");
    }
    return {};
}

QString AppSettings::keyName(Text key) {
    switch (key) {
    case Text::lastSeenVersion: return QStringLiteral("lastSeenVersion");
    case Text::skippedVersion: return QStringLiteral("skippedVersion");
    }
    return {};
}

bool AppSettings::defaultValue(Flag key) { return key == Flag::checkForUpdates; }

std::optional<bool> AppSettings::readFlag(const QVariant& value) { return readStoredFlag(value); }

bool AppSettings::flag(Flag key) const {
    return readFlag(settings_->value(keyName(key))).value_or(defaultValue(key));
}

void AppSettings::setFlag(Flag key, bool value) { settings_->setValue(keyName(key), value); }

QString AppSettings::text(Text key) const {
    const QVariant value = settings_->value(keyName(key));
    // A value stored as another type, such as a number, reads as empty instead of being converted.
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

void AppSettings::setText(Text key, const QString& value) { settings_->setValue(keyName(key), value); }

}  // namespace velorin
