/*
 * Runs update checks against the release service and publishes the outcome as fields with change
 * signals. A check may first show the notes of the installed version, otherwise it asks for the
 * latest release; both ways end in one finish callback. isChecking_ and presentation_ keep a check
 * from overlapping another or replacing an open sheet, and the settings remember which versions
 * were seen or skipped. With a framework updater present, the search for newer releases is left to
 * it. The debug status is refreshed on a separate path, the service first and then the feed.
 */
#include "app/services/UpdateChecker.hpp"

#include <QDesktopServices>
#include <QLocale>
#include <QMessageBox>
#include <QSettings>
#include <QTimer>

#include "Ostrel/release/AppVersion.hpp"
#include "app/services/HttpFetch.hpp"
#include "app/services/ProductPage.hpp"
#include "app/services/StoredFlag.hpp"

namespace velorin {
namespace {

using ostrel::AppVersion;
using ostrel::ReleaseInfo;

// Both are appended directly to releaseServiceURL, so they have no leading slash. For version
// 1.2.0 the second one becomes "releases/velorin/1.2.0".
const char* const kLatestPath = "releases/velorin/latest";
const char* const kReleasePathPrefix = "releases/velorin/";

// The two elements of the update feed that carry an item's version, the
// displayed one first.
const QString kFeedTags[] = {QStringLiteral("vupd:shortVersion"), QStringLiteral("vupd:version")};

std::optional<AppVersion> parseVersion(const QString& text) { return AppVersion::parse(text.toStdString()); }

void showAlert(const QString& text) {
    QMessageBox box;
    box.setIcon(QMessageBox::Information);
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}

}  // namespace

UpdateChecker::Config UpdateChecker::defaultConfig() {
    Config config;
    config.releaseServiceURL = QStringLiteral(VELORIN_RELEASE_SERVICE_URL);
    config.updateFeedURL = QStringLiteral(VELORIN_UPDATE_FEED_URL);
    config.updaterPublicKey = QStringLiteral(VELORIN_UPDATER_PUBLIC_KEY);
    config.installedVersion = QStringLiteral(VELORIN_INSTALLED_VERSION);
    config.installedBuild = QStringLiteral(VELORIN_INSTALLED_BUILD);
    config.preferredLanguages = [] { return QLocale::system().uiLanguages(); };
    config.alert = showAlert;
    config.openURL = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    return config;
}

UpdateChecker::UpdateChecker(QObject* parent) : UpdateChecker(defaultConfig(), nullptr, parent) {}

UpdateChecker::UpdateChecker(Config config, QSettings* settings, QObject* parent)
    : QObject(parent), config_(std::move(config)), settings_(settings), delegate_(new UpdaterDelegate(this)) {
    // Settings passed in stay the caller's and must outlive the checker, which keeps just the
    // pointer.
    if (!settings_) {
        ownedSettings_ = std::make_unique<QSettings>();
        settings_ = ownedSettings_.get();
    }
    const QString& key = config_.updaterPublicKey;
    // Leaves updater_ null, which is what sends checkNow() and offerLatest() to the release
    // service.
    if (key.isEmpty() || key.contains(QStringLiteral("HIER"))) return;

    // Reports may come from any thread; the state changes on ours.
    delegate_->onResult = [weak = QPointer<UpdateChecker>(this)](std::optional<QString> problem) {
        if (!weak) return;
        QMetaObject::invokeMethod(
            weak.data(),
            [weak, problem] {
                if (weak) weak->setText(weak->updaterProblem_, problem, &UpdateChecker::updaterProblemChanged);
            },
            Qt::QueuedConnection);
    };
    // Made after onResult is set, so a report sent while the framework starts already has a
    // receiver.
    if (config_.updaterFactory) updater_ = config_.updaterFactory(delegate_);
    if (updater_) updater_->setAutomaticallyChecksForUpdates(automaticChecksEnabled());
}

UpdateChecker::~UpdateChecker() = default;

// ---- observed fields

void UpdateChecker::setPresentation(std::optional<Presentation> presentation) {
    presentation_ = std::move(presentation);
    emit presentationChanged();
}

void UpdateChecker::setChecking(bool value) {
    if (isChecking_ == value) return;
    isChecking_ = value;
    emit isCheckingChanged();
}

void UpdateChecker::setRefreshingStatus(bool value) {
    if (isRefreshingStatus_ == value) return;
    isRefreshingStatus_ = value;
    emit isRefreshingStatusChanged();
}

// Field and signal travel as a pair: the caller must name the signal that belongs to the field. An
// equal value emits nothing.
void UpdateChecker::setText(std::optional<QString>& field, std::optional<QString> value,
                            void (UpdateChecker::*changed)()) {
    if (field == value) return;
    field = std::move(value);
    emit(this->*changed)();
}

// ---- values

QString UpdateChecker::installedVersion() const {
    return config_.installedVersion.isEmpty() ? QStringLiteral("0") : config_.installedVersion;
}

QString UpdateChecker::installedBuild() const {
    return config_.installedBuild.isEmpty() ? QStringLiteral("?") : config_.installedBuild;
}

QString UpdateChecker::languageCode() const {
    const QStringList languages = config_.preferredLanguages ? config_.preferredLanguages() : QStringList();
    // Looks at the first preference alone: "de-AT" gives "de", but the list "fr", "de" gives "en",
    // as does an empty list.
    return !languages.isEmpty() && languages.first().startsWith(QStringLiteral("de")) ? QStringLiteral("de")
                                                                                       : QStringLiteral("en");
}

bool UpdateChecker::automaticChecksEnabled() const {
    // The settings window shows the same stored value by the same rule.
    return readStoredFlag(settings_->value(QStringLiteral("checkForUpdates"))).value_or(true);
}

QString UpdateChecker::settingText(const char* key) const {
    const QVariant value = settings_->value(QString::fromLatin1(key));
    // A missing value, or one stored as another type, reads as empty text.
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

// ---- checks

void UpdateChecker::checkNow() {
    // Runs beside the check, also when a framework does the checking. Both timers here let the
    // caller return to the event loop first, and drop their call if the checker is destroyed
    // before that.
    if (readStoredFlag(settings_->value(QStringLiteral("showDebugInfo"))).value_or(false)) QTimer::singleShot(0, this, [this] { refreshStatus(); });
    if (updater_) {
        updater_->checkForUpdates();
        return;
    }
    QTimer::singleShot(0, this, [this] { check(true); });
}

void UpdateChecker::checkAfterLaunch() {
    QTimer::singleShot(config_.launchDelayMs, this, [this] { check(false); });
}

void UpdateChecker::scheduledCheck(QPointer<UpdateChecker> checker) {
    if (!checker) return;
    // With the checker as context, the check runs on the checker's thread, whichever thread
    // called.
    QMetaObject::invokeMethod(
        checker.data(), [checker] {
            if (checker) checker->check(false);
        },
        Qt::QueuedConnection);
}

void UpdateChecker::check(bool userInitiated, std::function<void()> done) {
    const auto installed = parseVersion(installedVersion());
    // Turning automatic checks off does not stop a check the user asked for; a running check, an
    // open sheet or an unreadable installed version stops both kinds. In these cases done runs
    // before check() returns.
    if ((!userInitiated && !automaticChecksEnabled()) || isChecking_ || presentation_ || !installed) {
        if (done) done();
        return;
    }
    setChecking(true);
    // From here on, every path has to call finish once, or isChecking_ stays set and blocks later
    // checks. The flag is cleared before done runs, so done may start another check.
    auto finish = [this, done = std::move(done)] {
        setChecking(false);
        if (done) done();
    };
    if (userInitiated) return offerLatest(true, std::move(finish));

    // What's new: once per installed version, as soon as the notes are known.
    const QString installedText = installedVersion();
    const auto lastSeen = parseVersion(settingText("lastSeenVersion"));
    const auto markSeen = [this, installedText] { settings_->setValue(QStringLiteral("lastSeenVersion"), installedText); };
    // No readable last version, as on a first start: nothing counts as new, so the installed
    // version is recorded without showing its notes.
    if (!lastSeen) {
        markSeen();
        return offerLatest(false, std::move(finish));
    }
    // Last seen 1.2.0 with 1.3.0 installed goes on to the notes. The same version, or an older one
    // installed over a newer, goes straight to the latest release.
    if (!(*lastSeen < *installed)) return offerLatest(false, std::move(finish));

    fetchRelease(QString::fromLatin1(kReleasePathPrefix) + installedText,
                 [this, markSeen, finish = std::move(finish)](std::optional<ReleaseInfo> release) mutable {
                     if (release && !release->noteLines(languageCode().toStdString()).empty()) {
                         // Recorded when the sheet is shown, not when it is closed, so quitting
                         // with the sheet open does not bring it back. This check ends here
                         // without asking for a newer release, since one sheet is shown at a time;
                         // a later check does that.
                         markSeen();
                         setPresentation(Presentation{QUuid::createUuid(), Kind::whatsNew, std::move(*release)});
                         return finish();
                     }
                     // Without notes the version is settled only when the
                     // service answers; otherwise the next check asks again.
                     releaseServiceReachable([this, markSeen, finish = std::move(finish)](bool reachable) mutable {
                         if (reachable) markSeen();
                         offerLatest(false, std::move(finish));
                     });
                 });
}

void UpdateChecker::offerLatest(bool userInitiated, std::function<void()> finish) {
    // With a framework, an automatic check can still show the notes of the installed version and
    // then ends here.
    if (updater_) return finish();  // the framework looks for releases itself
    fetchRelease(QString::fromLatin1(kLatestPath), [this, userInitiated, finish = std::move(finish)](
                                                        std::optional<ReleaseInfo> release) {
        const auto installed = parseVersion(installedVersion());
        if (!release) {
            // Automatic checks fail silently; the user gets an answer only to a check of their
            // own. The alert returns when it is closed and finish() follows, so other checks are
            // turned away while it is open.
            if (userInitiated && config_.alert)
                config_.alert(tr("Die Update-Prüfung ist gerade nicht möglich. Bitte versuche es später noch einmal."));
            return finish();
        }
        const QString latestText = QString::fromStdString(release->version);
        const auto latest = parseVersion(latestText);
        if (latest && installed && *installed < *latest) {
            // Compares the exact text, so skipping 1.4.0 hides that release alone and 1.4.1 is
            // offered again. A check by the user shows a skipped version too.
            const bool skipped = settingText("skippedVersion") == latestText;
            if (userInitiated || !skipped)
                setPresentation(Presentation{QUuid::createUuid(), Kind::available, std::move(*release)});
        } else if (userInitiated && config_.alert) {
            config_.alert(tr("Du nutzt die neueste Version (%1).").arg(installedVersion()));
        }
        finish();
    });
}

// ---- release service

void UpdateChecker::fetchRelease(const QString& path, std::function<void(std::optional<ReleaseInfo>)> done) {
    const QUrl url(config_.releaseServiceURL + path + QStringLiteral("?lang=") + languageCode(), QUrl::StrictMode);
    // An empty service address leaves "releases/velorin/latest?lang=en", which is relative and is
    // refused here.
    if (!url.isValid() || url.isRelative()) {
        // Reports the failure from the event loop, so done does not run inside the caller's own
        // call.
        QTimer::singleShot(0, this, [done = std::move(done)] { done(std::nullopt); });
        return;
    }
    HttpFetchOptions options;
    options.timeoutMs = config_.requestTimeoutMs;
    options.maxBytes = kMaxReleaseBytes;
    options.headers = {{"Accept", "application/json"}, {"User-Agent", "Velorin/" + installedVersion().toUtf8()}};
    httpGet(this, url, options, [done = std::move(done)](const HttpResult& result) {
        // Callers cannot tell these failures apart: a broken connection, a 404 and an oversized
        // body all give none.
        if (!result.transportOk || result.status != 200 || result.overLimit) return done(std::nullopt);
        // The view points into the result's body without copying it, and is used only within this
        // callback.
        done(ReleaseInfo::decode(std::string_view(result.body.constData(), static_cast<size_t>(result.body.size()))));
    });
}

// Reachable means that a release could be read from the answer; a server that replies with status
// 500 counts as unreachable.
void UpdateChecker::releaseServiceReachable(std::function<void(bool)> done) {
    fetchRelease(QString::fromLatin1(kLatestPath),
                 [done = std::move(done)](std::optional<ReleaseInfo> release) { done(release.has_value()); });
}

// ---- debug status

std::optional<QString> UpdateChecker::feedVersion(const QString& feed) {
    for (const QString& tag : kFeedTags) {
        const QString open = u'<' + tag + u'>';
        const QString close = QStringLiteral("</") + tag + u'>';
        const qsizetype start = feed.indexOf(open);
        if (start < 0) continue;
        const qsizetype from = start + open.size();
        const qsizetype end = feed.indexOf(close, from);
        if (end < 0) continue;
        const QString version = feed.mid(from, end - from).trimmed();
        if (!version.isEmpty()) return version;
    }
    return std::nullopt;
}

void UpdateChecker::refreshStatus(std::function<void()> done) {
    // A second caller does not wait for the running refresh: its done runs at once, with the
    // fields as they are.
    if (isRefreshingStatus_) {
        if (done) done();
        return;
    }
    setRefreshingStatus(true);
    fetchRelease(QString::fromLatin1(kLatestPath), [this, done = std::move(done)](std::optional<ReleaseInfo> release) mutable {
        // One of the two fields is filled and the other cleared, so an old version is not left
        // beside a new problem.
        if (release) {
            setText(apiLatest_, QString::fromStdString(release->version), &UpdateChecker::apiLatestChanged);
            setText(apiProblem_, std::nullopt, &UpdateChecker::apiProblemChanged);
        } else {
            setText(apiLatest_, std::nullopt, &UpdateChecker::apiLatestChanged);
            setText(apiProblem_, tr("nicht erreichbar"), &UpdateChecker::apiProblemChanged);
        }
        const QUrl feed(config_.updateFeedURL, QUrl::StrictMode);
        // Without a usable feed address the refresh ends here, so the flag has to be cleared on
        // this path as well as in the feed's callback.
        if (config_.updateFeedURL.isEmpty() || !feed.isValid() || feed.isRelative()) {
            setText(appcastLatest_, std::nullopt, &UpdateChecker::appcastLatestChanged);
            setText(appcastProblem_, tr("Keine Adresse eingetragen"), &UpdateChecker::appcastProblemChanged);
            setRefreshingStatus(false);
            if (done) done();
            return;
        }
        HttpFetchOptions options;
        options.timeoutMs = config_.requestTimeoutMs;
        // Unlike a release, a feed over the limit is not refused: the callback does not test
        // overLimit and searches whatever body it gets.
        options.maxBytes = kFeedSearchBytes;
        options.keepPrefix = true;
        options.keepCookies = true;
        options.headers = {{"User-Agent", "Velorin/" + installedVersion().toUtf8()}};
        httpGet(this, feed, options, [this, done = std::move(done)](const HttpResult& result) {
            std::optional<QString> latest;
            std::optional<QString> problem;
            if (!result.transportOk) {
                problem = tr("nicht erreichbar");
            } else if (result.status != 200) {
                problem = tr("nicht gefunden (HTTP %1)").arg(result.status);
            } else {
                // fromUtf8() replaces invalid bytes, so a character cut in half at the end of the
                // body does not spoil the search.
                latest = feedVersion(QString::fromUtf8(result.body));
                if (!latest) problem = tr("enthält keine Version");
            }
            setText(appcastLatest_, latest, &UpdateChecker::appcastLatestChanged);
            setText(appcastProblem_, problem, &UpdateChecker::appcastProblemChanged);
            setRefreshingStatus(false);
            if (done) done();
        });
    });
}

// ---- sheet actions

void UpdateChecker::download() {
    if (config_.openURL) config_.openURL(productPageURL());
    // Clearing the presentation closes the sheet and lets checks start again, as check() refuses
    // while one is set.
    setPresentation(std::nullopt);
}

void UpdateChecker::skip() {
    // The version has to be read before the presentation is cleared below. It is stored as the
    // release spells it, the form offerLatest() compares with.
    if (presentation_)
        settings_->setValue(QStringLiteral("skippedVersion"), QString::fromStdString(presentation_->release.version));
    setPresentation(std::nullopt);
}

}  // namespace velorin
