// The companion driver inside the simulated system: plug-ins loaded from
// the plug-in folder and the commands that publish and withdraw virtual
// devices.

#include "platform/hal/SimulatedSystem.hpp"

#include "platform/hal/SimulatedSystemState.hpp"

namespace hal {

// Carries out a plug-in's "create" or "remove". Records change under mu, while device shutdown,
// reshaping and notifications wait until it is released: they can block on a device's cycle lock,
// whose holder may be a proc calling into the system and waiting for mu.
Status SimulatedSystem::Impl::command(ObjectID plugin, const CommandDictionary& dictionary) {
    // Null both for a missing key and for a value that is not a string, so either one is refused.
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
            // Only a 64-bit integer from 1 to 64 is accepted; another value type yields null and
            // is refused.
            const auto* channels =
                channelsIt == dictionary.end() ? nullptr : std::get_if<std::int64_t>(&channelsIt->second);
            if (name == nullptr || channels == nullptr || *channels < 1 || *channels > 64)
                return status::illegalOperation;
            const auto count = std::uint32_t(*channels);
            // Creating a UID the plug-in already owns updates that device in place and keeps its
            // object ID. If the name and channel count are unchanged, nothing is notified and the
            // result is still ok.
            if (DeviceRecord* existing = findUIDLocked(*uid)) {
                if (existing->owner != plugin) return status::illegalOperation;  // a hardware UID
                changedDevice = existing->id;
                if (existing->spec.name != *name) {
                    existing->spec.name = *name;
                    deviceChanges.push_back({selector::name, scope::global, kElementMain});
                }
                // Comparing the input side is enough, since both directions are given the same
                // count here and at creation.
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
                // What programs play into the virtual device comes back as its input.
                spec.loopback = true;
                addLocked(std::move(spec), plugin, systemChanges);
            }
        } else if (*action == "remove") {
            DeviceRecord* existing = findUIDLocked(*uid);
            // A UID that is unknown or belongs to another owner is left alone, and the command
            // still returns ok.
            if (existing != nullptr && existing->owner == plugin) {
                // Its own proc cannot wait for its own cycle to end.
                if (existing->device->isInsideCycle()) return status::illegalOperation;
                removed = removeLocked(existing->id, systemChanges);
            }
        } else {
            return status::illegalOperation;
        }
    }
    // The shared_ptr keeps the device alive after its record is gone. shutdown waits for a cycle
    // in flight.
    if (removed) removed->shutdown();
    if (reshaped) {
        // A cycle may run between these two calls. The loopback copy takes the smaller of the two
        // sizes, so differing channel counts do not overrun a buffer.
        reshaped->setStreams(true, {reshapedChannels});
        reshaped->setStreams(false, {reshapedChannels});
    }
    // Sent after the reshape, so the device already has its new layout when listeners hear of it.
    // Only the system list needs dedupe, as each device address is added at most once above.
    if (!deviceChanges.empty()) notify(changedDevice, deviceChanges);
    dedupe(systemChanges);
    if (!systemChanges.empty()) notify(kSystemObject, systemChanges);
    return status::ok;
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
    // Called after the lock scope ends, because reloadPlugins takes mu itself.
    reloadPlugins();
}

void SimulatedSystem::reloadPlugins() {
    // pluginFolder() locks mu too, so it is read first, and the disk scan then runs without
    // holding up the system.
    const std::filesystem::path folder = pluginFolder();
    const auto found = support::scanDriverBundles(folder);

    std::vector<PropertyAddress> changes;
    std::vector<std::shared_ptr<SimulatedDevice>> removed;
    {
        std::lock_guard lock(impl_->mu);
        // A bundle that vanished or changed unloads with its devices.
        const auto unload = [&](const PluginRecord& plugin) {
            // IDs are gathered first so that the device list is not changed while it is being
            // iterated.
            std::vector<ObjectID> owned;
            for (const auto& record : impl_->devices)
                if (record.owner == plugin.id) owned.push_back(record.id);
            for (ObjectID id : owned)
                if (auto device = impl_->removeLocked(id, changes)) removed.push_back(std::move(device));
        };
        impl_->plugins = support::reconcilePlugins(impl_->plugins, found, impl_->nextObject, unload);
    }
    // Shut down outside mu for the same reason as in command(): a proc in flight may be waiting
    // for that lock.
    for (auto& device : removed) device->shutdown();
    Impl::dedupe(changes);
    if (!changes.empty()) impl_->notify(kSystemObject, changes);
}

ObjectID SimulatedSystem::pluginObject(std::string_view bundleID) const {
    std::lock_guard lock(impl_->mu);
    return support::pluginForBundleID(impl_->plugins, bundleID);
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
