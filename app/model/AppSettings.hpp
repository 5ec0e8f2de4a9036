#pragma once
// The program's user settings over QSettings, with the keys and defaults the
// whole program shares. Reading a key that is absent (or holds something
// that is not a value of its kind) gives the default and writes nothing.
#include <memory>
#include <optional>

#include <QString>
#include <QVariant>

class QSettings;

namespace velorin {

class AppSettings {
public:
    enum class Flag {
        allowFeedback,         // default off
        checkForUpdates,       // default on
        hideDockWhenClosed,    // default off
        showDebugInfo,         // default off
        cableVolumePanelOpen,  // default off
        engineWasRunning,      // default off
    };
    enum class Text {
        lastSeenVersion,  // default empty
        skippedVersion,   // default empty
    };

    // `settings` null: the application's own QSettings (owned).
    explicit AppSettings(QSettings* settings = nullptr);
    // Settings kept in an INI file at `path` (tests, portable setups).
    static std::unique_ptr<AppSettings> inFile(const QString& path);
    ~AppSettings();
    AppSettings(const AppSettings&) = delete;
    AppSettings& operator=(const AppSettings&) = delete;

    // Main thread.
    bool flag(Flag key) const;
    void setFlag(Flag key, bool value);
    QString text(Text key) const;
    void setText(Text key, const QString& value);

    static QString keyName(Flag key);
    static QString keyName(Text key);
    static bool defaultValue(Flag key);

    // A flag counts only as a native bool or the text "true" / "false" in
    // any case; anything else is no flag. The update checker reads its
    // flags by the same rule (readStoredFlag).
    static std::optional<bool> readFlag(const QVariant& value);

    QSettings& store() { return *settings_; }

private:
    std::unique_ptr<QSettings> owned_;
    QSettings* settings_;
};

}  // namespace velorin
