#include "platform/hal/SimulatedSystem.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <map>
#include <tuple>

#include "platform/hal/SimulatedDevice.hpp"

namespace hal {

namespace {

struct DeviceRecord {
    ObjectID id = 0;
    SimulatedDeviceSpec spec;
    ObjectID owner = 0;  // the plug-in that published it, 0 for hardware
    std::shared_ptr<SimulatedDevice> device;
};

struct PluginRecord {
    ObjectID id = 0;
    std::filesystem::path bundle;
    DriverBundleInfo info;
};

struct ListenerState {
    std::atomic<bool> alive{true};
    PropertyListener fn;
};

struct ListenerEntry {
    ObjectID object = 0;
    PropertyAddress address;
    Poster queue;
    std::shared_ptr<ListenerState> state;
};

struct Failure {
    Status status = 0;
    unsigned on = 0;
};

std::uint32_t sizeOf(const PropertyValue& value) {
    struct Visitor {
        std::uint32_t operator()(std::monostate) const { return 0; }
        std::uint32_t operator()(std::uint32_t) const { return 4; }
        std::uint32_t operator()(double) const { return 8; }
        std::uint32_t operator()(const std::string&) const { return kReferenceSize; }
        std::uint32_t operator()(const ObjectIDList& ids) const { return 4 * std::uint32_t(ids.size()); }
        std::uint32_t operator()(const StreamConfiguration& c) const {
            return streamConfigurationSize(c.bufferChannels.size());
        }
        std::uint32_t operator()(const CommandDictionary&) const { return kReferenceSize; }
    };
    return std::visit(Visitor{}, value);
}

bool hasChannels(const SimulatedDeviceSpec& spec, bool input) {
    const auto& streams = input ? spec.inputStreams : spec.outputStreams;
    return !streams.empty() && streams[0] > 0;
}

}  // namespace

std::filesystem::path defaultPluginFolder() {
    if (const char* env = std::getenv("VELORIN_HAL_PLUGIN_DIR"); env != nullptr && *env != '\0') return env;
    return "/usr/local/lib/velorin/hal-plugins";
}

struct SimulatedSystem::Impl {
    Clocking clocking = Clocking::realTime;

    mutable std::mutex mu;  // guards everything below
    std::vector<DeviceRecord> devices;
    std::vector<PluginRecord> plugins;
    std::map<ListenerToken, ListenerEntry> listeners;
    std::map<std::tuple<ObjectID, Selector, Scope>, Failure> failures;
    std::map<ObjectID, Status> createFailures, startFailures;
    std::vector<CommandDictionary> commands;
    std::filesystem::path pluginFolder;
    ObjectID nextObject = 100;
    IOProcID nextProc = 1;
    ListenerToken nextToken = 1;
    ObjectID defaultInput = 0, defaultOutput = 0;

    std::atomic<double> simulatedNowNs{0};
    std::atomic<std::uint64_t> deviceGeneration{0};  // bumped when the device set changes
    std::mutex advanceMutex;  // one advance() at a time

    DeviceRecord* findLocked(ObjectID id) {
        for (auto& record : devices)
            if (record.id == id) return &record;
        return nullptr;
    }
    DeviceRecord* findUIDLocked(std::string_view uid) {
        for (auto& record : devices)
            if (record.spec.uid == uid) return &record;
        return nullptr;
    }
    PluginRecord* pluginLocked(ObjectID id) {
        for (auto& plugin : plugins)
            if (plugin.id == id) return &plugin;
        return nullptr;
    }
    std::shared_ptr<SimulatedDevice> device(ObjectID id) {
        std::lock_guard lock(mu);
        DeviceRecord* record = findLocked(id);
        return record ? record->device : nullptr;
    }
    bool objectExistsLocked(ObjectID id) {
        return id == kSystemObject || findLocked(id) != nullptr || pluginLocked(id) != nullptr;
    }

    std::optional<Status> failureLocked(ObjectID object, const PropertyAddress& address, unsigned access) const {
        for (Scope scope : {address.scope, kAnyScope}) {
            auto it = failures.find({object, address.selector, scope});
            if (it != failures.end() && (it->second.on & access) != 0) return it->second.status;
        }
        return std::nullopt;
    }

    ObjectID fallbackDefaultLocked(bool input) const {
        for (const auto& record : devices)
            if (record.owner == 0 && !record.spec.loopback && hasChannels(record.spec, input)) return record.id;
        return 0;
    }

    Status readLocked(ObjectID object, const PropertyAddress& address, const PropertyValue& qualifier,
                      PropertyValue& out) {
        if (address.element != kElementMain) return status::unknownProperty;
        if (object == kSystemObject) {
            switch (address.selector) {
            case selector::devices: {
                ObjectIDList ids;
                for (const auto& record : devices) ids.push_back(record.id);
                out = std::move(ids);
                return status::ok;
            }
            case selector::defaultOutputDevice: out = std::uint32_t(defaultOutput); return status::ok;
            case selector::defaultInputDevice: out = std::uint32_t(defaultInput); return status::ok;
            case selector::translateUIDToDevice: {
                const auto* uid = std::get_if<std::string>(&qualifier);
                if (uid == nullptr) return status::badPropertySize;
                const DeviceRecord* record = findUIDLocked(*uid);
                out = std::uint32_t(record ? record->id : 0);
                return status::ok;
            }
            case selector::translateBundleIDToPlugIn: {
                const auto* bundleID = std::get_if<std::string>(&qualifier);
                if (bundleID == nullptr) return status::badPropertySize;
                ObjectID found = 0;
                for (const auto& plugin : plugins)
                    if (plugin.info.identifier == *bundleID) found = plugin.id;
                out = std::uint32_t(found);
                return status::ok;
            }
            default: return status::unknownProperty;
            }
        }
        if (DeviceRecord* record = findLocked(object)) {
            const SimulatedDeviceSpec& spec = record->spec;
            switch (address.selector) {
            case selector::deviceUID: out = spec.uid; return status::ok;
            case selector::name: out = spec.name; return status::ok;
            case selector::nominalSampleRate: out = spec.sampleRate; return status::ok;
            case selector::bufferFrameSize: out = std::uint32_t(spec.bufferFrames); return status::ok;
            case selector::streamConfiguration:
                if (address.scope == scope::input) {
                    out = StreamConfiguration{spec.inputStreams};
                } else if (address.scope == scope::output) {
                    out = StreamConfiguration{spec.outputStreams};
                } else {
                    return status::unknownProperty;
                }
                return status::ok;
            default: return status::unknownProperty;
            }
        }
        if (PluginRecord* plugin = pluginLocked(object)) {
            switch (address.selector) {
            case selector::name: out = plugin->bundle.stem().string(); return status::ok;
            case selector::driverCommand: return status::illegalOperation;  // write-only
            default: return status::unknownProperty;
            }
        }
        return status::badObject;
    }

    void notify(ObjectID object, std::vector<PropertyAddress> changed) {
        std::vector<ListenerEntry> targets;
        {
            std::lock_guard lock(mu);
            for (const auto& [token, entry] : listeners) {
                if (entry.object != object) continue;
                const bool matches = std::any_of(changed.begin(), changed.end(), [&](const PropertyAddress& a) {
                    return (entry.address.selector == a.selector || entry.address.selector == selector::wildcard) &&
                           (entry.address.scope == a.scope || entry.address.scope == scope::wildcard);
                });
                if (matches) targets.push_back(entry);
            }
        }
        for (auto& entry : targets) {
            auto state = entry.state;
            if (!entry.queue) {
                if (state->alive.load(std::memory_order_acquire)) state->fn(changed);
            } else {
                entry.queue([state, changed] {
                    if (state->alive.load(std::memory_order_acquire)) state->fn(changed);
                });
            }
        }
    }

    // Adds under the lock; the caller fires what `changes` collected.
    ObjectID addLocked(SimulatedDeviceSpec spec, ObjectID owner, std::vector<PropertyAddress>& changes) {
        if (spec.uid.empty() || findUIDLocked(spec.uid) != nullptr) return 0;
        if (spec.bufferFrames == 0) spec.bufferFrames = 512;
        // A rate of 0 or less stays readable as such (a broken driver);
        // the device still clocks at 48000 Hz.
        DeviceRecord record;
        record.id = nextObject++;
        record.owner = owner;
        record.spec = spec;
        record.device = std::make_shared<SimulatedDevice>(record.id, std::move(spec), clocking);
        changes.push_back({selector::devices, scope::global, kElementMain});
        if (owner == 0 && !record.spec.loopback) {
            if (defaultInput == 0 && hasChannels(record.spec, true)) {
                defaultInput = record.id;
                changes.push_back({selector::defaultInputDevice, scope::global, kElementMain});
            }
            if (defaultOutput == 0 && hasChannels(record.spec, false)) {
                defaultOutput = record.id;
                changes.push_back({selector::defaultOutputDevice, scope::global, kElementMain});
            }
        }
        const ObjectID id = record.id;
        devices.push_back(std::move(record));
        deviceGeneration.fetch_add(1, std::memory_order_acq_rel);
        return id;
    }

    // Removes under the lock; the caller shuts the returned device down and
    // fires what `changes` collected.
    std::shared_ptr<SimulatedDevice> removeLocked(ObjectID id, std::vector<PropertyAddress>& changes) {
        auto it = std::find_if(devices.begin(), devices.end(), [id](const auto& r) { return r.id == id; });
        if (it == devices.end()) return nullptr;
        auto device = std::move(it->device);
        devices.erase(it);
        deviceGeneration.fetch_add(1, std::memory_order_acq_rel);
        changes.push_back({selector::devices, scope::global, kElementMain});
        if (defaultInput == id) {
            defaultInput = fallbackDefaultLocked(true);
            changes.push_back({selector::defaultInputDevice, scope::global, kElementMain});
        }
        if (defaultOutput == id) {
            defaultOutput = fallbackDefaultLocked(false);
            changes.push_back({selector::defaultOutputDevice, scope::global, kElementMain});
        }
        return device;
    }

    static void dedupe(std::vector<PropertyAddress>& changes) {
        std::vector<PropertyAddress> unique;
        for (const auto& a : changes)
            if (std::find(unique.begin(), unique.end(), a) == unique.end()) unique.push_back(a);
        changes.swap(unique);
    }

    Status command(ObjectID plugin, const CommandDictionary& dictionary);
};

Status SimulatedSystem::Impl::command(ObjectID plugin, const CommandDictionary& dictionary) {
    auto text = [&](const char* key) -> const std::string* {
        auto it = dictionary.find(key);
        return it == dictionary.end() ? nullptr : std::get_if<std::string>(&it->second);
    };
    const std::string* action = text("action");
    const std::string* uid = text("uid");
    if (action == nullptr || uid == nullptr || uid->empty()) return status::illegalOperation;

    std::vector<PropertyAddress> systemChanges;
    std::vector<PropertyAddress> deviceChanges;
    ObjectID changedDevice = 0;
    std::shared_ptr<SimulatedDevice> removed;
    std::shared_ptr<SimulatedDevice> reshaped;
    std::uint32_t reshapedChannels = 0;
    {
        std::lock_guard lock(mu);
        if (*action == "create") {
            const std::string* name = text("name");
            auto channelsIt = dictionary.find("channels");
            const auto* channels =
                channelsIt == dictionary.end() ? nullptr : std::get_if<std::int64_t>(&channelsIt->second);
            if (name == nullptr || channels == nullptr || *channels < 1 || *channels > 64)
                return status::illegalOperation;
            const auto count = std::uint32_t(*channels);
            if (DeviceRecord* existing = findUIDLocked(*uid)) {
                if (existing->owner != plugin) return status::illegalOperation;  // a hardware UID
                changedDevice = existing->id;
                if (existing->spec.name != *name) {
                    existing->spec.name = *name;
                    deviceChanges.push_back({selector::name, scope::global, kElementMain});
                }
                if (existing->spec.inputStreams != std::vector<std::uint32_t>{count}) {
                    existing->spec.inputStreams = {count};
                    existing->spec.outputStreams = {count};
                    reshaped = existing->device;
                    reshapedChannels = count;
                    deviceChanges.push_back({selector::streamConfiguration, scope::input, kElementMain});
                    deviceChanges.push_back({selector::streamConfiguration, scope::output, kElementMain});
                }
            } else {
                SimulatedDeviceSpec spec;
                spec.uid = *uid;
                spec.name = *name;
                spec.inputStreams = {count};
                spec.outputStreams = {count};
                spec.loopback = true;
                addLocked(std::move(spec), plugin, systemChanges);
            }
        } else if (*action == "remove") {
            DeviceRecord* existing = findUIDLocked(*uid);
            if (existing != nullptr && existing->owner == plugin) removed = removeLocked(existing->id, systemChanges);
        } else {
            return status::illegalOperation;
        }
    }
    if (removed) removed->shutdown();
    if (reshaped) {
        reshaped->setStreams(true, {reshapedChannels});
        reshaped->setStreams(false, {reshapedChannels});
    }
    if (!deviceChanges.empty()) notify(changedDevice, deviceChanges);
    dedupe(systemChanges);
    if (!systemChanges.empty()) notify(kSystemObject, systemChanges);
    return status::ok;
}

SimulatedSystem::SimulatedSystem(SimulatedSystemOptions options)
    : impl_(std::make_unique<Impl>()), options_(std::move(options)) {
    impl_->clocking = options_.clocking;
    impl_->pluginFolder = options_.pluginFolder;
    if (options_.withDefaultDevices) addDefaultDevices();
    reloadPlugins();
}

SimulatedSystem::~SimulatedSystem() {
    std::vector<std::shared_ptr<SimulatedDevice>> all;
    {
        std::lock_guard lock(impl_->mu);
        for (auto& record : impl_->devices) all.push_back(record.device);
        impl_->devices.clear();
    }
    for (auto& device : all) device->shutdown();
}

// --- Properties ------------------------------------------------------------

bool SimulatedSystem::hasProperty(ObjectID object, const PropertyAddress& address) {
    std::lock_guard lock(impl_->mu);
    if (impl_->pluginLocked(object) != nullptr && address.selector == selector::driverCommand)
        return address.element == kElementMain;
    PropertyValue ignored;
    // The translations need a qualifier to answer; without one they still exist.
    const Status s = impl_->readLocked(object, address, std::string(), ignored);
    return s == status::ok;
}

Status SimulatedSystem::getPropertyDataSize(ObjectID object, const PropertyAddress& address, std::uint32_t& outSize,
                                            const PropertyValue& qualifier) {
    std::lock_guard lock(impl_->mu);
    if (!impl_->objectExistsLocked(object)) return status::badObject;
    if (auto failure = impl_->failureLocked(object, address, failSize)) return *failure;
    if (impl_->pluginLocked(object) != nullptr && address.selector == selector::driverCommand &&
        address.element == kElementMain) {
        outSize = kReferenceSize;
        return status::ok;
    }
    PropertyValue value;
    const PropertyValue& q = std::holds_alternative<std::monostate>(qualifier) ? PropertyValue(std::string()) : qualifier;
    const Status s = impl_->readLocked(object, address, q, value);
    if (s != status::ok) return s;
    outSize = sizeOf(value);
    return status::ok;
}

Status SimulatedSystem::getPropertyData(ObjectID object, const PropertyAddress& address, PropertyValue& out,
                                        const PropertyValue& qualifier) {
    std::lock_guard lock(impl_->mu);
    if (!impl_->objectExistsLocked(object)) return status::badObject;
    if (auto failure = impl_->failureLocked(object, address, failRead)) return *failure;
    PropertyValue value;
    const Status s = impl_->readLocked(object, address, qualifier, value);
    if (s == status::ok) out = std::move(value);
    return s;
}

bool SimulatedSystem::isPropertySettable(ObjectID object, const PropertyAddress& address) {
    std::lock_guard lock(impl_->mu);
    if (address.element != kElementMain) return false;
    if (object == kSystemObject)
        return address.selector == selector::defaultInputDevice || address.selector == selector::defaultOutputDevice;
    if (impl_->findLocked(object) != nullptr) return address.selector == selector::nominalSampleRate;
    if (impl_->pluginLocked(object) != nullptr) return address.selector == selector::driverCommand;
    return false;
}

Status SimulatedSystem::setPropertyData(ObjectID object, const PropertyAddress& address, const PropertyValue& value,
                                        const PropertyValue& /*qualifier*/) {
    enum class Target { none, defaultInput, defaultOutput, rate, command } target = Target::none;
    {
        std::lock_guard lock(impl_->mu);
        if (!impl_->objectExistsLocked(object)) return status::badObject;
        if (auto failure = impl_->failureLocked(object, address, failWrite)) return *failure;
        if (impl_->pluginLocked(object) != nullptr && address.selector == selector::driverCommand) {
            // Recorded as it arrived, before the driver judges it.
            if (const auto* dictionary = std::get_if<CommandDictionary>(&value)) impl_->commands.push_back(*dictionary);
        }
        if (address.element != kElementMain) return status::unknownProperty;
        if (object == kSystemObject && address.selector == selector::defaultInputDevice) {
            target = Target::defaultInput;
        } else if (object == kSystemObject && address.selector == selector::defaultOutputDevice) {
            target = Target::defaultOutput;
        } else if (impl_->findLocked(object) != nullptr && address.selector == selector::nominalSampleRate) {
            target = Target::rate;
        } else if (impl_->pluginLocked(object) != nullptr && address.selector == selector::driverCommand) {
            target = Target::command;
        } else {
            PropertyValue ignored;
            const Status s = impl_->readLocked(object, address, std::string(), ignored);
            return s == status::ok ? status::illegalOperation : s;
        }
    }
    switch (target) {
    case Target::defaultInput:
    case Target::defaultOutput: {
        const auto* id = std::get_if<std::uint32_t>(&value);
        if (id == nullptr) return status::badPropertySize;
        {
            std::lock_guard lock(impl_->mu);
            const DeviceRecord* record = impl_->findLocked(*id);
            if (record == nullptr || !hasChannels(record->spec, target == Target::defaultInput))
                return status::badDevice;
        }
        if (target == Target::defaultInput) {
            setDefaultInputDevice(*id);
        } else {
            setDefaultOutputDevice(*id);
        }
        return status::ok;
    }
    case Target::rate: {
        const auto* rate = std::get_if<double>(&value);
        if (rate == nullptr) return status::badPropertySize;
        if (!std::isfinite(*rate) || *rate <= 0) return status::illegalOperation;
        setNominalSampleRate(object, *rate);
        return status::ok;
    }
    case Target::command: {
        const auto* dictionary = std::get_if<CommandDictionary>(&value);
        if (dictionary == nullptr) return status::badPropertySize;
        return impl_->command(object, *dictionary);
    }
    case Target::none: break;
    }
    return status::illegalOperation;
}

Status SimulatedSystem::addPropertyListener(ObjectID object, const PropertyAddress& address, Poster queue,
                                            PropertyListener listener, ListenerToken& outToken) {
    if (!listener) return status::illegalOperation;
    std::lock_guard lock(impl_->mu);
    if (!impl_->objectExistsLocked(object)) return status::badObject;
    auto state = std::make_shared<ListenerState>();
    state->fn = std::move(listener);
    const ListenerToken token = impl_->nextToken++;
    impl_->listeners[token] = ListenerEntry{object, address, std::move(queue), std::move(state)};
    outToken = token;
    return status::ok;
}

Status SimulatedSystem::removePropertyListener(ObjectID object, const PropertyAddress& address, ListenerToken token) {
    std::lock_guard lock(impl_->mu);
    auto it = impl_->listeners.find(token);
    if (it == impl_->listeners.end() || it->second.object != object || !(it->second.address == address))
        return status::illegalOperation;
    it->second.state->alive.store(false, std::memory_order_release);
    impl_->listeners.erase(it);
    return status::ok;
}

// --- I/O procs ---------------------------------------------------------------

Status SimulatedSystem::createIOProc(ObjectID device, IOProc proc, IOProcID& outID) {
    std::shared_ptr<SimulatedDevice> target;
    IOProcID id = 0;
    {
        std::lock_guard lock(impl_->mu);
        DeviceRecord* record = impl_->findLocked(device);
        if (record == nullptr) return status::badDevice;
        if (auto it = impl_->createFailures.find(device); it != impl_->createFailures.end()) {
            if (it->second == status::ok) outID = 0;
            return it->second;
        }
        if (!proc) return status::illegalOperation;
        target = record->device;
        id = impl_->nextProc++;
    }
    const Status s = target->createProc(std::move(proc), id);
    if (s == status::ok) outID = id;
    return s;
}

Status SimulatedSystem::startDevice(ObjectID device, IOProcID proc) {
    std::shared_ptr<SimulatedDevice> target;
    {
        std::lock_guard lock(impl_->mu);
        DeviceRecord* record = impl_->findLocked(device);
        if (record == nullptr) return status::badDevice;
        if (auto it = impl_->startFailures.find(device); it != impl_->startFailures.end()) return it->second;
        target = record->device;
    }
    return target->start(proc, impl_->simulatedNowNs.load(std::memory_order_acquire));
}

Status SimulatedSystem::stopDevice(ObjectID device, IOProcID proc) {
    auto target = impl_->device(device);
    if (!target) return status::badDevice;
    return target->stop(proc);
}

Status SimulatedSystem::destroyIOProc(ObjectID device, IOProcID proc) {
    auto target = impl_->device(device);
    if (!target) return status::badDevice;
    return target->destroy(proc);
}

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

// --- Companion driver ---------------------------------------------------------------

std::filesystem::path SimulatedSystem::pluginFolder() const {
    std::lock_guard lock(impl_->mu);
    return impl_->pluginFolder;
}

void SimulatedSystem::setPluginFolder(std::filesystem::path folder) {
    {
        std::lock_guard lock(impl_->mu);
        impl_->pluginFolder = std::move(folder);
    }
    reloadPlugins();
}

void SimulatedSystem::reloadPlugins() {
    const std::filesystem::path folder = pluginFolder();
    std::vector<PluginRecord> found;
    std::error_code error;
    if (!folder.empty() && std::filesystem::is_directory(folder, error)) {
        std::vector<std::filesystem::path> bundles;
        for (const auto& entry : std::filesystem::directory_iterator(folder, error))
            if (entry.path().extension() == ".driver" && entry.is_directory(error)) bundles.push_back(entry.path());
        std::sort(bundles.begin(), bundles.end());
        for (const auto& bundle : bundles) {
            auto info = readDriverBundleInfo(bundle);
            if (!info || !info->loadable()) continue;
            const bool taken = std::any_of(found.begin(), found.end(),
                                           [&](const auto& p) { return p.info.identifier == info->identifier; });
            if (!taken) found.push_back(PluginRecord{0, bundle, *info});
        }
    }

    std::vector<PropertyAddress> changes;
    std::vector<std::shared_ptr<SimulatedDevice>> removed;
    {
        std::lock_guard lock(impl_->mu);
        // A bundle that vanished or changed unloads with its devices; a
        // changed one then loads afresh under a new object.
        std::vector<PluginRecord> kept;
        for (auto& plugin : impl_->plugins) {
            const bool same = std::any_of(found.begin(), found.end(), [&](const auto& p) {
                return p.bundle == plugin.bundle && p.info == plugin.info;
            });
            if (same) {
                kept.push_back(plugin);
                continue;
            }
            std::vector<ObjectID> owned;
            for (const auto& record : impl_->devices)
                if (record.owner == plugin.id) owned.push_back(record.id);
            for (ObjectID id : owned)
                if (auto device = impl_->removeLocked(id, changes)) removed.push_back(std::move(device));
        }
        for (auto& candidate : found) {
            const bool loaded = std::any_of(kept.begin(), kept.end(), [&](const auto& p) {
                return p.bundle == candidate.bundle && p.info == candidate.info;
            });
            const bool clash = std::any_of(kept.begin(), kept.end(), [&](const auto& p) {
                return p.info.identifier == candidate.info.identifier;
            });
            if (loaded || clash) continue;
            candidate.id = impl_->nextObject++;
            kept.push_back(candidate);
        }
        impl_->plugins = std::move(kept);
    }
    for (auto& device : removed) device->shutdown();
    Impl::dedupe(changes);
    if (!changes.empty()) impl_->notify(kSystemObject, changes);
}

ObjectID SimulatedSystem::pluginObject(std::string_view bundleID) const {
    std::lock_guard lock(impl_->mu);
    for (const auto& plugin : impl_->plugins)
        if (plugin.info.identifier == bundleID) return plugin.id;
    return 0;
}

std::vector<CommandDictionary> SimulatedSystem::receivedCommands() const {
    std::lock_guard lock(impl_->mu);
    return impl_->commands;
}

std::vector<ObjectID> SimulatedSystem::pluginDevices(ObjectID plugin) const {
    std::lock_guard lock(impl_->mu);
    std::vector<ObjectID> ids;
    for (const auto& record : impl_->devices)
        if (plugin != 0 && record.owner == plugin) ids.push_back(record.id);
    return ids;
}

}  // namespace hal
