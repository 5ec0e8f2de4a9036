#pragma once
// Internal to the simulated system: the records it keeps of devices,
// plug-ins, listeners and injected failures, under one lock, and the helpers
// that read and change them. Included only by the simulated system's files.

#include <algorithm>
#include <atomic>
#include <map>
#include <optional>
#include <tuple>

#include "platform/hal/SimulatedDevice.hpp"
#include "platform/hal/SimulatedSystem.hpp"
#include "platform/hal/SystemSupport.hpp"

namespace hal {

namespace simulated {

struct DeviceRecord {
    ObjectID id = 0;
    SimulatedDeviceSpec spec;
    ObjectID owner = 0;  // the plug-in that published it, 0 for hardware
    std::shared_ptr<SimulatedDevice> device;
};

using support::ListenerEntry;
using support::ListenerState;
using support::PluginRecord;

struct Failure {
    Status status = 0;
    unsigned on = 0;
};

inline bool hasChannels(const SimulatedDeviceSpec& spec, bool input) {
    const auto& streams = input ? spec.inputStreams : spec.outputStreams;
    return !streams.empty() && streams[0] > 0;
}

}  // namespace simulated

// The records are used unqualified throughout the simulated system.
using namespace simulated;

struct SimulatedSystem::Impl {
    Clocking clocking = Clocking::realTime;

    mutable std::mutex mu;  // guards everything below
    std::vector<DeviceRecord> devices;
    std::vector<PluginRecord> plugins;
    support::ListenerTable listeners;
    std::map<std::tuple<ObjectID, Selector, Scope>, Failure> failures;
    std::map<ObjectID, Status> createFailures, startFailures;
    std::vector<CommandDictionary> commands;
    std::filesystem::path pluginFolder;
    ObjectID nextObject = 100;
    IOProcID nextProc = 1;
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
                out = std::uint32_t(support::pluginForBundleID(plugins, *bundleID));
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
            for (const auto& [token, entry] : listeners.entries()) {
                if (entry.object != object) continue;
                const bool matches = std::any_of(changed.begin(), changed.end(),
                                                 [&](const PropertyAddress& a) { return support::hears(entry.address, a); });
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

}  // namespace hal
