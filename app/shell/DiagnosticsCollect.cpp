/*
 * Copies the state of the running program into one plain DiagnosticsInput, which can then be
 * rendered without going back to the model. Scalar values are read straight from the updater, the
 * model, its settings and the machine facts, while cards, cables and devices pass through the
 * helpers of DiagnosticsPatch. Nothing is kept between calls, so each call describes the moment it
 * runs.
 */
#include "app/shell/DiagnosticsCollect.hpp"

#include "Ostrel/devices/AudioDevices.hpp"
#include "app/model/AppSettings.hpp"
#include "app/model/GraphModel.hpp"
#include "app/services/RunningApps.hpp"
#include "app/services/UpdateChecker.hpp"
#include "app/shell/DiagnosticsPatch.hpp"
#include "app/shell/LoginItem.hpp"

namespace velorin {

QString driverStateReportText(DriverInstaller::State state) {
    switch (state) {
    case DriverInstaller::State::notInstalled: return QStringLiteral("nicht installiert");
    case DriverInstaller::State::upToDate: return QStringLiteral("installiert, aktuell");
    case DriverInstaller::State::updateAvailable: return QStringLiteral("installiert, Update verfügbar");
    case DriverInstaller::State::bundleMissing: return QStringLiteral("in der App nicht enthalten");
    }
    // Reached only by a value outside the listed states. Without a default label the compiler can
    // warn when a new state has no text.
    return QStringLiteral("?");
}

DiagnosticsInput collectDiagnostics(GraphModel& model, const UpdateChecker& updater,
                                    const LoginItemService& loginItem, const MachineFacts& machine) {
    DiagnosticsInput in;
    in.appVersion = updater.installedVersion();
    in.build = updater.installedBuild();
    in.osVersion = machine.osVersion;
    in.machineModel = machine.machineModel;
    in.architecture = machine.architecture;
    in.language = machine.language;
    in.driverState = driverStateReportText(model.installer().state());
    in.engineRunning = model.engineRunning();
    in.engineReport = model.engineReport();
    in.audioLoad = static_cast<double>(model.audioLoad());
    in.bufferedMs = model.bufferedMs();
    // The pointer is only tested: null is reported as no self-update.
    in.selfUpdate = updater.updater() != nullptr;
    const AppSettings& settings = model.settings();
    in.checkForUpdates = settings.flag(AppSettings::Flag::checkForUpdates);
    in.allowFeedback = settings.flag(AppSettings::Flag::allowFeedback);
    in.hideDockWhenClosed = settings.flag(AppSettings::Flag::hideDockWhenClosed);
    in.launchAtLogin = loginItemReportText(loginItem.status());
    // All devices of the system, the program's own virtual ones included.
    in.devices = diagnosticsDevices(ostrel::AudioDevices::list());
    const ostrel::AudioGraph& graph = model.graph();
    // A card's activity depends on which programs run, so the cards need the bundle IDs as well;
    // the cables need the graph alone.
    in.cards = diagnosticsCards(graph, model.runningApps().bundleIDs());
    in.cables = diagnosticsCables(graph);
    // Just the number of sections is reported, not their contents.
    in.sectionCount = static_cast<qint64>(graph.sections.size());
    in.mixerLayoutCount = static_cast<qint64>(model.mixerLayouts().size());
    return in;
}

}  // namespace velorin
