// The simulated system's hardware side: devices coming and going, injected
// failures, input signals and captured output, and the clock.

#include "platform/hal/SimulatedSystem.hpp"

#include "platform/hal/SimulatedSystemState.hpp"

namespace hal {

// --- Devices -------------------------------------------------------------------

ObjectID SimulatedSystem::addDevice(SimulatedDeviceSpec spec) {
    std::vector<PropertyAddress> changes;
    ObjectID id = 0;
    {
        std::lock_guard lock(impl_->mu);
        id = impl_->addLocked(std::move(spec), 0, changes);
    }
    if (id != 0) impl_->notify(kSystemObject, changes);
    return id;
}

bool SimulatedSystem::removeDevice(ObjectID device) {
    std::vector<PropertyAddress> changes;
    std::shared_ptr<SimulatedDevice> removed;
    {
        std::lock_guard lock(impl_->mu);
        const DeviceRecord* record = impl_->findLocked(device);
        // From inside its own cycle the removal would wait for itself.
        if (record == nullptr || record->device->isInsideCycle()) return false;
        removed = impl_->removeLocked(device, changes);
    }
    if (!removed) return false;
    removed->shutdown();
    impl_->notify(kSystemObject, changes);
    return true;
}

ObjectID SimulatedSystem::findDevice(std::string_view uid) const {
    std::lock_guard lock(impl_->mu);
    const DeviceRecord* record = impl_->findUIDLocked(uid);
    return record ? record->id : 0;
}

std::vector<ObjectID> SimulatedSystem::deviceIDs() const {
    std::lock_guard lock(impl_->mu);
    std::vector<ObjectID> ids;
    for (const auto& record : impl_->devices) ids.push_back(record.id);
    return ids;
}

void SimulatedSystem::addDefaultDevices() {
    SimulatedDeviceSpec microphone;
    microphone.uid = "builtin-microphone";
    microphone.name = "Built-in Microphone";
    microphone.inputStreams = {1};
    const ObjectID mic = addDevice(std::move(microphone));
    if (mic != 0) setInputSource(mic, makeSpeechBursts(0.3f, 7));

    SimulatedDeviceSpec speakers;
    speakers.uid = "builtin-speakers";
    speakers.name = "Built-in Speakers";
    speakers.outputStreams = {2};
    addDevice(std::move(speakers));

    SimulatedDeviceSpec headset;
    headset.uid = "usb-headset";
    headset.name = "USB Headset";
    headset.inputStreams = {1};
    headset.outputStreams = {2};
    const ObjectID usb = addDevice(std::move(headset));
    if (usb != 0) setInputSource(usb, makeNoise(0.003f, 11));
}

void SimulatedSystem::setDefaultInputDevice(ObjectID device) {
    {
        std::lock_guard lock(impl_->mu);
        impl_->defaultInput = device;
    }
    impl_->notify(kSystemObject, {{selector::defaultInputDevice, scope::global, kElementMain}});
}

void SimulatedSystem::setDefaultOutputDevice(ObjectID device) {
    {
        std::lock_guard lock(impl_->mu);
        impl_->defaultOutput = device;
    }
    impl_->notify(kSystemObject, {{selector::defaultOutputDevice, scope::global, kElementMain}});
}

void SimulatedSystem::setDeviceName(ObjectID device, std::string name) {
    {
        std::lock_guard lock(impl_->mu);
        DeviceRecord* record = impl_->findLocked(device);
        if (record == nullptr) return;
        record->spec.name = std::move(name);
    }
    impl_->notify(device, {{selector::name, scope::global, kElementMain}});
}

void SimulatedSystem::setNominalSampleRate(ObjectID device, double rate) {
    std::shared_ptr<SimulatedDevice> target;
    {
        std::lock_guard lock(impl_->mu);
        DeviceRecord* record = impl_->findLocked(device);
        if (record == nullptr || !(rate > 0)) return;
        record->spec.sampleRate = rate;
        target = record->device;
    }
    target->setRate(rate);
    impl_->notify(device, {{selector::nominalSampleRate, scope::global, kElementMain}});
}

void SimulatedSystem::setStreams(ObjectID device, Scope scope, std::vector<std::uint32_t> channels) {
    const bool input = scope == scope::input;
    if (!input && scope != scope::output) return;
    std::shared_ptr<SimulatedDevice> target;
    {
        std::lock_guard lock(impl_->mu);
        DeviceRecord* record = impl_->findLocked(device);
        if (record == nullptr) return;
        (input ? record->spec.inputStreams : record->spec.outputStreams) = channels;
        target = record->device;
    }
    target->setStreams(input, std::move(channels));
    impl_->notify(device, {{selector::streamConfiguration, scope, kElementMain}});
}

void SimulatedSystem::setDriftPPM(ObjectID device, double ppm) {
    std::shared_ptr<SimulatedDevice> target;
    {
        std::lock_guard lock(impl_->mu);
        DeviceRecord* record = impl_->findLocked(device);
        if (record == nullptr) return;
        record->spec.driftPPM = ppm;
        target = record->device;
    }
    target->setDrift(ppm);
}

// --- Injected failures -----------------------------------------------------------

void SimulatedSystem::failProperty(ObjectID object, Selector selector, Scope scope, Status status, unsigned on) {
    std::lock_guard lock(impl_->mu);
    impl_->failures[{object, selector, scope}] = Failure{status, on};
}

void SimulatedSystem::clearPropertyFailure(ObjectID object, Selector selector, Scope scope) {
    std::lock_guard lock(impl_->mu);
    impl_->failures.erase({object, selector, scope});
}

void SimulatedSystem::failCreateIOProc(ObjectID device, Status status) {
    std::lock_guard lock(impl_->mu);
    impl_->createFailures[device] = status;
}

void SimulatedSystem::failStart(ObjectID device, Status status) {
    std::lock_guard lock(impl_->mu);
    impl_->startFailures[device] = status;
}

void SimulatedSystem::clearFailures() {
    std::lock_guard lock(impl_->mu);
    impl_->failures.clear();
    impl_->createFailures.clear();
    impl_->startFailures.clear();
}

// --- Signals ---------------------------------------------------------------------

void SimulatedSystem::setInputSource(ObjectID device, std::unique_ptr<SignalSource> source) {
    if (auto target = impl_->device(device)) target->setSource(std::move(source));
}

void SimulatedSystem::captureOutput(ObjectID device, std::size_t capacityFrames) {
    if (auto target = impl_->device(device)) target->capture(false, capacityFrames);
}

void SimulatedSystem::captureInput(ObjectID device, std::size_t capacityFrames) {
    if (auto target = impl_->device(device)) target->capture(true, capacityFrames);
}

std::vector<float> SimulatedSystem::takeCapturedOutput(ObjectID device) {
    auto target = impl_->device(device);
    return target ? target->takeCaptured(false) : std::vector<float>{};
}

std::vector<float> SimulatedSystem::takeCapturedInput(ObjectID device) {
    auto target = impl_->device(device);
    return target ? target->takeCaptured(true) : std::vector<float>{};
}

bool SimulatedSystem::recordOutputToWav(ObjectID device, const std::filesystem::path& path) {
    auto target = impl_->device(device);
    return target && target->recordOutput(path);
}

void SimulatedSystem::stopRecordingOutput(ObjectID device) {
    if (auto target = impl_->device(device)) target->stopRecording();
}

bool SimulatedSystem::playInto(ObjectID device, std::span<const float> interleaved) {
    auto target = impl_->device(device);
    return target && target->play(interleaved);
}

std::size_t SimulatedSystem::queuedPlayFrames(ObjectID device) const {
    auto target = impl_->device(device);
    return target ? target->queuedPlayFrames() : 0;
}

// --- Clock -------------------------------------------------------------------------

std::uint64_t SimulatedSystem::step(ObjectID device, std::uint64_t cycles) {
    if (options_.clocking != Clocking::manual) return 0;
    auto target = impl_->device(device);
    if (!target) return 0;
    std::uint64_t ran = 0;
    const auto now = std::uint64_t(impl_->simulatedNowNs.load(std::memory_order_acquire));
    for (std::uint64_t i = 0; i < cycles; ++i) {
        if (!target->runCycle(now)) break;
        ++ran;
    }
    return ran;
}

void SimulatedSystem::advance(std::chrono::nanoseconds duration) {
    if (options_.clocking != Clocking::manual) return;
    std::lock_guard serial(impl_->advanceMutex);
    const double target = impl_->simulatedNowNs.load(std::memory_order_acquire) + double(duration.count());
    std::vector<std::shared_ptr<SimulatedDevice>> all;
    std::uint64_t generation = ~std::uint64_t(0);
    for (;;) {
        // Re-read the device set only when it changed (a proc or another
        // thread may add or remove devices meanwhile).
        if (const auto now = impl_->deviceGeneration.load(std::memory_order_acquire); now != generation) {
            std::lock_guard lock(impl_->mu);
            generation = impl_->deviceGeneration.load(std::memory_order_acquire);
            all.clear();
            for (const auto& record : impl_->devices) all.push_back(record.device);
        }
        SimulatedDevice* next = nullptr;
        double nextNs = 0;
        for (auto& device : all) {
            if (!device->running()) continue;
            const double due = device->nextCycleNs();
            if (next == nullptr || due < nextNs) {
                next = device.get();
                nextNs = due;
            }
        }
        if (next == nullptr || nextNs > target) break;
        impl_->simulatedNowNs.store(nextNs, std::memory_order_release);
        next->runCycle(std::uint64_t(nextNs));
        next->cycleDone();
    }
    impl_->simulatedNowNs.store(target, std::memory_order_release);
}

std::chrono::nanoseconds SimulatedSystem::simulatedTime() const {
    return std::chrono::nanoseconds(std::int64_t(impl_->simulatedNowNs.load(std::memory_order_acquire)));
}

std::uint64_t SimulatedSystem::cyclesRun(ObjectID device) const {
    auto target = impl_->device(device);
    return target ? target->cycles() : 0;
}

bool SimulatedSystem::isRunning(ObjectID device) const {
    auto target = impl_->device(device);
    return target && target->running();
}

std::size_t SimulatedSystem::procCount(ObjectID device) const {
    auto target = impl_->device(device);
    return target ? target->procCount() : 0;
}

}  // namespace hal
