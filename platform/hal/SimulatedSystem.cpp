#include "platform/hal/SimulatedSystem.hpp"

#include <cmath>
#include <cstdlib>

#include "platform/hal/SimulatedSystemState.hpp"

namespace hal {

std::filesystem::path defaultPluginFolder() {
    if (const char* env = std::getenv("VELORIN_HAL_PLUGIN_DIR"); env != nullptr && *env != '\0') return env;
    return "/usr/local/lib/velorin/hal-plugins";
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
    outSize = support::propertyValueSize(value);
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
    return impl_->listeners.add(object, address, std::move(queue), std::move(listener), outToken);
}

Status SimulatedSystem::removePropertyListener(ObjectID object, const PropertyAddress& address, ListenerToken token) {
    std::lock_guard lock(impl_->mu);
    return impl_->listeners.remove(object, address, token);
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

}  // namespace hal
