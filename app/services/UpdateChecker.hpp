#pragma once
// Tells the user about new versions: once after an update it shows what is
// new, and it asks the release service for a newer release, automatically
// and on request. A software-update framework takes over the checks when one
// is configured; none exists on this platform, so the release service path
// runs.
#include <functional>
#include <memory>
#include <optional>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <QUuid>

#include "Ostrel/release/ReleaseInfo.hpp"
#include "app/services/SoftwareUpdater.hpp"

class QSettings;


namespace velorin {

class UpdateChecker final : public QObject {
    Q_OBJECT

public:
    enum class Kind { available, whatsNew };
    Q_ENUM(Kind)

    struct Presentation {
        QUuid id;
        Kind kind = Kind::available;
        ostrel::ReleaseInfo release;
        friend bool operator==(const Presentation& a, const Presentation& b) { return a.id == b.id; }
    };

    struct Config {
        QString releaseServiceURL;   // https, ends in "/"
        QString updateFeedURL;       // empty: none
        QString updaterPublicKey;    // empty or containing "HIER": no framework
        QString installedVersion;    // empty: "0"
        QString installedBuild;      // empty: "?"
        int requestTimeoutMs = 8000;
        int launchDelayMs = 4000;
        std::function<QStringList()> preferredLanguages;    // the user's, most preferred first
        std::function<void(const QString&)> alert;          // modal; returns when closed
        std::function<void(const QUrl&)> openURL;           // hands the address to the browser
        SoftwareUpdaterFactory updaterFactory;              // none on this platform
    };
    // The build's settings, the system's languages, a message box and the
    // desktop's browser.
    static Config defaultConfig();

    static constexpr qint64 kMaxReleaseBytes = 99999;  // a body of 100,000 bytes or more is refused
    static constexpr qint64 kFeedSearchBytes = 200000;
    static constexpr int kAutomaticIntervalSeconds = 21600;

    // `settings` null: the application's QSettings.
    explicit UpdateChecker(QObject* parent = nullptr);
    UpdateChecker(Config config, QSettings* settings, QObject* parent = nullptr);
    ~UpdateChecker() override;

    const std::optional<Presentation>& presentation() const { return presentation_; }
    // Main thread. Always notifies; the window closes its sheet with none.
    void setPresentation(std::optional<Presentation> presentation);
    bool isChecking() const { return isChecking_; }
    const std::optional<QString>& apiLatest() const { return apiLatest_; }
    const std::optional<QString>& apiProblem() const { return apiProblem_; }
    const std::optional<QString>& appcastLatest() const { return appcastLatest_; }
    const std::optional<QString>& appcastProblem() const { return appcastProblem_; }
    const std::optional<QString>& updaterProblem() const { return updaterProblem_; }
    bool isRefreshingStatus() const { return isRefreshingStatus_; }

    UpdaterDelegate* updaterDelegate() const { return delegate_; }
    SoftwareUpdater* updater() const { return updater_.get(); }
    // The automatic checks' timer, kept here by the application shell.
    QTimer* timer() const { return timer_; }
    void setTimer(QTimer* timer) { timer_ = timer; }

    // Main thread. The user asked for a check.
    void checkNow();
    // Main thread; asynchronous. `done` runs when the check has ended.
    void check(bool userInitiated, std::function<void()> done = {});
    // Main thread. An automatic check after the launch delay.
    void checkAfterLaunch();
    // The repeating timer's action; does nothing once the checker is gone.
    static void scheduledCheck(QPointer<UpdateChecker> checker);
    // Main thread; asynchronous. Refreshes the debug status.
    void refreshStatus(std::function<void()> done = {});
    // Main thread. The sheet's buttons.
    void download();
    void skip();

    // Main thread; asynchronous. One request to the release service.
    void fetchRelease(const QString& path, std::function<void(std::optional<ostrel::ReleaseInfo>)> done);
    void releaseServiceReachable(std::function<void(bool)> done);
    // The version of the first item of an update feed.
    static std::optional<QString> feedVersion(const QString& feed);

    QString languageCode() const;
    QString installedVersion() const;
    QString installedBuild() const;
    bool automaticChecksEnabled() const;

signals:
    void presentationChanged();
    void isCheckingChanged();
    void apiLatestChanged();
    void apiProblemChanged();
    void appcastLatestChanged();
    void appcastProblemChanged();
    void updaterProblemChanged();
    void isRefreshingStatusChanged();

private:
    void setChecking(bool value);
    void setRefreshingStatus(bool value);
    void setText(std::optional<QString>& field, std::optional<QString> value, void (UpdateChecker::*changed)());
    void offerLatest(bool userInitiated, std::function<void()> finish);
    QString settingText(const char* key) const;

    Config config_;
    std::unique_ptr<QSettings> ownedSettings_;
    QSettings* settings_;
    std::optional<Presentation> presentation_;
    bool isChecking_ = false;
    std::optional<QString> apiLatest_;
    std::optional<QString> apiProblem_;
    std::optional<QString> appcastLatest_;
    std::optional<QString> appcastProblem_;
    std::optional<QString> updaterProblem_;
    bool isRefreshingStatus_ = false;
    UpdaterDelegate* delegate_;
    QPointer<QTimer> timer_;
    std::unique_ptr<SoftwareUpdater> updater_;
};

}  // namespace velorin
