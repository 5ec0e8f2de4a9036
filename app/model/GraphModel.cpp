/*
 * Builds the model, wires its callbacks and holds the setters through which its observed fields
 * change. The constructor chooses between injected and own services, creates the engine and its
 * helpers, loads the document and takes the undo baseline before it hooks up device, program and
 * meter callbacks. Setters for graph, positions and frames test for non-finite numbers before they
 * touch the field, and their result tells whether the value was accepted. Callbacks reach the
 * model through a QPointer, and the destructor saves first, then cuts timers and hooks.
 */
#include "app/model/GraphModel.hpp"

#include <QCoreApplication>

#include "Ostrel/devices/AudioDevices.hpp"
#include "Ostrel/devices/DeviceChange.hpp"
#include "app/model/AppSettings.hpp"
#include "app/model/EngineReport.hpp"
#include "app/model/FiniteValues.hpp"
#include "app/model/MonotonicClock.hpp"
#include "app/model/QtScheduler.hpp"
#include "app/model/UndoRegistrar.hpp"
#include "app/services/DriverReload.hpp"
#include "platform/privileged/PrivilegedRunner.hpp"
#include "platform/programs/ProgramWatch.hpp"

namespace velorin {
namespace {

// Stores the value in every case; true when it differs from the old one.
template <class T>
bool store(T& field, T value) {
    // Must come before the move, which leaves `value` without its content and the comparison
    // without meaning.
    const bool changed = !(field == value);
    field = std::move(value);
    return changed;
}

std::unique_ptr<DriverInstaller> makeInstaller(ModelServices& services) {
    // The default installer serves when neither locations nor a runner are injected;
    // services.reloadPlugins is looked at only when one of the two is given.
    if (!services.installerLocations && !services.privilegedRunner) return std::make_unique<DriverInstaller>();
    DriverInstaller::Locations locations =
        services.installerLocations.value_or(DriverInstaller::Locations{DriverInstaller::sourceURL(),
                                                                        DriverInstaller::installedURL()});
    auto runner = services.privilegedRunner ? services.privilegedRunner : std::make_shared<PkexecRunner>();
    auto reload = services.reloadPlugins ? services.reloadPlugins : defaultPluginReload();
    return std::make_unique<DriverInstaller>(std::move(locations), std::move(runner), std::move(reload));
}

}  // namespace

GraphModel::GraphModel(ModelServices services, QObject* parent) : QObject(parent) {
    if (!services.scheduler) ownedScheduler_ = std::make_unique<QtScheduler>();
    if (!services.clock) ownedClock_ = std::make_unique<QtMonotonicClock>();
    if (!services.settings) ownedSettings_ = std::make_unique<AppSettings>();
    // The model works through these raw pointers, and the owned ones stay null for an injected
    // service. Such a service must outlive the model, since the destructor still saves and cancels
    // tasks.
    scheduler_ = services.scheduler ? services.scheduler : ownedScheduler_.get();
    clock_ = services.clock ? services.clock : ownedClock_.get();
    settings_ = services.settings ? services.settings : ownedSettings_.get();
    dialogs_ = services.dialogs;

    // The owned objects, in this order.
    engine_ = std::make_unique<ostrel::AudioEngine>(services.engine);
    installer_ = makeInstaller(services);
    installer_->refresh();
    runningApps_ = services.programs ? std::make_unique<RunningApps>(services.programs, services.programPollMs)
                                     : std::make_unique<RunningApps>();
    levels_ = std::make_unique<LevelStore>();
    audioSystemName_ = QString::fromStdString(services.audioSystemName);
    realTimeScheduling_ = std::move(services.realTimeScheduling);

    engineReport_ = EngineReport::stoppedText();
    lastMeterTick_ = clock_->now();

    loadDocument();
    updateSectionMembership();
    refreshDevices();
    {
        std::vector<std::string> uids;
        for (const auto& device : ostrel::AudioDevices::list()) {
            uids.push_back(device.uid);
            knownRates_[device.uid] = device.sampleRate;
        }
        knownRealUIDs_ = ostrel::DeviceChange::physicalUIDs(uids);
    }
    // Taken after loading and the section update, so that what start-up itself changed is part of
    // the undo baseline and does not look like an edit at the first save.
    lastSnapshot_ = snapshot();

    // The audio system may report from any thread: the report is queued to
    // this model's thread, and from there posted once more, as a change
    // notice that arrives while other main-thread work runs.
    QPointer<GraphModel> self(this);
    deviceObservation_ = std::make_unique<ostrel::DeviceObservation>(
        [self](hal::Task task) {
            if (self) QMetaObject::invokeMethod(self.data(), std::move(task), Qt::QueuedConnection);
        },
        [self] {
            if (self) self->later(Scheduler::Duration::zero(), [](GraphModel& m) { m.devicesChanged(); });
        });
    runningApps_->onChange = [self] {
        if (self) self->runningAppsChanged();
    };
    // Its first tick finds the engine stopped, clears and pauses it.
    startMeterTimer();
    // Posted, not called, so that whoever builds the model can connect to its signals before the
    // engine start changes anything.
    if (settings_->flag(AppSettings::Flag::engineWasRunning))
        later(Scheduler::Duration::zero(), [](GraphModel& m) { m.start(); });

    // Without an application object there is no quit signal, and the destructor alone does the
    // last save.
    if (auto* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &GraphModel::prepareForQuit);
}

GraphModel::~GraphModel() {
    // Runs while scheduler, settings and document are still whole. After aboutToQuit this is the
    // second call, so it has to cope with nothing being left to write.
    prepareForQuit();
    scheduler_->cancel(meterTimer_);
    scheduler_->cancel(restartTask_);
    scheduler_->cancel(saveTask_);
    scheduler_->cancel(deviceDebounce_);
    // The QPointers in the callbacks turn null only in ~QObject, after this class's members are
    // destroyed. Until then they would still lead into the model, so timers and hooks are cut by
    // hand.
    runningApps_->onChange = nullptr;
    deviceObservation_.reset();
}

void GraphModel::startMeterTimer() {
    if (scheduler_->isPending(meterTimer_)) return;
    QPointer<GraphModel> self(this);
    // The period is read once, here: 33,333,333 ns while live values can be seen, 15 times that
    // (499,999,995 ns) while not. To change it, cancel the pending timer first, as the test above
    // otherwise returns early.
    meterTimer_ = scheduler_->every(meterInterval(), [self] {
        if (self) self->meterTick();
    });
}

bool GraphModel::meterTimerActive() const { return scheduler_->isPending(meterTimer_); }

Scheduler::TaskID GraphModel::later(Scheduler::Duration delay, std::function<void(GraphModel&)> task) {
    // The task gets the model as its argument after the check at run time, so closures passed in
    // should use that and not capture `this`.
    QPointer<GraphModel> self(this);
    return scheduler_->after(delay, [self, task = std::move(task)] {
        if (self) task(*self);
    });
}

// ---- Observed fields

bool GraphModel::setGraph(ostrel::AudioGraph graph) {
    if (!isFinite(graph)) return false;
    graph_ = std::move(graph);
    emit graphChanged();
    return true;
}

bool GraphModel::updateGraph(const std::function<void(ostrel::AudioGraph&)>& edit) {
    // The edit works on a full copy, so a refused result or an exception leaves graph_ as it was.
    // Once accepted, the copy replaces the old graph: references into graph_ taken before the call
    // are no longer valid.
    ostrel::AudioGraph next = graph_;
    edit(next);
    return setGraph(std::move(next));
}

bool GraphModel::setPositions(Positions positions) {
    if (!isFinite(positions)) return false;
    // True means accepted, not changed: equal positions also return true, but without a signal.
    if (store(positions_, std::move(positions))) emit positionsChanged();
    return true;
}

bool GraphModel::editPositions(const std::function<void(Positions&)>& edit) {
    // An edit may move several cards before a bad number turns up; with the copy, one NaN among
    // them discards the whole edit.
    Positions next = positions_;
    edit(next);
    if (!isFinite(next)) return false;
    positions_ = std::move(next);
    emit positionsChanged();
    return true;
}

bool GraphModel::setSectionFrames(SectionFrames frames) {
    // Covers origin and size of each frame; a single infinite width refuses the entire map.
    if (!isFinite(frames)) return false;
    if (store(sectionFrames_, std::move(frames))) emit sectionFramesChanged();
    return true;
}

bool GraphModel::editSectionFrames(const std::function<void(SectionFrames&)>& edit) {
    SectionFrames next = sectionFrames_;
    edit(next);
    if (!isFinite(next)) return false;
    sectionFrames_ = std::move(next);
    emit sectionFramesChanged();
    return true;
}

void GraphModel::setSelection(std::optional<NodeID> v) {
    // Card, section and cable selection are independent here: setting one does not clear the
    // others, which is left to the caller.
    if (store(selection_, std::move(v))) emit selectionChanged();
}
void GraphModel::setSelectedSection(std::optional<SectionID> v) {
    if (store(selectedSection_, std::move(v))) emit selectedSectionChanged();
}
void GraphModel::setSelectedCable(std::optional<ostrel::Connection> v) {
    if (store(selectedCable_, std::move(v))) emit selectedCableChanged();
}
void GraphModel::setPending(std::optional<PendingCable> v) {
    pending_ = std::move(v);
    emit pendingChanged();
}
void GraphModel::setSpliceTarget(std::optional<ostrel::Connection> v) {
    if (store(spliceTarget_, std::move(v))) emit spliceTargetChanged();
}
void GraphModel::setEffectsTarget(std::optional<NodeID> v) {
    if (store(effectsTarget_, std::move(v))) emit effectsTargetChanged();
}
void GraphModel::setRevealRequest(std::optional<RevealRequest> v) {
    if (store(revealRequest_, std::move(v))) emit revealRequestChanged();
}
void GraphModel::setScrollShift(std::optional<ScrollShift> v) {
    if (store(scrollShift_, std::move(v))) emit scrollShiftChanged();
}
void GraphModel::setViewport(ostrel::Size v) {
    // The finite test has to stand first, because store writes before it answers: with the
    // operands swapped, a NaN size would already be in the field.
    if (isFinite(v) && store(viewport_, v)) emit viewportChanged();
}
void GraphModel::setZoom(double v) {
    // Only finiteness is tested; keeping the zoom within limits is up to the caller.
    if (isFinite(v) && store(zoom_, v)) emit zoomChanged();
}
void GraphModel::setFitToken(int v) {
    // Setting 3 while 3 is stored stays silent, so a caller who needs the signal must pass another
    // number, such as fitToken() + 1.
    if (store(fitToken_, v)) emit fitTokenChanged();
}
void GraphModel::setShowPalette(bool v) {
    if (store(showPalette_, v)) emit showPaletteChanged();
}
void GraphModel::setShowInspector(bool v) {
    if (store(showInspector_, v)) emit showInspectorChanged();
}
void GraphModel::setViewMode(ViewMode v) {
    if (store(viewMode_, v)) emit viewModeChanged();
}
void GraphModel::setMixerLayouts(std::vector<ostrel::MixerLayout> v) {
    if (store(mixerLayouts_, std::move(v))) emit mixerLayoutsChanged();
}
void GraphModel::setActiveMixerLayout(std::optional<ostrel::UUID> v) {
    if (store(activeMixerLayout_, std::move(v))) emit activeMixerLayoutChanged();
}
void GraphModel::setSnapToGrid(bool v) {
    if (store(snapToGrid_, v)) emit snapToGridChanged();
}
void GraphModel::setSwapDeviceForAll(bool v) {
    if (store(swapDeviceForAll_, v)) emit swapDeviceForAllChanged();
}
void GraphModel::setBufferedMs(double v) {
    if (store(bufferedMs_, v)) emit bufferedMsChanged();
}
void GraphModel::setFeedbackMessage(std::optional<QString> v) {
    // None and an empty string are different values, so going from one to the other signals.
    if (store(feedbackMessage_, std::move(v))) emit feedbackMessageChanged();
}
void GraphModel::setDevices(std::vector<ostrel::AudioDeviceInfo> v) {
    // Vectors compare element by element, so the same devices in another order count as a change.
    if (store(devices_, std::move(v))) emit deviceListChanged();
}
void GraphModel::setEchoReductions(LevelMap v) {
    // The map is compared as a whole: one changed, added or removed card level gives one signal,
    // which does not tell the card.
    if (store(echoReductions_, std::move(v))) emit echoReductionsChanged();
}
void GraphModel::setEchoReferences(LevelMap v) {
    if (store(echoReferences_, std::move(v))) emit echoReferencesChanged();
}
void GraphModel::setAudioLoad(float v) {
    if (store(audioLoad_, v)) emit audioLoadChanged();
}
void GraphModel::setEngineRunning(bool v) {
    // Records and announces the state only; it neither starts or stops the engine nor writes the
    // engineWasRunning setting.
    if (store(engineRunning_, v)) emit engineRunningChanged();
}
void GraphModel::setEngineReport(QString v) {
    if (store(engineReport_, std::move(v))) emit engineReportChanged();
}
void GraphModel::setShowInstallConfirm(bool v) {
    if (store(showInstallConfirm_, v)) emit showInstallConfirmChanged();
}
void GraphModel::setDriverMessage(std::optional<QString> v) {
    if (store(driverMessage_, std::move(v))) emit driverMessageChanged();
}
void GraphModel::setSaveProblem(std::optional<QString> v) {
    // A retry that fails with the same text stays silent; going back to none signals once, so that
    // observers can drop the message.
    if (store(saveProblem_, std::move(v))) emit saveProblemChanged();
}

}  // namespace velorin
