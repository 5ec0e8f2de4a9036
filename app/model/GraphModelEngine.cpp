// Engine control: start with the driver announcements and the delayed
// apply, stop, the debounced restart, the device check and the meter tick.
#include <algorithm>
#include <cmath>

#include "Ostrel/devices/AudioDevices.hpp"
#include "Ostrel/devices/DeviceChange.hpp"
#include "app/model/AppSettings.hpp"
#include "app/model/EngineReport.hpp"
#include "app/model/GraphModel.hpp"
#include "app/model/MonotonicClock.hpp"

namespace velorin {

void GraphModel::sendToDriver(const DriverClient::Command& command) const {
    try {
        driver_.send(command);
    } catch (const DriverError&) {
        // The driver's answer changes nothing here: a missing device shows
        // up in the engine's status instead.
    }
}

std::set<GraphModel::NodeID> GraphModel::activeNodeIDs() const {
    std::set<NodeID> active;
    for (const auto& [id, node] : graph_.nodes)
        if (graph_.isActive(id, runningApps_->bundleIDs())) active.insert(id);
    return active;
}

void GraphModel::start() {
    if (!driver_.pluginID()) {
        installer_->refresh();
        setEngineReport(installer_->state() == DriverInstaller::State::upToDate
                            ? EngineReport::driverNotLoadedText()
                            : DriverError::notInstalled().errorDescription());
        return;
    }
    StartTask task{++startGeneration_, graph_.activeGraph(runningApps_->bundleIDs()), {}, 0};
    appliedActive_.clear();
    for (const auto& [id, node] : task.active.nodes) appliedActive_.insert(id);

    for (const auto& [id, node] : graph_.nodes) {
        if (node.kind != ostrel::NodeKind::virtualChannel || node.deviceUID) continue;
        const std::string uid = *node.effectiveDeviceUID();
        if (task.active.nodes.count(id))
            sendToDriver(DriverClient::createCommand(QString::fromStdString(uid), QString::fromStdString(node.name), 2));
        else
            task.removals.push_back(uid);
    }
    // Counted now, from the graph the active set came from.
    task.waiting = int(graph_.nodes.size() - task.active.nodes.size());
    setEngineReport(EngineReport::startingText());
    later(kApplyDelay, [task = std::move(task)](GraphModel& m) { m.applyAfterDelay(task); });
}

void GraphModel::applyAfterDelay(const StartTask& task) {
    // A stop or a newer start came in between: this start is void.
    if (task.generation != startGeneration_) return;
    const ostrel::AudioEngineStatus status = engine_->apply(task.active);
    applyStartResult(status, task.waiting);
    for (const auto& uid : task.removals) sendToDriver(DriverClient::removeCommand(QString::fromStdString(uid)));
}

void GraphModel::applyStartResult(const ostrel::AudioEngineStatus& status, int waiting) {
    if (!meterTimerActive()) {
        // Paused while stopped: the first tick's step counts from now.
        lastMeterTick_ = clock_->now();
        startMeterTimer();
    }
    setEngineRunning(true);
    settings_->setFlag(AppSettings::Flag::engineWasRunning, true);
    setEngineReport(EngineReport::compose({engine_->isRunning(), status, waiting, audioSystemName_,
                                           realTimeScheduling_ ? realTimeScheduling_() : std::nullopt}));
}

void GraphModel::stop() {
    ++startGeneration_;
    scheduler_->cancel(restartTask_);
    engine_->stop();
    setEngineRunning(false);
    settings_->setFlag(AppSettings::Flag::engineWasRunning, false);
    levels_->clear();
    setEngineReport(EngineReport::stoppedText());
}

void GraphModel::scheduleRestart() {
    if (!engineRunning_) return;
    scheduler_->cancel(restartTask_);
    restartTask_ = later(kRestartDelay, [](GraphModel& m) {
        m.restartTask_ = Scheduler::kNoTask;
        m.start();
    });
}

void GraphModel::checkDevicesAfterDelay() {
    deviceDebounce_ = Scheduler::kNoTask;
    refreshDevices();
    std::vector<std::string> uids;
    std::map<std::string, double> rates;
    for (const auto& device : ostrel::AudioDevices::list()) {
        uids.push_back(device.uid);
        rates[device.uid] = device.sampleRate;
    }
    std::set<std::string> real = ostrel::DeviceChange::physicalUIDs(uids);
    bool changed = real != knownRealUIDs_;
    // A device that stays but now runs at another rate (the audio system's
    // clock changed) needs an engine built for that rate.
    for (const auto& [uid, rate] : rates)
        if (auto known = knownRates_.find(uid); known != knownRates_.end() && known->second != rate) changed = true;
    knownRealUIDs_ = std::move(real);
    knownRates_ = std::move(rates);
    if (changed && engineRunning_) scheduleRestart();
}

std::chrono::nanoseconds GraphModel::meterInterval() const {
    return liveValuesSeen() ? kMeterInterval : kUnseenMeterInterval;
}

bool GraphModel::liveValuesSeen() const {
    if (viewers_.empty()) return true;
    for (const auto& [viewer, seen] : viewers_)
        if (seen) return true;
    return false;
}

void GraphModel::setViewerSeen(const void* viewer, bool seen) {
    const bool wasSeen = liveValuesSeen();
    const auto [it, added] = viewers_.try_emplace(viewer, seen);
    if (!added && it->second == seen) return;
    it->second = seen;
    viewersChanged(wasSeen);
}

void GraphModel::forgetViewer(const void* viewer) {
    const bool wasSeen = liveValuesSeen();
    if (viewers_.erase(viewer) != 0) viewersChanged(wasSeen);
}

void GraphModel::viewersChanged(bool wasSeen) {
    const bool seen = liveValuesSeen();
    if (seen == wasSeen) return;
    // Nobody sees the meters: they need not move. Shown again, they start
    // from the peaks since the last poll instead of from stale values.
    if (!seen) levels_->clear();
    if (!meterTimerActive()) return;
    scheduler_->cancel(meterTimer_);
    meterTimer_ = Scheduler::kNoTask;
    startMeterTimer();
    if (seen) meterTick();
}

void GraphModel::meterTick() {
    const auto now = clock_->now();
    const double elapsed = std::chrono::duration<double>(now - lastMeterTick_).count();
    lastMeterTick_ = now;

    if (!engine_->isRunning()) {
        levels_->clear();
        setEchoReductions({});
        setEchoReferences({});
        setAudioLoad(0);
        // Nothing left to clear and nothing to poll until the next start:
        // a stopped program does no work 30 times a second.
        scheduler_->cancel(meterTimer_);
        meterTimer_ = Scheduler::kNoTask;
        return;
    }
    const bool seen = liveValuesSeen();
    // An unseen tick's step is its whole (longer) period.
    const float maxStep = seen ? kMaxMeterStep : float(std::chrono::duration<double>(kUnseenMeterInterval).count());
    const float dt = std::clamp(float(elapsed), 0.0f, maxStep);
    if (seen)
        levels_->update(engine_->meterLevels(), dt);
    else
        engine_->meterLevels();  // dropped, so the first seen tick has only fresh peaks
    setEchoReductions(engine_->echoReductions());
    setEchoReferences(engine_->echoReferences());

    const auto buffered = engine_->bufferedMs();
    double largest = 0;
    for (const auto& [id, ms] : buffered) largest = std::max(largest, ms);
    setBufferedMs(buffered.empty() ? 0 : std::round(largest));

    const float load = engine_->audioLoad();
    const float decayed = audioLoad_ - kLoadFallPerSecond * dt;
    setAudioLoad(load <= decayed ? decayed : load);

    if (load < kOverloadPercent) {
        overloadTicks_ = 0;
        return;
    }
    overloadTicks_ += seen ? 1 : kUnseenTickFactor;
    if (overloadTicks_ < kOverloadTicks) return;
    overloadTicks_ = 0;
    stop();
    setEngineReport(EngineReport::overloadText());
}

}  // namespace velorin
