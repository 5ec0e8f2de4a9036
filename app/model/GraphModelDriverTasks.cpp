// Installing and removing the companion driver. The privileged run happens
// off the main thread (the window stays live behind the password prompt);
// after an install the model polls until the audio system has loaded the
// driver, and stops polling as soon as it has.
#include "app/model/GraphModel.hpp"

namespace velorin {

namespace {

constexpr int kDriverPolls = 30;
constexpr std::chrono::milliseconds kDriverPollInterval{250};

}  // namespace

bool GraphModel::installDriver() {
    if (driverTaskRunning_ || installer_->isWorking()) return false;
    driverTaskRunning_ = true;
    QPointer<GraphModel> self(this);
    const bool started = installer_->installInBackground([self](std::optional<DriverInstaller::InstallError> error) {
        if (!self) return;
        if (!error) return self->pollDriver(0);
        if (error->kind() != DriverInstaller::InstallError::Kind::cancelled)
            self->setDriverMessage(tr("Installation fehlgeschlagen: %1").arg(error->errorDescription()));
        self->driverTaskRunning_ = false;
    });
    if (!started) driverTaskRunning_ = false;
    return started;
}

void GraphModel::pollDriver(int attempt) {
    if (driver_.pluginID()) return finishInstall(true);
    if (attempt == kDriverPolls) return finishInstall(false);
    later(kDriverPollInterval, [attempt](GraphModel& m) { m.pollDriver(attempt + 1); });
}

void GraphModel::finishInstall(bool loaded) {
    setDriverMessage(loaded ? tr("Treiber installiert.")
                            : tr("Treiber kopiert, wird aber vom System nicht geladen. Bitte das System neu starten "
                                 "oder die Signierung prüfen."));
    refreshDevices();
    driverTaskRunning_ = false;
}

bool GraphModel::uninstallDriver() {
    if (driverTaskRunning_ || installer_->isWorking()) return false;
    driverTaskRunning_ = true;
    QPointer<GraphModel> self(this);
    const bool started = installer_->uninstallInBackground([self](std::optional<DriverInstaller::InstallError> error) {
        if (!self) return;
        if (!error) self->setDriverMessage(tr("Treiber entfernt."));
        else if (error->kind() != DriverInstaller::InstallError::Kind::cancelled)
            self->setDriverMessage(tr("Entfernen fehlgeschlagen: %1").arg(error->errorDescription()));
        self->driverTaskRunning_ = false;
    });
    if (!started) driverTaskRunning_ = false;
    return started;
}

}  // namespace velorin
