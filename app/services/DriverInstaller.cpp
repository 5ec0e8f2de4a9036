/*
 * Compares the shipped driver bundle with the installed one to derive a state, and replaces or
 * removes the installed copy by running fixed shell scripts through a PrivilegedRunner. The
 * blocking calls go through runPrivileged and finishPrivileged and then refresh the state. The
 * background calls run only the script on a worker thread and take the same finishing steps on
 * this object's thread. isWorking_ is set during a run, and the background calls refuse to start
 * while it is.
 */
#include "app/services/DriverInstaller.hpp"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include "app/services/DriverReload.hpp"
#include "platform/hal/DriverBundle.hpp"
#include "platform/hal/SimulatedSystem.hpp"

namespace velorin {
namespace {

// Uses Qt's file name encoding, so the bytes given to the script name the same file that the
// QFileInfo checks look at.
std::string local(const QString& path) { return QFile::encodeName(path).toStdString(); }

}  // namespace

// ---- InstallError

DriverInstaller::InstallError::InstallError(Kind kind, QString message)
    : kind_(kind), message_(std::move(message)), what_(errorDescription().toStdString()) {}

// The constructor calls this to fill what_, so kind_ and message_ must stay declared before what_.
QString DriverInstaller::InstallError::errorDescription() const {
    switch (kind_) {
        case Kind::failed: return message_;
        case Kind::bundleMissing: return tr("Der Treiber fehlt im Programmpaket.");
        case Kind::cancelled: return tr("Abgebrochen.");
    }
    return message_;
}

// ---- locations

QString DriverInstaller::installedURL() {
    // The folder the simulated audio system loads its plug-ins from.
    static const QString path = QFile::decodeName(
        (hal::defaultPluginFolder() / std::string(hal::kDriverBundleFolderName)).string().c_str());
    // Worked out on the first call and kept for the life of the process; a later change of the
    // environment has no effect.
    return path;
}

QString DriverInstaller::sourceURL() {
    // Beside the program when installed, in the build tree while developing.
    const QString appDir = QCoreApplication::applicationDirPath();
    const QStringList candidates{
        appDir + QStringLiteral("/Velorin.driver"),
        appDir + QStringLiteral("/../share/velorin/Velorin.driver"),
        QStringLiteral(VELORIN_RESOURCES_DIR "/Velorin.driver"),
    };
    // The order of the candidates is their priority, and a plain file of that name is passed over.
    // cleanPath resolves the "..": "/opt/v/bin/../share/velorin/Velorin.driver" becomes
    // "/opt/v/share/velorin/Velorin.driver".
    for (const QString& candidate : candidates)
        if (QFileInfo(candidate).isDir()) return QDir::cleanPath(candidate);
    return {};
}

// ---- construction

DriverInstaller::DriverInstaller(QObject* parent)
    : DriverInstaller(Locations{sourceURL(), installedURL()}, std::make_shared<PkexecRunner>(),
                      defaultPluginReload(), parent) {}

// Nothing is examined here: state() reports notInstalled until refresh() has run.
DriverInstaller::DriverInstaller(Locations locations, std::shared_ptr<PrivilegedRunner> runner,
                                 std::function<void()> reloadPlugins, QObject* parent)
    : QObject(parent),
      locations_(std::move(locations)),
      runner_(std::move(runner)),
      reloadPlugins_(std::move(reloadPlugins)) {}

void DriverInstaller::setState(State state) {
    if (state_ == state) return;
    // Stored before the signal, so a slot that calls state() already sees the new value.
    state_ = state;
    emit stateChanged(state_);
}

void DriverInstaller::setWorking(bool working) {
    if (isWorking_ == working) return;
    isWorking_ = working;
    emit isWorkingChanged(isWorking_);
}

bool DriverInstaller::hasSource() const {
    return !locations_.sourcePath.isEmpty() && QFileInfo(locations_.sourcePath).isDir();
}

// ---- bundle information

std::optional<DriverInstaller::BundleInfo> DriverInstaller::readBundleInfo(const QString& bundlePath) {
    // The audio system reads bundles the same way; one reader for both.
    const auto info = hal::readDriverBundleInfo(QFile::encodeName(bundlePath).toStdString());
    if (!info) return std::nullopt;
    return BundleInfo{QString::fromStdString(info->identifier), QString::fromStdString(info->version)};
}

// ---- state

void DriverInstaller::refresh() {
    // Comes first, so a missing source is reported even when a driver is installed: there would be
    // nothing to compare it with.
    if (!hasSource()) return setState(State::bundleMissing);
    const QFileInfo installed(locations_.installedPath);
    // exists() follows links and is false for a dangling one. The link test counts that as
    // installed; its information cannot be read, so it ends as updateAvailable.
    if (!installed.exists() && !installed.isSymLink()) return setState(State::notInstalled);
    const auto installedInfo = readBundleInfo(locations_.installedPath);
    const auto sourceInfo = installedInfo ? readBundleInfo(locations_.sourcePath) : std::nullopt;
    // Versions are compared for equality, not for order: an installed 1.2 beside a shipped 1.1
    // also gives updateAvailable.
    if (!installedInfo || !sourceInfo || *installedInfo != *sourceInfo) return setState(State::updateAvailable);
    setState(State::upToDate);
}

// ---- privileged steps

const std::string& DriverInstaller::installScript() {
    // The new copy is made complete in a staging folder beside the installed
    // one and only then swapped in, so a failure at any step leaves the
    // working driver in place; the staging copy is removed on every exit.
    static const std::string script =
        "set -e\n"
        "/bin/rm -rf -- \"$3\" \"$4\"\n"
        "trap '/bin/rm -rf -- \"$3\"' EXIT\n"
        "/bin/mkdir -p -- \"${2%/*}\"\n"
        "/bin/cp -RH -- \"$1\" \"$3\"\n"
        "/bin/chown -R root:root -- \"$3\"\n"
        "/bin/chmod -R go-w -- \"$3\"\n"
        "if [ -e \"$2\" ] || [ -L \"$2\" ]; then /bin/mv -T -- \"$2\" \"$4\"; fi\n"
        "if ! /bin/mv -T -- \"$3\" \"$2\"; then\n"
        "  if [ -e \"$4\" ] || [ -L \"$4\" ]; then /bin/mv -T -- \"$4\" \"$2\"; fi\n"
        "  exit 1\n"
        "fi\n"
        "/bin/rm -rf -- \"$4\"";
    return script;
}

const std::string& DriverInstaller::uninstallScript() {
    static const std::string script =
        "set -e\n"
        "/bin/rm -rf -- \"$1\" \"$2\" \"$3\"";
    // rm -f accepts missing paths, so removing an absent driver succeeds. Leftovers of an
    // interrupted install go as well.
    return script;
}

std::vector<std::string> DriverInstaller::installArguments() const {
    const QString& dest = locations_.installedPath;
    // The order must match the script's $1 to $4. Staging and previous copy are siblings of the
    // target, such as "/p/Velorin.driver.new", so the moves can be plain renames.
    return {local(locations_.sourcePath), local(dest), local(dest + QStringLiteral(".new")),
            local(dest + QStringLiteral(".old"))};
}

std::vector<std::string> DriverInstaller::uninstallArguments() const {
    const QString& dest = locations_.installedPath;
    // There is no source here, so the installed path is $1, not $2 as in the install script.
    return {local(dest), local(dest + QStringLiteral(".new")), local(dest + QStringLiteral(".old"))};
}

void DriverInstaller::install() {
    // Checked before the runner starts, so nobody is asked for a password in vain. If a later step
    // throws, refresh() is skipped and the state stays as it was.
    if (!hasSource()) throw InstallError(InstallError::Kind::bundleMissing);
    runPrivileged(installScript(), installArguments(), tr("Velorin möchte den virtuellen Audiotreiber installieren."));
    refresh();
}

void DriverInstaller::uninstall() {
    // Needs no shipped copy; without one, the refresh afterwards yields bundleMissing.
    runPrivileged(uninstallScript(), uninstallArguments(), tr("Velorin möchte den virtuellen Audiotreiber entfernen."));
    refresh();
}

void DriverInstaller::runPrivileged(const std::string& script, const std::vector<std::string>& arguments,
                                    const QString& prompt) {
    setWorking(true);
    PrivilegedResult result;
    if (runner_) result = runner_->run(script, arguments, prompt.toStdString());
    else result.message = "no runner";
    // Must come before finishPrivileged, which throws for failed and cancelled runs and would
    // leave the flag set.
    setWorking(false);
    finishPrivileged(result);
}

void DriverInstaller::finishPrivileged(const PrivilegedResult& result) {
    using Outcome = PrivilegedResult::Outcome;
    const QString message = QString::fromStdString(result.message);
    switch (result.outcome) {
        case Outcome::succeeded:
            // The audio system picks up the changed plug-in folder.
            if (reloadPlugins_) reloadPlugins_();
            return;
        case Outcome::cancelled: throw InstallError(InstallError::Kind::cancelled);
        case Outcome::notStarted:
            throw InstallError(InstallError::Kind::failed,
                               tr("Der Befehl mit Administratorrechten konnte nicht gestartet werden.") +
                                   (message.isEmpty() ? QString() : QStringLiteral(" (") + message + u')'));
        // The runner's own message wins; the exit code is shown only when there is none, for
        // instance "(Status 1)".
        case Outcome::failed:
            throw InstallError(InstallError::Kind::failed,
                               message.isEmpty()
                                   ? tr("Der Befehl mit Administratorrechten ist fehlgeschlagen (Status %1).")
                                         .arg(result.exitCode)
                                   : message);
    }
}

bool DriverInstaller::installInBackground(Done done) {
    if (isWorking_) return false;
    if (!hasSource()) {
        // Here the callback runs before this function returns. The true that follows means that
        // the request was taken, not that a run began.
        if (done) done(InstallError(InstallError::Kind::bundleMissing));
        return true;
    }
    return runInBackground(installScript(), installArguments(),
                           tr("Velorin möchte den virtuellen Audiotreiber installieren."), std::move(done));
}

bool DriverInstaller::uninstallInBackground(Done done) {
    if (isWorking_) return false;
    return runInBackground(uninstallScript(), uninstallArguments(),
                           tr("Velorin möchte den virtuellen Audiotreiber entfernen."), std::move(done));
}

bool DriverInstaller::runInBackground(std::string script, std::vector<std::string> arguments, const QString& prompt,
                                      Done done) {
    // Set before the thread starts, so a second request made in the meantime is refused.
    setWorking(true);
    // Shared by the worker and the finished handler, so it outlives this object if that is
    // destroyed during the run. The handler reads it only after the worker has ended, which is why
    // no lock is needed.
    auto result = std::make_shared<PrivilegedResult>();
    // The worker touches nothing but the runner and the result; the rest
    // happens back on this object's thread once it has finished.
    QThread* worker = QThread::create([runner = runner_, result, script = std::move(script),
                                       arguments = std::move(arguments), prompt = prompt.toStdString()] {
        if (runner) *result = runner->run(script, arguments, prompt);
        else result->message = "no runner";
    });
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    // With this object as context the handler runs on its thread, and is dropped together with the
    // callback if the object is destroyed first.
    connect(worker, &QThread::finished, this, [this, result, done = std::move(done)] {
        // Cleared before the callback, which may therefore start the next run itself.
        setWorking(false);
        std::optional<InstallError> error;
        try {
            finishPrivileged(*result);
            refresh();
        } catch (const InstallError& e) {
            // An exception must not escape into Qt's event loop, so the error is handed on as a
            // value.
            error = e;
        }
        if (done) done(error);
    });
    // Started only after both connections exist, so even a very short run cannot finish unnoticed.
    worker->start();
    return true;
}

}  // namespace velorin
